// Where the player's files live: the XDG base directories (data, config, state, cache), each with
// the application's own folder (AppIdentity's folder) below it. The headless driver and the tests
// point everything at one folder with setDataRoot, so a run writes nothing outside it.
#pragma once

#include <string>

namespace Paths {

// A non-empty root replaces the four base directories by <root>/data, <root>/config,
// <root>/state and <root>/cache; an empty one goes back to the environment. Objects that
// resolved a path earlier (the standard user defaults) notice through generation().
void setDataRoot(const std::string& dir);
std::string dataRoot();   // empty: none set
unsigned generation();    // bumped by every setDataRoot

// Base directories: the XDG variable when it holds an absolute path (a relative or empty value is
// ignored, as the XDG base-directory rules say), otherwise ~/.local/share, ~/.config, ~/.local/state, ~/.cache.
std::string dataHome();
std::string configHome();
std::string stateHome();
std::string cacheHome();

// The app's own folders, created on demand (a failure to create is left to the first write).
std::string dataDir();       // <data home>/<app folder>: defaults, progress
std::string configDir();     // <config home>/<app folder>
std::string stateDir();      // <state home>/<app folder>: logs
std::string cacheDir();      // <cache home>/<app folder>: downloads
// <data dir>/Documents: saved games. A link in its place is refused: set aside (one console line)
// and a real folder made instead.
std::string documentsDir();
std::string temporaryDir();  // <cache dir>/tmp

}  // namespace Paths

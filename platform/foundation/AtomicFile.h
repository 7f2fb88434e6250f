// Whole-file reads and crash-safe writes for the files a player keeps. A write goes to a temporary
// file in the same folder, is flushed to the disk, renamed over the old file, and the folder is
// flushed too, so after a crash the path holds either the old content or the new, never a mix.
// The temporary a crash left behind is removed by the next write of the same file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace AtomicFile {

// False with a one-line reason in error when any step fails; the old file is then untouched and
// no temporary file is left behind. The parent folder must exist.
bool writeAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
bool writeAtomically(const std::string& path, const Data& bytes, std::string* error = nullptr);

// The whole file, or none when it is missing or cannot be read (missing tells which, if given).
std::optional<std::string> readWholeFile(const std::string& path, bool* missing = nullptr,
                                         std::string* error = nullptr);

// Removes the file; a missing file or any other failure is ignored.
void removeFile(const std::string& path);

// Renames a damaged file to path + ".bad" (replacing an older one) so it can be inspected and
// the next write starts clean. False when the rename failed.
bool setAside(const std::string& path);

// For tests that stop the program at an exact point of a write: called after each step of
// writeAtomically ("created", "written", "flushed", "renamed") and before removeFile unlinks
// ("removing"), with the path of the file concerned, on the thread that writes. None is set in
// normal runs (the headless driver sets one when asked, see docs/headless-script.md).
using StepObserver = void (*)(const char* step, const std::string& path);
void setStepObserver(StepObserver observer);

}  // namespace AtomicFile

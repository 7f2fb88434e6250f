// ProgramCache: linked GL programs kept on disk between launches, under the cache folder
// ("programs"), as the driver's own program binaries, so that a launch after the first loads its
// programs instead of compiling them (the shader compiler's start-up alone is several
// milliseconds on a software rasteriser).
//
// An entry is named after the driver (vendor, renderer, version) and the program's sources, and
// holds a small header (magic, version, the binary's format and length, a hash of the name's key
// and one of the binary) followed by the binary. An entry that is missing, damaged, made for
// other sources or refused by the driver is ignored: the program is compiled as before and the
// entry replaced. Entries are written on a thread of their own, atomically; a failed write says
// so once on the console and nothing else changes. A driver without program binaries compiles
// every time.
#pragma once

#include <string>
#include <string_view>

namespace ProgramCache {

// Whether the driver can give and take program binaries (asked of the current context): load and
// keep are for such a driver only.
bool supported();
// A linked program made from the entry for these sources (the key names what else the program's
// link depends on, such as its attribute bindings); 0 when there is none the driver takes.
// The context's thread.
unsigned load(std::string_view key, std::string_view vertex, std::string_view fragment);
// Asks the driver for the linked program's binary and queues its entry. The context's thread.
void keep(unsigned program, std::string_view key, std::string_view vertex, std::string_view fragment);
// Where the entry of these sources lives for the current context's driver.
std::string entryPath(std::string_view key, std::string_view vertex, std::string_view fragment);
// Waits until every queued entry is on disk or failed (tests).
void flush();

}  // namespace ProgramCache

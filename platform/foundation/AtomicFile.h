// Whole-file reads and crash-safe writes for the files a player keeps. A write goes to a temporary
// file in the same folder, is flushed to the disk, renamed over the old file, and the folder is
// flushed too, so after a crash the path holds either the old content or the new, never a mix.
// The temporary a crash left behind is removed by the next write of the same file.
//
// Reads take regular files only, up to a size limit the caller names for its kind of file: a FIFO,
// a device or a folder in the file's place is refused without blocking, and so is a file past its
// limit before anything of it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace AtomicFile {

// False with a one-line reason in error when any step fails; the old file is then untouched and
// no temporary file is left behind. The parent folder must exist. mode: the new file's
// permissions (0600: its user alone may read it, from the first byte on).
bool writeAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                     unsigned mode = 0644);
bool writeAtomically(const std::string& path, const Data& bytes, std::string* error = nullptr);

// What a read found at the path.
enum class ReadOutcome {
    Read,        // bytes holds the whole file
    Missing,     // nothing there (a link to nothing included)
    Unreadable,  // something is there but could not be opened or read: leave it alone
    NotRegular,  // a folder, FIFO, socket or device (or a link to one)
    TooLarge,    // a regular file past the limit
};

struct FileRead {
    ReadOutcome outcome = ReadOutcome::Missing;
    std::string bytes;
    std::string error;  // a one-line reason for every outcome but Read and Missing

    bool ok() const { return outcome == ReadOutcome::Read; }
};

// The whole regular file at path, when it holds at most maxBytes. Never blocks on a special file.
FileRead readRegularFile(const std::string& path, std::size_t maxBytes);

// The limit of readWholeFile for callers that name none.
inline constexpr std::size_t kDefaultReadLimit = std::size_t{64} << 20;

// The whole file, or none when it is missing or cannot be read (missing tells which, if given);
// a special file or one past maxBytes is refused with a reason like an unreadable one.
std::optional<std::string> readWholeFile(const std::string& path, bool* missing = nullptr,
                                         std::string* error = nullptr,
                                         std::size_t maxBytes = kDefaultReadLimit);

// Removes the file; a missing file or any other failure is ignored.
void removeFile(const std::string& path);

// Whether the disk that holds the folder would keep `reserve` bytes free after `bytes` more; true
// when that cannot be told. For files that may go unwritten, such as caches, which never take
// the last of a disk from the player's saves.
bool roomFor(const std::string& folder, std::uint64_t bytes, std::uint64_t reserve);

// Renames a damaged file (or a folder or special file in its place) out of the way so it can be
// inspected and the next write starts clean: to path + ".bad", replacing an older file of that
// name, or to the first free path + ".bad.<n>" when a folder holds that name. Nothing is
// deleted. asideAs receives the new path. False when no rename succeeded.
bool setAside(const std::string& path, std::string* asideAs = nullptr);

// For tests that stop the program at an exact point of a write: called after each step of
// writeAtomically ("created", "written", "flushed", "renamed") and before removeFile unlinks
// ("removing"), with the path of the file concerned, on the thread that writes. None is set in
// normal runs (the headless driver sets one when asked, see docs/headless-script.md).
using StepObserver = void (*)(const char* step, const std::string& path);
void setStepObserver(StepObserver observer);

}  // namespace AtomicFile

// Shared by the analytics and crash-log stand-ins: a UTC time stamp and an append-one-line writer.
#pragma once

#include <string>
#include <string_view>

namespace AppendLog {

// Now, UTC, "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string utcTimestamp();

// Appends the line and a line end, making the folder when needed. A file that cannot be written
// is reported on the console once per path (the game goes on without it); returns success.
bool appendLine(const std::string& path, std::string_view line);

}  // namespace AppendLog

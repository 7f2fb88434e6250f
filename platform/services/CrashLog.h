// CrashLog: the crash reporter's stand-in. Free-text lines and the user identifier are appended
// to "crashlog.txt" in the game's state folder, one line each with its UTC time, kept open and under
// a size limit (the older part moves to "crashlog.txt.1"); tests turn on the in-memory recorder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CrashLog {

void setUserIdentifier(std::string_view identifier);  // logged as "user identifier: <id>"
const std::string& userIdentifier();
void log(std::string_view line);

std::string logFile();  // "<state folder>/crashlog.txt" unless overridden
void setLogFile(std::optional<std::string> path);

void setRecording(bool on);
const std::vector<std::string>& recorded();  // the lines as logged, without their times
void clearRecorded();

}  // namespace CrashLog

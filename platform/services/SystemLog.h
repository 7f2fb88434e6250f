// SystemLog: the stand-in for the operating system's log, where a few developer messages go
// instead of the game's console. Each message is one line on standard error; tests turn on the
// in-memory recorder. Any thread may log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace SystemLog {

// Line ends inside the text become spaces, so one call is one line.
void log(std::string_view text);

void setRecording(bool on);
std::vector<std::string> recorded();  // the lines logged while recording, oldest first
void clearRecorded();

}  // namespace SystemLog

// The console: plain text lines to standard output, as the game's log. Every line is also kept
// in memory (the last few thousand) so that the headless driver can dump them and tests can read
// them. A tee file can be set so a run keeps its log under the data folder. Any thread may write.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Console {

void line(std::string_view text);   // text and a line end
void write(std::string_view text);  // text without a line end (joins the next line)

// Everything written so far, split into lines (a pending partial line comes last).
std::vector<std::string> lines();
void clear();
bool contains(std::string_view fragment);  // any kept line contains the fragment
void setEchoToStdout(bool echo);           // tests turn echo off
void setTeeFile(const std::string& path);  // empty: none

}  // namespace Console

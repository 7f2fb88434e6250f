/*
 * Drives the event log, the crash log and the size-limited writer through real files in the
 * scratch folder, then reads those files back. Analytics and CrashLog are used through static
 * calls, so their log path and recording switch outlive a test: each test picks the path it needs
 * first and puts back what it changed. Disk contents and the in-memory record are checked
 * separately.
 */
#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppendLog.h"
#include "platform/services/CrashLog.h"

namespace {

// Parses line by line, so a blank or broken line throws and fails the test instead of being
// skipped. The final line end adds no extra element.
std::vector<nlohmann::json> jsonLines(const std::string& text) {
    std::vector<nlohmann::json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

}  // namespace

TEST_F(ServicesTest, AnalyticsAppendsOneJsonLinePerEventInTheStateFolder) {
    Analytics::setLogFile(std::nullopt);
    Analytics::setRecording(true);
    Analytics::clearRecorded();
    Analytics::logEvent("app_open");
    Analytics::logEvent("ad_click", {{"network", Value("admob")}, {"count", Value(3)}, {"rate", Value(0.5)}});
    // The quote and the line end must be escaped in the file: a raw line end would split this
    // event in two and break the count of three.
    Analytics::logEvent("odd \"name\"\n");

    const auto file = dir_ / "state" / "quorvel" / "analytics.jsonl";
    EXPECT_EQ(Analytics::logFile(), file.string());
    const auto lines = jsonLines(readFile(file));
    // Stops the test on a wrong count, since the lines are indexed below.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "app_open");
    EXPECT_TRUE(lines[0]["params"].is_object() && lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["params"], nlohmann::json::parse(R"({"network": "admob", "count": 3, "rate": 0.5})"));
    EXPECT_EQ(lines[2]["name"], "odd \"name\"\n");
    const std::string time = lines[0]["time"];
    // 10 characters of date, the T, 12 of time with milliseconds and the Z make 24.
    EXPECT_EQ(time.size(), 24u) << time;  // 2026-01-02T03:04:05.678Z
    EXPECT_EQ(time.back(), 'Z');

    EXPECT_EQ(Analytics::recordedNames(), (std::vector<std::string>{"app_open", "ad_click", "odd \"name\"\n"}));
    EXPECT_EQ(Analytics::recorded()[1].params.at("count"), Value(3));
    Analytics::setRecording(false);
    Analytics::clearRecorded();
}

TEST_F(ServicesTest, AnUnwritableLogIsReportedOnceAndTheGameGoesOn) {
    // A plain file stands where the log's folder would have to be, so the log cannot be opened
    // whatever the permissions are.
    writeFile(path("blocker"), "a file where a folder should be");
    Analytics::setLogFile(path("blocker") + "/analytics.jsonl");
    Analytics::logEvent("one");
    Analytics::logEvent("two");
    Analytics::setLogFile(std::nullopt);
    // Two events failed to reach the disk, yet one message is expected.
    EXPECT_EQ(consoleLinesContaining("cannot write"), 1);
}

TEST_F(ServicesTest, CrashLogKeepsLinesAndTheUserIdentifier) {
    CrashLog::setLogFile(std::nullopt);
    CrashLog::setRecording(true);
    CrashLog::clearRecorded();
    CrashLog::setUserIdentifier("user-42");
    CrashLog::log("interstitial failed: no fill");
    CrashLog::log("two\nlines");

    EXPECT_EQ(CrashLog::userIdentifier(), "user-42");
    // Setting the identifier is itself a line, and the line end inside "two\nlines" becomes a
    // space so that one call stays one line.
    EXPECT_EQ(CrashLog::recorded(),
              (std::vector<std::string>{"user identifier: user-42", "interstitial failed: no fill", "two lines"}));
    const std::string text = readFile(dir_ / "state" / "quorvel" / "crashlog.txt");
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    // 24 characters of time and one space come to 25.
    EXPECT_EQ(lines[1].substr(25), "interstitial failed: no fill");  // after "<time> "
    CrashLog::setRecording(false);
    CrashLog::clearRecorded();
}

TEST_F(ServicesTest, ALogStaysUnderItsLimitAndKeepsOneOlderFile) {
    const std::string log = path("logs/game.log"), older = log + ".1";
    // With 30 bytes a line, three lines make 90 and fit into 100; a fourth would make 120.
    AppendLog::Writer writer(100);
    const auto line = [](char c) { return std::string(29, c); };  // 30 bytes with its line end
    for (char c : std::string("abc")) ASSERT_TRUE(writer.appendLine(log, line(c)));
    EXPECT_EQ(readFile(log), line('a') + "\n" + line('b') + "\n" + line('c') + "\n");
    EXPECT_FALSE(std::filesystem::exists(older));

    // The fourth line would pass the limit: the three move to the older file, which the next
    // turn replaces.
    for (char c : std::string("defg")) ASSERT_TRUE(writer.appendLine(log, line(c)));
    // "d" moved a, b and c out; "g" then moved d, e and f over them, so the first three lines are
    // gone.
    EXPECT_EQ(readFile(older), line('d') + "\n" + line('e') + "\n" + line('f') + "\n");
    EXPECT_EQ(readFile(log), line('g') + "\n");

    // A line longer than the limit is cut to it.
    ASSERT_TRUE(writer.appendLine(log, std::string(500, 'x')));
    // 99 characters and the line end fill the limit of 100 exactly, which leaves no room beside
    // "g".
    EXPECT_EQ(readFile(log), std::string(99, 'x') + "\n");
    EXPECT_EQ(readFile(older), line('g') + "\n");

    // Removed behind the writer's back, the file is begun again; nothing later is lost.
    std::filesystem::remove(log);
    ASSERT_TRUE(writer.appendLine(log, "after"));
    EXPECT_EQ(readFile(log), "after\n");

    // A file left full by an earlier run turns over at the first line; another path is followed.
    const std::string other = path("other.log");
    // These 100 bytes were not written through this writer, so it has to take the size from the
    // file: 100 and the 4 of "new" pass the limit.
    writeFile(other, std::string(99, 'o') + "\n");
    ASSERT_TRUE(writer.appendLine(other, "new"));
    EXPECT_EQ(readFile(other), "new\n");
    EXPECT_EQ(readFile(other + ".1"), std::string(99, 'o') + "\n");
    // Returning to the first path appends to its 6 bytes; the size of the other log must not be
    // carried over.
    ASSERT_TRUE(writer.appendLine(log, "back"));
    EXPECT_EQ(readFile(log), "after\nback\n");
    EXPECT_EQ(consoleLinesContaining("cannot write"), 0);
}

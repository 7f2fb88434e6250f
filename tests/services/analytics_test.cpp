#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "platform/services/Analytics.h"
#include "platform/services/CrashLog.h"

namespace {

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
    Analytics::logEvent("odd \"name\"\n");

    const auto file = dir_ / "state" / "quorvel" / "analytics.jsonl";
    EXPECT_EQ(Analytics::logFile(), file.string());
    const auto lines = jsonLines(readFile(file));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["name"], "app_open");
    EXPECT_TRUE(lines[0]["params"].is_object() && lines[0]["params"].empty());
    EXPECT_EQ(lines[1]["params"], nlohmann::json::parse(R"({"network": "admob", "count": 3, "rate": 0.5})"));
    EXPECT_EQ(lines[2]["name"], "odd \"name\"\n");
    const std::string time = lines[0]["time"];
    EXPECT_EQ(time.size(), 24u) << time;  // 2026-01-02T03:04:05.678Z
    EXPECT_EQ(time.back(), 'Z');

    EXPECT_EQ(Analytics::recordedNames(), (std::vector<std::string>{"app_open", "ad_click", "odd \"name\"\n"}));
    EXPECT_EQ(Analytics::recorded()[1].params.at("count"), Value(3));
    Analytics::setRecording(false);
    Analytics::clearRecorded();
}

TEST_F(ServicesTest, AnUnwritableLogIsReportedOnceAndTheGameGoesOn) {
    writeFile(path("blocker"), "a file where a folder should be");
    Analytics::setLogFile(path("blocker") + "/analytics.jsonl");
    Analytics::logEvent("one");
    Analytics::logEvent("two");
    Analytics::setLogFile(std::nullopt);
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
    EXPECT_EQ(CrashLog::recorded(),
              (std::vector<std::string>{"user identifier: user-42", "interstitial failed: no fill", "two lines"}));
    const std::string text = readFile(dir_ / "state" / "quorvel" / "crashlog.txt");
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].substr(25), "interstitial failed: no fill");  // after "<time> "
    CrashLog::setRecording(false);
    CrashLog::clearRecorded();
}

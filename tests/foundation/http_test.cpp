#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "support/LoopbackServer.h"
#include "support/Patience.h"

namespace {

double zeroClock() { return 0; }

// Drains the queue until the completion has run (the request itself runs on the worker).
std::optional<Http::Response> await(MainQueue& queue, std::optional<Http::Response>& slot) {
    for (int i = 0; i < kPatiencePolls && !slot; ++i) {
        queue.drain(0);
        if (!slot) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return slot;
}

TEST(HttpTest, GetDeliversStatusAndBodyOnTheQueue) {
    OneShotServer server(httpAnswer("201 Created", "hello"));
    MainQueue queue(&zeroClock);
    std::optional<Http::Response> got;
    Http::get(server.url("/config?x=1"), {{"X-Test", "yes"}}, 10, [&](const Http::Response& r) { got = r; },
              &queue);
    EXPECT_FALSE(got);  // never inside get()
    ASSERT_TRUE(await(queue, got));
    EXPECT_EQ(got->error, "");
    EXPECT_EQ(got->status, 201);
    EXPECT_EQ(got->body, "hello");
    EXPECT_TRUE(got->ok());
    EXPECT_NE(server.request().find("GET /config?x=1 HTTP/1.1"), std::string::npos);
    EXPECT_NE(server.request().find("X-Test: yes"), std::string::npos);
}

TEST(HttpTest, RefusedRequestsFailOnTheQueue) {
    MainQueue queue(&zeroClock);
    const std::pair<const char*, const char*> cases[] = {
        {"file:///etc/passwd", "only http and https"},
        {"ftp://127.0.0.1/x", "only http and https"},
        {"http://127.0.0.1:1/", ""},  // nothing listens on port 1: a connection error
    };
    for (const auto& [url, fragment] : cases) {
        SCOPED_TRACE(url);
        std::optional<Http::Response> got;
        Http::get(url, {}, 10, [&](const Http::Response& r) { got = r; }, &queue);
        EXPECT_FALSE(got);
        ASSERT_TRUE(await(queue, got));
        EXPECT_FALSE(got->ok());
        EXPECT_EQ(got->status, 0);
        EXPECT_NE(got->error.find(fragment), std::string::npos) << got->error;
        EXPECT_FALSE(got->errorText().empty());
    }

    Http::setEnabled(false);
    std::optional<Http::Response> got;
    Http::get("https://example.com/", {}, 10, [&](const Http::Response& r) { got = r; }, &queue);
    queue.drain(0);
    Http::setEnabled(true);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, "network disabled");
}

TEST(HttpTest, LoopbackUrls) {
    const std::pair<const char*, bool> rows[] = {
        {"http://localhost:8080/a", true},  {"http://127.0.0.1/", true},   {"http://127.1.2.3/", true},
        {"http://[::1]:80/", true},         {"http://127.evil.com/", false}, {"https://example.com/", false},
        {"not a url", false},
    };
    for (const auto& [url, loopback] : rows) EXPECT_EQ(Http::isLoopbackUrl(url), loopback) << url;
}

}  // namespace

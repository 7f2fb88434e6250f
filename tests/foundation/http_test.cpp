/*
 * Tests fetching over HTTP against small servers on the loopback interface, and the reading of
 * addresses without a network. A request is asynchronous: get returns first, and its completion
 * runs later, when the MainQueue is drained, so the tests poll through await until their slot is
 * filled. HttpRuleTest adds a queue and a quiet, empty console, and its fetch turns a request into
 * a plain return value. Refusals are checked twice, in the response and in the console line.
 */
#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/Console.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Url.h"
#include "support/LoopbackServer.h"
#include "support/Patience.h"

namespace {

// A clock that stands still, so the queue's idea of time does not depend on the machine.
double zeroClock() { return 0; }

// Drains the queue until the completion has run (the request itself runs on the worker).
std::optional<Http::Response> await(MainQueue& queue, std::optional<Http::Response>& slot) {
    // The wait is bounded: after kPatiencePolls rounds of about 10 ms the slot is returned empty
    // and the caller's check fails, instead of the test hanging. The slot is a reference because
    // the completion fills it from inside drain.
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
    // The answer is 201 on purpose: ok() has to accept more than a plain 200.
    EXPECT_TRUE(got->ok());
    // The query string must reach the server, although it is left out of what gets printed.
    EXPECT_NE(server.request().find("GET /config?x=1 HTTP/1.1"), std::string::npos);
    EXPECT_NE(server.request().find("X-Test: yes"), std::string::npos);
}

class HttpRuleTest : public ::testing::Test {
protected:
    // Refused requests print a line, so the echo is turned off to keep the test output readable;
    // TearDown turns it on again for the tests that follow.
    void SetUp() override {
        Console::setEchoToStdout(false);
        Console::clear();
    }
    void TearDown() override { Console::setEchoToStdout(true); }
    // One request on the queue, its response once it arrived.
    Http::Response fetch(const std::string& url) {
        std::optional<Http::Response> got;
        Http::get(url, {}, 10, [&](const Http::Response& r) { got = r; }, &queue_);
        // Holds for refused addresses too: even an answer that needs no network must wait for the
        // queue and not run inside get().
        EXPECT_FALSE(got);
        EXPECT_TRUE(await(queue_, got)) << url;
        // If nothing arrived, the expectation above has already failed; a default response lets
        // the caller carry on without reading an empty optional.
        return got.value_or(Http::Response{});
    }

    MainQueue queue_{&zeroClock};
};

TEST_F(HttpRuleTest, OnlyHttpsOrPlainHttpToThisMachineIsFetched) {
    struct Row {
        const char* url;
        const char* refusedLine;  // the console line, or null when the request is made
    };
    // "127.evil.example" begins like a loopback address but is a name that could resolve anywhere,
    // so comparing the first characters of the host would not be enough.
    const Row rows[] = {
        {"http://example.com/icon.png?token=secret", "Http: refused http://example.com/icon.png: only https, or plain http to this machine, is fetched"},
        {"http://127.evil.example/", "Http: refused http://127.evil.example/: only https"},
        {"file:///etc/passwd", "Http: refused file:///etc/passwd: only https"},
        {"ftp://127.0.0.1/x", "Http: refused ftp://127.0.0.1/x: only https"},
        {"not an address?key=secret", "Http: refused not an address: only https"},
        {"http://127.0.0.1:1/", nullptr},  // allowed; nothing listens on port 1: a connection error
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        Console::clear();
        const Http::Response r = fetch(row.url);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.errorText().empty());
        if (!row.refusedLine) {
            EXPECT_TRUE(Console::lines().empty());
            continue;
        }
        ASSERT_EQ(Console::lines().size(), 1u);
        // rfind with position 0 tests for a prefix, so the rows can give just the start of the
        // line.
        EXPECT_EQ(Console::lines()[0].rfind(row.refusedLine, 0), 0u) << Console::lines()[0];
        // Queries may carry keys, so the address is printed only up to the "?".
        EXPECT_EQ(Console::lines()[0].find("secret"), std::string::npos);
        EXPECT_EQ("Http: " + r.error, Console::lines()[0]);
    }

    Http::setEnabled(false);
    std::optional<Http::Response> got;
    Http::get("https://example.com/", {}, 10, [&](const Http::Response& r) { got = r; }, &queue_);
    queue_.drain(0);
    // Switched on again before the assertion, which would leave the test on failure and keep the
    // network off for later ones. The single drain above is enough because this answer does not
    // wait for a worker.
    Http::setEnabled(true);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->error, "network disabled");
}

TEST_F(HttpRuleTest, EveryRedirectHopIsHeldToTheRule) {
    RouteServer server;
    server.route("/start", redirectAnswer("/middle"));
    // The first hop uses a relative location and this one an absolute address with another status,
    // so both forms have to be followed for "arrived" to be reached.
    server.route("/middle", redirectAnswer(server.url("/end"), "301 Moved Permanently"));
    server.route("/end", httpAnswer("200 OK", "arrived"));
    server.route("/away", redirectAnswer("http://example.com/next?token=secret"));
    server.route("/elsewhere", redirectAnswer("ftp://127.0.0.1/x"));
    server.route("/loop", redirectAnswer("/loop"));
    server.route("/moved", "HTTP/1.1 302 Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\ngone");

    struct Row {
        const char* target;
        int status;
        const char* body;
        const char* error;  // a fragment of the error; "" when none
        int lines;          // console lines
        int served;         // requests the server saw
    };
    // served counts the first request as well: "/loop" is fetched once and then followed five
    // times, which makes 6, before the next redirect is given up. A refused target is never
    // contacted, so "/away" and "/elsewhere" stay at 1.
    const Row rows[] = {
        {"/start", 200, "arrived", "", 0, 3},
        {"/away", 0, "", "refused the redirect to http://example.com/next: only https", 1, 1},
        {"/elsewhere", 0, "", "refused the redirect to ftp://127.0.0.1/x", 1, 1},
        {"/loop", 0, "", "more than 5 redirects", 0, 6},
        {"/moved", 302, "gone", "", 0, 1},  // a redirect without a location is the answer itself
    };
    size_t before = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        Console::clear();
        const Http::Response r = fetch(server.url(row.target));
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.body, row.body);
        // An empty fragment would be found in any error, so rows without one compare for equality
        // instead.
        if (*row.error)
            EXPECT_NE(r.error.find(row.error), std::string::npos) << r.error;
        else
            EXPECT_EQ(r.error, "");
        EXPECT_EQ(Console::lines().size(), static_cast<size_t>(row.lines));
        EXPECT_FALSE(Console::contains("secret"));
        // The server keeps the heads from all rows, so only the growth since the row before
        // belongs to this one.
        EXPECT_EQ(server.heads().size() - before, static_cast<size_t>(row.served));
        before = server.heads().size();
    }
}

TEST(HttpTest, LoopbackUrls) {
    const std::pair<const char*, bool> rows[] = {
        {"http://localhost:8080/a", true},  {"http://127.0.0.1/", true},   {"http://127.1.2.3/", true},
        {"http://[::1]:80/", true},         {"http://127.evil.com/", false}, {"https://example.com/", false},
        {"not a url", false},
    };
    for (const auto& [url, loopback] : rows) EXPECT_EQ(Http::isLoopbackUrl(url), loopback) << url;
}

TEST(UrlTest, AddressesAreReadAsTheDownloadsReadThem) {
    struct Row {
        const char* text;
        bool parses;
        const char* host;
        const char* path;
        const char* last;       // lastPathComponent
        bool fetchable;
        const char* printable;  // what may be printed
    };
    // The host is lowered to "img.example" while the printable form keeps the capitals as written.
    // The printable form drops user and password, query and fragment. An IPv6 host loses its
    // brackets, a bare host gets the path "/", and a trailing slash does not hide the last
    // component: "/icons/" gives "icons". Plain http is fetchable only for this machine.
    const Row rows[] = {
        {"https://Img.Example/a/b.png?token=x#top", true, "img.example", "/a/b.png", "b.png", true, "https://Img.Example/a/b.png"},
        {"https://user:pw@cdn.example/icons/", true, "cdn.example", "/icons/", "icons", true, "https://cdn.example/icons/"},
        {"https://store.example", true, "store.example", "/", "/", true, "https://store.example/"},
        {"http://[::1]:8080/x", true, "::1", "/x", "x", true, "http://[::1]:8080/x"},
        {"http://localhost/x?k=v", true, "localhost", "/x", "x", true, "http://localhost/x"},
        {"http://img.example/a.png", true, "img.example", "/a.png", "a.png", false, "http://img.example/a.png"},
        {"ftp://127.0.0.1/a", true, "127.0.0.1", "/a", "a", false, "ftp://127.0.0.1/a"},
        {"file:///tmp/a", true, "", "/tmp/a", "a", false, "file:///tmp/a"},
        {"gamecenter:", false, "", "", "", false, "gamecenter:"},
        {"no scheme/a?token=x", false, "", "", "", false, "no scheme/a"},
        {"", false, "", "", "", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto url = Url::parse(row.text);
        EXPECT_EQ(url.has_value(), row.parses);
        // Checked before the skip below, because text that does not parse may still be printed and
        // must lose its query as well.
        EXPECT_EQ(Url::printable(row.text), row.printable);
        if (!url) continue;
        EXPECT_EQ(url->host(), row.host);
        EXPECT_EQ(url->path(), row.path);
        EXPECT_EQ(url->lastPathComponent(), row.last);
        EXPECT_EQ(url->isFetchable(), row.fetchable);
    }
    // An embedded NUL does not cut an address short into another one.
    EXPECT_FALSE(Url::parse(std::string("https://a.example") + '\0' + ".evil.example/"));

    auto edited = Url::parse("https://store.example/v1?country=us#frag");
    ASSERT_TRUE(edited);
    const Url original = *edited;
    ASSERT_TRUE(edited->setPath("/v1/lookup"));
    edited->removeFragment();
    // Changing the path leaves the query alone; only the fragment was removed.
    EXPECT_EQ(edited->text(), "https://store.example/v1/lookup?country=us");
    EXPECT_EQ(original.text(), "https://store.example/v1?country=us#frag") << "a copy is a value of its own";
    // A component may not contain separators of its own, so "&", "=", "#" and "/" are escaped too,
    // and a space becomes %20 rather than a plus sign.
    EXPECT_EQ(Url::encodeComponent("a b&c=d#e/"), "a%20b%26c%3Dd%23e%2F");
}

}  // namespace

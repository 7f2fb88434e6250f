/*
 * Checks how remote configuration values are read, fetched and activated, with files and a
 * loopback server as sources. A fetch only puts new values in waiting; activate makes them
 * current, over the defaults. The fixture's fetch helper turns the asynchronous call into a plain
 * result by draining the main queue until the completion has run. Failed fetches must leave both
 * the waiting and the current values alone.
 */
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "ServicesTestSupport.h"
#include "platform/services/RemoteConfig.h"
#include "support/LoopbackServer.h"
#include "support/Patience.h"

namespace {

// A completion that never ran leaves done false, which keeps a timeout apart from a fetch that
// reported failure.
struct FetchResult {
    bool done = false;
    bool ok = false;
    std::string error;
};

class RemoteConfigTest : public ServicesTest {
protected:
    // The default expiration of 0 asks for a fresh read each time, even when the test clock has
    // not moved.
    FetchResult fetch(double expiration = 0) {
        FetchResult r;
        config.fetch(expiration, [&r](bool ok, const std::string& error) {
            r.done = true;
            r.ok = ok;
            r.error = error;
        });
        EXPECT_FALSE(r.done) << "completions run on the main queue, never inside fetch";
        // A network answer arrives from the worker thread; a file's at the next drain.
        for (int i = 0; i < kPatiencePolls && !r.done; ++i) {
            drain();
            if (!r.done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return r;
    }
    // The test framework builds a new fixture for each test, so no values pass from one test to
    // the next.
    RemoteConfig config;
};

}  // namespace

TEST_F(RemoteConfigTest, ReadsByKindAndTellsAbsentFromEmpty) {
    auto defaults = Dictionary::make();
    defaults->set("empty", "");
    defaults->set("text", "hello");
    defaults->set("numText", "2.5");
    defaults->set("int", 12);
    defaults->set("real", 0.25);
    defaults->set("yes", "YES");
    defaults->set("bool", false);
    config.setDefaults(*defaults);

    struct Case {
        const char* key;
        std::optional<double> number;
        std::optional<bool> boolean;
        std::optional<std::string> text;
    };
    // An absent key has no value of any kind, while an empty string is still text. Kinds convert
    // only where they make sense: "2.5" reads as a number but not as a boolean, 0.25 is true
    // because it is not zero, and false has the text "false" but no number.
    const Case cases[] = {
        {"absent", std::nullopt, std::nullopt, std::nullopt},
        {"empty", std::nullopt, std::nullopt, ""},
        {"text", std::nullopt, std::nullopt, "hello"},
        {"numText", 2.5, std::nullopt, "2.5"},
        {"int", 12.0, true, "12"},
        {"real", 0.25, true, "0.25"},
        {"yes", std::nullopt, true, "YES"},
        {"bool", std::nullopt, false, "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(config.number(c.key), c.number);
        EXPECT_EQ(config.boolean(c.key), c.boolean);
        EXPECT_EQ(config.text(c.key), c.text);
    }
}

TEST_F(RemoteConfigTest, FetchedValuesWaitForActivateAndOverrideDefaults) {
    auto defaults = Dictionary::make();
    defaults->set("a", "default a");
    defaults->set("b", "default b");
    config.setDefaults(*defaults);
    writeFile(path("remote.json"), R"({"a": "remote a", "n": 9, "list": [1, 2]})");
    config.setSource(path("remote.json"));

    const FetchResult r = fetch();
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(config.text("a"), "default a") << "not active before activate";
    EXPECT_TRUE(config.activate());
    EXPECT_FALSE(config.activate()) << "nothing new waits";
    EXPECT_EQ(config.text("a"), "remote a");
    EXPECT_EQ(config.text("b"), "default b");
    EXPECT_EQ(config.number("n"), 9.0);
    // A list has no kind of its own here and reads as compact JSON text, without the space the
    // file had.
    EXPECT_EQ(config.text("list"), "[1,2]");

    // Within the expiration nothing is read again; after it, the new file is.
    writeFile(path("remote.json"), R"({"a": "newer"})");
    advance(10);
    // 10 seconds after the first fetch is within 60: the call succeeds, but the changed file is
    // not read and nothing waits.
    EXPECT_TRUE(fetch(60).ok);
    EXPECT_FALSE(config.activate());
    // Now 70 seconds have passed since the file was read, beyond the 60 allowed.
    advance(60);
    EXPECT_TRUE(fetch(60).ok);
    EXPECT_TRUE(config.activate());
    EXPECT_EQ(config.text("a"), "newer");
    EXPECT_EQ(config.number("n"), std::nullopt) << "an activated fetch replaces the last one whole";

    // A stored service answer with its "entries" object works too.
    writeFile(path("remote.json"), R"({"entries": {"a": "from entries"}, "state": "UPDATE"})");
    EXPECT_TRUE(fetch().ok);
    config.activate();
    EXPECT_EQ(config.text("a"), "from entries");
    // With an "entries" object present, its neighbours are not taken as values.
    EXPECT_EQ(config.text("state"), std::nullopt);
}

TEST_F(RemoteConfigTest, FailedFetchesKeepTheValues) {
    auto defaults = Dictionary::make();
    // Several broken documents below use this same key, so a partly accepted one would show as a
    // changed value.
    defaults->set("k", "kept");
    config.setDefaults(*defaults);

    struct Case {
        const char* what;
        std::string source;
        const char* fileText;  // written to the source path when set
        const char* errorPart;
    };
    // Deep enough to exhaust the stack of a recursive reader.
    const std::string deep = "{\"k\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The text alone has the full permitted size; the key, quotes and braces around it add 9 bytes
    // and push it over.
    const std::string large = "{\"k\": \"" + std::string(RemoteConfig::kMaxDocumentBytes, 'x') + "\"}";
    // Nothing ever writes to this pipe, so a reader that simply opened it would wait forever.
    ASSERT_EQ(::mkfifo(path("pipe.json").c_str(), 0644), 0);
    // The rows hold bare pointers into deep and large, so both strings must outlive the table.
    const Case cases[] = {
        {"no source", "", nullptr, "no remote-configuration source"},
        {"missing file", path("none.json"), nullptr, "cannot read"},
        {"broken JSON", path("bad.json"), "{\"k\": ", "not JSON"},
        {"not an object", path("list.json"), "[1, 2]", "not a JSON object"},
        {"nested too deep", path("deep.json"), deep.c_str(), "nested more than 512 levels deep"},
        // Refused before a byte is read: a source that would block, never end or fill the memory.
        {"a FIFO", path("pipe.json"), nullptr, "a FIFO, not a regular file"},
        {"a device", "/dev/zero", nullptr, "a character device, not a regular file"},
        {"too large", path("large.json"), large.c_str(), "larger than 4 MiB"},
        {"plain http elsewhere", "http://192.0.2.1/config.json", nullptr, "only to this machine"},
        {"plain http, loopback look-alike", "http://127.0.0.1.example/c.json", nullptr, "only to this machine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows without a text leave their source as it is: the pipe and the device must not be
        // written to, and the missing file must stay missing.
        if (c.fileText) writeFile(c.source, c.fileText);
        config.setSource(c.source);
        const FetchResult r = fetch();
        ASSERT_TRUE(r.done);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
        // Checked after each failure, since a bad document left in waiting would spoil the
        // following rows.
        EXPECT_FALSE(config.activate());
        EXPECT_EQ(config.text("k"), "kept");
    }
}

TEST_F(RemoteConfigTest, FetchesFromALoopbackHttpServer) {
    {
        OneShotServer server(httpAnswer("200 OK", R"({"Quorvel_SpeedLevelsDetail": "3|0.5|11|20"})"));
        config.setSource(server.url("/config.json"));
        const FetchResult r = fetch();
        ASSERT_TRUE(r.done);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_TRUE(config.activate());
        EXPECT_EQ(config.text("Quorvel_SpeedLevelsDetail"), "3|0.5|11|20");
    }
    {
        OneShotServer server(httpAnswer("404 Not Found", "gone"));
        // The query holds a marker word that must not turn up in the error text. The host name
        // "localhost" is accepted as well as the server's default address.
        config.setSource(server.url("/config.json?token=secret", "localhost"));
        const FetchResult r = fetch();
        ASSERT_TRUE(r.done);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("404"), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find("secret"), std::string::npos) << "the address is named without its query";
        EXPECT_FALSE(config.activate());
        // Both blocks share one config, so the value activated in the first must survive the
        // failure in the second.
        EXPECT_EQ(config.text("Quorvel_SpeedLevelsDetail"), "3|0.5|11|20") << "the last values stay";
    }
}

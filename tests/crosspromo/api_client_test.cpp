/*
 * Runs the store client against canned answers from a loopback server and checks lookups, the
 * addresses they use, saved image files and image downloads. A network test starts a request whose
 * completion fills an outcome struct, then drains the main queue until the call count rises, and a
 * little longer to catch a second call. Lookup completions may arrive on another thread, while
 * download completions come through the main queue and so need that draining to run at all.
 * Console output is part of the contract here, so tests clear it before a step whose exact lines
 * they compare.
 */
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "crosspromo/CrossPromoTestSupport.h"
#include "support/Pictures.h"
#include "zpsdk/NewGame_MoreGames/HVAPIClient.h"

namespace {

// What one lookup delivered, and where.
struct LookupOutcome {
    // The completion may run on another thread while the test polls this count, so it is atomic.
    // The reply is a plain member and may be read only after the count has risen.
    std::atomic<int> calls{0};
    std::atomic<bool> onCaller{false};
    DictionaryPtr reply;
};

// The completion writes through a reference, so the outcome must outlive the request; callers wait
// for the count before letting it go.
void startLookup(const std::string& bundleId, LookupOutcome& out) {
    const auto caller = std::this_thread::get_id();
    HVAPIClient::lookup(bundleId, [&out, caller](DictionaryPtr reply) {
        out.reply = std::move(reply);
        out.onCaller = std::this_thread::get_id() == caller;
        // Counting comes last because it publishes the rest: a test that sees the count above zero
        // also sees the reply and the thread flag.
        ++out.calls;
    });
}

class LookupTest : public CrossPromoTest {};

// Covers both halves of reading a reply: whether the body yields a top-level object at all, and
// what can be taken from it. The HTTP status plays no part: a 500 with an object body is
// delivered, while a 404 page fails only because it is not JSON.
TEST_F(LookupTest, RepliesAreReadAsTheStoreWritesThem) {
    struct Row {
        const char* name;
        std::string answer;
        bool delivered;                     // a top-level object reached the completion
        bool hasFirst;                      // firstResult found an object
        // A text id is kept as it is and an integer becomes its digits, 12345 giving "12345". A
        // real number such as 1.5 or a missing member gives no id.
        std::optional<std::string> trackId;
    };
    // The shared tail of a result object; the rows open the object with the id and close the
    // brackets after it.
    const std::string full = R"("trackName":"Hex Bloom","artworkUrl512":"https://img.example/a.png")";
    const Row rows[] = {
        {"text id", httpAnswer("200 OK", R"({"results":[{"trackId":"987",)" + full + "}]}"), true, true, "987"},
        {"integer id", httpAnswer("200 OK", R"({"resultCount":1,"results":[{"trackId":12345,)" + full + "}]}"),
         true, true, "12345"},
        {"real id", httpAnswer("200 OK", R"({"results":[{"trackId":1.5}]})"), true, true, std::nullopt},
        {"missing members", httpAnswer("200 OK", R"({"results":[{"kind":"software"}]})"), true, true, std::nullopt},
        {"empty results", httpAnswer("200 OK", R"({"resultCount":0,"results":[]})"), true, false, std::nullopt},
        {"no results", httpAnswer("200 OK", R"({"errorMessage":"bad"})"), true, false, std::nullopt},
        {"first not an object", httpAnswer("200 OK", R"({"results":[42,{"trackId":"1"}]})"), true, false, std::nullopt},
        {"array top level", httpAnswer("200 OK", R"([{"results":[]}])"), false, false, std::nullopt},
        {"invalid json", httpAnswer("200 OK", R"({"results":[)"), false, false, std::nullopt},
        {"empty body", httpAnswer("200 OK", ""), false, false, std::nullopt},
        {"error status, object body", httpAnswer("500 Internal Server Error", R"({"results":[{"trackId":"7"}]})"),
         true, true, "7"},
        {"error status, page", httpAnswer("404 Not Found", "<html>gone</html>"), false, false, std::nullopt},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        // Each row has its own bundle id and therefore its own route, so it cannot be served the
        // answer of an earlier row.
        const std::string id = "com.case" + std::to_string(i);
        server_.route("/store/lookup?bundleId=" + id, row.answer);
        LookupOutcome out;
        startLookup(id, out);
        ASSERT_TRUE(waitUntil([&] { return out.calls > 0; }));
        // The condition never holds, so this simply drains for 0.02 s and gives a second
        // completion time to be counted.
        waitUntil([] { return false; }, 0.02);
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.onCaller) << "a made request answers on the session's thread";
        EXPECT_EQ(out.reply != nullptr, row.delivered);
        // Rows without a delivered object pass a null reply here, so firstResult has to accept
        // null and return null.
        const DictionaryPtr first = HVAPIClient::firstResult(out.reply);
        EXPECT_EQ(first != nullptr, row.hasFirst);
        EXPECT_EQ(first ? HVAPIClient::trackId(*first) : std::nullopt, row.trackId);
    }
    const auto heads = server_.heads();
    ASSERT_FALSE(heads.empty());
    EXPECT_NE(heads[0].find("Cache-Control: no-cache"), std::string::npos) << heads[0];
}

// The address is the endpoint's path plus "/lookup", with no doubled slash, and the bundle id as a
// query member. A query already in the endpoint stays in front: ".../api?country=us" becomes
// ".../api/lookup?country=us&bundleId=com.a". The id is percent-encoded, so "&", "=" and "#"
// remain part of its value.
TEST_F(LookupTest, RequestAddressIsFormedFromTheSettingOnly) {
    struct Row {
        std::optional<std::string> endpoint;
        const char* bundleId;
        // No address means the endpoint is refused: unset, empty, unparsable, or of a scheme other
        // than https. Plain http is accepted for the loopback address, which the fixture's own
        // server depends on.
        std::optional<std::string> address;
    };
    const Row rows[] = {
        {std::nullopt, "com.a", std::nullopt},
        {"", "com.a", std::nullopt},
        {"https://store.example", "com.a", "https://store.example/lookup?bundleId=com.a"},
        {"https://store.example/v1/", "com.a", "https://store.example/v1/lookup?bundleId=com.a"},
        // Remote configuration cannot add query members or break the address.
        {"https://store.example", "com.a b&country=xx#f", "https://store.example/lookup?bundleId=com.a%20b%26country%3Dxx%23f"},
        {"https://store.example/api?country=us", "com.a", "https://store.example/api/lookup?country=us&bundleId=com.a"},
        {"http://127.0.0.1:9", "x", "http://127.0.0.1:9/lookup?bundleId=x"},
        {"http://store.example", "com.a", std::nullopt},  // plain http leaves the machine
        {"ftp://store.example", "com.a", std::nullopt},
        {"not an address", "com.a", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.endpoint.value_or("<unset>") + " / " + row.bundleId);
        HVAPIClient::setLookupEndpoint(row.endpoint);
        EXPECT_EQ(HVAPIClient::lookupAddress(row.bundleId), row.address);
    }

    // Without an override the environment names the endpoint.
    HVAPIClient::setLookupEndpoint(std::nullopt);
    ::setenv("QUORVEL_STORE_LOOKUP", "https://env.example", 1);
    // The variable is set after the override was dropped, and after the first row already asked
    // without it, so the environment has to be read at the time of the call and not remembered.
    EXPECT_EQ(HVAPIClient::lookupAddress("q"), "https://env.example/lookup?bundleId=q");
    ::unsetenv("QUORVEL_STORE_LOOKUP");
}

TEST_F(LookupTest, WithoutAnAddressTheCompletionRunsAtOnceWithNothing) {
    for (const std::optional<std::string>& endpoint : {std::optional<std::string>(), std::optional<std::string>("ftp://x")}) {
        SCOPED_TRACE(endpoint.value_or("<unset>"));
        HVAPIClient::setLookupEndpoint(endpoint);
        LookupOutcome out;
        startLookup("com.a", out);
        // There is no wait before these checks: the completion has to run inside the lookup call
        // itself, on the caller's thread. Callers must be ready for that re-entry.
        EXPECT_EQ(out.calls, 1);
        EXPECT_TRUE(out.onCaller);
        EXPECT_EQ(out.reply, nullptr);
    }
    // One line for two passes: an unset endpoint is an ordinary state and stays silent, while a
    // set but unusable one is reported.
    EXPECT_EQ(consoleLinesContaining("store lookup: the endpoint setting is not an https address"), 1);
    waitUntil([] { return false; }, 0.05);
    EXPECT_TRUE(server_.heads().empty());
}

// Once a request has been made, failure takes the same path as success: one call, from another
// thread, with a null reply. That differs from a missing address, which answers inside the call.
TEST_F(LookupTest, NetworkFailureGivesNothingOnceAndPrintsNothing) {
    HVAPIClient::setLookupEndpoint("http://127.0.0.1:1");  // nothing listens there
    LookupOutcome out;
    startLookup("com.a", out);
    ASSERT_TRUE(waitUntil([&] { return out.calls > 0; }));
    waitUntil([] { return false; }, 0.02);
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.onCaller);
    EXPECT_EQ(out.reply, nullptr);
    EXPECT_TRUE(Console::lines().empty());
}

class ImageFileTest : public CrossPromoTest {};

// The file goes straight into the documents folder. PNG is lossless, so the pixels must come back
// exactly, including the one with alpha 128.
TEST_F(ImageFileTest, SavedImageLoadsBackWithItsLines) {
    const UIImage picture = testPicture(7);
    EXPECT_TRUE(HVAPIClient::saveImage(picture, "kHVDocumentSaveImagePrefix_0"));
    const std::string path = HVAPIClient::imagePath("kHVDocumentSaveImagePrefix_0");
    EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(Paths::documentsDir()));
    EXPECT_EQ(Console::lines(), std::vector<std::string>{"saved image at " + path});

    Console::clear();
    const auto loaded = HVAPIClient::loadImage("kHVDocumentSaveImagePrefix_0");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rgba(), picture.rgba());
    EXPECT_EQ(Console::lines(), std::vector<std::string>{"loaded image at " + path});
}

TEST_F(ImageFileTest, NothingToWriteOrReadLeavesFilesAlone) {
    ASSERT_TRUE(HVAPIClient::saveImage(testPicture(1), "icon"));
    const std::string path = HVAPIClient::imagePath("icon");
    // The bytes are kept so that the failed save below can be shown to leave the earlier file
    // whole, neither emptied nor removed.
    const std::string before = readFile(path);
    Console::clear();

    // No PNG form: the line still comes, the older file stays.
    EXPECT_FALSE(HVAPIClient::saveImage(UIImage(), "icon"));
    EXPECT_EQ(Console::lines(), std::vector<std::string>{"saved image at " + path});
    EXPECT_EQ(readFile(path), before);

    // A missing file: nothing, silently. A file that is no picture: the line, then nothing.
    Console::clear();
    EXPECT_FALSE(HVAPIClient::loadImage("absent"));
    EXPECT_TRUE(Console::lines().empty());
    writeFile(HVAPIClient::imagePath("garbage"), "not a picture");
    EXPECT_FALSE(HVAPIClient::loadImage("garbage"));
    EXPECT_EQ(Console::lines(), std::vector<std::string>{"loaded image at " + HVAPIClient::imagePath("garbage")});
}

TEST_F(ImageFileTest, FailedWriteIsReportedAndNotTakenForSaved) {
    const std::filesystem::path documents = Paths::documentsDir();
    // A plain file in place of the folder makes the write fail whatever rights the test runs with,
    // which permission bits would not do for a superuser.
    std::filesystem::remove_all(documents);
    writeFile(documents, "a file where the folder should be");
    EXPECT_FALSE(HVAPIClient::saveImage(testPicture(), "icon"));
    // A failed write has a line of its own in place of the "saved" one, unlike a picture without a
    // PNG form, which still prints "saved".
    EXPECT_EQ(consoleLinesContaining("saved image at "), 0);
    EXPECT_EQ(consoleLinesContaining("could not save image at "), 1);
    EXPECT_FALSE(HVAPIClient::loadImage("icon"));
}

class DownloadTest : public CrossPromoTest {
protected:
    // Plain members are enough here, because the completion runs while the test's own thread
    // drains the main queue.
    struct Outcome {
        int calls = 0;
        bool onMain = false;
        std::optional<UIImage> image;
        bool failed = false;
    };
    void download(const std::string& address, Outcome& out) {
        const auto main = std::this_thread::get_id();
        // The test's thread stands for the main thread, since it is the one that drains the queue.
        HVAPIClient::downloadImage(address, [&out, main](std::optional<UIImage> image, bool failed) {
            ++out.calls;
            out.onMain = std::this_thread::get_id() == main;
            out.image = std::move(image);
            out.failed = failed;
        });
    }
};

TEST_F(DownloadTest, EveryDownloadCompletesOnceOnTheMainQueue) {
    const UIImage picture = testPicture(3);
    server_.route("/icons/a.png", httpAnswer("200 OK", pngOf(picture)));
    server_.route("/icons/page", httpAnswer("200 OK", "<html>not a picture</html>"));
    // The reported file: a small PNG whose header asks for 30000 x 30000 pixels.
    server_.route("/icons/huge.png?size=512", httpAnswer("200 OK", pngClaiming(30000, 30000)));
    // The route includes the query but this address leaves it out, because the console line names
    // the picture without it. The claimed size is 30000 x 30000 = 900,000,000 pixels, far above
    // the limit of 16,777,216, so the picture is turned down before its pixels are decoded.
    const std::string huge = server_.url("/icons/huge.png");
    struct Row {
        std::string address;
        bool image;
        std::vector<std::string> lines;  // whole lines, or the start of a line when it ends in "..."
    };
    const Row rows[] = {
        {server_.url("/icons/a.png"), true, {"a.png", "Download Finished"}},
        {server_.url("/icons/page"), false, {"page", "Download Finished"}},
        {server_.url("/missing"), false, {"missing", "Download Finished"}},  // a 404 page is not a picture either
        {huge + "?size=512", false,
         {"huge.png", "Download Finished",
          "UIImage: " + huge + " is not decoded: 30000 x 30000 pixels is more than the 16777216 a picture may have"}},
        // The transfer fails: the completion still comes, with nothing.
        {"http://127.0.0.1:1/a.png", false, {"Download failed: ..."}},
        {"http://img.example/a.png?token=secret", false,
         {"Http: refused http://img.example/a.png: ...", "Download failed: refused http://img.example/a.png: ..."}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.address);
        Console::clear();
        Outcome out;
        download(row.address, out);
        ASSERT_TRUE(waitUntil([&] { return out.calls > 0; }));
        waitUntil([] { return false; }, 0.02);
        EXPECT_EQ(out.calls, 1);
        EXPECT_TRUE(out.onMain);
        EXPECT_EQ(out.image.has_value(), row.image);
        // Failure means that no picture came of it, not just that the transfer broke: a page or a
        // 404 body arrives in full and still counts as failed.
        EXPECT_EQ(out.failed, !row.image);
        if (out.image) { EXPECT_EQ(out.image->rgba(), picture.rgba()); }
        const auto lines = Console::lines();
        // The number of lines must match exactly, so an extra message fails the row as surely as a
        // missing one.
        ASSERT_EQ(lines.size(), row.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& want = row.lines[i];
            // The tail of such a line depends on the network error, so only its start is compared:
            // "Download failed: ..." loses its three dots, and rfind at position 0 asks whether
            // the line begins with the rest.
            if (want.ends_with("..."))
                EXPECT_EQ(lines[i].rfind(want.substr(0, want.size() - 3), 0), 0u) << lines[i];
            else
                EXPECT_EQ(lines[i], want);
        }
        // The last row carries a token in its query. Messages may name the address, but the query
        // must not reach the console.
        EXPECT_FALSE(Console::contains("secret"));
    }
}

}  // namespace

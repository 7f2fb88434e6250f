// Store pages, the share sheet and the feedback mail of the root view controller.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "newgame/NewGameTestSupport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SystemLocale.h"
#include "zpsdk/DeviceModelName.h"
#include "platform/app/UIAlertController.h"
#include "support/TestAdKeys.h"
#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAds/ZPInterstitial.h"

namespace fs = std::filesystem;

namespace {

class StorePageTest : public HostedTest {};

// A phone in either landscape orientation opens the store address; a portrait phone and a pad get
// the sheet. Every row must log the same single event, whatever then happens on screen.
TEST_F(StorePageTest, SidewaysPhoneOpensTheAddressOtherwiseThePresenterShowsTheSheet) {
    // Given passes the root controller. The other two pass null, so the top-most controller has to
    // be found: None leaves the root on top, PlainTopMost covers it with a controller that lacks
    // the store-sheet role.
    enum class Presenter { Given, None, PlainTopMost };
    struct Row {
        const char* name;
        UIUserInterfaceIdiom idiom;
        UIInterfaceOrientation orientation;
        Presenter presenter;
        std::string identifier;
        std::vector<std::string> opened;
        bool sheetOnRoot;
    };
    const auto phone = UIUserInterfaceIdiom::Phone, pad = UIUserInterfaceIdiom::Pad;
    const auto portrait = UIInterfaceOrientation::Portrait, left = UIInterfaceOrientation::LandscapeLeft,
               right = UIInterfaceOrientation::LandscapeRight;
    // An empty identifier is not rejected: upright it gives a sheet for product 0, sideways an
    // address ending in a bare "id". An identifier containing a path opens nothing at all.
    const Row rows[] = {
        {"landscape phone", phone, left, Presenter::Given, "123", {"https://apps.store.example/app/id123"}, false},
        {"landscape right phone, no presenter", phone, right, Presenter::None, "9", {"https://apps.store.example/app/id9"},
         false},
        {"portrait phone", phone, portrait, Presenter::Given, "123", {}, true},
        {"landscape pad finds the top-most presenter", pad, left, Presenter::None, "123", {}, true},
        {"a top-most controller without the role presents nothing", phone, portrait, Presenter::PlainTopMost, "123", {},
         false},
        {"empty identifier", phone, portrait, Presenter::Given, "", {}, true},
        {"empty identifier sideways", phone, left, Presenter::Given, "", {"https://apps.store.example/app/id"}, false},
        // Outside text never steers the address elsewhere.
        {"identifier with a path", phone, left, Presenter::Given, "1/../../evil?x", {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setDevice(row.idiom, row.orientation);
        Analytics::clearRecorded();
        URLOpener::clearOpened();
        Console::clear();
        std::shared_ptr<UIViewController> plain;
        if (row.presenter == Presenter::PlainTopMost) {
            plain = std::make_shared<UIViewController>();
            root()->present(plain, false);
        }
        openAppStorePage(row.identifier, row.presenter == Presenter::Given ? root() : nullptr);
        drain();

        // The event is logged even when no address or sheet results. The assertion stops the test
        // on a wrong count, because the next line reads the first record.
        ASSERT_EQ(Analytics::recordedNames(), std::vector<std::string>{"open_App_Store"});
        // Analytics gets the identifier exactly as it was passed in, including the empty one and
        // the one with a path.
        EXPECT_EQ(Analytics::recorded()[0].params.at("appleId"), Value(row.identifier));
        EXPECT_EQ(URLOpener::opened(), row.opened);
        // With the plain controller on top, the root presents that controller, so the cast yields
        // null and the row counts as having no sheet on the root.
        auto sheet = presentedOn<SKStoreProductViewController>(root());
        EXPECT_EQ(sheet != nullptr, row.sheetOnRoot);
        if (plain) { EXPECT_EQ(plain->presentedViewController(), nullptr); }
        if (row.identifier.find('/') != std::string::npos) {
            EXPECT_TRUE(Console::contains("Cannot parse to URL type"));
        }
        // The product is loaded even when the top-most controller cannot take the sheet, so the
        // console line is expected in that row too. "nil" at its end means the load had no error.
        if (row.sheetOnRoot || row.presenter == Presenter::PlainTopMost) {
            EXPECT_TRUE(Console::contains(row.identifier.empty() ? "Load Store Product with error: no product"
                                                                 : "Load Store Product with error: nil"));
        }
        if (sheet) {
            EXPECT_EQ(std::to_string(sheet->productIdentifier()), row.identifier.empty() ? "0" : row.identifier);
            // 30 frames of 1/60 second are half a second, time for the sheet to finish appearing
            // before it is closed, and again for it to leave.
            frames(30);
            sheet->close();  // the root, as the sheet's delegate, takes it down
            frames(30);
            EXPECT_EQ(root()->presentedViewController(), nullptr);
        }
        // The plain controller would otherwise stay on top and change which presenter the next row
        // finds.
        if (plain) {
            root()->dismiss(false);
            frames(2);
        }
    }
}

// A presenter passed in explicitly is used even without the store-sheet role, unlike one found by
// the top-most search. It cannot act as delegate, so the sheet must come down without its help.
TEST_F(StorePageTest, APresenterWithoutTheRoleStillGetsItsSheetClosed) {
    setDevice(UIUserInterfaceIdiom::Phone, UIInterfaceOrientation::Portrait);
    auto plain = std::make_shared<UIViewController>();
    root()->present(plain, false);
    openAppStorePage("55", plain);
    auto sheet = presentedOn<SKStoreProductViewController>(plain);
    ASSERT_TRUE(sheet);
    frames(30);
    sheet->close();
    frames(30);
    EXPECT_EQ(plain->presentedViewController(), nullptr);
}

// ---- Share sheet ---------------------------------------------------------------------------------

class ShareSheetTest : public HostedTest {};

// The order of preference is the image alone, then a valid link, then the game's own store page
// built from the store identifier, here 777. A link that does not parse counts as no link.
TEST_F(ShareSheetTest, AttachmentsFollowImageThenLinkThenTheGamesOwnPage) {
    TestKeys keys;
    keys.storeIdentifier = "777";
    ZPAdKeysDelegate* const savedKeys = adKeysDelegate;
    // The own-page address takes its identifier from this global, so it points at the test's keys
    // while the rows run.
    adKeysDelegate = &keys;

    const UIImage picture = testPicture(3);
    struct Row {
        const char* name;
        const UIImage* image;
        std::optional<std::string> link;
        std::optional<std::string> text;
        bool imageAttached;
        std::optional<std::string> url;
    };
    const Row rows[] = {
        {"image and link: only the image", &picture, "https://quorvel.example/play", "#lumenfold", true, std::nullopt},
        {"link", nullptr, "https://quorvel.example/play", "#lumenfold", false, "https://quorvel.example/play"},
        {"invalid link: own page", nullptr, "not a link", std::nullopt, false, "https://apps.store.example/app/id777"},
        {"nothing: own page", nullptr, std::nullopt, std::nullopt, false, "https://apps.store.example/app/id777"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set to true before every row so that the check below proves that presenting the sheet
        // turned it off.
        ZPInterstitial::shared().shouldShowSplash = true;
        // The last argument is the result callback; null shows that a sheet can be presented with
        // no one listening.
        ZPShareAndMail::presentShareSheet(*root(), SLServiceType::Facebook, row.image, row.link, row.text, nullptr);
        auto sheet = presentedOn<SLComposeViewController>(root());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->serviceType(), SLServiceType::Facebook);
        EXPECT_EQ(sheet->initialText(), row.text);
        EXPECT_EQ(sheet->image().has_value(), row.imageAttached);
        EXPECT_EQ(sheet->url(), row.url);
        EXPECT_FALSE(ZPInterstitial::shared().shouldShowSplash);
        // The root can present the next row's sheet only once this one is gone; without animation
        // two frames are enough.
        root()->dismiss(false);
        frames(2);
    }
    // keys is local to this test, so the global must point elsewhere before it is destroyed.
    adKeysDelegate = savedKeys;
}

// 1 means posted and 0 means cancelled. The second event is the first one with an underscore and
// the service type added. Any other result, such as 2, logs nothing but still reaches the caller.
TEST_F(ShareSheetTest, ResultsLogTheirTwoEventsThenTellTheCaller) {
    struct Row {
        int result;
        std::vector<std::string> events;
    };
    const Row rows[] = {
        {1, {"share_done", "share_done_social.facebook"}},
        {0, {"share_cancelled", "share_cancelled_social.facebook"}},
        {2, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.result);
        Analytics::clearRecorded();
        std::vector<int> heard;
        ZPShareAndMail::handleShareResult(row.result, SLServiceType::Facebook, [&](int r) { heard.push_back(r); });
        EXPECT_EQ(Analytics::recordedNames(), row.events);
        EXPECT_EQ(heard, std::vector<int>{row.result});
    }
}

// Runs post, cancel and an unavailable service in turn with one shared list of results, so a late
// or repeated answer from an earlier sheet would show up in a later check.
TEST_F(ShareSheetTest, PostKeepsWhatWasSharedCancelKeepsNothing) {
    const UIImage picture = testPicture(9);
    std::vector<int> heard;
    ZPShareAndMail::presentShareSheet(*root(), SLServiceType::Facebook, &picture, std::nullopt, "#lumenfold",
                                      [&](int r) { heard.push_back(r); });
    auto sheet = presentedOn<SLComposeViewController>(root());
    ASSERT_TRUE(sheet);
    // The touch below goes to a point on screen, so the sheet has to be in its final place before
    // the button's position is read.
    frames(30);
    // Through the sheet's own button, as a player would.
    const CGRect post = sheet->postButtonFrame();
    // The button's frame is in the sheet's own coordinates, while touches are given in those of
    // the root view.
    const CGPoint p = sheet->view()->convertToRoot({post.midX(), post.midY()});
    app_->view().touchDown(p);
    // One frame passes between touch down and touch up, so the app sees them as separate moments,
    // as in a real tap.
    frames(1);
    app_->view().touchUp(p);
    frames(30);
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_EQ(Analytics::recordedNames(), (std::vector<std::string>{"share_done", "share_done_social.facebook"}));
    EXPECT_EQ(root()->presentedViewController(), nullptr) << "the sheet takes itself down";
    const fs::path folder = SLComposeViewController::shareFolder();
    const auto png = UIImage::fromData(readFile((folder / "SharedPost.png").string()));
    ASSERT_TRUE(png);
    // PNG is lossless, so the saved picture must match the shared one byte for byte.
    EXPECT_EQ(png->rgba(), picture.rgba());
    const auto post_json = nlohmann::json::parse(readFile((folder / "SharedPost.json").string()));
    EXPECT_EQ(post_json["text"], "#lumenfold");
    // The entry holds a bare file name, relative to the folder that contains both files.
    EXPECT_EQ(post_json["picture"], "SharedPost.png");
    EXPECT_EQ(post_json["service"], SLServiceType::Facebook);

    // The folder is removed first, so finding it absent after the cancel proves that cancelling
    // wrote nothing.
    fs::remove_all(folder);
    Analytics::clearRecorded();
    ZPShareAndMail::presentShareSheet(*root(), SLServiceType::Facebook, nullptr, "https://quorvel.example/play",
                                      std::nullopt, [&](int r) { heard.push_back(r); });
    presentedOn<SLComposeViewController>(root())->cancel();
    frames(30);
    // The list still holds the 1 from the post; the cancel adds a single 0.
    EXPECT_EQ(heard, (std::vector<int>{1, 0}));
    EXPECT_FALSE(fs::exists(folder));

    // An unavailable service shows nothing and never answers.
    SLComposeViewController::setAvailable(SLServiceType::Facebook, false);
    ZPShareAndMail::presentShareSheet(*root(), SLServiceType::Facebook, &picture, std::nullopt, std::nullopt,
                                      [&](int r) { heard.push_back(r); });
    EXPECT_EQ(root()->presentedViewController(), nullptr);
    EXPECT_EQ(heard.size(), 2u);
}

// ---- Feedback mail -------------------------------------------------------------------------------

class FeedbackMailTest : public HostedTest {
protected:
    // The base SetUp must run first: it saves the device profile that is changed below, and
    // TearDown puts that copy back. Language and locale are written differently, fr-CA and fr_CA,
    // so the mail shows which source each line was read from.
    void SetUp() override {
        HostedTest::SetUp();
        SystemLocale::setPreferredLanguagesForTesting(std::vector<std::string>{"fr-CA", "en-US"});
        SystemLocale::setCurrentLocaleIdentifierForTesting("fr_CA");
        DeviceProfile::current().systemMajorVersion = 13;
        resources_ = dir_ / "res";
        fs::create_directories(resources_);
        // Puts this folder ahead of the shipped resources, so an info file written here is the one
        // the bundle finds.
        searchResourcesFirst(resources_);
    }
    // The overrides are process-wide and would leak into later tests. The bundle is reloaded last,
    // after the base fixture is down, so that it does not keep values read from this test's info
    // file.
    void TearDown() override {
        SystemLocale::setPreferredLanguagesForTesting(std::nullopt);
        SystemLocale::setCurrentLocaleIdentifierForTesting(std::nullopt);
        HostedTest::TearDown();
        Bundle::main().reload();
    }
    void writeInfo(const nlohmann::json& info) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // completely written before the reload reads it. Opening it also discards an earlier
        // version, so info must hold every key the test needs.
        std::ofstream(resources_ / Bundle::kInfoResource) << info.dump();
        Bundle::main().reload();
    }
    fs::path resources_;
};

TEST_F(FeedbackMailTest, TheMailCarriesStarsAndTheDeviceDetails) {
    writeInfo({{"CFBundleDisplayName", "Quorvel"}, {"CFBundleShortVersionString", "1.4"}, {"CFBundleVersion", "88"}});
    UserDefaults::standard().set("kUserkeyFirebaseUserID", Value("uid-42"));
    // The model depends on the machine running the test, so the expected body is built from the
    // same call instead of a fixed text.
    const std::string model = UIDevice::modelName();

    ZPShareAndMail::composeFeedbackMail(*root(), "support@quorvel.example", 3);
    auto composer = presentedOn<MFMailComposeViewController>(root());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"support@quorvel.example"});
    EXPECT_EQ(composer->subject(), "[Quorvel v1.4] Feedbacks");
    EXPECT_FALSE(composer->isHTML());
    // The body is compared whole, spacing included: three stars, a gap for the player's own words,
    // then the details. These lines end in a space before the newline, except the user
    // identifier's line.
    EXPECT_EQ(composer->messageBody(), "\u2605\u2605\u2605\n\n\n\n\n\n\n\n\nApp Name: Quorvel \nModel: " + model +
                                           " \nSystem Version: 13 \nLanguage: fr-CA \nCountry: fr_CA \n"
                                           "App Version: 1.4 (build 88) \nUser Id: uid-42\nAds Status: Enable");

    // Send keeps the mail in the outbox; the root, as delegate, takes the composer down.
    frames(30);
    composer->send();
    frames(30);
    // The root's delegate method records the result before it finishes the mail, so one entry here
    // means that the composer reported exactly once.
    EXPECT_EQ(root()->results, std::vector<MFMailComposeResult>{MFMailComposeResult::Sent});
    EXPECT_EQ(root()->presentedViewController(), nullptr);
    ASSERT_TRUE(composer->writtenPath());
    EXPECT_EQ(fs::path(*composer->writtenPath()).parent_path(), fs::path(MFMailComposeViewController::outboxFolder()));
    const std::string eml = readFile(*composer->writtenPath());
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix:
    // recipient and subject come first, with the CRLF line ends that mail uses.
    EXPECT_EQ(eml.rfind("To: support@quorvel.example\r\nSubject: [Quorvel v1.4] Feedbacks\r\n", 0), 0u) << eml;
    // An empty line separates headers from body in a mail, so the stars must follow one directly.
    // The body's plain newlines have become CRLF as well.
    EXPECT_NE(eml.find("\r\n\r\n\u2605\u2605\u2605\r\n"), std::string::npos);
}

// The info file has just the short version, so the app name and the build number are missing.
// Missing details read "unknown", but the user identifier's line is dropped altogether.
TEST_F(FeedbackMailTest, MissingValuesReadUnknownAndNoUserIdLeavesItsLineOut) {
    writeInfo({{"CFBundleShortVersionString", "2.0"}});
    UserDefaults::standard().set("kUserkeyFirebaseUserID", Value(5));  // not a text
    SystemLocale::setPreferredLanguagesForTesting(std::vector<std::string>{});
    // feedbackMail builds the text without presenting anything, which is why this test needs no
    // composer.
    const auto mail = ZPShareAndMail::feedbackMail(0);
    EXPECT_EQ(mail.subject, "[unknown v2.0] Feedbacks");
    // With zero stars the body starts directly with the nine newlines that otherwise follow them.
    EXPECT_EQ(mail.body.rfind(std::string(9, '\n') + "App Name: unknown \n", 0), 0u) << mail.body;
    EXPECT_NE(mail.body.find("Language: unknown \n"), std::string::npos);
    // The ads line comes straight after the version line, which shows that no empty line is left
    // where the user identifier would be.
    EXPECT_NE(mail.body.find("App Version: 2.0 (build unknown) \nAds Status: Enable"), std::string::npos);
    EXPECT_EQ(mail.body.find("User Id: "), std::string::npos);
}

// With mail turned off, an alert must take the composer's place on the root. The base SetUp turns
// mail on again for the next test.
TEST_F(FeedbackMailTest, WithoutMailTheAlertExplains) {
    MFMailComposeViewController::setCanSendMail(false);
    ZPShareAndMail::composeFeedbackMail(*root(), "support@quorvel.example", 2);
    auto alert = presentedOn<UIAlertController>(root());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Unable to Send Email");
    EXPECT_EQ(alert->message(), "Your device could not send e-mail.  Please check e-mail configuration and try again.");
    EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyle::Alert);
    // The assertion guards the element access below; a single button of the cancel style is all
    // the alert offers.
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Ok");
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyle::Cancel);
}

}  // namespace

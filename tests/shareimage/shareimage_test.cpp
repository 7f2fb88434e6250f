// The score card: the grouped score, the medal and its glow, the outlets a layout may leave out,
// and the card drawn offscreen at a scale.
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>
#include <memory>
#include <optional>
#include <string>

#include "ScenesAndNodes/QVLScreenServices.h"
#include "ShareImageTestSupport.h"
#include "platform/app/Application.h"
#include "platform/app/DeviceProfile.h"
#include "platform/app/SKView.h"
#include "platform/app/UIImageView.h"
#include "platform/app/UILabel.h"
#include "social/QVLShareImage.h"

namespace {

class ShareImageTest : public ShareImageWorld {
protected:
    // A card made in code with the given outlets connected.
    struct Card {
        std::shared_ptr<QVLShareImage> view = std::make_shared<QVLShareImage>(CGRect{0, 0, 300, 400});
        std::shared_ptr<UIImageView> screenShot = std::make_shared<UIImageView>(CGRect{10, 10, 100, 100});
        std::shared_ptr<UIImageView> icon = std::make_shared<UIImageView>(CGRect{10, 10, 40, 40});
        std::shared_ptr<UILabel> score = std::make_shared<UILabel>(CGRect{10, 300, 200, 50});
        std::shared_ptr<UIImageView> light = std::make_shared<UIImageView>(CGRect{150, 0, 100, 100});
        std::shared_ptr<UIImageView> medal = std::make_shared<UIImageView>(CGRect{170, 20, 60, 60});
        std::shared_ptr<UILabel> dot = std::make_shared<UILabel>();

        void connect(const char* outlet, const std::shared_ptr<UIView>& v) {
            view->addSubview(v);
            ASSERT_TRUE(view->connectOutlet(outlet, v)) << outlet;
        }
        void connectAll() {
            connect("screenShot", screenShot);
            connect("iconImage", icon);
            connect("bestScoreLabel", score);
            connect("lightEffect", light);
            connect("medal", medal);
            connect("dotLabel", dot);
        }
    };
};

TEST_F(ShareImageTest, ScoreIsGroupedInThreesWithTheDotLabelsText) {
    struct Row {
        long long score;
        std::optional<std::string> separator;  // none: no dot label connected
        const char* expected;
    };
    const Row rows[] = {
        {0, ".", "0"},
        {-1, ".", "0"},
        {LLONG_MIN, ".", "0"},
        {7, ".", "7"},
        {999, ".", "999"},
        {1000, ".", "1.000"},
        {100000, ",", "100,000"},
        {1234567, ".", "1.234.567"},
        {1234567, "", "1234567"},
        {1234567, std::nullopt, "1234567"},
        {1234567, " · ", "1 · 234 · 567"},
        {LLONG_MAX, "'", "9'223'372'036'854'775'807"},
    };
    for (const Row& row : rows) {
        Card card;
        card.connect("bestScoreLabel", card.score);
        if (row.separator) {
            card.dot->setText(*row.separator);
            card.connect("dotLabel", card.dot);
        }
        card.view->configure(row.score, std::nullopt, std::nullopt);
        EXPECT_EQ(card.score->text(), std::optional<std::string>(row.expected)) << row.score;
        EXPECT_EQ(card.dot->superview(), nullptr) << "the dot label leaves the card once the score is written";
    }
}

TEST_F(ShareImageTest, MedalAndGlowShowOnlyWithAMedalImage) {
    addPicture("TestMedal", solidImage(6, 6, 200, 160, 20));
    struct Row {
        std::optional<std::string> name;
        bool shown;
    };
    const Row rows[] = {{"TestMedal", true}, {"NoSuchMedal", false}, {"", false}, {std::nullopt, false}};
    for (const Row& row : rows) {
        Card card;
        card.connectAll();
        card.medal->setHidden(!row.shown);  // starts the other way round
        card.light->setHidden(!row.shown);
        card.view->configure(10, std::nullopt, row.name);
        const std::string label = row.name.value_or("(none)");
        EXPECT_EQ(card.medal->isHidden(), !row.shown) << label;
        EXPECT_EQ(card.light->isHidden(), !row.shown) << label;
        EXPECT_EQ(card.medal->image().has_value(), row.shown) << label;
    }
}

TEST_F(ShareImageTest, UnconnectedOutletsAreSkipped) {
    // Nothing connected at all: nothing to do, nothing reported.
    Card bare;
    bare.view->configure(1234, solidImage(2, 2, 1, 2, 3), "NoSuchMedal");
    EXPECT_EQ(consoleLinesContaining("share picture"), 0);

    // Only the glow, the screenshot and the score: each does its part without the others.
    addPicture("TestMedal", solidImage(6, 6, 200, 160, 20));
    Card some;
    some.connect("lightEffect", some.light);
    some.connect("screenShot", some.screenShot);
    some.connect("bestScoreLabel", some.score);
    some.light->setHidden(true);
    some.view->configure(1234, solidImage(8, 4, 255, 0, 0), "TestMedal");
    EXPECT_FALSE(some.light->isHidden()) << "the glow shows for an existing medal without a medal view";
    ASSERT_TRUE(some.screenShot->image().has_value());
    EXPECT_EQ(some.screenShot->image()->pixelWidth(), 8);
    EXPECT_EQ(some.score->text(), std::optional<std::string>("1234")) << "no dot label: no separator";

    some.view->configure(1234, std::nullopt, std::nullopt);
    EXPECT_FALSE(some.screenShot->image().has_value()) << "no screenshot: the view shows nothing";
}

TEST_F(ShareImageTest, IconIsTheApplicationsOrTheLayoutsOwn) {
    // The shipped information dictionary names the shipped icon.
    Card shipped;
    shipped.connectAll();
    shipped.view->configure(1, std::nullopt, std::nullopt);
    ASSERT_TRUE(shipped.icon->image().has_value());
    EXPECT_GT(shipped.icon->image()->pixelWidth(), 1);

    // Without an icon in the dictionary the view keeps what the layout gave it.
    writeFile(res_ / "Info.json", R"({"CFBundleVersion": "1"})");
    Bundle::main().reload();
    Card own;
    own.connectAll();
    own.icon->setImage(solidImage(3, 3, 9, 9, 9));
    own.view->configure(1, std::nullopt, std::nullopt);
    ASSERT_TRUE(own.icon->image().has_value());
    EXPECT_EQ(own.icon->image()->pixelAt(1, 1), 0x090909FFu);
}

TEST_F(ShareImageTest, RunningHostDrawsTheShippedCardAtTheScreensScale) {
    AppOptions options;
    options.headless = true;
    Application app(options);
    ASSERT_TRUE(app.start()) << (Console::lines().empty() ? "" : Console::lines().back());
    ASSERT_TRUE(app.view().render());
    const std::vector<std::uint8_t> before = app.view().readPixels();

    const double scale = DeviceProfile::current().scale;
    const UIImage screenshot = solidImage(30, 40, 230, 20, 40);
    const auto card = QVLShareImage::makeCard(1234567, screenshot);
    ASSERT_NE(card, nullptr);
    const auto picture = QVLScreenServices().renderSharePicture(1234567, screenshot);
    ASSERT_TRUE(picture.has_value()) << (Console::lines().empty() ? "" : Console::lines().back());
    EXPECT_EQ(picture->pixelWidth(), int(std::ceil(card->bounds().size.width * scale)));
    EXPECT_EQ(picture->pixelHeight(), int(std::ceil(card->bounds().size.height * scale)));
    EXPECT_EQ(picture->scale(), scale);

    // The screenshot fills its frame: its middle is the screenshot's colour.
    auto shot = card->screenShot.lock();
    ASSERT_NE(shot, nullptr);
    const std::uint32_t middle = picture->pixelAt(int(shot->frame().midX() * scale), int(shot->frame().midY() * scale));
    EXPECT_EQ(middle, 0xE61428FFu) << std::hex << middle;
    // Not blank: mostly opaque, and much more than the screenshot's colour.
    int samples = 0, opaque = 0, others = 0;
    for (int y = 0; y < picture->pixelHeight(); y += 7)
        for (int x = 0; x < picture->pixelWidth(); x += 7) {
            const std::uint32_t p = picture->pixelAt(x, y);
            ++samples;
            opaque += (p & 255) == 255;
            others += (p & 255) == 255 && p != middle;
        }
    EXPECT_GT(opaque, samples * 9 / 10);
    EXPECT_GT(others, samples / 2);

    // The host's own drawable is as it was: it still draws the same frame.
    ASSERT_TRUE(app.view().render());
    EXPECT_TRUE(app.view().readPixels() == before);
}

TEST_F(ShareImageTest, WithoutAHostTheGameOverSharesTheScreenshotItself) {
    // No running application: nothing to draw with, so no picture (the caller shares the
    // screenshot).
    EXPECT_FALSE(QVLScreenServices().renderSharePicture(12, solidImage(4, 4, 1, 1, 1)).has_value());
}

TEST_F(ShareImageTest, MissingOrForeignLayoutGivesNoCard) {
    // A layout of the same name in front of the shipped one, whose first view is not a card.
    addLayout("QVLShareImage", R"({"views": [{"class": "UIView", "frame": [0, 0, 10, 10]}]})");
    EXPECT_EQ(QVLShareImage::makeCard(5, std::nullopt), nullptr);
    EXPECT_EQ(consoleLinesContaining("is not a QVLShareImage"), 1);

    Resources::setRoots({res_.string()});  // and now none at all
    std::filesystem::remove(res_ / "layouts" / "QVLShareImage.json");
    EXPECT_EQ(QVLShareImage::makeCard(5, std::nullopt), nullptr);
    EXPECT_EQ(consoleLinesContaining("no layout QVLShareImage"), 1);
}

}  // namespace

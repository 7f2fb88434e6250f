// The in-app web page: what a page's XHTML shows, the shipped privacy page, missing and empty page
// names, scrolling a long page, and the close button taking down the whole navigation controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/SKView.h"
#include "platform/app/UINavigationController.h"
#include "platform/app/UIScrollView.h"
#include "platform/app/UIWebView.h"
#include "platform/scene/Resources.h"
#include "support/Scratch.h"
#include "viewcontrollers/ViewControllerSupport.h"
#include "zpsdk/PWWebviewController.h"
#include "zpsdk/TopMostViewController.h"

namespace {

using Block = UIWebView::Block;
using Kind = UIWebView::Block::Kind;

// A document and the blocks it should give, in reading order. A block is its kind, a level and its
// text; the level is the heading's number and 0 for the other kinds.
struct DocumentCase {
    const char* name;
    const char* xhtml;
    std::vector<Block> blocks;
};

// Runs of spaces and line breaks shrink to one space, so the first case reads "Play fair, always."
// across its tags, while br becomes a real line break. Style and script text is left out, and a
// paragraph of nothing but spaces gives no block.
TEST(WebViewDocument, ShowsTitleHeadingsParagraphsAndListItems) {
    const DocumentCase cases[] = {
        {"title before a different heading",
         "<html><head><title>Terms</title><style>p{}</style></head><body><h2>Use</h2>"
         "<p>Play  <b>fair</b>,\n   <a href='#'>always</a>.</p></body></html>",
         {{Kind::Title, 0, "Terms"}, {Kind::Heading, 2, "Use"}, {Kind::Paragraph, 0, "Play fair, always."}}},
        {"an opening h1 equal to the title stands for it",
         "<html xmlns='http://www.w3.org/1999/xhtml'><head><title>Privacy</title></head>"
         "<body><h1>Privacy</h1><p>Nothing leaves.</p></body></html>",
         {{Kind::Heading, 1, "Privacy"}, {Kind::Paragraph, 0, "Nothing leaves."}}},
        {"lists, breaks, loose text in containers, scripts left out",
         "<html><body><div>Loose <i>text</i><ul><li>One</li><li>Two<br/>lines</li></ul></div>"
         "<script>alert(1)</script><p>  </p></body></html>",
         {{Kind::Paragraph, 0, "Loose text"}, {Kind::ListItem, 0, "One"}, {Kind::ListItem, 0, "Two\nlines"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string title;
        std::vector<Block> blocks;
        ASSERT_TRUE(UIWebView::readDocument(c.xhtml, title, blocks));
        EXPECT_EQ(blocks, c.blocks);
    }
    std::string title, error;
    std::vector<Block> blocks;
    // The entity nbsp is known to HTML but is not among those predefined in XML, so the document
    // cannot be read. The whole read fails: the words before the entity give no block either.
    EXPECT_FALSE(UIWebView::readDocument("<html><body><p>open &nbsp; para</body></html>", title, blocks, &error));
    EXPECT_TRUE(blocks.empty());
    EXPECT_FALSE(error.empty());
}

class WebPage : public HostTest {
protected:
    // Opens the page the way the game does: the "webVC" entry, the page name on its top
    // controller, presented from the root.
    std::shared_ptr<PWWebviewController> open(const std::string& name, bool animated = false) {
        auto nav = std::dynamic_pointer_cast<UINavigationController>(instantiateStoryboardViewController("webVC"));
        // EXPECT followed by a return, because the ASSERT macros return nothing and cannot be used
        // in a function that returns a value. Callers have to check the result for null.
        EXPECT_TRUE(nav);
        if (!nav) return nullptr;
        auto page = std::dynamic_pointer_cast<PWWebviewController>(nav->topViewController());
        EXPECT_TRUE(page);
        if (!page) return nullptr;
        // Set before presenting, so that the name is in place when the page's view loads.
        page->urlString = name;
        root()->present(nav, animated, [] {});
        return page;
    }
};

TEST_F(WebPage, ThePrivacyPageShowsTheShippedFile) {
    auto page = open("privacy");
    ASSERT_TRUE(page);
    // The page refers to its web view weakly, so it is locked and checked before use.
    auto web = page->webView.lock();
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->request());
    // The request carries the absolute path. The lookup is used unchecked, so privacy.html has to
    // be among the resources.
    EXPECT_EQ(web->request()->url, "file://" + std::filesystem::absolute(*Resources::find("privacy.html")).string());
    EXPECT_EQ(web->request()->cachePolicy, URLRequestCachePolicy::UseProtocolCachePolicy);
    EXPECT_EQ(web->request()->timeoutInterval, 60);
    ASSERT_FALSE(web->blocks().empty());
    // The first block is a heading and not a title, by the rule that an opening h1 equal to the
    // title stands for it.
    EXPECT_EQ(web->blocks().front(), (Block{Kind::Heading, 1, "Privacy"}));
    EXPECT_GT(web->contentHeight(), 0);
    // The page fills the screen below the navigation bar.
    EXPECT_EQ(web->convertToRoot({0, 0}).y, UINavigationController::navigationBarHeight);
    EXPECT_TRUE(web->drawingNode());
}

// Covers a name with no file, no name at all, and a name that steps out of the folder to a page
// that otherwise exists. In each case no request is made, rather than one that fails.
TEST_F(WebPage, MissingAndEmptyNamesShowAnEmptyPage) {
    for (const char* name : {"no-such-page", "", "../privacy"}) {
        SCOPED_TRACE(name);
        auto page = open(name);
        ASSERT_TRUE(page);
        auto web = page->webView.lock();
        ASSERT_TRUE(web);
        EXPECT_FALSE(web->request());
        EXPECT_TRUE(web->blocks().empty());
        EXPECT_EQ(web->contentHeight(), 0);
        // The root takes one presentation at a time, so each page has to go before the next is
        // opened.
        root()->dismiss(false);
    }
    EXPECT_EQ(instantiateStoryboardViewController("mainVC"), nullptr);
}

// Goes through three failures: a file that is not well formed, a file that does not exist, and an
// address that is not a local file. Each has a console line of its own, so the console need not be
// cleared in between.
TEST_F(WebPage, AnUnreadablePageIsEmptyWithAConsoleLine) {
    const auto dir = makeScratchFolder("vc-web");
    ASSERT_FALSE(dir.empty());
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the page is loaded.
    std::ofstream(dir / "broken.html") << "<html><body><p>unclosed</body>";
    UIWebView web({0, 0, 320, 480});
    web.loadRequest(URLRequest::fileURL((dir / "broken.html").string()));
    EXPECT_TRUE(web.blocks().empty());
    EXPECT_TRUE(Console::contains("not well-formed XHTML"));
    web.loadRequest(URLRequest::fileURL((dir / "absent.html").string()));
    EXPECT_TRUE(Console::contains("cannot read the page"));
    web.loadRequest({"https://example.invalid/page.html"});
    EXPECT_TRUE(web.blocks().empty());
    EXPECT_TRUE(Console::contains("only local pages"));
    removeScratchFolder(dir);
}

TEST_F(WebPage, ALongPageScrollsUnderTheFinger) {
    const auto dir = makeScratchFolder("vc-web");
    ASSERT_FALSE(dir.empty());
    {
        // Lives in a block of its own so that the file is closed, and with that fully written,
        // before it is read below.
        std::ofstream out(dir / "long.html");
        out << "<html><body>";
        for (int i = 0; i < 60; ++i) out << "<p>Paragraph " << i << " of a long page.</p>";
        out << "</body></html>";
    }
    auto web = std::make_shared<UIWebView>(CGRect{0, 0, 375, 400});
    view().addSubview(web);
    web->loadRequest(URLRequest::fileURL((dir / "long.html").string()));
    // One block for each paragraph written. Enough text to exceed the 400 point height is what
    // gives the scroll view somewhere to go.
    ASSERT_EQ(web->blocks().size(), 60u);
    EXPECT_GT(web->contentHeight(), 400);
    EXPECT_GT(web->scrollView().maximumContentOffset().y, 0);
    view().touchDown({100, 300});
    for (int i = 1; i <= 10; ++i) {
        frames(1);
        // Ten steps of 20 points, one per frame, take the finger from y = 300 up to y = 100. The
        // frames in between let the scroll view see a movement over time and not one jump.
        view().touchMove({100, 300 - 20.0 * i});
    }
    view().touchUp({100, 100});
    // Two seconds for any movement after the lift to settle.
    frames(120);
    // The finger travelled 200 points. Asking for more than 100 leaves room for the part of a drag
    // used up before scrolling starts.
    EXPECT_GT(web->scrollView().contentOffset().y, 100);
    removeScratchFolder(dir);
}

TEST_F(WebPage, CloseDismissesTheWholeNavigationController) {
    auto page = open("privacy", true);
    ASSERT_TRUE(page);
    frames(20);
    auto nav = page->navigationController();
    ASSERT_TRUE(nav);
    // The root must be presenting the navigation controller and not the page inside it, since that
    // is what Close has to take down.
    ASSERT_EQ(root()->presentedViewController().get(), nav);
    ASSERT_TRUE(page->navigationItem().rightBarButtonItem);
    EXPECT_EQ(page->navigationItem().rightBarButtonItem->title(), "Close");
    // A tap on the bar outside the button does nothing.
    tap(*nav->view(), {nav->navigationBarFrame().midX(), 22});
    EXPECT_TRUE(root()->presentedViewController());
    // The button's frame is in the coordinates of the navigation controller's view. The nav
    // pointer is not used again after this tap, which starts its dismissal.
    tapCentre(*nav->view(), nav->rightBarButtonFrame());
    frames(20);  // the animated dismissal
    EXPECT_FALSE(root()->presentedViewController());
    EXPECT_EQ(findTopMostViewController(), root());
    // The navigation controller's view and its container have both left the host.
    EXPECT_TRUE(view().subviews().empty());
}

}  // namespace

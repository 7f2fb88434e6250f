// UIWebView: shows a local page's text readably. It reads well-formed XHTML (what the game ships)
// and shows, top to bottom, the document's title, its headings, paragraphs and list items, each
// wrapped to the view's width; inline markup keeps its text, <br/> breaks the line, scripts and
// styles are left out. A page longer than the view scrolls (its scroll view takes the drags).
//
// Only "file://" addresses load. A request the view cannot read (another scheme, a missing or
// unreadable file, a document that is not well formed) leaves the page empty and writes one
// console line. Loading is immediate: the page is there when loadRequest returns.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/UIView.h"

class UIScrollView;

// Splits a text into the lines it takes at a width (its own line ends kept, words never broken
// unless one alone is too wide). Each line is then drawn as a single-line label, so what is
// measured here is what is drawn at any pixel density.
std::vector<std::string> wrapTextLines(const std::string& text, const std::string& fontName, double fontSize,
                                       double width);
// The distance between the tops of two lines of that size.
inline double lineHeightFor(double fontSize) { return fontSize * 1.25; }

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy,
    ReloadIgnoringLocalCacheData,
    ReturnCacheDataElseLoad,
    ReturnCacheDataDontLoad,
};

struct URLRequest {
    std::string url;
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    double timeoutInterval = 60;  // seconds

    // "file://" and the absolute path.
    static URLRequest fileURL(const std::string& path,
                              URLRequestCachePolicy policy = URLRequestCachePolicy::UseProtocolCachePolicy,
                              double timeoutSeconds = 60);
};

class UIWebView : public UIView {
public:
    struct Block {
        enum class Kind { Title, Heading, Paragraph, ListItem };
        Kind kind = Kind::Paragraph;
        int level = 0;  // headings: 1 to 6
        std::string text;
        friend bool operator==(const Block&, const Block&) = default;
    };

    explicit UIWebView(CGRect frame = {});
    ~UIWebView() override;

    void loadRequest(const URLRequest& request);
    // The last request asked for (also one that showed nothing).
    const std::optional<URLRequest>& request() const { return request_; }
    // The document's <title>, empty without one.
    const std::string& documentTitle() const { return title_; }
    // What the page shows, in order; empty for an empty page. The title comes first unless the
    // page opens with a level-1 heading of the same text.
    const std::vector<Block>& blocks() const { return blocks_; }

    UIScrollView& scrollView() { return *scrollView_; }
    // The height of the laid-out page, in points.
    double contentHeight();

    // Reads an XHTML text into its title and blocks; false (nothing read) when it is not well
    // formed, with the reason in error.
    static bool readDocument(std::string_view xhtml, std::string& title, std::vector<Block>& blocks,
                             std::string* error = nullptr);

    void setFrame(CGRect f) override;
    SKNodePtr drawingNode() override;

private:
    void clear();
    void layoutIfNeeded();

    std::optional<URLRequest> request_;
    std::string title_;
    std::vector<Block> blocks_;
    std::shared_ptr<UIScrollView> scrollView_;
    bool laidOut_ = false;
    double laidOutWidth_ = -1;
    double contentHeight_ = 0;
    std::shared_ptr<SKNode> content_;  // the page, y up from its top edge
    SKNodePtr drawing_;
};

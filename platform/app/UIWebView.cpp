/*
 * Turns a local XHTML page into a flat list of text blocks and draws them as labels in a clipped,
 * scrolled rectangle. loadRequest reads the file and has readDocument fill title_ and blocks_, but
 * places nothing: the next contentHeight or drawingNode call runs layoutIfNeeded, which wraps the
 * blocks into lines and sets the scroll view's content size. Two results are kept between calls:
 * the labels in content_, valid for one page and one width, and the clipping node in drawing_,
 * valid for one size and one content_.
 */
#include "platform/app/UIWebView.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "platform/app/UIScrollView.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKCropNode.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShapeNode.h"

namespace {

constexpr const char* kFileScheme = "file://";
constexpr double kMargin = 16;
constexpr double kListIndent = 16;
// std::isspace does not count it as white space, so collapse can tell it from the source's own
// line ends, which are mere blanks.
constexpr char kBreak = '\x01';  // a <br/> while the text's white space is being collapsed

// The tag tests compare with plain lower-case names, so the prefix and case go: "xhtml:DIV"
// becomes "div".
std::string localName(const pugi::xml_node& n) {
    std::string name = n.name();
    if (const auto colon = name.rfind(':'); colon != std::string::npos) name = name.substr(colon + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

bool isSkipped(const std::string& name) { return name == "script" || name == "style" || name == "head"; }

bool isContainer(const std::string& name) {
    static const char* names[] = {"body", "div", "section", "article", "header", "footer", "main", "nav",
                                  "aside", "ul", "ol", "dl", "table", "tbody", "thead", "tr", "form",
                                  "figure", "address", "blockquote"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

// 0 means no heading, and walk uses the result directly as its condition: "h2" gives 2, "hr" fails
// the digit test and gives 0.
int headingLevel(const std::string& name) {
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') return name[1] - '0';
    return 0;
}

bool isParagraphLike(const std::string& name) {
    return name == "p" || name == "dt" || name == "dd" || name == "td" || name == "th" || name == "pre" ||
           name == "caption" || name == "figcaption";
}

// Gathers text depth first with its white space untouched. Collapsing node by node would trim the
// blank between a word and the bold one after it.
void appendInline(const pugi::xml_node& node, std::string& out) {
    for (const auto& c : node.children()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            out += c.value();
        } else if (c.type() == pugi::node_element) {
            const std::string name = localName(c);
            if (name == "br") out += kBreak;
            else if (!isSkipped(name)) appendInline(c, out);
        }
    }
}

// White space runs become one blank, breaks become line ends; both ends trimmed.
std::string collapse(const std::string& raw) {
    std::string out;
    bool blank = false;
    for (char ch : raw) {
        if (ch == kBreak) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            out += '\n';
            blank = false;
        } else if (std::isspace(static_cast<unsigned char>(ch))) {
            blank = true;
        } else {
            // A blank is written once a later character needs it, so runs shrink to one and none
            // lands beside a break: "  a  b ", a break, then " c " gives "a b", a line end and
            // "c".
            if (blank && !out.empty() && out.back() != '\n') out += ' ';
            blank = false;
            out += ch;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
    const size_t start = out.find_first_not_of("\n ");
    return start == std::string::npos ? std::string() : out.substr(start);
}

// Text lying directly in a container gathers in loose_ until a block or container boundary, where
// flush makes it a paragraph. The caller must flush once more after the outermost walk, or text
// after the last block is lost. The block list is held by reference and must outlive the reader.
class BlockReader {
public:
    explicit BlockReader(std::vector<UIWebView::Block>& blocks) : blocks_(blocks) {}

    void walk(const pugi::xml_node& container) {
        for (const auto& c : container.children()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                loose_ += c.value();
                continue;
            }
            if (c.type() != pugi::node_element) continue;
            const std::string name = localName(c);
            if (isSkipped(name)) continue;
            if (const int level = headingLevel(name)) {
                add(UIWebView::Block::Kind::Heading, level, c);
            } else if (name == "li") {
                add(UIWebView::Block::Kind::ListItem, 0, c);
            } else if (isParagraphLike(name)) {
                add(UIWebView::Block::Kind::Paragraph, 0, c);
            } else if (isContainer(name) || name == "html") {
                // Flushing on both sides keeps a container's text apart from its neighbours': "a",
                // a div holding "b", then "c" give three paragraphs, not "abc".
                flush();
                walk(c);
                flush();
            } else if (name == "br") {
                loose_ += kBreak;
            } else {
                appendInline(c, loose_);  // inline markup of loose text
            }
        }
    }
    void flush() {
        push(UIWebView::Block::Kind::Paragraph, 0, loose_);
        loose_.clear();
    }

private:
    void add(UIWebView::Block::Kind kind, int level, const pugi::xml_node& node) {
        // Loose text met earlier must be stored first, or the blocks would leave document order.
        flush();
        std::string raw;
        appendInline(node, raw);
        push(kind, level, raw);
    }
    void push(UIWebView::Block::Kind kind, int level, const std::string& raw) {
        std::string text = collapse(raw);
        // Indentation between tags arrives here as loose text, collapses to nothing and makes no
        // block.
        if (!text.empty()) blocks_.push_back({kind, level, std::move(text)});
    }

    std::vector<UIWebView::Block>& blocks_;
    std::string loose_;
};

struct BlockLook {
    const char* font;
    double size;
};

BlockLook lookOf(const UIWebView::Block& b) {
    using Kind = UIWebView::Block::Kind;
    if (b.kind == Kind::Title) return {"Helvetica-Bold", 24};
    if (b.kind == Kind::Heading) return {"Helvetica-Bold", b.level == 1 ? 22.0 : b.level == 2 ? 19.0 : 17.0};
    return {"Helvetica", 16};
}

// Measures with a throwaway label, the same node type that later draws the line. A label without a
// content rectangle counts as 0 wide.
double measuredWidth(const std::string& text, const std::string& font, double size) {
    auto label = SKLabelNode::withFontNamed(font);
    label->setFontSize(size);
    label->setText(text);
    const auto r = label->contentRect();
    return r ? r->width() : 0;
}

}  // namespace

std::vector<std::string> wrapTextLines(const std::string& text, const std::string& font, double size,
                                       double width) {
    // A little narrower than asked: glyph widths shift a little between pixel densities.
    const double fit = width * 0.96;
    std::vector<std::string> lines;
    size_t start = 0;
    // With <= an empty text, or one ending in a line end, still yields a last empty line. For "a",
    // a line end and "b" (size 3), start runs 0, 2, then 4, which stops the loop.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        std::istringstream words(paragraph);
        std::string word, line;
        while (words >> word) {
            const std::string candidate = line.empty() ? word : line + " " + word;
            // The first word of a line is taken unmeasured, so a word wider than the limit gets
            // its own line, unsplit, with no empty line before it. A width of 288 gives a limit of
            // 276.48.
            if (line.empty() || measuredWidth(candidate, font, size) <= fit) {
                line = candidate;
            } else {
                lines.push_back(line);
                line = word;
            }
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The path is appended as it stands, without percent-encoding; loadRequest cuts off the same
// prefix and opens the rest.
URLRequest URLRequest::fileURL(const std::string& path, URLRequestCachePolicy policy, double timeoutSeconds) {
    return {kFileScheme + path, policy, timeoutSeconds};
}

UIWebView::UIWebView(CGRect frame) : UIView(frame) {
    scrollView_ = std::make_shared<UIScrollView>(bounds());
    scrollView_->setAlwaysBounceVertical(true);
    addSubview(scrollView_);
}

UIWebView::~UIWebView() = default;

void UIWebView::setFrame(CGRect f) {
    UIView::setFrame(f);
    if (scrollView_) scrollView_->setFrame(bounds());
    // The clip and page rectangles were built for the old size. The labels stay unless the width
    // differs, since height plays no part in wrapping.
    drawing_.reset();
}

void UIWebView::clear() {
    title_.clear();
    blocks_.clear();
    // Forces the next layout even at an unchanged width; until then content_ and contentHeight_
    // still describe the old page.
    laidOut_ = false;
    if (scrollView_) {
        scrollView_->setContentOffset({});
        scrollView_->setContentSize({});
    }
}

// Both results are emptied first, so a failed parse leaves them empty. The error pointer may be
// null and is written on failure alone.
bool UIWebView::readDocument(std::string_view xhtml, std::string& title, std::vector<Block>& blocks,
                             std::string* error) {
    title.clear();
    blocks.clear();
    pugi::xml_document doc;
    // parse_ws_pcdata keeps text nodes made only of white space; without it, two inline elements
    // separated by a single blank would run together.
    const auto result = doc.load_buffer(xhtml.data(), xhtml.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!result) {
        if (error) *error = std::string(result.description()) + " at byte " + std::to_string(result.offset);
        return false;
    }
    pugi::xml_node html;
    for (const auto& c : doc.children())
        if (c.type() == pugi::node_element) html = c;
    if (!html) return true;
    for (const auto& c : html.children())
        if (c.type() == pugi::node_element && localName(c) == "head")
            for (const auto& h : c.children())
                if (h.type() == pugi::node_element && localName(h) == "title") {
                    std::string raw;
                    appendInline(h, raw);
                    title = collapse(raw);
                }
    BlockReader reader(blocks);
    reader.walk(html);
    reader.flush();
    const bool opensWithTitle = !blocks.empty() && blocks.front().kind == Block::Kind::Heading &&
                                blocks.front().level == 1 && blocks.front().text == title;
    // A page that already opens with a level 1 heading equal to its title would show it twice. The
    // match is exact, case included, after both texts are collapsed.
    if (!title.empty() && !opensWithTitle) blocks.insert(blocks.begin(), {Block::Kind::Title, 0, title});
    return true;
}

void UIWebView::loadRequest(const URLRequest& request) {
    // The request is stored and the old page dropped before any check, so a refused or unreadable
    // page leaves the view empty.
    request_ = request;
    clear();
    if (request.url.rfind(kFileScheme, 0) != 0) {
        Console::line("UIWebView: only local pages are shown, not \"" + request.url + "\"");
        return;
    }
    const std::string path = request.url.substr(std::char_traits<char>::length(kFileScheme));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        Console::line("UIWebView: cannot read the page " + path);
        return;
    }
    std::string error;
    if (!readDocument(text.str(), title_, blocks_, &error)) {
        Console::line("UIWebView: the page " + path + " is not well-formed XHTML (" + error + ")");
        title_.clear();
        blocks_.clear();
    }
}

void UIWebView::layoutIfNeeded() {
    const double width = bounds().size.width;
    if (laidOut_ && width == laidOutWidth_) return;
    laidOut_ = true;
    laidOutWidth_ = width;
    content_ = SKNode::make<SKNode>();
    double y = blocks_.empty() ? 0 : kMargin;
    for (const Block& b : blocks_) {
        const double indent = b.kind == Block::Kind::ListItem ? kListIndent : 0;
        const BlockLook look = lookOf(b);
        const std::string text = b.kind == Block::Kind::ListItem ? "\u2022 " + b.text : b.text;
        // At width 320 a paragraph gets 288 and a list item 272. The bullet is wrapped as part of
        // the text, so an item's later lines start at the bullet's x.
        for (const std::string& line : wrapTextLines(text, look.font, look.size, width - 2 * kMargin - indent)) {
            auto label = SKLabelNode::withFontNamed(look.font);
            label->setFontSize(look.size);
            label->setFontColor(UIColor::withWhite(0.1f));
            label->setHorizontalAlignmentMode(SKLabelHorizontalAlignmentMode::Left);
            label->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Top);
            label->setText(line);
            // y counts down from the page top while scene y grows upwards, hence the minus: a
            // first paragraph starts at (16, -16), a first list item at (32, -16).
            label->setPosition({kMargin + indent, -y});
            content_->addChild(label);
            y += lineHeightFor(look.size);
        }
        y += b.kind == Block::Kind::Paragraph || b.kind == Block::Kind::ListItem ? 8 : 4;
    }
    contentHeight_ = blocks_.empty() ? 0 : y + kMargin;
    scrollView_->setContentSize({width, contentHeight_});
    // The old drawing holds the previous content_, so it must be rebuilt around the new one.
    drawing_.reset();
}

double UIWebView::contentHeight() {
    layoutIfNeeded();
    return contentHeight_;
}

SKNodePtr UIWebView::drawingNode() {
    // Has to precede the test of drawing_, because a new layout replaces content_ and resets
    // drawing_.
    layoutIfNeeded();
    const CGSize s = bounds().size;
    if (!drawing_) {
        auto crop = SKNode::make<SKCropNode>();
        auto mask = SKShapeNode::withRect({0, 0, s.width, s.height});
        mask->setFillColor(UIColor::white());
        mask->setLineWidth(0);
        crop->setMaskNode(mask);
        auto page = SKShapeNode::withRect({0, 0, s.width, s.height});
        page->setFillColor(UIColor::white());
        page->setLineWidth(0);
        // Added before content_ so that the text lies over the white page.
        crop->addChild(page);
        crop->addChild(content_);
        drawing_ = crop;
    }
    const CGPoint offset = scrollView_->contentOffset();
    // Scrolling moves the labels inside the kept clip. With height 480 and offset 100, content_
    // sits at y 580, so a label at -116 lands at 464, 16 below the top edge.
    content_->setPosition({-offset.x, s.height + offset.y});
    return drawing_;
}

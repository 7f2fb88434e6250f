/*
 * Puts a short text near the top of the key window's host view and removes it once its time has
 * run out. show() clears the notice already there, sizes the new one from the host's bounds and
 * adds it as a subview, and layoutIn() builds its drawing once. From then on advanceFrame() counts
 * down, fades the drawing and finally takes the view off the host. The host's subview list is the
 * one record of which notice is up, so current() searches it.
 */
#include "platform/app/ServiceNotice.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/app/DrawnLabel.h"
#include "platform/app/UIWebView.h"
#include "platform/app/UIWindow.h"
#include "platform/app/UIViewController.h"
#include "platform/scene/SKLabelNode.h"

namespace {

constexpr double kMaxWidth = 420;
constexpr double kMargin = 16;
constexpr double kTop = 20;
constexpr double kPadding = 12;
constexpr double kTextSize = 14;
constexpr const char* kFont = "Helvetica";

double widthOf(const std::string& text) {
    auto label = SKLabelNode::withFontNamed(kFont);
    label->setFontSize(kTextSize);
    label->setText(text);
    const auto r = label->contentRect();
    return r ? r->width() : 0;
}

// Wrapped at spaces; a line still too wide (an address) is cut after its last '/', '?' or '&'
// that fits, or at the last character that fits.
std::vector<std::string> fittedLines(const std::string& text, double width) {
    std::vector<std::string> out;
    for (std::string line : wrapTextLines(text, kFont, kTextSize, width)) {
        while (line.size() > 1 && widthOf(line) > width) {
            // Every pass cuts off at least one character, so the loop ends even when a single
            // character is wider than the line.
            size_t cut = 1;
            while (cut < line.size() && widthOf(line.substr(0, cut + 1)) <= width) ++cut;
            const size_t mark = line.find_last_of("/?&", cut - 1);
            if (mark != std::string::npos && mark > 0) cut = mark + 1;
            out.push_back(line.substr(0, cut));
            line = line.substr(cut);
        }
        out.push_back(line);
    }
    return out;
}

std::shared_ptr<UIView> keyHost() {
    UIWindow* window = UIWindow::keyWindow();
    return window ? window->presentationHost() : nullptr;
}

}  // namespace

ServiceNotice::ServiceNotice(std::string text) : text_(std::move(text)) { setUserInteractionEnabled(false); }

std::shared_ptr<ServiceNotice> ServiceNotice::current() {
    const auto host = keyHost();
    if (!host) return nullptr;
    for (const auto& v : host->subviews())
        if (auto notice = std::dynamic_pointer_cast<ServiceNotice>(v)) return notice;
    return nullptr;
}

std::shared_ptr<ServiceNotice> ServiceNotice::show(const std::string& text) {
    const auto host = keyHost();
    if (!host) return nullptr;
    if (auto earlier = current()) earlier->removeFromSuperview();
    auto notice = std::make_shared<ServiceNotice>(text);
    notice->layoutIn(host->bounds());
    host->addSubview(notice);
    return notice;
}

void ServiceNotice::layoutIn(CGRect hostBounds) {
    // A host 320 wide gives 288 here and leaves the text (288 - 24) * 0.96 = 253.44 points.
    const double width = std::min(kMaxWidth, std::max(0.0, hostBounds.width() - 2 * kMargin));
    const auto lines = fittedLines(text_, std::max(1.0, width - 2 * kPadding) * 0.96);
    const double height = static_cast<double>(lines.size()) * lineHeightFor(kTextSize) + 2 * kPadding;
    setFrame({(hostBounds.width() - width) / 2, kTop, width, height});

    auto root = SKNode::make<SKNode>();
    root->addChild(filledRect({0, 0, width, height}, {0.1f, 0.1f, 0.12f, 0.85f}, 12));
    // The drawing's y runs up, so the first line starts at the top padding and y falls with each
    // line.
    double y = height - kPadding;
    for (const std::string& line : lines) {
        auto label = centredLabel(line, kTextSize, UIColor::white(), kFont);
        label->setPosition({width / 2, y - lineHeightFor(kTextSize) / 2});
        root->addChild(label);
        y -= lineHeightFor(kTextSize);
    }
    drawing_ = root;
}

void ServiceNotice::advanceFrame(double, double dt) {
    secondsLeft_ -= dt;
    // The alpha stays at 1 until kFadeSeconds are left, then falls evenly: 0.2 seconds left give
    // 0.5.
    if (drawing_) drawing_->setAlpha(static_cast<float>(std::clamp(secondsLeft_ / kFadeSeconds, 0.0, 1.0)));
    if (secondsLeft_ <= 0) removeFromSuperview();
}

SKNodePtr ServiceNotice::drawingNode() { return drawing_; }

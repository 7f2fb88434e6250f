#include "platform/app/AdViews.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/app/DeviceProfile.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKSpriteNode.h"

namespace {

// The tablet test comes first, so orientation matters only on other devices.
CGFloat smartHeight(bool landscape) {
    if (DeviceProfile::current().idiom == UIUserInterfaceIdiom::Pad) return 90;
    return landscape ? 32 : 50;
}

// Anchored at its lower-left corner, so children added to it are placed in coordinates that start
// at 0,0 there.
std::shared_ptr<SKSpriteNode> filled(UIColor color, CGSize size, CGPoint origin = {}) {
    auto sprite = SKSpriteNode::withColor(color, size);
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(origin);
    return sprite;
}

std::shared_ptr<SKLabelNode> text(const std::string& s, CGFloat size, UIColor color, CGPoint at, bool centred) {
    auto label = SKLabelNode::withText(s);
    label->setFontName("Helvetica-Bold");
    label->setFontSize(size);
    label->setFontColor(color);
    label->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
    label->setHorizontalAlignmentMode(centred ? SKLabelHorizontalAlignmentMode::Center
                                              : SKLabelHorizontalAlignmentMode::Left);
    label->setPosition(at);
    return label;
}

}  // namespace

AdSize AdSize::smartBannerPortrait() {
    return {Kind::SmartPortrait, {DeviceProfile::current().bounds().width, smartHeight(false)}};
}

AdSize AdSize::smartBannerLandscape() {
    return {Kind::SmartLandscape, {DeviceProfile::current().bounds().width, smartHeight(true)}};
}

AdSize AdSize::fromCGSize(CGSize size) { return {Kind::Custom, size}; }

AdSize AdSize::portraitAnchoredAdaptive(CGFloat width) {
    // Width 400 gives 60; 320 gives 48, raised to 50; 768 gives 115, cut to 90.
    return {Kind::AnchoredAdaptive, {width, std::clamp(std::round(width * 0.15), CGFloat(50), CGFloat(90))}};
}

// ---- AdBannerView

AdBannerView::AdBannerView(AdNetworkId network, std::string unitId, AdSize size)
    : network_(network), unitId_(std::move(unitId)), size_(size) {
    ad_ = StandInAd::make(network_, AdFormat::Banner, unitId_);
    setAdSize(size);
}

void AdBannerView::setAdSize(AdSize size) {
    size_ = size;
    CGRect f = frame();
    // A negative width leaves the frame's width alone, though size_ still keeps the negative
    // value; the height is taken in either case.
    if (size.size.width >= 0) f.size.width = size.size.width;
    f.size.height = size.size.height;
    setFrame(f);
}

const AdRequest& AdBannerView::lastRequest() const { return ad_->lastRequest(); }

void AdBannerView::load(AdRequest request) {
    ++loads_;
    // Cleared first, so an ad from an earlier load is neither drawn nor clickable until the new
    // answer arrives.
    hasAd_ = false;
    // Needs the view to be owned by a shared_ptr already, which is why this cannot be done in the
    // constructor.
    ad_->listener = std::static_pointer_cast<AdBannerView>(shared_from_this());
    ad_->load(std::move(request));
}

void AdBannerView::adDidLoad(StandInAd&) {
    // Set before the delegate is told, so a delegate that asks hasAd() gets the new state.
    hasAd_ = true;
    if (auto d = delegate.lock()) d->adViewDidReceiveAd(*this);
}

void AdBannerView::adDidFailToLoad(StandInAd&, const AdError& error) {
    hasAd_ = false;
    if (auto d = delegate.lock()) d->adViewDidFailToReceiveAd(*this, error);
}

void AdBannerView::click() {
    // Checked again here because a load between touch down and touch up may have dropped the ad.
    if (!hasAd_) return;
    auto d = delegate.lock();
    if (!d) return;
    if (network_ == AdNetworkId::AdMob) d->adViewWillLeaveApplication(*this);
    else d->adViewDidClick(*this);
}

bool AdBannerView::touchesBegan(const TouchSet&) { return hasAd_; }
void AdBannerView::touchesEnded(const TouchSet&) { click(); }

SKNodePtr AdBannerView::drawingNode() {
    const CGSize b = bounds().size;
    if (!hasAd_ || b.width <= 0 || b.height <= 0) return nullptr;
    auto root = filled(UIColor(0.96f, 0.96f, 0.93f), b);
    // At height 50 the badge is 24 high and 33.6 wide, spanning x 8 to 41.6; the line of text
    // starts at 49.6, leaving a gap of 8.
    const CGFloat badge = std::min<CGFloat>(b.height * 0.6, 24);
    root->addChild(filled(UIColor(0.98f, 0.75f, 0.15f), {badge * 1.4, badge}, {8, (b.height - badge) / 2}));
    root->addChild(text("Ad", badge * 0.6, UIColor(0.2f, 0.2f, 0.2f), {8 + badge * 0.7, b.height / 2}, true));
    const std::string line = std::string("Test banner (") + std::string(adNetworkName(network_)) + ")";
    root->addChild(text(line, std::min<CGFloat>(b.height * 0.36, 16), UIColor(0.25f, 0.25f, 0.25f),
                        {16 + badge * 1.4, b.height / 2}, false));
    return root;
}

// ---- Native pieces

SKNodePtr AdColorView::drawingNode() {
    const CGSize b = bounds().size;
    // The default colour has alpha 0, so a view whose colour was never set yields no node.
    if (backgroundColor.alpha <= 0 || b.width <= 0 || b.height <= 0) return nullptr;
    return filled(backgroundColor, b);
}

SKNodePtr AdChoicesView::drawingNode() {
    const CGSize b = bounds().size;
    if (b.width <= 0 || b.height <= 0) return nullptr;
    auto root = filled(UIColor(1, 1, 1, 0.8f), b);
    root->addChild(text("i", b.height * 0.8, UIColor(0.2f, 0.4f, 0.8f), {b.width / 2, b.height / 2}, true));
    return root;
}

bool NativeAdView::touchesBegan(const TouchSet&) { return nativeAd != nullptr && !isHidden(); }

void NativeAdView::touchesEnded(const TouchSet&) {
    // The ad may have been taken away since the touch began, hence the second null check.
    if (nativeAd) nativeAd->click();
}

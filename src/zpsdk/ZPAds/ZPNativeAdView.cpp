/*
 * Builds a native ad panel from a scene file and slides it in and out. The scene's mainNode gives
 * the size, place and subviews, turned from design to screen coordinates, and its beginStatus and
 * endStatus nodes mark where the slides start and finish. refreshAd loads an ad or brings in the
 * one it has; the loader's answer leads to handleReceivedAd, which moves the panel and fills the
 * views, or to adLoaderDidFail, which moves it out. Slides advance in advanceFrame through the
 * single moving_ record, so a new slide replaces the running one. With hasEnableBanner set, the
 * panel and the banner strip take turns on screen.
 */
#include "zpsdk/ZPAds/ZPNativeAdView.h"

#include <cmath>
#include <utility>

#include "platform/app/UIImageView.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Date.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/services/Analytics.h"
#include "platform/services/CrashLog.h"
#include "zpsdk/Display.h"
#include "zpsdk/ZPAdKeysDelegate.h"
#include "zpsdk/ZPAds/HVClickAdAnalytics.h"
#include "zpsdk/ZPAds/ZPAdNetworksStart.h"
#include "zpsdk/ZPAds/ZPBannerView.h"
#include "zpsdk/ZPViewController.h"

namespace {

// An image view that shows a colour where its sprite had no texture.
class AdImageView : public UIImageView {
public:
    UIColor backgroundColor = UIColor(0, 0, 0, 0);
    SKNodePtr drawingNode() override {
        // The image wins over the colour. With neither a visible colour nor an area there is
        // nothing to draw, and null says so.
        if (image()) return UIImageView::drawingNode();
        const CGSize b = bounds().size;
        if (backgroundColor.alpha <= 0 || b.width <= 0 || b.height <= 0) return nullptr;
        auto fill = SKSpriteNode::withColor(backgroundColor, b);
        fill->setAnchorPoint({0, 0});
        return fill;
    }
};

// A missing image of the ad's look leaves its view without it, without a console line.
std::optional<UIImage> quietImage(const std::string& name) {
    // The file is looked for before it is loaded, since the loader is what would report a missing
    // one.
    if (name.empty() || !Resources::findWithExtensions(name, {".svg", ".png"})) return std::nullopt;
    return UIImages::named(name);
}

std::shared_ptr<UIView> makeAdLabel(const SKLabelNode& node, CGRect frame) {
    auto label = std::make_shared<UILabel>(frame);
    const auto box = node.contentRect();
    const CGFloat nodeHeight = box ? box->size.height : 0;
    // The font grows with the box: a node with font size 20 and a text box 25 high, placed in a
    // frame 50 high, gets k = 2 and font size 40. An empty text has no usable height, and k stays
    // 1 to avoid dividing by zero.
    const CGFloat k = nodeHeight > 0 ? frame.size.height / nodeHeight : 1;
    label->setFontName(node.fontName().empty() ? "Arial" : node.fontName());
    label->setFontSize(node.fontSize() * k);
    label->setTextColor(node.fontColor());
    label->setText(node.text());
    label->setTextAlignment(NSTextAlignment::Left);
    return label;
}

std::shared_ptr<UIView> makeAdImageView(const SKSpriteNode& node, CGRect frame) {
    auto view = std::make_shared<AdImageView>();
    view->setFrame(frame);
    view->setContentMode(UIViewContentMode::ScaleAspectFit);
    // A texture counts when it is present, found and named; otherwise the sprite's colour fills
    // the view.
    if (node.texture() && !node.texture()->missing() && !node.texture()->name().empty())
        view->setImage(quietImage(node.texture()->name()));
    else
        view->backgroundColor = node.color();
    return view;
}

// Returns nothing both when the node has no user data and when the key is absent, so callers keep
// their default.
std::optional<std::string> userText(const SKNode& node, std::string_view key) {
    auto data = node.userDataIfAny();
    return data ? data->text(key) : std::nullopt;
}

// Searches one level and returns the first match; deeper nodes with the same name are ignored.
SKNodePtr directChild(const SKNode& parent, std::string_view name) {
    for (const auto& child : parent.children())
        if (child->name() == name) return child;
    return nullptr;
}

}  // namespace

// Seconds for a slide, read from the marker node. A null node, missing user data or a missing
// number gives 1 second.
double movingDurationOf(const SKNodePtr& node) {
    auto data = node ? node->userDataIfAny() : nullptr;
    const auto n = data ? data->number("movingDuration") : std::nullopt;
    return n.value_or(1.0);
}

// ---- Call-to-action button

SKNodePtr ZPNativeAdButton::drawingNode() {
    const CGSize b = bounds().size;
    if (b.width <= 0 || b.height <= 0) return nullptr;
    SKNodePtr root;
    if (!backgroundImageName.empty()) {
        // A picture that cannot be found falls through to the plain colour instead of leaving the
        // button blank.
        if (quietImage(backgroundImageName)) {
            auto sprite = SKSpriteNode::withImageNamed(backgroundImageName);
            sprite->setSize(b);
            sprite->setAnchorPoint({0, 0});
            root = sprite;
        }
    }
    if (!root) root = AdColorView::drawingNode();
    // A button with neither picture nor visible colour still needs a node to hang its title on.
    if (!root) root = SKNode::make<SKNode>();
    if (!title.empty()) {
        auto label = SKLabelNode::withText(title);
        label->setFontName("Helvetica-Bold");
        // The title is sized from the button: 40 high gives a font size of 18. It is centred on
        // the middle, as the root's origin is the lower corner.
        label->setFontSize(b.height * 0.45);
        label->setVerticalAlignmentMode(SKLabelVerticalAlignmentMode::Center);
        label->setPosition({b.width / 2, b.height / 2});
        root->addChild(label);
    }
    return root;
}

// ---- Creation

std::shared_ptr<ZPNativeView> ZPNativeView::create(const std::string& sceneFileNamed, const std::string& googleKey,
                                                   const std::string& fbKey) {
    auto panel = std::make_shared<ZPNativeView>();
    // A scene that cannot be loaded, or one without a mainNode sprite, gives null rather than a
    // half-built panel.
    if (!panel->setUp(sceneFileNamed, googleKey, fbKey)) return nullptr;
    return panel;
}

ZPNativeView::~ZPNativeView() = default;

// Needs the panel to be owned by a shared_ptr, as create makes it; on any other instance
// shared_from_this throws.
std::shared_ptr<ZPNativeView> ZPNativeView::selfPtr() {
    return std::static_pointer_cast<ZPNativeView>(shared_from_this());
}

bool ZPNativeView::setUp(const std::string& sceneFileNamed, const std::string& googleKey, const std::string& fbKey) {
    refreshTime = ZPViewController::nativeBannerRefreshSeconds();
    currentAdNetwork = ZPAdNetwork::initialNetwork(ZPAdNetwork::kNative, {ZPAdNetwork::admob});
    auto scene = SceneLoader::loadScene(sceneFileNamed);
    if (!scene) return false;
    // mainNode must be a direct child of the scene and a sprite, because its size and colour are
    // used for the panel.
    auto sprite = std::dynamic_pointer_cast<SKSpriteNode>(directChild(*scene, "mainNode"));
    if (!sprite) return false;
    setFrame({});
    googleAdKey = googleKey;
    fbAdKey = fbKey;
    // The scene is kept for the panel's life: building converts node positions through it, and
    // each slide looks up its marker in it.
    file = std::move(scene);
    mainNode = std::move(sprite);
    return true;
}

// ---- Layout

void ZPNativeView::layoutAd() {
    if (!mainNode) return;
    auto data = mainNode->userDataIfAny();
    // Fits the panel's width to screens narrower than the design. With a 750 by 1000 design (0.75)
    // on a 300 by 600 screen (0.5) the ratio is 0.667 and the width becomes 500; a wider screen
    // keeps 750. The width comes from the design size, not from the node's present width, so
    // repeated layouts do not shrink it further.
    if (data && data->isTrue("isFillWidth")) {
        const CGSize design = Display::designSize();
        const CGSize screen = DeviceProfile::current().bounds();
        const CGFloat ratio = (screen.width / screen.height) / (design.width / design.height);
        const CGFloat v = ratio < 1 ? design.width * ratio : design.width;
        if (mainNode->size().width != v) mainNode->setSize({v, mainNode->size().height});
    }
    // Kept as the resting place, where moveIn ends its slide.
    showCenterPos = Display::designToScreenPoint(mainNode->position());
    const CGSize size = Display::designToScreenSize(mainNode->size());
    setFrame({CGPoint{}, size});
    // Set after the frame, since the frame puts the panel at the origin and only the centre moves
    // it to its place.
    setCenter(showCenterPos);
    if (currentAdView) {
        // The ad view fills the panel, so its origin is zero in the panel's own coordinates.
        currentAdView->setFrame({CGPoint{}, size});
        if (auto colored = std::dynamic_pointer_cast<AdColorView>(currentAdView))
            colored->backgroundColor = mainNode->color();
    }
}

void ZPNativeView::setCurrentAdView(std::shared_ptr<UIView> view) {
    // Passing the view that is already current works too: the parameter holds it while it is
    // detached and added again.
    if (currentAdView) {
        if (currentAdView->superview()) currentAdView->removeFromSuperview();
        currentAdView.reset();
    }
    currentAdView = std::move(view);
    if (currentAdView) addSubview(currentAdView);
    // Gives the new view its size and places the panel; buildAdSubview relies on this when it
    // converts positions.
    layoutAd();
}

// ---- Building the views

void ZPNativeView::buildAdSubview(const SKNodePtr& node, UIView& parent) {
    auto sprite = std::dynamic_pointer_cast<SKSpriteNode>(node);
    auto label = std::dynamic_pointer_cast<SKLabelNode>(node);
    if (!sprite && !label) return;  // skipped with its subtree
    CGSize nodeSize = sprite ? sprite->size() : CGSize{};
    // A label node has no size of its own, so the box around its text is used; an empty label
    // keeps a zero size.
    if (label)
        if (auto box = label->contentRect()) nodeSize = box->size;
    // A node's position is relative to its parent, so it is first brought into scene coordinates,
    // where the design-to-screen conversion applies.
    const CGPoint p = file ? file->convertPointFrom(node->position(), node->parent()) : node->position();
    const CGPoint c = Display::designToScreenPoint(p);
    const CGRect frame{CGPoint{}, Display::designToScreenSize(nodeSize)};

    // Null when the current view is not a NativeAdView. The views are then still built, but are
    // not registered in slots for fillGoogleAdView to find.
    auto admob = std::dynamic_pointer_cast<NativeAdView>(currentAdView);
    const std::string& name = node->name();
    std::shared_ptr<UIView> view;
    auto data = node->userDataIfAny();
    // The name chooses the slot and the node type must fit it: a sprite called headlineView goes
    // on to the general sprite branch below.
    if (name == "headlineView" && label) {
        view = makeAdLabel(*label, frame);
        if (admob) admob->headlineView = view;
    } else if (name == "bodyView" && label) {
        view = makeAdLabel(*label, frame);
        if (admob) admob->bodyView = view;
        // Width and character limit are kept for fitBodyText, which needs them when the ad's text
        // arrives. Without bodyCharactersLimit in the user data the earlier limit stands.
        bodyLabelWidth = frame.size.width;
        if (data)
            if (auto limit = data->integer("bodyCharactersLimit")) bodyCharactersLimit = static_cast<int>(*limit);
    } else if (name == "callToActionView") {
        auto button = std::make_shared<ZPNativeAdButton>();
        button->setFrame(frame);
        if (sprite) button->backgroundColor = sprite->color();
        view = button;
        if (admob) admob->callToActionView = view;
        // The four picture names are stored now and chosen from later, once the ad's call to
        // action is known. A missing key leaves the name as it was.
        if (auto t = userText(*node, "goTexture")) actionButton_GoTextureName = *t;
        if (auto t = userText(*node, "goHoverTexture")) actionButton_GoHoverTextureName = *t;
        if (auto t = userText(*node, "installTexture")) actionButton_InstallTextureName = *t;
        if (auto t = userText(*node, "installHoverTexture")) actionButton_InstallHoverTextureName = *t;
    } else if (name == "priceView" && label) {
        view = makeAdLabel(*label, frame);
        if (admob) admob->priceView = view;
    } else if (name == "mediaView") {
        auto media = std::make_shared<NativeMediaView>();
        media->setFrame(frame);
        if (sprite) media->backgroundColor = sprite->color();
        view = media;
        if (admob) admob->mediaView = view;
    } else if (name == "adChoicesView") {
        view = std::make_shared<AdChoicesView>();
        view->setFrame(frame);
        if (admob) admob->adChoicesView = view;
    } else if (sprite) {
        // Sprites with other names become plain image views, so decoration in the scene needs no
        // special mark.
        view = makeAdImageView(*sprite, frame);
        if (admob) {
            if (name == "iconView") admob->iconView = view;
            else if (name == "storeView") admob->storeView = view;
            else if (name == "starRatingView") admob->starRatingView = view;
            else if (name == "advertiserView") admob->advertiserView = view;
            else if (name == "imageView") admob->imageView = view;
        }
    } else {
        view = makeAdLabel(*label, frame);  // decoration
    }
    view->setCenter(currentAdView ? currentAdView->convertFromRoot(c) : c);
    view->setHidden(node->isHidden());
    parent.addSubview(view);
    // Children become subviews of this view, so hiding a parent hides what it holds.
    for (const auto& child : node->children()) buildAdSubview(child, *view);
}

// ---- Loading and showing

void ZPNativeView::loadAd() {
    // Detaches the current view but does not destroy the AdMob one, which googleAdView still owns
    // and the code below puts back.
    if (currentAdView) {
        if (currentAdView->superview()) currentAdView->removeFromSuperview();
        currentAdView.reset();
    }
    adsHasLoaded = false;
    // The panel supports AdMob alone; every load is an AdMob load.
    auto root = currentRootViewController.lock();
    googleAdLoader = NativeAdLoader::make(googleAdKey);
    // The loader is made anew for each load and gets its delegate before load() is called, so no
    // answer is missed.
    googleAdLoader->delegate = std::static_pointer_cast<NativeAdLoaderDelegate>(selfPtr());
    // The view tree is built from the scene once and reused. A later load refills the same views,
    // so the scene is not walked again.
    if (googleAdView) {
        setCurrentAdView(googleAdView);
    } else {
        googleAdView = std::make_shared<NativeAdView>();
        // Hidden until fillGoogleAdView has put an ad into it; otherwise the scene's sample texts
        // would show while the first load runs.
        googleAdView->setHidden(true);
        // Must come before the children are built: buildAdSubview reads currentAdView both for the
        // slots and for converting positions.
        setCurrentAdView(googleAdView);
        if (mainNode)
            for (const auto& child : mainNode->children()) buildAdSubview(child, *googleAdView);
    }
    CrashLog::log("Load_Native_Google");
    Console::line("Load_Native_Google");
    AdRequest request;
    if (const ZPAdKeysDelegate* keys = adKeysDelegate) request.testDevices = keys->admobTestDevices();
    googleAdLoader->load(std::move(request));
}

void ZPNativeView::refreshAd() {
    if (!adsStarted) return;
    // Tells handleReceivedAd to bring the panel in when the ad arrives; without it a loaded ad
    // stays out of sight.
    isPresenting = true;
    // With nothing to show yet, the panel comes in later, from the loader's answer.
    if (!adsHasLoaded) {
        loadAd();
        return;
    }
    const double now = Date::now();
    // A refresh time of zero or less switches reloading off. With 60 seconds and a last refresh at
    // 1000, a call at 1045 brings in the ad it has, while one at 1061 starts a new load as well.
    if (refreshTime > 0 && now - lastRefreshTime > refreshTime) {
        lastRefreshTime = now;
        loadAd();
    }
    // The panel comes in without waiting for a new load; the reused views still hold the previous
    // ad until the next one fills them.
    moveIn();
    if (didLoadedAd) didLoadedAd(true);
}

void ZPNativeView::animateCenter(CGPoint target, double seconds, std::function<void()> ending) {
    // A move without duration happens at once, which also keeps advanceFrame from dividing by
    // zero.
    if (seconds <= 0) {
        setCenter(target);
        if (ending) ending();
        return;
    }
    // Overwrites a slide still under way, whose ending then does not run. A moveIn during a
    // moveOut thus cancels the hiding and the return of the banner.
    moving_ = Move{center(), target, seconds, 0, std::move(ending)};
}

void ZPNativeView::advanceFrame(double, double dt) {
    if (!moving_) return;
    moving_->elapsed += dt;
    // The share of the way covered, capped at 1 so that a long frame does not overshoot. Going
    // from x = 100 to 300 in 2 seconds, the centre is at 150 after half a second.
    const double t = std::min(1.0, moving_->elapsed / moving_->seconds);
    const CGPoint from = moving_->from, to = moving_->to;
    setCenter({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    if (t < 1) return;
    // The ending is taken out and the record cleared before it runs, so an ending that starts
    // another slide does not have it wiped out.
    auto ending = std::move(moving_->ending);
    moving_.reset();
    if (ending) ending();
}

void ZPNativeView::moveIn() {
    setHidden(false);
    // The banner is switched off before it is removed and hidden, so that the panel has the place
    // to itself; moveOut switches it on again.
    if (hasEnableBanner) {
        if (auto root = currentRootViewController.lock()) {
            root->_enableBanner = false;
            if (root->bannerView) {
                root->bannerView->removeBanner();
                root->bannerView->setHidden(true);
            }
            root->hideNativeBanner();
        }
    }
    auto begin = file ? directChild(*file, "beginStatus") : nullptr;
    // Without a start marker the panel appears at its resting place at once, and a slide under way
    // is dropped together with its ending.
    if (!begin) {
        moving_.reset();
        setCenter(showCenterPos);
        return;
    }
    // The panel jumps to the marker first, because animateCenter starts from wherever the centre
    // is now.
    setCenter(Display::designToScreenPoint(begin->position()));
    animateCenter(showCenterPos, movingDurationOf(begin), nullptr);
}

void ZPNativeView::moveOut() {
    // The ending is stored inside the panel while the slide runs. A strong pointer there would
    // make the panel own itself.
    std::weak_ptr<ZPNativeView> weak = selfPtr();
    auto ending = [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The banner comes back when the slide has finished, not when it begins, so the two do not
        // overlap.
        if (self->hasEnableBanner) {
            if (auto root = currentRootViewController.lock()) {
                root->_enableBanner = true;
                root->refreshBanner();
            }
        }
        self->setHidden(true);
    };
    auto end = file ? directChild(*file, "endStatus") : nullptr;
    // No end marker means no slide: the running one is dropped and the ending runs right away.
    if (!end) {
        moving_.reset();
        ending();
        return;
    }
    animateCenter(Display::designToScreenPoint(end->position()), movingDurationOf(end), ending);
}

// ---- Ad clients

void ZPNativeView::adLoaderDidReceive(NativeAdLoader&, const std::shared_ptr<NativeAd>& ad) { handleReceivedAd(ad); }

void ZPNativeView::handleReceivedAd(const std::shared_ptr<NativeAd>& ad) {
    Console::line("Native ad admob load succeed.");
    adsHasLoaded = true;
    // An ad that arrives while the panel is not wanted is still filled in and kept, and the
    // callback gets false because nothing is shown.
    if (isPresenting) {
        moveIn();
        if (didLoadedAd) didLoadedAd(true);
    } else {
        moveOut();
        if (didLoadedAd) didLoadedAd(false);
    }
    fillGoogleAdView(ad);
}

void ZPNativeView::fillGoogleAdView(const std::shared_ptr<NativeAd>& ad) {
    if (!googleAdView || !ad) return;
    NativeAdView& view = *googleAdView;
    // The previous ad may live on elsewhere; cutting its delegate keeps its late events from being
    // counted for the new one.
    if (view.nativeAd) view.nativeAd->delegate.reset();
    view.nativeAd = nullptr;
    view.nativeAd = ad;
    ad->delegate = std::static_pointer_cast<NativeAdDelegate>(selfPtr());
    const NativeAdContent& c = ad->content();

    // The slots hold weak pointers, and a scene may lack some of these views, so each one is
    // locked and cast before use and skipped when absent.
    if (auto headline = std::dynamic_pointer_cast<UILabel>(view.headlineView.lock())) headline->setText(c.headline);
    if (auto body = std::dynamic_pointer_cast<UILabel>(view.bodyView.lock()); body && !c.body.empty())
        fitBodyText(c.body, *body, bodyCharactersLimit, bodyLabelWidth);
    auto cta = view.callToActionView.lock();
    auto button = std::dynamic_pointer_cast<ZPNativeAdButton>(cta);
    if (button && c.callToAction) button->title = *c.callToAction;
    auto media = view.mediaView.lock();
    auto image = view.imageView.lock();
    // The media view carries the ad's main picture, so the separate image view is hidden rather
    // than drawn with it.
    if (media) media->setHidden(false);
    if (image) image->setHidden(true);
    if (auto m = std::dynamic_pointer_cast<NativeMediaView>(media)) m->mediaContent = c.mediaContent;
    if (auto icon = view.iconView.lock()) {
        if (auto iv = std::dynamic_pointer_cast<UIImageView>(icon); iv && c.icon && c.icon->imageName)
            iv->setImage(quietImage(*c.icon->imageName));
        if (!c.icon) icon->setHidden(true);
    }
    if (auto stars = view.starRatingView.lock()) {
        if (auto iv = std::dynamic_pointer_cast<UIImageView>(stars)) iv->setImage(starImage(c.starRating));
        if (!c.starRating) stars->setHidden(true);
    }
    auto text = [](const std::weak_ptr<UIView>& weakView, const std::optional<std::string>& value) {
        auto v = weakView.lock();
        if (!v) return;
        if (auto l = std::dynamic_pointer_cast<UILabel>(v)) l->setText(value);
        if (!value) v->setHidden(true);
    };
    text(view.storeView, c.store);
    text(view.priceView, c.price);
    text(view.advertiserView, c.advertiser);
    // The whole ad view takes the tap; the button is only its picture.
    if (cta) cta->setUserInteractionEnabled(false);
    if (button && c.callToAction) {
        // The comparison is exact: INSTALL selects the install pictures, and another text such as
        // OPEN the go pictures.
        const bool install = *c.callToAction == "INSTALL";
        // The pictures carry the wording themselves; a title left here would be drawn over them.
        button->title = "";
        button->backgroundImageName = install ? actionButton_InstallTextureName : actionButton_GoTextureName;
        button->highlightedBackgroundImageName =
            install ? actionButton_InstallHoverTextureName : actionButton_GoHoverTextureName;
    }
    if (image) image->setUserInteractionEnabled(true);
    if (media) media->setUserInteractionEnabled(true);
    // Comes last, so the view hidden at its creation appears with its contents in place.
    if (currentAdView) currentAdView->setHidden(false);
}

void ZPNativeView::adLoaderDidFail(NativeAdLoader&, const AdError& error) {
    Console::line("Native ad admob load failed: " + error.description);
    // A failed load takes the panel away and, through the slide's ending, gives the place back to
    // the banner when hasEnableBanner is set.
    moveOut();
    adsHasLoaded = false;
    if (didLoadedAd) didLoadedAd(false);
    const int code = error.code;
    // Logs the codes 0 to 13 except 2, 3 and 6: code 1 is logged, codes 2 and 14 are not.
    if (code >= 0 && code <= 13 && code != 2 && code != 3 && code != 6) Analytics::logEvent("native_load_failed");
}

// Leaving the application is taken as the click on a native ad.
void ZPNativeView::nativeAdWillLeaveApplication(NativeAd&) {
    Console::line("nativeAdWillLeaveApplication");
    HVClickAdAnalytics::shared().didClickAd(HVClickAdAnalytics::HVAdType::customNativeAd);
}

// ---- Texts and images

std::string ZPNativeView::cutBodyText(const std::string& body, int limit) {
    // Characters, not bytes: a UTF-8 text is cut between code points.
    std::vector<size_t> starts;
    // In UTF-8 the follow-up bytes of a character have 10 as their top bits; bytes without that
    // mark begin a character. An accented letter of two bytes therefore adds one entry, and
    // starts[n] is the byte offset of character n, counted from zero.
    for (size_t i = 0; i < body.size(); ++i)
        if ((static_cast<unsigned char>(body[i]) & 0xC0) != 0x80) starts.push_back(i);
    const long length = static_cast<long>(starts.size());
    if (length <= limit) return body;
    // Below 4 there is no room for a character plus the three dots. The test also keeps the index
    // below from going negative.
    if (limit < 4) return "...";
    // With a limit of 10, a text of 12 characters keeps its first 7 and gains three dots, 10 in
    // total. starts[7] is where the eighth character begins, so the cut falls right before it.
    return body.substr(0, starts[static_cast<size_t>(limit - 3)]) + "...";
}

std::string ZPNativeView::fitBodyText(const std::string& body, UILabel& label, int limit, CGFloat width) {
    std::string text = cutBodyText(body, limit);
    label.setText(text);
    label.setAdjustsFontSizeToFitWidth(true);  // one line here: a long text is drawn smaller
    CGRect f = label.frame();
    // Goes back to the width the scene gave the body label; zero means none was recorded, and the
    // label's own width stays.
    if (width > 0) f.size.width = width;
    label.setFrame(f);
    return text;
}

// Rounds down to half stars: 4.7 gives the suffix _4_5, and 5 or more gives _5_0. Below 3.5, or
// without a rating, there is no name and so no picture.
std::optional<std::string> ZPNativeView::starImageName(std::optional<double> rating) const {
    if (!rating) return std::nullopt;
    if (*rating >= 5) return starImagePrefix + "_5_0";
    if (*rating >= 4.5) return starImagePrefix + "_4_5";
    if (*rating >= 4) return starImagePrefix + "_4_0";
    if (*rating >= 3.5) return starImagePrefix + "_3_5";
    return std::nullopt;
}

// Empty both when the rating has no picture name and when the named file does not exist.
std::optional<UIImage> ZPNativeView::starImage(std::optional<double> rating) const {
    const auto name = starImageName(rating);
    return name ? quietImage(*name) : std::nullopt;
}

SKNodePtr ZPNativeView::drawingNode() {
    const CGSize b = bounds().size;
    // A transparent or empty panel adds no node of its own behind the ad.
    if (backgroundColor.alpha <= 0 || b.width <= 0 || b.height <= 0) return nullptr;
    auto fill = SKSpriteNode::withColor(backgroundColor, b);
    fill->setAnchorPoint({0, 0});
    return fill;
}

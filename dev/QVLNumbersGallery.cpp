/*
 * Drives the page from the frame clock: advance sets it up once, checks on every frame that the
 * scroll view is in place, and ticks the counters every half second. The scroll view belongs to
 * the whole process, so showScrollView lends it this page's list and leaves a PageWatcher in the
 * host view. The watcher hides it again when the list leaves the presented scene. Nodes of the
 * page are held weakly, while the labels made here are shared with the node tree.
 */
#include "dev/QVLNumbersGallery.h"

#include <string>

#include "OtherScripts/CustomScrollView.h"
#include "OtherScripts/ZPScrollView.h"
#include "platform/app/SKView.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/SKScene.h"
#include "zpsdk/ZPButton.h"

namespace {

constexpr int kSumSlots = 5;
constexpr CGFloat kSumSpacing = 100;

// Hides the shared scroll view once the page's list is no longer in the presented scene, so the
// view does not keep taking touches over another page. Removes itself then.
class PageWatcher : public UIView {
public:
    PageWatcher(SKNodeWeak list, std::weak_ptr<CustomScrollView> scroll)
        : UIView(CGRect{0, 0, 0, 0}), list_(std::move(list)), scroll_(std::move(scroll)) {
        // The view has no size and takes no touches; it exists only to get advanceFrame calls from
        // the view that holds it.
        setUserInteractionEnabled(false);
    }
    void advanceFrame(double, double) override {
        auto* host = dynamic_cast<SKView*>(superview());
        const auto list = list_.lock();
        const auto scroll = scroll_.lock();
        // One failed condition ends the watch: the list is gone, another page has put its own list
        // into the scroll view, the view was hidden, or the host now presents another scene.
        const bool shown = host && list && scroll && scroll->moveableNode == list && !scroll->isHidden() &&
                           host->scene() && list->scene() == host->scene().get();
        if (shown) return;
        // Only a scroll view still carrying this page's list is this page's to hide.
        if (scroll && list && scroll->moveableNode == list) scroll->setHidden(true);
        // Keep this last. The host holds the only lasting reference to the watcher, so the object
        // may be destroyed by this call.
        removeFromSuperview();
    }

private:
    SKNodeWeak list_;
    std::weak_ptr<CustomScrollView> scroll_;
};

}  // namespace

void QVLNumbersGallery::registerClasses() {
    static const bool registered = [] {
        // The page's score node is a QVLScoreLabel, so that class must be known before the scene
        // file is loaded.
        QVLScoreLabel::registerClasses();
        ClassRegistry::registerClass("QVLNumbersGallery", "SKNode", [] { return SKNode::make<QVLNumbersGallery>(); });
        return true;
    }();
    (void)registered;
}

void QVLNumbersGallery::advance(double dt) {
    SKScene* scene = this->scene();
    if (!scene || !scene->view()) return;
    if (!pageReady_) {
        pageReady_ = true;
        setUpPage();
    }
    showScrollView();
    sinceTick_ += dt;
    // The remainder is carried over, so the tick rate does not drift: a first frame of 1.2 seconds
    // gives two ticks and leaves 0.2.
    while (sinceTick_ >= kTickSeconds) {
        sinceTick_ -= kTickSeconds;
        tick();
    }
}

void QVLNumbersGallery::setUpPage() {
    SKScene& scene = *this->scene();
    if (auto score = scene.childNodeAs<QVLScoreLabel>("//galleryScore")) {
        score->bindMainLabel();
        score_ = score;
    }
    if (auto anchor = scene.childNode("//galleryBitmapAnchor")) {
        // Without the font bitmap_ stays null, and tick leaves it out.
        if (auto font = BitmapFont::fontWithName("QVLNumberFont")) {
            bitmap_ = BitmapFontLabel::create("0", font);
            bitmap_->setColor(UIColor(1, 0.88f, 0.54f, 1));
            anchor->addChild(bitmap_);
        }
    }
    if (auto anchor = scene.childNode("//gallerySumsAnchor")) {
        for (int i = 0; i < kSumSlots; ++i) {
            auto slot = QVLNumberNode::create(i % 2 == 0);
            // Centres the row on the anchor: with five slots 100 apart, x runs -200, -100, 0, 100,
            // 200.
            slot->setPosition({(i - (kSumSlots - 1) / 2.0) * kSumSpacing, 0});
            // The resting sums are 3, 5, 7, 9 and 11; tick returns each slot to its own.
            slot->value = 2 * i + 3;
            slot->numberLabel->setValue(slot->value, false, false);
            anchor->addChild(slot);
            sums_.push_back(slot);
        }
    }
    tapped_ = scene.childNodeAs<SKLabelNode>("//galleryTapped");
    area_ = scene.childNodeAs<SKSpriteNode>("//galleryListArea");
    if (auto list = scene.childNode("//galleryList")) {
        list_ = list;
        const std::weak_ptr<QVLNumbersGallery> weakSelf =
            std::static_pointer_cast<QVLNumbersGallery>(self());
        // Rows must be numbered from 1 without gaps, because the first missing name ends the loop:
        // with row1, row2 and row4, only two are wired.
        for (int row = 1;; ++row) {
            auto button = list->childNodeAs<ZPButton>("row" + std::to_string(row));
            if (!button) break;
            button->setUpWithHoverKey("hoverName", [weakSelf, row] {
                auto page = weakSelf.lock();
                if (!page) return;
                if (auto label = page->tapped_.lock()) label->setText("tapped row " + std::to_string(row));
            });
        }
    }
}

void QVLNumbersGallery::showScrollView() {
    const auto list = list_.lock();
    const auto area = area_.lock();
    if (!list || !area || !area->parent()) return;
    auto shared = ZPScrollView::sharedScrollView();
    // The usual case on each frame. Leaving here also keeps the page from adding a new watcher per
    // frame at the end.
    if (shared && shared->moveableNode == list && !shared->isHidden() && shared->superview()) return;

    SKView& host = *scene()->view();
    // The area's position is in its parent's coordinates, so it is converted to the scene's before
    // it serves as the window's centre.
    const CGPoint centre = area->parent()->convertPointTo(area->position(), scene());
    const CGSize window = area->size();
    const ZPScrollView handle(ScrollDirection::vertical, centre, window);
    // Read again now that the handle exists: the first read may have been null, and the lines
    // below need the view.
    shared = ZPScrollView::sharedScrollView();
    if (shared->moveableNode != list) {
        // The list's resting place is 0 on the scrolling axis: the offset puts it from there.
        list->setY(0);
        shared->moveableNode = list;
        shared->setContentOffset({0, 0});
    }
    handle.setFrame(window, centre);
    CGRect content = list->calculateAccumulatedFrame();
    // The content is never shorter than the window. For a window 400 high, a list of 300 gives 400
    // and a list of 500 gives 510.
    handle.setContentSize({window.width, std::max(window.height, content.height() + 10)});
    // Called by hand, since no scroll by the user has yet made the view place the list.
    shared->scrollViewDidScroll(*shared);
    if (shared->superview() != &host) host.addSubview(shared);
    shared->setHidden(false);
    host.addSubview(std::make_shared<PageWatcher>(list_, shared));
}

void QVLNumbersGallery::tick() {
    ++ticks_;
    count_ += kCountStep;
    if (auto score = score_.lock()) score->setValue(count_);
    if (bitmap_) bitmap_->setGlyphText(std::to_string(count_));
    // Also guards the remainder below against division by zero when the page has no sums anchor.
    if (sums_.empty()) return;
    // One slot previews a changed sum (pop, then pulse); the one before it returns to its sum.
    const size_t hot = static_cast<size_t>(ticks_ / 2) % sums_.size();
    for (size_t i = 0; i < sums_.size(); ++i) {
        auto& slot = *sums_[i];
        if (i == hot) {
            // The preview changes on both ticks of a turn: a slot at rest on 3 shows 4 on the even
            // tick and 5 on the odd one.
            slot.tempValue = slot.value + 1 + ticks_ % 2;
            slot.numberLabel->setValue(slot.tempValue, true, true);
        } else {
            slot.numberLabel->setValue(slot.value, false, true);
        }
    }
}

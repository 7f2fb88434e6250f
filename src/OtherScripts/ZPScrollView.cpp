#include "OtherScripts/ZPScrollView.h"

#include "OtherScripts/CustomScrollView.h"
#include "platform/app/DeviceProfile.h"
#include "zpsdk/Display.h"

namespace {

// Never destroyed: the scroll view lives as long as the process.
std::shared_ptr<CustomScrollView>& shared() {
    static auto* view = new std::shared_ptr<CustomScrollView>();
    return *view;
}

}  // namespace

std::shared_ptr<CustomScrollView> ZPScrollView::sharedScrollView() { return shared(); }

void ZPScrollView::forgetSharedScrollView() {
    if (auto& v = shared()) v->removeFromSuperview();
    shared().reset();
}

CGSize ZPScrollView::designSize() {
    // The scene's own canvas, so a list placed in scene units lands where the scene draws it.
    return {768, Display::isElongated() ? 1248.0 : 1024.0};
}

CGFloat ZPScrollView::designScale() {
    const CGSize screen = DeviceProfile::current().bounds();
    const CGSize design = designSize();
    if (screen.width <= 0 || screen.height <= 0) return 1;
    const CGFloat r = (design.width / design.height) / (screen.width / screen.height);
    return r > 1 ? screen.height / design.height : screen.width / design.width;
}

CGPoint ZPScrollView::screenCenter(CGPoint p) {
    // Each axis by its own ratio, unlike the size, which goes by the aspect-fill scale.
    const CGSize screen = DeviceProfile::current().bounds();
    const CGSize design = designSize();
    return {screen.width * (p.x / design.width + 0.5), screen.height * (0.5 - p.y / design.height)};
}

ZPScrollView::ZPScrollView(ScrollDirection direction, CGPoint position, CGSize size) {
    if (shared()) return;
    const CGFloat s = designScale();
    auto view = CustomScrollView::make(CGRect{0, 0, size.width * s, size.height * s},
                                       SKNode::make<SKNode>(), direction);
    shared() = view;
    size_ = size;
    view->setCenter(screenCenter(position));
}

void ZPScrollView::setContentSize(CGSize size) const {
    const auto& view = shared();
    if (!view) return;
    const CGFloat s = designScale();
    view->setContentSize({size.width * s, size.height * s});
}

void ZPScrollView::setFrame(CGSize size, CGPoint position) const {
    const auto& view = shared();
    if (!view) return;
    const CGFloat s = designScale();
    view->setFrame({0, 0, size.width * s, size.height * s});
    view->setCenter(screenCenter(position));
}

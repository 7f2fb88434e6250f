#include "platform/services/StoreKit.h"

#include "platform/app/DrawnLabel.h"
#include "platform/app/UIView.h"
#include "platform/foundation/Console.h"
#include "platform/scene/SKLabelNode.h"
#include "platform/scene/SKShapeNode.h"
#include "platform/scene/UITouch.h"
#include "platform/services/GameKit.h"

namespace {

int& reviewRequests() {
    static int count = 0;
    return count;
}

std::vector<std::string>& openedAddresses() {
    static std::vector<std::string> list;
    return list;
}

constexpr double kCloseWidth = 80;
constexpr double kCloseHeight = 44;
constexpr double kCloseMargin = 12;

CGRect closeFrameIn(CGRect bounds) {
    return {bounds.width() - kCloseWidth - kCloseMargin, kCloseMargin, kCloseWidth, kCloseHeight};
}

// The page: a plain sheet with the product identifier and a close button in the top right.
class ProductPageView : public UIView {
public:
    explicit ProductPageView(std::weak_ptr<SKStoreProductViewController> owner) : owner_(std::move(owner)) {}

    bool touchesBegan(const TouchSet& touches) override {
        downOnClose_ = !touches.empty() && onClose(*touches.front());
        return true;  // the page takes every touch
    }
    void touchesEnded(const TouchSet& touches) override {
        const bool up = !touches.empty() && onClose(*touches.front());
        if (downOnClose_ && up)
            if (auto page = owner_.lock()) page->close();
        downOnClose_ = false;
    }
    void touchesCancelled(const TouchSet&) override { downOnClose_ = false; }

    SKNodePtr drawingNode() override {
        auto page = owner_.lock();
        const CGRect b = bounds();
        auto root = SKNode::make<SKNode>();
        auto sheet = SKShapeNode::withRect(b);
        sheet->setFillColor(UIColor::withWhite(0.96f));
        sheet->setLineWidth(0);
        root->addChild(sheet);
        auto text = centredLabel("Store page of product " + std::to_string(page ? page->productIdentifier() : 0), 18,
                          UIColor::withWhite(0.2f));
        text->setPosition({b.midX(), b.midY()});
        root->addChild(text);
        // Node space is y up; the close frame is kept y down like touches.
        const CGRect c = closeFrameIn(b);
        auto button = SKShapeNode::withRect({c.minX(), b.height() - c.maxY(), c.width(), c.height()}, 8);
        button->setFillColor(UIColor{0, 0.48f, 1, 1});
        button->setLineWidth(0);
        root->addChild(button);
        auto close = centredLabel("Close", 17, UIColor::white());
        close->setPosition({c.midX(), b.height() - c.midY()});
        root->addChild(close);
        return root;
    }

private:
    bool onClose(const UITouch& touch) const {
        return closeFrameIn(bounds()).contains(convertFromRoot(touch.viewLocation()));
    }

    std::weak_ptr<SKStoreProductViewController> owner_;
    bool downOnClose_ = false;
};

}  // namespace

void SKStoreReviewController::requestReview() {
    ++reviewRequests();
    Console::line("store review: the system's rating panel would show here");
}

int SKStoreReviewController::requestCount() { return reviewRequests(); }

void SKStoreReviewController::resetRequests() { reviewRequests() = 0; }

void SKStoreProductViewController::loadProduct(long long itemIdentifier) { productIdentifier_ = itemIdentifier; }

void SKStoreProductViewController::close() {
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->productViewControllerDidFinish(*this);
}

CGRect SKStoreProductViewController::closeButtonFrame() const {
    const auto v = viewIfLoaded();
    return v ? closeFrameIn(v->bounds()) : CGRect{};
}

void SKStoreProductViewController::loadView() {
    setView(std::make_shared<ProductPageView>(
        std::static_pointer_cast<SKStoreProductViewController>(shared_from_this())));
}

bool URLOpener::open(const std::string& address) {
    openedAddresses().push_back(address);
    // The game service's own page stands in for its application.
    if (address.rfind("gamecenter:", 0) == 0) return GameKit::openGameCenterURL(address);
    Console::line("open URL: " + address);
    return true;
}

const std::vector<std::string>& URLOpener::opened() { return openedAddresses(); }

void URLOpener::clearOpened() { openedAddresses().clear(); }

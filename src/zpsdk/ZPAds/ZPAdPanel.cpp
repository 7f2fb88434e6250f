/*
 * Shows an ad object and lays a countdown panel over a host view, linking the two so that the
 * panel's close callback closes the ad. The caller keeps a weak reference to the panel and hands
 * it back to remove.
 */
#include "zpsdk/ZPAds/ZPAdPanel.h"

#include <utility>

#include "platform/app/Application.h"
#include "platform/app/SKView.h"
#include "platform/app/UIViewController.h"
#include "platform/services/AdClients.h"
#include "zpsdk/TopMostViewController.h"

namespace {

std::shared_ptr<UIView> hostView(const std::shared_ptr<UIViewController>& presenter) {
    if (presenter) return presenter->view();
    if (auto top = findTopMostViewController()) return top->view();
    if (Application* app = Application::current()) return app->viewPtr();
    return nullptr;
}

}  // namespace

bool ZPAdPanel::present(const std::shared_ptr<StandInAd>& ad, const std::shared_ptr<UIViewController>& presenter,
                        double seconds, ZPRewardedVideoView::Texts texts,
                        std::weak_ptr<ZPRewardedVideoView>& panelOut) {
    if (!ad || !ad->present()) return false;
    auto view = hostView(presenter);
    // The ad is already on show at this point, so a missing view still counts as success; panelOut
    // is left as it was.
    if (!view) return true;
    // A weak reference keeps the panel's callback from prolonging the ad's life.
    std::weak_ptr<StandInAd> weakAd = ad;
    auto panel = std::make_shared<ZPRewardedVideoView>(
        view->bounds(), seconds,
        [weakAd](bool watchedToEnd) {
            if (auto shown = weakAd.lock()) shown->close(watchedToEnd);
        },
        std::move(texts));
    view->addSubview(panel);
    panelOut = panel;
    return true;
}

void ZPAdPanel::remove(std::weak_ptr<ZPRewardedVideoView>& panel) {
    if (auto p = panel.lock()) p->removeFromSuperview();
    panel.reset();
}

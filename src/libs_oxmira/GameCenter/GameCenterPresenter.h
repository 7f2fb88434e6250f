// GameCenterPresenter: the view controller the Game Center client is bound to ("the delegate view
// controller"). The client presents every Game Center screen through it: the sign-in view, the
// Game Center view on one of its pages, the matchmaking view. A controller that also wants to
// hear about sign-in, caches and matches derives from GameCenterClientDelegate as well.
//
// The defaults are the least presenter: one console line per view presented or dismissed, the
// completion at once. The game's root view controller replaces them with real screens.
#pragma once

#include <functional>
#include <memory>

class GKViewController;

class GameCenterPresenter {
public:
    virtual ~GameCenterPresenter() = default;

    // The controller this one is shown in; Game Center views go to it when there is one.
    virtual std::shared_ptr<GameCenterPresenter> parentPresenter() const { return nullptr; }

    // "Game Center: present <view>"; the completion runs once the view is up.
    virtual void presentGameKitView(const std::shared_ptr<GKViewController>& view, bool animated,
                                    std::function<void()> completion);
    // "Game Center: dismiss <view>".
    virtual void dismissGameKitView(const std::shared_ptr<GKViewController>& view, bool animated);
};

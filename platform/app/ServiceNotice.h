// ServiceNotice: a small note at the top of the screen that takes itself away: what the stand-ins
// show where the platform would leave the game for another application (an address opened in the
// store, the browser or the game service's own app). It takes no touches, so the game goes on
// under it; after kSeconds of frames it fades out and is removed. One notice at a time: a new one
// replaces the one on show.
#pragma once

#include <memory>
#include <string>

#include "platform/app/UIView.h"

class ServiceNotice : public UIView {
public:
    static constexpr double kSeconds = 3.0;
    static constexpr double kFadeSeconds = 0.4;

    // Over the key window's view (its root controller's). None when there is no such view.
    static std::shared_ptr<ServiceNotice> show(const std::string& text);
    // The notice on show over the key window's view; none.
    static std::shared_ptr<ServiceNotice> current();

    explicit ServiceNotice(std::string text);
    const std::string& text() const { return text_; }
    double secondsLeft() const { return secondsLeft_; }

    void advanceFrame(double currentTime, double dt) override;
    SKNodePtr drawingNode() override;

private:
    void layoutIn(CGRect hostBounds);

    std::string text_;
    double secondsLeft_ = kSeconds;
    SKNodePtr drawing_;
};

// The root view controller's share sheet and feedback mail, written as functions of the
// presenting controller so that ZPViewController forwards to them in one line each:
//   presentShareSheet(...)          -> ZPShareAndMail::presentShareSheet(*this, ...)
//   composeFeedbackMail(to, stars)  -> ZPShareAndMail::composeFeedbackMail(*this, to, stars)
//   mailComposeControllerDidFinish  -> ZPShareAndMail::finishMail(*this)
// The mail composer's delegate is the presenter when it takes that role (derives from
// MFMailComposeViewControllerDelegate); otherwise a small closer kept here for the composer's
// lifetime dismisses it. Nothing is stored; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/services/Social.h"

class UIImage;
class UIViewController;

namespace ZPShareAndMail {

using ShareCompletion = std::function<void(int result)>;

// The compose sheet of the service with the text and the picture, or else the link (the game's
// own store page when the link is missing or not a valid address). An unavailable service shows
// nothing and never calls the completion. Clears the interstitial's splash flag.
void presentShareSheet(UIViewController& presenter, const std::string& serviceType, const UIImage* image,
                       const std::optional<std::string>& link, const std::optional<std::string>& text,
                       ShareCompletion completion);
// The sheet's completion: "share_done" / "share_cancelled" and the same with "_<service type>",
// then the caller's completion with the result (any other result only calls the completion).
void handleShareResult(int result, const std::string& serviceType, const ShareCompletion& completion);

// What the feedback mail says, from the device, the bundle and the stored user id.
struct FeedbackMail {
    std::string subject;
    std::string body;
};
FeedbackMail feedbackMail(int starCount);

// The mail composer addressed to the recipient, or the "Unable to Send Email" alert when the
// device cannot send mail.
void composeFeedbackMail(UIViewController& presenter, const std::string& recipient, int starCount);
// The composer finished (sent, saved, cancelled or failed): the presenter dismisses it, animated.
void finishMail(UIViewController& presenter);

}  // namespace ZPShareAndMail

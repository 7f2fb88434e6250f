// MessageUI: a local stand-in for the system's mail composer. Nothing is ever sent: "Send" writes
// the mail as an RFC 5322 message file ("<data folder>/Outbox/mail-<n>.eml", written atomically)
// and tells the delegate sent, or failed when the file cannot be written; "Cancel" tells it
// cancelled. The delegate dismisses the composer. Header values have their line breaks turned
// into spaces, so no value can add a header of its own.
//
// Whether the device can send mail is a setting (true until a test says otherwise). Main thread
// only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/UIViewController.h"

class ComposeSheetView;
class MFMailComposeViewController;

enum class MFMailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinish(MFMailComposeViewController& controller, MFMailComposeResult result,
                                                const std::optional<std::string>& error) = 0;
};

class MFMailComposeViewController : public UIViewController {
public:
    static constexpr const char* kOutboxFolder = "Outbox";

    static bool canSendMail();
    static void setCanSendMail(bool can);
    // "<data folder>/Outbox".
    static std::string outboxFolder();

    void setMailComposeDelegate(std::weak_ptr<MFMailComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    void setToRecipients(std::vector<std::string> recipients) { to_ = std::move(recipients); }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setMessageBody(std::string body, bool isHTML) {
        body_ = std::move(body);
        isHTML_ = isHTML;
    }
    const std::vector<std::string>& toRecipients() const { return to_; }
    const std::string& subject() const { return subject_; }
    const std::string& messageBody() const { return body_; }
    bool isHTML() const { return isHTML_; }

    // The message file's text (headers, a blank line, the body with CRLF line ends).
    std::string messageText() const;
    // The file the last send wrote, when it did.
    const std::optional<std::string>& writtenPath() const { return writtenPath_; }

    // What the two buttons do.
    void send();
    void cancel();
    CGRect sendButtonFrame() const;
    CGRect cancelButtonFrame() const;

    void loadView() override;

private:
    void finish(MFMailComposeResult result, std::optional<std::string> error);

    std::weak_ptr<MFMailComposeViewControllerDelegate> delegate_;
    std::vector<std::string> to_;
    std::string subject_;
    std::string body_;
    bool isHTML_ = false;
    std::optional<std::string> writtenPath_;
    std::weak_ptr<ComposeSheetView> sheet_;
};

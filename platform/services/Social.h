// Social: a local stand-in for the system's share sheet of a social service. Nothing is posted
// anywhere: "Post" writes what would have been shared below the data folder's "Shared/" (the
// picture as "<name>.png", and "<name>.json" with the service, the text, the link and the
// picture's file name), then the sheet goes away and its completion hears done (1); "Cancel"
// writes nothing and gives cancelled (0). A post whose files cannot be written gives cancelled
// with one console line: nothing was shared.
//
// Tests (and the desktop build) choose which services exist and the file name used. Main
// thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/UIImage.h"
#include "platform/app/UIViewController.h"

class ComposeSheetView;

namespace SLServiceType {
inline constexpr const char* Facebook = "social.facebook";
inline constexpr const char* Twitter = "social.twitter";
}  // namespace SLServiceType

enum class SLComposeViewControllerResult { Cancelled = 0, Done = 1 };

class SLComposeViewController : public UIViewController {
public:
    using Completion = std::function<void(SLComposeViewControllerResult result)>;

    static constexpr const char* kShareFolder = "Shared";
    static constexpr const char* kDefaultFileName = "SharedPost";

    // The sheet of the service, or none when the service is not available.
    static std::shared_ptr<SLComposeViewController> composeViewController(const std::string& serviceType);
    // Every service is available until a test says otherwise.
    static bool isAvailable(const std::string& serviceType);
    static void setAvailable(const std::string& serviceType, bool available);
    static void resetAvailability();
    // The name of the files a post writes (without extension); empty: the default.
    static void setFileName(std::string name);
    static std::string fileName();
    // "<data folder>/Shared".
    static std::string shareFolder();

    explicit SLComposeViewController(std::string serviceType) : serviceType_(std::move(serviceType)) {}

    const std::string& serviceType() const { return serviceType_; }
    bool setInitialText(std::string text);
    bool addImage(const UIImage& image);
    bool addURL(const std::string& address);
    const std::optional<std::string>& initialText() const { return text_; }
    const std::optional<UIImage>& image() const { return image_; }
    const std::optional<std::string>& url() const { return url_; }

    Completion completionHandler;

    // What the two buttons do.
    void post();
    void cancel();
    // Button places in the sheet's view points (y down), once the view is loaded.
    CGRect postButtonFrame() const;
    CGRect cancelButtonFrame() const;

    void loadView() override;

private:
    // Takes the sheet down and tells the completion.
    void finish(SLComposeViewControllerResult result);
    bool writePost();

    std::string serviceType_;
    std::optional<std::string> text_;
    std::optional<UIImage> image_;
    std::optional<std::string> url_;
    std::weak_ptr<ComposeSheetView> sheet_;
    bool finished_ = false;
};

/*
 * Fills a compose sheet for one service and turns its two buttons into a single result. The caller
 * sets text, picture and link, loadView() shows them in a ComposeSheetView, and that view's
 * closures lead back to post() or cancel(). Both end in finish(), and whichever comes first wins.
 * The unavailable services and the file name are static state shared by every sheet, so a change
 * lasts until it is set back.
 */
#include "platform/services/Social.h"

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "platform/services/SocialComposeSheet.h"

namespace {

// Holds the services switched off, not those on offer, so a name never seen before counts as
// available.
std::set<std::string>& unavailable() {
    static std::set<std::string> services;
    return services;
}

std::string& fileNameSetting() {
    static std::string name;
    return name;
}

}  // namespace

std::shared_ptr<SLComposeViewController> SLComposeViewController::composeViewController(
    const std::string& serviceType) {
    if (!isAvailable(serviceType)) return nullptr;
    return std::make_shared<SLComposeViewController>(serviceType);
}

bool SLComposeViewController::isAvailable(const std::string& serviceType) {
    return !unavailable().contains(serviceType);
}

void SLComposeViewController::setAvailable(const std::string& serviceType, bool available) {
    if (available)
        unavailable().erase(serviceType);
    else
        unavailable().insert(serviceType);
}

void SLComposeViewController::resetAvailability() { unavailable().clear(); }

void SLComposeViewController::setFileName(std::string name) { fileNameSetting() = std::move(name); }

std::string SLComposeViewController::fileName() {
    return fileNameSetting().empty() ? std::string(kDefaultFileName) : fileNameSetting();
}

std::string SLComposeViewController::shareFolder() {
    return (std::filesystem::path(Paths::dataDir()) / kShareFolder).string();
}

bool SLComposeViewController::setInitialText(std::string text) {
    text_ = std::move(text);
    return true;
}

bool SLComposeViewController::addImage(const UIImage& image) {
    // A refused image leaves an earlier accepted one in place.
    if (!image.hasBitmap()) return false;
    image_ = image;
    return true;
}

bool SLComposeViewController::addURL(const std::string& address) {
    url_ = address;
    return true;
}

bool SLComposeViewController::writePost() {
    namespace fs = std::filesystem;
    const fs::path folder = shareFolder();
    std::error_code ec;
    // The error code is not read here: if the folder is missing, the writes below fail and report
    // it.
    fs::create_directories(folder, ec);
    const std::string name = fileName();

    nlohmann::json post = {{"service", serviceType_}};
    // Absent parts are stored as JSON null, so each description has all four keys and a reader
    // need not test for missing ones.
    post["text"] = text_ ? nlohmann::json(*text_) : nlohmann::json();
    post["url"] = url_ ? nlohmann::json(*url_) : nlohmann::json();
    post["picture"] = nlohmann::json();
    if (image_) {
        const fs::path picture = folder / (name + ".png");
        // The picture goes first, so a description is written only once the picture it names
        // exists. With the name "SharedPost" the files are SharedPost.png and SharedPost.json, and
        // a later post under the same name replaces the description.
        if (!image_->writePNG(picture.string())) {
            Console::line("share sheet: the picture could not be written to " + picture.string());
            return false;
        }
        post["picture"] = picture.filename().string();
    }
    const fs::path description = folder / (name + ".json");
    std::string error;
    if (!AtomicFile::writeAtomically(description.string(), post.dump(2), &error)) {
        Console::line("share sheet: " + description.string() + " could not be written: " + error);
        return false;
    }
    Console::line("share sheet: " + serviceType_ + " post written to " + description.string());
    return true;
}

void SLComposeViewController::post() {
    if (finished_) return;
    finish(writePost() ? SLComposeViewControllerResult::Done : SLComposeViewControllerResult::Cancelled);
}

void SLComposeViewController::cancel() {
    if (finished_) return;
    finish(SLComposeViewControllerResult::Cancelled);
}

void SLComposeViewController::finish(SLComposeViewControllerResult result) {
    // Set before anything else runs, so a post() or cancel() called from the dismissal or the
    // completion returns at once and the completion is not called twice.
    finished_ = true;
    // Dismissing may drop the last outside reference; this one keeps the object alive until the
    // completion has returned.
    auto keep = shared_from_this();
    if (presentingViewController()) dismiss(true);
    if (completionHandler) completionHandler(result);
}

CGRect SLComposeViewController::postButtonFrame() const {
    // The frame is empty before the view is loaded and after it is gone.
    auto sheet = sheet_.lock();
    return sheet ? sheet->confirmFrame() : CGRect{};
}

CGRect SLComposeViewController::cancelButtonFrame() const {
    auto sheet = sheet_.lock();
    return sheet ? sheet->cancelFrame() : CGRect{};
}

void SLComposeViewController::loadView() {
    // The closures live in the sheet, which this controller holds through setView(). A strong
    // capture would close a reference cycle and neither would be freed.
    const std::weak_ptr<SLComposeViewController> weak =
        std::static_pointer_cast<SLComposeViewController>(shared_from_this());
    auto sheet = std::make_shared<ComposeSheetView>(
        "Share", "Cancel", "Post",
        [weak] {
            if (auto self = weak.lock()) self->cancel();
        },
        [weak] {
            if (auto self = weak.lock()) self->post();
        });
    // The lines are copied once, here. Text, picture or link set after the view has loaded still
    // reach writePost() but not the page on screen.
    std::vector<std::string> lines;
    if (text_) lines.push_back(*text_);
    if (image_) lines.push_back("[picture " + std::to_string(image_->pixelWidth()) + " x " +
                                std::to_string(image_->pixelHeight()) + "]");
    if (url_) lines.push_back(*url_);
    sheet->setLines(std::move(lines));
    sheet_ = sheet;
    setView(sheet);
}

/*
 * Composes a mail from the controller's fields and writes it to a file. The sheet built in
 * loadView routes its buttons to send and cancel, and both end in finish, which tells the delegate
 * the result. messageText builds the file from the fields as they are at the time of sending, with
 * small helpers for header values and line ends.
 */
#include "platform/services/MessageUI.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Value.h"
#include "platform/services/SocialComposeSheet.h"

namespace {

bool& canSend() {
    static bool can = true;
    return can;
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

bool isAscii(const std::string& text) {
    // The unsigned type matters: where char is signed, bytes from 0x80 up are negative and would
    // pass as ASCII.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// Standard Base64 through the value layer's own encoder (data values map to it in JSON).
std::string base64(const std::string& bytes) {
    return Value(Data(bytes.begin(), bytes.end())).toJson()["$data"].get<std::string>();
}

// An unstructured header value: plain ASCII as it is, anything else as one encoded word.
std::string headerText(const std::string& text) {
    // Breaks go first, so neither form carries one. "Café" is not ASCII and becomes
    // =?UTF-8?B?Q2Fmw6k=?=.
    const std::string line = oneLine(text);
    return isAscii(line) ? line : "=?UTF-8?B?" + base64(line) + "?=";
}

std::string crlf(const std::string& body) {
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        // A line feed that already follows a carriage return is kept as it is, so CRLF text is not
        // doubled. The i == 0 test keeps body[i - 1] in range.
        if (body[i] == '\n' && (i == 0 || body[i - 1] != '\r')) out += '\r';
        out += body[i];
    }
    return out;
}

}  // namespace

bool MFMailComposeViewController::canSendMail() { return canSend(); }

void MFMailComposeViewController::setCanSendMail(bool can) { canSend() = can; }

std::string MFMailComposeViewController::outboxFolder() {
    return (std::filesystem::path(Paths::dataDir()) / kOutboxFolder).string();
}

std::string MFMailComposeViewController::messageText() const {
    std::string to;
    for (const auto& r : to_) to += (to.empty() ? "" : ", ") + oneLine(r);
    std::string text = "To: " + to + "\r\n";
    text += "Subject: " + headerText(subject_) + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += std::string("Content-Type: ") + (isHTML_ ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
    text += "Content-Transfer-Encoding: 8bit\r\n\r\n";
    text += crlf(body_);
    return text;
}

void MFMailComposeViewController::send() {
    namespace fs = std::filesystem;
    const fs::path folder = outboxFolder();
    std::error_code ec;
    // An error here is not reported on its own: without the folder the write below fails and
    // supplies the message.
    fs::create_directories(folder, ec);
    fs::path path;
    for (int n = 1;; ++n) {  // never replaces an earlier mail
        path = folder / ("mail-" + std::to_string(n) + ".eml");
        if (!fs::exists(path, ec)) break;
    }
    std::string error;
    if (!AtomicFile::writeAtomically(path.string(), messageText(), &error)) {
        Console::line("mail: could not be written to " + path.string() + ": " + error);
        finish(MFMailComposeResult::Failed, error);
        return;
    }
    // Set before finish, so the delegate can already read it.
    writtenPath_ = path.string();
    Console::line("mail: written to " + path.string() + " (not sent)");
    finish(MFMailComposeResult::Sent, std::nullopt);
}

void MFMailComposeViewController::cancel() { finish(MFMailComposeResult::Cancelled, std::nullopt); }

void MFMailComposeViewController::finish(MFMailComposeResult result, std::optional<std::string> error) {
    // Keeps the controller alive through the callback, in which the delegate may drop its last
    // owner.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->mailComposeControllerDidFinish(*this, result, error);
}

CGRect MFMailComposeViewController::sendButtonFrame() const {
    auto sheet = sheet_.lock();
    return sheet ? sheet->confirmFrame() : CGRect{};
}

CGRect MFMailComposeViewController::cancelButtonFrame() const {
    auto sheet = sheet_.lock();
    return sheet ? sheet->cancelFrame() : CGRect{};
}

void MFMailComposeViewController::loadView() {
    // The controller holds the sheet and the sheet holds these closures, so a strong pointer in
    // them would make a cycle and neither would be freed.
    const std::weak_ptr<MFMailComposeViewController> weak =
        std::static_pointer_cast<MFMailComposeViewController>(shared_from_this());
    auto sheet = std::make_shared<ComposeSheetView>(
        "New Message", "Cancel", "Send",
        [weak] {
            if (auto self = weak.lock()) self->cancel();
        },
        [weak] {
            if (auto self = weak.lock()) self->send();
        });
    std::string to;
    for (const auto& r : to_) to += (to.empty() ? "" : ", ") + r;
    // A snapshot: setters called after this change the mail but not the lines shown.
    sheet->setLines({"To: " + to, "Subject: " + subject_});
    sheet_ = sheet;
    setView(sheet);
}

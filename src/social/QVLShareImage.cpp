/*
 * Builds the score card from its layout, fills it and has a view's renderer turn it into a
 * picture. The layout loader creates the card through the registered factory and hands over its
 * views by outlet name; configure then writes into whichever outlets are still alive. makeCard
 * must therefore run after registerClasses, and the card must stay owned until the drawing is
 * done, because the outlets do not keep their views.
 */
#include "social/QVLShareImage.h"

#include "platform/app/SKView.h"
#include "platform/foundation/Console.h"
#include "zpsdk/ZPAppIcon.h"

namespace {

// Stores the view only if it has the outlet's own type. A mismatch leaves the slot as it was and
// returns false, which connectOutlet passes on to its caller.
template <class T>
bool take(std::weak_ptr<T>& slot, const std::shared_ptr<UIView>& view) {
    auto typed = std::dynamic_pointer_cast<T>(view);
    if (!typed) return false;
    slot = typed;
    return true;
}

}  // namespace

void QVLShareImage::registerClasses() {
    UINib::registerClass("QVLShareImage", [] { return std::make_shared<QVLShareImage>(); });
}

bool QVLShareImage::connectOutlet(std::string_view outlet, const std::shared_ptr<UIView>& view) {
    if (outlet == "screenShot") return take(screenShot, view);
    if (outlet == "iconImage") return take(iconImage, view);
    if (outlet == "bestScoreLabel") return take(bestScoreLabel, view);
    if (outlet == "lightEffect") return take(lightEffect, view);
    if (outlet == "medal") return take(medal, view);
    if (outlet == "dotLabel") return take(dotLabel, view);
    return false;
}

std::string QVLShareImage::groupedScore(long long score, std::string_view separator) {
    if (score < 1) return "0";
    const std::string digits = std::to_string(score);
    std::string out;
    // Room for at least as many separators as are needed: six digits reserve two and use one.
    out.reserve(digits.size() + (digits.size() / 3) * separator.size());
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t fromRight = digits.size() - i;  // 1 for the last digit
        // A separator goes before a digit that has a multiple of three digits from itself to the
        // end, but never before the first. With "." 1234567 gets one at i = 1 (6 left) and i = 4
        // (3 left), giving 1.234.567, while 123456 skips i = 0 and gives 123.456.
        if (i > 0 && fromRight % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

void QVLShareImage::configure(long long score, const std::optional<UIImage>& screenshot,
                              const std::optional<std::string>& medalImageName) {
    // Medal and its glow: both shown only with an image to show.
    std::optional<UIImage> medalImage;
    // A name with no matching image counts as no medal, so the glow never shows alone for it.
    if (medalImageName && !medalImageName->empty()) medalImage = UIImages::named(*medalImageName);
    auto medalView = medal.lock();
    auto glow = lightEffect.lock();
    if (medalImage) {
        if (medalView) {
            medalView->setImage(std::move(medalImage));
            medalView->setHidden(false);
        }
        if (glow) glow->setHidden(false);
    } else {
        if (medalView) medalView->setHidden(true);
        if (glow) glow->setHidden(true);
    }

    if (auto label = bestScoreLabel.lock()) {
        std::string separator;
        if (auto dot = dotLabel.lock()) {
            // The text is read before the label leaves the card; the local pointer keeps the label
            // alive until both are done.
            separator = dot->text().value_or("");
            dot->removeFromSuperview();
        }
        label->setText(groupedScore(score, separator));
    }

    if (auto icon = iconImage.lock()) {
        // Without an application icon the picture set by the layout stays.
        if (auto image = appIconImage()) icon->setImage(std::move(image));
    }

    if (auto shot = screenShot.lock()) shot->setImage(screenshot);
}

std::shared_ptr<QVLShareImage> QVLShareImage::makeCard(long long score, const std::optional<UIImage>& screenshot) {
    if (!UINib::exists(kNibName)) {
        Console::line(std::string("share picture: no layout ") + kNibName);
        return nullptr;
    }
    auto nib = UINib::nibWithName(kNibName);
    if (!nib) return nullptr;  // the loader said why
    const auto views = nib->instantiate();
    // The vector owns the views only within this function; the returned pointer keeps the card,
    // and with it the view tree the outlets point into.
    auto card = views.empty() ? nullptr : std::dynamic_pointer_cast<QVLShareImage>(views.front());
    if (!card) {
        Console::line(std::string("share picture: the first view of ") + nib->fileName() + " is not a QVLShareImage");
        return nullptr;
    }
    card->configure(score, screenshot, std::nullopt);
    return card;
}

std::optional<UIImage> QVLShareImage::renderPicture(SKView& view, long long score,
                                                    const std::optional<UIImage>& screenshot, double scale) {
    auto card = makeCard(score, screenshot);
    if (!card) return std::nullopt;
    // The card lives just for this call and is released once the picture is made.
    return view.imageOfView(*card, scale);
}

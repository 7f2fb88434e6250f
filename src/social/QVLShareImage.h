// QVLShareImage: the score card the player shares from the game-over screen, laid out in the
// layout "QVLShareImage": the game's screenshot, the application's icon, the best stamp count
// and, for a medal, the medal with a glow behind it. It is drawn into a picture, never shown.
//
// The outlets are set by the layout and held weakly (the card's view tree owns the views); any
// that the layout leaves unconnected is skipped. The group separator of the score is the text
// of dotLabel, which leaves the card once the score is written.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/app/UIImage.h"
#include "platform/app/UIImageView.h"
#include "platform/app/UILabel.h"
#include "platform/app/UINib.h"
#include "platform/app/UIView.h"

class SKView;

class QVLShareImage : public UIView, public UINibOutletOwner {
public:
    static constexpr const char* kNibName = "QVLShareImage";

    QVLShareImage() = default;
    explicit QVLShareImage(CGRect frame) : UIView(frame) {}

    // The layout's class name, for the layout loader.
    static void registerClasses();

    std::weak_ptr<UIImageView> screenShot;
    std::weak_ptr<UIImageView> iconImage;
    std::weak_ptr<UILabel> bestScoreLabel;
    std::weak_ptr<UIImageView> lightEffect;
    std::weak_ptr<UIImageView> medal;
    std::weak_ptr<UILabel> dotLabel;

    // Fills the card: the medal (shown with its glow only when the image exists), the score
    // grouped in threes, the icon, the screenshot (or none).
    void configure(long long score, const std::optional<UIImage>& screenshot,
                   const std::optional<std::string>& medalImageName);

    // A score below 1 is "0"; otherwise the digits with the separator between groups of three
    // from the right.
    static std::string groupedScore(long long score, std::string_view separator);

    bool connectOutlet(std::string_view outlet, const std::shared_ptr<UIView>& view) override;

    // The card from the layout, configured with the score and the screenshot and no medal;
    // none (one console line) when the layout is missing or damaged or its first view is not a
    // card.
    static std::shared_ptr<QVLShareImage> makeCard(long long score, const std::optional<UIImage>& screenshot);
    // That card drawn into a picture of its bounds at the scale through the view's renderer;
    // none when there is no card or nothing to draw with (no GL context).
    static std::optional<UIImage> renderPicture(SKView& view, long long score,
                                                const std::optional<UIImage>& screenshot, double scale);
};

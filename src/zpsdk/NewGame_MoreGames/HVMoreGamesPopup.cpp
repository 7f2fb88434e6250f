#include "zpsdk/NewGame_MoreGames/HVMoreGamesPopup.h"

std::shared_ptr<HVMoreGamesPopup> HVMoreGamesPopup::create(const SKNodePtr& atPlace, std::string_view fileNamed,
                                                           std::weak_ptr<HVMoreGamesPopupDelegate> delegate,
                                                           float zPosition) {
    if (!atPlace || !builder) return nullptr;
    return builder(atPlace, std::string(fileNamed), std::move(delegate), zPosition);
}

void HVMoreGamesPopup::show() { setHidden(false); }

void HVMoreGamesPopup::moreGamesNodeDidShowGames() {
    setHidden(false);
    if (auto d = delegate.lock()) d->moreGamesPopupDidShowGames();
}

#include "zpsdk/NewGame_MoreGames/HVMoreGamesNode.h"

std::shared_ptr<HVMoreGamesNode> HVMoreGamesNode::create(const SKNodePtr& atPlace, std::string_view fileNamed,
                                                         std::weak_ptr<HVMoreGamesDelegate> delegate) {
    if (!atPlace || !builder) return nullptr;
    return builder(atPlace, std::string(fileNamed), std::move(delegate));
}

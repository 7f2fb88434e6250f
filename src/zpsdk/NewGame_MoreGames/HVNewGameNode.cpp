#include "zpsdk/NewGame_MoreGames/HVNewGameNode.h"

std::shared_ptr<HVNewGameNode> HVNewGameNode::create(const SKNodePtr& atPlace, std::string_view fileNamed) {
    if (!atPlace || !builder) return nullptr;
    return builder(atPlace, std::string(fileNamed));
}

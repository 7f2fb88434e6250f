#include "zpsdk/NewGame_MoreGames/HVNewGameGifNode.h"

#include <vector>

#include "platform/services/RemoteConfig.h"

std::optional<NewGameGifInfo> newGameGifInfo() {
    const auto value = RemoteConfig::shared().text("Quorvel_NewGameGif");
    if (!value) return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = value->find(',', start);
        parts.push_back(value->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (parts.size() <= 2) return std::nullopt;
    return NewGameGifInfo{parts[0], parts[1], parts[2]};
}

std::shared_ptr<HVNewGameGifNode> HVNewGameGifNode::create(const SKNodePtr& atPlace, std::string_view fileNamed) {
    if (!atPlace || !builder) return nullptr;
    return builder(atPlace, std::string(fileNamed));
}

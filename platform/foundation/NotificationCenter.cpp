#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string_view name, const void* sender,
                                                          Handler handler) {
    if (!handler) return 0;
    const Token token = nextToken_++;
    observers_.push_back(std::make_shared<Observer>(Observer{token, std::string(name), sender, std::move(handler)}));
    return token;
}

void NotificationCenter::removeObserver(Token token) {
    auto it = std::find_if(observers_.begin(), observers_.end(), [&](const auto& o) { return o->token == token; });
    if (it == observers_.end()) return;
    (*it)->removed = true;  // a post in progress holds it and must skip it
    observers_.erase(it);
}

void NotificationCenter::post(std::string_view name, const void* sender, DictionaryPtr userInfo) {
    post(Notification{std::string(name), sender, {}, std::move(userInfo)});
}

void NotificationCenter::post(Notification notification) {
    // A snapshot, so observers added by a handler wait for the next post and removal cannot
    // invalidate the walk; the shared pointers keep a handler alive while it runs.
    const auto snapshot = observers_;
    for (const auto& o : snapshot) {
        if (o->removed) continue;
        if (!o->name.empty() && o->name != notification.name) continue;
        if (o->sender && o->sender != notification.sender) continue;
        o->handler(notification);
    }
}

// Named notifications delivered synchronously, on the posting (main) thread, to closure observers
// in the order they were added. An observer removed during a post is not called afterwards; one
// added during a post first hears the next post. Observers are held by the centre until removed,
// so a closure that refers to its owner captures it weakly.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

struct Notification {
    std::string name;
    const void* sender = nullptr;  // identity of the poster, matched against observer filters
    std::any object;               // the posted object, if any
    DictionaryPtr userInfo;        // may be null
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using Token = std::uint64_t;  // 0 is never a valid token

    static NotificationCenter& defaultCenter();

    // An empty name observes every notification; a non-null sender only posts by that sender.
    Token addObserver(std::string_view name, const void* sender, Handler handler);
    void removeObserver(Token token);

    void post(std::string_view name, const void* sender = nullptr, DictionaryPtr userInfo = nullptr);
    void post(Notification notification);

    size_t observerCount() const { return observers_.size(); }

private:
    struct Observer {
        Token token;
        std::string name;
        const void* sender;
        Handler handler;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
    Token nextToken_ = 1;
};

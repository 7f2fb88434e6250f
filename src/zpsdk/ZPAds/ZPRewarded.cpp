#include "zpsdk/ZPAds/ZPRewarded.h"

#include "platform/foundation/UserDefaults.h"

ZPRewarded& ZPRewarded::shared() {
    static ZPRewarded manager;
    return manager;
}

bool ZPRewarded::isVideoReady() {
    if (readyOverride_) return *readyOverride_;
    return UserDefaults::standard().boolean(kDebugVideoReadyKey);
}

void ZPRewarded::loadVideo() {
    ++loadVideoCalls_;
    if (isVideoReady()) return;
    ++loadRequests_;
}

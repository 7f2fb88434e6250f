// UserProfile: one Facebook user, the player or one of the player's friends: the Facebook id, the
// names, the avatar and the cloud data that holds the best stamp counts ("beststamp_<mode>").
//
// Cloud records live at "users"/<cloud user id>: the child "fb_id" holds the Facebook id and
// the child "data" the best stamps. The player's own record is observed for as long as the
// observation lasts (its handler holds the profile weakly); a friend's is read once, found by
// its "fb_id".
//
// Main thread only, except the avatar download, which runs on the network worker and is decoded on
// the background queue under the picture budget, handing the picture back to the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/UIImage.h"
#include "platform/foundation/Value.h"
#include "platform/services/CloudDatabase.h"
#include "platform/services/FacebookPlatform.h"

class UserProfile : public std::enable_shared_from_this<UserProfile> {
public:
    using AvatarCompletion = std::function<void(const std::optional<UIImage>& image)>;
    static constexpr int kAvatarPixels = 100;
    static constexpr double kAvatarTimeoutSeconds = 30;

    // A friend's profile, filled in from the friends reply.
    UserProfile() = default;
    // The player's profile: id, names and the avatar address (normal picture, 100 x 100).
    explicit UserProfile(const FacebookPlatform::Profile& facebookProfile);
    virtual ~UserProfile();

    // True when the last read found no record (own profile) or no matching record with data (friend).
    bool isNewAccount = true;
    // The cloud user id; only the player's own profile has one.
    std::string firebase_id;
    std::string fb_id;
    std::string name;
    std::optional<std::string> firstName;
    std::optional<std::string> middleName;
    std::optional<std::string> lastName;
    std::optional<std::string> avatarURL;
    // The record's "data" map; none before the first read.
    DictionaryPtr firebaseData;

    bool isFriend() const { return firebase_id.empty(); }
    // Whether a text parses as an absolute address (scheme and all).
    static bool isValidAddress(const std::string& text);

    // Reads the record into firebaseData and isNewAccount, then calls the completion: a friend's
    // once; the player's on every change of the record, until stopObservingCloudData.
    void fetchCloudData(std::function<void()> completion);
    // Writes each firebaseData entry at "users"/<uid>/"data"/<key>, then "fb_id". Nothing
    // without data; keys that are no valid database key are skipped.
    virtual void saveCloudData();
    // Ends the observation of the own record (the account manager ends it when this profile is
    // logged out or replaced by another account).
    void stopObservingCloudData();
    // A same-account refresh: this profile takes over the other's observation and cloud data.
    void takeOverCloudRecord(UserProfile& replaced);
    bool isObservingCloudData() const { return observation_ != 0; }

    // Hands over the avatar, downloading it once if needed; calls that arrive while the download
    // runs wait for it. A failed download caches nothing.
    void loadAvatar(AvatarCompletion completion = nullptr);
    const std::optional<UIImage>& cachedAvatar() const { return _avatarImage; }

private:
    void applyFriendSnapshot(const DataSnapshot& snapshot);
    void applyOwnSnapshot(const DataSnapshot& snapshot);
    void finishAvatarDownload(std::optional<UIImage> image);

    std::optional<UIImage> _avatarImage;
    std::vector<AvatarCompletion> getAvatarImageBlocks;
    DatabaseReference observedRecord_;
    DatabaseObserverHandle observation_ = 0;
};
using UserProfilePtr = std::shared_ptr<UserProfile>;

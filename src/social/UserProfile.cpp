/*
 * Reads and writes one user's cloud record and downloads the avatar. fetchCloudData takes one of
 * two paths: a profile without a cloud user id is looked up once by its Facebook id, while the
 * player's own record is observed and each change replaces firebaseData. The database root comes
 * from the shared account manager. Avatar requests share one download through a list of waiting
 * completions, and only the main thread touches that list. Callbacks hold the profile weakly, so
 * an answer that arrives after the profile is gone is dropped and its completion is not called.
 */
#include "social/UserProfile.h"

#include "platform/foundation/BackgroundQueue.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/MainQueue.h"
#include "platform/foundation/Url.h"
#include "social/FacebookAccountManager.h"

namespace {

constexpr const char* kUsers = "users";
constexpr const char* kFacebookIdKey = "fb_id";
constexpr const char* kDataKey = "data";

DatabaseReference usersRoot() { return FacebookAccountManager::shared().ref().child(kUsers); }

}  // namespace

bool UserProfile::isValidAddress(const std::string& text) { return Url::parse(text).has_value(); }

UserProfile::UserProfile(const FacebookPlatform::Profile& facebookProfile)
    : fb_id(facebookProfile.userID),
      name(facebookProfile.name),
      firstName(facebookProfile.firstName),
      middleName(facebookProfile.middleName),
      lastName(facebookProfile.lastName) {
    auto address = FacebookPlatform::pictureURL(facebookProfile, FacebookPlatform::PictureMode::normal, kAvatarPixels,
                                                kAvatarPixels);
    // An address that does not parse is left out, and loadAvatar then answers with no picture
    // without trying a download.
    if (address && isValidAddress(*address)) avatarURL = std::move(address);
}

// An observation's completion may hold its profile, so a profile that is going away has no
// observation left to end (or is being released by the database itself).
UserProfile::~UserProfile() = default;

// ---- Cloud records --------------------------------------------------------------------------------

void UserProfile::fetchCloudData(std::function<void()> completion) {
    const std::weak_ptr<UserProfile> weak = weak_from_this();
    // The choice rests on firebase_id, so the player's id has to be set before the first fetch;
    // otherwise the profile is read as a friend.
    if (isFriend()) {
        usersRoot().queryOrderedByChild(kFacebookIdKey).queryEqualTo(Value(fb_id)).observeSingleEvent(
            [weak, completion](const DataSnapshot& snapshot) {
                auto self = weak.lock();
                if (!self) return;
                self->applyFriendSnapshot(snapshot);
                if (completion) completion();
            },
            [weak, completion](const DatabaseError& error) {
                // A failed read counts as no score, so whoever waits for all friends is answered.
                auto self = weak.lock();
                if (!self) return;
                Console::line("friend record " + self->fb_id + " could not be read: " + error.description);
                self->firebaseData = Dictionary::make();
                self->isNewAccount = true;
                if (completion) completion();
            });
        return;
    }

    // Ending the earlier observation first keeps a repeated fetch from leaving two handlers on the
    // record, each calling its completion.
    stopObservingCloudData();
    // The reference is kept because the handle has to be removed from the same record later, even
    // if firebase_id has changed by then.
    observedRecord_ = usersRoot().child(firebase_id);
    observation_ = observedRecord_.observe(
        [weak, completion](const DataSnapshot& snapshot) {
            auto self = weak.lock();
            if (!self) return;
            self->applyOwnSnapshot(snapshot);
            if (completion) completion();
        },
        [weak](const DatabaseError& error) {
            auto self = weak.lock();
            if (!self) return;
            Console::line("cloud record " + self->firebase_id + " could not be read: " + error.description);
            // Clearing the handle makes isObservingCloudData false and a later stop a no-op. The
            // completion is not called here, and the data read earlier stays.
            self->observation_ = 0;
        });
}

void UserProfile::applyFriendSnapshot(const DataSnapshot& snapshot) {
    // The "nothing found" answer is set first, so each early return below leaves empty data and a
    // new account instead of values from an earlier read.
    firebaseData = Dictionary::make();
    isNewAccount = true;
    const DictionaryPtr matches = snapshot.exists() ? snapshot.value.asDictionary() : nullptr;
    if (!matches || matches->empty()) return;
    // The query answers with a map from cloud user id to record, so the record is one level down.
    // If several records carry the same Facebook id, the first entry counts. For {"u1": {"fb_id":
    // "7", "data": {"beststamp_classic": 12}}} firebaseData becomes {"beststamp_classic": 12}.
    const DictionaryPtr record = matches->entries().begin()->second.asDictionary();
    if (!record) return;
    if (const DictionaryPtr data = record->dictionary(kDataKey)) {
        firebaseData = data;
        isNewAccount = false;
    }
}

void UserProfile::applyOwnSnapshot(const DataSnapshot& snapshot) {
    if (!snapshot.exists()) {
        firebaseData = Dictionary::make();
        isNewAccount = true;
        return;
    }
    const DictionaryPtr record = snapshot.value.asDictionary();
    const DictionaryPtr data = record ? record->dictionary(kDataKey) : nullptr;
    // A record without "data" gives an empty map but is still an existing account, unlike a
    // friend's, which then counts as new.
    firebaseData = data ? data : Dictionary::make();
    isNewAccount = false;
}

void UserProfile::saveCloudData() {
    if (!firebaseData) return;
    const DatabaseReference record = usersRoot().child(firebase_id);
    if (!record.isValid()) return;  // the refusal is on the console already
    const DatabaseReference data = record.child(kDataKey);
    // Entries are written one by one rather than as a whole map, so keys that exist only in the
    // cloud are not overwritten.
    for (const auto& [key, value] : firebaseData->entries()) {
        if (!CloudDatabase::isValidKey(key)) {
            Console::line("cloud record " + firebase_id + ": skipped the data key \"" + key.substr(0, 64) + "\"");
            continue;
        }
        data.child(key).setValue(value);
    }
    // This is the field the friend lookup searches by; without it other players could not find
    // this record.
    record.child(kFacebookIdKey).setValue(Value(fb_id));
}

void UserProfile::stopObservingCloudData() {
    if (!observation_) return;
    observedRecord_.removeObserver(observation_);
    observation_ = 0;
}

void UserProfile::takeOverCloudRecord(UserProfile& replaced) {
    // Given itself, the profile would end the very observation it is meant to keep.
    if (&replaced == this) return;
    firebaseData = replaced.firebaseData;
    isNewAccount = replaced.isNewAccount;
    // The replaced profile's observation keeps serving the record; this profile now owns its handle.
    stopObservingCloudData();
    observedRecord_ = replaced.observedRecord_;
    observation_ = replaced.observation_;
    // With its handle cleared, a later stopObservingCloudData on the replaced profile does nothing
    // and cannot end the observation handed over.
    replaced.observation_ = 0;
}

// ---- Avatar ---------------------------------------------------------------------------------------

void UserProfile::loadAvatar(AvatarCompletion completion) {
    Console::line("getAvatarImage " + fb_id);
    if (_avatarImage) {
        if (completion) completion(_avatarImage);
        return;
    }
    if (!avatarURL) {
        if (completion) completion(std::nullopt);
        return;
    }
    // An empty completion is queued too, because the length of the list is what shows that a
    // download is running. Of three calls in a row, the first makes it 1 and starts the download;
    // the others make it 2 and 3 and just wait.
    getAvatarImageBlocks.push_back(std::move(completion));
    if (getAvatarImageBlocks.size() != 1) return;  // a download is already running

    Console::line("getAvatarImage " + fb_id + " run dispatchQueue");
    const std::weak_ptr<UserProfile> weak = weak_from_this();
    Http::getOnSessionQueue(*avatarURL, {}, kAvatarTimeoutSeconds,
                            [weak, address = *avatarURL](const Http::Response& response) {
        if (weak.expired()) return;
        auto finish = [weak](std::optional<UIImage> image) {
            MainQueue::main().asyncFromAnyThread([weak, image = std::move(image)]() mutable {
                if (auto self = weak.lock()) self->finishAvatarDownload(std::move(image));
            });
        };
        // Failures also go through finish: the list has to be emptied, or later calls would wait
        // for a download that is no longer running.
        if (!response.ok()) return finish(std::nullopt);
        // Decoded on the background queue under the picture budget; the profile is touched on the
        // main thread only.
        BackgroundQueue::async([body = response.body, address, finish] {
            finish(UIImage::fromData(body, Url::printable(address)));
        });
    });
}

void UserProfile::finishAvatarDownload(std::optional<UIImage> image) {
    if (image) _avatarImage = std::move(image);
    std::vector<AvatarCompletion> waiting;
    // The list is emptied before the completions run, so one that calls loadAvatar again does not
    // change the vector being walked. After a failure such a call finds an empty list and starts a
    // new download; after a success it gets the cached picture at once.
    waiting.swap(getAvatarImageBlocks);
    for (auto& completion : waiting)
        if (completion) completion(_avatarImage);
}

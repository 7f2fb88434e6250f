/*
 * Local bests and the signed-in profile's cloud dictionary hold the same records under different
 * keys, and the event decides which way they are copied. Logging in to an existing account keeps
 * the higher value, switching to one takes that account's value, and a finished game can only
 * raise the cloud side. The two delegate methods change the profile's dictionary without saving
 * it; the account manager saves it after they return.
 */
#include "player/QVLUserData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"

namespace {

// Only these modes are compared with or written to the cloud; the best of any other mode stays
// local.
constexpr QVLGameMode kCloudModes[] = {QVLGameMode::classic, QVLGameMode::relax};

std::function<void()>& bestLabelRefresher() {
    static std::function<void()> refresh;
    return refresh;
}

// The values must ascend, because increaseModePlayCount looks them up by binary search. The ranges
// give 29 + 7 + 9 values and the list 11 more, 56 in all.
constexpr std::array<int, 56> makeMilestones() {
    std::array<int, 56> m{};
    size_t i = 0;
    for (int n = 2; n <= 30; ++n) m[i++] = n;
    for (int n = 40; n <= 100; n += 10) m[i++] = n;
    for (int n = 200; n <= 1000; n += 100) m[i++] = n;
    for (int n : {2000, 3000, 4000, 5000, 10000, 20000, 30000, 40000, 50000, 100000, 200000}) m[i++] = n;
    return m;
}
constexpr std::array<int, 56> kMilestones = makeMilestones();
// Too few values would leave zeros at the end, which this catches; one too many already fails to
// compile as an out-of-bounds write in a constant expression.
static_assert(kMilestones.back() == 200000);

int clampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// A cloud entry counts only when it holds a whole number.
std::optional<long long> cloudInteger(const DictionaryPtr& data, const std::string& key) {
    if (!data) return std::nullopt;
    const Value* v = data->find(key);
    if (!v) return std::nullopt;
    if (v->isInteger()) return *v->asInteger();
    // 12.0 counts as 12, while 12.5, NaN and the infinities count as no entry. The magnitude limit
    // keeps the cast within long long.
    if (v->isReal()) {
        const double d = *v->asNumber();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9.2e18) return static_cast<long long>(d);
    }
    return std::nullopt;
}

std::string cloudKey(QVLGameMode mode) { return modeKey("beststamp", mode); }

// Returns the profile's own pointer by reference, creating a missing dictionary first, so what a
// caller sets lands in the profile. The profile must not be null.
DictionaryPtr& cloudData(const UserProfilePtr& profile) {
    if (!profile->firebaseData) profile->firebaseData = Dictionary::make();
    return profile->firebaseData;
}

std::string playTimeEventName(QVLGameMode mode, int seconds) {
    const std::string head = "END_" + std::string(modeWord(mode)) + "_";
    if (seconds < 60) return head + std::to_string(seconds) + "s";
    if (seconds % 60 == 0) return head + std::to_string(seconds / 60) + "m";
    return head + std::to_string(seconds / 60) + "m_" + std::to_string(seconds % 60) + "s";
}

}  // namespace

QVLUserData& QVLUserData::shared() {
    // This static pointer owns the delegate for the life of the process;
    // FacebookAccountManager::install passes it on only as a weak pointer.
    static const std::shared_ptr<QVLUserData> instance = [] {
        auto data = std::make_shared<QVLUserData>();
        FacebookAccountManager::shared().setDelegate(data);
        return data;
    }();
    return *instance;
}

QVLUserData::QVLUserData(UserDefaults* store) : store_(store) {}

UserDefaults& QVLUserData::store() const { return store_ ? *store_ : UserDefaults::standard(); }

const std::array<int, 56>& QVLUserData::playCountMilestones() { return kMilestones; }

void QVLUserData::setBestLabelRefresher(std::function<void()> refresh) {
    bestLabelRefresher() = std::move(refresh);
}

void QVLUserData::refreshBestLabel() {
    if (bestLabelRefresher()) bestLabelRefresher()();
}

long long QVLUserData::readInteger(const std::string& key) const {
    return store().integer(key);
}

int QVLUserData::bestStamp(QVLGameMode mode) const {
    return clampToInt(readInteger(modeKey(kQVLBestStampPrefix, mode)));
}

void QVLUserData::setBestStamp(int value, QVLGameMode mode) { storeModeInteger(value, kQVLBestStampPrefix, mode); }

void QVLUserData::storeModeInteger(long long value, std::string_view prefix, QVLGameMode mode) {
    store().set(modeKey(prefix, mode), Value(value));
    store().synchronize();
}

int QVLUserData::bestScore(QVLGameMode mode) {
    const long long stored = readInteger(modeKey(kQVLBestScorePrefix, mode));
    if (mode != QVLGameMode::classic || stored != 0) return clampToInt(stored);
    // An earlier version kept the classic best points under another key; carry it over.
    const long long legacy = readInteger(kQVLLegacyBestScoreKey);
    // Any value but 0 makes the next call return at the check above; a legacy 0 is written too,
    // and the next call comes here again.
    storeModeInteger(legacy, kQVLBestScorePrefix, QVLGameMode::classic);
    return clampToInt(legacy);
}

int QVLUserData::modePlayCount(QVLGameMode mode) const {
    return clampToInt(readInteger(modeKey(kQVLPlayCountPrefix, mode)));
}

void QVLUserData::setModePlayCount(int value, QVLGameMode mode) {
    storeModeInteger(value, kQVLPlayCountPrefix, mode);
}

void QVLUserData::increaseModePlayCount(QVLGameMode mode) {
    const int current = modePlayCount(mode);
    const int n = current == std::numeric_limits<int>::max() ? current : current + 1;
    setModePlayCount(n, mode);
    if (std::binary_search(kMilestones.begin(), kMilestones.end(), n))
        Analytics::logEvent("PLAY_" + std::string(modeWord(mode)) + "_" + std::to_string(n));
}

void QVLUserData::uploadBestStamps() {
    const UserProfilePtr profile = FacebookAccountManager::shared().myProfile();
    if (!profile) return;
    bool changed = false;
    for (QVLGameMode mode : kCloudModes) {
        const int local = bestStamp(mode);
        const auto cloud = cloudInteger(profile->firebaseData, cloudKey(mode));
        // Cloud 15 against local 12 is left alone, cloud 9 is raised to 12. A missing or
        // fractional entry is written even when the local best is 0.
        if (cloud && *cloud >= local) continue;
        cloudData(profile)->set(cloudKey(mode), Value(local));
        changed = true;
    }
    if (changed) profile->saveCloudData();
}

std::vector<std::string> QVLUserData::gameEndEventNames(QVLGameMode mode, int stampCount, double playTime) {
    std::vector<std::string> names;
    if (!std::isnan(playTime)) {
        // Whole seconds, truncated; every threshold not below the time gets its event.
        const double t = std::trunc(playTime);
        // 1430.8 seconds truncates to 1430 and gives 1500, 1470 and 1440, named "25m", "24m_30s"
        // and "24m". From 1501 seconds on there is no time event.
        for (int threshold = 1500; threshold >= 30 && threshold >= t; threshold -= 30)
            names.push_back(playTimeEventName(mode, threshold));
    }
    static const std::vector<int> stampThresholds = [] {
        std::vector<int> s;
        for (int v = 600; v >= 200; v -= 20) s.push_back(v);
        for (int v = 190; v >= 10; v -= 10) s.push_back(v);
        s.push_back(5);
        return s;
    }();
    // The thresholds descend, so the first match is the highest: 215 stamps give "200tens", 7 give
    // "5tens", and fewer than 5 give nothing.
    for (int threshold : stampThresholds) {
        if (stampCount >= threshold) {
            names.push_back("END_" + std::string(modeWord(mode)) + "_" + std::to_string(threshold) + "tens");
            break;
        }
    }
    return names;
}

void QVLUserData::logGameEndEvents(QVLGameMode mode, int stampCount, double playTime) {
    uploadBestStamps();
    for (const auto& name : gameEndEventNames(mode, stampCount, playTime)) Analytics::logEvent(name);
}

// For an existing account both sides end at the higher value: cloud 40 and local 25 give 40, cloud
// 10 and local 25 give 25. A new account's cloud entries are not read but filled from the local
// bests. The label is refreshed last, when the store holds the merged values.
void QVLUserData::FacebookAccountManagerLogInAccount(const UserProfilePtr& myProfile) {
    if (!myProfile) return;
    DictionaryPtr& data = cloudData(myProfile);
    for (QVLGameMode mode : kCloudModes) {
        if (!myProfile->isNewAccount) {
            const auto cloud = cloudInteger(data, cloudKey(mode));
            if (cloud && *cloud > bestStamp(mode)) setBestStamp(clampToInt(*cloud), mode);
        }
        data->set(cloudKey(mode), Value(bestStamp(mode)));
    }
    refreshBestLabel();
}

void QVLUserData::FacebookAccountManagerSwitchToOtherAccount(const UserProfilePtr& myProfile) {
    if (!myProfile) return;
    DictionaryPtr& data = cloudData(myProfile);
    for (QVLGameMode mode : kCloudModes) {
        // With local 25 and cloud 10 this ends at 10, where a login would keep 25. A new account
        // skips the reset, so the local bests stay and are copied to it.
        if (!myProfile->isNewAccount) {
            // The other account's record wins outright; a mode it lacks starts again from 0.
            setBestStamp(0, mode);
            if (const auto cloud = cloudInteger(data, cloudKey(mode))) setBestStamp(clampToInt(*cloud), mode);
        }
        data->set(cloudKey(mode), Value(bestStamp(mode)));
    }
    refreshBestLabel();
}

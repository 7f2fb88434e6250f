/*
 * Answers ad loads from settings shared by the whole process. load counts the request and queues a
 * delayed callback, which chooses between an ad and an error when it runs and then tells the
 * loader's delegate. reset clears the override and the count but leaves queued answers to run.
 */
#include "platform/services/NativeAds.h"

#include <utility>

#include "platform/foundation/MainQueue.h"
#include "platform/services/DevSettings.h"

namespace {

struct State {
    std::optional<NativeAdSettings::Outcome> override;
    int loads = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

NativeAdContent NativeAdContent::sample() {
    NativeAdContent c;
    c.headline = "Sample native ad";
    c.body = "A local test ad: nothing here comes from the network.";
    c.callToAction = "OPEN";
    c.icon = Icon{"NativeAdSampleIcon"};
    c.starRating = 4.5;
    c.advertiser = "Test advertiser";
    return c;
}

void NativeAd::click() {
    ++clicks_;
    if (auto d = delegate.lock()) d->nativeAdWillLeaveApplication(*this);
}

std::shared_ptr<NativeAdLoader> NativeAdLoader::make(std::string unitId) {
    return std::make_shared<NativeAdLoader>(std::move(unitId));
}

void NativeAdLoader::load(AdRequest request) {
    request_ = std::move(request);
    ++state().loads;
    loading_ = true;
    const unsigned generation = ++generation_;
    std::weak_ptr<NativeAdLoader> weak = weak_from_this();
    MainQueue::main().asyncAfter(AdClientSettings::loadDelay(), [weak, generation] {
        auto self = weak.lock();
        // Two loads in a row take generations 1 and 2; the first callback finds 2 and leaves, so
        // one answer arrives. A loader freed meanwhile gets none.
        if (!self || self->generation_ != generation || !self->loading_) return;
        // Cleared before the delegate is called, so a load started from the callback stays marked
        // as loading.
        self->loading_ = false;
        // Read now and not in load, so an override set during the delay still counts.
        const auto outcome = NativeAdSettings::loadOutcome();
        auto d = self->delegate.lock();
        if (!d) return;
        if (outcome.fill) d->adLoaderDidReceive(*self, std::make_shared<NativeAd>(*outcome.fill));
        else d->adLoaderDidFail(*self, outcome.error);
    });
}

void NativeAdSettings::setLoadOverride(std::optional<Outcome> outcome) { state().override = std::move(outcome); }

NativeAdSettings::Outcome NativeAdSettings::loadOutcome() {
    if (state().override) return *state().override;
    if (DevSettings::boolean(kDebugLoadsKey)) return Outcome::fills(NativeAdContent::sample());
    return Outcome::fail();
}

int NativeAdSettings::loadCount() { return state().loads; }

void NativeAdSettings::reset() { state() = State{}; }

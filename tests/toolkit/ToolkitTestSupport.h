// Shared helpers of the toolkit tests: a device profile that is put back after each test and a
// scripted random source.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/app/DeviceProfile.h"
#include "platform/foundation/Random.h"

class ProfileGuard {
public:
    ProfileGuard() : saved_(DeviceProfile::current()) {}
    ~ProfileGuard() { DeviceProfile::current() = saved_; }

private:
    DeviceProfile saved_;
};

// Hands out the given 32-bit values in order; running dry is a test failure.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<std::uint32_t> values) : values_(std::move(values)) {}
    std::uint32_t next32() override {
        ++draws;
        if (values_.empty()) {
            ADD_FAILURE() << "scripted random source ran dry";
            return 0;
        }
        const std::uint32_t v = values_.front();
        values_.pop_front();
        return v;
    }
    size_t left() const { return values_.size(); }
    int draws = 0;

private:
    std::deque<std::uint32_t> values_;
};

// Installs a scripted source for the scope, then goes back to the default generator.
class ScriptedRandomScope {
public:
    explicit ScriptedRandomScope(std::deque<std::uint32_t> values)
        : source(std::make_shared<ScriptedRandom>(std::move(values))) {
        Random::setSource(source);
    }
    ~ScriptedRandomScope() { Random::setSource(nullptr); }
    std::shared_ptr<ScriptedRandom> source;
};

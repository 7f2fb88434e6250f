#include "player/QVLFirebaseConfig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/foundation/Console.h"
#include "platform/foundation/TextFields.h"
#include "platform/services/RemoteConfig.h"

namespace {

RemoteConfig* configOverride = nullptr;

constexpr float kFallbackStart = 2.4f;
constexpr float kFallbackEnd = 0.2f;
constexpr std::int64_t kFallbackLevels = 16;
constexpr std::int64_t kFallbackStep = 10;
// Our own bound: more levels than this is a typo, not a curve.
constexpr std::int64_t kMaxLevels = 1000;

std::string_view withoutPlus(std::string_view field) {
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    return field;
}

// The whole field as a finite decimal number, C locale.
std::optional<float> readDecimal(std::string_view field) {
    field = withoutPlus(field);
    double v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || end != field.data() + field.size() || field.empty()) return std::nullopt;
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(v);
}

std::optional<std::int64_t> readInteger(std::string_view field) {
    field = withoutPlus(field);
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v, 10);
    if (ec != std::errc() || end != field.data() + field.size() || field.empty()) return std::nullopt;
    return v;
}

int thresholdOf(float x) {
    if (x >= float(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(x);  // x is never negative here
}

}  // namespace

void QVLFirebaseConfig::setConfig(RemoteConfig* config) { configOverride = config; }

RemoteConfig& QVLFirebaseConfig::config() {
    return configOverride ? *configOverride : RemoteConfig::shared();
}

std::vector<std::pair<float, float>> QVLFirebaseConfig::speedCurvePoints(float start, float end,
                                                                         float total, float step) {
    std::vector<std::pair<float, float>> points;
    if (total < 0) return points;
    const float n = total - 1;
    const float g = -2 * (start - end) / n;
    const float k = g / (-2 * n);
    float x = 0;
    do {
        points.emplace_back(x, k * x * x + g * x + start);
        x += step;
    } while (x <= total && step > 0);
    return points;
}

QVLSpeedTable QVLFirebaseConfig::speedLevelsFromText(std::string_view text) {
    const std::vector<std::string_view> fields = splitFields(text, '|');

    float start = kFallbackStart, end = kFallbackEnd;
    std::int64_t levels = kFallbackLevels, step = kFallbackStep;
    if (fields.size() >= 4) {
        start = readDecimal(fields[0]).value_or(kFallbackStart);
        end = readDecimal(fields[1]).value_or(kFallbackEnd);
        levels = readInteger(fields[2]).value_or(kFallbackLevels);
        step = readInteger(fields[3]).value_or(kFallbackStep);
    }
    // Unusable fields take their fallbacks: a step that does not advance, more levels than any
    // curve needs, a total that does not fit, and a curve whose vertex sits at 0 (total 1, which
    // would divide by zero).
    if (step <= 0) step = kFallbackStep;
    if (levels > kMaxLevels) levels = kFallbackLevels;
    if (levels < 1) return {};  // a negative total: no levels
    std::int64_t total = 0;
    if (__builtin_mul_overflow(levels - 1, step, &total)) {
        step = kFallbackStep;
        total = (levels - 1) * step;  // levels <= 1000: fits
    }
    if (total == 1) {
        levels = kFallbackLevels;
        step = kFallbackStep;
        total = (levels - 1) * step;
    }

    auto points = speedCurvePoints(start, end, float(total), float(step));
    // A start and end so far apart that the curve leaves single precision give no fall intervals
    // at all: the curve takes the fallback start and end instead.
    if (std::any_of(points.begin(), points.end(), [](const auto& p) { return !std::isfinite(p.second); }))
        points = speedCurvePoints(kFallbackStart, kFallbackEnd, float(total), float(step));
    QVLSpeedTable table;
    for (const auto& [x, y] : points) table.push_back({thresholdOf(x), double(y)});
    return table;
}

QVLSpeedTable QVLFirebaseConfig::speedLevels() {
    const auto text = config().text(kQVLSpeedLevelsDetailKey);
    return speedLevelsFromText(text && !text->empty() ? *text : kQVLBuiltInSpeedLevels);
}

QVLSpeedTable QVLFirebaseConfig::boardSpeedLevels() {
    QVLSpeedTable table = speedLevels();
    if (!table.empty()) return table;
    Console::line("Speed levels: the configured curve has no levels; using the built-in " +
                  std::string(kQVLBuiltInSpeedLevels));
    return speedLevelsFromText(kQVLBuiltInSpeedLevels);
}

int QVLFirebaseConfig::numberOfStampsForEachRainbow() {
    const auto value = config().number(kQVLNumberOfStampsForEachRainbowKey);
    if (!value || !std::isfinite(*value)) return 9;
    const double whole = std::trunc(*value);
    // Integer part, kept inside the integer range.
    const int count = whole >= double(std::numeric_limits<int>::max())   ? std::numeric_limits<int>::max()
                      : whole <= double(std::numeric_limits<int>::min()) ? std::numeric_limits<int>::min()
                                                                         : int(whole);
    return count == 0 ? 9 : count;
}

std::string QVLFirebaseConfig::shareFBPath() {
    const auto text = config().text(kQVLShareFBPathKey);
    return text && !text->empty() ? *text : std::string(kQVLDefaultShareFBPath);
}

/*
 * Converts between seconds since the reference date and calendar days in local time. Both day
 * functions go through local(), which splits a time into a day number and the seconds since
 * midnight, or gives none for a time it cannot place. now() prefers the time set by setNow() to
 * the system clock.
 */
#include "platform/foundation/Date.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace Date {
namespace {

std::optional<double>& fixedNow() {
    static std::optional<double> t;
    return t;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the year before, which puts the leap day at
    // the end of the counted year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months run from March = 0. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 584388 + 135080 - 719468 gives day 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Local {
    std::int64_t day;
    double secondOfDay;
};

std::optional<Local> local(double secondsSinceReference) {
    const double unix = secondsSinceReference + kReferenceDateUnixSeconds;
    // Well inside what time_t and the calendar take everywhere.
    if (!std::isfinite(unix) || std::abs(unix) > 3.0e11) return std::nullopt;
    // Rounding down, not towards zero, keeps the fraction positive before 1970: -0.5 becomes
    // second -1 plus 0.5.
    const double whole = std::floor(unix);
    const std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return std::nullopt;
    const std::int64_t day = daysFromCivil(static_cast<std::int64_t>(tm.tm_year) + 1900,
                                           static_cast<unsigned>(tm.tm_mon + 1),
                                           static_cast<unsigned>(tm.tm_mday));
    return Local{day, tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + (unix - whole)};
}

}  // namespace

double now() {
    if (fixedNow()) return *fixedNow();
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count() - kReferenceDateUnixSeconds;
}

void setNow(std::optional<double> secondsSinceReference) { fixedNow() = secondsSinceReference; }

std::optional<std::int64_t> dayNumber(double secondsSinceReference) {
    const auto l = local(secondsSinceReference);
    if (!l) return std::nullopt;
    return l->day;
}

std::optional<std::int64_t> dayDifference(double from, double to) {
    const auto a = local(from);
    const auto b = local(to);
    if (!a || !b) return std::nullopt;
    std::int64_t days = b->day - a->day;
    // From day 10 at 22:00 to day 12 at 21:00 the dates differ by 2, but the second day is not
    // complete, so the result is 1.
    if (days > 0 && b->secondOfDay < a->secondOfDay) --days;
    else if (days < 0 && b->secondOfDay > a->secondOfDay) ++days;
    return days;
}

}  // namespace Date

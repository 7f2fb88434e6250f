// Date: wall-clock time as seconds since the reference date, 1 January 2001 00:00 UTC (the form
// dates are stored in), and calendar days in the user's time zone. Tests set the clock.
#pragma once

#include <cstdint>
#include <optional>

namespace Date {

// Seconds from 1970-01-01 UTC to the reference date.
inline constexpr double kReferenceDateUnixSeconds = 978307200.0;

// Now, in seconds since the reference date: the system clock unless a test set one.
double now();
// A fixed "now" (tests); none: the system clock again.
void setNow(std::optional<double> secondsSinceReference);

// The calendar date's day count from 1 January 1970, in the user's time zone; none when the
// time cannot be put on the calendar (not finite, or out of range).
std::optional<std::int64_t> dayNumber(double secondsSinceReference);
// Whole days from one time to a later one, by the calendar (a day is complete when the same time
// of day is reached again); negative when the second comes first; none like dayNumber.
std::optional<std::int64_t> dayDifference(double from, double to);

}  // namespace Date

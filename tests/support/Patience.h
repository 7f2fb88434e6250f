// How long a test waits for work on another thread (a loopback download, a worker's answer, a
// picture on its way to the main queue) before it calls the wait failed. The waits end as soon as
// the work is done, so only a broken test waits this long: the limit sits far above what the
// slowest, busiest machine takes, and a loaded machine fails nothing.
#pragma once

#include <chrono>

inline constexpr double kPatienceSeconds = 60;
// Polls of kPollMilliseconds each that make up the patience.
inline constexpr int kPollMilliseconds = 10;
inline constexpr int kPatiencePolls = static_cast<int>(kPatienceSeconds * 1000 / kPollMilliseconds);

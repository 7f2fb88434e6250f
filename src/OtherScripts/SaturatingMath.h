// Counting that stops at the type's limits instead of overflowing. The counters the game keeps
// (points, stamps, turns, sessions, uses, plays) start from stored values, which a file may have
// set to anything; they stop at the largest value rather than wrap.
#pragma once

#include <concepts>
#include <limits>

template <std::integral T>
constexpr T saturatingAdd(T a, T b) {
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T saturatingIncrement(T value) {
    return saturatingAdd(value, T{1});
}

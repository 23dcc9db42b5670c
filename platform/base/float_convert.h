#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform {

// Float-to-integer conversions whose result is always defined: a value that is not
// finite, or whose truncation does not fit the target, becomes `fallback` instead of the
// undefined result a plain cast gives. Coordinates, texel positions and message
// parameters that come from files or other processes go through these.
template <typename Int>
Int TruncateOr(double v, Int fallback) {
    static_assert(std::numeric_limits<Int>::is_integer);
    if (!std::isfinite(v)) return fallback;
    const double t = std::trunc(v);
    // The limits are exact powers of two in double, so the comparison is exact.
    constexpr double lo = double(std::numeric_limits<Int>::min());
    constexpr double hiExclusive = double(std::numeric_limits<Int>::max()) + 1.0;
    if (t < lo || t >= hiExclusive) return fallback;
    return static_cast<Int>(t);
}

// Truncates toward zero and limits the result to [lo, hi]; NaN becomes `neutral`.
template <typename Int>
Int TruncateClamped(double v, Int lo, Int hi, Int neutral) {
    static_assert(std::numeric_limits<Int>::is_integer);
    if (std::isnan(v)) return neutral;
    const double t = std::trunc(v);
    if (t <= double(lo)) return lo;
    if (t >= double(hi)) return hi;
    return static_cast<Int>(t);
}

}  // namespace platform

#pragma once
#include <cstdint>
#include <limits>

#include "platform/base/float_convert.h"

// A double as a 32-bit message field: truncated, NaN as 0, beyond the range its nearest end.
inline int32_t WireInt(double v) {
    return platform::TruncateClamped<int32_t>(v, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max(), 0);
}

// Clock arithmetic on 32-bit millisecond stamps wraps as the fields do.
inline int32_t WrappedSum(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t WrappedDifference(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

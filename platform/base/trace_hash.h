#pragma once
// A 64-bit FNV-1a hash over bytes: the same bytes give the same value on every machine, so two
// runs, builds or drawing paths can be compared by one number.
#include <cstddef>
#include <cstdint>

namespace platform {

class TraceHash {
public:
    void Add(const void* data, size_t size) {
        for (const auto* p = static_cast<const uint8_t*>(data); size--; ++p) value_ = (value_ ^ *p) * 0x100000001B3ull;
    }
    // The object's bytes as they lie in memory: for numbers, not for types with padding.
    template <class T>
    void AddValue(const T& v) {
        Add(&v, sizeof v);
    }
    uint64_t Value() const { return value_; }

private:
    uint64_t value_ = 0xCBF29CE484222325ull;
};

}  // namespace platform

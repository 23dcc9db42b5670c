/*
 * Supplies string comparison, bounded text formatting and a repeatable random sequence. The
 * formatting functions all end in FormatV, which parses the format and sends characters to a Sink;
 * the Sink alone guards the buffer's end, so the conversion code needs no size checks. Numbers
 * become digits in EmitNumber and then, like strings and characters, pass through EmitPadded for
 * their padding. The random generator shares one 32-bit state across the program, which SRand
 * replaces and Rand advances.
 */
#include "platform/base/runtime.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform {

int StrICmp(const char* a, const char* b) {
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    const auto* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        // Only A to Z are folded, whatever the locale. Folding to lower case matters for the
        // order: '_' (95) comes before 'A', compared as 97, and folding to upper case would
        // reverse the two.
        int c = (*p >= 'A' && *p <= 'Z') ? *p + 32 : *p;
        int d = (*q >= 'A' && *q <= 'Z') ? *q + 32 : *q;
        // If one string ends first, its 0 differs from the other's character and the loop stops
        // there, so neither is read past its NUL.
        if (c != d || c == 0) return c - d;
    }
}

namespace {

// Collects output, silently dropping what does not fit while still counting it.
struct Sink {
    char* out;
    size_t size;
    size_t len = 0;
    void Put(char c) {
        // The + 1 reserves the NUL's place, and a size of 0 writes nothing. len grows regardless,
        // which is how FormatV detects a cut text.
        if (len + 1 < size) out[len] = c;
        ++len;
    }
    void Repeat(char c, int n) {
        for (int i = 0; i < n; ++i) Put(c);
    }
    void Finish() {
        if (size > 0) out[len < size ? len : size - 1] = '\0';
    }
};

constexpr int kMaxWidth = 1024;

struct Spec {
    bool left = false, zero = false, plus = false, space = false;
    int width = 0;
};

// Blanks go before the sign and zeros after it: -42 in width 5 gives "  -42", or "-0042" with the
// zero flag. Left alignment overrides the zero flag, and a body wider than the width is written
// whole.
void EmitPadded(Sink& sink, const Spec& spec, const char* prefix, const char* body, size_t bodyLen) {
    int prefixLen = static_cast<int>(std::strlen(prefix));
    int pad = spec.width - prefixLen - static_cast<int>(bodyLen);
    if (pad < 0) pad = 0;
    if (!spec.left && !spec.zero) sink.Repeat(' ', pad);
    for (const char* p = prefix; *p; ++p) sink.Put(*p);
    if (!spec.left && spec.zero) sink.Repeat('0', pad);
    for (size_t i = 0; i < bodyLen; ++i) sink.Put(body[i]);
    if (spec.left) sink.Repeat(' ', pad);
}

// Digits are produced lowest first and then reversed. The do loop makes a magnitude of 0 yield
// "0", and 24 places suffice because 64 bits need at most 20 decimal digits. The body has no NUL,
// so its length is passed along.
void EmitNumber(Sink& sink, const Spec& spec, uint64_t magnitude, bool negative, bool isSigned, int base, bool upper) {
    char digits[24];
    size_t n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits[n++] = set[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    char body[24];
    for (size_t i = 0; i < n; ++i) body[i] = digits[n - 1 - i];
    const char* prefix = "";
    if (negative)
        prefix = "-";
    else if (isSigned && spec.plus)
        prefix = "+";
    else if (isSigned && spec.space)
        prefix = " ";
    EmitPadded(sink, spec, prefix, body, n);
}

}  // namespace

int FormatV(char* out, size_t size, const char* format, va_list args) {
    Sink sink{out, size};
    for (const char* f = format; *f; ++f) {
        if (*f != '%') {
            sink.Put(*f);
            continue;
        }
        // Remembers the '%' so that an unknown conversion can be copied out from its beginning.
        const char* start = f++;
        Spec spec;
        for (;; ++f) {
            if (*f == '-')
                spec.left = true;
            else if (*f == '0')
                spec.zero = true;
            else if (*f == '+')
                spec.plus = true;
            else if (*f == ' ')
                spec.space = true;
            else
                break;
        }
        // Clamped digit by digit: a table text may give more digits than an int holds.
        while (*f >= '0' && *f <= '9') spec.width = std::min(kMaxWidth, spec.width * 10 + (*f++ - '0'));
        bool isLong = false;
        if (*f == 'l') {
            isLong = true;
            ++f;
        }
        switch (*f) {
            case 'd':
            case 'i': {
                long v = isLong ? va_arg(args, long) : va_arg(args, int);
                uint64_t mag = v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
                EmitNumber(sink, spec, mag, v < 0, true, 10, false);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                unsigned long v = isLong ? va_arg(args, unsigned long) : va_arg(args, unsigned);
                EmitNumber(sink, spec, v, false, false, *f == 'u' ? 10 : 16, *f == 'X');
                break;
            }
            case 'c': {
                char c = static_cast<char>(va_arg(args, int));
                // Text is padded with blanks even when the zero flag is given.
                spec.zero = false;
                EmitPadded(sink, spec, "", &c, 1);
                break;
            }
            case 's': {
                const char* s = va_arg(args, const char*);
                if (!s) s = "(null)";
                spec.zero = false;
                EmitPadded(sink, spec, "", s, std::strlen(s));
                break;
            }
            case '%': sink.Put('%'); break;
            default:
                // Not a conversion of the subset: copied as it stands, consuming no argument.
                for (const char* p = start; p <= f && *p; ++p) sink.Put(*p);
                // The format ended inside a conversion, as in "50%". Stepping back lets the loop's
                // own increment land on the NUL again; otherwise it would run past the end.
                if (*f == '\0') --f;
                break;
        }
    }
    sink.Finish();
    // A cut text reports what was stored, not the full length as snprintf does: 10 characters into
    // size 8 return 7.
    return static_cast<int>(sink.len < size ? sink.len : (size ? size - 1 : 0));
}

int Format(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = FormatV(out, size, format, args);
    va_end(args);
    return n;
}

std::string FormatStringV(const char* format, va_list args) {
    // Longer results are cut to 4095 characters.
    char buffer[4096];
    FormatV(buffer, sizeof buffer, format, args);
    return buffer;
}

std::string FormatString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = FormatStringV(format, args);
    va_end(args);
    return s;
}

namespace {
std::atomic<uint32_t> randState{1};
}

void SRand(uint32_t seed) { randState.store(seed); }

int Rand() {
    // Unsigned arithmetic wraps at 32 bits, which the sequence relies on. From state 1 the next
    // state is 2745024, and its upper bits give 41.
    uint32_t next = randState.load() * 214013u + 2531011u;
    randState.store(next);
    return static_cast<int>((next >> 16) & 0x7FFF);
}

}  // namespace platform

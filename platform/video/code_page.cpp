/*
 * Converts text between code page 1251 and UTF-8, one character at a time through Unicode code
 * points. ASCII passes unchanged, the block from 0xC0 up is a fixed offset from U+0410, and the
 * rest goes through a 64-entry table, searched linearly on the way back. Whatever cannot be
 * converted becomes '?', so neither direction reports an error.
 */
#include "platform/video/code_page.h"

namespace platform {
namespace {

// 0x80..0xBF of code page 1251; 0x98 has no character.
const char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t Cp1251ToUnicode(uint8_t byte) {
    if (byte < 0x80) return byte;
    // 0xC0..0xFF map in order to U+0410..U+044F, so 0xE0 becomes U+0430.
    if (byte >= 0xC0) return char32_t(0x0410 + (byte - 0xC0));
    return kHigh[byte - 0x80];
}

uint8_t UnicodeToCp1251(char32_t c) {
    if (c < 0x80) return uint8_t(c);
    if (c >= 0x0410 && c <= 0x044F) return uint8_t(0xC0 + (c - 0x0410));
    // The table index is the byte less 0x80: U+2116 stands at index 57 and gives 0xB9.
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] == c && c != 0) return uint8_t(0x80 + i);
    return 0;
}

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    for (char b : bytes) {
        char32_t c = Cp1251ToUnicode(uint8_t(b));
        // Zero marks both the NUL byte and the unassigned 0x98, so either comes out as '?'.
        AppendUtf8(out, c ? c : U'?');
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = uint8_t(utf8[i]);
        // The lead byte's high bits give the number of continuation bytes; a stray continuation
        // byte gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Also catches a sequence cut off by the end of the text. Only one byte is skipped, so
        // decoding resumes at the very next byte.
        if (extra < 0 || i + size_t(extra) >= utf8.size() + (extra == 0 ? 1 : 0)) {
            out += '?';
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: for D0 90 that is 0x10, then (0x10 << 6) | 0x10
        // = 0x410, which maps to 0xC0.
        char32_t c = extra == 0 ? b : char32_t(b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const uint8_t n = uint8_t(utf8[i + size_t(k)]);
            if ((n & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        const uint8_t mapped = UnicodeToCp1251(c);
        // A zero result means no mapping unless the character itself is NUL, which is kept.
        out += (mapped || c == 0) ? char(mapped) : '?';
    }
    return out;
}

}  // namespace platform

/*
 * Converts messages between 32-bit slots in memory and packed big-endian bytes, steered by a
 * format string. Slot counting, encoding and decoding all step through the format with the same
 * field parser, so they agree on how many slots a field takes. The two coders walk the slots with
 * a cursor and call themselves for each array element. Nothing is kept between calls, and a failed
 * call may leave its destination partly written.
 */
#include "net/kernel/pk_format.h"

#include <cstring>

#include "net/kernel/net_log.h"

namespace {

// The longest element format an array may have.
constexpr int kElementFormatBytes = 64;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int HexDigits(const char* digits, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        int d = HexDigit(digits[i]);
        // The terminator is not a hex digit either, so a format that ends early stops the loop
        // here. For the digits "04c" the value is 4 * 16 + 12 = 76.
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

// One field of a format.
struct Field {
    char letter = 0;
    int size = 0;      // NN or NNN of s, m and a
    int slots = 0;     // slots the field takes in memory
    int elementSlots = 0;
    char element[kElementFormatBytes] = {};
};

// Reads the field at `p` and moves past it: 1 for a field, 0 at the end, -1 when malformed.
int NextField(const char*& p, Field& f) {
    // Characters without a case are skipped, so "l,w" is two fields. A sized field moves p past
    // its digits, which keeps the c of "s0c" from being read as a field of its own.
    for (; *p; ++p) {
        f.letter = *p;
        switch (*p) {
        case 'l': case 'w': case 'u': case 'b': case 'c':
            f.slots = 1;
            ++p;
            return 1;
        case 's':
            f.size = PkHex2(p + 1);
            // A text fills whole slots and needs at least one, since its terminator takes a byte:
            // s10 is 16 bytes in 4 slots, while s06 and s00 are malformed.
            if (f.size <= 0 || f.size % 4) return -1;
            f.slots = f.size / 4;
            p += 3;
            return 1;
        case 'm':
            f.size = PkHex3(p + 1);
            if (f.size < 0 || f.size % 4) return -1;
            // The extra slot holds the byte count: m010 takes 1 + 16 / 4 = 5 slots, and m000 takes
            // the count slot alone.
            f.slots = 1 + f.size / 4;
            p += 4;
            return 1;
        case 'a': {
            f.size = PkHex2(p + 1);
            // The digits are tested first: once both are valid, p[3] is at worst the terminator.
            if (f.size < 0 || p[3] != '(') return -1;
            const char* close = PkCopySubFormat(f.element, sizeof f.element, p + 4);
            if (!close) return -1;
            f.elementSlots = PkCountSlots(f.element);
            if (f.elementSlots < 0) return -1;
            // Room is counted for the full number of elements: a03(lw) takes 1 + 3 * 2 = 7 slots.
            f.slots = 1 + f.size * f.elementSlots;
            p = close + 1;
            return 1;
        }
        default:
            break;
        }
    }
    return 0;
}

uint8_t* SlotBytes(uint32_t* slots) { return reinterpret_cast<uint8_t*>(slots); }
const uint8_t* SlotBytes(const uint32_t* slots) { return reinterpret_cast<const uint8_t*>(slots); }

// Writes into a bounded byte buffer; once something does not fit it stays failed.
struct ByteSink {
    uint8_t* at;
    int left;
    int written = 0;
    bool ok = true;

    void Put(const void* bytes, int n) {
        // Each call writes all its bytes or none. After a failure even a smaller write is dropped,
        // so Encode can leave the test of ok to its end.
        if (!ok || n > left) {
            ok = false;
            return;
        }
        std::memcpy(at + written, bytes, size_t(n));
        written += n;
        left -= n;
    }
    void Byte(uint32_t v) {
        uint8_t b = uint8_t(v);
        Put(&b, 1);
    }
    void U16(uint32_t v) {
        uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
        Put(b, 2);
    }
    void U32(uint32_t v) {
        // The shifts fix the byte order whatever the machine's own is: 0x01020304 goes out as 01
        // 02 03 04.
        uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        Put(b, 4);
    }
};

// `whole` is the row's format, which the log lines name.
bool Encode(ByteSink& out, const char* format, const char* whole, const uint32_t* src, int srcSlots, int* used) {
    int cursor = 0;
    Field f;
    for (const char* p = format;;) {
        int r = NextField(p, f);
        if (r < 0) return false;
        if (r == 0) break;
        // Tests the field's full size before any of its slots is read, so the cases below need no
        // bounds check of their own.
        if (cursor + f.slots > srcSlots) return false;
        const uint32_t* slot = src + cursor;
        switch (f.letter) {
        case 'l': out.U32(*slot); break;
        // Only the low 16 bits are sent: a slot holding -2 goes out as FF FE.
        case 'w': case 'u': out.U16(*slot); break;
        case 'b': case 'c': out.Byte(*slot); break;
        case 's': {
            // The search for the terminator stops at the field's size. An s08 field with 8
            // characters and no terminator is logged and sent as length 7 with its first 7
            // characters.
            int length = int(strnlen(reinterpret_cast<const char*>(SlotBytes(slot)), size_t(f.size)));
            if (length >= f.size) {
                PK_LOG(NET_ERROR, "Sent Invalid String for format %s", whole);
                length = f.size - 1;
            }
            out.Byte(uint32_t(length));
            out.Put(SlotBytes(slot), length);
            break;
        }
        case 'm':
            // The comparison is unsigned, so a negative count is refused too. A bad block count
            // fails the whole message, while a bad array count below is sent as an empty array.
            if (*slot > uint32_t(f.size)) {
                PK_LOG(NET_ERROR, "Invalid block cnt for %s", whole);
                return false;
            }
            out.U16(*slot);
            out.Put(SlotBytes(slot + 1), int(*slot));
            break;
        case 'a': {
            uint32_t count = *slot;
            if (count > uint32_t(f.size)) {
                PK_LOG(NET_ERROR, "Invalid array cnt for %s", whole);
                count = 0;
            }
            out.Byte(count);
            for (uint32_t i = 0; i < count; ++i) {
                int ignored = 0;
                // With two slots to an element, element 2 starts at slot + 1 + 2 * 2 = slot + 5.
                // The recursion is one level deep, because an element format cannot contain an
                // array.
                if (!Encode(out, f.element, whole, slot + 1 + i * uint32_t(f.elementSlots), f.elementSlots, &ignored))
                    return false;
            }
            break;
        }
        }
        // Moves by the full size, not by the count in use: after a03(lw) with one element the next
        // field still starts 7 slots on.
        cursor += f.slots;
    }
    *used = cursor;
    return out.ok;
}

bool Decode(platform::ByteReader& in, const char* format, const char* whole, uint32_t* dst, int dstSlots, int* used) {
    int cursor = 0;
    Field f;
    for (const char* p = format;;) {
        int r = NextField(p, f);
        if (r < 0) return false;
        if (r == 0) break;
        if (cursor + f.slots > dstSlots) return false;
        uint32_t* slot = dst + cursor;
        switch (f.letter) {
        case 'l': *slot = in.U32BE(); break;
        // The casts carry the sign into the upper half: FF FE becomes 0xFFFFFFFE, which is -2,
        // where 'u' gives 65534.
        case 'w': *slot = uint32_t(int32_t(int16_t(in.U16BE()))); break;
        case 'u': *slot = in.U16BE(); break;
        case 'b': *slot = in.U8(); break;
        case 'c': *slot = uint32_t(int32_t(int8_t(in.U8()))); break;
        case 's': {
            int length = in.U8();
            uint8_t text[256];
            // The sent length is read in full before the text is cut to its field, so the next
            // field starts at the right byte. A length byte is at most 255 and fits the buffer.
            if (!in.Bytes(text, size_t(length))) return false;
            if (length >= f.size) {
                PK_LOG(NET_ERROR, "Recved Invalid String for format %s", whole);
                length = f.size - 1;
            }
            // Clearing the whole field first terminates the text and leaves no earlier bytes
            // behind it.
            std::memset(SlotBytes(slot), 0, size_t(f.size));
            std::memcpy(SlotBytes(slot), text, size_t(length));
            break;
        }
        case 'm': {
            uint32_t count = in.U16BE();
            // The count is tested before the copy, which would otherwise run past the field's
            // slots.
            if (count > uint32_t(f.size)) return false;
            *slot = count;
            if (!in.Bytes(SlotBytes(slot + 1), count)) return false;
            break;
        }
        case 'a': {
            uint32_t count = in.U8();
            if (count > uint32_t(f.size)) {
                PK_LOG(NET_ERROR, "Invalid array cnt for %s", whole);
                count = 0;
            }
            *slot = count;
            for (uint32_t i = 0; i < count; ++i) {
                int ignored = 0;
                if (!Decode(in, f.element, whole, slot + 1 + i * uint32_t(f.elementSlots), f.elementSlots, &ignored))
                    return false;
            }
            break;
        }
        }
        if (!in.ok()) return false;
        cursor += f.slots;
    }
    *used = cursor;
    return true;
}

}  // namespace

int PkHex2(const char* digits) { return digits && digits[0] ? HexDigits(digits, 2) : -1; }

int PkHex3(const char* digits) { return digits && digits[0] && digits[1] ? HexDigits(digits, 3) : -1; }

const char* PkCopySubFormat(char* out, int capacity, const char* elementFormat) {
    for (int i = 0; elementFormat[i]; ++i) {
        char c = elementFormat[i];
        if (c == ')') {
            out[i] = '\0';
            return elementFormat + i;
        }
        // One character is kept free for the terminator, so a capacity of 64 takes 63. The test
        // for 'a' also meets a lower-case hex digit: m0a0 is refused inside an element, m0A0 is
        // not.
        if (c == 'a' || c == '(' || i + 1 >= capacity) return nullptr;
        out[i] = c;
    }
    return nullptr;
}

int PkCountSlots(const char* format) {
    if (!format) return -1;
    int slots = 0;
    Field f;
    for (const char* p = format;;) {
        int r = NextField(p, f);
        if (r <= 0) return r < 0 ? -1 : slots;
        slots += f.slots;
    }
}

uint8_t PkChecksum(const uint8_t* bytes, int n) {
    uint32_t sum = 0;
    for (int i = 0; i < n; ++i) sum += bytes[i];
    // The cast keeps the low byte: 0x80 + 0x90 = 0x110 gives 0x10.
    return uint8_t(sum);
}

int PkEncodeFields(uint8_t* destination, int capacity, const char* format, const uint32_t* source, int sourceSlots,
                   int* slotCount) {
    ByteSink out{destination, capacity};
    int used = 0;
    if (!format || !Encode(out, format, format, source, sourceSlots, &used)) return -1;
    if (slotCount) *slotCount = used;
    return out.written;
}

int PkDecodeFields(uint32_t* destination, int destinationSlots, const char* format, platform::ByteReader& in,
                   int* slotCount) {
    // The reader may already stand past earlier bytes, so the result is the difference of two
    // offsets.
    const size_t start = in.offset();
    int used = 0;
    if (!format || !Decode(in, format, format, destination, destinationSlots, &used)) return -1;
    if (slotCount) *slotCount = used;
    return int(in.offset() - start);
}

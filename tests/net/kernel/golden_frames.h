#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "net/kernel/net_log.h"
#include "net/kernel/pk_kern.h"
#include "net/kernel/sk_kern.h"

// A test group with a row for every format letter, its frames written out by hand, and
// handlers that record what they were given.
namespace golden {

inline constexpr uint32_t kGroup = 7;
enum Row : uint32_t { kScalars, kText, kBlock, kArray, kEmpty, kSecret, kTextThenByte, kBig, kRows };

using Bytes = std::vector<uint8_t>;

// l = 0x01020304, w = -2, u = 0xFFFE, b = 0xFF, c = -1; the checksum wraps.
inline const Bytes kScalarsFrame = {0x02, 0x00, 0x0C, 0x07, 0x00, 0x01, 0x02, 0x03,
                                    0x04, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0x09};
// "s14" holding 20 characters travels as the first 19.
inline const Bytes kTextFrame = {0x02, 0x00, 0x16, 0x07, 0x01, 0x13, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                                 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x99};
// "m300" with the bytes AA BB CC.
inline const Bytes kBlockFrame = {0x02, 0x00, 0x07, 0x07, 0x02, 0x00, 0x03, 0xAA, 0xBB, 0xCC, 0x3D};
// "a10(wwwb)" with a count of 17 travels with count 0.
inline const Bytes kEmptyArrayFrame = {0x02, 0x00, 0x03, 0x07, 0x03, 0x00, 0x0A};
// "a10(wwwb)" with (1, 2, 3, 4) and (-1, 0, 0x7FFF, 0x80).
inline const Bytes kArrayFrame = {0x02, 0x00, 0x11, 0x07, 0x03, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00,
                                  0x03, 0x04, 0xFF, 0xFF, 0x00, 0x00, 0x7F, 0xFF, 0x80, 0x12};
// No fields: L = 2.
inline const Bytes kEmptyFrame = {0x02, 0x00, 0x02, 0x07, 0x04, 0x0B};
// "s10" holding "secret", a row kept out of the dumps.
inline const Bytes kSecretFrame = {0x02, 0x00, 0x09, 0x07, 0x05, 0x06, 0x73, 0x65, 0x63, 0x72, 0x65, 0x74, 0x98};
// "s08 b": a length byte of 9 keeps 7 characters, and the byte after the whole text is 0x2A.
inline const Bytes kLongTextFrame = {0x02, 0x00, 0x0D, 0x07, 0x06, 0x09, 0x31, 0x32, 0x33,
                                     0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x2A, 0x1D};
// "s14" with "AB", NUL, "CD": the text ends at the NUL.
inline const Bytes kNulTextFrame = {0x02, 0x00, 0x08, 0x07, 0x01, 0x05, 0x41, 0x42, 0x00, 0x43, 0x44, 0x17};

struct Received {
    int connection;
    NetMsg message;
};

inline std::vector<Received>& Log() {
    static std::vector<Received> log;
    return log;
}
// The result the recording handler gives: -1 makes the kernel close the connection.
inline int& HandlerResult() {
    static int result = 0;
    return result;
}
inline NetMsg*& LastMessagePointer() {
    static NetMsg* pointer = nullptr;
    return pointer;
}

inline int Record(int connection, NetMsg* message) {
    Log().push_back(Received{connection, *message});
    LastMessagePointer() = message;
    return HandlerResult();
}

inline MsgDef* Table() {
    static MsgDef rows[kRows] = {
        {kScalars, "l w u b c", "tsScalars", 20, Record},
        {kText, "s14", "tsText", 20, Record},
        {kBlock, "m300", "tsBlock", 193 * 4, Record},
        {kArray, "a10(wwwb)", "tsArray", 65 * 4, Record},
        {kEmpty, "", "tsEmpty", 0, Record},
        {kSecret, "s10", "tsSecret", 16, Record, true},
        {kTextThenByte, "s08 b", "tsTextByte", 12, Record},
        {kBig, "m7FC", "tsBig", 512 * 4, Record},
    };
    return rows;
}

// A fresh packet kernel with the test group registered and recording.
inline void SetUpKernel() {
    NetLogResetForTests();
    PkResetForTests();
    Log().clear();
    HandlerResult() = 0;
    LastMessagePointer() = nullptr;
    PkInit(20);
    RegisterMsgGroup(kGroup, Table(), kRows);
    for (uint32_t id = 0; id < kRows; ++id) SetMsgHandler(kGroup, id, Record);
}

inline NetMsg Message(uint32_t id, std::vector<uint32_t> slots = {}) {
    NetMsg m;
    m.group = kGroup;
    m.id = id;
    std::copy(slots.begin(), slots.end(), m.slot);
    return m;
}

inline void PutText(NetMsg& m, int slot, const std::string& text) {
    std::memcpy(reinterpret_cast<char*>(&m.slot[slot]), text.data(), text.size());
}

inline std::string TextAt(const NetMsg& m, int slot) { return reinterpret_cast<const char*>(&m.slot[slot]); }

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace golden

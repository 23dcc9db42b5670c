#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The online protocol's frames and fields as the test servers speak them, written from the
// protocol's tables on their own so that they check the client's kernel rather than mirror it.
namespace nettest {

// A field's value: `number` for l, w, u, b, c; `bytes` for a text (s) or a block (m);
// `elements` for an array (a), each element its own run of values.
struct WireValue {
    int64_t number = 0;
    std::string bytes;
    std::vector<std::vector<WireValue>> elements;
};

WireValue Number(int64_t value);
WireValue Text(const std::string& bytes);
WireValue Elements(std::vector<std::vector<WireValue>> elements);

struct WireFrame {
    uint8_t group = 0;
    uint8_t id = 0;
    std::vector<uint8_t> fields;
};

// 0x02, L big-endian (2 + field bytes), group, id, fields, the byte sum of the body.
std::vector<uint8_t> Frame(uint8_t group, uint8_t id, const std::vector<uint8_t>& fields);
// The whole frames at the front of a byte stream, in order; `used` gets the bytes they take.
// Bytes that cannot start a frame, and frames with a wrong checksum, are skipped byte by byte.
std::vector<WireFrame> SplitFrames(const std::vector<uint8_t>& stream, size_t* used = nullptr);

// Codes values by a format string; false with a reason when they do not match it. Texts and
// blocks are written as given, whatever their length.
bool EncodeFields(const std::string& format, const std::vector<WireValue>& values, std::vector<uint8_t>* out,
                  std::string* error);
// The 32-bit memory slots a client's message of this format takes, or -1 when it is malformed.
int SlotCount(const std::string& format);
// Reads fields by a format string; false with a reason when the bytes run out first.
bool DecodeFields(const std::string& format, const std::vector<uint8_t>& fields, std::vector<WireValue>* out,
                  std::string* error);

}  // namespace nettest

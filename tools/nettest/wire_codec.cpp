/*
 * Turns field values into protocol bytes and back, driven by format strings, and wraps fields into
 * checksummed frames or cuts them out of a stream. ParseFormat is the common base: encoding,
 * decoding and slot counting each walk its items and call themselves again for an array's element
 * format. Framing knows nothing of formats, so a received frame is first split off and its fields
 * are decoded in a second step.
 */
#include "tools/nettest/wire_codec.h"

#include <cctype>

namespace nettest {
namespace {

// The size comes from the hex digits after s, m or a and stays 0 for the other letters.
struct FormatItem {
    char letter;
    int size = 0;         // NN or NNN
    std::string element;  // an array's element format
};

// The items of a format; false for a malformed one. Other characters are skipped.
bool ParseFormat(const std::string& format, std::vector<FormatItem>* items, std::string* error) {
    // The digits are checked before std::stoi, which would throw on text it cannot read; "10"
    // gives 16.
    auto hex = [&](size_t at, size_t digits, int* value) {
        if (at + digits > format.size()) return false;
        for (size_t i = 0; i < digits; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(format[at + i]))) return false;
        *value = std::stoi(format.substr(at, digits), nullptr, 16);
        return true;
    };
    bool ok = true;
    for (size_t i = 0; ok && i < format.size(); ++i) {
        FormatItem item{format[i]};
        switch (item.letter) {
        case 'l': case 'w': case 'u': case 'b': case 'c': items->push_back(item); break;
        // The index jumps over the digits, since a hex digit such as b or c would otherwise be
        // read as an item of its own.
        case 's': ok = hex(i + 1, 2, &item.size); i += 2; items->push_back(item); break;
        case 'm': ok = hex(i + 1, 3, &item.size); i += 3; items->push_back(item); break;
        case 'a': {
            // In "a02(lw)" the size is 2, the bracket stands at i + 3 and the element is the two
            // characters from i + 4. The first closing bracket ends it, and its content is parsed
            // only when a caller descends into it.
            ok = hex(i + 1, 2, &item.size) && i + 3 < format.size() && format[i + 3] == '(';
            const size_t close = ok ? format.find(')', i + 4) : std::string::npos;
            ok = ok && close != std::string::npos;
            if (ok) item.element = format.substr(i + 4, close - i - 4);
            // After a failure this is npos, but the loop tests ok before it uses the index again.
            i = close;
            items->push_back(item);
            break;
        }
        default: break;
        }
    }
    if (!ok) *error = "malformed format \"" + format + "\"";
    return ok;
}

// Highest byte first; bits above the given width are dropped, so -2 in two bytes becomes FF FE.
void PutBE(std::vector<uint8_t>* out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out->push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

WireValue Number(int64_t value) { return WireValue{value}; }
WireValue Text(const std::string& bytes) { return WireValue{0, bytes}; }
WireValue Elements(std::vector<std::vector<WireValue>> elements) { return WireValue{0, {}, std::move(elements)}; }

// For "ls10a02(w)" the sum is 1 for l, 16 / 4 = 4 for the text and 2 * 1 + 1 = 3 for the array, so
// 8.
int SlotCount(const std::string& format) {
    std::vector<FormatItem> items;
    std::string error;
    if (!ParseFormat(format, &items, &error)) return -1;
    int slots = 0;
    for (const FormatItem& item : items) {
        switch (item.letter) {
        case 's': slots += item.size / 4; break;
        case 'm': slots += item.size / 4 + 1; break;
        case 'a': {
            const int element = SlotCount(item.element);
            // Passed up at once, as a -1 multiplied into the sum would look like a real count.
            if (element < 0) return -1;
            slots += item.size * element + 1;
            break;
        }
        default: slots += 1; break;
        }
    }
    return slots;
}

std::vector<uint8_t> Frame(uint8_t group, uint8_t id, const std::vector<uint8_t>& fields) {
    std::vector<uint8_t> frame{0x02};
    PutBE(&frame, fields.size() + 2, 2);
    frame.push_back(group);
    frame.push_back(id);
    frame.insert(frame.end(), fields.begin(), fields.end());
    unsigned sum = 0;
    // The sum starts at the group, leaving out the marker and the length: group 1, id 2 and one
    // field byte 3 give 02 00 03 01 02 03 06.
    for (size_t i = 3; i < frame.size(); ++i) sum += frame[i];
    frame.push_back(uint8_t(sum));
    return frame;
}

std::vector<WireFrame> SplitFrames(const std::vector<uint8_t>& stream, size_t* used) {
    std::vector<WireFrame> frames;
    size_t at = 0;
    while (at < stream.size()) {
        if (stream[at] != 0x02) {
            ++at;
            continue;
        }
        // An incomplete frame ends the scan with the position still on its marker, so a caller can
        // keep the bytes from there and try again when more arrive.
        if (stream.size() - at < 4) break;
        // Read as signed, so a length of 0x8000 or more turns negative and fails the next test.
        const int length = int16_t(uint16_t(stream[at + 1] << 8 | stream[at + 2]));
        if (length < 2) {
            ++at;
            continue;
        }
        // The 4 covers the marker, two length bytes and the checksum.
        if (stream.size() - at < size_t(length) + 4) break;
        unsigned sum = 0;
        for (int i = 0; i < length; ++i) sum += stream[at + 3 + size_t(i)];
        if (uint8_t(sum) != stream[at + 3 + size_t(length)]) {
            // Only one byte is skipped, because a real frame may begin inside the rejected one.
            ++at;
            continue;
        }
        frames.push_back(WireFrame{stream[at + 3], stream[at + 4],
                                   std::vector<uint8_t>(stream.begin() + std::ptrdiff_t(at + 5),
                                                        stream.begin() + std::ptrdiff_t(at + 3 + size_t(length)))});
        at += size_t(length) + 4;
    }
    // This includes the skipped bytes, not just those of the frames returned.
    if (used) *used = at;
    return frames;
}

// Appends to the output. A wrong number of values is found before anything is written at that
// level, but a failure inside an array leaves the bytes already added.
bool EncodeFields(const std::string& format, const std::vector<WireValue>& values, std::vector<uint8_t>* out,
                  std::string* error) {
    std::vector<FormatItem> items;
    if (!ParseFormat(format, &items, error)) return false;
    if (items.size() != values.size()) {
        *error = "\"" + format + "\" takes " + std::to_string(items.size()) + " values, not " +
                 std::to_string(values.size());
        return false;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const WireValue& v = values[i];
        switch (items[i].letter) {
        case 'l': PutBE(out, uint64_t(v.number), 4); break;
        // Signed and unsigned share the same bytes here; the two letters differ only when decoded.
        case 'w': case 'u': PutBE(out, uint64_t(v.number), 2); break;
        case 'b': case 'c': PutBE(out, uint64_t(v.number), 1); break;
        case 's': PutBE(out, v.bytes.size(), 1); out->insert(out->end(), v.bytes.begin(), v.bytes.end()); break;
        case 'm': PutBE(out, v.bytes.size(), 2); out->insert(out->end(), v.bytes.begin(), v.bytes.end()); break;
        case 'a':
            PutBE(out, v.elements.size(), 1);
            for (const auto& element : v.elements)
                if (!EncodeFields(items[i].element, element, out, error)) return false;
            break;
        }
    }
    return true;
}

namespace {

bool Decode(const std::string& format, const std::vector<uint8_t>& fields, size_t* at, std::vector<WireValue>* out,
            std::string* error) {
    std::vector<FormatItem> items;
    if (!ParseFormat(format, &items, error)) return false;
    // The position never passes the end, so the subtraction cannot wrap around.
    auto take = [&](size_t bytes, uint64_t* value) {
        if (fields.size() - *at < bytes) return false;
        *value = 0;
        for (size_t i = 0; i < bytes; ++i) *value = *value << 8 | fields[(*at)++];
        return true;
    };
    for (const FormatItem& item : items) {
        WireValue v;
        uint64_t raw = 0;
        bool ok = true;
        switch (item.letter) {
        case 'l': ok = take(4, &raw); v.number = int32_t(uint32_t(raw)); break;
        // The narrowing cast restores the sign: FF FE is -2 as w but 65534 as u.
        case 'w': ok = take(2, &raw); v.number = int16_t(uint16_t(raw)); break;
        case 'u': ok = take(2, &raw); v.number = int64_t(raw); break;
        case 'b': ok = take(1, &raw); v.number = int64_t(raw); break;
        case 'c': ok = take(1, &raw); v.number = int8_t(uint8_t(raw)); break;
        case 's': case 'm':
            // The length prefix must be read first, since the second test compares it with the
            // bytes that remain.
            ok = take(item.letter == 's' ? 1 : 2, &raw) && fields.size() - *at >= raw;
            if (ok) {
                v.bytes.assign(fields.begin() + std::ptrdiff_t(*at), fields.begin() + std::ptrdiff_t(*at + raw));
                *at += raw;
            }
            break;
        case 'a':
            ok = take(1, &raw);
            for (uint64_t e = 0; ok && e < raw; ++e) {
                v.elements.emplace_back();
                ok = Decode(item.element, fields, at, &v.elements.back(), error);
            }
            break;
        }
        if (!ok) {
            // A reason set deeper inside an array is kept, so the message names the innermost
            // format that failed.
            if (error->empty()) *error = "the fields end inside \"" + format + "\"";
            return false;
        }
        out->push_back(std::move(v));
    }
    return true;
}

}  // namespace

bool DecodeFields(const std::string& format, const std::vector<uint8_t>& fields, std::vector<WireValue>* out,
                  std::string* error) {
    size_t at = 0;
    // Cleared because Decode writes its own reason only into an empty string; an old text would
    // hide it.
    error->clear();
    // Bytes left over after the last item are not an error.
    return Decode(format, fields, &at, out, error);
}

}  // namespace nettest

/*
 * Turns a picture held as one 32-bit value per pixel into the bytes of an uncompressed BMP file.
 * The refusals come before the first byte is written, so a failed build leaves the output vector
 * untouched. The sizes are worked out next, then the headers and colour table are written, and the
 * rows are packed one at a time into a reused buffer.
 */
#include "tools/kit/bmp/bmp_writer.h"

#include "platform/base/atomic_file.h"
#include "tools/kit/byte_writer.h"

bool BuildBmp(const BmpPicture& p, std::vector<uint8_t>& out, std::string& error) {
    if (p.width <= 0 || p.height <= 0 || p.width > 16384 || p.height > 16384) {
        error = "picture size out of range";
        return false;
    }
    if (p.bitCount != 1 && p.bitCount != 4 && p.bitCount != 8 && p.bitCount != 24) {
        error = "only 1, 4, 8 and 24-bit pictures are written";
        return false;
    }
    if (p.pixels.size() != size_t(p.width) * size_t(p.height)) {
        error = "pixel count does not match the size";
        return false;
    }
    // The limit is 0 at 24 bits, so a picture of that depth is refused if it has a palette.
    const uint32_t tableMax = p.bitCount == 24 ? 0 : 1u << p.bitCount;
    if (p.palette.size() > tableMax || (p.bitCount != 24 && p.palette.empty())) {
        error = "colour table does not fit the depth";
        return false;
    }
    if (p.bitCount != 24)
        for (uint32_t v : p.pixels)
            if (v >= p.palette.size()) {
                error = "pixel index outside the colour table";
                return false;
            }
    // With 10 colours at 8 bits the table has 10 entries when the count is stored and 256 when it
    // is not, the missing ones written as black.
    const uint32_t tableEntries = p.bitCount == 24 ? 0 : p.writeColorsUsed ? uint32_t(p.palette.size()) : tableMax;
    // Rounds up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, giving 4 units or 16
    // bytes, one of them padding.
    const size_t rowBytes = ((size_t(p.width) * size_t(p.bitCount) + 31) / 32) * 4;
    const uint32_t offset = 14 + 40 + tableEntries * 4;
    const size_t imageSize = rowBytes * size_t(p.height);

    out.clear();
    kit::ByteWriter w(out);
    w.U8('B').U8('M').U32(uint32_t(offset + imageSize)).U32(0).U32(offset);
    w.U32(40).I32(p.width).I32(p.topDown ? -p.height : p.height).U16(1).U16(uint16_t(p.bitCount));
    w.U32(0);  // uncompressed
    w.U32(uint32_t(imageSize));
    w.U32(2835).U32(2835);  // 72 dots per inch
    w.U32(p.writeColorsUsed ? tableEntries : 0).U32(0);
    // Blue, green, red and a reserved byte: the colour's own bytes, low first.
    for (uint32_t i = 0; i < tableEntries; ++i) w.U32(i < p.palette.size() ? p.palette[i] & 0xFFFFFF : 0);
    std::vector<uint8_t> row(rowBytes);
    for (int32_t r = 0; r < p.height; ++r) {
        // The first stored row is the bottom one unless topDown is set.
        const int32_t y = p.topDown ? r : p.height - 1 - r;
        // The 1 and 4-bit cases OR into the row, so bits left from the previous row must be
        // cleared.
        std::fill(row.begin(), row.end(), 0);
        for (int32_t x = 0; x < p.width; ++x) {
            const uint32_t v = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
            switch (p.bitCount) {
                // The leftmost pixel takes the highest bit: x = 10 goes to byte 1, shifted left by
                // 5.
                case 1: row[size_t(x) >> 3] |= uint8_t(v << (7 - (x & 7))); break;
                case 4: row[size_t(x) >> 1] |= uint8_t((x & 1) ? v : v << 4); break;
                case 8: row[size_t(x)] = uint8_t(v); break;
                default:
                    row[size_t(x) * 3] = uint8_t(v);
                    row[size_t(x) * 3 + 1] = uint8_t(v >> 8);
                    row[size_t(x) * 3 + 2] = uint8_t(v >> 16);
                    break;
            }
        }
        w.Bytes(row);
    }
    return true;
}

bool WriteBmpFile(const std::string& path, const BmpPicture& picture, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!BuildBmp(picture, bytes, error)) return false;
    if (!platform::WriteFileAtomically(path, bytes.data(), bytes.size())) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

/*
 * Builds a BMP image in memory byte by byte and writes it to disk through a plain file stream. Two
 * small helpers fix the byte order as low byte first, whatever the machine's own order. The checks
 * run from size and depth to palette and indices, since later ones rely on earlier ones, and the
 * output vector is cleared only once they have passed.
 */
#include "tools/kit/bmp_writer.h"

#include <fstream>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// The low half goes first: 0x12345678 becomes the bytes 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

bool BuildBmp(const BmpPicture& p, std::vector<uint8_t>& out, std::string& error) {
    // The upper bound also keeps the 32-bit size fields in range: the largest picture, 16384 by
    // 16384 at 24 bits, has 805306368 image bytes.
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
    // The depth check above keeps this shift valid; 1, 4 and 8 bits allow 2, 16 and 256 colours.
    const uint32_t tableMax = p.bitCount == 24 ? 0 : 1u << p.bitCount;
    if (p.palette.size() > tableMax || (p.bitCount != 24 && p.palette.empty())) {
        error = "colour table does not fit the depth";
        return false;
    }
    // An index below the palette size also fits its bit count, so the packing below cannot spill
    // into a neighbouring pixel.
    if (p.bitCount != 24)
        for (uint32_t v : p.pixels)
            if (v >= p.palette.size()) {
                error = "pixel index outside the colour table";
                return false;
            }
    const uint32_t tableEntries = p.bitCount == 24 ? 0 : p.writeColorsUsed ? uint32_t(p.palette.size()) : tableMax;
    const size_t rowBytes = ((size_t(p.width) * size_t(p.bitCount) + 31) / 32) * 4;
    const uint32_t offset = 14 + 40 + tableEntries * 4;
    const size_t imageSize = rowBytes * size_t(p.height);

    out.clear();
    out.push_back('B');
    out.push_back('M');
    Put32(out, uint32_t(offset + imageSize));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, uint32_t(p.width));
    // A negative height marks rows stored top first. The cast keeps the two's complement bits, so
    // a top-down height of 2 is stored as FE FF FF FF.
    Put32(out, uint32_t(p.topDown ? -p.height : p.height));
    Put16(out, 1);
    Put16(out, uint32_t(p.bitCount));
    Put32(out, 0);  // uncompressed
    Put32(out, uint32_t(imageSize));
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, p.writeColorsUsed ? tableEntries : 0);
    Put32(out, 0);
    // Entries past the palette are black padding: 3 colours at 4 bits without a stored count need
    // 13 of them.
    for (uint32_t i = 0; i < tableEntries; ++i) {
        const uint32_t c = i < p.palette.size() ? p.palette[i] : 0;
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c >> 16));
        out.push_back(0);
    }
    std::vector<uint8_t> row(rowBytes);
    for (int32_t r = 0; r < p.height; ++r) {
        const int32_t y = p.topDown ? r : p.height - 1 - r;
        // This also leaves the padding bytes at the end of the row at 0.
        std::fill(row.begin(), row.end(), 0);
        for (int32_t x = 0; x < p.width; ++x) {
            const uint32_t v = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
            switch (p.bitCount) {
            case 1: row[size_t(x) >> 3] |= uint8_t(v << (7 - (x & 7))); break;
            // Two pixels share a byte, the even one in the high half: x = 2 and x = 3 both go to
            // byte 1.
            case 4: row[size_t(x) >> 1] |= uint8_t((x & 1) ? v : v << 4); break;
            case 8: row[size_t(x)] = uint8_t(v); break;
            default:
                row[size_t(x) * 3] = uint8_t(v);
                row[size_t(x) * 3 + 1] = uint8_t(v >> 8);
                row[size_t(x) * 3 + 2] = uint8_t(v >> 16);
                break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return true;
}

bool WriteBmpFile(const std::string& path, const BmpPicture& picture, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!BuildBmp(picture, bytes, error)) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that failed to open stays in its failed state through the write, so this test also
    // catches a path that cannot be opened.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

/*
 * Decodes uncompressed BMP data into 0x00RRGGBB pixels in two stages. ParseBmp validates the
 * headers, colour table and pixel size, and leaves a BmpImage that points into the caller's bytes,
 * so those bytes must outlive it. DibPixel then reads one pixel at a time with no bounds checks of
 * its own, relying on what ParseBmp has established. Bitmap::FromBmp joins the two, sampling the
 * picture once for each target pixel and replacing its output only when parsing succeeds.
 */
#include "platform/video/bmp_image.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/base/byte_reader.h"
#include "platform/video/resources.h"

namespace platform {

bool ReadDibHeader(const uint8_t* data, size_t size, DibInfo* out) {
    ByteReader in(data, size);
    if (in.U32() != kDibHeaderSize) return false;
    // Filled locally so that a short header leaves *out untouched; the single ok() test below
    // covers all the reads. On success colorCount is still 0 until ReadDibColors sets it.
    DibInfo info;
    info.width = in.I32();
    info.height = in.I32();
    info.planes = in.U16();
    info.bitCount = in.U16();
    info.compression = in.U32();
    info.imageSize = in.U32();
    in.Skip(8);  // the resolution, which drawing ignores
    info.colorsUsed = in.U32();
    in.Skip(4);  // the important-colour count
    if (!in.ok()) return false;
    *out = info;
    return true;
}

uint32_t ReadDibColors(ByteReader& in, DibInfo* info) {
    uint32_t colors = info->colorsUsed;
    // Zero stands for the full table of a palettised depth: 16 entries at 4 bits, 256 at 8. At 24
    // bits zero means no table.
    if (colors == 0 && info->bitCount <= 8) colors = 1u << info->bitCount;
    // Must come before the loop, because info->colors has room for 256 entries.
    if (colors > 256) return colors;
    if (!in.Fits(colors, 4)) {
        in.Fail();
        return colors;
    }
    info->colorCount = int(colors);
    for (uint32_t i = 0; i < colors; ++i) {
        // Entries are stored blue first. The three initialisers run in order; as arguments of one
        // call they would have no fixed order.
        const uint8_t blue = in.U8(), green = in.U8(), red = in.U8();
        in.Skip(1);
        info->colors[i] = {red, green, blue, 0};
    }
    return colors;
}

bool ParseBmp(const uint8_t* data, size_t size, BmpImage* out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    ByteReader in(data, size);
    const uint16_t magic = in.U16();
    in.Skip(8);                          // the file size and two reserved words
    const uint32_t declared = in.U32();  // where the file header says the pixels start
    // The cursor stands at byte 14 here, so a file needs at least 54 bytes.
    if (!in.Fits(1, kDibHeaderSize)) return fail("the file is shorter than its headers");
    if (magic != ('B' | ('M' << 8))) return fail("the file does not start with BM");
    // Parsing writes straight into *out, so after a failure it may be partly filled.
    DibInfo& info = out->info;
    if (!ReadDibHeader(in.here(), kDibHeaderSize, &info)) return fail("the information header is not a 40-byte header");
    in.Skip(kDibHeaderSize);
    // Rows() is positive for either row order. These limits also bound the size computed below:
    // 16384 rows of 49152 bytes at 24 bits.
    if (info.width <= 0 || info.height == 0 || info.width > 16384 || info.Rows() > 16384)
        return fail("the picture size is out of range");
    if (info.compression != 0) return fail("compressed pictures are not supported");
    // The depth is settled before the colour table is read, since the table's default size is
    // derived from it.
    if (info.bitCount != 1 && info.bitCount != 4 && info.bitCount != 8 && info.bitCount != 24)
        return fail("only 1, 4, 8 and 24-bit pictures are supported");
    if (ReadDibColors(in, &info) > 256) return fail("the colour table has more than 256 entries");
    if (!in.ok()) return fail("the colour table runs past the end of the file");
    // The pixels follow the colour table (the file header's offset may point further on).
    if (declared > in.offset() && declared <= size) in.Seek(declared);
    if (!in.Fits(info.Rows(), info.RowBytes())) return fail("the pixel data is shorter than the rows need");
    out->bits = data + in.offset();
    out->bitsSize = in.remaining();
    return true;
}

uint32_t DibPixel(const DibInfo& info, const uint8_t* bits, int32_t x, int32_t y) {
    // Bottom-up pictures store the last row first: with 10 rows, y = 0 reads stored row 9.
    const int32_t row = info.TopDown() ? y : info.Rows() - 1 - y;
    const uint8_t* p = bits + size_t(row) * info.RowBytes();
    auto lookup = [&](uint32_t index) -> uint32_t {
        // An index past the table gives black, as when an 8-bit picture names only 16 colours and
        // a pixel holds 20.
        if (index >= uint32_t(info.colorCount)) return 0;
        const PaletteEntry& e = info.colors[index];
        return (uint32_t(e.red) << 16) | (uint32_t(e.green) << 8) | e.blue;
    };
    switch (info.bitCount) {
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted right by 5.
        case 1: return lookup((p[x >> 3] >> (7 - (x & 7))) & 1);
        case 4: return lookup((x & 1) ? (p[x >> 1] & 0x0F) : (p[x >> 1] >> 4));
        case 8: return lookup(p[x]);
        case 24: {
            const uint8_t* q = p + size_t(x) * 3;
            return (uint32_t(q[2]) << 16) | (uint32_t(q[1]) << 8) | q[0];
        }
        default: return 0;
    }
}

bool Bitmap::FromBmp(const uint8_t* data, size_t size, int32_t width, int32_t height, Bitmap* out, std::string* error) {
    BmpImage image;
    if (!ParseBmp(data, size, &image, error)) return false;
    const int32_t sw = image.info.width, sh = image.info.Rows();
    const int32_t w = width > 0 ? width : sw, h = height > 0 ? height : sh;
    Bitmap b(w, h);
    // Nearest-pixel sampling, rounded down: from 100 columns to 50, x = 49 reads column 98. The
    // 64-bit product cannot overflow, and the result stays inside the source because x < w.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       DibPixel(image.info, image.bits, int32_t(int64_t(x) * sw / w), int32_t(int64_t(y) * sh / h)));
    *out = std::move(b);
    return true;
}

bool Bitmap::LoadResource(const std::string& name, int32_t width, int32_t height, Bitmap* out) {
    const Resource* r = FindResource(name, "bitmap");
    return r && FromBmp(r->data, r->size, width, height, out, nullptr);
}

bool Bitmap::LoadFile(const std::string& path, int32_t width, int32_t height, Bitmap* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBmp(bytes.data(), bytes.size(), width, height, out, nullptr);
}

}  // namespace platform

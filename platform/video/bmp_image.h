#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/byte_reader.h"
#include "platform/video/surface.h"

namespace platform {

// The 40-byte information header of a device-independent bitmap and its colour table.
struct DibInfo {
    int32_t width = 0;
    int32_t height = 0;  // negative: rows top to bottom
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = 0;  // 0: uncompressed, the only kind drawn
    uint32_t imageSize = 0;
    uint32_t colorsUsed = 0;
    PaletteEntry colors[256] = {};  // red, green, blue
    int colorCount = 0;

    // The most negative height has no positive counterpart; it saturates, to be refused as too tall.
    int32_t Rows() const { return height >= 0 ? height : height == INT32_MIN ? INT32_MAX : -height; }
    bool TopDown() const { return height < 0; }
    // Bytes of one row of pixels, padded to 4.
    size_t RowBytes() const { return ((size_t(width) * bitCount + 31) / 32) * 4; }
};

inline constexpr size_t kBmpFileHeaderSize = 14;
inline constexpr size_t kDibHeaderSize = 40;

// Reads the information header at data[0..40). False when it is short or not a 40-byte header.
bool ReadDibHeader(const uint8_t* data, size_t size, DibInfo* out);
// Reads the colour table that follows the information header into info->colors: as many
// entries as the header names, or the whole table of a palettised depth. Returns the
// entries the header asks for (above 256 nothing is read); the cursor fails when they run
// past its end.
uint32_t ReadDibColors(ByteReader& in, DibInfo* info);

// A whole BMP file: checks the file header, the information header, the colour table and
// that the pixel rows are all present. Accepts uncompressed 1, 4, 8 and 24-bit pictures.
struct BmpImage {
    DibInfo info;
    const uint8_t* bits = nullptr;  // points into the parsed bytes
    size_t bitsSize = 0;
};
bool ParseBmp(const uint8_t* data, size_t size, BmpImage* out, std::string* error);

// The colour of pixel (x, y) of a picture, counted from the top row, as 0x00RRGGBB.
uint32_t DibPixel(const DibInfo& info, const uint8_t* bits, int32_t x, int32_t y);

// A bitmap in memory (the role of a DIB section): 0x00RRGGBB pixels, top row first.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int32_t width, int32_t height) : width_(width), height_(height), pixels_(size_t(width) * size_t(height)) {}
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
    void SetPixel(int32_t x, int32_t y, uint32_t rgb) { pixels_[size_t(y) * size_t(width_) + size_t(x)] = rgb; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }
    uint32_t* Data() { return pixels_.data(); }

    // A BMP file into a bitmap of width x height (0 keeps the picture's size; other sizes are
    // stretched). False with a reason for pictures ParseBmp refuses.
    static bool FromBmp(const uint8_t* data, size_t size, int32_t width, int32_t height, Bitmap* out,
                        std::string* error);
    // A bitmap resource of the program, else a BMP file of that name.
    static bool Load(const std::string& name, int32_t width, int32_t height, Bitmap* out);

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace platform

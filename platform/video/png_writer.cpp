/*
 * Turns a surface into a PNG in memory with libpng and then writes the finished bytes in one
 * atomic step. SaveSurfacePng turns away lost and Z-buffer surfaces, then passes each row through
 * RowToRgb into a single reused buffer and on to libpng, whose output AppendBytes collects. A
 * libpng error jumps back to the setjmp, and success and failure both go through the same cleanup.
 */
#include "platform/video/png_writer.h"

#include <png.h>

#include <vector>

#include "platform/base/atomic_file.h"
#include "platform/video/surface.h"

namespace platform {
namespace {

// One row of any surface format as 8-bit RGB.
void RowToRgb(const Surface& s, int32_t y, uint8_t* out) {
    const uint8_t* row = s.Pixels() + size_t(y) * size_t(s.Pitch());
    const Palette* palette = s.CurrentPalette();
    for (int32_t x = 0; x < s.Width(); ++x) {
        uint8_t r = 0, g = 0, b = 0;
        if (s.Format() == PixelFormat::Pal8) {
            const uint8_t i = row[x];
            if (palette) {
                // The remainder keeps the index inside a small palette: with 16 entries, index 20
                // reads entry 4.
                const PaletteEntry& e = palette->Entry(i % palette->Size());
                r = e.red, g = e.green, b = e.blue;
            } else {
                // Without a palette the index itself is shown as a grey level.
                r = g = b = i;
            }
        } else {
            // Pixels are put together low byte first, whatever the byte order of the machine.
            const uint16_t v = uint16_t(row[x * 2] | (row[x * 2 + 1] << 8));
            switch (s.Format()) {
                case PixelFormat::Rgb565:
                    // Each channel is stretched to the full 0 to 255: a 5-bit 31 gives 255 and 16
                    // gives 131.
                    r = uint8_t(((v >> 11) & 31) * 255 / 31), g = uint8_t(((v >> 5) & 63) * 255 / 63),
                    b = uint8_t((v & 31) * 255 / 31);
                    break;
                case PixelFormat::Rgb555:
                    r = uint8_t(((v >> 10) & 31) * 255 / 31), g = uint8_t(((v >> 5) & 31) * 255 / 31),
                    b = uint8_t((v & 31) * 255 / 31);
                    break;
                default:
                    // This is the 4-bit-per-channel case: 15 * 17 is 255, and the top four alpha
                    // bits are dropped.
                    r = uint8_t(((v >> 8) & 15) * 17), g = uint8_t(((v >> 4) & 15) * 17), b = uint8_t((v & 15) * 17);
                    break;
            }
        }
        out[x * 3] = r, out[x * 3 + 1] = g, out[x * 3 + 2] = b;
    }
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

bool SaveSurfacePng(const Surface& surface, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (Failed(surface.IsLost())) return fail("the surface is lost");
    if (surface.ZBufferBits()) return fail("a Z buffer has no colours");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(size_t(surface.Width()) * 3);
    // The picture is made in memory, so the file is written whole or not at all.
    std::vector<uint8_t> bytes;
    bool ok = png && info;
    // row and bytes are declared before this point, so they are still alive after a jump back.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &bytes, AppendBytes, nullptr);
        png_set_IHDR(png, info, png_uint_32(surface.Width()), png_uint_32(surface.Height()), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int32_t y = 0; y < surface.Height(); ++y) {
            RowToRgb(surface, y, row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
    } else {
        ok = false;
    }
    // Either structure may be missing if its creation failed, hence the null arguments.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (!ok) return fail("encoding " + path + " failed");
    if (!WriteFileAtomically(path, bytes.data(), bytes.size())) return fail("writing " + path + " failed");
    return true;
}

}  // namespace platform

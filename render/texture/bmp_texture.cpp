/*
 * Turns an 8-bit BMP into a texture surface. Load reads the colour image, finds its black key
 * colour, reads an alpha map if the device has a format for one, has Fill convert the texels, and
 * may then shrink the result. Read picks file or archive and ParseBmp checks the bytes; the pixel
 * pointer it leaves points into the file buffer or locked member, so both images must stay held
 * until Fill returns. Release then gives them back, on the failure paths too.
 */
#include "render/texture/bmp_texture.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "app/archive/harrik_file.h"
#include "app/frame/d3d_app.h"
#include "app/kernel/app_state.h"
#include "app/report/message_report.h"
#include "platform/base/byte_reader.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "render/texture/texture_surfaces.h"

using platform::Surface;
using platform::VideoResult;

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

void ReportInvalid(const char* name) {
    MessageReport("Texture Loading Error:\n   %s not a valid bitmap image!\n", name);
}

// Header, colour table and pixel rows of a whole file or member; kRead, or kRefused after a
// report.
int ParseBmp(const char* name, const uint8_t* data, size_t size, BmpImage& image) {
    // The reader is tested with ok() after a group of reads instead of after each one, so no field
    // may be relied on before that test.
    platform::ByteReader r(data, size);
    const uint8_t b = r.U8(), m = r.U8();
    if (!r.ok() || b != 'B' || m != 'M') {
        ReportInvalid(name);
        return CBmpTexture::kRefused;
    }
    // The two letters are already consumed, so this skips the other 12 bytes of the 14-byte file
    // header.
    r.Skip(kFileHeaderSize - 2);
    BmpInfoHeader& h = image.header;
    h.size = r.U32();
    h.width = r.I32();
    const int32_t height = r.I32();
    h.planes = r.U16();
    h.bitCount = r.U16();
    h.compression = r.U32();
    h.imageSize = r.U32();
    h.xResolution = r.I32();
    h.yResolution = r.I32();
    h.colorsUsed = r.U32();
    h.colorsImportant = r.U32();
    if (!r.ok()) {
        ReportInvalid(name);
        return CBmpTexture::kRefused;
    }
    image.bottomUp = height > 0 ? 1 : 0;
    // Negated in 64 bits because the lowest 32-bit height has no positive 32-bit counterpart; the
    // limit check below then refuses it. A height of 0 is refused there as well.
    h.height = height < 0 ? -int64_t(height) : int64_t(height);
    if (h.bitCount != 8) {
        MessageReport("Texture Loading Error:\n   %s is not an 8 BIT file!\n", name);
        return CBmpTexture::kRefused;
    }
    if (image.bottomUp && h.compression != 0) {
        MessageReport("Texture Loading Error:\n   %s is in a compressed format!\n", name);
        return CBmpTexture::kRefused;
    }
    // The colour table follows the information header; the pixels follow the table, one byte
    // each, rows without padding. All of it must be there.
    const uint32_t colors = h.colorsUsed ? h.colorsUsed : 256;
    // These limits protect what follows: at most 256 colours fit the palette array, and a height
    // within 32 bits lets Fill narrow it again.
    const bool sizesValid = h.size >= kInfoHeaderSize && h.colorsUsed <= 256 && h.width > 0 && h.height > 0 &&
                            h.height <= std::numeric_limits<int32_t>::max();
    // The table is found from the header's own size, so longer headers work: with size 40 it
    // starts at byte 54, and 256 colours of 4 bytes put the pixels at 1078.
    if (!sizesValid || !r.Seek(kFileHeaderSize + size_t(h.size)) || !r.Fits(colors, 4)) {
        ReportInvalid(name);
        return CBmpTexture::kRefused;
    }
    // Pixel bytes are not checked against the colour count. Clearing all 256 entries gives an
    // index past the table a defined black, and drops colours left from an earlier load.
    std::fill(std::begin(image.palette), std::end(image.palette), BmpPaletteEntry{});
    for (uint32_t i = 0; i < colors; ++i) {
        BmpPaletteEntry& e = image.palette[i];
        e.blue = r.U8();
        e.green = r.U8();
        e.red = r.U8();
        e.reserved = r.U8();
    }
    // Multiplied in 64 bits, where two positive 32-bit sides cannot overflow. Fill relies on this
    // check when it walks the rows.
    if (!r.Fits(uint64_t(h.width) * uint64_t(h.height), 1)) {
        ReportInvalid(name);
        return CBmpTexture::kRefused;
    }
    // Points into the caller's bytes without copying them.
    image.pixels = r.here();
    return CBmpTexture::kRead;
}

}  // namespace

int CBmpTexture::ReadBmpFile(const char* name, BmpImage& image) {
    switch (ReadTextureFile(name, image.buffer)) {
        case TextureFileRead::Missing: return kMissing;
        case TextureFileRead::NoMemory:
            MessageReport("Texture Loading Error:\n   Could not allocate temporary memory to\n   read the file %s\n",
                          name);
            return kRefused;
        case TextureFileRead::Read: break;
    }
    // The image is parsed in place from its own buffer, which therefore has to outlive pixels.
    const int result = ParseBmp(name, image.buffer.data(), image.buffer.size(), image);
    if (result != kRead) image.buffer.clear();
    return result;
}

int CBmpTexture::ReadBmpArchive(const char* name, HarrikFile* archive, BmpImage& image) {
    HarrikSlot* member = archive->Locate(name);
    if (!member) return kMissing;
    // Recorded before parsing so that ReleaseImage can give the member back if the image is
    // refused. On success the member stays locked, because pixels points into it.
    image.archive = archive;
    image.member = member;
    const uint8_t* data = archive->Lock(member, 0, 0);
    const int result = data ? ParseBmp(name, data, member->size, image) : kRefused;
    if (!data) ReportInvalid(name);
    if (result != kRead) ReleaseImage(image);
    return result;
}

// May be called repeatedly: the cleared member keeps a second call from unlocking again, which
// matters as Load releases on its way out and the destructor does so once more.
void CBmpTexture::ReleaseImage(BmpImage& image) {
    if (image.member) {
        image.archive->Unlock(image.member);
        image.archive->Release(image.member);
    }
    image.member = nullptr;
    image.archive = nullptr;
    image.pixels = nullptr;
    image.buffer.clear();
    image.buffer.shrink_to_fit();
}

void CBmpTexture::Release() {
    ReleaseImage(image_);
    ReleaseImage(alpha_);
}

// The alpha map goes through here too, so it is looked for in the same place as its colour image.
int CBmpTexture::Read(const std::string& name, BmpImage& image) {
    return archive_ ? ReadBmpArchive(name.c_str(), archive_, image) : ReadBmpFile(name.c_str(), image);
}

std::shared_ptr<Surface> CBmpTexture::Load(platform::DisplayDevice* display, const char* fileName, uint32_t shift,
                                           uint32_t* colorKeyEnable, uint32_t* colorKeyIndex, uint32_t* hasAlpha,
                                           HarrikFile* archive) {
    alphaPresent_ = 0;
    *colorKeyEnable = 0;
    *hasAlpha = 0;
    archive_ = archive;
    // Drops anything still held, so that each load starts with no member locked.
    Release();
    const ReportedFile reported(archive ? archive->Path() : std::string(fileName));
    if (Read(fileName, image_) != kRead) return nullptr;

    // Only pure black is transparent: the darkest other colours are lifted clear of it.
    const uint32_t colors = image_.header.colorsUsed ? image_.header.colorsUsed : 256;
    for (uint32_t i = 0; i < colors; ++i) {
        BmpPaletteEntry& e = image_.palette[i];
        // If several entries are pure black, the index of the last one is reported.
        if (e.red == 0 && e.green == 0 && e.blue == 0) {
            *colorKeyEnable = 1;
            *colorKeyIndex = i;
        } else if (e.red < 16 && e.green < 16 && e.blue < 16) {
            // (3, 0, 9) becomes (16, 16, 16). On a surface with few bits a channel such a colour
            // could otherwise end up equal to the black key and turn transparent.
            e.red = e.green = e.blue = 16;
        }
    }

    const AppState* state = RenderAppState();
    // A negative format index means there is none; without an alpha format the map is not even
    // looked for.
    if (state && state->alphaTextureFormat >= 0) {
        const char* dot = std::strchr(fileName, '.');
        if (!dot) {
            MessageReport("Bad Filename!  Does not contain a '.' (period) for the extension!");
            Release();
            return nullptr;
        }
        // "Grass.bmp" looks for "Grass_Alpha.BMP".
        const int found = Read(std::string(fileName, dot) + "_Alpha.BMP", alpha_);
        // A map that is there but unusable fails the whole load, while a missing one just leaves
        // the texture without alpha.
        if (found == kRefused) {
            Release();
            return nullptr;
        }
        if (found == kRead) {
            *hasAlpha = 1;
            alphaPresent_ = 1;
            // Fill walks the alpha rows with the colour image's width and height, so a smaller map
            // would be read past its end.
            if (alpha_.header.width != image_.header.width || alpha_.header.height != image_.header.height) {
                MessageReport("The Alpha Map for %s is not the same dimensions as it's RGB counterpart!", fileName);
                Release();
                return nullptr;
            }
        }
    }

    // Fill reads through the pixel pointers, so the release has to come after it.
    std::shared_ptr<Surface> surface = Fill(display, *colorKeyEnable, *colorKeyIndex);
    Release();
    // Palettised surfaces keep their full size whatever the shift.
    if (!surface || shift == 0 || surface->Format() == platform::PixelFormat::Pal8) return surface;

    // The texture-detail setting: a smaller copy of the image, each side at least one texel.
    const int32_t w = std::max<int32_t>(1, surface->Width() >> std::min(shift, 31u));
    const int32_t h = std::max<int32_t>(1, surface->Height() >> std::min(shift, 31u));
    std::shared_ptr<Surface> small;
    if (VideoResult r = CreateTextureSurface(display, w, h, surface->Format(), 1, &small); platform::Failed(r)) {
        MessageReport("Could not create shifted texture surface!\n%s", D3DAppErrorToString(r));
        return nullptr;
    }
    // Null rectangles take the whole of both surfaces, so the blit itself does the scaling.
    if (platform::Failed(small->Blt(nullptr, surface.get(), nullptr, platform::kBltWait, nullptr))) {
        MessageReport("Could not blit the original texture to a surface with a bitshifted size.");
        return nullptr;
    }
    return small;
}

std::shared_ptr<Surface> CBmpTexture::Fill(platform::DisplayDevice* display, uint32_t colorKeyEnable,
                                           uint32_t colorKeyIndex) {
    const AppState* state = RenderAppState();
    // Stays -1 without an application state. alphaPresent_ is set only when the alpha format index
    // is valid, so that choice needs no test of its own.
    int32_t index = -1;
    if (state)
        index = alphaPresent_                     ? state->alphaTextureFormat
                : state->opaqueTextureFormat >= 0 ? state->opaqueTextureFormat
                                                  : state->paletteTextureFormat;
    const int32_t width = image_.header.width;
    const int32_t height = int32_t(image_.header.height);
    std::shared_ptr<Surface> surface;
    VideoResult r = CreateTextureSurface(display, width, height, TextureFormatAt(index), 1, &surface);
    // Second try without naming a format, for a device that refuses the preferred one.
    if (platform::Failed(r)) r = CreateTextureSurface(display, width, height, std::nullopt, 1, &surface);
    if (platform::Failed(r)) {
        MessageReport(
            "Texture Loading Error:\n  Could not create DirectDraw surface to store the texture image on.\n%s\n",
            D3DAppErrorToString(r));
        return nullptr;
    }
    platform::SurfaceDesc desc;
    if (r = surface->Lock(nullptr, &desc, platform::kLockWait); platform::Failed(r)) {
        MessageReport("Texture Loader Error:\n   Could not lock DirectDraw surface.\n%s\n", D3DAppErrorToString(r));
        return nullptr;
    }
    // Taken from the locked surface, since the retry above may have produced another format than
    // the one asked for.
    const platform::FormatInfo format = platform::DescribeFormat(desc.format);
    const int bytes = format.bitsPerPixel / 8;
    // Only 2- and 4-byte pixels are written below, so a 24-bit format is refused here.
    if (!format.palettised && bytes != 2 && bytes != 4) {
        surface->Unlock();
        MessageReport("Unknown pixel format (loadtex).");
        return nullptr;
    }
    const TextureChannel red = ChannelOf(format.redMask), green = ChannelOf(format.greenMask),
                         blue = ChannelOf(format.blueMask), alpha = ChannelOf(format.alphaMask);
    // Gives the row y lines from the top. In a bottom-up image of height 4, y = 0 is stored row 3.
    // Each image brings its own flag, so colour and alpha files may be stored in opposite orders.
    auto row = [width, height](const BmpImage& image, int32_t y) {
        return image.pixels + size_t(image.bottomUp ? height - 1 - y : y) * size_t(width);
    };
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = row(image_, y);
        // Surface rows are pitch bytes apart, which can be more than the width.
        uint8_t* out = desc.pixels + size_t(y) * size_t(desc.pitch);
        if (format.palettised) {
            // The indices go over unchanged; the palette bound at the end gives them their
            // colours.
            std::memcpy(out, source, size_t(width));
            continue;
        }
        const uint8_t* alphaSource = alphaPresent_ ? row(alpha_, y) : nullptr;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t i = source[x];
            const BmpPaletteEntry& c = image_.palette[i];
            uint32_t pixel = red.Place(c.red) | green.Place(c.green) | blue.Place(c.blue);
            if (alphaSource) {
                // A key-coloured texel gets zero alpha whatever the map says. For the others the
                // map's byte is an index, and the blue of that palette entry is the alpha.
                const bool keyed = colorKeyEnable && i == colorKeyIndex;
                pixel |= alpha.Place(keyed ? 0 : alpha_.palette[alphaSource[x]].blue);
            }
            // Copies only the pixel's own bytes, the low two for a 16-bit format on a
            // little-endian machine.
            std::memcpy(out + size_t(x) * size_t(bytes), &pixel, size_t(bytes));
        }
    }
    surface->Unlock();
    // Direct-colour texels already hold their colours; only palettised surfaces need the palette
    // below.
    if (!format.palettised) return surface;

    // Built from the palette as Load changed it, with the dark colours already lifted, and
    // reordered from the file's blue-first entries to red first.
    platform::PaletteEntry entries[256] = {};
    for (int i = 0; i < 256; ++i)
        entries[i] = {image_.palette[i].red, image_.palette[i].green, image_.palette[i].blue, 0};
    std::shared_ptr<platform::Palette> palette;
    if (r = display->CreatePalette(platform::kPal8Bit | platform::kPalAllow256 | platform::kPalInitialize, entries,
                                   &palette);
        platform::Failed(r)) {
        MessageReport("Texture Loader Error:\n   Could not create DirectDraw Palette.\n%s\n", D3DAppErrorToString(r));
        return nullptr;
    }
    if (r = surface->SetPalette(palette); platform::Failed(r)) {
        MessageReport("Texture Loader Error:\n   Could not bind DirectDraw palette to surface.\n%s",
                      D3DAppErrorToString(r));
        return nullptr;
    }
    return surface;
}

/*
 * Decodes big-endian .MIP images into a CMipChain and writes them into a surface with attached mip
 * levels. LoadMipTexture drives the whole path: read and parse, widen 16-bit texels, pick a pixel
 * format from the app state, create the surface, then fill it through loadMiptex. The widening has
 * to come first because loadMiptex reads four bytes per texel. A chain keeps its levels back to
 * back in one buffer, and its level pointers point into that buffer, so they are laid out again
 * whenever the buffer is replaced.
 */
#include "render/texture/mip_texture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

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

constexpr uint32_t kFormat565 = 10, kFormat4444 = 12, kFormat8888 = 16;

// Zero needs the explicit lower bound, since 0 & anything is 0. For 96, 96 & 95 is 64, so it is
// refused.
bool PowerOfTwoSide(uint32_t v) { return v >= 1 && v <= 256 && (v & (v - 1)) == 0; }

// A texel word of 2 or 4 bytes as stored (a 16-bit word in the low bytes).
uint32_t Word(const uint8_t* p, uint32_t bytes) {
    // Starting from zero keeps the upper bytes clear when only two are copied.
    uint32_t v = 0;
    std::memcpy(&v, p, bytes);
    return v;
}

// Turns an allocation failure into false so that callers can report it and return 0. On success
// the buffer holds only zeros.
bool Allocate(std::vector<uint8_t>& buffer, size_t bytes) {
    try {
        buffer.assign(bytes, 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Points the level pointers into the chain's buffer for `bytes` per texel.
void LayOut(CMipChain& c, uint32_t bytes) {
    // For a 256 x 256 chain at 4 bytes per texel, level 0 starts at 0, level 1 at 262144 and level
    // 2 at 327680. Entries past levelCount become null.
    size_t offset = 0;
    for (int32_t i = 0; i < CMipChain::kMaxLevels; ++i) {
        c.levels[i] = i < c.levelCount ? c.data.data() + offset : nullptr;
        if (i < c.levelCount) offset += size_t(c.LevelWidth(i)) * size_t(c.LevelHeight(i)) * bytes;
    }
}

// Header and texels of a whole file or member: 1, or 0 (reported only for a wrong magic).
int ParseMip(const char* name, const uint8_t* bytes, size_t size, CMipChain* chain) {
    platform::ByteReader r(bytes, size);
    char magic[3] = {};
    if (!r.Bytes(magic, 3)) return 0;
    if (std::memcmp(magic, "Mip", 3) != 0) {
        MessageReport("%s is not a Mip File!", name);
        return 0;
    }
    // The declarators are initialised from left to right, so the words are read in file order. One
    // ok() check after them covers all five reads.
    const uint32_t unused = r.U32BE(), format = r.U32BE(), smallest = r.U32BE(), largest = r.U32BE(),
                   aspect = r.U32BE();
    if (!r.ok() || !chain->Init(unused, format, smallest, largest, aspect)) return 0;
    const uint32_t per = chain->BytesPerTexel();
    // The size implied by the header is checked against the input before any texel is read, so a
    // truncated file is refused as a whole.
    if (!r.Fits(chain->dataSize, 1)) {
        chain->data.clear();
        return 0;
    }
    // dataSize is a sum of level sizes that are multiples of per, so the last copy ends exactly at
    // the end of the buffer.
    for (uint32_t at = 0; at < chain->dataSize; at += per) {
        const uint32_t v = per == 2 ? r.U16BE() : r.U32BE();
        std::memcpy(chain->data.data() + at, &v, per);  // the low bytes hold a 16-bit word
    }
    return 1;
}

// 15 becomes 255 and 8 becomes 136, the same as repeating the four bits.
uint32_t Expand4(uint32_t v) { return v * 17; }
// The top bits are repeated at the bottom so that full intensity stays full: 31 gives 248 | 7 =
// 255, and 16 gives 128 | 4 = 132.
uint32_t Expand5(uint32_t v) { return (v << 3) | (v >> 2); }
uint32_t Expand6(uint32_t v) { return (v << 2) | (v >> 4); }

}  // namespace

int CMipChain::Init(uint32_t, uint32_t formatCode, uint32_t smallest, uint32_t largest, uint32_t aspect) {
    const bool formatKnown = formatCode == kFormat565 || formatCode == kFormat4444 || formatCode == kFormat8888;
    // All checks come before the first field is written, so a refused header leaves the chain as
    // it was.
    if (!formatKnown || !PowerOfTwoSide(smallest) || !PowerOfTwoSide(largest) || smallest > largest || aspect > 6)
        return 0;
    // Aspect 0 to 6: the width shrinks below the height from 4 on, the height below the width
    // up to 2.
    static constexpr uint32_t kWidthShift[7] = {0, 0, 0, 0, 1, 2, 3};
    // With largest 256, aspect 1 gives 256 x 64 and aspect 5 gives 64 x 256.
    static constexpr uint32_t kHeightShift[7] = {3, 2, 1, 0, 0, 0, 0};
    const int32_t w = int32_t(largest >> kWidthShift[aspect]);
    const int32_t h = int32_t(largest >> kHeightShift[aspect]);
    // A small image can lose its short side altogether: largest 4 with aspect 0 gives a height of
    // 4 >> 3 = 0.
    if (w == 0 || h == 0) return 0;
    format = formatCode;
    width = w;
    height = h;
    levelCount = 1;
    // One level for each halving of the long side: 64 down to 16 gives 3 levels. The longest run,
    // 256 down to 1, gives 9, which stays below kMaxLevels.
    for (uint32_t s = largest; s > smallest; s >>= 1) ++levelCount;
    size_t bytes = 0;
    // BytesPerTexel reads the format field, so the format must be set by now. The largest chain
    // takes 349524 bytes, well within 32 bits.
    for (int32_t i = 0; i < levelCount; ++i) bytes += size_t(LevelWidth(i)) * size_t(LevelHeight(i)) * BytesPerTexel();
    dataSize = uint32_t(bytes);
    if (!Allocate(data, bytes)) {
        MessageReport("Could not allocate memory for the Mip-Map");
        return 0;
    }
    LayOut(*this, BytesPerTexel());
    return 1;
}

// The short side stops at 1 while the long side goes on halving: level 7 of a 256 x 32 image is 2
// x 1.
int32_t CMipChain::LevelWidth(int32_t level) const { return std::max(1, width >> level); }
int32_t CMipChain::LevelHeight(int32_t level) const { return std::max(1, height >> level); }

int ReadMipFile(const char* name, CMipChain* chain) {
    std::vector<uint8_t> bytes;
    if (ReadTextureFile(name, bytes) != TextureFileRead::Read) return 0;
    return ParseMip(name, bytes.data(), bytes.size(), chain);
}

int ReadMipArchive(const char* name, HarrikFile* archive, CMipChain* chain) {
    HarrikSlot* member = archive->Locate(name);
    if (!member) return 0;
    // ParseMip copies the texels into the chain, so the member can be unlocked and released
    // straight afterwards. The slot is released even when the lock gives no bytes.
    const uint8_t* bytes = archive->Lock(member, 0, 0);
    const int result = bytes ? ParseMip(name, bytes, member->size, chain) : 0;
    if (bytes) archive->Unlock(member);
    archive->Release(member);
    return result;
}

int ConvertMipChain(CMipChain* chain) {
    // A chain already in format 16 is refused too, so callers test the format before calling.
    if (chain->format != kFormat565 && chain->format != kFormat4444) {
        MessageReport("Illegal mipmap source data format");
        return 0;
    }
    // The wide texels go into a separate buffer, so a failed allocation leaves the chain as it
    // was.
    std::vector<uint8_t> wide;
    // The levels lie back to back, so one texel count over all of them lets a single loop convert
    // the whole chain.
    size_t texels = 0;
    for (int32_t i = 0; i < chain->levelCount; ++i)
        texels += size_t(chain->LevelWidth(i)) * size_t(chain->LevelHeight(i));
    if (!Allocate(wide, texels * 4)) {
        MessageReport("Could not allocate enough memory to convert to argb8888!");
        return 0;
    }
    for (size_t t = 0; t < texels; ++t) {
        // The word is at most 0xFFFF, so the topmost channel needs no mask after its shift. In
        // 5-6-5, 0xF800 becomes 0xFFFF0000; in 4-4-4-4, 0x8F00 becomes 0x88FF0000.
        const uint32_t v = Word(chain->data.data() + t * 2, 2);
        uint32_t a, r, g, b;
        if (chain->format == kFormat565) {
            a = 255;
            r = Expand5(v >> 11);
            g = Expand6((v >> 5) & 63);
            b = Expand5(v & 31);
        } else {
            a = Expand4(v >> 12);
            r = Expand4((v >> 8) & 15);
            g = Expand4((v >> 4) & 15);
            b = Expand4(v & 15);
        }
        const uint32_t argb = (a << 24) | (r << 16) | (g << 8) | b;
        std::memcpy(wide.data() + t * 4, &argb, 4);
    }
    chain->data = std::move(wide);
    chain->format = kFormat8888;
    chain->dataSize = uint32_t(texels * 4);
    // The level pointers still refer to the old 16-bit buffer until they are laid out for the new
    // one.
    LayOut(*chain, 4);
    return 1;
}

int loadMiptex(Surface* surface, const platform::SurfaceDesc& desc, int32_t first, const CMipChain& chain,
               uint32_t* colorKeyEnable, uint32_t* hasAlpha) {
    const platform::FormatInfo format = platform::DescribeFormat(desc.format);
    const bool withAlpha = format.alphaMask != 0;
    const TextureChannel red = ChannelOf(format.redMask), green = ChannelOf(format.greenMask),
                         blue = ChannelOf(format.blueMask), alpha = ChannelOf(format.alphaMask);
    const uint32_t bytes = uint32_t(format.bitsPerPixel / 8);
    std::shared_ptr<Surface> next;
    Surface* level = surface;
    // Stops at the end of the file's levels or of the attached surfaces, whichever comes first.
    // When first is above 0, a 16-bit surface does not meet level 0, so both flags keep the values
    // the caller gave them.
    for (int32_t i = first; i < chain.levelCount && level; ++i) {
        platform::SurfaceDesc locked;
        if (VideoResult r = level->Lock(nullptr, &locked, platform::kLockWait); platform::Failed(r)) {
            MessageReport("Texture Loader Error:\n   Could not lock DirectDraw surface.\n%s\n", D3DAppErrorToString(r));
            return 0;
        }
        if (format.palettised || (bytes != 2 && bytes != 4)) {
            level->Unlock();
            MessageReport("Unknown pixel format (loadMiptex).");
            return 0;
        }
        // The transparency rules look at the file's full-size level only, except on 32-bit
        // surfaces, which apply them to every level.
        const bool rules = i == 0 || bytes == 4;
        // The source row step uses the full level width, while the copied area is cut to whichever
        // of surface and level is smaller.
        const int32_t sourceWidth = chain.LevelWidth(i);
        const int32_t w = std::min(locked.width, sourceWidth), h = std::min(locked.height, chain.LevelHeight(i));
        for (int32_t y = 0; y < h; ++y) {
            // The pitch is in bytes and can exceed the width of the texels, so each row start is
            // computed from it.
            uint8_t* out = locked.pixels + size_t(y) * size_t(locked.pitch);
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t argb = Word(chain.levels[i] + (size_t(y) * size_t(sourceWidth) + size_t(x)) * 4, 4);
                const uint32_t a8 = argb >> 24, r8 = (argb >> 16) & 255, g8 = (argb >> 8) & 255, b8 = argb & 255;
                uint32_t a = withAlpha ? a8 : 0;
                if (rules) {
                    if (withAlpha && a8 != 255) *hasAlpha = 1;
                    // A channel counts as black when its 8-bit value is below the divisor: with a
                    // divisor of 8, values 0 to 7 pass.
                    if (r8 / red.divisor == 0 && g8 / green.divisor == 0 && b8 / blue.divisor == 0) {
                        if (withAlpha)
                            a = 0;
                        else
                            *colorKeyEnable = 1;
                    }
                }
                const uint32_t pixel = red.Place(r8) | green.Place(g8) | blue.Place(b8) | alpha.Place(a);
                std::memcpy(out + size_t(x) * bytes, &pixel, bytes);
            }
        }
        level->Unlock();
        std::shared_ptr<Surface> attached;
        level->GetAttachedSurface(platform::kCapsMipMap, &attached);
        // The current level is held by next, so it is replaced only after its attached surface has
        // been fetched. A null result ends the loop.
        next = std::move(attached);
        level = next.get();
    }
    return 1;
}

std::shared_ptr<Surface> LoadMipTexture(platform::DisplayDevice* display, const char* textureName, uint32_t shift,
                                        uint32_t* colorKeyEnable, uint32_t* hasAlpha, uint32_t* mipLevels,
                                        HarrikFile* archive) {
    *colorKeyEnable = 0;
    *hasAlpha = 0;
    // Only the part from the last dot on is replaced, so "wall.BMP" becomes "wall.MIP". A name
    // without a dot gives null.
    const char* dot = std::strrchr(textureName, '.');
    if (!dot) return nullptr;
    const std::string name = std::string(textureName, dot) + ".MIP";
    CMipChain chain;
    const ReportedFile reported(archive ? archive->Path() : name);
    if (!(archive ? ReadMipArchive(name.c_str(), archive, &chain) : ReadMipFile(name.c_str(), &chain))) return nullptr;
    // Kept from before the conversion, which sets the format to 16 and would make a 5-6-5 file
    // look like one with alpha.
    const uint32_t fileFormat = chain.format;
    if (fileFormat != kFormat8888 && !ConvertMipChain(&chain)) return nullptr;
    // At least the smallest level is kept: with 5 levels, a shift of 7 starts at level 4.
    const int32_t first = int32_t(std::min<uint32_t>(shift, uint32_t(chain.levelCount - 1)));

    const AppState* state = RenderAppState();
    const bool alphaFile = fileFormat == kFormat4444 || fileFormat == kFormat8888;
    // An alpha file falls back to the opaque format when no alpha format has been chosen, that is
    // when its index is negative.
    int32_t index = -1;
    if (state)
        index = alphaFile && state->alphaTextureFormat >= 0 ? state->alphaTextureFormat : state->opaqueTextureFormat;
    const std::optional<platform::PixelFormat> format = TextureFormatAt(index);
    if (!format) {
        MessageReport("Unknown format.  Exiting!");
        return nullptr;
    }
    // The surface takes the size of level first, and its chain holds only the levels from there
    // on.
    const int32_t levels = chain.levelCount - first;
    std::shared_ptr<Surface> surface;
    if (VideoResult r =
            CreateTextureSurface(display, chain.LevelWidth(first), chain.LevelHeight(first), format, levels, &surface);
        platform::Failed(r)) {
        MessageReport(
            "Texture Loading Error:\n  Could not create DirectDraw surface to store the texture image on.\n%s\n",
            D3DAppErrorToString(r));
        return nullptr;
    }
    platform::SurfaceDesc desc;
    surface->GetSurfaceDesc(&desc);
    if (!loadMiptex(surface.get(), desc, first, chain, colorKeyEnable, hasAlpha)) return nullptr;
    *mipLevels = uint32_t(levels);
    return surface;
}

// Binary PPM pictures (P6) for the frame's texture list, and the search path they are found on.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/frame/frame_state.h"
#include "platform/base/byte_reader.h"
#include "platform/base/paths.h"
#include "platform/base/settings.h"

namespace {

constexpr size_t kMaxSearchEntries = 25;
constexpr size_t kMaxPathLength = 255;
// Larger pictures than any texture the device takes are refused rather than allocated.
constexpr int32_t kMaxPictureSide = 8192;

// The largest file read whole: the largest raster and a generous header.
constexpr size_t kMaxFileBytes = size_t(kMaxPictureSide) * size_t(kMaxPictureSide) * 3 + (size_t(1) << 20);

bool IsPPMSpace(int c) { return std::isspace(c) != 0; }

// The rest of a comment after its '#', through the line feed or carriage return that closes it,
// which is returned.
int SkipPPMComment(platform::ByteReader& in) {
    int c = 0;
    do c = in.U8();
    while (in.ok() && c != '\n' && c != '\r');
    return c;
}

// One character of the header; a comment reads as the line end that closes it.
bool ReadPPMChar(platform::ByteReader& in, int* out) {
    int c = in.U8();
    if (c == '#') c = SkipPPMComment(in);
    if (!in.ok()) return false;
    *out = c;
    return true;
}

// Skips white space and comments, then takes a decimal number; the byte after its last digit
// is left to the caller.
bool ReadPPMDigits(platform::ByteReader& in, int32_t* out) {
    int c = 0;
    do {
        if (!ReadPPMChar(in, &c)) return false;
    } while (IsPPMSpace(c));
    if (!std::isdigit(c)) return false;
    int64_t value = c - '0';
    while (in.here() && std::isdigit(*in.here())) {
        value = value * 10 + (in.U8() - '0');
        if (value > kMaxPictureSide * int64_t(kMaxPictureSide)) return false;
    }
    *out = int32_t(value);
    return true;
}

// A number of the header with the character that ends it (the number may end the file).
bool ReadPPMNumber(platform::ByteReader& in, int32_t* out) {
    if (!ReadPPMDigits(in, out)) return false;
    int end = 0;
    ReadPPMChar(in, &end);
    return true;
}

bool ReadFile(std::FILE* file, std::vector<uint8_t>* out) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    if (size < 0 || size_t(size) > kMaxFileBytes || std::fseek(file, 0, SEEK_SET) != 0) return false;
    out->resize(size_t(size));
    return std::fread(out->data(), 1, out->size(), file) == out->size();
}

void AddComponents(const std::string& list) {
    FrameModule& f = Frame();
    size_t start = 0;
    while (f.searchPath.size() < kMaxSearchEntries) {
        const size_t end = list.find(';', start);
        f.searchPath.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

void BuildSearchPath() {
    FrameModule& f = Frame();
    f.searchPath.assign(1, ".");
    if (const char* env = std::getenv("D3DPATH")) {
        AddComponents(env);
    } else {
        const std::string& value = platform::Settings::Get().Value(platform::kSettingD3DPath);
        if (!value.empty()) AddComponents(value);
    }
    f.searchPathBuilt = true;
}

}  // namespace

bool ReadPPMHeader(platform::ByteReader& in, PpmHeader* header) {
    if (in.U8() != 'P' || in.U8() != '6') return false;
    if (!ReadPPMNumber(in, &header->width) || !ReadPPMNumber(in, &header->height) ||
        !ReadPPMDigits(in, &header->maxValue))
        return false;
    // Exactly one white-space byte ends the header, so the raster starts right after it
    // whatever its first byte is. Comments may come before that byte; the line end that
    // closes a comment belongs to the comment.
    int c = in.U8();
    while (c == '#') {
        SkipPPMComment(in);
        c = in.U8();
    }
    if (!in.ok() || !IsPPMSpace(c)) return false;
    return header->width > 0 && header->height > 0 && header->width <= kMaxPictureSide &&
           header->height <= kMaxPictureSide;
}

uint32_t PackRgb(uint8_t red, uint8_t green, uint8_t blue, const PpmTarget& target) {
    auto channel = [](uint8_t value, uint32_t mask) -> uint32_t {
        if (!mask) return 0;  // a format without the channel takes nothing of it
        const int shift = std::countr_zero(mask);
        const uint32_t scale = std::max(1u, 255u / (mask >> shift));
        return ((uint32_t(value) / scale) << shift) & mask;
    };
    return channel(red, target.redMask) | channel(green, target.greenMask) | channel(blue, target.blueMask);
}

void ConvertPpmRaster(const uint8_t* rgb, int32_t width, int32_t height, const PpmTarget& target, uint8_t* out,
                      int32_t pitch, std::vector<uint32_t>* colors) {
    const size_t room = target.indexBits == 4 ? 16 : 256;
    if (colors) colors->clear();
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = out + size_t(y) * size_t(pitch);
        for (int32_t x = 0; x < width; ++x, rgb += 3) {
            if (target.indexBits) {
                const uint32_t color = (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2];
                auto it = std::find(colors->begin(), colors->end(), color);
                size_t index = size_t(it - colors->begin());
                if (it == colors->end()) {
                    // A full table gives its last entry to every further new colour.
                    if (colors->size() < room) {
                        colors->push_back(color);
                    } else {
                        colors->back() = color;
                    }
                    index = colors->size() - 1;
                }
                if (target.indexBits == 8) {
                    row[x] = uint8_t(index);
                } else if (x % 2 == 0) {
                    row[x / 2] = uint8_t(index);
                } else {
                    row[x / 2] = uint8_t(row[x / 2] | (index << 4));
                }
                continue;
            }
            const uint32_t pixel = PackRgb(rgb[0], rgb[1], rgb[2], target);
            if (target.bitsPerPixel == 32) {
                std::memcpy(row + 4 * size_t(x), &pixel, 4);
            } else if (target.bitsPerPixel == 16) {
                const uint16_t p = uint16_t(pixel);
                std::memcpy(row + 2 * size_t(x), &p, 2);
            } else {
                row[x] = uint8_t(pixel);
            }
        }
    }
}

std::shared_ptr<platform::Surface> LoadPPMSurface(platform::DisplayDevice* dd, const char* name,
                                                  const D3DAppTextureFormat& format, uint32_t memoryCaps) {
    std::FILE* file = OpenOnSearchPath(name, "rb");
    if (!file) {
        SetD3DErrorString("Cannot find %s.\n", name);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    const bool read = ReadFile(file, &bytes);
    std::fclose(file);
    if (!read) {
        SetD3DErrorString("Could not read %s: it is unreadable or larger than any texture.\n", name);
        return nullptr;
    }
    platform::ByteReader in(bytes.data(), bytes.size());
    PpmHeader header;
    if (!ReadPPMHeader(in, &header)) {
        SetD3DErrorString("Could not load or parse PPM header in %s.\n", name);
        return nullptr;
    }
    // Samples are read as one byte each, which only maximum values up to 255 give.
    if (header.maxValue < 1 || header.maxValue > 255) {
        SetD3DErrorString("The maximum value %d in %s is not 1 to 255.\n", int(header.maxValue), name);
        return nullptr;
    }
    // A header promising more pixels than the file holds is refused before a surface is made.
    const uint8_t* raster = in.here();
    if (!in.Skip(size_t(header.width) * size_t(header.height) * 3)) {
        SetD3DErrorString("The picture in %s is shorter than its header says.\n", name);
        return nullptr;
    }
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight | platform::kDescFormat;
    desc.caps = memoryCaps | platform::kCapsTexture;
    desc.width = header.width;
    desc.height = header.height;
    desc.format = format.Desc.format;
    std::shared_ptr<platform::Surface> surface;
    platform::VideoResult r = dd ? CreateSurfaceMem(desc, &surface) : platform::kErrInvalidArg;
    if (platform::Failed(r)) {
        FrameFail(r, "CreateSurface for texture failed (loadtex).\n%s");
        return nullptr;
    }
    platform::SurfaceDesc locked;
    r = surface->Lock(nullptr, &locked, 0);
    if (platform::Failed(r)) {
        FrameFail(r, "Lock failed while loading surface (loadtex).\n%s");
        return nullptr;
    }
    PpmTarget target;
    if (format.bPalettized) {
        target.indexBits = format.IndexBPP == 4 ? 4 : 8;
    } else {
        target.bitsPerPixel = platform::DescribeFormat(format.Desc.format).bitsPerPixel;
        target.redMask = format.Desc.redMask;
        target.greenMask = format.Desc.greenMask;
        target.blueMask = format.Desc.blueMask;
        if (target.bitsPerPixel != 8 && target.bitsPerPixel != 16 && target.bitsPerPixel != 32) {
            surface->Unlock();
            SetD3DErrorString("Unknown pixel format (loadtex).");
            return nullptr;
        }
    }
    std::vector<uint32_t> colors;
    ConvertPpmRaster(raster, header.width, header.height, target, locked.pixels, locked.pitch, &colors);
    surface->Unlock();
    if (format.bPalettized) {
        platform::PaletteEntry entries[256];
        for (size_t i = 0; i < 256; ++i) {
            if (i < colors.size())
                entries[i] = {uint8_t(colors[i] >> 16), uint8_t(colors[i] >> 8), uint8_t(colors[i]), 0};
            else
                entries[i] = {0, 0, 0, platform::kPalEntryD3DReserved};
        }
        std::shared_ptr<platform::Palette> palette;
        const uint32_t caps =
            (target.indexBits == 4 ? platform::kPal4Bit : platform::kPal8Bit) | platform::kPalInitialize;
        r = dd->CreatePalette(caps, entries, &palette);
        if (platform::Failed(r)) {
            FrameFail(r, "Create palette failed while loading surface (loadtex).\n%s");
            return nullptr;
        }
        r = surface->SetPalette(palette);
        if (platform::Failed(r)) {
            FrameFail(r, "SetPalette failed while loading surface (loadtex).\n%s");
            return nullptr;
        }
    }
    return surface;
}

std::FILE* OpenOnSearchPath(const char* name, const char* mode) {
    FrameModule& f = Frame();
    if (!name || !*name) return nullptr;
    if (!f.searchPathBuilt) BuildSearchPath();
    // Each candidate is a game path: below the data root unless absolute, '\' and any case.
    if (std::FILE* file = std::fopen(platform::ResolveGamePath(name).c_str(), mode)) return file;
    for (const std::string& entry : f.searchPath) {
        const std::string path = entry + "\\" + name;
        // A path longer than the combining buffer would be cut into another name: skip it.
        if (path.size() > kMaxPathLength) continue;
        if (std::FILE* file = std::fopen(platform::ResolveGamePath(path).c_str(), mode)) return file;
    }
    return nullptr;
}

void FreeSearchPath() {
    FrameModule& f = Frame();
    f.searchPath.clear();
    f.searchPathBuilt = false;
}

#pragma once
// .MIP texture files: one image with its whole chain of mip levels, big-endian. The header
// "Mip", a word of no meaning, the pixel format code (10: 16-bit 5-6-5; 12: 16-bit 4-4-4-4 alpha
// first; 16: 32-bit alpha, red, green, blue), the smallest and the largest level side (powers of
// two, 1 to 256) and an aspect code (0 to 6: S x S/8, S x S/4, S x S/2, S x S, S/2 x S, S/4 x S,
// S/8 x S), then every level's texels, largest first, rows top first.
#include <cstdint>
#include <memory>
#include <vector>

class HarrikFile;
namespace platform {
class DisplayDevice;
class Surface;
struct SurfaceDesc;
}  // namespace platform

// The image in memory: level 0's size and the levels' texels as native words of the format
// (16 bits for codes below 16, 32 bits from 16 on).
class CMipChain {
public:
    static constexpr int kMaxLevels = 16;

    // Checks the header words (the first is not used) and lays the levels out; 0, without a
    // report, for a header the loader does not take.
    int Init(uint32_t unused, uint32_t format, uint32_t smallest, uint32_t largest, uint32_t aspect);
    int32_t LevelWidth(int32_t level) const;
    int32_t LevelHeight(int32_t level) const;
    uint32_t BytesPerTexel() const { return BytesPerTexel(format); }
    static uint32_t BytesPerTexel(uint32_t format) { return format < 16 ? 2 : 4; }

    uint32_t format = 0;
    int32_t width = 0, height = 0;  // level 0
    int32_t levelCount = 0;
    uint32_t dataSize = 0;  // bytes
    uint8_t* levels[kMaxLevels] = {};
    std::vector<uint8_t> data;
};

// Read a .MIP image into the chain; 1, or 0 (reported only for a file that is not a .MIP file).
int ReadMipFile(const char* name, CMipChain* chain);
int ReadMipArchive(const char* name, HarrikFile* archive, CMipChain* chain);
// Widens the chain to format 16 (8 bits of alpha, red, green and blue); 1, or 0 after a report.
int ConvertMipChain(CMipChain* chain);
// Writes the chain's levels from `first` on into the surface and its mip levels; near-black
// texels of the file's full-size level set the colour key, or get alpha 0 in a format with alpha.
int loadMiptex(platform::Surface* surface, const platform::SurfaceDesc& desc, int32_t first, const CMipChain& chain,
               uint32_t* colorKeyEnable, uint32_t* hasAlpha);
// The whole load of the .MIP image of a texture (its name with the extension replaced): a
// system-memory mip chain reduced by the detail shift, or null.
std::shared_ptr<platform::Surface> LoadMipTexture(platform::DisplayDevice* display, const char* textureName,
                                                  uint32_t shift, uint32_t* colorKeyEnable, uint32_t* hasAlpha,
                                                  uint32_t* mipLevels, HarrikFile* archive);

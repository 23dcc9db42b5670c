#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HarrikFile;
struct HarrikSlot;
namespace platform {
class DisplayDevice;
class Surface;
}  // namespace platform

// The BMP information header as the texture loader reads it; the height is kept positive.
struct BmpInfoHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int64_t height = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    int32_t xResolution = 0, yResolution = 0;
    uint32_t colorsUsed = 0;
    uint32_t colorsImportant = 0;
};

struct BmpPaletteEntry {
    uint8_t blue = 0, green = 0, red = 0, reserved = 0;
};

// One 8-bit image being read: its header, colour table and pixel rows (width bytes each, right
// after the colour table). The rows live in `buffer` for a plain file and in the locked member
// for an archive.
struct BmpImage {
    BmpInfoHeader header;
    BmpPaletteEntry palette[256];
    const uint8_t* pixels = nullptr;
    uint32_t bottomUp = 0;  // rows stored bottom row first (positive height)
    HarrikFile* archive = nullptr;
    HarrikSlot* member = nullptr;
    std::vector<uint8_t> buffer;
};

// Turns an 8-bit palettised BMP image, from a plain file or an archive member, into a
// system-memory texture surface in one of the device's texture formats. Pure black is the
// transparent colour: a colour key, or zero alpha when an alpha map ("<name>_Alpha.BMP", whose
// palette's blue gives each texel's alpha) comes with it. Lives for one load.
class CBmpTexture {
public:
    // What a reader found.
    static constexpr int kRead = 1;
    static constexpr int kMissing = 0;   // no such file or member; nothing reported
    static constexpr int kRefused = -1;  // there, but not an image the loader takes; reported

    CBmpTexture() = default;
    ~CBmpTexture() { Release(); }
    CBmpTexture(const CBmpTexture&) = delete;
    CBmpTexture& operator=(const CBmpTexture&) = delete;

    // The new surface, or null: after a report, or silently when the image is not there.
    std::shared_ptr<platform::Surface> Load(platform::DisplayDevice* display, const char* fileName, uint32_t shift,
                                            uint32_t* colorKeyEnable, uint32_t* colorKeyIndex, uint32_t* hasAlpha,
                                            HarrikFile* archive);
    int ReadBmpFile(const char* name, BmpImage& image);
    int ReadBmpArchive(const char* name, HarrikFile* archive, BmpImage& image);
    // Gives back the pixel buffers or archive members.
    void Release();

private:
    int Read(const std::string& name, BmpImage& image);
    std::shared_ptr<platform::Surface> Fill(platform::DisplayDevice* display, uint32_t colorKeyEnable,
                                            uint32_t colorKeyIndex);
    static void ReleaseImage(BmpImage& image);

    BmpImage image_;
    BmpImage alpha_;
    uint32_t alphaPresent_ = 0;
    HarrikFile* archive_ = nullptr;
};

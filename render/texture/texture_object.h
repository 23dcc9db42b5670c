#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/kernel/pointer_list.h"

class HarrikFile;
namespace platform {
class Surface;
}
namespace platform::device3d {
class Texture;
}

// One texture image, named by its file name in an archive. The global texture list makes it
// when a material first names it and is the only one that deletes it. The image is loaded into
// a system-memory surface on first need (a .MIP image with a mip-mapped filter, else the 8-bit
// BMP); drawing makes it resident: with a hardware driver a video-memory copy joins the texture
// cache, which evicts the least recently used copy when video memory runs out; with a software
// driver the device samples the system-memory image itself.
class CTextureObject {
public:
    CTextureObject() = default;
    ~CTextureObject();
    CTextureObject(const CTextureObject&) = delete;
    CTextureObject& operator=(const CTextureObject&) = delete;

    // Loads the image into systemSurface; 1, or 0 after a report.
    int Load();
    // The colour of the texel at texture coordinates (u, v), each first clamped to 0..1 in
    // place; 1, or 0 after a report.
    int GetTexelColor(float& u, float& v, uint8_t* red, uint8_t* green, uint8_t* blue);

    uint32_t loaded = 0;    // the image is in systemSurface
    uint32_t resident = 0;  // handle is valid (hardware: videoSurface holds the copy)
    uint32_t hasAlpha = 0;  // drawn blended
    uint32_t colorKeyEnable = 0;
    uint32_t colorKeyIndex = 0;  // palette index of the key, palettised images
    uint32_t useCount = 0;       // batches being drawn with the texture
    PtrNode<CTextureObject>* residencyEntry = nullptr;
    uint32_t width = 0, height = 0;  // pixels, of the loaded surface
    uint32_t mipLevels = 0;          // 0 or 1: one level
    uint32_t terrainTexture = 0;     // reduced by the terrain texture quality instead of the model one
    std::shared_ptr<platform::Surface> systemSurface;
    std::shared_ptr<platform::Surface> videoSurface;
    std::shared_ptr<platform::device3d::Texture> d3dTexture;
    uint32_t handle = 0;
    uint32_t memorySize = 0;  // bytes: pitch x height when loaded, then what the video copy took
    HarrikFile* source = nullptr;
    std::string fileName;
};

void TextureSetSource(CTextureObject* texture, HarrikFile* archive);
// Loads when not loaded; the system-memory surface, or null when loading failed.
platform::Surface* TextureLoad(CTextureObject* texture);
// Makes the texture usable for drawing and counts one use; 1 or 0.
int TextureEnsureResident(CTextureObject* texture);
uint32_t TextureGetHandle(const CTextureObject* texture);
void TextureEndUse(CTextureObject* texture);
// Creates the device texture (and with a hardware driver the video copy); 1 or 0.
int TextureMakeResident(CTextureObject* texture);
int TextureCreateHandle(CTextureObject* texture);
// Releases the device texture and the video copy; leaves the residency list alone.
void TextureReleaseVideoCopy(CTextureObject* texture);
// Evicts the least recently used video copy; false when none is resident.
bool TextureRelease();
// Makes a texture whose video copy was lost resident again; 1, or 0 when that fails.
int TextureRestoreLost(CTextureObject* texture);
// Releases every surface of a loaded texture; it loads again on its next use.
void TextureDestroy(CTextureObject* texture);

// The textures with a video copy, most recently used first.
const PtrList<CTextureObject>& TextureResidencyList();

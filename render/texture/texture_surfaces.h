#pragma once
// What the texture loaders and the texture cache share: plain image files, texture surfaces in
// the device's formats, the channel layout of a format, and device textures made over surfaces.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/pixel_format.h"
#include "platform/device3d/types.h"
#include "platform/video/video_result.h"

struct AppState;
namespace platform {
class DisplayDevice;
class Surface;
}  // namespace platform
namespace platform::device3d {
class Texture;
}

// One colour channel of a pixel format: where it sits and how an 8-bit value is brought down to
// its width (value / divisor), in integer arithmetic as the loaders do it: a 5-bit channel
// divides by 8, a 6-bit one by 4, a 4-bit one by 17, an 8-bit one by 1.
struct TextureChannel {
    uint32_t mask = 0;
    uint32_t shift = 0;
    uint32_t divisor = 1;

    uint32_t Place(uint32_t value8) const { return mask ? ((value8 / divisor) << shift) & mask : 0; }
};
TextureChannel ChannelOf(uint32_t mask);

// The application state block the engine draws with, and whether its device is a hardware one.
AppState* RenderAppState();
bool HardwareDriver(const AppState& state);

// The pixel format behind one of the application state's three texture-format indices; none
// for -1 or a format the device does not list.
std::optional<platform::PixelFormat> TextureFormatAt(int32_t index);

// A system-memory texture surface of w x h in the format (none: without naming one), as a mip
// chain of `levels` levels when above 1.
platform::VideoResult CreateTextureSurface(platform::DisplayDevice* display, int32_t width, int32_t height,
                                           std::optional<platform::PixelFormat> format, int32_t levels,
                                           std::shared_ptr<platform::Surface>* out);

// A device texture that samples the surface and its mip levels in place, with the surface's
// palette and source colour key; the device result.
platform::device3d::Result MakeDeviceTexture(platform::Surface& surface,
                                             std::shared_ptr<platform::device3d::Texture>* out);
// Gives a device texture the surface's palette and source colour key again after they changed.
void SyncDeviceTexture(platform::Surface& surface, platform::device3d::Texture& texture);

// Reads a plain file (a game path or an absolute one) whole.
enum class TextureFileRead { Read, Missing, NoMemory };
TextureFileRead ReadTextureFile(const std::string& name, std::vector<uint8_t>& out);

// PPM pictures loaded into palettised and RGB texture surfaces.
#include "app/frame/frame_state.h"
#include "platform/video/display_device.h"
#include "tests/fuzz/fuzz_support.h"

// Writes the input to a scratch file and loads it once per format, 5-6-5 first, then 8-bit
// palettised; a surface that comes back must have had three input bytes for each of its pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::DisplayDevice dd;
    static const D3DAppTextureFormat* formats = [] {
        static D3DAppTextureFormat f[2];
        f[0].Desc = {platform::PixelFormat::Rgb565, false, false, 16, 0xF800, 0x07E0, 0x001F, 0};
        f[1].Desc = {platform::PixelFormat::Pal8, true, false, 8, 0, 0, 0, 0};
        f[1].bPalettized = true;
        f[1].IndexBPP = 8;
        return f;
    }();
    const std::string path = fuzz::WriteInput(data, size, "input.ppm");
    for (int i = 0; i < 2; ++i) {
        auto s = LoadPPMSurface(&dd, path.c_str(), formats[i], platform::kCapsSystemMemory);
        // No surface is an accepted outcome; a 4 by 2 one needs at least 24 input bytes.
        if (s) fuzz::Require(size_t(s->Width()) * size_t(s->Height()) * 3 <= size);
    }
    return 0;
}

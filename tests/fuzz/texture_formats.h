#pragma once
// Shared by the texture readers' fuzz targets: the software device's texture formats (5-6-5,
// 5-5-5, 4-4-4-4 and the palette) taken into the frame as it takes a device's, and the choices of
// alpha, opaque and palette format a texture is loaded into in turn (all three, no alpha format,
// only the palette).
#include <array>
#include <optional>

#include "app/frame/d3d_app.h"
#include "app/frame/frame_state.h"
#include "app/kernel/app_state.h"
#include "platform/device3d/types.h"
#include "render/texture/texture_surfaces.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzz {

struct FormatChoice {
    int32_t alpha, opaque, palette;
};
inline constexpr std::array<FormatChoice, 3> kFormatChoices = {{{2, 0, 3}, {-1, 0, 3}, {-1, -1, 3}}};

// The application state the loaders read, its formats set to `choice`.
inline AppState& UseFormats(const FormatChoice& choice) {
    static AppState app;
    static const bool chosen = [] {
        using platform::PixelFormat;
        D3DAppUseAppState(&app);
        Frame().info.CurrDriverInfo.bIsHardware = false;
        return ChooseTextureFormats({{PixelFormat::Rgb565, false, false, 16, 0xF800, 0x07E0, 0x001F, 0},
                                     {PixelFormat::Rgb555, false, false, 16, 0x7C00, 0x03E0, 0x001F, 0},
                                     {PixelFormat::Argb4444, false, true, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
                                     {PixelFormat::Pal8, true, false, 8, 0, 0, 0, 0}}) == 1;
    }();
    Require(chosen && TextureFormatAt(2) == platform::PixelFormat::Argb4444 &&
            TextureFormatAt(3) == platform::PixelFormat::Pal8);
    app.alphaTextureFormat = choice.alpha;
    app.opaqueTextureFormat = choice.opaque;
    app.paletteTextureFormat = choice.palette;
    return app;
}

}  // namespace fuzz

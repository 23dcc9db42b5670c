// The texture-format choice of a new device.
#include <vector>

#include "app/report/message_report.h"
#include "frame_fixture.h"

namespace {

namespace d3d = platform::device3d;

class TextureFormats : public FrameRules {};

}  // namespace

TEST_F(TextureFormats, TextureFormatPreferences) {
    using F = d3d::TextureFormatDesc;
    const F f565{platform::PixelFormat::Rgb565, false, false, 16, 0xF800, 0x07E0, 0x001F, 0};
    const F f555{platform::PixelFormat::Rgb555, false, false, 16, 0x7C00, 0x03E0, 0x001F, 0};
    const F f4444{platform::PixelFormat::Argb4444, false, true, 16, 0x0F00, 0x00F0, 0x000F, 0xF000};
    const F pal8{platform::PixelFormat::Pal8, true, false, 8, 0, 0, 0, 0};
    struct Case {
        const char* name;
        bool hardware;
        std::vector<F> formats;
        int32_t alpha, opaque, palette, current;
    } cases[] = {
        {"5-6-5 after 5-5-5", false, {f555, f565}, -1, 1, -1, 1},
        {"5-6-5 before 5-5-5", false, {f565, f555}, -1, 0, -1, 0},
        {"4-4-4-4 is current", false, {f565, f4444}, 1, 0, -1, 1},
        {"palettised only on software", false, {pal8}, -1, -1, 0, 0},
        {"palettised skipped on hardware", true, {pal8, f555}, -1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Info().CurrDriverInfo.bIsHardware = c.hardware;
        ASSERT_EQ(ChooseTextureFormats(c.formats), 1);
        EXPECT_EQ(app.alphaTextureFormat, c.alpha);
        EXPECT_EQ(app.opaqueTextureFormat, c.opaque);
        EXPECT_EQ(app.paletteTextureFormat, c.palette);
        EXPECT_EQ(Info().CurrTextureFormat, c.current);
    }
    EXPECT_EQ(Info().TextureFormat[0].RedBPP, 5);
    EXPECT_EQ(Info().TextureFormat[0].GreenBPP, 5);

    // None usable: reported at once, and the step fails; the last error is left empty, so the
    // caller's report of it does not show the text again.
    MessageReportCapture capture;
    Info().CurrDriverInfo.bIsHardware = true;
    SetD3DErrorString("an earlier failure");
    EXPECT_EQ(ChooseTextureFormats({pal8}), 0);
    ASSERT_EQ(capture.Texts().size(), 1u);
    EXPECT_EQ(capture.Texts()[0].rfind("No Valid Texture formats found for this device!  Exiting!", 0), 0u);
    EXPECT_STREQ(D3DAppLastErrorString(), "");

    // A device listing more than fifty formats: the table stops at fifty.
    std::vector<F> many(60, f565);
    ASSERT_EQ(ChooseTextureFormats(many), 1);
    EXPECT_EQ(Info().NumTextureFormats, D3DAPP_MAXTEXTUREFORMATS);
}

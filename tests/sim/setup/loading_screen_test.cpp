// The loading page on the running program (headless): the page and the step's strip land in the
// back buffer and are flipped; a missing picture stops with its report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/archive/harrik_file.h"
#include "app/kernel/game_world.h"
#include "app/kernel/mission_launcher.h"
#include "app/report/message_report.h"
#include "platform/video/surface.h"
#include "program/application.h"
#include "sim/setup/setup_object.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fixtures/temp_dir.h"
#include "tools/kit/bmp/bmp_writer.h"

namespace {

constexpr uint32_t kPageColour = 0xF80000;                                    // red in 5-6-5
// Steps of 8 survive the cut to six green bits, so each strip keeps its own colour: strip 3 is 32
// in eight bits and 32 / 4 = 8 in six.
constexpr uint32_t StripColour(int k) { return uint32_t(8 * (k + 1)) << 8; }  // greens

// The loading picture: the page in rows 0 to 399, strip k in rows 480 + 24k to 503 + 24k.
std::vector<uint8_t> LoadingPicture() {
    BmpPicture p;
    p.width = 640;
    p.height = 624;
    p.bitCount = 24;
    p.pixels.assign(size_t(640) * 624, 0);
    // Rows 400 to 479 stay black. The strips fill the remaining 144 rows, which makes six of 24
    // rows, numbered 0 to 5.
    for (int y = 0; y < 624; ++y) {
        uint32_t c = 0;
        if (y < 400)
            c = kPageColour;
        else if (y >= 480)
            c = StripColour((y - 480) / 24);
        for (int x = 0; x < 640; ++x) p.pixels[size_t(y) * 640 + x] = c;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildBmp(p, bytes, error)) << error;
    return bytes;
}

// Each channel keeps its top bits and is packed red, green, blue: 0xF80000 has red 0xF8, which
// becomes 31 and lands as 0xF800.
uint16_t Rgb565(uint32_t rgb) {
    return uint16_t(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

uint16_t PixelAt(platform::Surface& s, int x, int y) {
    platform::SurfaceDesc d;
    EXPECT_EQ(s.Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
    uint16_t v = 0;
    // Rows are `pitch` bytes apart, which may be more than the width times two, so the offset must
    // not be worked out from the width. The two bytes per pixel hold only for a 16-bit surface.
    std::memcpy(&v, d.pixels + y * d.pitch + x * 2, 2);
    s.Unlock();
    return v;
}

TEST(LoadingScreen, DrawsThePageAndTheStepsStripIntoTheBackBufferAndFlips) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    TempDir dir;
    std::vector<HrkMember> members;
    members.push_back({"Pic_MissionLoading.BMP", LoadingPicture()});
    const std::string path = dir.Write("RealTimeArtwork.hrk", ArchiveBytes(std::move(members)));
    // The factory is set for the whole program, so the test puts it back to null at its end.
    SetSetupProcessFactory(CreateSetupProcess);
    {
        Application app;
        ASSERT_TRUE(app.AppInit(""));
        ASSERT_TRUE(app.Pass());
        CGameWorld* world = app.World();
        HarrikFile archive;
        ASSERT_EQ(archive.Open(path.c_str(), 1), 1);
        // The world gets the address of a local that is destroyed before `app`. The pointer is
        // therefore set to null again below, while the archive still exists.
        world->artworkArchive = &archive;
        ASSERT_NE(world->backBuffer, nullptr);
        ASSERT_NE(world->frontBuffer, nullptr);
        {
            CSetupObject setup(world, app.ExecuteList(), app.PostOffice());
            MessageReportCapture reports;
            // The first, a middle and the last of the six strips.
            for (int step : {0, 3, 5}) {
                ASSERT_EQ(setup.LoadingScreen(step), 1) << step;
                // Flipped: what was drawn into the back buffer is on the front.
                platform::Surface& shown = *world->frontBuffer;
                EXPECT_EQ(PixelAt(shown, 5, 5), Rgb565(kPageColour));
                EXPECT_EQ(PixelAt(shown, 600, 390), Rgb565(kPageColour));
                // The strip covers rows 274 to 297 of the page, exactly 24, so these two checks
                // hit its first and last row. For step 3 those rows come from 552 and 575 of the
                // picture.
                EXPECT_EQ(PixelAt(shown, 5, 274), Rgb565(StripColour(step))) << step;
                EXPECT_EQ(PixelAt(shown, 600, 297), Rgb565(StripColour(step))) << step;
            }
            EXPECT_TRUE(reports.Texts().empty());
            setup.EndLoadingScreen();

            // The loading screen has been ended, so the next call must load a picture again, and
            // this name has no member in the archive.
            setup.loadingPictureName = "RealTimeArtwork\\WaitPage\\Missing.BMP";
            EXPECT_EQ(setup.LoadingScreen(1), 0);
            ASSERT_FALSE(reports.Texts().empty());
            // A search limited to position 0 can match at the start only, which makes this a
            // prefix test.
            EXPECT_EQ(reports.Texts().back().rfind("SetupObject: Error loading bitmap", 0), 0u);
        }
        world->artworkArchive = nullptr;
    }
    SetSetupProcessFactory(nullptr);
}

}  // namespace

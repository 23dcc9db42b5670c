// The display-mode list: the modes the frame takes, their order and the current one.
#include <vector>

#include "frame_fixture.h"

namespace {

class DisplayModes : public FrameRules {};

}  // namespace

TEST_F(DisplayModes, ModeListSortedWith640x480x16Current) {
    AcceptDisplayModes({{640, 400, 16}, {640, 480, 16}, {1024, 768, 16}, {800, 600, 32}, {1280, 1024, 32}});
    ASSERT_EQ(Info().NumModes, 4);
    EXPECT_EQ(Info().Mode[0].bpp, 32);
    EXPECT_EQ(Info().Mode[1].w, 1024);  // 1024 x 768 is taken
    EXPECT_EQ(Info().Mode[Info().CurrMode].h, 480);
    EXPECT_EQ(Info().CurrModeInfo.h, 480);
    AcceptDisplayModes({{320, 240, 16}, {800, 600, 16}, {800, 600, 8}});
    EXPECT_EQ(Info().CurrMode, 0);
    EXPECT_EQ(Info().CurrModeInfo.w, 800);
    EXPECT_EQ(Info().CurrModeInfo.bpp, 16);
    // More than fifty acceptable modes: the list stops at fifty.
    std::vector<platform::DisplayMode> many;
    for (int i = 0; i < 60; ++i) many.push_back({320 + i, 240, 16});
    AcceptDisplayModes(many);
    EXPECT_EQ(Info().NumModes, D3DAPP_MAXMODES);
}

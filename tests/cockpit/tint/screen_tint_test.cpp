// The screen tint: strengths to levels and opacities, which washes are queued and in what order,
// and the quads built over the screen's size.
#include "cockpit/tint/screen_tint.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/kernel/game_world.h"
#include "render/material/render_queues.h"
#include "tests/app/kernel/kernel_fixture.h"

namespace {

struct Tint : ::testing::Test {
    void SetUp() override {
        k.world.clientWidth = 640;
        k.world.clientHeight = 480;
        tint = new CScreenTint(&k.world, &k.executeList, &k.postOffice);
    }
    // One frame after the messages {id, strength}: the washes queued after the blits, by tint.
    std::vector<int> Frame(std::initializer_list<std::pair<uint32_t, int32_t>> messages) {
        for (const auto& [id, strength] : messages)
            tint->PostMessage(kGroupScreenTint, id, MsgWord(int64_t(strength)), 0, 0);
        queues.Clear();
        EXPECT_EQ(tint->Run(), 1);
        std::vector<int> drawn;
        for (CRenderBatch* b : queues.overlayBatches)
            for (int t = 0; t < CScreenTint::kTints; ++t)
                if (b == &tint->quads[t].batch) drawn.push_back(t);
        return drawn;
    }
    uint8_t DrawnAlpha(int t) const { return uint8_t(tint->quads[t].vertices[0].color >> 24); }

    Kernel k;
    CRenderQueues queues;
    CScreenTint* tint = nullptr;
};

TEST_F(Tint, StrengthsBecomeLevelsAndOnlyWashesThatShowAreQueued) {
    using W = std::vector<int>;
    const int white = CScreenTint::kWhite;
    EXPECT_EQ(Frame({}), W{});
    EXPECT_EQ(Frame({{2, 25}}), W{white});
    EXPECT_EQ(tint->levels[white], 5);
    EXPECT_EQ(DrawnAlpha(white), 63);  // 0.25
    // 27 is level 5 again: nothing changes.
    EXPECT_EQ(Frame({{2, 27}}), W{white});
    EXPECT_EQ(DrawnAlpha(white), 63);
    EXPECT_EQ(Frame({{2, 4}}), W{});
    EXPECT_EQ(tint->levels[white], 0);
    EXPECT_EQ(Frame({{2, 60}}), W{white});
    EXPECT_EQ(Frame({{2, 0}}), W{});
    // Beyond 100 the wash is opaque; a negative strength shows nothing.
    EXPECT_EQ(Frame({{2, 150}}), W{white});
    EXPECT_EQ(tint->levels[white], 30);
    EXPECT_EQ(DrawnAlpha(white), 255);
    EXPECT_EQ(Frame({{2, -20}}), W{});
    EXPECT_EQ(tint->levels[white], -4);
    // All three together, white last; other ids are not tints.
    EXPECT_EQ(Frame({{2, 90}, {0, 60}, {1, 100}, {3, 50}}), (W{CScreenTint::kRed, CScreenTint::kBlack, white}));
    EXPECT_EQ(DrawnAlpha(CScreenTint::kBlack), 255);
    EXPECT_EQ(DrawnAlpha(CScreenTint::kRed), 153);
    // The washes go on with the 3-D view off.
    k.world.view3DOn = 0;
    EXPECT_EQ(Frame({}), (W{CScreenTint::kRed, CScreenTint::kBlack, white}));
}

TEST_F(Tint, TheQuadsCoverTheScreenTheyWereBuiltFor) {
    auto corner = [this](int t) {
        const auto& v = tint->quads[t].vertices[2];
        return std::pair{v.sx, v.sy};
    };
    Frame({{0, 100}, {1, 100}, {2, 100}});
    for (int t = 0; t < CScreenTint::kTints; ++t) {
        EXPECT_EQ(corner(t), (std::pair{640.0f, 480.0f}));
        EXPECT_FLOAT_EQ(tint->quads[t].vertices[0].sz, 0.1f);
    }
    EXPECT_EQ(tint->materials[CScreenTint::kRed].rampSize, 20u);
    EXPECT_EQ(tint->materials[CScreenTint::kWhite].diffuseColor[1], 255);
    // A new display size takes effect when the device objects are made again.
    k.world.clientWidth = 800;
    k.world.clientHeight = 600;
    Frame({});
    EXPECT_EQ(corner(CScreenTint::kWhite), (std::pair{640.0f, 480.0f}));
    tint->ReleaseDeviceObjects();
    ASSERT_EQ(tint->InitDeviceObjects(), 1);
    Frame({});
    for (int t = 0; t < CScreenTint::kTints; ++t) EXPECT_EQ(corner(t), (std::pair{800.0f, 600.0f}));
}

}  // namespace

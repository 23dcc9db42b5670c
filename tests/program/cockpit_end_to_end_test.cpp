// The cockpit in the running program: the test flight's forward panel over the upper 400 rows
// with the black band under it, the chase view's picture the whole screen high, both with the
// axis on row 200, and the white tint washing the sky by its opacity.
#include <gtest/gtest.h>

#include <array>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_services.h"
#include "app/kernel/app_state.h"
#include "cockpit/overlay/overlay_object.h"
#include "platform/base/settings.h"
#include "platform/video/messages.h"
#include "render/pipeline/transform_pipeline.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/program/flown_game.h"

namespace {

constexpr uint32_t kStepMs = 50;
constexpr uint32_t kKeyF1 = 0x70, kKeyF3 = 0x72;

class CockpitFlight : public FlownGame {
protected:
    void StartTestFlight() {
        ScopedSetting flight(platform::kSettingStartFlight, "test");
        ASSERT_NO_FATAL_FAILURE(Start());
        for (int i = 0; i < 5 && !World()->flightRunning; ++i) ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
        ASSERT_EQ(World()->flightRunning, 1u);
        ASSERT_NO_FATAL_FAILURE(RunFor(1000, kStepMs));
    }
    void Key(uint32_t vk) {
        app->Window().PostMessage(platform::kMsgKeyDown, vk, 1);
        ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
        app->Window().PostMessage(platform::kMsgKeyUp, vk, 1);
        ASSERT_NO_FATAL_FAILURE(RunFor(500, kStepMs));
    }
    // The mean red, green and blue (0 to 255) of a block of the shown frame.
    std::array<double, 3> Mean(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
        std::array<double, 3> sum{};
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x) {
                const uint16_t v = Shown(x, y);
                sum[0] += (v >> 11) * 255.0 / 31;
                sum[1] += ((v >> 5) & 63) * 255.0 / 63;
                sum[2] += (v & 31) * 255.0 / 31;
            }
        for (double& s : sum) s /= double((right - left) * (bottom - top));
        return sum;
    }
    static float AxisRow() {
        const CTransformPipeline& p = TransformPipeline();
        return (1.0f - p.clipMatrix.m[3][1]) * p.halfHeight + p.screenY;
    }
};

TEST_F(CockpitFlight, PanelsBandAndTintAsThePlayerSeesThem) {
    ASSERT_NO_FATAL_FAILURE(StartTestFlight());
    auto* overlay = dynamic_cast<COverlayObject*>(World()->FindObjectByType(kTypeCockpitOverlay));
    ASSERT_NE(overlay, nullptr);
    ASSERT_NO_FATAL_FAILURE(Key(kKeyF1));
    EXPECT_EQ(overlay->currentView, 0);
    EXPECT_EQ(overlay->visible, 1u);
    EXPECT_NE(Shown(320, 380), 0);  // the instrument panel
    EXPECT_EQ(Shown(320, 440), 0);  // the band
    EXPECT_EQ(Shown(5, 479), 0);
    EXPECT_EQ(TransformPipeline().viewportRecord.height, 400u);
    EXPECT_FLOAT_EQ(AxisRow(), 200.0f);

    ASSERT_NO_FATAL_FAILURE(Key(kKeyF3));
    EXPECT_EQ(overlay->visible, 0u);
    EXPECT_EQ(TransformPipeline().viewportRecord.height, 480u);
    EXPECT_FLOAT_EQ(AxisRow(), 200.0f);
    EXPECT_NE(Shown(320, 440), 0);  // the scene the whole screen high

    // The wash at half strength over the chase view's sky, with the settings' blending on.
    D3DAppGetAppState()->alphaBlendingOption = 1;
    ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
    const auto sky = Mean(20, 100, 180, 140);
    SendToPostOffice(kGroupScreenTint, kTintWhite, 50, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
    const auto washed = Mean(20, 100, 180, 140);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(washed[c], sky[c] + (255.0 - sky[c]) * 0.5, 8.0) << c;
    SendToPostOffice(kGroupScreenTint, kTintWhite, 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
    const auto clear = Mean(20, 100, 180, 140);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(clear[c], sky[c], 8.0) << c;
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();
}

}  // namespace

// The frame-rate and mode readouts: texts, the measurement every hundred frames, placement.
#include "app/frame/readouts.h"
#include "frame_fixture.h"
#include "platform/base/clock.h"

namespace {

class ReadoutTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_EQ(Create(), 1) << D3DAppLastErrorString();
        ASSERT_EQ(CreateReadoutBuffers(), 1);
        platform::SetManualClock(1000);
        ResetFrameRateCounter();
    }
    void TearDown() override {
        platform::UseRealClock();
        ReleaseReadoutBuffers();
        FrameTest::TearDown();
    }
    void Frames(int n, uint32_t msEach) {
        for (int i = 0; i < n; ++i) {
            platform::AdvanceManualClock(msEach);
            ASSERT_EQ(CountFrame(), 1);
        }
    }
};

}  // namespace

TEST(ReadoutText, FrameRateLine) {
    EXPECT_EQ(FrameRateText(42.376f, 12000), "42.37 fps   12000 tps   ");
    EXPECT_EQ(FrameRateText(42.376f, 0), "42.37 fps   ");
    EXPECT_EQ(FrameRateText(0.0f, 5), "5 tps   ");
    EXPECT_EQ(FrameRateText(0.0f, 0), "");
}

TEST_F(ReadoutTest, MeasuresEveryHundredFramesAndKeepsTheRateWithoutElapsedTime) {
    ReadoutState& r = Readouts();
    r.bShowFrameRate = true;
    // Nothing measured yet: the line is empty and nothing is blitted.
    int32_t count = 0;
    platform::Rect rects[D3DAPP_MAXCLEARRECTS];
    EXPECT_EQ(r.szFrameRateText.cx, 0);
    BlitReadouts(&count, rects);
    EXPECT_EQ(count, 0);

    Frames(99, 0);
    platform::AdvanceManualClock(2360);
    ASSERT_EQ(CountFrame(), 1);
    EXPECT_EQ(FrameRateText(r.FrameRate, 0), "42.37 fps   ");
    EXPECT_GT(r.szFrameRateText.cx, 0);

    // A hundred frames in no time at all: the last rate stands.
    Frames(100, 0);
    EXPECT_EQ(FrameRateText(r.FrameRate, 0), "42.37 fps   ");
    EXPECT_EQ(r.FrameCount, 0);

    // Resuming restarts the count.
    Frames(50, 10);
    ResetFrameRateCounter();
    EXPECT_EQ(r.FrameRate, 0.0f);
    EXPECT_EQ(r.FramesSinceMeasure, 0);
}

// A device made anew (as at a flight's return) counts its triangles from 0 again: the rate
// counts what it drew, never the wrapped difference to the old device's count.
TEST_F(ReadoutTest, ADeviceThatCountsAnewGivesNoWrappedTriangleRate) {
    ReadoutState& r = Readouts();
    r.LastTriangles = 5000000;
    Frames(100, 10);
    EXPECT_EQ(r.TrianglesPerSecond, 0);
    EXPECT_EQ(FrameRateText(r.FrameRate, r.TrianglesPerSecond), "100.00 fps   ");
    EXPECT_EQ(FrameRateText(1e30f, 0), "999999.99 fps   ");
}

// The top of the view holds the flight's own lines; the readouts take the bottom ones.
TEST_F(ReadoutTest, LinesAreCentredAtTheBottomAndAppendedToTheExtents) {
    ReadoutState& r = Readouts();
    r.bShowFrameRate = true;
    r.szFrameRateText = {200, 20};
    int32_t count = 1;
    platform::Rect rects[D3DAPP_MAXCLEARRECTS] = {{0, 0, 640, 480}};
    ASSERT_EQ(BlitReadouts(&count, rects), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(rects[1], (platform::Rect{219, 460, 419, 480}));

    // With the mode line switched on it takes the last line and the frame rate the one above.
    r.bShowInfo = true;
    count = 0;
    BlitReadouts(&count, rects);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(rects[0], (platform::Rect{219, 480 - r.szInfoText.cy - 20, 419, 480 - r.szInfoText.cy}));
    EXPECT_EQ(rects[1].bottom, 480);

    // Single-step mode hides the frame rate.
    r.bSingleStep = true;
    count = 0;
    BlitReadouts(&count, rects);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rects[0].bottom, 480);
    EXPECT_EQ(rects[0].top, 480 - r.szInfoText.cy);
    EXPECT_EQ(InfoText(), "640x480x16 (RGB)");
}

TEST_F(ReadoutTest, FontFollowsTheClientWidth) {
    EXPECT_EQ(Readouts().hReadoutFont->Height(), 24);
    ASSERT_EQ(D3DAppWindow(600, 400), 1) << D3DAppLastErrorString();
    ASSERT_EQ(CreateReadoutBuffers(), 1);
    EXPECT_EQ(Readouts().hReadoutFont->Height(), 12);
    EXPECT_EQ(InfoText(), "600x400 (RGB)");
}

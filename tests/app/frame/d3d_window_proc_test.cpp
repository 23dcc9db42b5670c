// The frame's part of the window procedure: windowed resizes, minimising, the size limits,
// activation and the cursor.
#include <algorithm>

#include "frame_fixture.h"

TEST_F(FrameTest, WindowedResizesKeepOrRebuildTheBuffers) {
    ASSERT_EQ(Create(), 1);
    ASSERT_EQ(D3DAppWindow(640, 480), 1);
    struct Case {
        int w, h;
        int bufferW, bufferH;
        bool rebuilt;
    } cases[] = {
        {400, 300, 640, 480, false},  // at least half of the buffers: kept
        {300, 300, 300, 300, true},   // below half: rebuilt
        {30, 20, 50, 50, true},       // below the smallest buffers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        // The frame holds the only reference: a rebuilt buffer lets the old one go, a kept one
        // is still there (an address would not tell, the allocator may hand it out again).
        const std::weak_ptr<platform::Surface> before = info->lpBackBuffer;
        window.SetClientSize(c.w, c.h);
        bool stop = false;
        int64_t result = -1;
        ASSERT_EQ(D3DAppWindowProc(&stop, &result, &window, platform::kMsgSize, platform::kSizeRestored,
                                   platform::PackPoint(c.w, c.h)),
                  1)
            << D3DAppLastErrorString();
        EXPECT_TRUE(stop);
        EXPECT_EQ(Frame().szBuffers.cx, c.bufferW);
        EXPECT_EQ(Frame().szBuffers.cy, c.bufferH);
        EXPECT_EQ(before.expired(), c.rebuilt);
        if (!c.rebuilt) {
            EXPECT_EQ(before.lock(), info->lpBackBuffer);
        }
        EXPECT_TRUE(info->bRenderingIsOK);
        EXPECT_EQ(counts.lastWidth, std::max(c.w, 50));
        EXPECT_EQ(D3DAppShowBackBuffer(0), 1) << D3DAppLastErrorString();
    }
    // Minimising only marks it; the next size message clears the mark.
    bool stop = false;
    int64_t result = 0;
    D3DAppWindowProc(&stop, &result, &window, platform::kMsgSize, platform::kSizeMinimized, 0);
    EXPECT_TRUE(info->bMinimized);
    D3DAppWindowProc(&stop, &result, &window, platform::kMsgSize, platform::kSizeRestored, platform::PackPoint(50, 50));
    EXPECT_FALSE(info->bMinimized);
}

TEST_F(FrameTest, WindowProcedureMessages) {
    ASSERT_EQ(Create(), 1);
    bool stop = false;
    int64_t result = -1;
    D3DAppMinMaxInfo limits{};
    D3DAppWindowProc(&stop, &result, &window, platform::kMsgGetMinMaxInfo, 0, reinterpret_cast<int64_t>(&limits));
    EXPECT_TRUE(stop);
    EXPECT_EQ(limits.maxTrackSize.x, 640);
    EXPECT_EQ(limits.minTrackSize.y, 480);
    D3DAppWindowProc(&stop, &result, &window, platform::kMsgActivateApp, 1, 0);
    EXPECT_FALSE(stop);
    EXPECT_TRUE(info->bAppActive);
    // The cursor is hidden once, however often it is asked.
    for (int i = 0; i < 3; ++i) D3DAppWindowProc(&stop, &result, &window, platform::kMsgSetCursor, 0, 0);
    EXPECT_EQ(window.ShowCursor(true), 0);
}

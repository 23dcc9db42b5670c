/*
 * Moves the mouse of a platform window and runs the cursor process frame by frame to see what it
 * posts and which part of its sprite it shows. Positions go in through SetCursorPos, clicks
 * through the raw input group, and time through Step, which advances the execute list's clock
 * before calling Run. What the cursor posts on the input group is collected by InputListener, so
 * each Take covers the frames since the last one.
 */
#include "frontend/cursor/mouse_cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_services.h"
#include "app/report/message_report.h"
#include "platform/video/display_device.h"
#include "platform/video/messages.h"
#include "platform/video/resources.h"
#include "platform/video/window.h"
#include "render/blit/blt_manager.h"
#include "tests/app/kernel/kernel_services.h"
#include "tools/kit/bmp/bmp_writer.h"

namespace {

// Takes what is posted on the input group.
class InputListener : public CProcess {
public:
    explicit InputListener(Kernel& k)
        : CProcess(&k.world, &k.executeList, &k.postOffice, kTypeWorldObject, 0, kGroupInput) {}
    int Run() override { return 1; }
    std::vector<PostedMessage> Take() {
        std::vector<PostedMessage> out;
        // GetMessage runs before each test of the condition, and a message with group 0 means that
        // the queue is empty. Taking drains the queue.
        for (PostedMessage m; GetMessage(m), m.group != 0;) out.push_back(m);
        return out;
    }
};

uint32_t Pack(int32_t x, int32_t y) { return platform::PackPoint(x, y); }

class MouseCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        k.world.mainWindow = &window;
        k.world.clientWidth = 640;
        k.world.clientHeight = 480;
    }
    void TearDown() override {
        // The cursor and the blit manager are made with new and not deleted by the tests, so the
        // world's objects are cleared here, while the services are still set.
        k.world.DeleteAllObjects();
        SetAppServices(nullptr);
    }
    // One frame after `seconds` of the execute list's clock.
    int Step(float seconds) {
        k.executeList.clock += seconds;
        return cursor->Run();
    }

    platform::DisplayDevice display;
    platform::Window window;
    Kernel k;
    // Built from k, so k has to be declared first.
    KernelServices services{k};
    MessageReportCapture reports;
    CMouseCursor* cursor = nullptr;
};

}  // namespace

// The client area is 640 x 480, so x is held to 0..639 and y to 0..479: (-5, 600) becomes (0,
// 479). Without a main window the call returns 0 and makes a report.
TEST_F(MouseCursorTest, ThePositionIsHeldInsideTheScreen) {
    window.SetCursorPos(-5, 600);
    uint32_t at = 0;
    ASSERT_EQ(GetMenuCursorPos(&at), 1);
    EXPECT_EQ(at, Pack(0, 479));
    window.SetCursorPos(700, -1);
    ASSERT_EQ(GetMenuCursorPos(&at), 1);
    EXPECT_EQ(at, Pack(639, 0));
    k.world.mainWindow = nullptr;
    EXPECT_EQ(GetMenuCursorPos(&at), 0);
    EXPECT_EQ(reports.Texts().back().find("Error in detecting the cursor position!"), 0u);
}

TEST_F(MouseCursorTest, WithoutItsBitmapClicksAndMovesStillPost) {
    // No display device: the sprite cannot be made.
    cursor = new CMouseCursor(&k.world, &k.executeList, &k.postOffice, nullptr);
    EXPECT_TRUE(cursor->ErrorFlag());
    EXPECT_EQ(cursor->Sprite(), nullptr);
    EXPECT_EQ(reports.Texts()[0].find("Could not load the Cursor Bitmap!"), 0u);
    InputListener input(k);
    window.SetCursorPos(10, 20);
    k.postOffice.Deliver(kGroupRawInput, platform::kMsgLButtonDown, 0, 0, 0);
    ASSERT_EQ(Step(0.05f), 1);
    const std::vector<PostedMessage> posts = input.Take();
    // One frame posts both, the click first and the move second. The cursor's failure to load its
    // picture stops neither.
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].id, kInputLeftButton);
    EXPECT_EQ(posts[1].id, kInputMouseMove);
    EXPECT_EQ(posts[1].p1, Pack(10, 20));
}

namespace {

// The program's cursor resource: a 64 x 64 picture.
void RegisterCursorBitmap() {
    // Static because the resource table keeps a pointer to these bytes, which must outlive the
    // call. The filled vector also marks the resource as registered already.
    static std::vector<uint8_t> bytes;
    if (bytes.empty()) {
        BmpPicture p;
        p.width = p.height = 64;
        p.bitCount = 24;
        p.pixels.assign(64 * 64, 0xFFFFFF);
        std::string error;
        ASSERT_TRUE(BuildBmp(p, bytes, error)) << error;
        static platform::Resource table[] = {{"kyvar_arrow", "bitmap", nullptr, 0}};
        table[0].data = bytes.data();
        table[0].size = bytes.size();
        platform::RegisterResources(table, 1);
    }
}

}  // namespace

TEST_F(MouseCursorTest, MovesPostAtMostEvery20MsAndTheSpriteIsCutAtTheEdge) {
    RegisterCursorBitmap();
    k.world.ddraw = &display;
    auto* blt = new CBltManager(&k.world, &k.executeList, &k.postOffice);
    cursor = new CMouseCursor(&k.world, &k.executeList, &k.postOffice, blt);
    ASSERT_FALSE(cursor->ErrorFlag());
    ASSERT_NE(cursor->Sprite(), nullptr);
    InputListener input(k);

    window.SetCursorPos(600, 450);
    ASSERT_EQ(Step(0.03f), 1);
    EXPECT_EQ(input.Take().size(), 1u);
    // The 64 x 64 picture at (600, 450) has 640 - 600 = 40 columns and 480 - 450 = 30 rows left on
    // the screen.
    EXPECT_EQ(cursor->SpriteSource(), (platform::Rect{0, 0, 40, 30}));
    // A second check 10 ms later, though the mouse moved, posts nothing; the next one does.
    window.SetCursorPos(100, 100);
    ASSERT_EQ(Step(0.01f), 1);
    EXPECT_TRUE(input.Take().empty());
    // 10 ms after the first post was too soon; now 10 + 15 = 25 ms have passed, so the move goes
    // out.
    ASSERT_EQ(Step(0.015f), 1);
    EXPECT_EQ(input.Take().size(), 1u);
    EXPECT_EQ(cursor->SpriteSource(), (platform::Rect{0, 0, 64, 64}));
    // No move, no post; a click still carries where the cursor stands at the press.
    ASSERT_EQ(Step(0.05f), 1);
    EXPECT_TRUE(input.Take().empty());
    k.postOffice.Deliver(kGroupRawInput, platform::kMsgRButtonDown, 0, 0, 0);
    // Only 1 ms after the last frame, so the 20 ms spacing of moves does not hold back a click.
    ASSERT_EQ(Step(0.001f), 1);
    const std::vector<PostedMessage> posts = input.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].id, kInputRightButton);
    EXPECT_EQ(posts[0].p1, Pack(100, 100));
}

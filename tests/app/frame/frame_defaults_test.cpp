// The device callbacks: counted, so that the destroy callback runs as often as the create one.
#include "frame_fixture.h"

namespace {

namespace d3d = platform::device3d;

class FrameDefaults : public FrameRules {};

}  // namespace

TEST_F(FrameDefaults, CallbacksCountSoDestroyMatchesCreate) {
    static int destroys = 0;
    destroys = 0;
    Frame().createCallback = [](int, int, std::shared_ptr<d3d::Viewport>*, void*) { return 0; };
    Frame().destroyCallback = [](void*) { return ++destroys, 1; };
    EXPECT_EQ(CallRestoreObjects(10, 10), 0);  // counted although it failed
    EXPECT_EQ(CallReleaseObjects(), 1);
    EXPECT_EQ(CallReleaseObjects(), 1);  // nothing left to undo
    EXPECT_EQ(destroys, 1);
    ResetD3DFrameDefaults();
    EXPECT_EQ(Frame().nCreateCallbacks, 0);
}

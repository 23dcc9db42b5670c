#pragma once
// The menus' test bed: the kernel with the application's services, the manual clock, an empty
// set of builders and handlers, and a tiny menu artwork archive of labelled pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/frame/d3d_app.h"
#include "app/kernel/app_services.h"
#include "app/report/message_report.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_list.h"
#include "frontend/pages/screen_dispatch.h"
#include "platform/base/clock.h"
#include "platform/video/display_device.h"
#include "tests/app/kernel/kernel_services.h"
#include "tools/kit/archive/hrk_writer.h"
#include "tools/kit/bmp/bmp_writer.h"

namespace menu_fixture {

// A report as the reporter records it.
inline std::string Line(const std::string& text) { return text + "\r\n"; }

// A picture of one colour (0x00RRGGBB), 24 bits.
inline std::vector<uint8_t> SolidBmp(int w, int h, uint32_t rgb) {
    BmpPicture p;
    p.width = w;
    p.height = h;
    p.bitCount = 24;
    p.pixels.assign(size_t(w) * h, rgb);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildBmp(p, bytes, error)) << error;
    return bytes;
}

// Fills element e with one frame per rectangle, all of `slot`, at one screen position.
struct Frame {
    int32_t left, top, right, bottom;
};
inline void SetElement(CMenuPage* page, int e, const char* name, std::vector<Frame> frames, int32_t x, int32_t y,
                       int32_t slot = 0) {
    std::strncpy(page->elementNames[e], name, kElementNameSize - 1);
    page->frameCount[e] = int32_t(frames.size());
    for (size_t f = 0; f < frames.size(); ++f) {
        page->srcLeft[e][f] = frames[f].left;
        page->srcTop[e][f] = frames[f].top;
        page->srcRight[e][f] = frames[f].right;
        page->srcBottom[e][f] = frames[f].bottom;
        page->frameSurface[e][f] = slot;
    }
    page->positionCount[e] = 1;
    page->screenX[e][0] = x;
    page->screenY[e][0] = y;
    if (page->elementCount <= e) page->elementCount = e + 1;
}

// A rectangle hot-spot listed clockwise on the screen (the inside on the non-negative side).
inline void AddRectHotSpot(CMenuPage* page, int h, const char* name, const char* label, int32_t l, int32_t t, int32_t r,
                           int32_t b, int32_t target = 0) {
    const HotSpotPoint corners[4] = {
        {uint16_t(l), uint16_t(t)}, {uint16_t(r), uint16_t(t)}, {uint16_t(r), uint16_t(b)}, {uint16_t(l), uint16_t(b)}};
    if (page->hotSpots.count <= h) page->hotSpots.count = h + 1;
    AddHotSpot(&page->hotSpots, h, name, label, 4, corners, target);
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppServices(&services);
        ResetMenuModule();
        ClearPageBuilders();
        ClearPageHandlers();
        platform::SetManualClock(100000);
        Menu().world = &k.world;
    }
    void TearDown() override {
        SetAppServices(nullptr);
        ClearPageBuilders();
        ClearPageHandlers();
        ResetMenuModule();
        platform::UseRealClock();
    }
    // An archive of the given members, opened as the menus' artwork.
    void OpenArt(std::vector<HrkMember> members) {
        std::string error;
        artPath = ::testing::TempDir() + "menu_art_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                  ".hrk";
        ASSERT_TRUE(WriteHrkArchive(artPath, std::move(members), error)) << error;
        ASSERT_EQ(art.Open(artPath.c_str(), 1), 1);
        Menu().artArchive = &art;
    }
    ~MenuTest() override {
        if (!artPath.empty()) std::remove(artPath.c_str());
    }
    const std::vector<std::string>& Reports() const { return capture.Texts(); }

    MessageReportCapture capture;
    HarrikFile art;
    std::string artPath;
    platform::DisplayDevice display;  // outlives the pages' surfaces, which the world ends
    Kernel k;
    KernelServices services{k};
};

}  // namespace menu_fixture

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/pages/hot_spots.h"
#include "tests/fixtures/surface_fixture.h"
#include "tests/frontend/pages/menu_fixture.h"
#include "tests/frontend/pages/menu_runner.h"

using namespace menu_fixture;
using platform::Surface;

namespace {

// Colours that 565 holds exactly.
constexpr uint32_t kNavy = 0x000080, kGreen = 0x008000, kGrey = 0x808080, kYellow = 0xF8FC00, kWhite = 0xFFFFFF,
                   kRed = 0xF80000, kBlack = 0x000000;

struct Box {
    int32_t left, top, right, bottom;
    uint32_t rgb;
};

// A 640-wide picture painted box by box over a fill.
std::vector<uint32_t> Paint(int32_t height, uint32_t fill, const std::vector<Box>& boxes) {
    std::vector<uint32_t> pixels(size_t(640) * height, fill);
    for (const Box& b : boxes)
        for (int32_t y = b.top; y < b.bottom; ++y)
            for (int32_t x = b.left; x < b.right; ++x) pixels[size_t(y) * 640 + x] = b.rgb;
    return pixels;
}

std::vector<uint8_t> Art(uint32_t fill, const std::vector<Box>& sprites) {
    BmpPicture p;
    p.width = 640;
    p.height = 600;
    p.bitCount = 24;
    p.pixels = Paint(600, fill, sprites);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildBmp(p, bytes, error)) << error;
    return bytes;
}

uint16_t To565(uint32_t rgb) {
    return uint16_t(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
}

// Page 4: a "go" button that lights when hovered and leads to page 5 after 300 ms.
// Page 5: a "prev" button and a "confirm" square (a frame around a black, keyed-out centre:
// white on even frames, red on odd ones) whose "ok" hot-spot blinks it and goes back.
const Box kGoRest{0, 480, 100, 520, kGrey}, kGoLit{100, 480, 200, 520, kYellow};
const Box kPrev{0, 480, 60, 500, kGrey};
const Box kConfirmEven{0, 520, 40, 560, kWhite}, kConfirmOdd{40, 520, 80, 560, kRed};

std::vector<Box> ConfirmArt() {
    return {kPrev, kConfirmEven, {10, 530, 30, 550, kBlack}, kConfirmOdd, {50, 530, 70, 550, kBlack}};
}

void BuildIntro(CMenuPage* page, CGameWorld*) { page->pageId = 2; }

void BuildGoPage(CMenuPage* page, CGameWorld*) {
    page->pageId = 4;
    std::strcpy(page->backgroundNames[0], "go page");
    SetElement(page, 0, "go btn",
               {{kGoRest.left, kGoRest.top, kGoRest.right, kGoRest.bottom},
                {kGoLit.left, kGoLit.top, kGoLit.right, kGoLit.bottom}},
               100, 100);
    page->enabled[0] = 1;
    AddRectHotSpot(page, 0, "go", "go btn", 100, 100, 200, 140, 5);
}

void BuildConfirmPage(CMenuPage* page, CGameWorld*) {
    page->pageId = 5;
    std::strcpy(page->backgroundNames[0], "confirm page");
    SetElement(page, 0, "prev btn", {{kPrev.left, kPrev.top, kPrev.right, kPrev.bottom}}, 20, 400);
    page->enabled[0] = 1;
    std::vector<Frame> blink;
    for (int f = 0; f < 8; ++f) {
        const Box& b = f % 2 ? kConfirmOdd : kConfirmEven;
        blink.push_back({b.left, b.top, b.right, b.bottom});
    }
    SetElement(page, 1, "confirm", blink, 300, 200);
    page->colorKey[1] = {1, 0, 0, 0};
    AddRectHotSpot(page, 0, "prev", "prev btn", 20, 400, 80, 420);
    AddRectHotSpot(page, 1, "ok", "confirm", 300, 200, 340, 240);
}

int GoHandler(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    const int32_t e = FindPageElement(page, hit ? hit->label : "");
    if (message == kMenuHover) page->currentFrame[e] = 1;
    if (message == kMenuClick && std::strcmp(hit->name, "go") == 0) {
        page->nextPageId = hit->target;
        page->switchPending = 1;
        page->switchDelay = 300;
    }
    return 1;
}

int ConfirmHandler(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    if (message != kMenuClick) return 1;
    page->nextPageId = page->backPageId;
    if (std::strcmp(hit->name, "prev") == 0) {
        page->backSkipOnce = 1;
        page->switchPending = 1;
    } else if (std::strcmp(hit->name, "ok") == 0) {
        page->confirmBlink = 1;
    }
    return 1;
}

std::vector<std::vector<uint16_t>>* gPresented = nullptr;
Surface* gBack = nullptr;

int Capture() {
    platform::SurfaceDesc d;
    if (gBack->Lock(nullptr, &d, platform::kLockWait) != platform::kVideoOk) return 0;
    std::vector<uint16_t> frame(640 * 480);
    for (int y = 0; y < 480; ++y) std::memcpy(&frame[size_t(y) * 640], d.pixels + y * d.pitch, 640 * 2);
    gBack->Unlock();
    gPresented->push_back(std::move(frame));
    return 1;
}

class MenuPages : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        OpenArt({{"go page", Art(kNavy, {kGoRest, kGoLit})}, {"confirm page", Art(kGreen, ConfirmArt())}});
        back = fixtures::Plain(display, 640, 480);
        front = fixtures::Plain(display, 640, 480);
        k.world.ddraw = &display;
        k.world.backBuffer = back.get();
        k.world.frontBuffer = front.get();
        k.world.clientWidth = 640;
        k.world.clientHeight = 480;
        k.world.dirtyExtents = &extents;
        blt = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        gPresented = &presented;
        gBack = back.get();
        blt->SetPresenter(Capture);
        PageSurfaceContext(&display, blt);
        RegisterPageBuilder(2, BuildIntro);
        RegisterPageBuilder(4, BuildGoPage);
        RegisterPageBuilder(5, BuildConfirmPage);
        RegisterPageHandler(4, GoHandler);
        RegisterPageHandler(5, ConfirmHandler);
        ASSERT_NE(CreateFirstMenuPage(&k.world), nullptr);
        k.world.currentPage = 4;
    }
    void TearDown() override {
        gPresented = nullptr;
        gBack = nullptr;
        MenuTest::TearDown();
    }
    // The picture of page 4 with its button lit or not.
    static std::vector<uint16_t> GoPicture(bool lit) {
        return Screen(kNavy, {{100, 100, 200, 140, lit ? kYellow : kGrey}});
    }
    // The picture of page 5 with the confirm square on frame f; its keyed centre shows the page.
    static std::vector<uint16_t> ConfirmPicture(int f) {
        return Screen(
            kGreen,
            {{20, 400, 80, 420, kGrey}, {300, 200, 340, 240, f % 2 ? kRed : kWhite}, {310, 210, 330, 230, kGreen}});
    }
    static std::vector<uint16_t> Screen(uint32_t fill, const std::vector<Box>& boxes) {
        std::vector<uint16_t> out;
        for (uint32_t rgb : Paint(480, fill, boxes)) out.push_back(To565(rgb));
        return out;
    }
    // Runs 16 ms frames until one presents page `id`; the frames it took.
    int RunUntilShown(MenuRunner& menu, int32_t id) {
        for (int frames = 1; frames <= 200; ++frames) {
            const size_t before = presented.size();
            EXPECT_TRUE(menu.Frame(16));
            if (k.world.currentPage == uint32_t(id) && presented.size() > before) return frames;
        }
        return 0;
    }
    void ExpectLast(const std::vector<uint16_t>& picture, const char* what) {
        ASSERT_FALSE(presented.empty()) << what;
        EXPECT_TRUE(presented.back() == picture) << what;
    }

    std::shared_ptr<Surface> back, front;
    platform::Rect extents{};
    CBltManager* blt = nullptr;
    std::vector<std::vector<uint16_t>> presented;
};

}  // namespace

TEST_F(MenuPages, ClickSwitchesAfterItsDelayPrevReturnsAndTheConfirmBlinkPlays) {
    MenuRunner menu(&k.world, blt);
    ASSERT_TRUE(menu.Start());
    ASSERT_TRUE(menu.Frame(16));
    ASSERT_EQ(presented.size(), 1u);
    ExpectLast(GoPicture(false), "page 4 on entry");

    // A frame without a change presents nothing; hovering lights the button.
    ASSERT_TRUE(menu.Frame(16));
    EXPECT_EQ(presented.size(), 1u);
    menu.Move(150, 120);
    ASSERT_TRUE(menu.Frame(16));
    ASSERT_EQ(presented.size(), 2u);
    ExpectLast(GoPicture(true), "hovered button");

    // The click's switch waits 300 ms of frame time: 19 frames of 16 ms use it up, the next
    // switches, the one after loads the page and the one after that shows it.
    menu.Click(150, 120);
    EXPECT_EQ(RunUntilShown(menu, 5), 22);
    ExpectLast(ConfirmPicture(0), "page 5 on entry");
    EXPECT_EQ(menu.Page()->backPageId, 4);
    EXPECT_EQ(GetMenuPage(4)->bitmap, nullptr);

    // "prev" goes back, and page 4 keeps its own back page.
    const int32_t fourBack = GetMenuPage(4)->backPageId;
    menu.Move(30, 410);
    ASSERT_TRUE(menu.Frame(16));
    menu.Click(30, 410);
    EXPECT_EQ(RunUntilShown(menu, 4), 3);
    ExpectLast(GoPicture(false), "page 4 again");
    EXPECT_EQ(GetMenuPage(4)->backPageId, fourBack);

    // Forward again, then "ok": after the click's redraw the square shows frames 1 to 6, one
    // step each 76 ms; the seventh step requests the switch and page 4 follows.
    menu.Move(150, 120);
    ASSERT_TRUE(menu.Frame(16));
    menu.Click(150, 120);
    RunUntilShown(menu, 5);
    menu.Move(320, 220);
    ASSERT_TRUE(menu.Frame(16));
    menu.Click(320, 220);
    const size_t blinkStart = presented.size();
    RunUntilShown(menu, 4);
    ASSERT_EQ(presented.size(), blinkStart + 8);
    for (int f = 0; f <= 6; ++f) EXPECT_TRUE(presented[blinkStart + f] == ConfirmPicture(f)) << "blink frame " << f;
    ExpectLast(GoPicture(false), "page 4 after the blink");
}

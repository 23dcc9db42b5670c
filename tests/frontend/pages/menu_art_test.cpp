// The built pages on the sample tree's menu artwork: every member a builder names is there,
// every frame lies inside its bitmap, and each page drawn through the blit manager is saved
// as menu-pages/page_NN.png in the folder the test runs in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/pages/page_builders.h"
#include "frontend/pages/page_layout.h"
#include "frontend/pages/page_surfaces.h"
#include "platform/base/paths.h"
#include "platform/video/png_writer.h"
#include "platform/video/surface.h"
#include "platform/video/window.h"
#include "render/blit/blt_manager.h"
#include "tests/fixtures/own_display.h"
#include "tests/fixtures/surface_fixture.h"
#include "tests/frontend/pages/menu_fixture.h"

using namespace menu_fixture;

namespace {

// Every page but the exit page, which has no background.
std::vector<int32_t> DrawnPages() {
    std::vector<int32_t> ids;
    for (const PageBuilderEntry& entry : MenuPageBuilders())
        if (entry.pageId != 11) ids.push_back(entry.pageId);
    return ids;
}

// The pages on the one blank background, which can carry no single page number.
bool OnBlankBackground(int32_t id) { return id == 38 || id == 42 || id == 47 || id == 70; }

int Presented() { return 1; }

class MenuArt : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        const std::string path = platform::ResolveGamePath("SkyrendData\\MenuArtWork.hrk");
        ASSERT_EQ(art.Open(path.c_str(), 1), 1) << path;
        Menu().artArchive = &art;
        back = fixtures::Plain(display, 640, 480);
        k.world.ddraw = &display;
        k.world.backBuffer = back.get();
        k.world.clientWidth = 640;
        k.world.clientHeight = 480;
        blt = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        blt->SetPresenter(Presented);
        PageSurfaceContext(&display, blt);
        RegisterMenuPageBuilders();
        ASSERT_NE(CreateFirstMenuPage(&k.world), nullptr);
    }
    uint16_t BackPixel(int32_t x, int32_t y) {
        platform::SurfaceDesc d;
        EXPECT_EQ(back->Lock(nullptr, &d, 0), platform::kVideoOk);
        const uint16_t v = reinterpret_cast<const uint16_t*>(d.pixels + y * d.pitch)[x];
        back->Unlock();
        return v;
    }
    std::shared_ptr<platform::Surface> back;
    CBltManager* blt = nullptr;  // the kernel deletes it
};

// A frame of element e inside the surface it is cut from.
void ExpectFramesInside(CMenuPage* page) {
    for (int e = 0; e < page->elementCount; ++e)
        for (int f = 0; f < page->frameCount[e]; ++f) {
            const int slot = page->frameSurface[e][f];
            if (slot && !page->surfaces[slot]) {
                ASSERT_EQ(dd_load_assc_surf(page, slot), 1) << page->surfaceNames[slot];
            }
            const platform::Surface* s = slot ? page->surfaces[slot].get() : page->bitmap.get();
            ASSERT_NE(s, nullptr);
            EXPECT_LE(page->srcRight[e][f], s->Width()) << page->elementNames[e] << " frame " << f;
            EXPECT_LE(page->srcBottom[e][f], s->Height()) << page->elementNames[e] << " frame " << f;
        }
}

}  // namespace

TEST_F(MenuArt, EveryPageLoadsItsArtAndIsSaved) {
    std::filesystem::create_directories("menu-pages");
    const std::vector<int32_t> drawn = DrawnPages();
    EXPECT_EQ(drawn.size(), 46u);
    for (int32_t id : drawn) {
        SCOPED_TRACE("page " + std::to_string(id));
        CMenuPage* page = GetMenuPage(id);
        ASSERT_NE(page, nullptr);
        page->fullScreenVideo = 0;  // the picture under a full-screen video, for the look
        ASSERT_EQ(dd_loadpage(page), 1) << page->backgroundNames[0];
        ASSERT_NE(page->bitmap, nullptr);
        EXPECT_EQ(page->bitmap->Width(), 640);
        EXPECT_GE(page->bitmap->Height(), 480);
        ExpectFramesInside(page);
        for (int32_t slot = 1; slot < kPageSurfaceSlots; ++slot)
            if (page->surfaceNames[slot][0]) {
                EXPECT_EQ(dd_load_assc_surf(page, slot), 1) << page->surfaceNames[slot];
            }
        ASSERT_EQ(up_pg(page), 1);
        ASSERT_EQ(blt->Run(), 1);
        ASSERT_EQ(blt->Flush(), 1);
        if (!OnBlankBackground(id)) {
            // The plate's light face shows in its corner.
            EXPECT_GE(BackPixel(kPageNumberPlate.left + 1, kPageNumberPlate.top + 1) >> 11, 28u);
        }
        char name[32];
        std::snprintf(name, sizeof name, "menu-pages/page_%02d.png", id);
        std::string error;
        EXPECT_TRUE(platform::SaveSurfacePng(*back, name, &error)) << error;
        PageSurfacesRelease(page);
        page->bitmap.reset();
        page->surfaces[0].reset();
    }
    // Keyed grounds carry the exact key colours: black for the mail cell and the arena's bases,
    // 255/0/247 (565: 0xF81E) for the keyed digit wheels and the roster's highlight bar.
    struct KeyedPixel {
        int32_t pageId;
        const char* element;
        int32_t frame;
        uint16_t rgb565;
    };
    for (const KeyedPixel& c : {KeyedPixel{10, "have mail", 0, 0x0000}, KeyedPixel{39, "Isabel (Baola) base", 1, 0x0000},
                                KeyedPixel{15, "jackal 1s pos", 7, 0xF81E}, KeyedPixel{20, "dozize 100s pos", 0, 0xF81E},
                                KeyedPixel{7, "hilited pos", 0, 0xF81E}}) {
        SCOPED_TRACE(c.element);
        CMenuPage* page = GetMenuPage(c.pageId);
        ASSERT_EQ(dd_loadpage(page), 1);
        const int32_t e = FindPageElement(page, c.element);
        ASSERT_STREQ(page->elementNames[e], c.element);
        platform::SurfaceDesc d;
        ASSERT_EQ(page->bitmap->Lock(nullptr, &d, 0), platform::kVideoOk);
        const int32_t x = page->srcLeft[e][c.frame] + 2, y = page->srcTop[e][c.frame] + 2;
        EXPECT_EQ(reinterpret_cast<const uint16_t*>(d.pixels + y * d.pitch)[x], c.rgb565);
        page->bitmap->Unlock();
        page->bitmap.reset();
        page->surfaces[0].reset();
    }
}

namespace {

bool Installed(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null").c_str()) == 0;
}

// The normalised root-mean-square difference that ImageMagick's compare prints, or 1.
double PictureDifference(const std::string& a, const std::string& b) {
    const std::string command = "compare -metric RMSE '" + a + "' '" + b + "' null: 2>&1";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        for (int c; (c = std::fgetc(pipe)) != EOF;) out += char(c);
        pclose(pipe);
    }
    const size_t open = out.find('(');
    return open == std::string::npos ? 1.0 : std::atof(out.c_str() + open + 1);
}

}  // namespace

// The same pages in the game's real window, full screen on an X display of the test's own,
// captured from the screen and set against the pictures drawn headless.
TEST_F(MenuArt, TourOnAnXDisplayShowsTheHeadlessPictures) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "x11") GTEST_SKIP() << "runs in the pass on an X display";
    if (!Installed("Xvfb") || !Installed("import") || !Installed("compare"))
        GTEST_SKIP() << "needs Xvfb and ImageMagick's import and compare";
    OwnDisplay x;
    if (x.Name().empty()) GTEST_SKIP() << "no X display could be started";
    ::setenv("DISPLAY", x.Name().c_str(), 1);
    platform::Window window;
    ASSERT_TRUE(window.Create("Vavezurodu menu tour")) << window.Error();
    ASSERT_TRUE(window.SetFullscreen(true));
    std::filesystem::create_directories("menu-tour");
    for (int32_t id : DrawnPages()) {
        SCOPED_TRACE("page " + std::to_string(id));
        CMenuPage* page = GetMenuPage(id);
        page->fullScreenVideo = 0;
        ASSERT_EQ(dd_loadpage(page), 1);
        ASSERT_EQ(up_pg(page), 1);
        ASSERT_EQ(blt->Run(), 1);
        ASSERT_EQ(blt->Flush(), 1);
        char name[32];
        std::snprintf(name, sizeof name, "menu-tour/page_%02d", id);
        const std::string headless = std::string(name) + "_headless.png", shown = std::string(name) + ".png";
        std::string error;
        ASSERT_TRUE(platform::SaveSurfacePng(*back, headless, &error)) << error;
        platform::Message m;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(window.Present(*back));
            while (window.PeekMessage(&m, 10)) {
            }
        }
        ASSERT_EQ(std::system(("import -window root -resize 640x480! " + shown).c_str()), 0);
        EXPECT_LT(PictureDifference(headless, shown), 0.06);
        PageSurfacesRelease(page);
        page->bitmap.reset();
        page->surfaces[0].reset();
    }
}

// The flight's artwork archive "SkyrendData\RealTimeArtwork.hrk": the cockpit panels
// (cockpit_step.cpp), the helmet display's symbols and target pictures and the mission loading page, a
// 640 x 624 picture whose top 400 rows are the page and whose rows 480 to 623 hold six 640 x 24
// progress strips, strip k showing k + 1 of the loading's six steps. The loading copies the page
// to the top of the screen and the step's strip over the page's rows 274 to 297.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/bmp_image.h"
#include "platform/video/text.h"
#include "tools/datakit/bitmap_bmp.h"
#include "tools/datakit/cockpit_step.h"
#include "tools/datakit/datakit.h"
#include "tools/kit/archive/hrk_writer.h"
#include "tools/kit/hmd/hmd_artwork_writer.h"
#include "tools/kit/hmd/target_pictures_writer.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 624, kPageRows = 400;
constexpr int32_t kStrips = 6, kStripTop = 480, kStripRows = 24;
constexpr int32_t kStripShownAt = 274;  // the page row the loading draws a strip at
constexpr int32_t kBarLeft = 120, kBarRight = 520;

void Fill(platform::Bitmap& b, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) b.SetPixel(x, y, rgb);
}

// A line of text centred on x = 320 with its cell's top at `top`.
void Centred(platform::DeviceContext& dc, const platform::Font& font, int32_t top, const std::string& text,
             platform::ColorRef colour) {
    platform::Size size{};
    dc.SelectFont(&font);
    dc.GetTextExtent(text, &size);
    dc.SetTextColor(colour);
    dc.TextOut(320 - size.cx / 2, top, text);
}

// The page: a night-blue gradient with the title and the loading line, and an empty bar where
// the strips are drawn.
void DrawPage(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& title,
              const platform::Font& line) {
    for (int32_t y = 0; y < kPageRows; ++y) {
        const uint32_t t = uint32_t(y * 255 / (kPageRows - 1));
        Fill(b, 0, y, kWidth, y + 1, (10 + t / 8) << 16 | (20 + t / 5) << 8 | (60 + t / 3));
    }
    Fill(b, 40, 150, kWidth - 40, 152, 0xC8B060);
    Centred(dc, title, 70, "VAVEZURODU", platform::MakeColorRef(240, 220, 140));
    Centred(dc, line, 190, "Loading mission", platform::MakeColorRef(235, 235, 235));
    Centred(dc, line, 330, "Please wait", platform::MakeColorRef(180, 190, 210));
    Fill(b, kBarLeft - 2, kStripShownAt - 2, kBarRight + 2, kStripShownAt + kStripRows + 2, 0x505A70);
}

// Strip k: the bar filled to k + 1 sixths, and "k + 1 / 6" beside it.
void DrawStrip(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font, int32_t k) {
    const int32_t top = kStripTop + kStripRows * k;
    Fill(b, 0, top, kWidth, top + kStripRows, 0x202838);
    Fill(b, kBarLeft, top + 2, kBarRight, top + kStripRows - 2, 0x101418);
    const int32_t filled = kBarLeft + (kBarRight - kBarLeft) * (k + 1) / kStrips;
    Fill(b, kBarLeft, top + 2, filled, top + kStripRows - 2, 0x40C060);
    dc.SelectFont(&font);
    dc.SetTextColor(platform::MakeColorRef(235, 235, 235));
    dc.TextOut(kBarRight + 16, top + 2, std::to_string(k + 1) + " / " + std::to_string(kStrips));
}

bool LoadingPicture(std::vector<uint8_t>& bytes, std::string& error) {
    std::unique_ptr<platform::Font> title = platform::Font::Create("Arial", -48, 0, platform::kWeightBold);
    std::unique_ptr<platform::Font> line = platform::Font::Create("Arial", -26, 0, platform::kWeightNormal);
    std::unique_ptr<platform::Font> small = platform::Font::Create("Arial", -16, 0, platform::kWeightBold);
    if (!title || !line || !small) {
        error = "no font to draw the loading page with: " + platform::Font::LastError();
        return false;
    }
    platform::Bitmap b(kWidth, kHeight);
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    DrawPage(b, dc, *title, *line);
    for (int32_t k = 0; k < kStrips; ++k) DrawStrip(b, dc, *small, k);

    return BitmapBmp(b, bytes, error);
}

}  // namespace

bool BuildArtwork(const DataKitContext& context) {
    std::vector<HrkMember> members;
    if (!BuildCockpitPanels(context, members)) return false;
    std::vector<uint8_t> page;
    std::string error;
    if (!LoadingPicture(page, error)) {
        std::fprintf(stderr, "datakit: the artwork archive: %s\n", error.c_str());
        return false;
    }
    members.push_back({"Pic_MissionLoading.BMP", std::move(page)});
    std::vector<uint8_t> helmet;
    if (!BuildHmdArtwork(false, helmet, error)) {
        std::fprintf(stderr, "datakit: the helmet artwork: %s\n", error.c_str());
        return false;
    }
    members.push_back({"Ovr_HMD.BMP", std::move(helmet)});
    std::vector<uint8_t> pictures;
    if (!BuildTargetPictures({}, pictures, error)) {
        std::fprintf(stderr, "datakit: the helmet's target pictures: %s\n", error.c_str());
        return false;
    }
    members.push_back({"Ovr_HMDOnlyTargets.BMP", std::move(pictures)});
    if (!WriteHrkArchive(context.Out("SkyrendData/RealTimeArtwork.hrk"), std::move(members), error)) {
        std::fprintf(stderr, "datakit: the artwork archive: %s\n", error.c_str());
        return false;
    }
    return true;
}

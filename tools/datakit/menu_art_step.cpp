// The menus' artwork archive "SkyrendData\MenuArtWork.hrk": every background and associated
// picture that the page builders name, drawn from the built pages themselves so that each
// element's frames lie where its builder cuts them. A background is 640 wide: the page in rows
// 0 to 479 with each element's rest look, then the strips below with the lit and chosen
// frames, message panels, animation cells and text cells. Pictures are 8-bit palettised.
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/page_catalogue.h"
#include "frontend/pages/page_layout.h"
#include "platform/video/bmp_image.h"
#include "platform/video/code_page.h"
#include "platform/video/text.h"
#include "tools/datakit/datakit.h"
#include "tools/kit/archive/hrk_writer.h"
#include "tools/kit/bmp/bmp_writer.h"

namespace {

constexpr uint32_t kKeyColour = 0xFF00F7;  // the colour key of the menus' sprites
constexpr int32_t kWidth = 640;

using Builder = void (*)(CMenuPage*, CGameWorld*);
constexpr std::pair<int32_t, Builder> kPages[] = {
    {4, InitMainMenuPage},       {5, InitSinglePlayerPage},   {6, InitLearningCenterPage}, {8, InitWeaponDataPage},
    {9, InitMissionBriefPage},   {10, InitCampaignPage},      {17, InitTrainingCatalogPage}, {21, InitHistoricalDataPage},
    {24, InitHistoryPage1},      {25, InitHistoryPage2},      {26, InitHistoryPage3},      {28, InitHistoryPage4},
    {29, InitHistoryPage5},      {33, InitMailRoomPage},      {34, InitWeaponListPage},    {35, InitAircraftListPage},
};

struct Fonts {
    std::unique_ptr<platform::Font> title, label, small;
};

void Fill(platform::Bitmap& b, const ArtRect& r, uint32_t rgb) {
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, b.Height()); ++y)
        for (int32_t x = std::max(r.left, 0); x < std::min(r.right, b.Width()); ++x) b.SetPixel(x, y, rgb);
}

void Frame(platform::Bitmap& b, const ArtRect& r, uint32_t rgb) {
    Fill(b, {r.left, r.top, r.right, r.top + 1}, rgb);
    Fill(b, {r.left, r.bottom - 1, r.right, r.bottom}, rgb);
    Fill(b, {r.left, r.top, r.left + 1, r.bottom}, rgb);
    Fill(b, {r.right - 1, r.top, r.right, r.bottom}, rgb);
}

// UTF-8 text centred in a rectangle, clipped to it.
void Text(platform::DeviceContext& dc, const platform::Font& font, const ArtRect& r, const std::string& utf8,
          uint32_t rgb) {
    const std::string text = platform::Utf8ToCp1251(utf8);
    platform::Size size{};
    dc.SelectFont(&font);
    dc.GetTextExtent(text, &size);
    dc.SetTextColor(platform::MakeColorRef(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
    const platform::Rect clip{r.left, r.top, r.right, r.bottom};
    dc.ExtTextOut(r.left + (r.Width() - size.cx) / 2, r.top + (r.Height() - size.cy) / 2, platform::kTextClipped,
                  &clip, text);
}

// Text lines from the top-left of a rectangle.
void Lines(platform::DeviceContext& dc, const platform::Font& font, const ArtRect& r,
           std::initializer_list<std::string> lines, uint32_t rgb) {
    dc.SelectFont(&font);
    dc.SetTextColor(platform::MakeColorRef(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)));
    const platform::Rect clip{r.left, r.top, r.right, r.bottom};
    int32_t y = r.top + 6;
    for (const std::string& line : lines) {
        dc.ExtTextOut(r.left + 8, y, platform::kTextClipped, &clip, platform::Utf8ToCp1251(line));
        y += 20;
    }
}

// The printed caption of a button, from the layout table; the element name otherwise.
std::string Caption(const char* name) {
    const std::span<const ButtonArt> tables[] = {kNavStrip,         kMainMenuModes,       kSinglePlayerModes,
                                                 kSinglePlayerPictures, kLearningCentre,  kWeaponDataButtons,
                                                 kMissionBriefButtons, kTrainingButtons,  kHistoryButtons};
    for (std::span<const ButtonArt> table : tables)
        for (const ButtonArt& b : table)
            if (std::strcmp(b.name, name) == 0) return b.caption;
    for (const CampaignRoomArt& room : kCampaignRooms)
        if (std::strcmp(room.lite.name, name) == 0) return room.lite.caption;
    if (std::strcmp(name, kLaunchTube.name) == 0) return kLaunchTube.caption;
    if (std::strcmp(name, kListExit.name) == 0) return kListExit.caption;
    return name;
}

// What each message panel of the two menus says about its choice.
const char* const kMenuMessages[2][4] = {
    {"Один пилот против империи Дадуз", "Два игрока: модем или кабель", "Бой в локальной сети",
     "Арена в сети: до 32 пилотов"},
    {"Учебный центр: техника и тренировки", "Свободный полёт над островами", "Архив: история мира",
     "Кампания: Соломоновы острова"},
};
const char* const kStories[] = {"Эпоха моторов подходила к концу.", "Империя Дадуз росла на западе.",
                                "Союз США расширял границы.", "Корпоративные семьи делили рынки.",
                                "Кризис у Соломоновых островов."};

bool IsAnimation(const CMenuPage& page, int32_t e) { return page.frameCount[e] >= 8 && !page.enabled[e]; }

// One frame of element e: the rest look on the page, the lit and chosen looks, panels and
// cells in the strips.
void DrawFrame(platform::Bitmap& b, platform::DeviceContext& dc, const Fonts& fonts, const CMenuPage& page,
               int32_t e, int32_t f) {
    const ArtRect r{page.srcLeft[e][f], page.srcTop[e][f], page.srcRight[e][f], page.srcBottom[e][f]};
    const std::string name = page.elementNames[e];
    const bool atRest = r.left == page.screenX[e][0] && r.top == page.screenY[e][0];
    if (name == "have mail") {
        Fill(b, r, 0x000000);  // keyed out: only the writing shows
        Text(dc, *fonts.label, r, "Почта!", 0xFFE040);
    } else if (name == "text") {
        Fill(b, r, 0xE8E0C8);
        const int32_t story = (page.pageId == 28 ? 27 : page.pageId) - 24;
        Lines(dc, *fonts.label, r,
              {kStories[story < 0 || story > 4 ? 0 : story], "Страница " + std::to_string(f + 1) + ".",
               "Продолжение следует."},
              0x302010);
    } else if (name == "msg win") {
        Fill(b, r, f == 0 ? 0x182838 : 0x203C58);
        Frame(b, r, 0x80A0C0);
        if (f > 0) Text(dc, *fonts.label, r, kMenuMessages[page.pageId == 5][f - 1], 0xF0F0F0);
    } else if (IsAnimation(page, e) || name == "anim pic") {
        if (atRest) return;  // the background under the animation
        Fill(b, r, 0x304060 + uint32_t(f) * 0x0C0800);
        Frame(b, r, 0xD0D0D0);
        Text(dc, *fonts.small, r, std::to_string(f + 1), 0xFFFFFF);
    } else {
        constexpr uint32_t kFace[3] = {0x3A4A5A, 0x4A90D0, 0xE0B040};  // rest, lit, chosen
        Fill(b, r, kFace[f < 3 ? f : 0]);
        Frame(b, r, f == 0 ? 0x8090A0 : 0xFFFFFF);
        Text(dc, *fonts.small, r, Caption(name.c_str()), f == 2 ? 0x101010 : 0xF0F0F0);
    }
}

int32_t BitmapHeight(const CMenuPage& page) {
    int32_t height = 480;
    for (int32_t e = 0; e < page.elementCount; ++e)
        for (int32_t f = 0; f < page.frameCount[e]; ++f)
            if (page.frameSurface[e][f] == 0) height = std::max(height, page.srcBottom[e][f]);
    return height;
}

void DrawPlate(platform::Bitmap& b, platform::DeviceContext& dc, const Fonts& fonts, int32_t pageId) {
    Fill(b, kPageNumberPlate, 0xF0F0F0);
    Frame(b, kPageNumberPlate, 0x202020);
    char number[8];
    std::snprintf(number, sizeof number, "%02d", pageId);
    Text(dc, *fonts.small, kPageNumberPlate, number, 0x101010);
}

// A page's background: a tinted gradient, its title, every element frame of the background,
// the page-number plate.
platform::Bitmap DrawBackground(const CMenuPage& page, const Fonts& fonts) {
    platform::Bitmap b(kWidth, BitmapHeight(page));
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    const uint32_t tint = uint32_t(page.pageId * 37 % 60);
    for (int32_t y = 0; y < 480; ++y)
        Fill(b, {0, y, kWidth, y + 1}, (20 + tint) << 16 | uint32_t(30 + y / 8) << 8 | uint32_t(60 + y / 5));
    Fill(b, {0, 480, kWidth, b.Height()}, 0x101418);
    Text(dc, *fonts.title, {0, 2, kWidth, 34}, page.name[0] ? page.name : page.backgroundNames[0], 0xE0D8A0);
    if (page.pageId == 33) {
        Fill(b, kViewAgainSpot, 0x4A6A3A);
        Text(dc, *fonts.small, kViewAgainSpot, "Смотреть снова", 0xF0F0F0);
    }
    for (int32_t e = 0; e < page.elementCount; ++e)
        for (int32_t f = 0; f < page.frameCount[e]; ++f)
            if (page.frameSurface[e][f] == 0) DrawFrame(b, dc, fonts, page, e, f);
    DrawPlate(b, dc, fonts, page.pageId);
    return b;
}

// A whole picture with a centred caption: the simple pages.
platform::Bitmap DrawPoster(const Fonts& fonts, uint32_t rgb, const std::string& caption, int32_t pageId) {
    platform::Bitmap b(kWidth, 480);
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    Fill(b, {0, 0, kWidth, 480}, rgb);
    if (!caption.empty()) Text(dc, *fonts.title, {0, 200, kWidth, 260}, caption, 0xE0E0E0);
    if (pageId >= 0) DrawPlate(b, dc, fonts, pageId);
    return b;
}

// Weapon data item: its photograph, its specifications and its chart in three bands.
platform::Bitmap DrawWeaponData(const Fonts& fonts, const std::string& subject) {
    platform::Bitmap b(kWidth, 1000);
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    Fill(b, kWeaponBands[0], 0x6080A8);
    Fill(b, {170, 150, 470, 180}, 0x404850);  // a plain side view: fuselage, wing and fin
    Fill(b, {280, 110, 340, 220}, 0x505860);
    Fill(b, {170, 120, 190, 150}, 0x505860);
    Text(dc, *fonts.title, {0, 250, kWidth, 300}, subject, 0xFFFFFF);
    Fill(b, kWeaponBands[1], 0xE0E4E8);
    Lines(dc, *fonts.label, {20, 350, 620, 660},
          {"Данные: " + subject, "Скорость, дальность, вооружение", "Экипаж: 1", "Образец для учебного центра"},
          0x102030);
    Fill(b, kWeaponBands[2], 0x102018);
    Frame(b, {40, 690, 600, 980}, 0x80C080);
    for (int32_t x = 40; x < 600; ++x) {
        const int32_t y = 960 - (x - 40) * (x - 40) / 1400;
        Fill(b, {x, y, x + 2, y + 2}, 0xF0E060);
    }
    Text(dc, *fonts.small, {40, 690, 600, 720}, "Характеристики: " + subject, 0xC0F0C0);
    return b;
}

// Mission k's brief: the text, the mission map and the location map.
platform::Bitmap DrawMissionBrief(const Fonts& fonts, int32_t mission, const std::string& member) {
    platform::Bitmap b(kBriefMissionMap.right, kBriefLocationMap.bottom);
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    const std::string number = std::to_string(mission);
    Fill(b, kBriefText, 0xE8E4D0);
    Lines(dc, *fonts.label, kBriefText,
          {"Задание " + number, member.substr(member.find("Text_") + 5, 5), "Цель: удержать район.",
           "Прикрытие: звено истребителей.", "Возврат на базу после боя."},
          0x202020);
    Fill(b, kBriefMissionMap, 0x2A5A8A);
    Fill(b, {120, 640, 260, 760}, 0x4A8A3A);  // the island
    Fill(b, {180, 690, 192, 702}, 0xE03020);  // the target
    Text(dc, *fonts.small, {0, 930, 380, 958}, "Карта задания " + number, 0xFFFFFF);
    Fill(b, kBriefLocationMap, 0x1A3A5A);
    Fill(b, {40 + mission * 6, 1000, 60 + mission * 6, 1020}, 0xF0E040);
    Text(dc, *fonts.small, {0, 1150, 257, 1180}, "Район " + number, 0xFFFFFF);
    return b;
}

// The menus' palette: black, the sprite key, a 6 x 6 x 6 colour cube and a grey ramp.
std::vector<uint32_t> MenuPalette() {
    std::vector<uint32_t> palette{0x000000, kKeyColour};
    for (uint32_t r = 0; r < 6; ++r)
        for (uint32_t g = 0; g < 6; ++g)
            for (uint32_t b = 0; b < 6; ++b) palette.push_back((r * 51) << 16 | (g * 51) << 8 | (b * 51));
    for (uint32_t v = 8; v < 256; v += 16) palette.push_back(v << 16 | v << 8 | v);
    return palette;
}

uint8_t Nearest(const std::vector<uint32_t>& palette, uint32_t rgb, std::map<uint32_t, uint8_t>& cache) {
    if (auto it = cache.find(rgb); it != cache.end()) return it->second;
    int best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
        if (palette[i] == kKeyColour && rgb != kKeyColour) continue;  // only the key itself is keyed
        const int dr = int(rgb >> 16 & 255) - int(palette[i] >> 16 & 255);
        const int dg = int(rgb >> 8 & 255) - int(palette[i] >> 8 & 255);
        const int db = int(rgb & 255) - int(palette[i] & 255);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) bestDistance = d, best = int(i);
    }
    return cache[rgb] = uint8_t(best);
}

bool Palettised(const platform::Bitmap& bitmap, std::vector<uint8_t>& bytes, std::string& error) {
    static const std::vector<uint32_t> palette = MenuPalette();
    std::map<uint32_t, uint8_t> cache;
    BmpPicture picture;
    picture.width = bitmap.Width();
    picture.height = bitmap.Height();
    picture.bitCount = 8;
    picture.palette = palette;
    picture.pixels.reserve(bitmap.Pixels().size());
    for (uint32_t rgb : bitmap.Pixels()) picture.pixels.push_back(Nearest(palette, rgb & 0xFFFFFF, cache));
    return BuildBmp(picture, bytes, error);
}

// The member name of an artwork path: what follows the last backslash.
std::string BaseName(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

}  // namespace

bool BuildMenuArtwork(const DataKitContext& context) {
    Fonts fonts{platform::Font::Create("Arial", -28, 0, platform::kWeightBold),
                platform::Font::Create("Arial", -16, 0, platform::kWeightNormal),
                platform::Font::Create("Arial", -13, 0, platform::kWeightBold)};
    if (!fonts.title || !fonts.label || !fonts.small) {
        std::fprintf(stderr, "datakit: no font for the menu artwork: %s\n", platform::Font::LastError().c_str());
        return false;
    }
    std::vector<HrkMember> members;
    std::string error;
    auto add = [&](const std::string& name, const platform::Bitmap& picture) {
        std::vector<uint8_t> bytes;
        if (!Palettised(picture, bytes, error)) return false;
        members.push_back({name, std::move(bytes)});
        return true;
    };
    bool ok = true;
    for (const auto& [pageId, builder] : kPages) {
        auto page = std::make_unique<CMenuPage>();
        builder(page.get(), nullptr);
        ok = ok && add(BaseName(page->backgroundNames[0]), DrawBackground(*page, fonts));
        for (int32_t slot = 1; ok && slot < kPageSurfaceSlots; ++slot) {
            if (!page->surfaceNames[slot][0]) continue;
            const std::string member = BaseName(page->surfaceNames[slot]);
            ok = pageId == 8 ? add(member, DrawWeaponData(fonts, WeaponDataSubject(slot)))
                             : add(member, DrawMissionBrief(fonts, slot, member));
        }
        page->Destroy();
    }
    ok = ok && add("pic_notimplemented.BMP", DrawPoster(fonts, 0x303040, "Нет в этой версии", 0)) &&
         add("KyvarA2_6_96.bmp", DrawPoster(fonts, 0x102848, "VAVEZURODU", 2)) &&
         add("pic_BlackBkGrd.bmp", DrawPoster(fonts, 0x000000, "", -1)) &&
         add("Loading.bmp", DrawPoster(fonts, 0x183040, "Загрузка...", 14));
    if (!ok || !WriteHrkArchive(context.Out("SkyrendData/MenuArtWork.hrk"), std::move(members), error)) {
        std::fprintf(stderr, "datakit: the menu artwork archive: %s\n", error.c_str());
        return false;
    }
    return true;
}

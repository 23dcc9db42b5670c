// The menus' artwork archive "SkyrendData\MenuArtWork.hrk": every background and associated
// picture that the page builders name, drawn from the built pages themselves so that each
// element's frames lie where its builder cuts them. A background is 640 wide: the page in rows
// 0 to 479 with each element's rest look, then the strips below with the lit and chosen
// frames, message panels, animation cells and text cells. Pictures are 8-bit palettised.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontend/pages/career_layout.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/network_layout.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/page_catalogue.h"
#include "frontend/pages/page_layout.h"
#include "frontend/pages/setup_layout.h"
#include "tools/datakit/datakit.h"
#include "tools/datakit/menu_art_paint.h"
#include "tools/datakit/menu_art_words.h"
#include "tools/kit/archive/hrk_writer.h"

namespace {

using namespace menu_art;

bool IsAnimation(const CMenuPage& page, int32_t e) { return page.frameCount[e] >= 8 && !page.enabled[e]; }

bool IsDigitWheel(const CMenuPage& page, int32_t e) {
    const std::string name = page.elementNames[e];
    return page.frameCount[e] == 10 && (name.ends_with("s pos") || name == "current msn");
}

bool KeyedPink(const CMenuPage& page, int32_t e) {
    const ElementColorKey& key = page.colorKey[e];
    return key.on && key.red == 255 && key.green == 0 && key.blue == 247;
}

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
    } else if (const char* text = FrameText(name, f); text && !atRest) {
        Fill(b, r, 0x203C58);
        Frame(b, r, 0x80A0C0);
        Text(dc, *(r.Height() >= 24 ? fonts.label : fonts.small), r, text, 0xF0F0F0);
    } else if (StartsWith(name, "box") && r.Width() == 10) {  // the joystick page's marks
        Fill(b, r, f == 0 ? 0x101820 : f == 1 ? 0xF0D040 : 0x40D060);
        Frame(b, r, 0xE0E0E0);
    } else if (StartsWith(name, "chat box") || StartsWith(name, "call sign")) {
        Fill(b, r, 0x0C1420);  // an empty text area: the handler writes into it
        Frame(b, r, 0x405870);
    } else if (IsDigitWheel(page, e)) {
        Fill(b, r, KeyedPink(page, e) ? kKeyColour : 0x101820);
        Text(dc, *fonts.label, r, std::to_string(f), 0xF0E0A0);
    } else if (name == "hilited pos") {
        Fill(b, r, kKeyColour);  // only the bar's rim covers the roster row under it
        Frame(b, r, 0xF0D040);
        Frame(b, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, 0xF0D040);
    } else if (StartsWith(name, "comments ") || StartsWith(name, "repair msg ")) {
        Fill(b, r, 0x101820);
        const char* const* lines = name[0] == 'c' ? kDebriefComments : kRepairLines;
        LeftText(dc, *fonts.tiny, r, lines[f % kDebriefLines], 0xE0E8F0);
    } else if (StartsWith(name, "plane ")) {
        Fill(b, r, f == 0 ? 0xFFFFFF : 0xFF3030);  // the arena map's aircraft: side 0 white, the other red
    } else if (name == "launch marker") {
        Fill(b, r, 0x000000);  // keyed out: the chosen base shows inside the ring
        Frame(b, r, 0xFFF040);
        Frame(b, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, 0xFFF040);
    } else if (r.Height() <= 8) {  // the status and damage bars
        Fill(b, r, atRest ? 0x202020 : name == "damage state" ? 0xE04020 : 0x40C040);
    } else if (page.colorKey[e].on && !KeyedPink(page, e)) {
        // Medals, bases and marks on black, which is keyed out.
        Fill(b, r, 0x000000);
        const ArtRect inner{r.left + r.Width() / 6, r.top + r.Height() / 6, r.right - r.Width() / 6,
                            r.bottom - r.Height() / 6};
        Fill(b, inner, f == 0 ? 0xD0A030 : 0xF04030);
        if (r.Width() >= 40) Text(dc, *fonts.small, inner, Caption(name.c_str()), 0x101010);
    } else if (IsAnimation(page, e) || name == "anim pic" || (!page.enabled[e] && page.frameCount[e] > 3)) {
        if (atRest) return;  // the background under the animation
        Fill(b, r, 0x304060 + uint32_t(f % 16) * 0x0C0800);
        Frame(b, r, 0xD0D0D0);
        const std::string number = std::to_string(f + 1);
        Text(dc, *fonts.small, r, r.Width() >= 80 ? Caption(name.c_str()) + " " + number : number, 0xFFFFFF);
    } else {
        constexpr uint32_t kFace[3] = {0x3A4A5A, 0x4A90D0, 0xE0B040};  // rest, lit, chosen
        Fill(b, r, kFace[f < 3 ? f : 1]);
        Frame(b, r, f == 0 ? 0x8090A0 : 0xFFFFFF);
        const std::string caption = Caption(name.c_str());
        Text(dc, *fonts.small, r, f < 3 ? caption : caption + " " + std::to_string(f), f == 2 ? 0x101010 : 0xF0F0F0);
    }
}

// The pages that share one background bitmap, each with its frames.
using PageGroup = std::vector<const CMenuPage*>;

int32_t BitmapHeight(const PageGroup& pages) {
    int32_t height = 480;
    for (const CMenuPage* page : pages)
        for (int32_t e = 0; e < page->elementCount; ++e)
            for (int32_t f = 0; f < page->frameCount[e]; ++f)
                if (page->frameSurface[e][f] == 0) height = std::max(height, page->srcBottom[e][f]);
    return height;
}

void DrawPlate(platform::Bitmap& b, platform::DeviceContext& dc, const Fonts& fonts, int32_t pageId) {
    Fill(b, kPageNumberPlate, 0xF0F0F0);
    Frame(b, kPageNumberPlate, 0x202020);
    char number[8];
    std::snprintf(number, sizeof number, "%02d", pageId);
    Text(dc, *fonts.small, kPageNumberPlate, number, 0x101010);
}

// The arena map's islands: one under each base, on the sea of the page.
void DrawIslands(platform::Bitmap& b) {
    for (const ArtPoint& base : kOnlineBaseSpots) {
        Fill(b, {base.x - 24, base.y - 8, base.x + 50, base.y + 34}, 0x3A6A2A);
        Fill(b, {base.x - 12, base.y - 14, base.x + 38, base.y + 40}, 0x3A6A2A);
    }
}

// What is painted on a page where no element stands: the words of the layout tables, the
// buttons of hot-spots whose label names no element, and the joystick page's function list.
void DrawPainted(platform::Bitmap& b, platform::DeviceContext& dc, const Fonts& fonts, const CMenuPage& page) {
    for (std::span<const PaintedText> texts : {std::span<const PaintedText>(kListTexts),
                                               std::span<const PaintedText>(kCareerTexts),
                                               std::span<const PaintedText>(kSetupTexts),
                                               std::span<const PaintedText>(kNetworkTexts)})
        for (const PaintedText& text : texts)
            if (text.pageId == page.pageId) LeftText(dc, *fonts.label, text.area, text.text, 0xF0E8C0);
    if (page.pageId == 15 || page.pageId == 20)
        for (int32_t i = 0; i < kVictoryTypes; ++i)
            LeftText(dc, *fonts.label, Box(120, kVictoryRowY + kVictoryRowStep * i, 200, kDigitH),
                     kVictoryTypeNames[i], 0xF0E8C0);
    if (page.pageId == 3)
        for (int32_t n = 0; n < kJoystickBoxes; ++n) {
            const ArtPoint at = JoystickBox(n);
            LeftText(dc, *fonts.small, {at.x + kBindingOffset + 12, at.y - 3, at.x + 150, at.y + 13},
                     std::to_string(n + 1) + " " + kJoystickFunctions[n], 0xF0F0F0);
        }
    const CHotSpotTable& spots = page.hotSpots;
    for (int32_t h = 0; h < spots.count; ++h) {
        if (!spots.names[h]) continue;
        if (std::strcmp(page.elementNames[FindPageElement(&page, spots.labels[h])], spots.labels[h]) == 0) continue;
        const ArtRect r{spots.points[0][h].x, spots.points[0][h].y, spots.points[2][h].x, spots.points[2][h].y};
        const bool area = r.Height() > 40 || StartsWith(spots.labels[h], "row pos");
        Fill(b, r, area ? 0x0C1420 : 0x3A4A5A);
        Frame(b, r, 0x8090A0);
        if (!StartsWith(spots.labels[h], "row pos")) Text(dc, *fonts.small, r, Caption(spots.names[h]), 0xF0F0F0);
    }
}

// A background: a tinted gradient, the title, what is painted, every element frame that the
// pages sharing it cut from it, the page-number plate.
platform::Bitmap DrawBackground(const PageGroup& pages, const Fonts& fonts) {
    const CMenuPage& first = *pages.front();
    platform::Bitmap b(kWidth, BitmapHeight(pages));
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    const uint32_t tint = uint32_t(first.pageId * 37 % 60);
    for (int32_t y = 0; y < 480; ++y)
        Fill(b, {0, y, kWidth, y + 1}, (20 + tint) << 16 | uint32_t(30 + y / 8) << 8 | uint32_t(60 + y / 5));
    Fill(b, {0, 480, kWidth, b.Height()}, 0x101418);
    // The pages without a label carry their title among the painted words, where there is room.
    if (first.name[0]) Text(dc, *fonts.title, {0, 2, kWidth, 34}, first.name, 0xE0D8A0);
    if (first.pageId == 39) DrawIslands(b);
    if (first.pageId == 33) {
        Fill(b, kViewAgainSpot, 0x4A6A3A);
        Text(dc, *fonts.small, kViewAgainSpot, "Смотреть снова", 0xF0F0F0);
    }
    for (const CMenuPage* page : pages) DrawPainted(b, dc, fonts, *page);
    for (const CMenuPage* page : pages)
        for (int32_t e = 0; e < page->elementCount; ++e)
            for (int32_t f = 0; f < page->frameCount[e]; ++f)
                if (page->frameSurface[e][f] == 0) DrawFrame(b, dc, fonts, *page, e, f);
    DrawPlate(b, dc, fonts, first.pageId);
    return b;
}

// The extent of the frames cut from associated surface `slot`.
ArtRect SurfaceExtent(const CMenuPage& page, int32_t slot) {
    ArtRect extent{0, 0, 0, 0};
    for (int32_t e = 0; e < page.elementCount; ++e)
        for (int32_t f = 0; f < page.frameCount[e]; ++f)
            if (page.frameSurface[e][f] == slot) {
                extent.right = std::max(extent.right, page.srcRight[e][f]);
                extent.bottom = std::max(extent.bottom, page.srcBottom[e][f]);
            }
    return extent;
}

// A text surface: the areas that the handler writes into, empty. The working surfaces start
// as their blank copies; a surface that no frame cuts takes the size of the first.
platform::Bitmap DrawTextSurface(const CMenuPage& page, int32_t slot) {
    ArtRect extent = SurfaceExtent(page, slot);
    if (extent.Width() == 0) extent = SurfaceExtent(page, 1);
    platform::Bitmap b(std::max(extent.right, 1), std::max(extent.bottom, 1));
    Fill(b, extent, 0x0C1420);
    for (int32_t e = 0; e < page.elementCount; ++e)
        for (int32_t f = 0; f < page.frameCount[e]; ++f)
            if (page.frameSurface[e][f] == slot)
                Frame(b, {page.srcLeft[e][f], page.srcTop[e][f], page.srcRight[e][f], page.srcBottom[e][f]},
                      0x304860);
    return b;
}

// Catalogue item k (1 to 10): its name, a plain side view and its price line.
platform::Bitmap DrawCatalogueItem(const Fonts& fonts, int32_t k) {
    platform::Bitmap b(kCataloguePicture.right, kCataloguePicture.bottom);
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    Fill(b, kCataloguePicture, 0x1A3050);
    Frame(b, kCataloguePicture, 0xC0C8D0);
    const ElementArt& item = kPurchaseItems[k - 1];
    Text(dc, *fonts.title, {0, 20, kCataloguePicture.right, 60}, item.name, 0xFFFFFF);
    Fill(b, {140, 170, 420, 196}, 0x607080);
    Fill(b, {250, 130, 310, 240}, 0x708090);
    Lines(dc, *fonts.label, {40, 270, 520, 350}, {"Каталог: позиция " + std::to_string(k), "Цена и обмен: см. заказ"},
          0xE0E0E0);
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

// The member name of an artwork path: what follows the last backslash.
std::string BaseName(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

}  // namespace

bool BuildMenuArtwork(const DataKitContext& context) {
    Fonts fonts{platform::Font::Create("Arial", -28, 0, platform::kWeightBold),
                platform::Font::Create("Arial", -16, 0, platform::kWeightNormal),
                platform::Font::Create("Arial", -13, 0, platform::kWeightBold),
                platform::Font::Create("Arial", -9, 0, platform::kWeightNormal)};
    if (!fonts.title || !fonts.label || !fonts.small || !fonts.tiny) {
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
    // Every page with elements, grouped by its background; the element-less pages are posters.
    std::vector<std::unique_ptr<CMenuPage, void (*)(CMenuPage*)>> built;
    std::map<std::string, PageGroup> groups;
    std::vector<std::string> order;
    for (const PageBuilderEntry& entry : MenuPageBuilders()) {
        if (entry.pageId == 38) continue;  // starts its video; its background is the blank poster
        built.emplace_back(new CMenuPage, [](CMenuPage* page) {
            page->Destroy();
            delete page;
        });
        CMenuPage* page = built.back().get();
        entry.builder(page, nullptr);
        if (page->elementCount == 0 || !page->elementNames[0][0]) continue;
        const std::string member = BaseName(page->backgroundNames[0]);
        if (!groups.count(member)) order.push_back(member);
        groups[member].push_back(page);
    }
    bool ok = true;
    for (const std::string& member : order) {
        ok = ok && add(member, DrawBackground(groups[member], fonts));
        const CMenuPage& page = *groups[member].front();
        for (int32_t slot = 1; ok && slot < kPageSurfaceSlots; ++slot) {
            if (!page.surfaceNames[slot][0]) continue;
            const std::string surface = BaseName(page.surfaceNames[slot]);
            switch (page.pageId) {
                case 8: ok = add(surface, DrawWeaponData(fonts, WeaponDataSubject(slot))); break;
                case 9: ok = add(surface, DrawMissionBrief(fonts, slot, surface)); break;
                case 16: ok = add(surface, DrawCatalogueItem(fonts, slot)); break;
                default: ok = add(surface, DrawTextSurface(page, slot)); break;
            }
        }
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

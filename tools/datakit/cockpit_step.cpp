// The cockpit overlay archive "SkyrendData\CockpitViewOvrlayData.hrk" with one member for every
// flyable type, from the family sources of data/Cockpits/, and the panels those members name.
//
// A panel is a 640 x 400 picture over the top of the screen: black where the 3-D scene shows
// through (the canopy), the frame and the instrument panel in greys, each instrument an
// outlined, named area where its device will draw. Layout mode 0 puts the radar in the panel's
// lower left, layout mode 1 on the glare shield. A view with the instrument panel device carries
// the device's state images below its 400 rows, and its body shows that device's instruments at
// rest (cockpit_panel_art.cpp).
#include "tools/datakit/cockpit_step.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "cockpit/layout/cockpit_layout.h"
#include "platform/video/bmp_image.h"
#include "platform/video/text.h"
#include "tools/datakit/bitmap_bmp.h"
#include "tools/datakit/cockpit_panel_art.h"
#include "tools/kit/cockpit/cockpit_overlay_writer.h"

namespace {

constexpr const char* kSourceFolder = "Cockpits";
constexpr int32_t kWidth = 640, kHeight = 400;
constexpr int32_t kFrontSill = 290, kFrontDownSill = 200;  // the panel's top row
constexpr uint32_t kFrame = 0x3A3F45, kPanel = 0x2A2E33, kBezel = 0x8A9098, kFace = 0x121812;
constexpr uint32_t kMapGround = 0x1C3A24, kMapGrid = 0x2E5A3A;

struct Area {
    const char* name;
    platform::Rect rect;
};

// The forward panel's other instruments by layout mode; the instrument panel device's own are
// drawn over them where they meet.
const std::vector<Area> kFrontAreas[2] = {
    {{"RADAR", {24, 300, 154, 392}}, {"TSD", {170, 292, 300, 392}}},
    {{"RADAR", {250, 226, 390, 276}}, {"TSD", {24, 292, 184, 392}}},
};

void Fill(platform::Bitmap& b, const platform::Rect& r, uint32_t rgb) {
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, b.Height()); ++y)
        for (int32_t x = std::max(r.left, 0); x < std::min(r.right, b.Width()); ++x) b.SetPixel(x, y, rgb);
}

void Instrument(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font, const Area& a) {
    Fill(b, a.rect, kBezel);
    const platform::Rect face{a.rect.left + 2, a.rect.top + 2, a.rect.right - 2, a.rect.bottom - 2};
    Fill(b, face, kFace);
    dc.SelectFont(&font);
    dc.SetTextColor(platform::MakeColorRef(150, 220, 150));
    dc.TextOut(face.left + 4, face.top + 2, a.name);
}

// The canopy frame: the bow across the top and the two pillars.
void CanopyFrame(platform::Bitmap& b, int32_t sill) {
    Fill(b, {0, 0, kWidth, 14}, kFrame);
    for (int32_t y = 0; y < sill; ++y) {
        const int32_t inset = 40 + y / 6;
        Fill(b, {inset, y, inset + 18, y + 1}, kFrame);
        Fill(b, {kWidth - inset - 18, y, kWidth - inset, y + 1}, kFrame);
    }
}

void Title(platform::DeviceContext& dc, const platform::Font& font, int32_t x, int32_t y, const std::string& text) {
    dc.SelectFont(&font);
    dc.SetTextColor(platform::MakeColorRef(220, 210, 160));
    dc.TextOut(x, y, text);
}

void DrawFront(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font, int32_t mode,
               int32_t sill) {
    CanopyFrame(b, sill);
    Fill(b, {0, sill, kWidth, kHeight}, kPanel);
    Fill(b, {0, sill, kWidth, sill + 6}, kFrame);
    // Looked down into, the same panel fills more of the picture: its rows from the forward
    // view's sill down are spread from this view's sill down, and the glare shield rises.
    auto row = [sill](int32_t y) {
        return y < kFrontSill ? y - (kFrontSill - sill)
                              : sill + (y - kFrontSill) * (kHeight - sill) / (kHeight - kFrontSill);
    };
    for (const Area& a : kFrontAreas[mode])
        Instrument(b, dc, font, {a.name, {a.rect.left, row(a.rect.top), a.rect.right, row(a.rect.bottom)}});
}

void DrawMap(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font, const std::string& family) {
    Fill(b, {0, 0, kWidth, kHeight}, kPanel);
    Fill(b, {60, 30, 580, 370}, kMapGround);
    for (int32_t x = 60; x < 580; x += 52) Fill(b, {x, 30, x + 1, 370}, kMapGrid);
    for (int32_t y = 30; y < 370; y += 34) Fill(b, {60, y, 580, y + 1}, kMapGrid);
    Title(dc, font, 64, 8, family + "  TACTICAL MAP");
}

void DrawComPanel(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font,
                  const std::string& family) {
    Fill(b, {0, 0, kWidth, kHeight}, kPanel);
    Title(dc, font, 40, 12, family + "  COM PANEL");
    Instrument(b, dc, font, {"MISSION BRIEF", {40, 40, 600, 250}});
    Instrument(b, dc, font, {"CHAT", {40, 262, 600, 388}});
}

struct Family {
    std::string name;  // the source's base name
    std::vector<KitCockpitMember> members;
};

bool ReadFamilies(const DataKitContext& context, std::vector<Family>& out) {
    std::vector<std::filesystem::path> sources;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(context.Source(kSourceFolder), ec))
        if (entry.path().extension() == ".txt") sources.push_back(entry.path());
    if (ec || sources.empty()) {
        std::fprintf(stderr, "datakit: no cockpit family in %s\n", context.Source(kSourceFolder).c_str());
        return false;
    }
    std::sort(sources.begin(), sources.end());
    for (const auto& path : sources) {
        const std::string relative = std::string(kSourceFolder) + "/" + path.filename().string();
        std::string text, error;
        Family f{path.stem().string(), {}};
        if (!context.ReadSource(relative, text)) return false;
        if (!ParseCockpitSource(text, f.members, error)) {
            std::fprintf(stderr, "datakit: %s: %s\n", context.Source(relative).c_str(), error.c_str());
            return false;
        }
        out.push_back(std::move(f));
    }
    return true;
}

const KitOverlayDevice* PanelDevice(const KitOverlayView& v) {
    for (const KitOverlayDevice& d : v.devices)
        if (d.label == "COCKPIT") return &d;
    return nullptr;
}

int32_t LayoutMode(const KitCockpitMember& m) {
    for (const KitOverlayView& v : m.views)
        if (const KitOverlayDevice* d = PanelDevice(v)) return d->number == 1 ? 1 : 0;
    return 0;
}

std::string BaseName(const std::string& picture) { return picture.substr(picture.find_last_of('\\') + 1); }

bool DrawPanel(const KitOverlayView& view, int32_t mode, const std::string& family, std::vector<uint8_t>& bytes,
               std::string& error) {
    std::unique_ptr<platform::Font> font = platform::Font::Create("Arial", -14, 0, platform::kWeightBold);
    if (!font) {
        error = "no font to draw the panels with: " + platform::Font::LastError();
        return false;
    }
    const KitOverlayDevice* device = PanelDevice(view);
    platform::Bitmap b(kWidth, device ? kCockpitArtRows : kHeight);
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    std::string title = family;
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (view.label == "MAP")
        DrawMap(b, dc, *font, title);
    else if (view.label == "COM_PANEL")
        DrawComPanel(b, dc, *font, title);
    else
        DrawFront(b, dc, *font, mode, view.label == "FRONT_DOWN" ? kFrontDownSill : kFrontSill);
    if (device && !DrawCockpitPanelArt(b, device->number == 1 ? 1 : 0, error)) return false;
    return BitmapBmp(b, bytes, error);
}

}  // namespace

bool BuildCockpitPanels(const DataKitContext& context, std::vector<HrkMember>& out) {
    std::vector<Family> families;
    if (!ReadFamilies(context, families)) return false;
    std::set<std::string> drawn;
    for (const Family& f : families) {
        const KitCockpitMember& first = f.members.front();
        for (const KitOverlayView& v : first.views) {
            if (!v.panel || !drawn.insert(BaseName(v.picture)).second) continue;
            HrkMember member{BaseName(v.picture), {}};
            std::string error;
            if (v.width != kWidth || v.height != kHeight ||
                !DrawPanel(v, LayoutMode(first), f.name, member.data, error)) {
                std::fprintf(stderr, "datakit: the panel %s of %s: %s\n", v.picture.c_str(), f.name.c_str(),
                             error.empty() ? "panels are drawn 640 x 400" : error.c_str());
                return false;
            }
            out.push_back(std::move(member));
        }
    }
    HrkMember targets{BaseName(kTargetImagesName), {}};
    std::string error;
    if (!AirTargetImages(targets.data, error)) {
        std::fprintf(stderr, "datakit: the target images: %s\n", error.c_str());
        return false;
    }
    out.push_back(std::move(targets));
    return true;
}

bool BuildCockpitOverlays(const DataKitContext& context) {
    std::vector<Family> families;
    ScrambleKey key;
    std::string error;
    if (!ReadFamilies(context, families)) return false;
    if (!ArchiveScrambleKey(key, error)) {
        std::fprintf(stderr, "datakit: the cockpit overlays: %s\n", error.c_str());
        return false;
    }
    std::vector<HrkMember> members;
    for (const Family& f : families)
        for (const KitCockpitMember& m : f.members) {
            std::string text;
            if (!BuildCockpitOverlayText(m, text, error)) {
                std::fprintf(stderr, "datakit: the cockpit family %s: %s: %s\n", f.name.c_str(), m.name.c_str(),
                             error.c_str());
                return false;
            }
            members.push_back({m.name, ScrambleText(std::vector<uint8_t>(text.begin(), text.end()), key)});
        }
    if (!WriteHrkArchive(context.Out("SkyrendData/CockpitViewOvrlayData.hrk"), std::move(members), error)) {
        std::fprintf(stderr, "datakit: %s\n", error.c_str());
        return false;
    }
    return true;
}

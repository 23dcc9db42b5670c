// The cockpit overlay archive "SkyrendData\CockpitViewOvrlayData.hrk" with one member for every
// flyable type, from the family sources of data/Cockpits/, and the panels those members name.
//
// A panel is a 640 x 400 picture over the top of the screen: black where the 3-D scene shows
// through (the canopy), the frame and the instrument panel in greys, each instrument an
// outlined area where its device will draw. Layout mode 0 puts the radar's scope in the middle
// of the panel, layout mode 1 on the glare shield. A view with the instrument panel device carries
// the device's state images below its 400 rows, and its body shows that device's instruments at
// rest (cockpit_panel_art.cpp); a view with the situation map carries the map's frame and
// designate circle there (scope_art.cpp), the com-panel and map views the com panel's images
// (com_panel_art.cpp). The artwork archive also gets the radar masks, the map tiles and the
// brief maps.
#include "tools/datakit/cockpit_step.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "cockpit/layout/cockpit_layout.h"
#include "platform/video/bmp_image.h"
#include "platform/video/text.h"
#include "tools/datakit/brief_map_art.h"
#include "tools/datakit/cockpit_panel_art.h"
#include "tools/datakit/com_panel_art.h"
#include "tools/datakit/scope_art.h"
#include "tools/kit/cockpit/cockpit_overlay_writer.h"

namespace {

constexpr const char* kSourceFolder = "Cockpits";
constexpr int32_t kWidth = 640, kHeight = 400;
constexpr int32_t kFrontSill = 290, kFrontDownSill = 200;  // the panel's top row
constexpr uint32_t kFrame = 0x3A3F45, kPanel = 0x2A2E33, kBezel = 0x8A9098, kFace = 0x121812;

struct Area {
    const char* name;
    platform::Rect rect;
};

// The scope the radar and the situation map share, by layout mode: the radar's picture and the
// map's frame land on its face.
constexpr platform::Rect kScopes[2] = {{232, 230, 413, 386}, {232, 2, 413, 158}};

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

void DrawFront(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font, int32_t mode,
               int32_t sill) {
    CanopyFrame(b, sill);
    Fill(b, {0, sill, kWidth, kHeight}, kPanel);
    Fill(b, {0, sill, kWidth, sill + 6}, kFrame);
    // The scope stands where the radar and the map draw, whichever way the panel is looked at.
    Instrument(b, dc, font, {"", kScopes[mode]});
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
    const bool map = std::any_of(view.devices.begin(), view.devices.end(),
                                 [](const KitOverlayDevice& d) { return d.label == "TSD_MAP"; });
    const int32_t rows = view.label == "COM_PANEL" ? kComPanelArtRows
                         : view.label == "MAP"     ? kMapViewArtRows
                         : device                  ? kCockpitArtRows
                                                   : kHeight;
    platform::Bitmap b(kWidth, rows);
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    std::string title = family;
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (view.label == "MAP")
        DrawMapViewArt(b, dc, *font, title);
    else if (view.label == "COM_PANEL")
        DrawComPanelArt(b, dc, *font, title);
    else
        DrawFront(b, dc, *font, mode, view.label == "FRONT_DOWN" ? kFrontDownSill : kFrontSill);
    if (device && !DrawCockpitPanelArt(b, device->number == 1 ? 1 : 0, error)) return false;
    if (map) DrawTsdFrameArt(b);
    return CompactBmp(b, bytes, error);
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
    return BuildScopeArtwork(context, out) && BuildBriefMaps(context, out);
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

/*
 * Turns the campaign table into one brief map picture per mission and a general one centred on the
 * mean of the mission centres. BuildBriefMaps loads the painter first, because the table's parser
 * needs its places, then checks the mission count before drawing and each map's name just before
 * that map. BriefMap does the drawing: a plain title area on top, the painter's map below it, and
 * the marks and text over both.
 */
#include "tools/datakit/brief_map_art.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cockpit/layout/com_panel_layout.h"
#include "tools/datakit/scope_art.h"
#include "tools/datakit/theatre_painter.h"
#include "tools/kit/mission/campaign_table.h"

namespace {

constexpr const char* kTable = "Missions/USA/campaign.txt";
constexpr int32_t kMapTop = 480;        // the map fills the rows from here to the bottom
constexpr double kPixelsPerMile = 6.0;  // the map shows some 63 miles across
constexpr uint32_t kPage = 0x182028, kGoal = 0xFF3030, kCentre = 0xFFFFFF;

// Clips to the picture, so a mark near a border loses just the part outside it. Right and bottom
// are exclusive, and an empty rectangle draws nothing.
void Fill(platform::Bitmap& b, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t rgb) {
    for (int32_t y = std::max(top, 0); y < std::min(bottom, b.Height()); ++y)
        for (int32_t x = std::max(left, 0); x < std::min(right, b.Width()); ++x) b.SetPixel(x, y, rgb);
}

// A brief map: its title over the page, the ground around `centre` below, the goals ringed
// with their numbers and the centre crossed.
platform::Bitmap BriefMap(const TheatrePainter& painter, const std::string& title, const kit::CampaignMark& centre,
                          const std::vector<kit::CampaignMark>& goals) {
    platform::Bitmap b(kBriefMapWidth, kBriefMapHeight);
    Fill(b, 0, 0, kBriefMapWidth, kMapTop, kPage);
    const int32_t side = kBriefMapHeight - kMapTop;
    // At 6 pixels a mile one pixel is 5280 / 6 = 880 feet. West and north are the map's top left
    // corner, from which the goals are measured below.
    const double feet = 5280.0 / kPixelsPerMile;
    const double west = centre.east - side / 2.0 * feet, north = centre.north + side / 2.0 * feet;
    const platform::Bitmap map = painter.Draw(kBriefMapWidth, side, west, north, kPixelsPerMile, kPixelsPerMile);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < kBriefMapWidth; ++x) b.SetPixel(x, kMapTop + y, map.Pixel(x, y));
    const int32_t cx = kBriefMapWidth / 2, cy = kMapTop + side / 2;
    Fill(b, cx - 6, cy, cx + 7, cy + 1, kCentre);
    Fill(b, cx, cy - 6, cx + 1, cy + 7, kCentre);
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    dc.SelectFont(&painter.Font());
    dc.SetTextColor(platform::MakeColorRef(220, 210, 160));
    dc.TextOut(12, 12, title);
    for (size_t g = 0; g < goals.size(); ++g) dc.TextOut(12, 40 + 18 * int32_t(g), "GOAL " + std::to_string(g + 1));
    dc.SetTextColor(platform::MakeColorRef(255, 48, 48));
    for (size_t g = 0; g < goals.size(); ++g) {
        // North grows upward while rows grow downward, hence north minus the goal: a goal 8800
        // feet south of the top edge lands on row 480 + 10 = 490.
        const int32_t x = int32_t((goals[g].east - west) / feet),
                      y = kMapTop + int32_t((north - goals[g].north) / feet);
        for (int32_t d = -5; d <= 5; ++d) {
            Fill(b, x + d, y + d, x + d + 1, y + d + 1, kGoal);
            Fill(b, x + d, y - d, x + d + 1, y - d + 1, kGoal);
        }
        dc.TextOut(x + 7, y - 6, std::to_string(g + 1));
    }
    return b;
}

}  // namespace

bool BuildBriefMaps(const DataKitContext& context, std::vector<HrkMember>& out) {
    TheatrePainter painter;
    std::string text, error;
    if (!painter.Load(context) || !context.ReadSource(kTable, text)) return false;
    std::vector<kit::CampaignMission> missions;
    if (!kit::ParseCampaignTable(text, painter.Places(), missions, error)) {
        std::fprintf(stderr, "datakit: %s: %s\n", context.Source(kTable).c_str(), error.c_str());
        return false;
    }
    if (missions.size() != size_t(kCampaignMissions)) {
        std::fprintf(stderr, "datakit: %s: %zu missions, the campaign has %d\n", context.Source(kTable).c_str(),
                     missions.size(), kCampaignMissions);
        return false;
    }
    kit::CampaignMark middle;
    for (const kit::CampaignMission& m : missions) {
        // The name is looked up by mission number alone, so it must agree with the table's area
        // and the number within it. The closing underscore keeps number 1 from matching a name
        // with 12.
        const std::string name = MissionBriefMapName(m.number);
        const std::string expected = "_" + m.area + "_" + std::to_string(m.inArea) + "_";
        if (name.find(expected) == std::string::npos) {
            std::fprintf(stderr, "datakit: %s: mission %d is %s %d, the game names its map %s\n",
                         context.Source(kTable).c_str(), m.number, m.area.c_str(), m.inArea, name.c_str());
            return false;
        }
        const std::string title =
            "MISSION " + std::to_string(m.number) + "  " + m.area + " " + std::to_string(m.inArea);
        if (!AddPicture(out, name, BriefMap(painter, title, m.centre, m.goals))) return false;
        // Each mission adds its share of the mean, so middle is complete only after the loop and
        // the general map has to come last.
        middle.north += m.centre.north / missions.size();
        middle.east += m.centre.east / missions.size();
    }
    return AddPicture(out, kGeneralBriefMap, BriefMap(painter, "MISSION BRIEF", middle, {}));
}

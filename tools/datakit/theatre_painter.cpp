/*
 * Paints maps of the theatre pixel by pixel and hands out the positions of its named places. Load
 * parses the theatre and airbase sources, builds the ground from them and creates the font; it
 * must succeed before Draw or Font is used, since both dereference the font. Draw then asks the
 * ground for the kind and height under each pixel, and Places reads the same parsed islands and
 * airbases.
 */
#include "tools/datakit/theatre_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Draw recognises open sea by comparing with kSea, so no other ground may share that colour.
constexpr uint32_t kSea = 0x1A3C78, kSeaGrid = 0x2A4E8C, kBeach = 0xC8B478, kRunway = 0xD8D8D8;
constexpr double kGridFeet = 52800.0;

uint32_t GroundColour(const TheatreGround& ground, float north, float east) {
    switch (ground.KindAt(north, east)) {
        case GroundKind::Sea: return kSea;
        case GroundKind::Beach: return kBeach;
        case GroundKind::Runway: return kRunway;
        case GroundKind::Jungle: break;
    }
    // One step per 100 feet, held to 0 to 7: 450 feet is step 4, colour 0x409030.
    const uint32_t step = uint32_t(std::clamp(int32_t(ground.HeightAt(north, east) / 100.0f), 0, 7));
    return (0x20 + 8 * step) << 16 | (0x60 + 12 * step) << 8 | (0x20 + 4 * step);
}

}  // namespace

bool TheatrePainter::Load(const DataKitContext& context) {
    std::string text, airbases, error;
    if (!context.ReadSource("Terrain/theatre.txt", text) || !context.ReadSource("Missions/airbases.txt", airbases))
        return false;
    if (!ParseTheatre(text, theatre_, error) || !ParseAirbaseSource(airbases, airbases_, error)) {
        std::fprintf(stderr, "datakit: the maps of the theatre: %s\n", error.c_str());
        return false;
    }
    // The runways must join the theatre before the ground is built from it.
    AddRunways(airbases_, theatre_);
    if (!ground_.Build(theatre_, error)) {
        std::fprintf(stderr, "datakit: the maps of the theatre: %s\n", error.c_str());
        return false;
    }
    font_ = platform::Font::Create("Arial", -11, 0, platform::kWeightBold);
    if (!font_) std::fprintf(stderr, "datakit: no font for the maps: %s\n", platform::Font::LastError().c_str());
    return font_ != nullptr;
}

platform::Bitmap TheatrePainter::Draw(int32_t width, int32_t height, double west, double north, double perMileX,
                                      double perMileY) const {
    platform::Bitmap b(width, height);
    const double feetX = 5280.0 / perMileX, feetY = 5280.0 / perMileY;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const double e = west + (x + 0.5) * feetX, n = north - (y + 0.5) * feetY;
            uint32_t c = GroundColour(ground_, float(n), float(e));
            // A line falls where a pixel and its western neighbour lie in different cells. Floor
            // keeps the cells equal on both sides of zero, where truncation would merge two.
            const bool gridX = std::floor(e / kGridFeet) != std::floor((e - feetX) / kGridFeet);
            const bool gridY = std::floor(n / kGridFeet) != std::floor((n + feetY) / kGridFeet);
            if (c == kSea && (gridX || gridY)) c = kSeaGrid;
            b.SetPixel(x, y, c);
        }
    platform::DeviceContext dc(&b);
    dc.SetBkMode(platform::kBkTransparent);
    dc.SelectFont(font_.get());
    dc.SetTextColor(platform::MakeColorRef(255, 255, 255));
    for (const TheatreIsland& island : theatre_.islands) {
        const int32_t x = int32_t((island.east - west) / feetX), y = int32_t((north - island.north) / feetY);
        const int32_t below = int32_t(island.radius / feetY) + 2;
        dc.TextOut(x - font_->Extent(island.name.c_str()).cx / 2, y + below, island.name);
    }
    return b;
}

kit::MissionSourceContext TheatrePainter::Places() const {
    kit::MissionSourceContext out;
    for (const TheatreIsland& island : theatre_.islands) out.places[island.name] = {island.north, island.east, 0.0};
    // Bases without an approach get no place; base 3 with one becomes "runway3".
    for (const AirbaseFileRecord& r : airbases_)
        if (r.hasApproach != 0)
            out.places["runway" + std::to_string(r.baseId)] = {r.refPoint[0], r.refPoint[1], r.refPoint[2]};
    return out;
}

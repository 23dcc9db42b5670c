/*
 * Paints the instrument pictures pixel by pixel and packs them as archive members.
 * BuildScopeArtwork draws the radar masks first, then loads one TheatrePainter and uses it for the
 * map tiles and afterwards the landing maps. Each picture goes through AddPicture, which has
 * CompactBmp encode it and appends the bytes under the base name. The first failure ends the run,
 * and members appended before it stay in the caller's list. DrawTsdFrameArt stands apart: it
 * paints straight into a sheet the caller owns.
 */
#include "tools/datakit/scope_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "cockpit/layout/scope_layout.h"
#include "tools/datakit/theatre_painter.h"
#include "tools/kit/bmp/bmp_writer.h"

namespace {

using platform::Rect;

// None of these is 0, the black that the openings are filled with.
constexpr uint32_t kBezel = 0x8A9098, kRim = 0x5A6068, kScope = 0x0C2A14, kRing = 0x1E6A32, kCircle = 0xFF3030;

// Right and bottom are exclusive. The rectangle is cut to the bitmap, and an empty or inverted one
// paints nothing.
void Fill(platform::Bitmap& b, const Rect& r, uint32_t rgb) {
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, b.Height()); ++y)
        for (int32_t x = std::max(r.left, 0); x < std::min(r.right, b.Width()); ++x) b.SetPixel(x, y, rgb);
}

// A ring of `colour` at distance `radius` (within half a pixel) from (cx, cy), inside `clip`.
void Ring(platform::Bitmap& b, const Rect& clip, double cx, double cy, double radius, uint32_t colour) {
    // Only `clip` bounds these loops; unlike Fill, nothing here cuts them to the bitmap. With a
    // whole-number centre and radius 5, offset (5, 1) is 5.1 away and is painted, while (4, 4) is
    // 5.7 away and is not.
    for (int32_t y = clip.top; y < clip.bottom; ++y)
        for (int32_t x = clip.left; x < clip.right; ++x)
            if (std::abs(std::hypot(x - cx, y - cy) - radius) < 0.5) b.SetPixel(x, y, colour);
}

// A radar mask: the scope face with range rings below, the bezel with its round black window
// above, both centred where the placement puts the scope centre.
platform::Bitmap RadarMask(int32_t centreX) {
    platform::Bitmap b(kRadarMaskWidth, kRadarMaskHeight);
    const Rect face = kRadarBackground, frame = kRadarFrame;
    Fill(b, face, kScope);
    const double fx = face.left + centreX, fy = face.top + 76;
    for (double r : {24.0, 48.0, 72.0}) Ring(b, face, fx, fy, r, kRing);
    // One pixel thick and 161 wide: 80 to each side of the centre column.
    Fill(b, {int32_t(fx) - 80, int32_t(fy), int32_t(fx) + 81, int32_t(fy) + 1}, kRing);
    Fill(b, {int32_t(fx), face.top, int32_t(fx) + 1, face.bottom}, kRing);
    const double cx = frame.left + centreX, cy = frame.top + 76;
    for (int32_t y = frame.top; y < frame.bottom; ++y)
        for (int32_t x = frame.left; x < frame.right; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            b.SetPixel(x, y, d < 74.0 ? 0 : d < 76.0 ? kRim : kBezel);
        }
    return b;
}

}  // namespace

bool CompactBmp(const platform::Bitmap& bitmap, std::vector<uint8_t>& bytes, std::string& error) {
    BmpPicture p;
    p.width = bitmap.Width();
    p.height = bitmap.Height();
    std::map<uint32_t, uint32_t> index;
    p.pixels.reserve(bitmap.Pixels().size());
    for (uint32_t rgb : bitmap.Pixels()) {
        // The palette size is read before the push below, so a new colour's index is the place it
        // is about to take.
        auto [it, added] = index.try_emplace(rgb & 0xFFFFFF, uint32_t(p.palette.size()));
        if (added) p.palette.push_back(rgb & 0xFFFFFF);
        // Exactly 256 colours still fit. The 257th drops the palette and the indices gathered so
        // far, and the pixels are taken over whole as colours.
        if (p.palette.size() > 256) {
            p.bitCount = 24;
            p.palette.clear();
            p.pixels = bitmap.Pixels();
            return BuildBmp(p, bytes, error);
        }
        p.pixels.push_back(it->second);
    }
    return BuildBmp(p, bytes, error);
}

bool AddPicture(std::vector<HrkMember>& out, const std::string& name, const platform::Bitmap& b) {
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept.
    HrkMember m{name.substr(name.find_last_of('\\') + 1), {}};
    std::string error;
    if (!CompactBmp(b, m.data, error)) {
        std::fprintf(stderr, "datakit: %s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    out.push_back(std::move(m));
    return true;
}

void DrawTsdFrameArt(platform::Bitmap& b) {
    const Rect f = kTsdMapFrame;
    Fill(b, f, kBezel);
    // The map window: where the map lands inside the frame, transparent black.
    Fill(b, {f.left + 9, f.top + 11, f.left + 9 + kTsdWindowWidth, f.top + 11 + kTsdWindowHeight}, 0);
    Fill(b, {f.left + 8, f.top + 10, f.left + 10 + kTsdWindowWidth, f.top + 11}, kRim);
    const Rect c = kDesignateCircle;
    Fill(b, c, 0);
    // The right and bottom edges are exclusive, hence the - 1: a square from 0 to 11 has its
    // centre at 5.0.
    Ring(b, c, (c.left + c.right - 1) / 2.0, (c.top + c.bottom - 1) / 2.0, 5.0, kCircle);
}

bool BuildScopeArtwork(const DataKitContext& context, std::vector<HrkMember>& out) {
    // The second family's scope sits two pixels further right in its upper placement.
    for (int32_t m = 0; m < 3; ++m)
        if (!AddPicture(out, kRadarMaskNames[m], RadarMask(m == 1 ? 92 : 90))) return false;

    TheatrePainter painter;
    if (!painter.Load(context)) return false;
    char name[256];
    for (int32_t slot = 1; slot < kTsdSlots; ++slot) {
        const TsdSlot& s = kTsdSlotTable[slot];
        TsdTile tiles[kMaxTsdTiles];
        const int32_t n = TsdTiles(slot, tiles);
        for (int32_t i = 0; i < n; ++i) {
            TsdMapName(slot, tiles[i].number, name, sizeof name);
            // The last two arguments are pixels per mile, across and down. They differ, so a range
            // of 10 miles gives 16 and 13.3.
            const platform::Bitmap b = painter.Draw(s.width, s.height, tiles[i].west, tiles[i].north,
                                                    160.0 / s.rangeMiles, 133.0 / s.rangeMiles);
            if (!AddPicture(out, name, b)) return false;
        }
    }
    // The landing maps centre on the reference point of the test mission's field, airbase 1.
    const std::vector<AirbaseFileRecord>& records = painter.Airbases();
    const auto base = std::find_if(records.begin(), records.end(),
                                   [](const AirbaseFileRecord& r) { return r.baseId == 1 && r.hasApproach; });
    if (base == records.end()) {
        std::fprintf(stderr, "datakit: the landing maps: airbase 1 has no runway\n");
        return false;
    }
    for (int32_t map = 4; map <= 5; ++map) {
        // Map 4 gets 32 by 26.6 pixels per mile, map 5 half that.
        const double range = map == 4 ? 5.0 : 10.0, perX = 160.0 / range, perY = 133.0 / range;
        // Draw takes the north-west corner, so half the picture, turned from pixels into feet, is
        // taken off the east coordinate and added to the north one. On map 4 a pixel is 5280 / 32
        // = 165 ft wide.
        const double west = base->refPoint[1] - kLandingMapWidth / 2.0 * 5280.0 / perX;
        const double north = base->refPoint[0] + kLandingMapHeight / 2.0 * 5280.0 / perY;
        TsdMapName(map, 0, name, sizeof name);
        if (!AddPicture(out, name, painter.Draw(kLandingMapWidth, kLandingMapHeight, west, north, perX, perY)))
            return false;
    }
    return true;
}

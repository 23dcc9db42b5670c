/*
 * Paints the target picture sheet on a palettised canvas and returns it as an 8-bit picture. The
 * entry table is walked in order and a cell is drawn at its first entry, silhouette first and
 * labels on top, so later entries sharing the cell add only their labels. The skill strips follow.
 * Drawing indexes the cell table with the silhouettes' entry numbers, so these must be checked
 * first, as the build function does.
 */
#include "tools/kit/hmd/target_pictures_writer.h"

#include <algorithm>

#include "cockpit/hmd/target_pictures.h"
#include "tools/kit/hmd/hmd_canvas.h"

namespace {

using platform::Rect;
using hmd_art::Canvas;

// Canvas pixels hold these values as indices into kPalette, so both lists must keep the same
// order; kBlack must stay 0, the value a new canvas is filled with.
enum Colour : uint32_t { kBlack, kLabel, kAir, kSea, kGround, kFirstSide, kSecondSide, kColours };
constexpr uint32_t kPalette[kColours] = {0x000000, 0x00FF50, 0x70C8FF, 0x4080E0, 0xB0A050, 0x3070FF, 0xFFDC00};

enum Kind { kAirKind, kSeaKind, kGroundKind };

// The kind a cell is drawn as: where the tables overlap the ground pictures win over the sea.
Kind KindOf(int32_t entry) {
    if (entry <= hmd::kAirLast) return kAirKind;
    if (entry <= hmd::kGroundFirst + hmd::kGroundLast) return kGroundKind;
    return kSeaKind;
}

using Triangles = std::vector<std::array<float, 6>>;

// Plain outlines by kind, in the cell's unit square.
const Triangles& KindShape(Kind kind) {
    static const Triangles kPlane = {{0.50f, 0.05f, 0.44f, 0.95f, 0.56f, 0.95f}, {0.50f, 0.30f, 0.08f, 0.65f, 0.92f, 0.65f},
                                     {0.50f, 0.78f, 0.30f, 0.95f, 0.70f, 0.95f}};
    static const Triangles kShip = {{0.05f, 0.55f, 0.95f, 0.55f, 0.85f, 0.80f}, {0.05f, 0.55f, 0.85f, 0.80f, 0.15f, 0.80f},
                                    {0.40f, 0.30f, 0.60f, 0.30f, 0.60f, 0.55f}, {0.40f, 0.30f, 0.60f, 0.55f, 0.40f, 0.55f}};
    static const Triangles kVehicle = {{0.15f, 0.50f, 0.85f, 0.50f, 0.85f, 0.80f}, {0.15f, 0.50f, 0.85f, 0.80f, 0.15f, 0.80f},
                                       {0.35f, 0.35f, 0.65f, 0.35f, 0.65f, 0.50f}, {0.35f, 0.35f, 0.65f, 0.50f, 0.35f, 0.50f},
                                       {0.65f, 0.40f, 0.95f, 0.40f, 0.95f, 0.45f}};
    return kind == kAirKind ? kPlane : kind == kSeaKind ? kShip : kVehicle;
}

void DrawSilhouette(Canvas& c, const Rect& cell, const Triangles& triangles, uint32_t colour) {
    // Width and height scale separately, so a shape stretches in a cell that is not square: with
    // 64 x 32, the point (0.5, 0.5) lands 32 right and 16 down.
    const float w = float(cell.right - cell.left), h = float(cell.bottom - cell.top);
    for (const auto& t : triangles)
        c.Triangle(cell.left + t[0] * w, cell.top + t[1] * h, cell.left + t[2] * w, cell.top + t[3] * h,
                   cell.left + t[4] * w, cell.top + t[5] * h, colour);
}

// The labels of every entry that uses the same cell, wrapped to the cell's width.
void DrawLabels(Canvas& c, const Rect& cell) {
    std::string line;
    int32_t y = cell.top + 1;
    // A small character takes 4 pixels, 3 plus a gap, and 2 pixels are kept free: a cell 64 wide
    // holds 62 / 4 = 15 characters.
    const size_t perLine = size_t(cell.right - cell.left - 2) / 4;
    for (int32_t e = 0; e < hmd::kPictureEntries; ++e) {
        if (!(hmd::kPictureEntry[e] == cell)) continue;
        const std::string label = PictureLabel(e);
        if (!line.empty() && line.size() + 1 + label.size() > perLine) {
            c.Text(line.c_str(), cell.left + 2, y, kLabel);
            line.clear();
            y += 6;
        }
        line += (line.empty() ? "" : " ") + label;
    }
    // The loop draws a line only when the next label does not fit, so the last line is still
    // pending here.
    c.Text(line.c_str(), cell.left + 2, y, kLabel);
}

}  // namespace

std::string PictureLabel(int32_t entry) {
    std::string out;
    const auto add = [&](char kind, int32_t index) { out += (out.empty() ? "" : " ") + (kind + std::to_string(index)); };
    if (entry <= hmd::kAirLast) add('A', entry - hmd::kAirFirst);
    if (entry >= hmd::kSeaFirst) add('S', entry - hmd::kSeaFirst);
    // Tested apart from the sea range, so an entry in both ranges gets both labels, the S one
    // first.
    if (entry >= hmd::kGroundFirst && entry <= hmd::kGroundFirst + hmd::kGroundLast) add('G', entry - hmd::kGroundFirst);
    return out;
}

BmpPicture TargetPicturesPicture(const std::vector<PictureSilhouette>& silhouettes) {
    Canvas c(hmd::kPicturesWidth, hmd::kPicturesHeight);
    // Indexed by Kind, so it must follow that enum's order.
    constexpr uint32_t kKindColour[] = {kAir, kSea, kGround};
    std::vector<Rect> drawn;
    for (int32_t e = 0; e < hmd::kPictureEntries; ++e) {
        const Rect& cell = hmd::kPictureEntry[e];
        if (!hmd::HasPicture(e) || std::find(drawn.begin(), drawn.end(), cell) != drawn.end()) continue;
        drawn.push_back(cell);
        // Matched by cell rather than entry number, so a silhouette given for any entry sharing
        // the cell is used; the first in the list wins.
        const auto own = std::find_if(silhouettes.begin(), silhouettes.end(),
                                      [&](const PictureSilhouette& s) { return hmd::kPictureEntry[s.entry] == cell; });
        const Kind kind = KindOf(e);
        DrawSilhouette(c, cell, own != silhouettes.end() ? own->triangles : KindShape(kind), kKindColour[kind]);
        DrawLabels(c, cell);
    }
    // Skill strips: one to four bars, blue for the first side and yellow for the second.
    for (int32_t s = 1; s <= hmd::kSkillStrips; ++s) {
        const Rect& r = hmd::kSkillStrip[s];
        // Strips count from 1: strip 6 gives (6 - 1) % 4 + 1 = 2 bars. A bar is 23 pixels wide, at
        // a step of 26.
        const int32_t bars = (s - 1) % 4 + 1;
        for (int32_t b = 0; b < bars; ++b)
            c.Fill({r.left + 1 + b * 26, r.top + 1, r.left + 24 + b * 26, r.bottom - 1}, s <= 4 ? kFirstSide : kSecondSide);
    }
    BmpPicture p;
    p.width = hmd::kPicturesWidth;
    p.height = hmd::kPicturesHeight;
    p.pixels = c.Pixels();
    p.bitCount = 8;
    p.palette.assign(std::begin(kPalette), std::end(kPalette));
    return p;
}

bool BuildTargetPictures(const std::vector<PictureSilhouette>& silhouettes, std::vector<uint8_t>& bytes,
                         std::string& error) {
    for (const PictureSilhouette& s : silhouettes)
        if (s.entry < 0 || s.entry >= hmd::kPictureEntries || !hmd::HasPicture(s.entry)) {
            error = "target pictures: entry " + std::to_string(s.entry) + " has no picture cell";
            return false;
        }
    return BuildBmp(TargetPicturesPicture(silhouettes), bytes, error);
}

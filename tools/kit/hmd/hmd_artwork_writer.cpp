#include "tools/kit/hmd/hmd_artwork_writer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cockpit/hmd/hmd_artwork.h"
#include "tools/kit/hmd/hmd_canvas.h"
#include "tools/kit/hmd/hmd_font.h"

namespace {

using hmd::Rect;
using hmd_art::Canvas;

// Palette indices of the readable form; 0 is black, the transparent colour.
enum Colour : uint32_t { kBlack, kRed, kYellow, kGreen, kCyan, kDim, kColours };
constexpr uint32_t kPalette[kColours] = {0x000000, 0xFF3030, 0xFFDC00, 0x00FF50, 0x00FFFF, 0x00A03C};
// Glyph colour rows 0 to 3: at a limit, nearing it, ordinary, the ladder's.
constexpr uint32_t kRowColour[hmd::kColourRows] = {kRed, kYellow, kGreen, kCyan};

void DrawGlyphs(Canvas& c) {
    // The large row 3 would share its pixels with the small row 0; nothing shows it.
    for (int32_t cell = 0; cell < hmd::kCells; ++cell) {
        for (int32_t row = 0; row < hmd::kColourRows - 1; ++row) {
            const Rect r = hmd::LargeGlyph(cell, row);
            c.Char(hmd_font::kLarge[cell], 5, r.left + 2, r.top, kRowColour[row]);
        }
        for (int32_t row = 0; row < hmd::kColourRows; ++row) {
            const Rect r = hmd::SmallGlyph(cell, row);
            c.Char(hmd_font::kSmall[cell], 3, r.left + 1, r.top, kRowColour[row]);
        }
    }
    for (int32_t row = 0; row < hmd::kColourRows; ++row) {
        const Rect m = hmd::MinusSign(row);
        c.Fill({m.left, m.top + 2, m.right - 1, m.top + 3}, kRowColour[row]);
    }
}

void DrawReadoutFrames(Canvas& c) {
    for (const Rect& r : {hmd::kHeadingFrame, hmd::kAirspeedFrame, hmd::kAltitudeFrame, hmd::kAoAFrame, hmd::kVsFrame})
        c.Outline(r, kGreen);
    // The hidden frames stay black: nothing of a hidden readout shows.
}

void DrawAttitude(Canvas& c) {
    // The bank scale: an arc of ticks every 10 degrees round the pointer's centre, 91 rows
    // below it at the polygon's scale; the lower scale marks 0, 30 and 45 degrees.
    const Rect s = hmd::kBankScale;
    const double cx = (s.left + s.right) / 2.0;
    for (int32_t deg = -70; deg <= 70; deg += 10) {
        const double a = deg * 3.14159265 / 180.0;
        const double len = deg % 30 == 0 ? 8.0 : 4.0;
        const double r = 80.0;
        const double x0 = cx + r * std::sin(a), y0 = s.top + 2 + (r - r * std::cos(a)) * 0.8;
        c.Line(x0, y0, x0 + len * std::sin(a) * 0.3, y0 + len, kGreen);
    }
    const Rect l = hmd::kLowerBankScale;
    const double lx = (l.left + l.right) / 2.0;
    c.Line(lx, l.top, lx, l.top + 10, kGreen);
    for (int32_t side : {-1, 1}) {
        c.Line(lx + side * 40, l.top + 4, lx + side * 46, l.top + 14, kGreen);
        c.Line(lx + side * 56, l.top + 10, lx + side * 58, l.top + 24, kGreen);
    }
    // The flight-path marker: a ring with wings and a fin, the ring's centre on the marker's
    // point (the copy lands 9 pixels left of it and 9 above).
    const Rect m = hmd::kMarker;
    const double mx = m.left + 9, my = m.top + 9;
    for (int i = 0; i < 32; ++i) {
        const double a = i * 3.14159265 / 16.0;
        c.Set(int32_t(std::lround(mx + 3.5 * std::cos(a))), int32_t(std::lround(my + 3.5 * std::sin(a))), kGreen);
    }
    c.Line(m.left, my, mx - 4, my, kGreen);
    c.Line(mx + 4, my, m.right - 1, my, kGreen);
    c.Line(mx, m.top, mx, my - 4, kGreen);
    // The boresight: a small cross.
    const Rect b = hmd::kBoresight;
    c.Line(b.left, b.top + 2, b.right - 1, b.top + 2, kGreen);
    c.Line(b.left + 4, b.top, b.left + 4, b.bottom - 1, kGreen);
    for (int32_t k = 0; k < hmd::kGunMarks; ++k) c.Fill(hmd::GunMark(k), kGreen);
}

void DrawLegends(Canvas& c) {
    // A box with the view's number; pages 0 and 1 share one.
    for (int32_t page = 1; page < hmd::kPages; ++page) {
        const Rect r = hmd::Legend(page);
        c.Outline(r, kGreen);
        const std::string n = std::to_string(page == 1 ? 0 : page);
        c.Text(n.c_str(), r.left + 17 - int32_t(n.size()) * 2, r.top + 14, kGreen);
    }
}

void DrawStatus(Canvas& c) {
    // The damage frame doubles as the endurance segments, the damage fill as their base.
    c.Fill(hmd::kDamageFrame, kDim);
    for (int32_t x = hmd::kDamageFrame.left; x < hmd::kDamageFrame.right; ++x)
        if (x % 9 != 0) c.Fill({x, 244, x + 1, 247}, kYellow);
    c.Outline(hmd::kAirBrakeMark, kYellow);
    c.Text("B", hmd::kAirBrakeMark.left + 6, hmd::kAirBrakeMark.top + 8, kYellow);
    // One row short: the elevation label starts on the mark's last row.
    c.Outline({hmd::kThreatMark.left, hmd::kThreatMark.top, hmd::kThreatMark.right, hmd::kThreatMark.bottom - 1}, kRed);
    c.Text("T", hmd::kThreatMark.left + 9, hmd::kThreatMark.top + 9, kRed);
    c.Outline(hmd::kGunnerFiredMark, kRed);
    c.Text("G", hmd::kGunnerFiredMark.left + 6, hmd::kGunnerFiredMark.top + 8, kRed);
    c.Outline(hmd::kGunnerOffMark, kDim);
    c.Text("G", hmd::kGunnerOffMark.left + 6, hmd::kGunnerOffMark.top + 8, kDim);
}

void DrawTargetSymbols(Canvas& c) {
    // Range cues: the nearer the target, the larger the box.
    const auto box = [&](const Rect& cell, int32_t inset) {
        c.Outline({cell.left + inset, cell.top + inset * 15 / 18, cell.right - inset, cell.bottom - inset * 15 / 18},
                  kGreen);
    };
    box(hmd::kRangeFar, 5);
    box(hmd::kRangeMiddle, 3);
    box(hmd::kRangeNear, 0);
    // Arrows: filled in front, hollow for a target behind.
    for (bool behind : {false, true})
        for (int32_t arrow = hmd::kArrowLeft; arrow <= hmd::kArrowDown; ++arrow) {
            const Rect r = hmd::ArrowRect(arrow, behind);
            const double l = r.left + 1, t = r.top + 1, w = 12, m = 6;
            double p[3][2];
            switch (arrow) {
                case hmd::kArrowLeft: p[0][0] = l, p[0][1] = t + m, p[1][0] = l + w, p[1][1] = t, p[2][0] = l + w, p[2][1] = t + w; break;
                case hmd::kArrowRight: p[0][0] = l + w, p[0][1] = t + m, p[1][0] = l, p[1][1] = t, p[2][0] = l, p[2][1] = t + w; break;
                case hmd::kArrowUp: p[0][0] = l + m, p[0][1] = t, p[1][0] = l, p[1][1] = t + w, p[2][0] = l + w, p[2][1] = t + w; break;
                default: p[0][0] = l + m, p[0][1] = t + w, p[1][0] = l, p[1][1] = t, p[2][0] = l + w, p[2][1] = t; break;
            }
            if (behind)
                for (int i = 0; i < 3; ++i) c.Line(p[i][0], p[i][1], p[(i + 1) % 3][0], p[(i + 1) % 3][1], kYellow);
            else
                c.Triangle(p[0][0], p[0][1], p[1][0], p[1][1], p[2][0], p[2][1], kGreen);
        }
    // The target information block's labels, and "0." for a distance below a mile.
    c.Text("ALT", hmd::kElevationLabel.left + 1, hmd::kElevationLabel.top + 2, kGreen);
    c.Text("KTS", hmd::kAirspeedLabel.left + 1, hmd::kAirspeedLabel.top + 2, kGreen);
    c.Text("MI", hmd::kDistanceLabel.left + 1, hmd::kDistanceLabel.top + 2, kGreen);
    c.Text("0", hmd::kBelowOneMile.left, hmd::kBelowOneMile.top, kGreen);
    c.Set(hmd::kBelowOneMile.left + 5, hmd::kBelowOneMile.top + 4, kGreen);
}

uint32_t Rgb565Exact(uint16_t v) {
    const uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
    return (r << 3) << 16 | (g << 2) << 8 | (b << 3);
}

}  // namespace

uint16_t EncodedHmdPixel(int32_t x, int32_t y) { return uint16_t((x & 0xFF) << 8 | (y & 0xFF)); }

void DecodeHmdPixel(uint16_t value, int32_t* x, int32_t* y) {
    *x = value >> 8;
    *y = value & 0xFF;
}

BmpPicture HmdArtworkPicture(bool encoded) {
    Canvas c(hmd::kArtWidth, hmd::kArtHeight);
    DrawGlyphs(c);
    DrawReadoutFrames(c);
    DrawAttitude(c);
    DrawLegends(c);
    DrawStatus(c);
    DrawTargetSymbols(c);
    BmpPicture p;
    p.width = hmd::kArtWidth;
    p.height = hmd::kArtHeight;
    p.pixels = c.Pixels();
    if (!encoded) {
        p.bitCount = 8;
        p.palette.assign(std::begin(kPalette), std::end(kPalette));
        return p;
    }
    p.bitCount = 24;
    for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < p.width; ++x) {
            uint32_t& px = p.pixels[size_t(y) * p.width + x];
            px = px == kBlack ? 0 : Rgb565Exact(EncodedHmdPixel(x, y));
        }
    return p;
}

bool BuildHmdArtwork(bool encoded, std::vector<uint8_t>& bytes, std::string& error) {
    return BuildBmp(HmdArtworkPicture(encoded), bytes, error);
}

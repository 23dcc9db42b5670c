/*
 * Paints the instrument panel's images at the rectangles a CockpitLayout gives, through a Painter
 * that holds the bitmap, its device context and two fonts. DrawCockpitPanelArt clears the sheet
 * from row 400 down, paints the state images there and calls Body last, since Body copies finished
 * first states from the sheet into the instruments. AirTargetImages works the same way on a bitmap
 * of its own and returns it as BMP bytes. Both depend on MakePainter, which fails before anything
 * is drawn when a font can't be had.
 */
#include "tools/datakit/cockpit_panel_art.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "cockpit/layout/cockpit_layout.h"
#include "platform/video/text.h"
#include "tools/datakit/bitmap_bmp.h"

namespace {

using platform::Point;
using platform::Rect;

// Size of the separate bitmap AirTargetImages draws; layout mode 1's airImages and pilot-skill
// states 1 to 8 are placed in its coordinates.
constexpr int32_t kTargetImagesWidth = 637, kTargetImagesHeight = 259;
// Never black: the panel is drawn over the scene with black as the transparent colour.
constexpr uint32_t kBezel = 0x8A9098, kFace = 0x121812, kUnlit = 0x2C3430, kDimText = 0x6A7470, kGreen = 0x50E050,
                   kAmber = 0xE8B030, kRed = 0xE04030, kWhite = 0xE8E8E8, kText = 0x96DC96, kSheet = 0x101410;

// Digits 0 to 9 three pixels wide and five high, a row a byte of three bits.
constexpr uint8_t kDigitRows[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                       {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2},
                                       {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Keeps a reference to the bitmap, so the bitmap must outlive it. MakePainter fills the members by
// position, so their order here has to match the list there.
struct Painter {
    platform::Bitmap& b;
    platform::DeviceContext dc;
    std::unique_ptr<platform::Font> small, large;

    void Fill(const Rect& r, uint32_t rgb) {
        for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, b.Height()); ++y)
            for (int32_t x = std::max(r.left, 0); x < std::min(r.right, b.Width()); ++x) b.SetPixel(x, y, rgb);
    }
    void Outline(const Rect& r, uint32_t rgb) {
        Fill({r.left, r.top, r.right, r.top + 1}, rgb);
        Fill({r.left, r.bottom - 1, r.right, r.bottom}, rgb);
        Fill({r.left, r.top, r.left + 1, r.bottom}, rgb);
        Fill({r.right - 1, r.top, r.right, r.bottom}, rgb);
    }
    // A field with a centred text, in the small font unless the field has room for the large.
    void Label(const Rect& r, const char* text, uint32_t ink, uint32_t paper) {
        Fill(r, paper);
        const platform::Font& font = r.Height() >= large->Height() + 2 ? *large : *small;
        const platform::Size size = font.Extent(text);
        dc.SelectFont(&font);
        dc.SetTextColor(platform::MakeColorRef(uint8_t(ink >> 16), uint8_t(ink >> 8), uint8_t(ink)));
        // A text wider than the field gets a negative offset, so it stays centred and the clipping
        // cuts both its ends instead of letting it run into a neighbouring image.
        dc.ExtTextOut(r.left + (r.Width() - size.cx) / 2, r.top + (r.Height() - size.cy) / 2, platform::kTextClipped,
                      &r, text);
    }
    // A lamp: lit in its colour with dark writing, or unlit.
    void Lamp(const Rect& r, const char* text, bool lit, uint32_t colour = kGreen) {
        Label(r, text, lit ? kFace : kDimText, lit ? colour : kUnlit);
    }
    void Digit(const Rect& cell, int32_t d) {
        Fill(cell, kFace);
        // The blank returns only after its cell is cleared, so drawing it over a digit wipes the
        // old one.
        if (d >= kDigitBlank) return;
        const int32_t x0 = cell.left + (cell.Width() - 3) / 2, y0 = cell.top + (cell.Height() - 5) / 2;
        // The mask 4 >> col tests bit 4 for the left column, 2 for the middle and 1 for the right;
        // clear bits keep the face colour.
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t col = 0; col < 3; ++col)
                if (kDigitRows[d][row] & (4 >> col)) b.SetPixel(x0 + col, y0 + row, kText);
    }
    // A copy inside the picture, as the device puts an image down.
    void Copy(const Rect& from, Point to) {
        // The whole source is read before the first pixel is written, so an overlapping source and
        // target can't spoil each other. Neither rectangle is clipped here.
        std::vector<uint32_t> block;
        for (int32_t y = from.top; y < from.bottom; ++y)
            for (int32_t x = from.left; x < from.right; ++x) block.push_back(b.Pixel(x, y));
        size_t k = 0;
        for (int32_t y = 0; y < from.Height(); ++y)
            for (int32_t x = 0; x < from.Width(); ++x) b.SetPixel(to.x + x, to.y + y, block[k++]);
    }
    // A bar of ten four-row segments, the lowest at the bottom of r.
    void Segments(const Rect& r, int32_t lit, uint32_t colour) {
        for (int32_t i = 0; i < 10; ++i) {
            // A segment paints three rows and leaves one as a gap: with r.bottom at 100 the lowest
            // covers rows 97 to 99, row 96 stays, and the next covers 93 to 95. Ten of them need
            // 40 rows.
            const int32_t bottom = r.bottom - 4 * i;
            Fill({r.left + 1, bottom - 3, r.right - 1, bottom}, i < lit ? colour : kUnlit);
        }
    }
};

Rect At(Point p, const Rect& like) { return {p.x, p.y, p.x + like.Width(), p.y + like.Height()}; }

Rect Union(std::initializer_list<Rect> rects) {
    Rect u = *rects.begin();
    for (const Rect& r : rects)
        u = {std::min(u.left, r.left), std::min(u.top, r.top), std::max(u.right, r.right), std::max(u.bottom, r.bottom)};
    return u;
}

// A dark instrument face with a bezel around everything that lands in it.
void Instrument(Painter& p, std::initializer_list<Rect> parts) {
    // The bezel reaches three pixels beyond the parts and the face one, which leaves a ring two
    // pixels wide. Both fills cover the interior, so this has to run before anything is drawn
    // inside.
    const Rect u = Union(parts);
    p.Fill({u.left - 3, u.top - 3, u.right + 3, u.bottom + 3}, kBezel);
    p.Fill({u.left - 1, u.top - 1, u.right + 1, u.bottom + 1}, kFace);
}

// Looks at the first and last digit only, so the positions must run in a row and count must be at
// least 1. The cells are taken to be the size of strips[0][0].
Rect DigitsRect(const CockpitLayout& l, const Point* at, int32_t count) {
    return Union({At(at[0], l.strips[0][0]), At(at[count - 1], l.strips[0][0])});
}

void DigitStrips(Painter& p, const CockpitLayout& l) {
    for (int32_t s = 0; s < kStrips; ++s)
        for (int32_t d = 0; d <= kDigitBlank; ++d) p.Digit(l.strips[s][d], d);
}

void TopRowImages(Painter& p, const CockpitLayout& l) {
    static const char* const scales[6] = {"2.5", "5", "10", "20", "40", "80"};
    for (int32_t i = 0; i < 6; ++i) p.Label(l.tsdScale.states[i], scales[i], kText, kFace);
    static const char* const sides[3] = {"FRD", "FOE", "ALL"};
    for (int32_t i = 0; i < 3; ++i) p.Lamp(l.sideFilter.states[i], sides[i], true, i == 1 ? kRed : kGreen);
    static const char* const modes[4] = {"GND", "A-A", "LAND", "SEA"};
    for (int32_t i = 0; i < 4; ++i) p.Lamp(l.masterMode.states[i], modes[i], true, kAmber);
    // State 0 of the Alt/Elev labels is the body itself; state 1, over ground targets and boats,
    // reads Alt and clears the airspeed's label, which only air-to-air shows.
    p.Label(l.altElev[0].states[1], "ALT", kText, kFace);
    p.Fill(l.altElev[1].states[1], kFace);
    static const char* const positions[3] = {"FORM 1", "FORM 2", "FORM 3"};
    for (int32_t i = 0; i < 3; ++i) p.Lamp(l.fadPosition.states[i], positions[i], true);
}

void BarImages(Painter& p, const CockpitLayout& l) {
    const CockpitBar* bars[3] = {&l.pfrBar, &l.ttbBar, &l.rpmBar};
    for (const CockpitBar* bar : bars) {
        // Just level 10, the image with all ten segments lit, is painted here; Body draws the
        // unlit segments on the bar's background.
        p.Fill(bar->levels[10], kFace);
        p.Segments(bar->levels[10], 10, bar == &l.rpmBar ? kAmber : kGreen);
    }
    // Damage: the whole green bar, red levels growing from its right, the whole red bar.
    p.Fill(l.damageRects[0], kGreen);
    p.Fill(l.damageRects[10], kRed);
    // Levels 1 to 9 get no fill of their own, just a dark column at their left edge. The edges
    // follow the red fill so that it can't cover them.
    for (int32_t i = 1; i < 10; ++i) p.Fill({l.damageRects[i].left, l.damageRects[i].top, l.damageRects[i].left + 1,
                                             l.damageRects[i].bottom}, kFace);
    p.Fill(l.damageRects[11], kRed);
    p.Fill(l.distDecimal.states[0], kText);
    p.Fill(l.dotImage, kWhite);
}

void Picture(Painter& p, const Rect& r, const char* kind, int32_t index, uint32_t colour) {
    p.Fill(r, kFace);
    p.Outline(r, kUnlit);
    const std::string name = index < 0 ? std::string(kind) : std::string(kind) + " " + std::to_string(index);
    p.Label({r.left + 2, r.top + 2, r.right - 2, r.top + 14}, name.c_str(), kText, kFace);
    const int32_t cx = (r.left + r.right) / 2, cy = r.top + 36;
    // A negative index, used for the no-target picture, stops here with the name alone.
    if (index < 0) return;
    // A plain silhouette; its width grows with the index so neighbours differ at a glance.
    const int32_t w = 14 + 2 * (index % 10);
    // Index 12 gives w = 14 + 2 * 2 = 18, a bar 36 pixels wide. Widths repeat every ten, so 2 and
    // 12 share a shape and the number in the label tells them apart.
    p.Fill({cx - w, cy - 3, cx + w, cy + 3}, colour);
    p.Fill({cx - 3, cy - 12, cx + 3, cy + 12}, colour);
}

void TargetImages(Painter& p, const CockpitLayout& l) {
    // Image 0 is the no-target picture, so a ground picture's number equals its array index, while
    // boat i is numbered i + 1.
    Picture(p, l.panelImages[0], "NO TARGET", -1, kText);
    for (int32_t i = 1; i < kPanelTargetImages; ++i) Picture(p, l.panelImages[i], "GND", i, kAmber);
    for (int32_t i = 0; i < 3; ++i) Picture(p, l.boatImages[i], "SEA", i + 1, kAmber);
}

void IndicatorPageImages(Painter& p, const CockpitLayout& l) {
    if (!l.indicatorPage) return;
    static const char* const types[3] = {"FIGHTER", "STRIKE", "ATTACK"};
    for (int32_t k = 0; k < 3; ++k) p.Lamp(PlaneTypeImage(k == 0 ? 0 : k == 1 ? 1 : 2), types[k], true, kText);
    p.Lamp(l.leftFlap.states[1], "", true);
    p.Lamp(l.rightFlap.states[1], "", true);
    p.Lamp(l.speedBrake.states[1], "", true, kAmber);
    p.Lamp(l.autoPilot.states[1], "AP", true);
    p.Lamp(l.emg.states[1], "EMG", true, kRed);
    p.Lamp(l.noseGear.states[1], "", true);
    p.Lamp(l.fad.states[1], "FAD", true);
    // Wing stations: 8 loaded, 9 armed, 10 armed to jettison; the centre 1, 2 and 3 likewise.
    const uint32_t station[3] = {kWhite, kGreen, kAmber};
    // The index is clamped at 0, so states 2 to 8 all come out white, 9 green and 10 amber. The
    // centre station has no such run and uses k - 1 directly.
    for (int32_t k = 2; k <= 10; ++k) p.Lamp(l.leftWingType.states[k], "", true, station[std::max(0, k - 8)]);
    for (int32_t k = 1; k <= 3; ++k) p.Lamp(l.ctrType.states[k], "", true, station[k - 1]);
    p.Lamp(l.ext.states[1], "EXT", true, kAmber);
    p.Lamp(l.gun.states[1], "", true);
    static const char* const labels[4] = {"", "MSL", "RKT", "BOMB"};
    for (int32_t k = 1; k < 4; ++k) p.Label(l.wingLabel.states[k], labels[k], kText, kFace);
    p.Label(l.ctrLabel.states[1], "CTR", kText, kFace);
}

// The instruments at rest: each state image's place shows its first state, and the images whose
// first state is the body itself are drawn unlit there.
void Body(Painter& p, const CockpitLayout& l) {
    const Rect cell = l.strips[0][0];
    // The state's size moved to the place where it is shown, so the face fits what lands there.
    Instrument(p, {At(l.tsdScale.at, l.tsdScale.states[0])});
    Instrument(p, {At(l.sideFilter.at, l.sideFilter.states[0])});
    Instrument(p, {At(l.masterMode.at, l.masterMode.states[0])});
    Instrument(p, {DigitsRect(l, l.pfrDigits, 2), DigitsRect(l, l.rpmDigits, 3), DigitsRect(l, l.boostDigits, 3),
                   l.pfrBar.background, l.ttbBar.background, l.rpmBar.background});
    Instrument(p, {l.altElev[0].states[0], l.altElev[1].states[0], At(l.targetImage, l.panelImages[0]),
                   At(l.targetDamagePoints[0], l.damageRects[0]), At(l.pilotSkill.at, l.pilotSkill.states[0]),
                   DigitsRect(l, l.pointDigits, 5), DigitsRect(l, l.elevDigits, 5), DigitsRect(l, l.airspeedDigits, 3),
                   At(l.distDigits[0], cell)});
    Instrument(p, {l.chat[0]});
    Instrument(p, {l.chat[2]});
    p.Label(l.altElev[0].states[0], "ELV", kText, kFace);
    const Rect speed = l.altElev[1].states[0];
    // The label stops short of the first airspeed digit: with that digit at x = 200 the last
    // column painted is 198, and the digits' area keeps its plain face.
    p.Label({speed.left, speed.top, l.airspeedDigits[0].x - 1, speed.bottom}, "KTS", kText, kFace);
    p.Fill(l.pilotSkill.states[0], kFace);
    for (const CockpitBar* bar : {&l.pfrBar, &l.ttbBar, &l.rpmBar}) {
        p.Fill(bar->background, kFace);
        p.Segments(bar->background, 0, kGreen);
    }
    // The copies read the sheet, so TopRowImages, TargetImages and BarImages must have run first.
    // They also follow the Instrument calls, which would wipe them.
    p.Copy(l.tsdScale.states[0], l.tsdScale.at);
    p.Copy(l.sideFilter.states[0], l.sideFilter.at);
    p.Copy(l.masterMode.states[0], l.masterMode.at);
    p.Copy(l.panelImages[0], l.targetImage);
    p.Copy(l.damageRects[0], l.targetDamagePoints[0]);
    if (!l.indicatorPage) return;

    Instrument(p, {At(l.fadPosition.at, l.fadPosition.states[0])});
    Instrument(p, {At(l.planeType, PlaneTypeImage(0)),
                   l.autoPilot.states[0], l.fad.states[0], l.ext.states[0], l.wingLabel.states[0],
                   At(l.ownDamagePoints[0], l.damageRects[0]), At(l.rightWpnDigits[1], cell)});
    p.Fill(l.pilotSkill.states[0], kFace);
    Instrument(p, {At(l.pilotSkill.at, l.pilotSkill.states[0])});
    p.Copy(l.fadPosition.states[0], l.fadPosition.at);
    for (const CockpitIndicator<2>* lamp : {&l.leftFlap, &l.rightFlap, &l.speedBrake, &l.noseGear, &l.leftGear,
                                            &l.rightGear, &l.gun})
        p.Lamp(lamp->states[0], "", false);
    p.Lamp(l.autoPilot.states[0], "AP", false);
    p.Lamp(l.emg.states[0], "EMG", false);
    p.Lamp(l.fad.states[0], "FAD", false);
    p.Lamp(l.ext.states[0], "EXT", false);
    // States 0 and 1 are the two that IndicatorPageImages leaves out; together the two functions
    // cover 0 to 10.
    p.Lamp(l.leftWingType.states[0], "", false);
    p.Lamp(l.leftWingType.states[1], "", false);
    p.Lamp(l.ctrType.states[0], "", false);
    p.Fill(l.wingLabel.states[0], kFace);
    p.Fill(l.ctrLabel.states[0], kFace);
    // The undamaged, all-green bar serves the own aircraft as well as the target.
    p.Copy(l.damageRects[0], l.ownDamagePoints[0]);
}

bool MakePainter(platform::Bitmap& b, std::unique_ptr<Painter>& out, std::string& error) {
    out.reset(new Painter{b, platform::DeviceContext(&b), platform::Font::Create("Arial", -9, 0, platform::kWeightBold),
                          platform::Font::Create("Arial", -13, 0, platform::kWeightBold)});
    // Label dereferences both fonts, so a single missing one is a failure. The painter is already
    // in out by then, but callers must go by the result.
    if (out->small && out->large) {
        out->dc.SetBkMode(platform::kBkTransparent);
        return true;
    }
    error = "no font to draw the instrument panel with: " + platform::Font::LastError();
    return false;
}

}  // namespace

bool DrawCockpitPanelArt(platform::Bitmap& b, int32_t layoutMode, std::string& error) {
    CockpitLayout l;
    layoutMode == 1 ? SetLayoutMode1(l) : SetLayoutMode0(l);
    std::unique_ptr<Painter> p;
    if (!MakePainter(b, p, error)) return false;
    // Starts at row 400 to keep what the caller has drawn above, and comes before the images
    // because it would cover them.
    p->Fill({0, 400, b.Width(), b.Height()}, kSheet);
    DigitStrips(*p, l);
    TopRowImages(*p, l);
    BarImages(*p, l);
    TargetImages(*p, l);
    IndicatorPageImages(*p, l);
    // The chat's scratch areas, which the device clears from the panel's chat fields.
    p->Fill(l.chat[1], kFace);
    p->Fill(l.chat[3], kFace);
    Body(*p, l);
    return true;
}

bool AirTargetImages(std::vector<uint8_t>& bytes, std::string& error) {
    CockpitLayout l;
    SetLayoutMode1(l);
    platform::Bitmap b(kTargetImagesWidth, kTargetImagesHeight);
    std::unique_ptr<Painter> p;
    if (!MakePainter(b, p, error)) return false;
    p->Fill({0, 0, b.Width(), b.Height()}, kSheet);
    for (int32_t i = 0; i < kAirTargetImages; ++i) Picture(*p, l.airImages[i], "AIR", i + 1, kRed);
    // Skill k lights k of eight cells.
    for (int32_t k = 1; k <= 8; ++k) {
        // Skill 0 is not drawn here; Body fills its state on the panel.
        const Rect& r = l.pilotSkill.states[k];
        p->Fill(r, kFace);
        // A width of 42 gives w = 5, and cell 2 then covers left + 11 to left + 13, with a dark
        // column on either side. The two columns left over by the division stay dark at the right
        // end.
        const int32_t w = r.Width() / 8;
        for (int32_t c = 0; c < k; ++c) p->Fill({r.left + c * w + 1, r.top + 1, r.left + (c + 1) * w - 1, r.bottom - 1}, kAmber);
    }
    return BitmapBmp(b, bytes, error);
}

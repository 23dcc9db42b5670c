/*
 * Paints two artwork bitmaps from the rectangles that the panel layout supplies, so that the
 * images lie where that layout places them. Both entry points flood the bitmap first, ask for the
 * layout with its flag off and on, then paint blocks in order, later ones covering earlier ones.
 * Shapes go straight into the bitmap while text goes through the device context, so the caller
 * must pass a context that draws on that same bitmap.
 */
#include "tools/datakit/com_panel_art.h"

#include <algorithm>

#include "cockpit/layout/com_panel_layout.h"
#include "tools/datakit/scope_art.h"

namespace {

using platform::Rect;

constexpr uint32_t kPanel = 0x2A2E33, kBezel = 0x8A9098, kFace = 0x121812, kUnlit = 0x2C3430, kLit = 0x50E050,
                   kDim = 0x6A7470, kMark = 0xE8B030, kTitle = 0xDCD2A0;
// Indexed by the same number as the layout's first four lamps, so the order here must follow the
// layout's.
constexpr const char* kLampNames[4] = {"CHANNEL 1", "CHANNEL 2", "FRIENDLY", "GLOBAL"};

// Right and bottom are exclusive, and the part outside the bitmap is dropped; an empty rectangle
// paints nothing.
void Fill(platform::Bitmap& b, const Rect& r, uint32_t rgb) {
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, b.Height()); ++y)
        for (int32_t x = std::max(r.left, 0); x < std::min(r.right, b.Width()); ++x) b.SetPixel(x, y, rgb);
}

// A 60-wide text in a 100-wide rectangle starts 20 pixels in; a wider one gets a negative offset
// and loses both ends to the clip.
void Text(platform::DeviceContext& dc, const platform::Font& font, const Rect& r, const char* text, uint32_t ink) {
    dc.SelectFont(&font);
    dc.SetTextColor(platform::MakeColorRef(uint8_t(ink >> 16), uint8_t(ink >> 8), uint8_t(ink)));
    const platform::Size size = font.Extent(text);
    dc.ExtTextOut(r.left + (r.Width() - size.cx) / 2, r.top + (r.Height() - size.cy) / 2, platform::kTextClipped, &r,
                  text);
}

// The background block the com and map panels copy on a rebuild: a bezel with the view's word.
void Background(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font, const Rect& r,
                const char* word) {
    Fill(b, r, kBezel);
    const Rect face{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    Fill(b, face, kFace);
    Text(dc, font, face, word, kTitle);
}

void Title(platform::DeviceContext& dc, const platform::Font& font, const std::string& text) {
    dc.SelectFont(&font);
    dc.SetTextColor(platform::MakeColorRef(220, 210, 160));
    // The font height is taken off so that the line ends at row 390 whatever the font.
    dc.TextOut(240, 390 - font.Height(), text);
}

}  // namespace

void DrawComPanelArt(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font,
                     const std::string& family) {
    Fill(b, {0, 0, b.Width(), b.Height()}, kPanel);
    const ComPanelLayout a = ComPanelLayoutFor(false), bl = ComPanelLayoutFor(true);
    // The body at rest: the lamps unlit, both layouts' name fields and marks, the text window.
    for (int32_t i = 0; i < 4; ++i) {
        const ComPanelLamp& lamp = a.lamps[i];
        // Clears from the unlit image's corner to the lit one's, the gap between them included.
        Fill(b, {lamp.off.left, lamp.off.top, lamp.on.right, lamp.on.bottom}, kPanel);
        Fill(b, lamp.off, kUnlit), Text(dc, font, lamp.off, kLampNames[i], kDim);
        Fill(b, lamp.on, kLit), Text(dc, font, lamp.on, kLampNames[i], kFace);
        // The layout gives only a point here, so the size comes from the unlit image.
        const Rect at{lamp.at.x, lamp.at.y, lamp.at.x + lamp.off.Width(), lamp.at.y + lamp.off.Height()};
        Fill(b, at, kUnlit), Text(dc, font, at, kLampNames[i], kDim);
    }
    for (const ComPanelLayout* l : {&a, &bl}) {
        Fill(b, l->nameClean, kFace);
        Fill(b, l->lamps[kLampIndividual].off, kUnlit);
    }
    Fill(b, a.lamps[kLampIndividual].on, kMark);
    Fill(b, a.textClean, kFace);
    Fill(b, a.textWork, kFace);
    Fill(b, a.nameWork, kFace);
    // One block runs from the first layout's top to the second's bottom, so it spans the
    // background rows of both.
    Background(b, dc, font, {a.comBackground.left, a.comBackground.top, a.comBackground.right, bl.comBackground.bottom},
               "COM");
    Title(dc, font, family + "  COM PANEL");
}

void DrawMapViewArt(platform::Bitmap& b, platform::DeviceContext& dc, const platform::Font& font,
                    const std::string& family) {
    Fill(b, {0, 0, b.Width(), b.Height()}, kPanel);
    const ComPanelLayout a = ComPanelLayoutFor(false), bl = ComPanelLayoutFor(true);
    Fill(b, a.textClean, kFace);
    Background(b, dc, font, {a.mapBackground.left, a.mapBackground.top, a.mapBackground.right, bl.mapBackground.bottom},
               "MAP");
    DrawTsdFrameArt(b);
    Title(dc, font, family + "  TACTICAL MAP");
}

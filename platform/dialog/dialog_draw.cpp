// The dialog's look: flat grey faces, a caption, a focus outline, pressed buttons and a caret.
#include <algorithm>

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_control.h"
#include "platform/video/code_page.h"
#include "platform/video/text.h"

namespace platform {
namespace {

// Paints an open dialog from its current state, mostly with filled rectangles and clipped lines of
// text. The top dialog lays down its face, edge and caption, then its visible controls, then its
// child, which puts its own controls onto that face, and last an open drop-down list. Focus, the
// held button and the open list are read from the top dialog, where each is kept as a dialog and
// an id. The font selected in the device context is shared state, so it has to match the dialog
// being drawn before text is measured or written.
constexpr ColorRef kFace = MakeColorRef(0xF0, 0xF0, 0xF0);
constexpr ColorRef kButton = MakeColorRef(0xE1, 0xE1, 0xE1);
constexpr ColorRef kPressed = MakeColorRef(0xCC, 0xCC, 0xCC);
constexpr ColorRef kEdge = MakeColorRef(0x7A, 0x7A, 0x7A);
constexpr ColorRef kFocus = MakeColorRef(0x00, 0x78, 0xD7);
constexpr ColorRef kField = MakeColorRef(0xFF, 0xFF, 0xFF);
constexpr ColorRef kInk = MakeColorRef(0x00, 0x00, 0x00);
constexpr ColorRef kGreyInk = MakeColorRef(0x9A, 0x9A, 0x9A);
constexpr ColorRef kCaptionInk = MakeColorRef(0xFF, 0xFF, 0xFF);
// Odd, so the box has a middle pixel for the radio dot. The offsets in CheckMark and the dot's
// radius in DrawControl are written for 13 and have to change with it.
constexpr int32_t kBoxSize = 13;

// Draws an empty string with the opaque flag, which paints the rectangle in the background colour.
// That colour stays set in the context afterwards.
void Fill(DeviceContext& dc, const Rect& r, ColorRef color) {
    if (r.Empty()) return;
    dc.SetBkColor(color);
    dc.ExtTextOut(r.left, r.top, kTextOpaque, &r, "");
}

// The edges grow inward, so a thicker outline covers the rectangle's own content and not its
// neighbours: with thickness 2, a rectangle from 10 to 50 is painted at 10-11 and 48-49.
void Outline(DeviceContext& dc, const Rect& r, ColorRef color, int32_t thickness = 1) {
    Fill(dc, {r.left, r.top, r.right, r.top + thickness}, color);
    Fill(dc, {r.left, r.bottom - thickness, r.right, r.bottom}, color);
    Fill(dc, {r.left, r.top, r.left + thickness, r.bottom}, color);
    Fill(dc, {r.right - thickness, r.top, r.right, r.bottom}, color);
}

// One line of text in `r`, cut at its edges; centred when asked, else from its left.
void Label(DeviceContext& dc, const Rect& r, std::string_view text, ColorRef ink, bool centred, int32_t shift = 0) {
    Size extent;
    dc.GetTextExtent(text, &extent);
    // Centred text wider than the rectangle starts left of it, so both of its ends are cut;
    // left-aligned text loses only its end.
    const int32_t x = centred ? r.left + (r.Width() - extent.cx) / 2 : r.left;
    const int32_t y = r.top + (r.Height() - extent.cy) / 2;
    dc.SetTextColor(ink);
    dc.SetBkMode(kBkTransparent);
    // The shift moves the text but not the clip rectangle, so a pressed button's text stays inside
    // its face.
    dc.ExtTextOut(x + shift, y + shift, kTextClipped, &r, text);
}

// A square box of kBoxSize at the left of `r`, centred on its height.
Rect BoxOf(const Rect& r) {
    const int32_t top = r.top + (r.Height() - kBoxSize) / 2;
    return {r.left, top, r.left + kBoxSize, top + kBoxSize};
}

// Paints the pixels that lie within radius2 half-pixels of the box's centre.
void Disc(DeviceContext& dc, const Rect& box, int32_t radius2, ColorRef color) {
    // Doubled coordinates keep the centre a whole number for even box sizes too. A box from 0 to
    // 13 has the doubled centre 12, so pixel 6 is at distance 0 and pixel 12 at distance 12.
    const int32_t cx2 = box.left + box.right - 1, cy2 = box.top + box.bottom - 1;  // centre, doubled
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x) {
            const int32_t dx = 2 * x - cx2, dy = 2 * y - cy2;
            if (dx * dx + dy * dy <= radius2 * radius2) dc.SetPixel(x, y, color);
        }
}

void CheckMark(DeviceContext& dc, const Rect& box, ColorRef color) {
    for (int32_t i = 0; i < 7; ++i) {
        const int32_t x = box.left + 3 + i;
        // Three columns go down and four come back up, each two pixels tall: from the box's top, y
        // runs 6, 7, 8 and then 7, 6, 5, 4.
        const int32_t y = i < 3 ? box.top + 6 + i : box.top + 8 - (i - 2);
        Fill(dc, {x, y, x + 1, y + 2}, color);
    }
}

}  // namespace

void Dialog::Draw(DeviceContext& dc) const {
    dc.SelectFont(font_.get());
    const Rect outer = Bounds();
    // A child has no frame or caption; its controls go straight onto the face its parent has
    // already filled.
    if (!parent_) {
        Fill(dc, outer, kFace);
        Outline(dc, outer, kEdge);
        const Rect caption{outer.left + 1, outer.top + 1, outer.right - 1,
                           outer.top + kDialogBorder + CaptionHeight(baseUnits_) - 1};
        Fill(dc, caption, kFocus);
        Label(dc, {caption.left + 6, caption.top, caption.right - 4, caption.bottom}, title_, kCaptionInk, false);
    }
    const Dialog& root = Root();
    // List order is also stacking order: a later control covers an earlier one, and At searches
    // backwards to match. The const_cast only serves the comparison, since Held stores a non-const
    // pointer.
    for (const Control& c : controls_)
        if (c.visible) DrawControl(dc, c, root.focus_ == Held{const_cast<Dialog*>(this), c.id});
    if (child_) child_->Draw(dc);
    // An open list lies over everything else.
    if (!parent_) {
        const Ref open = const_cast<Dialog*>(this)->Resolve(openList_);
        if (!open.control) return;
        const Rect list = open.owner->ListRect(*open.control);
        Fill(dc, list, kField);
        Outline(dc, list, kEdge);
        const int32_t row = ListRowHeight(open.owner->baseUnits_);
        // The list may belong to this dialog or to its child, and the child's Draw leaves its own
        // font selected, so the owner's font is selected again.
        dc.SelectFont(open.owner->font_.get());
        for (int32_t i = 0; i < int32_t(open.control->entries.size()); ++i) {
            // One pixel is left for the outline on each side. With rows of 16 pixels, row 0 covers
            // 1 to 17 below the list's top and row 1 covers 17 to 33, which MouseDown has to
            // divide the same way.
            const Rect r{list.left + 1, list.top + 1 + i * row, list.right - 1, list.top + 1 + (i + 1) * row};
            const bool chosen = i == open.control->selection;
            if (chosen) Fill(dc, r, kFocus);
            Label(dc, {r.left + 3, r.top, r.right, r.bottom}, open.control->entries[size_t(i)],
                  chosen ? kCaptionInk : kInk, false);
        }
    }
}

void Dialog::DrawControl(DeviceContext& dc, const Control& c, bool focused) const {
    const Rect r = ScreenRect(c);
    const ColorRef ink = c.enabled ? kInk : kGreyInk;
    const Dialog& root = Root();
    switch (c.kind) {
        case ControlKind::Static: Label(dc, r, c.text, ink, false); break;
        case ControlKind::GroupBox: {
            Size extent;
            dc.GetTextExtent(c.text, &extent);
            // The outline's top edge runs through the middle of the title's height, and the
            // title's background then blanks the part of it behind the text.
            const int32_t mid = r.top + extent.cy / 2;
            Outline(dc, {r.left, mid, r.right, r.bottom}, kEdge);
            if (!c.text.empty()) {
                // The 10 is the 6 pixel indent plus 2 pixels of face on either side of the text; a
                // long title stops 2 pixels short of the right edge.
                const Rect label{r.left + 6, r.top, std::min(r.left + 10 + extent.cx, r.right - 2), r.top + extent.cy};
                Fill(dc, label, kFace);
                Label(dc, {label.left + 2, label.top, label.right, label.bottom}, c.text, ink, false);
            }
            break;
        }
        case ControlKind::PushButton: {
            // The button looks pressed until MouseUp clears the top dialog's held button, even
            // while the mouse has moved off it.
            const bool pressed = root.pressed_ == Held{const_cast<Dialog*>(this), c.id};
            Fill(dc, r, pressed ? kPressed : kButton);
            // A default button keeps the thick outline without the focus, but only the focus gives
            // it the blue colour.
            const bool marked = focused || (c.styles & kStyleDefault);
            Outline(dc, r, focused ? kFocus : kEdge, marked ? 2 : 1);
            Label(dc, r, c.text, ink, true, pressed ? 1 : 0);
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::RadioButton: {
            const Rect box = BoxOf(r);
            const bool radio = c.kind == ControlKind::RadioButton;
            if (radio) {
                Disc(dc, box, kBoxSize, kEdge);
                // The smaller disc over the larger one leaves a ring of edge colour.
                Disc(dc, box, kBoxSize - 2, kField);
                if (c.checked) Disc(dc, box, 5, ink);
            } else {
                Fill(dc, box, kField);
                Outline(dc, box, kEdge);
                if (c.checked) CheckMark(dc, box, ink);
            }
            const Rect text{box.right + 5, r.top, r.right, r.bottom};
            Label(dc, text, c.text, ink, false);
            if (focused) Outline(dc, {text.left - 2, r.top, r.right, r.bottom}, kFocus);
            break;
        }
        case ControlKind::Edit: {
            Fill(dc, r, c.enabled && !(c.styles & kStyleReadOnly) ? kField : kFace);
            Outline(dc, r, focused ? kFocus : kEdge);
            // The text holds one byte for each character, so there is one star per character. The
            // extent is then measured on the stars, which keeps the caret at their end.
            const std::string shown = (c.styles & kStylePassword) ? std::string(c.text.size(), '*') : c.text;
            Size extent;
            dc.GetTextExtent(shown, &extent);
            // A long text shows its end, where the caret is.
            const Rect inner{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
            // With an inner area from 3 to 97, a text 50 wide starts at 3, while one 120 wide
            // starts at -25 and ends at 95, leaving room for the caret.
            const int32_t x = std::min(inner.left, inner.right - 2 - extent.cx);
            dc.SetTextColor(ink);
            dc.SetBkMode(kBkTransparent);
            dc.ExtTextOut(x, inner.top + (inner.Height() - extent.cy) / 2, kTextClipped, &inner, shown);
            if (focused) {
                const int32_t caret = std::min(x + extent.cx, inner.right - 1);
                Fill(dc, {caret, inner.top + 1, caret + 1, inner.bottom - 1}, kInk);
            }
            break;
        }
        case ControlKind::Trackbar: {
            const int32_t mid = r.top + std::min(r.Height(), 20) / 2;
            Fill(dc, {r.left + kThumbWidth / 2, mid - 2, r.right - kThumbWidth / 2, mid + 2}, kField);
            Outline(dc, {r.left + kThumbWidth / 2, mid - 2, r.right - kThumbWidth / 2, mid + 2}, kEdge);
            const int32_t range = c.rangeMax - c.rangeMin;
            const int32_t width = std::max(r.Width() - kThumbWidth, 1);
            // Maps a position to the thumb's centre, half a thumb in from the ends so that the
            // thumb stays inside the control. With range 0 to 10 and a travel of 100, position 5
            // lies 50 pixels along; an empty range puts it at the left end. TrackbarAt is the
            // inverse and must use the same margins.
            auto xOf = [&](int32_t p) {
                return r.left + kThumbWidth / 2 + (range ? (p - c.rangeMin) * width / range : 0);
            };
            // A step of 0 means no ticks and would otherwise loop forever. The 64-bit counter lets
            // the last addition pass the largest 32-bit value without wrapping.
            if (c.tickStep > 0)
                for (int64_t p = c.rangeMin; p <= c.rangeMax; p += c.tickStep)
                    Fill(dc, {xOf(int32_t(p)), mid + 10, xOf(int32_t(p)) + 1, mid + 14}, kEdge);
            const int32_t x = xOf(c.position);
            const Rect thumb{x - kThumbWidth / 2, mid - 8, x + kThumbWidth / 2, mid + 8};
            Fill(dc, thumb, c.enabled ? kButton : kFace);
            Outline(dc, thumb, focused ? kFocus : kEdge, focused ? 2 : 1);
            break;
        }
        case ControlKind::DropDown: {
            Fill(dc, r, c.enabled ? kField : kFace);
            Outline(dc, r, focused ? kFocus : kEdge);
            const int32_t arrowWidth = r.Height();
            const Rect arrow{r.right - arrowWidth, r.top + 1, r.right - 1, r.bottom - 1};
            Fill(dc, arrow, kButton);
            for (int32_t i = 0; i < 4; ++i) {
                // Four rows of 7, 5, 3 and 1 pixels make a triangle pointing down.
                const int32_t cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2 - 2 + i;
                Fill(dc, {cx - 3 + i, cy, cx + 4 - i, cy + 1}, ink);
            }
            if (c.selection >= 0)
                Label(dc, {r.left + 3, r.top, arrow.left - 2, r.bottom}, c.entries[size_t(c.selection)], ink, false);
            break;
        }
        case ControlKind::ListView: {
            Fill(dc, r, kField);
            Outline(dc, r, focused ? kFocus : kEdge);
            const int32_t row = ListRowHeight(baseUnits_);
            // CellText is not const because it may ask the procedure for a cell, so painting a
            // list can call into the dialog's procedure.
            Dialog& self = *const_cast<Dialog*>(this);
            for (int32_t i = 0; i < int32_t(c.items.size()); ++i) {
                const Rect line{r.left + 1, r.top + 1 + i * row, r.right - 1, r.top + 1 + (i + 1) * row};
                // Rows start at the first item, and a row that does not fit completely is left out
                // along with those after it.
                if (line.bottom > r.bottom - 1) break;
                // The selection shows also while the list has no focus.
                const bool chosen = i == c.selection;
                if (chosen) Fill(dc, line, focused ? kFocus : kPressed);
                int32_t x = line.left;
                for (int32_t column = 0; column < int32_t(c.columns.size()) && x < line.right; ++column) {
                    // The last column is cut at the row's right edge, whatever its width says.
                    const Rect cell{x + 3, line.top, std::min(x + c.columns[size_t(column)], line.right), line.bottom};
                    Label(dc, cell, Utf8ToCp1251(self.CellText(c, i, column)), chosen && focused ? kCaptionInk : ink,
                          false);
                    x += c.columns[size_t(column)];
                }
            }
            break;
        }
        case ControlKind::Tab: {
            const int32_t header = TabHeaderHeight(baseUnits_);
            Outline(dc, {r.left, r.top + header - 1, r.right, r.bottom}, kEdge);
            for (int32_t i = 0; i < int32_t(c.entries.size()); ++i) {
                const bool selected = i == c.selection;
                Rect h = TabHeaderRect(c, i);
                // Unselected headers start two pixels lower, so the selected one stands out above
                // them.
                if (!selected) h.top += 2;
                Fill(dc, h, selected ? kFace : kButton);
                Outline(dc, {h.left, h.top, h.right, h.bottom + (selected ? 1 : 0)}, kEdge);
                if (selected) Fill(dc, {h.left + 1, h.bottom - 1, h.right - 1, h.bottom}, kFace);
                Label(dc, h, c.entries[size_t(i)], ink, true);
                if (selected && focused) Outline(dc, {h.left + 2, h.top + 2, h.right - 2, h.bottom - 2}, kFocus);
            }
            break;
        }
    }
}

}  // namespace platform

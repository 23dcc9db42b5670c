/*
 * Picks character cells from the glyph strip and queues them at a position. Setters ignore an
 * unchanged value and otherwise mark the glyph dirty; a digit then finds its rectangles in Draw, a
 * letter at once in the setter. Mode 0 queues nothing but still clears dirty. Position is read
 * only when drawing, so moving a glyph needs no recompute.
 */
#include "cockpit/hmd/hmd_glyphs.h"

#include "cockpit/hmd/hmd_element.h"

namespace {

// The sign is 4 pixels wide, which leaves one pixel before the digit.
constexpr int32_t kSignGap = 5;
constexpr int32_t kFirstLetterCell = 10;

// An unknown row falls back to the normal colour, keeping the source inside the strip's four rows.
int32_t Row(int32_t row) { return row < 0 || row >= hmd::kColourRows ? hmd::kRowNormal : row; }

}  // namespace

CHMDDigit::CHMDDigit(CGameWorld* world) : blits(hmd::FindBlitManager(world)) { UpdateSourceRect(); }

void CHMDDigit::SetDigit(int32_t value) {
    // The second modulo brings negatives into range: -3 becomes 7, 23 becomes 3.
    value = (value % 10 + 10) % 10;
    if (value == digit) return;
    digit = value;
    dirty = 1;
}

void CHMDDigit::SetColor(int32_t newRow) {
    newRow = Row(newRow);
    if (newRow == row) return;
    row = newRow;
    dirty = 1;
    // The sign has a source of its own in each colour row.
    if (signShown) signDirty = 1;
}

void CHMDDigit::SetSmall(bool newSmall) {
    if (uint32_t(newSmall) == small) return;
    small = newSmall;
    dirty = 1;
}

void CHMDDigit::SetPrefix(bool shown) {
    if (uint32_t(shown) == signShown) return;
    signShown = shown;
    dirty = 1;
    signDirty = 1;
}

void CHMDDigit::SetPosition(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
}

void CHMDDigit::UpdateSourceRect() {
    source = small ? hmd::SmallGlyph(digit, row) : hmd::LargeGlyph(digit, row);
    sign = signShown ? hmd::MinusSign(row) : hmd::kBlankSign;
}

bool CHMDDigit::Draw(platform::Surface* art, int32_t mode) {
    if (dirty) UpdateSourceRect();
    if (!dirty && mode == 0) return true;
    if (y < 0) return true;
    if (mode != 0) {
        // A sign that was just hidden is covered by the blank sign once.
        if (signShown || signDirty) hmd::QueueCopy(blits, art, x - kSignGap, y, sign, hmd::kKeyed, mode);
        // Cleared only when the display is on, so a sign hidden during mode 0 still gets its blank
        // later.
        signDirty = 0;
        hmd::QueueCopy(blits, art, x, y, source, hmd::kKeyed, mode);
    }
    dirty = 0;
    return true;
}

CHMDLetter::CHMDLetter(CGameWorld* world) : blits(hmd::FindBlitManager(world)) {}

void CHMDLetter::SetChar(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c == character) return;
    character = c;
    letterIndex = c - 'A';
    UpdateSourceRect();
}

void CHMDLetter::SetColor(int32_t newRow) {
    newRow = Row(newRow);
    if (newRow == row) return;
    row = newRow;
    UpdateSourceRect();
}

void CHMDLetter::SetSmall(bool newSmall) {
    if (uint32_t(newSmall) == small) return;
    small = newSmall;
    UpdateSourceRect();
}

void CHMDLetter::SetPosition(int32_t newX, int32_t newY) {
    x = newX;
    y = newY;
}

void CHMDLetter::UpdateSourceRect() {
    // Tests the character because letterIndex is meaningless outside A to Z: a space gives -33,
    // left of the strip. 'C' gives index 2, cell 12, left edge 216.
    const bool defined = character >= 'A' && character <= 'Z';
    if (!defined)
        source = small ? hmd::kBlankSmallLetter : hmd::kBlankLargeLetter;
    else
        source = small ? hmd::SmallGlyph(kFirstLetterCell + letterIndex, row)
                       : hmd::LargeGlyph(kFirstLetterCell + letterIndex, row);
    dirty = 1;
}

bool CHMDLetter::Draw(platform::Surface* art, int32_t mode) {
    if (!dirty && mode == 0) return true;
    if (mode != 0 && y >= 0) hmd::QueueCopy(blits, art, x, y, source, hmd::kKeyed, mode);
    dirty = 0;
    return true;
}

#pragma once
// Where each symbol of the helmet display lies in its artwork "Ovr_HMD.BMP" (640 x 400, black
// transparent). The elements copy these rectangles and the data kit draws them, so both read
// the same table.
#include <cstdint>

#include "platform/base/geometry.h"

namespace hmd {

using platform::Rect;

inline constexpr int32_t kArtWidth = 640, kArtHeight = 400;

// The glyph strip: cells 18 pixels wide, 0 to 9 the digits, 10 to 35 the letters A to Z, one
// row per colour (2 the readouts' colour, 3 the ladder's, 1 nearing a limit, 0 at it).
inline constexpr int32_t kCellPitch = 18, kRowPitch = 9;
inline constexpr int32_t kCells = 36, kColourRows = 4;
inline constexpr int32_t kRowLimit = 0, kRowNearLimit = 1, kRowNormal = 2, kRowLadder = 3;

constexpr Rect LargeGlyph(int32_t cell, int32_t row) {
    return {kCellPitch * cell, 276 + kRowPitch * row, kCellPitch * cell + 9, 283 + kRowPitch * row};
}
constexpr Rect SmallGlyph(int32_t cell, int32_t row) {
    return {kCellPitch * cell + 2, 305 + kRowPitch * row, kCellPitch * cell + 8, 310 + kRowPitch * row};
}
constexpr Rect MinusSign(int32_t row) { return {40 + 18 * row, 341, 44 + 18 * row, 346}; }
inline constexpr Rect kBlankSign{0, 341, 4, 346};
inline constexpr Rect kBlankLargeLetter{0, 266, 9, 273};
inline constexpr Rect kBlankSmallLetter{0, 266, 6, 271};

// Readout frames; the angle-of-attack and vertical-speed ones have a hidden form below.
inline constexpr Rect kHeadingFrame{303, 3, 336, 15};
inline constexpr Rect kAirspeedFrame{208, 75, 261, 86};
inline constexpr Rect kAltitudeFrame{377, 75, 430, 86};
inline constexpr Rect kAoAFrame{198, 126, 219, 135}, kAoAHiddenFrame{198, 135, 219, 144};
inline constexpr Rect kVsFrame{395, 126, 430, 135}, kVsHiddenFrame{395, 135, 430, 144};

// Attitude symbols.
inline constexpr Rect kBankScale{238, 103, 402, 125};
inline constexpr Rect kLowerBankScale{260, 140, 379, 168};
inline constexpr Rect kMarker{516, 219, 535, 234};
inline constexpr Rect kBoresight{555, 225, 563, 230};

// Gun marks, 3 x 2 each.
inline constexpr int32_t kGunMarks = 9;
inline constexpr int32_t kGunMarkLeft[kGunMarks] = {174, 222, 238, 302, 319, 335, 399, 415, 463};
inline constexpr int32_t kGunMarkTop = 173, kGunMarkBottom = 175;
constexpr Rect GunMark(int32_t k) { return {kGunMarkLeft[k], kGunMarkTop, kGunMarkLeft[k] + 3, kGunMarkBottom}; }

// View legends, 34 x 34, by page.
inline constexpr int32_t kPages = 16;
inline constexpr int32_t kLegendLeft[kPages] = {1,   1,  253, 145, 397, 181, 433, 217,
                                                469, 37, 289, 73,  325, 109, 361, 505};
constexpr Rect Legend(int32_t page) { return {kLegendLeft[page], 365, kLegendLeft[page] + 34, 399}; }

// The status panel: small digits, bars, warning marks.
inline constexpr Rect kStatusDigit[10] = {
    {1, 323, 8, 328},   {20, 323, 27, 328},   {37, 323, 51, 328},   {55, 323, 62, 328},   {73, 323, 80, 328},
    {91, 323, 98, 328}, {109, 323, 116, 328}, {127, 323, 134, 328}, {145, 323, 152, 328}, {163, 323, 170, 328}};
inline constexpr Rect kDamageFrame{1, 239, 89, 242};
inline constexpr int32_t kDamageSteps = 10;
constexpr Rect DamageFill(int32_t k) { return {91 - 9 * k, 244, 89, 247}; }
inline constexpr Rect kEnduranceBase{1, 244, 8, 247};
inline constexpr Rect kEnduranceSegment{1, 239, 8, 242};
inline constexpr Rect kAirBrakeMark{23, 188, 38, 208};
inline constexpr Rect kThreatMark{0, 188, 22, 210};
inline constexpr Rect kGunnerFiredMark{624, 379, 639, 399};
inline constexpr Rect kGunnerOffMark{604, 379, 619, 399};

// The range cue over the designated target (18 x 15), by its distance.
inline constexpr Rect kRangeFar{403, 10, 421, 25}, kRangeMiddle{422, 10, 440, 25}, kRangeNear{441, 10, 459, 25};

// The target arrows, 15 x 15: one row for a target in front, one for a target behind.
enum TargetArrow : int32_t { kArrowLeft, kArrowRight, kArrowUp, kArrowDown };
inline constexpr int32_t kArrowLeftEdge[4] = {588, 556, 540, 572};
inline constexpr int32_t kArrowFrontTop = 257, kArrowBehindTop = 340;
constexpr Rect ArrowRect(int32_t arrow, bool behind) {
    const int32_t t = behind ? kArrowBehindTop : kArrowFrontTop;
    return {kArrowLeftEdge[arrow], t, kArrowLeftEdge[arrow] + 15, t + 15};
}

// The target information block's labels; its damage bar and digits are the status panel's.
inline constexpr Rect kAirspeedLabel{4, 219, 41, 227};
inline constexpr Rect kDistanceLabel{4, 229, 41, 237};
inline constexpr Rect kElevationLabel{4, 209, 41, 217};
inline constexpr Rect kBelowOneMile{73, 339, 80, 344};

}  // namespace hmd

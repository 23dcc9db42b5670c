/*
 * Fills a CockpitLayout with the pixel rectangles and points of one of two instrument panel
 * arrangements. Each setter clears the record, lets FillCommon write what the two arrangements
 * share and then overwrites the entries that differ, so that order has to stay. Readout
 * destinations move down by 228 in layout 0, while source pictures kept apart from the readouts
 * have the same coordinates in both. Right and bottom edges lie just outside a picture, as
 * Inside() in the header expects.
 */
#include "cockpit/layout/cockpit_layout.h"

namespace {

using platform::Point;
using platform::Rect;

// What both layouts share; `down` moves the destination points of the readouts (228 in layout
// 0, 0 in layout 1).
void FillCommon(CockpitLayout& l, int32_t down) {
    l.set = true;
    l.tsdScale.at = {417, 38 + down};
    // Six pictures of 25 by 11 pixels, 27 apart: state 2 is {55, 562, 80, 573}.
    for (int32_t i = 0; i < 6; ++i) l.tsdScale.states[i] = {1 + 27 * i, 562, 26 + 27 * i, 573};
    l.sideFilter = {{196, 33 + down}, {{259, 624, 295, 645}, {259, 601, 295, 622}, {259, 578, 295, 599}}};
    l.masterMode = {{418, 69 + down}, {{87, 583, 128, 617}, {130, 583, 171, 617}, {44, 583, 84, 617}, {1, 583, 42, 617}}};
    // State 0 is the panel's own picture at the destination, so it moves with `down`; copying it
    // there puts the bare panel back. State 1 has a fixed place in the artwork and the same size.
    l.altElev[0] = {{66, 70 + down}, {{66, 70 + down, 90, 86 + down}, {297, 619, 321, 635}}};
    l.altElev[1] = {{92, 69 + down}, {{92, 69 + down, 137, 79 + down}, {297, 637, 342, 647}}};
    l.fadPosition = {{418, 109 + down}, {{216, 604, 257, 623}, {173, 625, 214, 644}, {173, 604, 214, 623}}};

    const int32_t stripTops[kStrips] = {575, 625, 633, 641};
    // Cells are 7 by 6 pixels and 9 apart; cell 10 is the blank. Digit 4 of the main strip is
    // {115, 575, 122, 581}.
    for (int32_t d = 0; d < 11; ++d) {
        l.strips[kStripMain][d] = {79 + 9 * d, 575, 86 + 9 * d, 581};
        for (int32_t s = kStripAirspeed; s < kStrips; ++s) l.strips[s][d] = {1 + 9 * d, stripTops[s], 8 + 9 * d, stripTops[s] + 6};
    }

    l.rpmDigits[0] = {521, 64 + down}, l.rpmDigits[1] = {530, 64 + down}, l.rpmDigits[2] = {539, 64 + down};
    l.pfrDigits[0] = {469, 64 + down}, l.pfrDigits[1] = {478, 64 + down};
    l.ttbDigits[0] = {495, 64 + down}, l.ttbDigits[1] = {504, 64 + down};
    l.boostDigits[0] = {548, 85 + down}, l.boostDigits[1] = {557, 85 + down}, l.boostDigits[2] = {566, 85 + down};
    CockpitBar* bars[3] = {&l.pfrBar, &l.ttbBar, &l.rpmBar};
    const int32_t barLeft[3] = {297, 309, 321};
    const int32_t backLeft[3] = {472, 498, 528};
    for (int32_t b = 0; b < 3; ++b) {
        // The levels share the bottom edge 617 and grow upward by 4 rows: level 1 is 3 rows high
        // (614 to 617), level 10 is 39 (578 to 617).
        for (int32_t i = 1; i <= 10; ++i) bars[b]->levels[i] = {barLeft[b], 618 - 4 * i, barLeft[b] + 10, 617};
        // Layout 0 keeps its bars one row lower than the rest of its readouts.
        bars[b]->background = {backLeft[b], 73 + down, backLeft[b] + 10, 113 + (down ? 227 : 0)};
        // Taken from the background just set, so the two cannot drift apart: y is 340 when `down`
        // is 228 and 113 when it is 0.
        bars[b]->base = {backLeft[b], bars[b]->background.bottom};
    }
    // Has to follow the loop that fills level 1. The other two bars use a single pixel at a fixed
    // source position for level 0, so `down` plays no part there.
    l.pfrBar.levels[0] = l.pfrBar.levels[1];
    l.ttbBar.levels[0] = {498, 301, 499, 302};
    l.rpmBar.levels[0] = {528, 301, 529, 302};

    l.damageRects[0] = {1, 555, 90, 559};
    // Level i is 9 * i - 1 pixels wide and ends at x 90: level 1 starts at 82, level 10 at 1.
    // Levels 0 and 11 are separate full-width pictures, 89 pixels wide.
    for (int32_t i = 1; i <= 10; ++i) l.damageRects[i] = {91 - 9 * i, 619, 90, down ? 623 : 624};
    l.damageRects[11] = {92, 555, 181, 559};
    l.targetDamagePoints[0] = {136, 60 + down};
    // The start moves left as the rectangle widens, which holds the right edge at 226: level 1 is
    // 218 + 8, level 10 is 137 + 89.
    for (int32_t i = 1; i <= 10; ++i) l.targetDamagePoints[i] = {227 - 9 * i, 60 + down};
    l.targetDamagePoints[11] = {137, 60 + down};

    l.targetImage = {137, 65 + down};
    const Rect panel[kPanelTargetImages] = {
        {549, 519, 638, 577}, {185, 401, 274, 459}, {276, 401, 365, 459}, {367, 401, 456, 459},
        {458, 401, 547, 459}, {549, 401, 638, 459}, {185, 460, 274, 518}, {276, 460, 365, 518},
        {367, 460, 456, 518}, {459, 460, 547, 518}, {458, 519, 548, 577}, {549, 460, 638, 518},
        {367, 578, 457, 636}, {367, 519, 457, 577}, {549, 578, 638, 636}};
    for (int32_t i = 0; i < kPanelTargetImages; ++i) l.panelImages[i] = panel[i];
    // The position in this table is the picture's index, so entries cannot be sorted by place.
    // Entry 16 cuts the same spot as entry 9, one row shorter.
    const Rect air[kAirTargetImages] = {
        {183, 1, 272, 59},    {92, 1, 181, 59},     {1, 1, 90, 59},       {1, 60, 90, 118},
        {365, 1, 454, 59},    {274, 1, 363, 59},    {92, 60, 181, 118},   {456, 1, 545, 59},
        {547, 1, 636, 58},    {547, 60, 636, 118},  {92, 119, 181, 177},  {274, 60, 363, 118},
        {183, 60, 272, 118},  {456, 60, 545, 118},  {1, 119, 90, 177},    {365, 60, 454, 118},
        {547, 60, 636, 117},  {185, 401, 274, 459}, {183, 119, 272, 177}, {274, 119, 363, 177},
        {365, 119, 454, 177}, {456, 119, 545, 177}, {547, 119, 636, 177}, {274, 178, 363, 236}};
    for (int32_t i = 0; i < kAirTargetImages; ++i) l.airImages[i] = air[i];
    const Rect boats[3] = {{276, 519, 365, 576}, {458, 578, 547, 635}, {185, 519, 274, 576}};
    // Three pictures serve six indices: 3, 4 and 5 repeat 0, 1 and 2.
    for (int32_t i = 0; i < kBoatImages; ++i) l.boatImages[i] = boats[i % 3];

    l.pilotSkill.at = {128, 123 + down};
    l.pilotSkill.states[0] = {128, 351, 234, 358};
    // Two columns of four bars, each counted upward from row 205: states 1 and 5 have top 205,
    // states 4 and 8 have top 178.
    for (int32_t k = 1; k <= 4; ++k) l.pilotSkill.states[k] = {365, 214 - 9 * k, 471, 221 - 9 * k};
    for (int32_t k = 5; k <= 8; ++k) l.pilotSkill.states[k] = {472, 250 - 9 * k, 578, 257 - 9 * k};
    l.distDecimal = {{126, 97 + down}, {{178, 579, 181, 581}}};
    l.distDigits[0] = {119, 92 + down}, l.distDigits[1] = {128, 92 + down};
    l.airspeedDigits[0] = {110, 70 + down}, l.airspeedDigits[1] = {119, 70 + down}, l.airspeedDigits[2] = {128, 70 + down};
    for (int32_t k = 0; k < 5; ++k) {
        l.elevDigits[k] = {92 + 9 * k, 81 + down};
        l.pointDigits[k] = {136 + 9 * k, 52 + down};
    }
    l.dotImage = {178, 579, 180, 581};
    l.dotCentre = {207, 101 + down};
    // The limits are not symmetric about the centre: the dot has 71 pixels to the left of it but
    // 18 to the right, 35 above and 20 below.
    l.dotXMin = 136, l.dotXMax = 225, l.dotYMin = 66 + down, l.dotYMax = 121 + down;
}

}  // namespace

// Types without a case, such as 2, 5 or an unknown number, get the default picture, so the result
// is a usable 77 by 13 rectangle for any input.
Rect PlaneTypeImage(int32_t cockpitType) {
    switch (cockpitType) {
    case 0: case 3: case 6: case 11: case 12: case 13: return {173, 647, 250, 660};
    case 1: case 4: return {173, 662, 250, 675};
    default: return {252, 662, 329, 675};
    }
}

void SetLayoutMode0(CockpitLayout& l) {
    // Clears what an earlier layout left; the indicator page entries then stay empty and
    // indicatorPage false.
    l = CockpitLayout{};
    FillCommon(l, 228);
    // Widens this state from 40 to 41 pixels, the width of the other three.
    l.masterMode.states[2].right = 85;
    l.chat[0] = {98, 369, 252, 393}, l.chat[1] = {328, 659, 482, 683};
    l.chat[2] = {393, 369, 547, 393}, l.chat[3] = {484, 659, 638, 683};
}

void SetLayoutMode1(CockpitLayout& l) {
    l = CockpitLayout{};
    FillCommon(l, 0);
    l.indicatorPage = true;
    l.panelImages[4].left = 459;
    // Levels 10 and 11 start one pixel further left than the shared table has them, in line with
    // level 0.
    l.targetDamagePoints[10] = {136, 60};
    l.targetDamagePoints[11] = {136, 60};
    l.ownDamagePoints[0] = {277, 329};
    // The right edge is held at 367: level 1 is 359 + 8, level 9 is 287 + 80. Levels 0, 10 and 11
    // are full width and start at 277.
    for (int32_t i = 1; i <= 9; ++i) l.ownDamagePoints[i] = {368 - 9 * i, 329};
    l.ownDamagePoints[10] = l.ownDamagePoints[11] = {277, 329};
    l.chat[0] = {97, 141, 251, 165}, l.chat[1] = {328, 684, 482, 708};
    l.chat[2] = {394, 141, 548, 165}, l.chat[3] = {484, 684, 638, 708};

    l.planeType = {284, 247};
    // From here on, state 0 of each two-state indicator is again the panel's own picture at `at`;
    // move one and the other has to follow.
    l.leftFlap = {{288, 319}, {{288, 319, 314, 325}, {531, 661, 557, 667}}};
    l.rightFlap = {{330, 319}, {{330, 319, 356, 325}, {559, 661, 585, 667}}};
    l.speedBrake = {{316, 321}, {{316, 321, 328, 327}, {417, 668, 429, 674}}};
    l.autoPilot = {{264, 177}, {{264, 177, 299, 197}, {1, 649, 36, 669}}};
    l.emg = {{302, 177}, {{302, 177, 337, 197}, {38, 649, 73, 669}}};
    l.noseGear = {{321, 279}, {{321, 279, 323, 285}, {413, 668, 415, 674}}};
    l.leftGear = {{313, 312}, {{313, 312, 315, 318}, {413, 668, 415, 674}}};
    l.rightGear = {{329, 312}, {{329, 312, 331, 318}, {413, 668, 415, 674}}};
    l.fad = {{340, 177}, {{340, 177, 375, 197}, {75, 649, 110, 669}}};
    // Both wings share this table: state 0 is the bare panel at the left wing and state 1 at the
    // right wing, so each side has its own state for showing nothing.
    CockpitIndicator<11> wing{{292, 295}, {{292, 295, 300, 317}, {344, 295, 352, 317}, {488, 637, 496, 659}}};
    // Pictures are 8 wide and 10 apart, with a gap at 538 between the two runs: state 5 starts at
    // 528, state 6 at 548.
    for (int32_t k = 3; k <= 5; ++k) wing.states[k] = {508 + 10 * (k - 3), 637, 516 + 10 * (k - 3), 659};
    for (int32_t k = 6; k <= 8; ++k) wing.states[k] = {548 + 10 * (k - 6), 637, 556 + 10 * (k - 6), 659};
    wing.states[9] = {588, 637, 596, 659};
    wing.states[10] = {598, 637, 606, 659};
    l.leftWingType = wing;
    l.rightWingType = wing;
    l.rightWingType.at = {344, 295};
    l.ctrType = {{319, 287}, {{319, 287, 325, 319}, {608, 637, 615, 669}, {624, 637, 631, 669}, {632, 637, 639, 669}}};
    l.ext = {{300, 203}, {{300, 203, 339, 231}, {100, 619, 139, 647}}};
    l.gun = {{284, 263}, {{284, 263, 361, 268}, {398, 661, 475, 666}}};
    l.wingLabel = {{292, 349}, {{292, 349, 338, 371}, {344, 637, 390, 659}, {392, 637, 438, 659}, {440, 637, 486, 659}}};
    l.ctrLabel = {{288, 336}, {{288, 336, 340, 345}, {477, 661, 529, 670}}};
    l.ctrWpnDigits[0] = {343, 340}, l.ctrWpnDigits[1] = {352, 340};
    l.leftWpnDigits[0] = {343, 351}, l.leftWpnDigits[1] = {352, 351};
    l.rightWpnDigits[0] = {343, 362}, l.rightWpnDigits[1] = {352, 362};
}

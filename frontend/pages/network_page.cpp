// The network page (31): eight player rows, the seven targets with their status bars and the
// text areas that the handler writes into its working surface.
#include <cstdio>

#include "frontend/pages/menu_page.h"
#include "frontend/pages/network_layout.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"

namespace {

// Surface slots of this page. Slot 0 is the page bitmap, so the two text surfaces take the next
// ones.
constexpr int32_t kBlankSurface = 1, kWorkingSurface = 2;

// A one-frame text area cut from a surface of the page; the blank copies start hidden.
void BuildTextArea(CMenuPage* page, int32_t e, const char* name, const ArtRect& cell, ArtPoint at, int32_t surface) {
    // The cell is where the text lies in the surface, while at is where the element stands on the
    // page.
    BeginElement(page, e, name, at.x, at.y);
    AddFrame(page, e, cell, surface);
    if (surface == kBlankSurface) page->visible[e] = 0;
}

// Elements 2 to 33: the ready light, aircraft and weapons of each player; the later rows show
// the first row's cells at their own height.
void BuildPlayerRows(CMenuPage* page, FrameStrip& strip) {
    for (int32_t p = 0; p < kNetworkPlayers; ++p) {
        // Four elements per player, so the last row (p = 7) starts at element 30, 287 pixels below
        // the first.
        const int32_t e = 2 + 4 * p, dy = kNetworkRowStep * p;
        char names[4][kElementNameSize];
        std::snprintf(names[0], sizeof names[0], "player%d ready lite", p + 1);
        std::snprintf(names[1], sizeof names[1], "player%d AC", p + 1);
        std::snprintf(names[2], sizeof names[2], "player%d ctr wpn", p + 1);
        std::snprintf(names[3], sizeof names[3], "player%d wing wpn", p + 1);
        BuildPatch(page, e, names[0], kNetworkReadyRest.At(kNetworkReadyRest.left, kNetworkReadyRest.top + dy));
        AddFrame(page, e, kNetworkReadyLit);
        BeginElement(page, e + 1, names[1], kNetworkAircraftAt.x, kNetworkAircraftAt.y + dy);
        // The cells lie five to a row: aircraft 7 is cut at x 1 + 99 * 2 = 199, y 518 + 34 = 552.
        for (int32_t i = 0; i < 10; ++i) AddFrame(page, e + 1, NetworkAircraftCell(i));
        const ArtRect centre = kNetworkCentreWeapon.At(kNetworkCentreWeapon.left, kNetworkCentreWeapon.top + dy);
        const ArtRect wing = kNetworkWingWeapon.At(kNetworkWingWeapon.left, kNetworkWingWeapon.top + dy);
        // Only the first row cuts weapon cells from the strip, so it has to be built before the
        // rows that share them.
        if (p == 0) {
            BuildTableElement(page, e + 2, ElementArt{names[2], centre, 4, kStrip, kHid}, strip);
            BuildTableElement(page, e + 3, ElementArt{names[3], wing, 6, kStrip, kHid}, strip);
        } else {
            BeginElement(page, e + 2, names[2], centre.left, centre.top);
            // 4 and 5 are the element numbers of player 1's weapons (2 + 2 and 2 + 3), not frame
            // counts; they must change with the numbering of the rows.
            ShareFrames(page, e + 2, 4);
            BeginElement(page, e + 3, names[3], wing.left, wing.top);
            ShareFrames(page, e + 3, 5);
        }
        // Only player 1's ready light is enabled, matching the hot-spots, which cover that row
        // alone.
        page->enabled[e] = p == 0;
        // Player 1 starts with the ready light and aircraft showing and the weapons hidden; the
        // other rows start wholly hidden.
        for (int32_t k = 0; k < 4; ++k)
            if (p > 0 || k >= 2) page->visible[e + k] = 0;
    }
}

// Elements 48 to 93: the blank copies from surface 1, then the working areas from surface 2.
void BuildTextAreas(CMenuPage* page) {
    for (int32_t s = 0; s < 2; ++s) {
        const int32_t surface = s == 0 ? kBlankSurface : kWorkingSurface;
        // Each pass fills 23 elements (8 names, 8 credits, 2 totals, 5 message lines), so a
        // working area is always its blank copy plus 23: player 3's credits are 71 + 8 + 2 = 81
        // and their blank copy is 58. Both passes use the same cells and page positions, which
        // keeps the two surfaces aligned.
        const int32_t first = s == 0 ? 48 : 71;
        char name[kElementNameSize];
        for (int32_t k = 0; k < kNetworkPlayers; ++k) {
            std::snprintf(name, sizeof name, s == 0 ? "blank name %d" : "player name%d", k + 1);
            BuildTextArea(page, first + k, name, NetworkNameCell(k), NetworkNameAt(k), surface);
            std::snprintf(name, sizeof name, s == 0 ? "blank credits %d" : "player%d credits", k + 1);
            BuildTextArea(page, first + 8 + k, name, NetworkCreditCell(k), NetworkCreditAt(k), surface);
        }
        const char* const totals[2][2] = {{"blank US total credits", "blank Daduz total credits"},
                                          {"work US total credits", "work Daduz total credits"}};
        for (int32_t t = 0; t < 2; ++t)
            BuildTextArea(page, first + 16 + t, totals[s][t], kNetworkTotalCells[t], kNetworkTotalsAt[t], surface);
        // The message lines close each block, as elements 66 to 70 and 89 to 93.
        for (int32_t i = 0; i < kNetworkMessageLines; ++i) {
            std::snprintf(name, sizeof name, s == 0 ? "blank msg line %d" : "msg line %d", i + 1);
            BuildTextArea(page, first + 18 + i, name, NetworkMessageCell(i), NetworkMessageAt(i), surface);
        }
    }
}

}  // namespace

// Hot-spot slot 14 stays empty.
void InitNetworkPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 31);
    // These slots must be the ones BuildTextAreas cuts from.
    SetPageSurface(page, kBlankSurface, kNetworkSurfaces[0]);
    SetPageSurface(page, kWorkingSurface, kNetworkSurfaces[1]);
    FrameStrip strip(kNetworkStripTop);
    // Element numbers are fixed by position: buttons 0 and 1, player rows 2 to 33, targets 34 to
    // 40, status bars 41 to 47, text areas 48 to 93. That is 94 of the 100 a page can hold, and a
    // longer group would run into the next one.
    BuildTableElements(page, 0, kNetworkButtons, strip);
    BuildPlayerRows(page, strip);
    BuildTableElements(page, 34, kNetworkTargets, strip);
    for (int32_t i = 0; i < 7; ++i) {
        // The bar of target i is element 41 + i, seven after its picture at 34 + i. Index pairs
        // them, since the names of the two tables differ.
        const int32_t e = 41 + i;
        const ArtRect bar = NetworkStatus(i);
        BeginElement(page, e, kNetworkStatusNames[i], bar.left, bar.top);
        // Frame 0 is the full 59 pixels wide and frame 9 only 5, with the left edge fixed at x
        // 580.
        for (int32_t k = 0; k < 10; ++k) AddFrame(page, e, NetworkStatusFrame(k));
        page->visible[e] = 0;
    }
    BuildTextAreas(page);

    constexpr SpotArt kButtonSpots[2] = {{0, "main", 4}, {1, "launch tube btn", 0}};
    AddTableSpots(page, kButtonSpots, kNetworkButtons);
    AddRectSpot(page, 2, "player1 ready lite", "player1 ready lite", kNetworkReadyRest, 0);
    // Slots 3 to 8, a left and a right arrow for each of player 1's three pictures.
    for (int32_t i = 0; i < 6; ++i) AddRectSpot(page, 3 + i, kNetworkArrowSpots[i], kNetworkArrowSpots[i],
                                                kNetworkArrows[i], 0);
    // The targets whose table entries carry kEn; the other three get no hot-spot. Their slots are
    // 9 to 12 in this order, so slot 11 is target 3.
    constexpr int32_t kTargetSpots[4] = {0, 1, 3, 6};
    for (int32_t i = 0; i < 4; ++i) {
        const ElementArt& target = kNetworkTargets[kTargetSpots[i]];
        AddRectSpot(page, 9 + i, target.name, target.name, target.rest, 0);
    }
    // One hot-spot spans all five message lines.
    AddRectSpot(page, 13, "msg win", "msg win", kNetworkMessageSpot, 0);
}

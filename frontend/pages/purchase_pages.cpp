// The purchase order (13) with its price and credit wheels and the inventories, and the
// purchase catalogue (16) with one picture per item.
#include <cstdio>

#include "frontend/pages/career_layout.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"

namespace {

// "<prefix>1" to "<prefix>4", one below the other from `column`'s first inventory row.
void BuildInventoryRows(CMenuPage* page, int32_t first, const char* prefix, ArtRect column, int32_t frames,
                        uint16_t flags, FrameStrip& strip) {
    // Row i takes element first + i, while its name counts from 1: with first 33, element 33 is
    // "current weapon inv row1" and element 36 ends in 4.
    for (int32_t i = 0; i < kInventoryRows; ++i) {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "%s%d", prefix, i + 1);
        BuildTableElement(page, first + i, ElementArt{name, InventoryRow(column, i), frames, kStrip, flags}, strip);
    }
}

}  // namespace

void InitPurchasePage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 13);
    // One strip is passed through all the build calls of the page, not a new one for each table.
    FrameStrip strip(kCareerStripTop);
    BuildTableElements(page, 0, kPurchaseButtons, strip);
    BuildTableElements(page, 7, kPurchaseCovers, strip);
    BuildTableElements(page, 11, kPurchaseMessages, strip);
    BuildTableElements(page, 14, kPurchaseWheels, strip);
    BuildTableElement(page, 31, kPurchaseLastWheel, strip);
    // The only one of elements 32 to 46 built without kHid.
    BuildTableElement(page, 32, ElementArt{"current AC inv", kCurrentInventory, 6, kStrip}, strip);
    // Four rows fill elements 33 to 36, so the next element is 37. The first numbers are written
    // by hand: another row would run into the element after it, and the numbers below would have
    // to move.
    BuildInventoryRows(page, 33, "current weapon inv row", kCurrentInventory, 4, kHid, strip);
    BuildTableElement(page, 37, ElementArt{"purchase AC inv", kPurchaseInventory, 6, kStrip, kHid}, strip);
    BuildInventoryRows(page, 38, "purchase weapon inv row", kPurchaseInventory, 4, kHid, strip);
    // Kept in a local because hot-spot 18 below needs the same name.
    const ElementArt aircraftIcon{"AC icon row1", kAircraftIcon, 2, kStrip, kEn | kHid | kTop};
    BuildTableElement(page, 42, aircraftIcon, strip);
    BuildInventoryRows(page, 43, "weapon icon row", kAircraftIcon, 8, kEn | kHid | kTop, strip);
    BuildTableElements(page, 47, kPurchaseItems, strip);

    // Only "next item btn" brings a rectangle of its own, kNextItemSpot.
    constexpr SpotArt kButtonSpots[8] = {
        {0, "main campaign", 10}, {1, "config AC", 18}, {2, "rtn item", 0}, {3, "purchase item", 0},
        {4, "confirm purchase item", 0}, {5, "next item btn", 0, nullptr, kNextItemSpot}, {6, "place order btn", 0},
        {7, "more info btn", 16},
    };
    AddTableSpots(page, kButtonSpots, kPurchaseButtons);
    // Hot-spot numbers run apart from element numbers: spots 8 to 17 cover the first ten purchase
    // items, whose elements start at 47.
    for (int32_t i = 0; i < 10; ++i) AddRectSpot(page, 8 + i, kPurchaseItems[i].name, kPurchaseItems[i].name,
                                                 kPurchaseItems[i].rest, 0);
    AddRectSpot(page, 18, aircraftIcon.name, aircraftIcon.name, kAircraftIcon, 0);
    for (int32_t i = 0; i < kInventoryRows; ++i) {
        // Must match the first number given to the "weapon icon row" elements above. Spot 19 goes
        // with element 43 and spot 22 with 46.
        const int32_t e = 43 + i;
        // These names were put together at run time, so they are read back from the page instead
        // of a table.
        AddRectSpot(page, 19 + i, page->elementNames[e], page->elementNames[e], InventoryRow(kAircraftIcon, i), 0);
    }
}

void InitPurchaseCatalogPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 16);
    // Slots count from 1 because slot 0 holds the page bitmap, while the name table counts from 0:
    // slot 1 takes kCatalogueSurfaces[0].
    for (int32_t k = 1; k <= kCatalogueItems; ++k) SetPageSurface(page, k, kCatalogueSurfaces[k - 1]);
    FrameStrip strip(kCareerStripTop);
    BuildTableElements(page, 0, kCatalogueButtons, strip);
    BeginElement(page, 4, "cat pic", kCataloguePictureAt.x, kCataloguePictureAt.y);
    // Each item adds one frame to element 4, with the same source rectangle but its own surface,
    // so the frame number selects the picture: frame 0 is slot 1, frame 1 is slot 2.
    for (int32_t k = 1; k <= kCatalogueItems; ++k) AddFrame(page, 4, kCataloguePicture, k);
    // The first two buttons both lead back to the purchase order, page 13.
    constexpr SpotArt kSpots[4] = {{0, "place order btn", 13}, {1, "main cat btn", 13}, {2, "next item", 0},
                                   {3, "prev item", 0}};
    AddTableSpots(page, kSpots, kCatalogueButtons);
}

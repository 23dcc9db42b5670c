// The purchase catalogue (16), a picture book of the ten items on sale, and the purchase order
// (13), where the pilot orders one aircraft and weapon systems, sees the bill and buys them with
// the credits earned in flight, the present aircraft traded in.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string_view>

#include "app/kernel/address_book.h"
#include "app/kernel/player_data.h"
#include "frontend/handlers/element_states.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

// Two page handlers carry an item from its picture to an order, a bill and the booking on the
// pilot. The pages talk through menu event 3, whose text says what is wanted and whose first value
// is the item; the draw step that reads the event also removes it. The purchase page keeps its
// order in the page's screen data as flags per item, and a second time in the frames of the order
// rows, from which returning and buying read the items back. Flags and row frames must therefore
// change together. Funds are checked when the bill is shown and again when it is booked.
constexpr int32_t kItems = 10;
constexpr int32_t kAircraftItems = 6;  // items 0 to 5; 6 to 9 are weapon systems
// Aircraft item 2, for example, is priced by entry 2 and traded in at entry 13, so both kinds of
// price share one table.
constexpr int32_t kTradeInEntry = 11;  // the price entry of aircraft item i's trade-in is 11 + i
constexpr int32_t kRows = 5;           // row 0 the aircraft, 1 to 4 weapons
constexpr int32_t kCatalogueEvent = 3;
// A weapon's mark has its plain pictures at frames 0 to 3 and the marked ones four further on; the
// aircraft's mark has one marked picture, frame 1.
constexpr int32_t kMarkShownFrame = 1, kWeaponMarkFrames = 4;
constexpr int32_t kMsgInstruction = 0, kMsgReady = 2;
constexpr const char* kFirstItem = "Ворур Одод";

// The weapon id of weapon item 6 to 9, and back from an order row's frame (item - 6).
constexpr int32_t kWeaponOfFrame[4] = {4, 1, 2, 3};

bool IsAircraft(int32_t item) { return item >= 0 && item < kAircraftItems; }
// Valid for items 6 to 9 only, since the difference indexes a table of four: item 6 gives weapon
// 4, item 9 gives weapon 3.
int32_t WeaponOfItem(int32_t item) { return kWeaponOfFrame[item - kAircraftItems]; }

// Aircraft and weapons are looked up differently in the pilot, so every ownership test goes
// through here. An owned item cannot be ordered.
bool Owned(const CPlayerData& pilot, int32_t item) {
    return IsAircraft(item) ? pilot.IsAircraftIndex(item) : pilot.IsInventoryAvailable(WeaponOfItem(item));
}

// What page 13 holds while its record lives: an order left unfinished stays while the pilot
// looks elsewhere in the menus, and goes with the record when the menus are built anew after a
// flight, so the rows shown and the order booked never disagree.
struct PurchaseState : CMenuPage::ScreenData {
    // Stays in 0 to 9, as it indexes the order flags, but counts as a choice only while
    // itemSelected is true.
    int32_t currentItem = 0;
    bool itemSelected = false;
    int32_t order[kItems] = {};
    // The order as AddToOrder last priced it. Bill and Buy test the funds against this array, so
    // whatever clears a flag in the order clears it here too.
    int32_t bill[kItems] = {};
    // Rows 1 to 4 are filled from the top without gaps; Return relies on this when it looks at row
    // 1 alone to see whether weapons are left.
    int32_t rowFilled[kRows] = {};
    // Set for rows picked to be returned. A marked row is still part of the order until Return
    // takes it out.
    int32_t rowMarked[kRows] = {};
    bool orderNotEmpty = false;
};

// The catalogue's page holds the item it shows.
struct CatalogueState : CMenuPage::ScreenData {
    int32_t item = 0;
};

template <class State>
State& StateOf(CMenuPage* page) {
    // The cast fails both on an empty pointer and on data of another type; either way a fresh,
    // zeroed state takes its place and the old one is destroyed. References from an earlier call
    // then no longer hold.
    if (auto* state = dynamic_cast<State*>(page->screenData.get())) return *state;
    page->screenData = std::make_unique<State>();
    return static_cast<State&>(*page->screenData);
}

// Item i's element (the items stand together from the first).
int32_t ItemElement(const CMenuPage* page, int32_t item) { return CheckElementIndex(page, PageElement(page, kFirstItem) + item); }

// Row 3 with the prefix "weapon icon row" becomes "weapon icon row3". A name too long for the
// buffer is cut off, still with its end mark.
void RowName(char* out, size_t size, const char* prefix, int32_t row) { std::snprintf(out, size, "%s%d", prefix, row); }

// Row r's order element and its mark.
struct RowNames {
    char row[kElementNameSize];
    char mark[kElementNameSize];
};
// The names are returned by value, so a pointer into an unnamed result lasts only to the end of
// the full expression. Keep the result in a local when the names are needed longer.
RowNames NamesOfRow(int32_t r) {
    RowNames names{};
    if (r == 0) {
        std::snprintf(names.row, sizeof names.row, "purchase AC inv");
        std::snprintf(names.mark, sizeof names.mark, "AC icon row1");
    } else {
        RowName(names.row, sizeof names.row, "purchase weapon inv row", r);
        RowName(names.mark, sizeof names.mark, "weapon icon row", r);
    }
    return names;
}

int32_t FrameOf(const CMenuPage* page, const char* name) {
    const int32_t e = PageElement(page, name);
    // A missing element reads as frame 0, which is also a valid item frame, so callers cannot tell
    // the two apart.
    return e >= 0 ? page->currentFrame[e] : 0;
}

// Only the flag changes; the element is not marked for redraw.
void SetElementEnabled(CMenuPage* page, const char* name, bool on) {
    if (const int32_t e = PageElement(page, name); e >= 0) page->enabled[e] = on ? 1 : 0;
}

bool AnyRowSet(const int32_t (&flags)[kRows]) {
    return std::any_of(std::begin(flags), std::end(flags), [](int32_t f) { return f != 0; });
}

// The first aircraft that the pilot is found to have decides the value; with none of the six there
// is nothing to trade in and the result is 0.
int32_t TradeIn(const CPlayerData& pilot) {
    for (int32_t i = 0; i < kAircraftItems; ++i)
        if (pilot.IsAircraftIndex(i)) return pilot.ItemPrice[kTradeInEntry + i];
    return 0;
}

// The sum is kept in 64 bits so that ten large prices cannot overflow it. The same routine prices
// the order and the bill, depending on the flags passed.
int64_t PriceOf(const CPlayerData& pilot, const int32_t (&flags)[kItems]) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kItems; ++i)
        if (flags[i]) sum += pilot.ItemPrice[i];
    return sum;
}

// A plain cast could turn a large amount into a negative one; here 3,000,000,000 becomes
// 2,147,483,647 instead.
int32_t Held(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The chosen item gets frame 1 and the others frame 0, all redrawn so that the former highlight
// goes. An item outside 0 to 9 matches none, which is how ClearCatalogItems passes -1.
void HighlightCatalogItem(CMenuPage* page, int32_t item) {
    for (int32_t i = 0; i < kItems; ++i) {
        const int32_t e = ItemElement(page, i);
        page->dirty[e] = 1;
        page->currentFrame[e] = i == item ? 1 : 0;
    }
}

void ClearCatalogItems(CMenuPage* page) { HighlightCatalogItem(page, -1); }

// Takes back the outcome of an earlier bill: the confirmation is covered again, the instruction
// message returns, and the balance's sign and six digits are hidden, because any change of the
// order makes them stale.
void ResetConfirmBox(CMenuPage* page) {
    SetElementVisible(page, "confirm purchase cover", true);
    ShowElementFrame(page, "msg box", kMsgInstruction);
    SetElementVisible(page, "credit balance negative sign", false);
    for (const char* place : {" 100Ks pos", " 10Ks pos", " 1Ks pos", " 100s pos", " 10s pos", " 1s pos"}) {
        char name[kElementNameSize];
        std::snprintf(name, sizeof name, "credit balance%s", place);
        SetElementVisible(page, name, false);
    }
}

// The number drawn is held to 32 bits, but the full total is returned, so Bill can work out the
// balance without a rounding step.
int64_t DrawOrderTotal(CMenuPage* page, const CPlayerData& pilot, const int32_t (&flags)[kItems]) {
    const int64_t total = PriceOf(pilot, flags);
    DrawNumber6(page, Held(total), "purchase");
    return total;
}

// The sign is an element of its own and the digits take the absolute value: -1250 shows the sign
// and draws 1250.
void DrawCreditBalance(CMenuPage* page, int64_t value) {
    SetElementVisible(page, "credit balance negative sign", value < 0);
    DrawNumber6(page, Held(value < 0 ? -value : value), "credit balance");
}

// With `all` set the item number is ignored, every item is enabled and the two buttons that need a
// selection are covered. Otherwise only the given item is disabled, and the covers are left to the
// caller.
void SetCatalogItemsEnabled(CMenuPage* page, int32_t item, bool all) {
    for (int32_t i = 0; i < kItems; ++i) page->enabled[ItemElement(page, i)] = all || i != item;
    if (!all) return;
    SetElementVisible(page, "place order cover", true);
    SetElementVisible(page, "more info cover", true);
}

// Moves the weapon rows still filled up to the top, each with its frame, and hides the rest.
void CompactWeaponRows(CMenuPage* page, int32_t (&rowFilled)[kRows]) {
    // The frames are gathered before any row is rewritten, since a row's frame is the only record
    // of which weapon it holds. With rows 1, 3 and 4 filled at frames 0, 2 and 3, rows 1 to 3 end
    // with those frames and row 4 is hidden. Marks are not moved along, so no weapon row may still
    // be marked on entry.
    int32_t frames[kRows - 1];
    int32_t kept = 0;
    for (int32_t r = 1; r < kRows; ++r)
        if (rowFilled[r]) frames[kept++] = FrameOf(page, NamesOfRow(r).row);
    for (int32_t r = 1; r < kRows; ++r) {
        const RowNames names = NamesOfRow(r);
        rowFilled[r] = r <= kept;
        if (rowFilled[r]) {
            ShowElementFrame(page, names.row, frames[r - 1]);
        } else {
            SetElementVisible(page, names.row, false);
            SetElementVisible(page, names.mark, false);
        }
    }
}

// The credits the order may spend: the pilot's, and the present aircraft's trade-in while an
// aircraft is in the order, which the trade-in message then says.
int64_t Money(CMenuPage* page, const CPlayerData& pilot, bool aircraftOrdered) {
    // Asking for the money also changes the page: the message follows the argument on each call,
    // so pass the state of the order as it will stand.
    if (aircraftOrdered)
        ShowElementFrame(page, "trade in msg", 1);
    else
        SetElementVisible(page, "trade in msg", false);
    return int64_t(pilot.Credits) + (aircraftOrdered ? TradeIn(pilot) : 0);
}

// Puts one item into the order, the bill and a row of the page, then redraws the amounts. It does
// not check funds; that is left to Bill and Buy.
void AddToOrder(const CPlayerData& pilot, CMenuPage* page, PurchaseState& s, int32_t item) {
    // An item that is out of range, owned or already ordered changes nothing. Refusing duplicates
    // also means that the four weapon items fit the four weapon rows.
    if (item < 0 || item >= kItems || Owned(pilot, item) || s.order[item]) return;
    std::copy(std::begin(s.order), std::end(s.order), std::begin(s.bill));
    s.bill[item] = 1;
    // An order holds one aircraft: another replaces it.
    if (IsAircraft(item))
        for (int32_t i = 0; i < kAircraftItems; ++i) s.bill[i] = i == item;
    // Row 0 is not filled yet when the first aircraft is being added, so the item itself has to
    // count as well.
    const int64_t offer = Money(page, pilot, IsAircraft(item) || s.rowFilled[0]);
    if (IsAircraft(item)) {
        const RowNames names = NamesOfRow(0);
        // The frame is the item number, 0 to 5, and Return later reads the item back from it.
        ShowElementFrame(page, names.row, item);
        SetElementVisible(page, names.mark, false);
        SetElementEnabled(page, names.mark, true);
        // A mark set on the replaced aircraft must not pass to the new one, or the next return
        // would take out an item the pilot did not pick.
        s.rowMarked[0] = 0;
        for (int32_t i = 0; i < kAircraftItems; ++i) s.order[i] = 0;
        s.order[item] = 1;
        s.rowFilled[0] = 1;
    } else {
        for (int32_t r = 1; r < kRows; ++r) {
            if (s.rowFilled[r]) continue;
            // The first free row takes the weapon at frame item - 6, so item 8 stands at frame 2;
            // Buy and Return add the 6 again.
            ShowElementFrame(page, NamesOfRow(r).row, item - kAircraftItems);
            s.rowFilled[r] = 1;
            break;
        }
        s.order[item] = 1;
    }
    s.orderNotEmpty = true;
    // This is the money before the order is paid, trade-in included, not what would be left
    // afterwards.
    DrawNumber6(page, Held(offer), "credit avl");
    DrawOrderTotal(page, pilot, s.order);
}

// After an order was placed: the items free to choose again, the confirmation still covered.
void OrderPlaced(CMenuPage* page, PurchaseState& s) {
    // Ends the selection, so the next order needs a new choice. The purchase buttons are
    // uncovered, while the confirmation stays covered until Bill finds enough money.
    ClearCatalogItems(page);
    s.itemSelected = false;
    SetElementVisible(page, "purchase order cover", false);
    SetCatalogItemsEnabled(page, 0, true);
    ResetConfirmBox(page);
}

void ShowInventory(CMenuPage* page, const CPlayerData& pilot) {
    MarkElementHeld(page, "current AC inv", pilot.aircraft);
    char name[kElementNameSize];
    // All rows are hidden first, because the loop below fills only as many as there are weapons
    // and would leave old ones standing.
    for (int32_t r = 1; r < kRows; ++r) {
        RowName(name, sizeof name, "current weapon inv row", r);
        SetElementVisible(page, name, false);
    }
    int32_t next = 1;
    for (int32_t weapon : {1, 2, 3, 4}) {
        if (pilot.GetInventoryWeapon(weapon) == 0 || next >= kRows) continue;
        RowName(name, sizeof name, "current weapon inv row", next++);
        // The remainder undoes kWeaponOfFrame: weapon 4 has frame 0, weapons 1 to 3 have their own
        // number. A pilot with weapons 2 and 4 gets frame 2 in row 1 and frame 0 in row 2.
        ShowElementFrame(page, name, weapon % 4);
    }
}

// A weapon bought lands in the first hidden row of the inventory.
void ShowBoughtWeapon(CMenuPage* page, int32_t frame) {
    // A row counts as free when it is not shown, so the weapon is added after those present
    // instead of being sorted by id as in ShowInventory. With every row shown nothing is drawn.
    char name[kElementNameSize];
    for (int32_t r = 1; r < kRows; ++r) {
        RowName(name, sizeof name, "current weapon inv row", r);
        if (IsElementShown(page, name)) continue;
        ShowElementFrame(page, name, frame);
        return;
    }
}

// Draws the page from the pilot and the kept order, then acts on what the catalogue left in the
// menu event. The text picks the case: "purchase" orders the item, "halo pic" selects it, and any
// other text orders it without uncovering the purchase buttons.
void DrawPurchasePage(CMenuPage* page, CPlayerData& pilot, PurchaseState& s) {
    DrawOrderTotal(page, pilot, s.order);
    DrawNumber6(page, pilot.Credits, "credit avl");
    for (const char* name : {"cat command cover", "purchase order cover", "confirm purchase cover", "msg box"})
        MarkElement(page, name, 0);
    ShowInventory(page, pilot);

    const int32_t slot = FindMenuEvent(kCatalogueEvent);
    // Without an event the selection is dropped, but the order flags and rows are left as they
    // were.
    if (slot < 0) {
        s.itemSelected = false;
        ClearCatalogItems(page);
        SetCatalogItemsEnabled(page, 0, true);
        ResetConfirmBox(page);
        return;
    }
    const std::string_view text = GetMenuEventText(slot);
    // The value comes from outside this page and goes on to index arrays of ten, so it is held to
    // 0 to 9.
    s.currentItem = std::clamp(GetMenuEventValueA(slot), 0, kItems - 1);
    if (text == "purchase") {
        if (!Owned(pilot, s.currentItem)) {
            AddToOrder(pilot, page, s, s.currentItem);
            OrderPlaced(page, s);
        }
    } else if (text == "halo pic") {
        HighlightCatalogItem(page, s.currentItem);
        s.itemSelected = true;
        SetCatalogItemsEnabled(page, s.currentItem, false);
    } else {
        ClearCatalogItems(page);
        s.itemSelected = false;
        SetCatalogItemsEnabled(page, 0, true);
        ResetConfirmBox(page);
        AddToOrder(pilot, page, s, s.currentItem);
    }
    // The view above does not own its text, so the event goes only after the last comparison. Left
    // in place, it would be acted on again at the next draw.
    RemoveMenuEvent(slot);
}

// Hot-spots are matched to items by the element's name, so an item's hot-spot has to carry the
// same name as its picture.
int32_t ItemNamed(const CMenuPage* page, const HotSpotHit* hit) {
    for (int32_t i = 0; i < kItems; ++i)
        if (HitNamed(hit, page->elementNames[ItemElement(page, i)])) return i;
    return -1;
}

// The row whose mark the hot-spot is, or -1.
int32_t MarkRow(const HotSpotHit* hit) {
    for (int32_t r = 0; r < kRows; ++r)
        if (HitNamed(hit, NamesOfRow(r).mark)) return r;
    return -1;
}

int32_t MarkFrame(const CMenuPage* page, int32_t r) {
    // A weapon row at frame 2 gives mark frame 6; the hover step and ToggleMark share this so both
    // show the same picture.
    return r == 0 ? kMarkShownFrame : FrameOf(page, NamesOfRow(r).row) + kWeaponMarkFrames;
}

// Highlights only what a click could act on: the order buttons need a selection, and everything
// after the early return needs an order. Owned items get frame 2 in place of 1.
void HoverPurchase(CMenuPage* page, const HotSpotHit* hit, const CPlayerData& pilot, const PurchaseState& s) {
    if (HitNamed(hit, "main campaign") || HitNamed(hit, "config AC")) MarkElement(page, hit->name, 1);
    if (const int32_t item = ItemNamed(page, hit); item >= 0) MarkElement(page, hit->name, Owned(pilot, item) ? 2 : 1);
    if (s.itemSelected && (HitNamed(hit, "place order btn") || HitNamed(hit, "more info btn")))
        MarkElement(page, hit->name, 1);
    if (!s.orderNotEmpty) return;
    if (HitNamed(hit, "rtn item") && AnyRowSet(s.rowMarked)) MarkElement(page, hit->name, 1);
    if (HitNamed(hit, "purchase item") || HitNamed(hit, "confirm purchase item")) MarkElement(page, hit->name, 1);
    if (const int32_t r = MarkRow(hit); r >= 0 && IsElementShown(page, NamesOfRow(r).row)) {
        ShowElementFrame(page, hit->name, MarkFrame(page, r));
        if (r > 0)
            if (const int32_t e = PageElement(page, hit->name); e >= 0) page->restFrame[e] = FrameOf(page, NamesOfRow(r).row);
    }
}

// Marking changes neither order nor bill. A hidden row holds no item, so its mark is ignored.
void ToggleMark(CMenuPage* page, PurchaseState& s, int32_t r) {
    const RowNames names = NamesOfRow(r);
    if (!IsElementShown(page, names.row)) return;
    s.rowMarked[r] = !s.rowMarked[r];
    SetElementVisible(page, names.mark, s.rowMarked[r] != 0);
    if (s.rowMarked[r]) MarkElement(page, names.mark, MarkFrame(page, r));
    // A marked row's mark holds its picture against the hover step.
    SetElementEnabled(page, names.mark, !s.rowMarked[r]);
}

// Shows what buying would leave, without booking anything. With 5000 credits, a trade-in of 2000
// and a bill of 8000 the balance is -1000: the funds warning plays and the confirmation stays
// covered. A balance of exactly 0 is enough.
void Bill(CMenuPage* page, const CPlayerData& pilot, const PurchaseState& s) {
    PlayMenuSound(kSoundMenuClick);
    const int64_t money = Money(page, pilot, s.rowFilled[0]);
    if (money - PriceOf(pilot, s.bill) < 0) {
        const int32_t funds = PageElement(page, "insufficient funds");
        // The last frame is one less than the count, held at 0 for an element without frames.
        if (funds >= 0) PlayElement(page, "insufficient funds", std::max(page->frameCount[funds] - 1, 0), true);
        SetElementVisible(page, "msg box", false);
        SetElementVisible(page, "confirm purchase cover", true);
    } else {
        ShowElementFrame(page, "msg box", kMsgReady);
        SetElementVisible(page, "confirm purchase cover", false);
    }
    DrawNumber6(page, Held(money), "credit avl");
    DrawCreditBalance(page, money - DrawOrderTotal(page, pilot, s.order));
}

// Books the order when the balance is not negative; otherwise the pilot, the rows and the order
// stay as they are. In both cases the covers return and the selection ends.
void Buy(CMenuPage* page, CPlayerData& pilot, PurchaseState& s) {
    PlayMenuSound(kSoundMenuClick);
    // The balance must be taken before SetAircraft, because the trade-in is that of the aircraft
    // the pilot has now; afterwards the new one would be valued.
    const int64_t balance = Money(page, pilot, s.rowFilled[0]) - PriceOf(pilot, s.bill);
    if (balance >= 0) {
        if (s.rowFilled[0]) {
            for (int32_t i = 0; i < kAircraftItems; ++i) {
                if (!s.order[i]) continue;
                pilot.SetAircraft(i);
                s.order[i] = s.bill[i] = 0;
            }
            s.rowFilled[0] = s.rowMarked[0] = 0;
            // Drawn after the pilot has changed, so it shows the aircraft just bought.
            MarkElementHeld(page, "current AC inv", pilot.aircraft);
            const RowNames names = NamesOfRow(0);
            SetElementVisible(page, names.row, false);
            SetElementVisible(page, names.mark, false);
            SetElementEnabled(page, names.mark, true);
        }
        for (int32_t r = 1; r < kRows; ++r) {
            if (!s.rowFilled[r]) continue;
            const RowNames names = NamesOfRow(r);
            // The frame indexes a table of four and, with 6 added, the order flags, so it is held
            // to 0 to 3 first. Frame 0 buys weapon 4 and clears item 6.
            const int32_t frame = std::clamp(FrameOf(page, names.row), 0, 3);
            ShowBoughtWeapon(page, frame);
            pilot.AddInventoryWeapon(kWeaponOfFrame[frame]);
            s.order[frame + kAircraftItems] = s.bill[frame + kAircraftItems] = 0;
            s.rowFilled[r] = s.rowMarked[r] = 0;
            SetElementVisible(page, names.row, false);
            SetElementVisible(page, names.mark, false);
            SetElementEnabled(page, names.mark, true);
        }
        s.orderNotEmpty = false;
        DrawNumber6(page, Held(balance), "credit avl");
        DrawOrderTotal(page, pilot, s.order);
        // The trade-in is already part of the balance, so this one assignment both charges the
        // order and credits the old aircraft.
        pilot.SetCredits(Held(balance));
    }
    for (const char* cover : {"purchase order cover", "place order cover", "more info cover", "confirm purchase cover"})
        SetElementVisible(page, cover, true);
    SetElementVisible(page, "msg box", false);
    SetElementVisible(page, "trade in msg", false);
    s.itemSelected = false;
}

// Takes the marked rows out of the order, closes the gaps and draws the amounts anew. The caller
// makes sure that at least one row is marked.
void Return(CMenuPage* page, const CPlayerData& pilot, PurchaseState& s) {
    PlayMenuSound(kSoundMenuClick);
    for (int32_t r = 0; r < kRows; ++r) {
        if (!s.rowMarked[r]) continue;
        const RowNames names = NamesOfRow(r);
        SetElementVisible(page, names.mark, false);
        SetElementEnabled(page, names.mark, true);
        // Row 0 holds the item number itself, a weapon row holds it less 6: row 2 at frame 3 is
        // item 9.
        const int32_t item = FrameOf(page, names.row) + (r == 0 ? 0 : kAircraftItems);
        if (item >= 0 && item < kItems) s.order[item] = s.bill[item] = 0;
        s.rowMarked[r] = s.rowFilled[r] = 0;
        SetElementVisible(page, names.row, false);
    }
    CompactWeaponRows(page, s.rowFilled);
    // Valid only after compaction, when row 1 is filled if any weapon row is.
    s.orderNotEmpty = s.rowFilled[0] || s.rowFilled[1];
    // If the aircraft was returned, its trade-in leaves the available credits here and the message
    // goes with it.
    DrawNumber6(page, Held(Money(page, pilot, s.rowFilled[0])), "credit avl");
    DrawOrderTotal(page, pilot, s.order);
    if (!AnyRowSet(s.rowFilled)) SetElementVisible(page, "purchase order cover", true);
    ResetConfirmBox(page);
}

// The first matching name wins. Buttons that depend on a selection, a mark or a filled row check
// that here as well, without relying on the covers drawn over them.
void ClickPurchase(CMenuPage* page, const HotSpotHit* hit, CPlayerData& pilot, PurchaseState& s) {
    if (HitNamed(hit, "main campaign")) {
        PlayMenuSound(kSoundMenuClick);
        SwitchKeepingBack(page, hit->target);
    } else if (HitNamed(hit, "config AC")) {
        PlayMenuSound(kSoundMenuClick);
        SwitchToPage(page, hit->target);
    } else if (HitNamed(hit, "more info btn")) {
        if (!s.itemSelected) return;
        PlayMenuSound(kSoundMenuClick);
        AddMenuEvent(kCatalogueEvent, "catalog pic", s.currentItem, 0);
        SwitchKeepingBack(page, hit->target);
    } else if (const int32_t item = ItemNamed(page, hit); item >= 0) {
        PlayMenuSound(kSoundMenuButton);
        s.currentItem = item;
        MarkElement(page, hit->name, 1);
        SetCatalogItemsEnabled(page, item, false);
        HighlightCatalogItem(page, item);
        s.itemSelected = true;
        SetElementVisible(page, "more info cover", false);
        // The cover stays on for an owned item, which can be looked up in the catalogue but not
        // ordered.
        SetElementVisible(page, "place order cover", Owned(pilot, item));
    } else if (HitNamed(hit, "place order btn")) {
        if (!s.itemSelected || Owned(pilot, s.currentItem)) return;
        PlayMenuSound(kSoundMenuClick);
        AddToOrder(pilot, page, s, s.currentItem);
        OrderPlaced(page, s);
    } else if (const int32_t r = MarkRow(hit); r >= 0) {
        ToggleMark(page, s, r);
    } else if (HitNamed(hit, "rtn item")) {
        if (AnyRowSet(s.rowMarked)) Return(page, pilot, s);
    } else if (HitNamed(hit, "purchase item")) {
        if (AnyRowSet(s.rowFilled)) Bill(page, pilot, s);
    } else if (HitNamed(hit, "confirm purchase item")) {
        if (AnyRowSet(s.rowFilled)) Buy(page, pilot, s);
    }
}

void ShowCatalogueItem(CMenuPage* page, int32_t item) { MarkElement(page, "cat pic", item); }

}  // namespace

// The picture shown is the item number as a frame. Leaving by either button posts the item for the
// purchase page, which reads it when it is drawn.
int sel_PurchaseCatalog(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    CatalogueState& s = StateOf<CatalogueState>(page);
    if (message == kMenuDraw) {
        const int32_t slot = FindMenuEvent(kCatalogueEvent);
        // Without an event the book opens at the first item, whatever was shown last time.
        s.item = slot >= 0 ? std::clamp(GetMenuEventValueA(slot), 0, kItems - 1) : 0;
        if (slot >= 0) RemoveMenuEvent(slot);
        ShowCatalogueItem(page, s.item);
        return 1;
    }
    if (!hit) return 1;
    if (message == kMenuHover) {
        for (const char* name : {"place order btn", "main cat btn", "next item", "prev item"})
            if (HitNamed(hit, name)) MarkElement(page, name, 1);
        return 1;
    }
    if (message != kMenuClick) return 1;
    if (HitNamed(hit, "place order btn")) {
        PlayMenuSound(kSoundMenuClick);
        AddMenuEvent(kCatalogueEvent, "purchase", s.item, 0);
        SwitchToPage(page, hit->target);
    } else if (HitNamed(hit, "main cat btn")) {
        PlayMenuSound(kSoundMenuClick);
        AddMenuEvent(kCatalogueEvent, "halo pic", s.item, 0);
        SwitchBack(page);
    } else if (HitNamed(hit, "next item") || HitNamed(hit, "prev item")) {
        PlayMenuSound(kSoundMenuButton);
        // Going back adds 9 instead of subtracting 1, so the remainder is not taken of a negative
        // number: from item 0 it leads to 9, and from 9 the next is 0.
        s.item = (s.item + (HitNamed(hit, "next item") ? 1 : kItems - 1)) % kItems;
        ShowCatalogueItem(page, s.item);
    }
    return 1;
}

int sel_Purchase(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld*) {
    CPlayerData* pilot = GetCurrentPilot();
    // Without a current pilot there is nothing to price or book, so each message is left
    // unanswered, the way out included.
    if (!pilot) return 1;
    PurchaseState& s = StateOf<PurchaseState>(page);
    if (message == kMenuDraw) DrawPurchasePage(page, *pilot, s);
    if (message == kMenuHover && hit) HoverPurchase(page, hit, *pilot, s);
    if (message == kMenuClick && hit) ClickPurchase(page, hit, *pilot, s);
    return 1;
}

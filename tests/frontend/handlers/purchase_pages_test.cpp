// The purchase order and the catalogue on their built records: orders, the bill, the purchase
// and returns.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/page_builders.h"
#include "tests/frontend/handlers/career_page_fixture.h"

using career_fixture::CareerPageTest;

namespace {

// The position in this table is the item number that Order() takes and also the item's frame in
// the catalogue. Aircraft come first and weapons start at 6, so a weapon's row shows the item
// number less 6: item 7 appears as frame 1.
constexpr const char* kItemNames[10] = {"Ворур Одод", "Ворур ОдодB", "Ворур Одод2", "Райд Зире", "Райд Зире D",
                                        "Супер Райд Зире", "APL-25", "EPSP", "ACP", "ML-50"};

class Purchase : public CareerPageTest {
protected:
    void SetUp() override {
        CareerPageTest::SetUp();
        // Aircraft 0 gives the pilot something to trade in, worth 5000 in the sums below. It is
        // set before the page opens, so the first draw already shows it.
        pilot.SetAircraft(0);
        Open();
    }
    // Builds the page's record anew and draws it, which drops an order in progress but leaves the
    // pilot as he is.
    void Open() {
        Build(InitPurchasePage, sel_Purchase);
        Draw();
    }
    // An order takes two clicks: the name selects the item and the button puts it on the order.
    void Order(int32_t item) {
        Click(kItemNames[item]);
        Click("place order btn");
    }
    // The frames of the shown weapon rows of the order, top down.
    std::vector<int32_t> WeaponRows() {
        std::vector<int32_t> frames;
        for (const char* row : {"purchase weapon inv row1", "purchase weapon inv row2", "purchase weapon inv row3",
                                "purchase weapon inv row4"})
            if (Visible(row)) frames.push_back(Frame(row));
        return frames;
    }
};

TEST_F(Purchase, ASecondAircraftReplacesTheFirstAndTheWeaponsStay) {
    pilot.Credits = 90000;
    Order(7);
    Order(1);
    Order(2);
    EXPECT_TRUE(Visible("purchase AC inv"));
    EXPECT_EQ(Frame("purchase AC inv"), 2);
    EXPECT_EQ(WeaponRows(), std::vector<int32_t>{1});
    // Item 2 costs 40000 and item 7 costs 5000. Had aircraft 1 stayed on the order, its 25000
    // would be in the sum too.
    EXPECT_EQ(Number("purchase"), 40000 + 5000);
    EXPECT_TRUE(Visible("trade in msg"));
    EXPECT_EQ(Number("credit avl"), 90000 + 5000) << "the trade-in is on offer";

    Order(5);
    Order(6);
    Order(8);
    Order(9);
    // Rows follow the sequence of ordering, not the item numbers: weapon 7 came first and keeps
    // the top row.
    EXPECT_EQ(WeaponRows(), (std::vector<int32_t>{1, 0, 2, 3}));
    EXPECT_EQ(Number("purchase"), 50000 + 5000 + 7500 + 6000 + 8000) << "five digits";
}

TEST_F(Purchase, TooLittleMoneyShowsTheNegativeBalanceAndBooksNothing) {
    pilot.Credits = 5000;
    Order(1);
    Click("purchase item");
    EXPECT_TRUE(Visible("insufficient funds"));
    EXPECT_EQ(page.loopFlag[Element("insufficient funds")], 1);
    EXPECT_TRUE(Visible("confirm purchase cover"));
    EXPECT_TRUE(Visible("credit balance negative sign"));
    // 5000 in credits and 5000 for the trade-in, less 25000, is -15000. The digits show the amount
    // alone and a separate element shows the sign.
    EXPECT_EQ(Number("credit balance"), 15000);
    // The click is sent in spite of the cover, so the handler itself must refuse a purchase the
    // pilot cannot pay for.
    Click("confirm purchase item");
    EXPECT_EQ(pilot.Credits, 5000);
    EXPECT_EQ(pilot.aircraft, 0);
}

TEST_F(Purchase, BuyingBooksTheAircraftTheWeaponsAndTheBalance) {
    pilot.Credits = 30000;
    Order(1);
    Order(7);
    Click("purchase item");
    EXPECT_EQ(Frame("msg box"), 2);
    EXPECT_FALSE(Visible("confirm purchase cover"));
    EXPECT_FALSE(Visible("credit balance negative sign"));
    EXPECT_EQ(Number("credit balance"), 30000 + 5000 - 25000 - 5000);
    Click("confirm purchase item");
    EXPECT_EQ(pilot.aircraft, 1);
    EXPECT_TRUE(pilot.IsAircraftIndex(1));
    EXPECT_EQ(pilot.Credits, 5000) << "the trade-in is part of the balance";
    // An owned weapon is stored as its own number and a missing one reads 0, as weapons 2 and 3
    // show in the return test.
    EXPECT_EQ(pilot.GetInventoryWeapon(1), 1);
    EXPECT_EQ(Frame("current AC inv"), 1);
    EXPECT_TRUE(Visible("current weapon inv row1"));
    EXPECT_EQ(Frame("current weapon inv row1"), 1);
    EXPECT_FALSE(Visible("purchase AC inv"));
    EXPECT_TRUE(WeaponRows().empty());
    EXPECT_EQ(Number("purchase"), 0);

    // Weapon 7 and aircraft 1 now belong to the pilot, so neither may come back onto the order.
    Order(7);
    EXPECT_TRUE(WeaponRows().empty()) << "an owned weapon is refused";
    EXPECT_TRUE(Visible("place order cover"));
    Order(1);
    EXPECT_FALSE(Visible("purchase AC inv")) << "so is the aircraft flown";
}

TEST_F(Purchase, AReturnedRowMakesRoomForTheRowsBelow) {
    pilot.Credits = 90000;
    Order(7);
    Order(8);
    Order(9);
    Hover("weapon icon row2");
    // Row 2 holds item 8, which is weapon frame 2; a highlighted icon lies four frames further on.
    EXPECT_EQ(Frame("weapon icon row2"), 2 + 4);
    Click("weapon icon row2");
    // A return also takes two clicks, first the row's icon and then the button. Weapon 3 moves up
    // into the second row, and the bill falls from 19000 to 13000.
    Click("rtn item");
    EXPECT_EQ(WeaponRows(), (std::vector<int32_t>{1, 3}));
    EXPECT_FALSE(Visible("weapon icon row2"));
    EXPECT_EQ(Number("purchase"), 5000 + 8000);
    Click("purchase item");
    Click("confirm purchase item");
    EXPECT_EQ(pilot.GetInventoryWeapon(2), 0) << "the returned weapon is not bought";
    EXPECT_EQ(pilot.GetInventoryWeapon(3), 3);
    // No aircraft was ordered, so no trade-in is added and the balance is simply 77000.
    EXPECT_EQ(pilot.Credits, 90000 - 13000);
}

TEST_F(Purchase, AnOrderGoesWithThePagesRecord) {
    pilot.Credits = 90000;
    Order(3);
    Order(9);
    Open();  // the menus built anew after a flight
    EXPECT_FALSE(Visible("purchase AC inv"));
    EXPECT_TRUE(WeaponRows().empty());
    EXPECT_EQ(Number("purchase"), 0);
    // Confirming on the new record must buy nothing, which shows that the old order is really gone
    // and not merely hidden.
    Click("confirm purchase item");
    EXPECT_EQ(pilot.aircraft, 0);
    EXPECT_EQ(pilot.Credits, 90000);
}

TEST_F(Purchase, TheCatalogueWrapsAndHandsItsItemToTheOrder) {
    Build(InitPurchaseCatalogPage, sel_PurchaseCatalog);
    Draw();
    EXPECT_EQ(Frame("cat pic"), 0);
    // Going back from item 0 wraps to item 9; two steps forward then pass through 0 to 1.
    Click("prev item");
    EXPECT_EQ(Frame("cat pic"), 9);
    Click("next item");
    Click("next item");
    EXPECT_EQ(Frame("cat pic"), 1);
    Click("place order btn");
    EXPECT_EQ(page.nextPageId, 13);

    pilot.Credits = 90000;
    Open();
    EXPECT_EQ(Frame("purchase AC inv"), 1) << "the catalogue's item is in the order";
    // Event 3 has been used up by the time the order page is drawn, so opening the page again
    // would not order the item a second time.
    EXPECT_EQ(FindMenuEvent(3), -1);
}

}  // namespace

/*
 * Checks a sorted list view with two columns, driven directly through the dialog without a modal
 * loop. The first column's text is stored in the items; the second is asked from the procedure by
 * a notification, which it answers by filling in the text. Each item carries a parameter that
 * follows it through sorting, and the tests use it to tell which item a notification means. A
 * manual clock decides whether two clicks make a double click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_control.h"

using namespace platform;

namespace {

constexpr int32_t kList = 1093;

DialogTemplate ListTemplate() {
    DialogTemplate t;
    t.id = 900;
    t.title = "Список";
    t.size = {180, 100};
    // The sort style makes InsertListItem place an item by its text instead of at the end.
    t.controls = {{ControlKind::ListView, kList, "", {4, 4, 176, 80}, kStyleTabStop | kStyleSortAscending},
                  {ControlKind::PushButton, kIdCancel, "Отмена", {120, 84, 176, 98}, kStyleTabStop}};
    return t;
}

// A list of towns whose second column is the parameter, given when asked.
struct ListViewTest : ::testing::Test {
    void SetUp() override {
        // Time stands still unless a test advances it, so the gaps between clicks are exact.
        SetManualClock(1000);
        dialog = Dialog::Create(t, [this](Dialog&, uint32_t message, uint64_t wParam, int64_t lParam) -> int64_t {
            if (message != kMsgNotify || int32_t(wParam) != kList) return 0;
            // For a list view the lParam is a pointer to the notification, and the text written
            // into it is what the list shows.
            auto* notify = reinterpret_cast<ListViewNotify*>(lParam);
            if (notify->code == kNotifyListCellText) {
                ++asked;
                notify->text = "#" + std::to_string(notify->param) + "." + std::to_string(notify->column);
            }
            if (notify->code == kNotifyListDoubleClick) doubleClicked.push_back(notify->param);
            return 0;
        });
        ASSERT_NE(dialog, nullptr);
        dialog->Init(0);
        ASSERT_TRUE(dialog->AddListColumn(kList, 100));
        ASSERT_TRUE(dialog->AddListColumn(kList, 60));
        // The parameter is the count before the insertion, so the towns get 0, 1, 2 and 3 in this
        // order whatever row they land on.
        for (const char* name : {"Мунда", "atoll", "Boat", "Коко"})
            dialog->InsertListItem(kList, name, int64_t(dialog->ListItemCount(kList)));
    }
    // The clock is shared by the whole program, so later tests need the real one back.
    void TearDown() override { UseRealClock(); }

    DialogTemplate t = ListTemplate();
    std::unique_ptr<Dialog> dialog;
    int asked = 0;
    std::vector<int64_t> doubleClicked;
};

TEST_F(ListViewTest, ItemsAreKeptInTextOrderWithTheirParameters) {
    std::vector<std::string> texts;
    std::vector<int64_t> params;
    for (int32_t i = 0; i < dialog->ListItemCount(kList); ++i) {
        texts.push_back(dialog->ListItemText(kList, i));
        params.push_back(dialog->ListItemParam(kList, i));
    }
    // Letters compare as lower case, byte by byte: Latin before Cyrillic.
    EXPECT_EQ(texts, (std::vector<std::string>{"atoll", "Boat", "Коко", "Мунда"}));
    EXPECT_EQ(params, (std::vector<int64_t>{1, 2, 3, 0}));
    EXPECT_EQ(dialog->Selection(kList), -1);
    // The selection stays on its item when another is inserted before it.
    ASSERT_TRUE(dialog->SetSelection(kList, 1));
    EXPECT_EQ(dialog->ListFocusItem(kList), 1);
    // "Abra" sorts before "atoll" and takes row 0, which pushes the selected "Boat" from 1 to 2.
    dialog->InsertListItem(kList, "Abra", 9);
    EXPECT_EQ(dialog->Selection(kList), 2);
    EXPECT_EQ(dialog->ListItemText(kList, dialog->Selection(kList)), "Boat");
    // There are five items by now, so 5 is one past the last row.
    EXPECT_FALSE(dialog->SetSelection(kList, 5));
}

TEST_F(ListViewTest, CellsAfterTheFirstAreAskedFromTheProcedure) {
    EXPECT_EQ(dialog->ListCellText(kList, 0, 0), "atoll");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(dialog->ListCellText(kList, 0, 1), "#1.1");
    EXPECT_EQ(dialog->ListCellText(kList, 3, 1), "#0.1");
    EXPECT_EQ(asked, 2);
    // Row 4 does not exist among four items; the answer is empty text, not an error.
    EXPECT_EQ(dialog->ListCellText(kList, 4, 1), "");
}

// A responder's double click, and two mouse clicks on one row in time, notify the procedure;
// clicks too far apart or on two rows only select.
TEST_F(ListViewTest, ADoubleClickNotifiesAndClicksSelect) {
    ASSERT_TRUE(dialog->DoubleClickListItem(kList, 2));
    EXPECT_EQ(doubleClicked, (std::vector<int64_t>{3}));
    EXPECT_EQ(dialog->Selection(kList), 2);

    const Rect list = dialog->ClientBounds();
    const Rect area = dialog->MapDialogRect({4, 4, 176, 80});
    const int32_t row = ListRowHeight(dialog->BaseUnits());
    // The middle of the row with index 1: one pixel, one whole row and half a row below the list's
    // top. With rows 16 high that is 25 pixels down.
    const Point second{list.left + area.left + 10, list.top + area.top + 1 + row + row / 2};
    dialog->MouseDown(second);
    EXPECT_EQ(dialog->Selection(kList), 1);
    // The presses fall at 1000, 1600 and 1800 ms. The gap of 600 is too long for a double click,
    // the gap of 200 is short enough.
    AdvanceManualClock(600);
    dialog->MouseDown(second);
    EXPECT_EQ(doubleClicked.size(), 1u);
    AdvanceManualClock(200);
    dialog->MouseDown(second);
    EXPECT_EQ(doubleClicked, (std::vector<int64_t>{3, 2}));

    dialog->KeyDown(kVkDown, false);
    EXPECT_EQ(dialog->Selection(kList), 2);
    // From row 2 the first two Ups reach row 0 and the third stays there; the list does not wrap.
    dialog->KeyDown(kVkUp, false);
    dialog->KeyDown(kVkUp, false);
    dialog->KeyDown(kVkUp, false);
    EXPECT_EQ(dialog->Selection(kList), 0);
}

}  // namespace

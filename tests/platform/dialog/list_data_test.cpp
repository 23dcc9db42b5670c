// List boxes whose items carry bytes, and the dialog timers a modal run fires.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/modal_dialog.h"

using namespace platform;

namespace {

constexpr int32_t kListDialog = 901;
constexpr int32_t kList = 1005;

DialogTemplate ListBoxTemplate() {
    DialogTemplate t;
    t.id = kListDialog;
    t.title = "Сессии";
    t.size = {180, 100};
    t.controls = {{ControlKind::ListView, kList, "", {4, 4, 176, 80}, kStyleTabStop},
                  {ControlKind::PushButton, kIdCancel, "Отмена", {120, 84, 176, 98}, kStyleTabStop}};
    return t;
}

std::vector<ListDataItem> Items(const std::vector<uint8_t>& ids) {
    std::vector<ListDataItem> items;
    for (uint8_t id : ids) items.push_back({"сессия " + std::to_string(id), {id, uint8_t(id + 1)}});
    return items;
}

TEST(ListData, ARefillKeepsTheSelectionByItsBytes) {
    std::vector<int32_t> heard;
    auto d = Dialog::Create(ListBoxTemplate(), [&](Dialog&, uint32_t message, uint64_t, int64_t lParam) -> int64_t {
        if (message == kMsgNotify && reinterpret_cast<ListViewNotify*>(lParam)->code == kNotifyListSelChange)
            heard.push_back(reinterpret_cast<ListViewNotify*>(lParam)->item);
        return 0;
    });
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->RefillList(kList, Items({})));
    EXPECT_EQ(d->Selection(kList), -1);
    ASSERT_TRUE(d->RefillList(kList, Items({5, 7, 9})));
    EXPECT_EQ(d->Selection(kList), 0) << "the first row when nothing was chosen";
    d->PickListItem(kList, 2);
    EXPECT_EQ(heard, std::vector<int32_t>{2});
    const struct {
        std::vector<uint8_t> ids;
        int32_t selected;
    } refills[] = {
        {{3, 9, 7}, 1},  // sessions come: the chosen one moves with its bytes
        {{9}, 0},        // and go
        {{4, 5}, 0},     // the chosen one is gone: the first row
        {{}, -1},
    };
    for (const auto& r : refills) {
        ASSERT_TRUE(d->RefillList(kList, Items(r.ids)));
        EXPECT_EQ(d->Selection(kList), r.selected);
        EXPECT_EQ(d->ListItemCount(kList), int32_t(r.ids.size()));
    }
    EXPECT_EQ(heard.size(), 1u) << "a refill is no choice of the user";
    d->AddListDataItem(kList, "одна", {42});
    EXPECT_EQ(d->ListItemData(kList, 0), std::vector<uint8_t>{42});
    EXPECT_EQ(d->ListItemText(kList, 0), "одна");
    EXPECT_TRUE(d->ListItemData(kList, 1).empty());
    EXPECT_FALSE(d->RefillList(kIdCancel, {})) << "no list view";
}

// A headless run with a responder keeps a dialog with timers open and hands it to the responder
// after every tick, on the real clock or a manual one; without a responder it ends as Cancel
// would.
TEST(ListData, TimersTickForTheResponder) {
    RegisterDialogTemplate(ListBoxTemplate());
    UseRealClock();
    int ticks = 0, answered = 0;
    auto procedure = [&](Dialog& d, uint32_t message, uint64_t wParam, int64_t) -> int64_t {
        if (message == kMsgInitDialog) d.SetTimer(7, 20);
        if (message == kMsgTimer && wParam == 7) ++ticks;
        return 0;
    };
    SetDialogResponder([&](Dialog& d) {
        ++answered;
        if (ticks == 3) d.End(1);
    });
    const double start = WallSeconds();
    EXPECT_EQ(RunModalDialog(nullptr, kListDialog, procedure, 0), 1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(answered, 4) << "once opened, then after each tick";
    EXPECT_GE(WallSeconds() - start, 0.05);
    SetDialogResponder(nullptr);
    ticks = 0;
    EXPECT_EQ(RunModalDialog(nullptr, kListDialog, procedure, 0), kIdCancel);
    EXPECT_EQ(ticks, 0);

    // A manual clock, which nothing else moves while the dialog holds the loop, moves with the wait.
    SetManualClock(5000);
    SetDialogResponder([&](Dialog& d) {
        if (ticks == 3) d.End(1);
    });
    EXPECT_EQ(RunModalDialog(nullptr, kListDialog, procedure, 0), 1);
    EXPECT_EQ(ticks, 3);
    EXPECT_GE(ClockMs(), 5060u);
    SetDialogResponder(nullptr);
    UseRealClock();
}

}  // namespace

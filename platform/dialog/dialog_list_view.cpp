// The list view: report rows of an item's text and the cells its procedure gives on demand.
#include <algorithm>

#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/base/runtime.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_control.h"
#include "platform/video/code_page.h"

namespace platform {
namespace {

// Two clicks on one item within this time are a double click.
constexpr uint32_t kDoubleClickMs = 500;

}  // namespace

// An unknown id gives null without a log line here; only a control of another kind is logged.
Dialog::Control* Dialog::FindList(int32_t id) {
    Control* c = Find(id);
    if (c && c->kind != ControlKind::ListView) {
        LogLine("Dialog %d: control %d is no list view", int(templateId_), int(id));
        return nullptr;
    }
    return c;
}

const Dialog::Control* Dialog::FindList(int32_t id) const { return const_cast<Dialog*>(this)->FindList(id); }

bool Dialog::AddListColumn(int32_t id, int32_t width) {
    Control* c = FindList(id);
    if (!c) return false;
    c->columns.push_back(std::max(width, 0));
    return true;
}

int32_t Dialog::InsertListItem(int32_t id, std::string_view utf8, int64_t param) {
    Control* c = FindList(id);
    if (!c) return -1;
    ListItem item{Utf8ToCp1251(utf8), param};
    auto at = c->items.end();
    // upper_bound needs the items already in StrICmp order, and it puts a new item behind its
    // equals: "b" added to "a", "b", "b" gets index 3. Without the style the item goes last.
    if (c->styles & kStyleSortAscending)
        at = std::upper_bound(c->items.begin(), c->items.end(), item, [](const ListItem& a, const ListItem& b) {
            return StrICmp(a.text.c_str(), b.text.c_str()) < 0;
        });
    // The index is taken before the insert, which invalidates the iterator. A selection or focus
    // of -1 is below any index, so it stays -1.
    const int32_t index = int32_t(at - c->items.begin());
    c->items.insert(at, std::move(item));
    // The selected and focused items stay the same items.
    for (int32_t* kept : {&c->selection, &c->focusItem})
        if (*kept >= index) ++*kept;
    return index;
}

int32_t Dialog::ListItemCount(int32_t id) const {
    const Control* c = FindList(id);
    return c ? int32_t(c->items.size()) : 0;
}

std::string Dialog::ListItemText(int32_t id, int32_t index) const {
    const Control* c = FindList(id);
    if (!c || index < 0 || index >= int32_t(c->items.size())) return {};
    return Cp1251ToUtf8(c->items[size_t(index)].text);
}

int64_t Dialog::ListItemParam(int32_t id, int32_t index) const {
    const Control* c = FindList(id);
    if (!c || index < 0 || index >= int32_t(c->items.size())) return 0;
    return c->items[size_t(index)].param;
}

int32_t Dialog::ListFocusItem(int32_t id) const {
    const Control* c = FindList(id);
    return c ? c->focusItem : -1;
}

std::string Dialog::CellText(const Control& c, int32_t index, int32_t column) {
    if (index < 0 || index >= int32_t(c.items.size())) return {};
    if (column == 0) return Cp1251ToUtf8(c.items[size_t(index)].text);
    ListViewNotify request{kNotifyListCellText, index, column, c.items[size_t(index)].param, {}};
    Send(kMsgNotify, uint64_t(c.id), reinterpret_cast<int64_t>(&request));
    return request.text;
}

std::string Dialog::ListCellText(int32_t id, int32_t index, int32_t column) {
    const Control* c = FindList(id);
    return c ? CellText(*c, index, column) : std::string();
}

void Dialog::ClickListRow(Control& c, int32_t index) {
    if (index < 0 || index >= int32_t(c.items.size())) return;
    // The old selection is compared before it is overwritten, so a click on the selected row sends
    // no selection change.
    const bool moved = index != c.selection;
    c.selection = c.focusItem = index;
    if (moved) NotifyListSelection(c);
    const uint32_t now = ClockMs();
    // Unsigned subtraction stays right when the millisecond count wraps: a click at 0xFFFFFF00 and
    // one at 0x10 are 272 ms apart, within the limit.
    const bool twice = c.clickedItem == index && now - c.clickedMs <= kDoubleClickMs;
    // A completed double click forgets its item, so a third quick click starts a new pair instead
    // of making a second double click.
    c.clickedItem = twice ? -1 : index;
    c.clickedMs = now;
    if (!twice) return;
    ListViewNotify notify{kNotifyListDoubleClick, index, 0, c.items[size_t(index)].param, {}};
    Send(kMsgNotify, uint64_t(c.id), reinterpret_cast<int64_t>(&notify));
}

bool Dialog::PickListItem(int32_t id, int32_t index) {
    return Act(id, ControlKind::ListView, [&](Dialog& d, Control& c) {
        // Forgetting the earlier click keeps two quick picks of one row from counting as a double
        // click.
        c.clickedItem = -1;
        d.ClickListRow(c, index);
    });
}

bool Dialog::DoubleClickListItem(int32_t id, int32_t index) {
    return Act(id, ControlKind::ListView, [&](Dialog& d, Control& c) {
        // The pair starts afresh, so the first call only selects and records the click, and the
        // second reports the double click. A selection change is thus heard before it.
        c.clickedItem = -1;
        d.ClickListRow(c, index);
        d.ClickListRow(c, index);
    });
}

}  // namespace platform

// List views as list boxes: items that carry bytes, refilled with the selection kept by them.
#include <algorithm>

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_control.h"
#include "platform/video/code_page.h"

namespace platform {

// The item goes at the end even in a list with kStyleSortAscending, so the indexes of the items
// before it hold.
int32_t Dialog::AddListDataItem(int32_t id, std::string_view utf8, std::vector<uint8_t> data) {
    Control* c = FindList(id);
    if (!c) return -1;
    c->items.push_back(ListItem{Utf8ToCp1251(utf8), 0, std::move(data)});
    return int32_t(c->items.size()) - 1;
}

std::vector<uint8_t> Dialog::ListItemData(int32_t id, int32_t index) const {
    const Control* c = FindList(id);
    if (!c || index < 0 || index >= int32_t(c->items.size())) return {};
    return c->items[size_t(index)].data;
}

// The selection follows the item's bytes, not its index or text. If {7} was selected, a refill of
// {3}, {7}, {7} selects index 1, the first match. Without a match the first row is selected, or -1
// in an empty list. No selection notification is sent.
bool Dialog::RefillList(int32_t id, std::vector<ListDataItem> items) {
    Control* c = FindList(id);
    if (!c) return false;
    std::vector<uint8_t> kept;
    if (c->selection >= 0 && c->selection < int32_t(c->items.size())) kept = c->items[size_t(c->selection)].data;
    c->items.clear();
    int32_t selected = -1;
    for (ListDataItem& item : items) {
        // The size before push_back is this item's coming index. The comparison must precede the
        // move, which gives the bytes away.
        if (selected < 0 && !kept.empty() && item.data == kept) selected = int32_t(c->items.size());
        c->items.push_back(ListItem{Utf8ToCp1251(item.text), 0, std::move(item.data)});
    }
    if (selected < 0 && !c->items.empty()) selected = 0;
    c->selection = c->focusItem = selected;
    c->clickedItem = -1;
    return true;
}

void Dialog::NotifyListSelection(const Control& c) {
    const int32_t index = c.selection;
    ListViewNotify notify{kNotifyListSelChange, index, 0, index >= 0 ? c.items[size_t(index)].param : 0, {}};
    Send(kMsgNotify, uint64_t(c.id), reinterpret_cast<int64_t>(&notify));
}

}  // namespace platform

#pragma once
// The state of one control, shared by the dialog's model, input and drawing files.
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"

namespace platform {

// An edit without a limit of its own holds this many characters.
inline constexpr int32_t kDefaultEditLimit = 30000;
// The frame around the client area and the caption above it, in pixels.
inline constexpr int32_t kDialogBorder = 3;
int32_t CaptionHeight(Size baseUnits);
// A tab control's header row and the margin between its outline and its display area.
int32_t TabHeaderHeight(Size baseUnits);
inline constexpr int32_t kTabMargin = 4;
// A trackbar's thumb and the margin of its channel at each end.
inline constexpr int32_t kThumbWidth = 10;
// A drop-down list's rows below its box.
int32_t ListRowHeight(Size baseUnits);

// A list view's item: its text (code page 1251), the caller's parameter and the bytes it carries.
struct ListItem {
    std::string text;
    int64_t param = 0;
    std::vector<uint8_t> data;
};

struct Dialog::Control {
    ControlKind kind = ControlKind::Static;
    int32_t id = 0;
    std::string text;  // code page 1251
    Rect rect;         // client pixels
    uint32_t styles = 0;
    int32_t limit = kDefaultEditLimit;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    int32_t rangeMin = 0, rangeMax = 0, position = 0;
    int32_t tickStep = 0;
    std::vector<std::string> entries;  // code page 1251
    int32_t selection = -1;
    // A list view's columns (pixel widths), items and focused item.
    std::vector<int32_t> columns;
    std::vector<ListItem> items;
    int32_t focusItem = -1;
    // Its last click, to tell a double click.
    int32_t clickedItem = -1;
    uint32_t clickedMs = 0;

    int32_t Count() const { return int32_t(kind == ControlKind::ListView ? items.size() : entries.size()); }

    bool Focusable() const {
        return enabled && visible && kind != ControlKind::Static && kind != ControlKind::GroupBox;
    }
    bool IsButton() const {
        return kind == ControlKind::PushButton || kind == ControlKind::CheckBox || kind == ControlKind::RadioButton;
    }
};

}  // namespace platform

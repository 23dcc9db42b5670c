#pragma once
#include <cstdint>
#include <string>

#include "platform/video/messages.h"

namespace platform {

// The messages a dialog procedure receives, with the classic numbers. kMsgCommand comes
// from messages.h: word parameter = control id | notification << 16.
inline constexpr uint32_t kMsgInitDialog = 0x0110;  // long parameter: the caller's parameter
inline constexpr uint32_t kMsgNotify = 0x004E;      // word: control id, long: notification
inline constexpr uint32_t kMsgTimer = 0x0113;       // word: timer id
inline constexpr uint32_t kMsgHScroll = 0x0114;     // word: scroll code | position << 16, long: control id

// Command notifications.
inline constexpr uint32_t kNotifyClicked = 0;
inline constexpr uint32_t kNotifySelChange = 1;  // a drop-down's selection
inline constexpr uint32_t kNotifyEditChange = 0x0300;
// Notify code of a tab control whose selection changed (the long parameter itself).
inline constexpr int64_t kNotifyTabSelChange = -551;

// A list view's notifications: the long parameter is the address of a ListViewNotify.
inline constexpr int64_t kNotifyListCellText = -150;   // fill `text` with the cell's text (UTF-8)
inline constexpr int64_t kNotifyListDoubleClick = -3;  // an item was double-clicked
inline constexpr int64_t kNotifyListSelChange = -101;  // the user selected another item
struct ListViewNotify {
    int64_t code = 0;
    int32_t item = -1;
    int32_t column = 0;
    int64_t param = 0;  // the item's parameter
    std::string text;
};

// Scroll codes of a trackbar.
inline constexpr uint32_t kScrollLineUp = 0;
inline constexpr uint32_t kScrollLineDown = 1;
inline constexpr uint32_t kScrollPageUp = 2;
inline constexpr uint32_t kScrollPageDown = 3;
inline constexpr uint32_t kScrollThumbPosition = 4;
inline constexpr uint32_t kScrollThumbTrack = 5;
inline constexpr uint32_t kScrollTop = 6;
inline constexpr uint32_t kScrollBottom = 7;

// The end codes of the two standard buttons; Escape sends kIdCancel.
inline constexpr int32_t kIdOk = 1;
inline constexpr int32_t kIdCancel = 2;

inline constexpr uint64_t CommandParam(int32_t id, uint32_t notification) {
    return uint64_t(uint16_t(id)) | (uint64_t(uint16_t(notification)) << 16);
}
inline constexpr int32_t CommandId(uint64_t wParam) { return int32_t(wParam & 0xFFFF); }
inline constexpr uint32_t CommandNotification(uint64_t wParam) { return uint32_t((wParam >> 16) & 0xFFFF); }

}  // namespace platform

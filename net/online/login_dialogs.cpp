// The login's dialog resources, 134 the arena list and 135 the call sign.
#include "net/online/symain.h"

#include <utility>

#include "platform/dialog/dialog_template.h"

// Builds both dialogs as plain data and moves them into the registry under the ids that
// RunLoginDialog later asks for. BeginSession calls this on every login, so registering the same
// two ids again has to stay harmless.
void SymainKeepInstance() {
    using platform::ControlKind;
    platform::DialogTemplate arenas;
    arenas.id = kArenaDialogId;
    arenas.title = "Выбор арены";
    arenas.size = {186, 140};
    // Rectangles are left, top, right, bottom, not width and height: the join button ends at 124
    // and the cancel button begins at 129, a gap of 5.
    arenas.controls = {
        {ControlKind::Static, -1, "Выберите арену", {7, 5, 179, 15}},
        {ControlKind::ListView,
         kArenaListId,
         "",
         {7, 18, 179, 112},
         platform::kStyleTabStop | platform::kStyleSortAscending},
        {ControlKind::PushButton, kJoinButtonId, "Присоединиться", {60, 119, 124, 133}, platform::kStyleTabStop},
        {ControlKind::PushButton, platform::kIdCancel, "Отмена", {129, 119, 179, 133}, platform::kStyleTabStop},
    };
    platform::RegisterDialogTemplate(std::move(arenas));

    platform::DialogTemplate callsign;
    callsign.id = kCallsignDialogId;
    callsign.title = "Позывной";
    callsign.size = {150, 62};
    // The edit's last value, 6, goes with the six-digit ID its label asks for; change them
    // together.
    callsign.controls = {
        {ControlKind::Static, -1, "Введите 6-значный ID", {7, 5, 143, 15}},
        {ControlKind::Edit, kCallsignEditId, "", {7, 18, 143, 31}, platform::kStyleTabStop, 6},
        {ControlKind::PushButton,
         kCallsignOkId,
         "OK",
         {30, 40, 80, 55},
         platform::kStyleTabStop | platform::kStyleDefault},
        {ControlKind::PushButton, kCallsignExitId, "Выход", {90, 40, 140, 55}, platform::kStyleTabStop},
    };
    platform::RegisterDialogTemplate(std::move(callsign));
}

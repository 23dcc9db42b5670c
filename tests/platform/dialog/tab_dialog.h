/*
 * Provides templates and procedures for a frame dialog with two tabs, each showing a page of its
 * own. RegisterTabTemplates must run first, because the frame and its pages are opened by id. On
 * init the frame's procedure adds the tab control, places it, stores the page area in TabState and
 * opens the first page; a later change of tab opens the matching page in that same area. The pages
 * write what they hear into the same TabState.
 */
#pragma once
// A frame and two pages shaped like the settings dialog: the tab control is made at run time
// and each tab recreates its page as a modeless child.
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"

namespace dialog_test {

using namespace platform;

inline constexpr int32_t kFrameId = 938, kFirstPage = 939, kSecondPage = 940;
inline constexpr int32_t kTabs = 1200, kJoystick = 1086, kSky = 1011, kDistance = 1023, kRudder = 1014, kVolume = 1019;

inline void RegisterTabTemplates() {
    DialogTemplate frame{kFrameId, "Настройки", {420, 300}, "MS Sans Serif", 8, {}};
    frame.controls = {
        {ControlKind::Static, 1000, "Настройки игры", {8, 4, 120, 14}},
        {ControlKind::PushButton, kIdOk, "OK", {250, 4, 300, 16}, kStyleGroup | kStyleTabStop | kStyleDefault},
        {ControlKind::PushButton, kIdCancel, "Отмена", {306, 4, 356, 16}, kStyleGroup | kStyleTabStop},
        {ControlKind::PushButton, kJoystick, "Джойстик", {362, 4, 412, 16}, kStyleGroup | kStyleTabStop},
    };
    RegisterDialogTemplate(frame);
    DialogTemplate first{kFirstPage, "", {280, 150}, "MS Sans Serif", 8, {}};
    first.controls = {
        {ControlKind::GroupBox, 1001, "Настройки графики", {4, 4, 200, 100}},
        {ControlKind::CheckBox, kSky, "Текстуры неба", {10, 16, 120, 28}, kStyleGroup | kStyleTabStop},
        {ControlKind::Trackbar, kDistance, "", {10, 40, 150, 60}, kStyleGroup | kStyleTabStop, 0, 0, 4, 1},
    };
    RegisterDialogTemplate(first);
    DialogTemplate second{kSecondPage, "", {280, 150}, "MS Sans Serif", 8, {}};
    second.controls = {
        {ControlKind::CheckBox, kRudder, "Управление рулями вручную", {10, 16, 160, 28}, kStyleGroup | kStyleTabStop},
        {ControlKind::Trackbar, kVolume, "", {10, 40, 150, 60}, kStyleGroup | kStyleTabStop, 0, -5000, 0, 500},
    };
    RegisterDialogTemplate(second);
}

// Both procedures hold a reference to it, so it must outlive the frame and its pages.
struct TabState {
    Rect display;
    std::vector<std::string> pages;  // what the pages heard
};

inline DialogProcedure PageProcedure(TabState& state) {
    return [&state](Dialog& d, uint32_t message, uint64_t wParam, int64_t) -> int64_t {
        if (message == kMsgInitDialog) state.pages.push_back("init " + std::to_string(d.TemplateId()));
        if (message == kMsgCommand) state.pages.push_back("command " + std::to_string(CommandId(wParam)));
        return 0;
    };
}

inline DialogProcedure FrameProcedure(TabState& state) {
    return [&state](Dialog& d, uint32_t message, uint64_t wParam, int64_t lParam) -> int64_t {
        // Tab 0 gives the first page and any other selection the second. It reads state.display,
        // so that must be set before the first call.
        auto showPage = [&] {
            d.CreateChild(d.Selection(kTabs) == 0 ? kFirstPage : kSecondPage, state.display, PageProcedure(state), 0);
        };
        switch (message) {
            case kMsgInitDialog: {
                d.AddControl(ControlKind::Tab, kTabs, {}, kStyleGroup | kStyleTabStop);
                d.AddEntry(kTabs, "Графика");
                d.AddEntry(kTabs, "Св-ва игры");
                d.SetSelection(kTabs, 0);
                Rect r{0, 0, 600, 340};
                // Turns the wanted page area into the outer rectangle of a tab control around it;
                // the call with false below turns it back after the move.
                d.AdjustTabRect(kTabs, true, &r);
                const Size base = d.BaseUnits();
                // Shifts the rectangle so that its corner lands just past (10, 100). If the outer
                // rectangle began at (-4, -24) and the base were 6 by 13, dx would be 15 and dy
                // 125, putting the corner at (11, 101).
                const int32_t dx = base.cx / 4 + 10 - r.left, dy = base.cy / 8 + 100 - r.top;
                r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
                state.display = r;
                d.AdjustTabRect(kTabs, false, &state.display);
                d.MoveControl(kTabs, r);
                d.SetSize(640, 480);
                // Comes last, as it needs both the chosen tab and the finished page area.
                showPage();
                return 1;
            }
            case kMsgNotify:
                // For a tab control the lParam is the notification code itself, not a pointer as
                // it is for a list view.
                if (int32_t(wParam) == kTabs && lParam == kNotifyTabSelChange) showPage();
                return 1;
            case kMsgCommand:
                // These three buttons end the frame with their own id, so the caller can tell from
                // the result which one was pressed.
                if (CommandId(wParam) == kIdOk || CommandId(wParam) == kIdCancel || CommandId(wParam) == kJoystick)
                    d.End(CommandId(wParam));
                return 1;
            default: return 0;
        }
    };
}

}  // namespace dialog_test

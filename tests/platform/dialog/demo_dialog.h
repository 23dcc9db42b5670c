/*
 * Builds the template of a small test dialog, the procedure that runs it, and helpers that turn
 * its controls into frame pixels. A test hands the template and procedure to Dialog::Create. The
 * procedure fills the drop-down at init, then logs messages into a DemoRecord that the test owns
 * and, on OK, copies the controls' values there. FrameRect finds a control's pixels, and the other
 * helpers turn that rectangle into a point to click or sample.
 */
#pragma once
// A dialog with every control kind, and a procedure that writes down what it hears.
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_control.h"

namespace dialog_test {

using namespace platform;

inline constexpr int32_t kDemoId = 900;
// The three filter ids must stay consecutive and in this order, since CheckRadioButton takes them
// as a range and the OK branch walks from the first to the last. 1000 and 1003 are taken as well,
// by the label and the group box in the template.
enum : int32_t {
    kName = 1001,
    kFog = 1002,
    kFilterNone = 1004,
    kFilterBilinear = 1005,
    kFilterTrilinear = 1006,
    kDetail = 1007,
    kDriver = 1008,
    kDisabled = 1009,
    kHidden = 1010,
};

inline DialogTemplate DemoTemplate() {
    DialogTemplate t;
    t.id = kDemoId;
    t.title = "Проба";
    t.size = {220, 150};
    // Rectangles are left, top, right, bottom in dialog units, not pixels. Of the three radio
    // buttons only the first carries the group and tab-stop flags; the other two continue its
    // group, which ends at the trackbar's own group flag.
    t.controls = {
        {ControlKind::Static, 1000, "Имя пилота:", {8, 8, 70, 18}},
        {ControlKind::Edit, kName, "", {72, 6, 150, 18}, kStyleGroup | kStyleTabStop, 6},
        {ControlKind::CheckBox, kFog, "Туман", {8, 24, 100, 36}, kStyleGroup | kStyleTabStop},
        {ControlKind::GroupBox, 1003, "Фильтр текстур", {8, 40, 110, 90}, kStyleGroup},
        {ControlKind::RadioButton, kFilterNone, "Нет", {14, 50, 100, 62}, kStyleGroup | kStyleTabStop},
        {ControlKind::RadioButton, kFilterBilinear, "Билинейн.", {14, 62, 100, 74}},
        {ControlKind::RadioButton, kFilterTrilinear, "Трилин. Мип-мэп", {14, 74, 108, 86}},
        {ControlKind::Trackbar, kDetail, "", {116, 44, 212, 64}, kStyleGroup | kStyleTabStop, 0, 0, 4, 1},
        {ControlKind::DropDown, kDriver, "", {116, 72, 212, 84}, kStyleGroup | kStyleTabStop},
        {ControlKind::PushButton, kDisabled, "Нельзя", {8, 96, 60, 110}, kStyleGroup | kStyleTabStop | kStyleDisabled},
        {ControlKind::PushButton, kHidden, "Скрыто", {64, 96, 116, 110}, kStyleGroup | kStyleTabStop | kStyleHidden},
        {ControlKind::PushButton, kIdOk, "OK", {100, 128, 150, 142}, kStyleGroup | kStyleTabStop | kStyleDefault},
        {ControlKind::PushButton, kIdCancel, "Отмена", {160, 128, 210, 142}, kStyleGroup | kStyleTabStop},
    };
    return t;
}

// What the procedure heard, one line a message, and the values it read when OK was pressed.
struct DemoRecord {
    std::vector<std::string> trace;
    std::string name;  // code page 1251, as the game's text fields keep it
    bool fog = false;
    // The id of the checked radio button, such as 1005, not its index; 0 if none was found.
    int32_t filter = 0;
    int32_t detail = -1;
    // An index in the order the entries were added. It starts at -1 so that an unread value
    // differs from the first entry, 0.
    int32_t driver = -1;
};

// The record is captured by reference, so it must outlive the dialog. Cancel adds its trace line
// but leaves the values at their defaults.
inline DialogProcedure DemoProcedure(DemoRecord& record) {
    return [&record](Dialog& d, uint32_t message, uint64_t wParam, int64_t lParam) -> int64_t {
        switch (message) {
            case kMsgInitDialog:
                record.trace.push_back("init " + std::to_string(lParam));
                for (const char* name : {"Программный", "Аппаратный", "Эталонный"}) d.AddEntry(kDriver, name);
                d.SetSelection(kDriver, 0);
                d.CheckRadioButton(kFilterNone, kFilterTrilinear, kFilterNone);
                return 1;
            case kMsgCommand:
                record.trace.push_back("command " + std::to_string(CommandId(wParam)) + " " +
                                       std::to_string(CommandNotification(wParam)));
                if (CommandId(wParam) == kIdOk) {
                    // The controls are read before End, while the dialog is still running.
                    record.name = d.TextBytes(kName);
                    record.fog = d.IsChecked(kFog);
                    for (int32_t id = kFilterNone; id <= kFilterTrilinear; ++id)
                        if (d.IsChecked(id)) record.filter = id;
                    record.detail = d.TrackbarPosition(kDetail);
                    record.driver = d.Selection(kDriver);
                    d.End(kIdOk);
                }
                if (CommandId(wParam) == kIdCancel) d.End(kIdCancel);
                return 1;
            case kMsgHScroll:
                record.trace.push_back("scroll " + std::to_string(lParam) + " " + std::to_string(wParam >> 16));
                return 0;
            case kMsgNotify:
                record.trace.push_back("notify " + std::to_string(wParam) + " " + std::to_string(lParam));
                return 0;
            default: return 0;
        }
    };
}

// A control's rectangle in frame pixels, laid out as the dialog lays it out.
inline Rect FrameRect(const Dialog& d, const DialogTemplate& t, int32_t id) {
    // Mapped rectangles count from the client area's corner, so that corner is added. An id the
    // template lacks gives an empty rectangle.
    const Rect client = d.ClientBounds();
    for (const ControlTemplate& c : t.controls)
        if (c.id == id) {
            const Rect r = d.MapDialogRect(c.rect);
            return {client.left + r.left, client.top + r.top, client.left + r.right, client.top + r.bottom};
        }
    return {};
}

inline Point Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The point of a trackbar's channel at a position.
inline Point TrackbarPoint(const Rect& r, int32_t position, int32_t maximum) {
    // The thumb's centre travels the width less one thumb, so position 0 is half a thumb in from
    // the left and the maximum half a thumb in from the right. Positions count from 0, and the
    // maximum must not be 0.
    return {r.left + kThumbWidth / 2 + position * (r.Width() - kThumbWidth) / maximum, Centre(r).y};
}

// The middle of a drop-down's open list row.
inline Point ListPoint(const Dialog& d, const Rect& box, int32_t row) {
    const int32_t height = ListRowHeight(d.BaseUnits());
    // Rows begin one pixel below the box. With rows 10 high, the middle of row 1 is at bottom + 1
    // + 10 + 5 = bottom + 16.
    return {Centre(box).x, box.bottom + 1 + row * height + height / 2};
}

}  // namespace dialog_test

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/dialog_messages.h"
#include "platform/dialog/dialog_template.h"

namespace platform {

class DeviceContext;
class Dialog;
class Font;

// A list item's text (UTF-8) and the bytes it carries.
struct ListDataItem {
    std::string text;
    std::vector<uint8_t> data;
};

// A dialog procedure in message style: (dialog, message, word, long) -> the message's result.
using DialogProcedure = std::function<int64_t(Dialog& dialog, uint32_t message, uint64_t wParam, int64_t lParam)>;

// One open dialog: its controls and their values, laid out in frame pixels, and its procedure.
// A modal run (modal_dialog.h) owns the top one and feeds it input; a page of a tab control is
// a modeless child inside it. Operations name controls by id; an id that is not there is an
// error in the log and changes nothing. Texts go in and come out as UTF-8; TextBytes gives the
// code-page-1251 bytes the game's text fields hold.
class Dialog {
public:
    // Null, with the reason in the log, when the template's font cannot be made.
    static std::unique_ptr<Dialog> Create(const DialogTemplate& dialogTemplate, DialogProcedure procedure);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    int32_t TemplateId() const { return templateId_; }
    // Sends the init message with the caller's parameter (and to nothing else first).
    void Init(int64_t param);

    // Ending. A child ends the dialog it lives in.
    void End(int64_t code);
    bool Ended() const;
    // Ends the dialog as its id 2 would: the procedure hears that command, and the dialog ends
    // with 2 when the procedure leaves it open.
    void Cancel();
    int64_t EndCode() const;

    // Texts: an edit keeps at most its limit, in characters.
    bool SetText(int32_t id, std::string_view utf8);
    std::string Text(int32_t id) const;
    std::string TextBytes(int32_t id) const;
    // Buttons.
    bool CheckButton(int32_t id, bool checked);
    bool IsChecked(int32_t id) const;
    // Checks `id` and clears the other radio buttons of first..last.
    bool CheckRadioButton(int32_t first, int32_t last, int32_t id);
    bool Enable(int32_t id, bool enabled);
    bool Show(int32_t id, bool visible);
    bool IsEnabled(int32_t id) const;
    bool IsVisible(int32_t id) const;
    // Trackbars: the position stays inside the range.
    bool SetTrackbarRange(int32_t id, int32_t minimum, int32_t maximum);
    bool SetTrackbarPosition(int32_t id, int32_t position);
    int32_t TrackbarPosition(int32_t id) const;
    // Drop-down lists and tab controls: entries, selection (-1 none).
    int32_t AddEntry(int32_t id, std::string_view utf8);  // the new entry's index, -1 on error
    bool ClearEntries(int32_t id);
    int32_t EntryCount(int32_t id) const;
    std::string Entry(int32_t id, int32_t index) const;
    bool SetSelection(int32_t id, int32_t index);
    int32_t Selection(int32_t id) const;
    // List views in report view: columns of pixel widths, items of a text and a parameter (in
    // text order with kStyleSortAscending), one selected item (also SetSelection / Selection,
    // which move the focused item too). The first column shows the item's text; the others'
    // cells are asked from the procedure when shown (kNotifyListCellText).
    bool AddListColumn(int32_t id, int32_t width);
    int32_t InsertListItem(int32_t id, std::string_view utf8, int64_t param);  // its index, -1 on error
    int32_t ListItemCount(int32_t id) const;
    std::string ListItemText(int32_t id, int32_t index) const;
    int64_t ListItemParam(int32_t id, int32_t index) const;
    int32_t ListFocusItem(int32_t id) const;
    std::string ListCellText(int32_t id, int32_t index, int32_t column);
    // List views used as list boxes, whose items carry bytes of their own (a connection, a
    // session's id). A refill replaces the items and keeps the selected item by its bytes, or
    // selects the first row when it is gone. The procedure hears kNotifyListSelChange when the
    // user moves the selection.
    int32_t AddListDataItem(int32_t id, std::string_view utf8, std::vector<uint8_t> data);
    std::vector<uint8_t> ListItemData(int32_t id, int32_t index) const;
    bool RefillList(int32_t id, std::vector<ListDataItem> items);
    // Timers of the top dialog, which end with it: every `periodMs` the modal run sends kMsgTimer
    // with the timer's id; setting an id again restarts it.
    bool SetTimer(int32_t timerId, uint32_t periodMs);
    bool HasTimers() const { return !Root().timers_.empty(); }
    // Milliseconds until the next timer is due (0 when one is), -1 when none runs.
    int64_t UntilNextTimer() const;
    // Sends kMsgTimer for every timer that is due; true when one was.
    bool FireTimers();
    // A control added at run time (the tab control), with its rectangle in client pixels.
    bool AddControl(ControlKind kind, int32_t id, const Rect& rect, uint32_t styles = 0);
    bool MoveControl(int32_t id, const Rect& rect);
    // A tab control's window rectangle from its display area (larger) or back, client pixels.
    bool AdjustTabRect(int32_t id, bool larger, Rect* rect) const;
    // A modeless child from a registered template with its top-left at area's; null (logged)
    // when the template is not found. The one child there is is replaced.
    Dialog* CreateChild(int32_t templateId, const Rect& area, DialogProcedure procedure, int64_t param);
    void DestroyChild();
    Dialog* Child() const { return child_.get(); }
    bool SetFocus(int32_t id);
    int32_t FocusId() const;  // 0 when nothing has the focus
    // The font's base units in pixels and a rectangle of dialog units in client pixels.
    Size BaseUnits() const { return baseUnits_; }
    Rect MapDialogRect(const Rect& units) const;
    // The dialog's outer size in pixels, kept centred in the frame.
    void SetSize(int32_t width, int32_t height);
    Rect Bounds() const;        // outer rectangle in frame pixels
    Rect ClientBounds() const;  // client area in frame pixels

    // What a user does: the same paths as keys and clicks, the same messages to the procedure.
    bool Click(int32_t id);  // push, check or radio button
    bool Type(int32_t id, std::string_view utf8);
    bool Backspace(int32_t id);
    bool MoveTrackbar(int32_t id, int32_t position);
    bool Choose(int32_t id, int32_t index);  // a drop-down entry
    bool SelectTab(int32_t id, int32_t index);
    bool PickListItem(int32_t id, int32_t index);
    bool DoubleClickListItem(int32_t id, int32_t index);
    // Keys by virtual-key code, a typed code-page-1251 character, and the left mouse button at
    // a frame pixel.
    void KeyDown(uint32_t vk, bool shift);
    void Character(uint8_t byte);
    void MouseDown(Point at);
    void MouseMove(Point at);
    void MouseUp(Point at);

    // The modal run tells the procedure that the dialog is going (kMsgDestroy).
    void NotifyDestroyed();

    // Draws the dialog (and its child) over what the context holds.
    void Draw(DeviceContext& dc) const;

private:
    struct Control;
    Dialog() = default;
    Control* Find(int32_t id, bool logMissing = true);
    const Control* Find(int32_t id, bool logMissing = true) const;
    Dialog& Root();
    const Dialog& Root() const;
    int64_t Send(uint32_t message, uint64_t wParam, int64_t lParam);
    void Command(const Control& c, uint32_t notification);
    void Scroll(Control& c, int32_t position, uint32_t code);
    void ChangeSelection(Control& c, int32_t index);
    void ClickListRow(Control& c, int32_t index);
    void NotifyListSelection(const Control& c);
    std::string CellText(const Control& c, int32_t index, int32_t column);
    Control* FindList(int32_t id);
    const Control* FindList(int32_t id) const;
    void Press(Control& c);
    void Insert(Control& c, std::string_view bytes);
    void Erase(Control& c);
    Rect ScreenRect(const Control& c) const;
    Point Origin() const;  // client top-left in frame pixels
    // The focus chain: the controls of this dialog and then its child's.
    struct Ref {
        Dialog* owner = nullptr;
        Control* control = nullptr;
    };
    std::vector<Ref> Chain();
    Ref FocusRef();
    Ref At(Point at);
    void Focus(Ref r);
    void MoveFocus(bool back);
    void MoveInGroup(Ref r, int step);
    int32_t TrackbarAt(const Control& c, int32_t x) const;
    // Frame rectangles of a tab's header and of a drop-down's open list.
    Rect TabHeaderRect(const Control& c, int32_t index) const;
    Rect ListRect(const Control& c) const;
    bool Act(int32_t id, ControlKind kind, const std::function<void(Dialog&, Control&)>& action);
    void DrawControl(DeviceContext& dc, const Control& c, bool focused) const;

    int32_t templateId_ = 0;
    std::string title_;  // code page 1251
    std::unique_ptr<Font> font_;
    Size baseUnits_;
    Size size_;  // outer, pixels
    DialogProcedure procedure_;
    std::vector<Control> controls_;
    std::unique_ptr<Dialog> child_;
    Dialog* parent_ = nullptr;
    Point childOrigin_;  // a child's client top-left in its parent's client pixels
    // The top dialog's state: a control by its dialog and id, since a child's ids may repeat
    // its parent's.
    struct Held {
        Dialog* owner = nullptr;
        int32_t id = 0;
        bool operator==(const Held&) const = default;
    };
    Ref Resolve(const Held& h);
    Held focus_;
    Held pressed_;   // a button the mouse holds down
    Held dragging_;  // a trackbar whose thumb the mouse holds
    Held openList_;  // a drop-down whose list is open
    bool ended_ = false;
    int64_t endCode_ = 0;
    struct Timer {
        int32_t id = 0;
        uint32_t periodMs = 0;
        uint32_t dueMs = 0;
    };
    std::vector<Timer> timers_;
};

}  // namespace platform

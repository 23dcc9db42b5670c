// What keys, clicks and a responder's actions do to a dialog, and the messages they send.
#include <algorithm>

#include "platform/base/log.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_control.h"
#include "platform/video/code_page.h"
#include "platform/video/text.h"

namespace platform {
namespace {

// Turns keys, mouse events and calls that imitate a user into changes of control state and
// messages to the dialog's procedure. Both routes end in the same few methods, which store the new
// value before they send, so the procedure can read it back while handling the message. Focus, the
// held button, the dragged trackbar and the open list are kept as a dialog and an id and looked up
// again at each event. The key and mouse handlers use those fields of the dialog they are called
// on, so they belong to the top dialog, while Act finds the top one itself.
bool Inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

void Dialog::Command(const Control& c, uint32_t notification) {
    Send(kMsgCommand, CommandParam(c.id, notification), 0);
}

// The range must not be reversed, since std::clamp needs its lower bound first. A position that
// clamps to the current one sends nothing, so dragging within one step or pressing an arrow at the
// end is silent.
void Dialog::Scroll(Control& c, int32_t position, uint32_t code) {
    position = std::clamp(position, c.rangeMin, c.rangeMax);
    if (position == c.position) return;
    c.position = position;
    // The code takes the low bits and the position the 16 bits above them, so -1 travels as
    // 0xFFFF. The trackbar itself holds the full position.
    Send(kMsgHScroll, uint64_t(code) | (uint64_t(uint16_t(position)) << 16), c.id);
}

void Dialog::ChangeSelection(Control& c, int32_t index) {
    // Clamping lets callers pass the selection plus or minus one without checks. At either end the
    // result equals the current selection and nothing is sent; from no selection (-1), both Up
    // (-2) and Down (0) choose entry 0.
    index = std::clamp(index, 0, c.Count() - 1);
    if (index == c.selection || c.Count() == 0) return;
    c.selection = index;
    if (c.kind == ControlKind::ListView) {
        // Set before the notification, so the procedure finds the focused item and the selection
        // in agreement.
        c.focusItem = index;
        NotifyListSelection(c);
    } else if (c.kind == ControlKind::Tab)
        Send(kMsgNotify, uint64_t(c.id), kNotifyTabSelChange);
    else
        Command(c, kNotifySelChange);
}

// A push button has no state to change and only reports the click. A radio button that is already
// checked stays checked and still reports it.
void Dialog::Press(Control& c) {
    if (c.kind == ControlKind::CheckBox) c.checked = !c.checked;
    if (c.kind == ControlKind::RadioButton) {
        // The buttons of its group: from the last group start up to the next one.
        const auto self = std::find_if(controls_.begin(), controls_.end(), [&](const Control& o) { return &o == &c; });
        // The search starts on the button itself, because it may carry the group style and so
        // begin the group. The end is searched from the control after it, so its own flag does not
        // close the group. For A (group), B, C, D (group), pressing B covers A to C.
        auto first = self;
        while (first != controls_.begin() && !(first->styles & kStyleGroup)) --first;
        auto last = self + 1;
        while (last != controls_.end() && !(last->styles & kStyleGroup)) ++last;
        for (auto it = first; it != last; ++it)
            if (it->kind == ControlKind::RadioButton) it->checked = &*it == &c;
    }
    Command(c, kNotifyClicked);
}

void Dialog::Insert(Control& c, std::string_view bytes) {
    if (c.styles & kStyleReadOnly) return;
    // Each byte is one character and sends its own change message. With a limit of 5, typing xyz
    // after abc leaves abcxy and two messages; the rest is dropped.
    for (char b : bytes) {
        if (int32_t(c.text.size()) >= c.limit) return;
        c.text.push_back(b);
        Command(c, kNotifyEditChange);
    }
}

void Dialog::Erase(Control& c) {
    if ((c.styles & kStyleReadOnly) || c.text.empty()) return;
    c.text.pop_back();
    Command(c, kNotifyEditChange);
}

// Parent controls come first and the child's follow, which is the order Tab walks and Act
// searches. The entries point into the control vectors, so a chain is good only until a control is
// added or removed.
std::vector<Dialog::Ref> Dialog::Chain() {
    std::vector<Ref> chain;
    for (Control& c : controls_) chain.push_back({this, &c});
    if (child_)
        for (Ref r : child_->Chain()) chain.push_back(r);
    return chain;
}

// The owner pointer is followed here, so a Held must not outlive its dialog. A control that is
// gone gives an empty result without a log line, as that is an ordinary case for stored state.
Dialog::Ref Dialog::Resolve(const Held& h) {
    if (!h.owner) return {};
    Control* c = h.owner->Find(h.id, false);
    return c ? Ref{h.owner, c} : Ref{};
}

// A focused control that was disabled or hidden counts as no focus for input, but focus_ keeps it
// so that MoveFocus can go on from its place.
Dialog::Ref Dialog::FocusRef() {
    Ref r = Resolve(focus_);
    return r.control && r.control->Focusable() ? r : Ref{};
}

Dialog::Ref Dialog::At(Point at) {
    // A child lies over its parent, so its controls are looked at first.
    if (child_) {
        Ref r = child_->At(at);
        if (r.control) return r;
    }
    // Backwards, because later controls are drawn over earlier ones. Group boxes and static texts
    // let the click through to what they surround, while a disabled control is still returned and
    // so shields what lies under it.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        if (it->visible && it->kind != ControlKind::GroupBox && it->kind != ControlKind::Static &&
            Inside(ScreenRect(*it), at))
            return {this, &*it};
    return {};
}

void Dialog::Focus(Ref r) { focus_ = r.control ? Held{r.owner, r.control->id} : Held{}; }

void Dialog::MoveFocus(bool back) {
    // From where the focus is, also when that control has just been disabled or hidden.
    const std::vector<Ref> chain = Chain();
    const int32_t n = int32_t(chain.size());
    const auto current = std::find_if(chain.begin(), chain.end(), [&](const Ref& r) {
        return r.owner == focus_.owner && r.control->id == focus_.id;
    });
    // With no current control the start is chosen so that the first step lands on an end of the
    // chain: from n - 1 forward to 0, or from 0 back to n - 1.
    const int32_t from = current == chain.end() ? (back ? 0 : n - 1) : int32_t(current - chain.begin());
    // The last step comes back to the starting control, so a lone tab stop keeps the focus.
    for (int32_t step = 1; step <= n; ++step) {
        // The remainder of a negative number is negative in C++, hence the added n: with 5
        // controls, one step back from 0 gives -1, then 4.
        const Ref& r = chain[size_t(((from + (back ? -step : step)) % n + n) % n)];
        if (r.control->Focusable() && (r.control->styles & kStyleTabStop)) {
            Focus(r);
            return;
        }
    }
    focus_ = {};
}

// Moves the focus to the next or previous usable radio button of the group, wrapping at the ends,
// and presses it, so an arrow key also checks the button and sends its click.
void Dialog::MoveInGroup(Ref r, int step) {
    std::vector<Control>& all = r.owner->controls_;
    const auto self = std::find_if(all.begin(), all.end(), [&](const Control& o) { return &o == r.control; });
    auto first = self;
    while (first != all.begin() && !(first->styles & kStyleGroup)) --first;
    auto last = self + 1;
    while (last != all.end() && !(last->styles & kStyleGroup)) ++last;
    std::vector<Control*> group;
    for (auto it = first; it != last; ++it)
        if (it->kind == ControlKind::RadioButton && it->Focusable()) group.push_back(&*it);
    const auto at = std::find(group.begin(), group.end(), r.control);
    if (group.empty() || at == group.end()) return;
    const int32_t n = int32_t(group.size());
    Control* next = group[size_t(((at - group.begin() + step) % n + n) % n)];
    Focus({r.owner, next});
    r.owner->Press(*next);
}

int32_t Dialog::TrackbarAt(const Control& c, int32_t x) const {
    const Rect r = ScreenRect(c);
    const int32_t left = r.left + kThumbWidth / 2;
    const int32_t width = std::max(r.Width() - kThumbWidth, 1);
    const int32_t range = c.rangeMax - c.rangeMin;
    const int32_t offset = std::clamp(x - left, 0, width);
    // Rounds to the nearest position by adding half a divisor. With range 0 to 10 and a travel of
    // 100, offset 44 gives 980 / 200 = 4 and offset 45 gives 1000 / 200 = 5.
    return c.rangeMin + (offset * range * 2 + width) / (2 * width);
}

// Headers lie side by side, each as wide as its text plus 12 pixels, so finding one means adding
// up those before it. Drawing and hit testing both use this; an index that is not there gives a
// default rectangle.
Rect Dialog::TabHeaderRect(const Control& c, int32_t index) const {
    const Rect r = ScreenRect(c);
    int32_t x = r.left + 2;
    for (int32_t i = 0; i < int32_t(c.entries.size()); ++i) {
        const int32_t width = font_->Extent(c.entries[size_t(i)]).cx + 12;
        if (i == index) return {x, r.top, x + width, r.top + TabHeaderHeight(baseUnits_)};
        x += width;
    }
    return {};
}

Rect Dialog::ListRect(const Control& c) const {
    const Rect r = ScreenRect(c);
    // The extra 2 pixels are the outline: three rows of 16 make a list 50 high.
    return {r.left, r.bottom, r.right, r.bottom + int32_t(c.entries.size()) * ListRowHeight(baseUnits_) + 2};
}

// Takes the first visible control with the id, searching from the top dialog, so a parent's
// control wins over a child's with the same id. True means the action ran, not that it changed
// something: a read-only edit also returns true.
bool Dialog::Act(int32_t id, ControlKind kind, const std::function<void(Dialog&, Control&)>& action) {
    Dialog& root = Root();
    for (Ref r : root.Chain())
        if (r.control->id == id && r.control->visible) {
            // The push button kind stands for all three kinds of button here, which lets Click
            // serve check boxes and radio buttons.
            const bool fits = r.control->kind == kind || (kind == ControlKind::PushButton && r.control->IsButton());
            if (!fits || !r.control->enabled) {
                LogLine("Dialog %d: control %d cannot take that action now", int(templateId_), int(id));
                return false;
            }
            if (r.control->Focusable()) root.Focus(r);
            action(*r.owner, *r.control);
            return true;
        }
    LogLine("Dialog %d has no control %d to act on", int(templateId_), int(id));
    return false;
}

bool Dialog::Click(int32_t id) {
    return Act(id, ControlKind::PushButton, [](Dialog& d, Control& c) { d.Press(c); });
}

bool Dialog::Type(int32_t id, std::string_view utf8) {
    const std::string bytes = Utf8ToCp1251(utf8);
    return Act(id, ControlKind::Edit, [&](Dialog& d, Control& c) { d.Insert(c, bytes); });
}

bool Dialog::Backspace(int32_t id) {
    return Act(id, ControlKind::Edit, [](Dialog& d, Control& c) { d.Erase(c); });
}

bool Dialog::MoveTrackbar(int32_t id, int32_t position) {
    return Act(id, ControlKind::Trackbar, [&](Dialog& d, Control& c) { d.Scroll(c, position, kScrollThumbTrack); });
}

bool Dialog::Choose(int32_t id, int32_t index) {
    return Act(id, ControlKind::DropDown, [&](Dialog& d, Control& c) { d.ChangeSelection(c, index); });
}

bool Dialog::SelectTab(int32_t id, int32_t index) {
    return Act(id, ControlKind::Tab, [&](Dialog& d, Control& c) { d.ChangeSelection(c, index); });
}

void Dialog::KeyDown(uint32_t vk, bool shift) {
    Ref open = Resolve(openList_);
    // An open list takes every key. Arrows change the selection at once and notify, so Escape only
    // closes the list and does not restore the earlier choice, and Tab closes it without moving
    // the focus.
    if (open.control) {
        if (vk == kVkUp || vk == kVkDown)
            open.owner->ChangeSelection(*open.control, open.control->selection + (vk == kVkUp ? -1 : 1));
        else if (vk == kVkReturn || vk == kVkEscape || vk == kVkSpace || vk == kVkTab)
            openList_ = {};
        return;
    }
    const Ref r = FocusRef();
    Control* c = r.control;
    switch (vk) {
        case kVkTab: MoveFocus(shift); return;
        // Only the command is sent, whether or not a control has that id; ending the dialog is
        // left to whoever handles it.
        case kVkEscape: Send(kMsgCommand, CommandParam(kIdCancel, kNotifyClicked), 0); return;
        case kVkReturn: {
            if (c && c->kind == ControlKind::PushButton) {
                r.owner->Press(*c);
                return;
            }
            // The focused push button goes first, then this dialog's own default button, then a
            // plain OK command. A child's default button is not looked for.
            for (Control& d : controls_)
                if (d.kind == ControlKind::PushButton && (d.styles & kStyleDefault) && d.Focusable()) {
                    Press(d);
                    return;
                }
            Send(kMsgCommand, CommandParam(kIdOk, kNotifyClicked), 0);
            return;
        }
        default: break;
    }
    if (!c) return;
    const bool back = vk == kVkLeft || vk == kVkUp;
    const bool arrow = back || vk == kVkRight || vk == kVkDown;
    switch (c->kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
            if (vk == kVkSpace) r.owner->Press(*c);
            break;
        case ControlKind::RadioButton:
            if (vk == kVkSpace) r.owner->Press(*c);
            if (arrow) MoveInGroup(r, back ? -1 : 1);
            break;
        case ControlKind::Edit:
            if (vk == kVkBack) r.owner->Erase(*c);
            break;
        case ControlKind::Trackbar: {
            // A fifth of the range, but at least 1 so that short ranges still move: 0 to 100 pages
            // by 20, 0 to 3 by 1.
            const int32_t page = std::max((c->rangeMax - c->rangeMin) / 5, 1);
            if (arrow) r.owner->Scroll(*c, c->position + (back ? -1 : 1), back ? kScrollLineUp : kScrollLineDown);
            if (vk == kVkPrior) r.owner->Scroll(*c, c->position - page, kScrollPageUp);
            if (vk == kVkNext) r.owner->Scroll(*c, c->position + page, kScrollPageDown);
            if (vk == kVkHome) r.owner->Scroll(*c, c->rangeMin, kScrollTop);
            if (vk == kVkEnd) r.owner->Scroll(*c, c->rangeMax, kScrollBottom);
            break;
        }
        case ControlKind::DropDown:
        case ControlKind::Tab:
            if (arrow) r.owner->ChangeSelection(*c, c->selection + (back ? -1 : 1));
            break;
        case ControlKind::ListView:
            if (vk == kVkUp || vk == kVkDown) r.owner->ChangeSelection(*c, c->selection + (vk == kVkUp ? -1 : 1));
            break;
        default: break;
    }
}

// Bytes below 0x20 and 0x7F are control codes and not text; deleting is done by KeyDown. Bytes
// from 0x80 up pass, as code page 1251 keeps its Cyrillic letters there.
void Dialog::Character(uint8_t byte) {
    const Ref r = FocusRef();
    if (r.control && r.control->kind == ControlKind::Edit && byte >= 0x20 && byte != 0x7F)
        r.owner->Insert(*r.control, std::string(1, char(byte)));
}

void Dialog::MouseDown(Point at) {
    Ref open = Resolve(openList_);
    if (open.control) {
        // Closed before the selection changes, so the list is already shut when the procedure
        // hears of it.
        openList_ = {};
        const Rect list = open.owner->ListRect(*open.control);
        if (Inside(list, at)) {
            // The outline's bottom row divides to one past the last entry, which ChangeSelection
            // clamps: in a 50 pixel list with 16 pixel rows, offset 49 gives 48 / 16 = 3 and
            // selects entry 2.
            const int32_t row = (at.y - list.top - 1) / ListRowHeight(open.owner->baseUnits_);
            open.owner->ChangeSelection(*open.control, row);
            return;
        }
        // A click on the box itself only closes the list; going on would open it again. A click
        // elsewhere continues and acts on what is there.
        if (Inside(open.owner->ScreenRect(*open.control), at)) return;
    }
    const Ref r = At(at);
    if (!r.control || !r.control->enabled) return;
    if (r.control->Focusable()) Focus(r);
    Control& c = *r.control;
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        // Buttons act on release, so here the button is only remembered.
        case ControlKind::RadioButton: pressed_ = {r.owner, c.id}; break;
        case ControlKind::Trackbar:
            dragging_ = {r.owner, c.id};
            // The thumb jumps to the mouse at once, then follows it in MouseMove.
            r.owner->Scroll(c, r.owner->TrackbarAt(c, at.x), kScrollThumbTrack);
            break;
        case ControlKind::DropDown: openList_ = {r.owner, c.id}; break;
        case ControlKind::ListView: {
            const int32_t top = r.owner->ScreenRect(c).top + 1;
            // The row is passed on unclamped, so a click below the last item gives an index past
            // the end.
            if (at.y >= top) r.owner->ClickListRow(c, (at.y - top) / ListRowHeight(r.owner->baseUnits_));
            break;
        }
        case ControlKind::Tab:
            for (int32_t i = 0; i < int32_t(c.entries.size()); ++i)
                if (Inside(r.owner->TabHeaderRect(c, i), at)) {
                    r.owner->ChangeSelection(c, i);
                    break;
                }
            break;
        default: break;
    }
}

void Dialog::MouseMove(Point at) {
    Ref d = Resolve(dragging_);
    // The drag goes on outside the control, since TrackbarAt holds the offset within the channel.
    if (d.control) d.owner->Scroll(*d.control, d.owner->TrackbarAt(*d.control, at.x), kScrollThumbTrack);
}

void Dialog::MouseUp(Point at) {
    dragging_ = {};
    const Ref p = Resolve(pressed_);
    // Cleared before the press, so the button is no longer held while the procedure runs.
    pressed_ = {};
    if (!p.control) return;
    const Ref under = At(at);
    // Sliding off the button before letting go cancels the click, and so does the button becoming
    // disabled meanwhile.
    if (under.owner == p.owner && under.control == p.control && p.control->enabled) p.owner->Press(*p.control);
}

}  // namespace platform

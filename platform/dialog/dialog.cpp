/*
 * Builds dialogs from registered templates and holds the live state of their controls: text,
 * checks, ranges, selections and focus. Create turns a template into pixel-sized controls, Init
 * then picks a first focus and sends the init message, and later events reach the dialog's
 * procedure through Send. A dialog can host one child page, and the two form a chain whose root
 * owns the shared focus, press, drag, open-list and end state. Text is stored as code page 1251
 * bytes; SetText, AddEntry, Text and Entry convert from and to UTF-8.
 */
#include "platform/dialog/dialog.h"

#include <algorithm>
#include <map>

#include "platform/base/log.h"
#include "platform/dialog/dialog_control.h"
#include "platform/video/code_page.h"
#include "platform/video/text.h"
#include "platform/video/window.h"

namespace platform {
namespace {

// A function-local static is built on first use, so templates can be registered even while other
// globals are still being initialised.
std::map<int32_t, DialogTemplate>& Templates() {
    static std::map<int32_t, DialogTemplate> templates;
    return templates;
}

// Characters of code-page-1251 text, cut to at most `limit` of them.
std::string Limited(std::string bytes, int32_t limit) {
    // One byte is one character in this code page, so cutting bytes cannot split a character; the
    // same cut on UTF-8 could. A negative limit counts as 0 and empties the text.
    if (int32_t(bytes.size()) > limit) bytes.resize(size_t(std::max(limit, 0)));
    return bytes;
}

}  // namespace

// Create adds this height to a dialog's size, CreateChild takes it off again for a page, and
// Origin skips it, so all three must keep using the same function. A character height of 13 gives
// 21 pixels.
int32_t CaptionHeight(Size baseUnits) { return baseUnits.cy + 8; }
int32_t TabHeaderHeight(Size baseUnits) { return baseUnits.cy + 8; }
int32_t ListRowHeight(Size baseUnits) { return baseUnits.cy + 2; }

// Registering an id again replaces the earlier template.
void RegisterDialogTemplate(DialogTemplate dialogTemplate) {
    const int32_t id = dialogTemplate.id;
    Templates()[id] = std::move(dialogTemplate);
}

// The pointer stays good while other templates are registered, since map nodes do not move, but
// registering the same id again overwrites what it points to.
const DialogTemplate* FindDialogTemplate(int32_t id) {
    auto it = Templates().find(id);
    if (it != Templates().end()) return &it->second;
    LogLine("Dialog template %d is not registered", int(id));
    return nullptr;
}

// Returns null if the font cannot be made. No message is sent here: the caller runs Init once the
// dialog is in place, as CreateChild does.
std::unique_ptr<Dialog> Dialog::Create(const DialogTemplate& t, DialogProcedure procedure) {
    std::unique_ptr<Dialog> d(new Dialog());
    // Points to pixels at 96 per inch; a negative height asks for the character height.
    d->font_ = Font::Create(t.fontFace, -(t.fontPoints * 96 + 36) / 72, 0, kWeightNormal);
    if (!d->font_) {
        LogLine("Dialog %d: no font \"%s\": %s", int(t.id), t.fontFace.c_str(), Font::LastError().c_str());
        return nullptr;
    }
    // The classic base units: the average width of the 52 letters and the character height.
    const Size letters = d->font_->Extent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Halving the width of an upper and lower case pair, with 1 added to round up, gives the
    // average letter. An extent of 344 gives 344 / 26 = 13, then (13 + 1) / 2 = 7. MapDialogRect
    // depends on this value, so it must be set before any rectangle is mapped.
    d->baseUnits_ = {(letters.cx / 26 + 1) / 2, d->font_->Height()};
    d->templateId_ = t.id;
    d->title_ = Utf8ToCp1251(t.title);
    d->procedure_ = std::move(procedure);
    const Rect client = d->MapDialogRect({0, 0, t.size.cx, t.size.cy});
    // The template gives the client size only; the border on both sides and the caption are added
    // around it.
    d->size_ = {client.right + 2 * kDialogBorder, client.bottom + 2 * kDialogBorder + CaptionHeight(d->baseUnits_)};
    for (const ControlTemplate& ct : t.controls) {
        Control c;
        c.kind = ct.kind;
        c.id = ct.id;
        c.styles = ct.styles;
        c.rect = d->MapDialogRect(ct.rect);
        // A limit of 0 or less in the template means none was given, and the control keeps its
        // default. This has to come before the text is set, because edit text is cut to the limit.
        if (ct.limit > 0) c.limit = ct.limit;
        c.text = ct.kind == ControlKind::Edit ? Limited(Utf8ToCp1251(ct.text), c.limit) : Utf8ToCp1251(ct.text);
        c.enabled = (ct.styles & kStyleDisabled) == 0;
        c.visible = (ct.styles & kStyleHidden) == 0;
        c.rangeMin = ct.rangeMin;
        // Keeps the maximum from falling below the minimum, which std::clamp needs when the
        // position is set later.
        c.rangeMax = std::max(ct.rangeMin, ct.rangeMax);
        c.position = c.rangeMin;
        c.tickStep = ct.tickStep;
        d->controls_.push_back(std::move(c));
    }
    return d;
}

Dialog::~Dialog() = default;

// Follows the parents up to the outermost dialog, which holds the state shared by the whole chain.
Dialog& Dialog::Root() { return parent_ ? parent_->Root() : *this; }
const Dialog& Dialog::Root() const { return parent_ ? parent_->Root() : *this; }

void Dialog::Init(int64_t param) {
    Dialog& root = Root();
    // Focus is chosen before the init message so that the procedure can still move it. A page
    // opened while something else holds the focus leaves it there.
    if (!root.focus_.owner)
        for (Ref r : root.Chain())
            if (r.control->Focusable() && (r.control->styles & kStyleTabStop)) {
                root.focus_ = {r.owner, r.control->id};
                break;
            }
    Send(kMsgInitDialog, 0, param);
}

int64_t Dialog::Send(uint32_t message, uint64_t wParam, int64_t lParam) {
    return procedure_ ? procedure_(*this, message, wParam, lParam) : 0;
}

// Only marks the root as ended, so a page that calls this ends the whole dialog. The first code
// wins and later calls are ignored.
void Dialog::End(int64_t code) {
    Dialog& root = Root();
    if (root.ended_) return;
    root.ended_ = true;
    root.endCode_ = code;
}

// The root's procedure hears of the cancel first and may call End with its own code; the End below
// then changes nothing.
void Dialog::Cancel() {
    Dialog& root = Root();
    if (!root.ended_) root.Send(kMsgCommand, CommandParam(kIdCancel, kNotifyClicked), 0);
    root.End(kIdCancel);
}

void Dialog::NotifyDestroyed() { Send(kMsgDestroy, 0, 0); }

bool Dialog::Ended() const { return Root().ended_; }
int64_t Dialog::EndCode() const { return Root().endCode_; }

// Searches this dialog's own controls, not those of a page or parent, and returns the first match
// if an id occurs twice.
Dialog::Control* Dialog::Find(int32_t id, bool logMissing) {
    for (Control& c : controls_)
        if (c.id == id) return &c;
    if (logMissing) LogLine("Dialog %d has no control %d", int(templateId_), int(id));
    return nullptr;
}

const Dialog::Control* Dialog::Find(int32_t id, bool logMissing) const {
    return const_cast<Dialog*>(this)->Find(id, logMissing);
}

bool Dialog::SetText(int32_t id, std::string_view utf8) {
    Control* c = Find(id);
    if (!c) return false;
    std::string bytes = Utf8ToCp1251(utf8);
    c->text = c->kind == ControlKind::Edit ? Limited(std::move(bytes), c->limit) : std::move(bytes);
    // Sent even when the new text equals the old one, and sent last, so the handler already sees
    // the stored, shortened text.
    if (c->kind == ControlKind::Edit) Command(*c, kNotifyEditChange);
    return true;
}

std::string Dialog::Text(int32_t id) const { return Cp1251ToUtf8(TextBytes(id)); }

std::string Dialog::TextBytes(int32_t id) const {
    const Control* c = Find(id);
    if (!c) return {};
    // The index needs no upper check: SetSelection bounds it, AddEntry only appends, and
    // ClearEntries resets it to -1.
    if (c->kind == ControlKind::DropDown) return c->selection >= 0 ? c->entries[size_t(c->selection)] : std::string();
    return c->text;
}

bool Dialog::CheckButton(int32_t id, bool checked) {
    Control* c = Find(id);
    if (!c) return false;
    c->checked = checked;
    return true;
}

bool Dialog::IsChecked(int32_t id) const {
    const Control* c = Find(id);
    return c && c->checked;
}

// Treats the ids from first to last as one group: with 10, 12 and 11, only 11 ends up checked. The
// kind of control is not tested, so the range should hold nothing but the group's buttons. An id
// outside the range clears the whole group.
bool Dialog::CheckRadioButton(int32_t first, int32_t last, int32_t id) {
    if (!Find(id)) return false;
    for (Control& c : controls_)
        if (c.id >= first && c.id <= last) c.checked = c.id == id;
    return true;
}

bool Dialog::Enable(int32_t id, bool enabled) {
    Control* c = Find(id);
    if (!c) return false;
    c->enabled = enabled;
    // Focus must not stay on a disabled control. Comparing the owner as well as the id keeps a
    // control with the same id in another dialog of the chain from matching.
    if (!enabled && Root().focus_ == Held{this, id}) Root().MoveFocus(false);
    return true;
}

bool Dialog::Show(int32_t id, bool visible) {
    Control* c = Find(id);
    if (!c) return false;
    c->visible = visible;
    if (!visible && Root().focus_ == Held{this, id}) Root().MoveFocus(false);
    return true;
}

bool Dialog::IsEnabled(int32_t id) const {
    const Control* c = Find(id);
    return c && c->enabled;
}

bool Dialog::IsVisible(int32_t id) const {
    const Control* c = Find(id);
    return c && c->visible;
}

bool Dialog::SetTrackbarRange(int32_t id, int32_t minimum, int32_t maximum) {
    Control* c = Find(id);
    if (!c) return false;
    c->rangeMin = minimum;
    // A maximum below the minimum collapses the range, so 10 and 5 become 10 to 10. The position
    // is then pulled into the new range.
    c->rangeMax = std::max(minimum, maximum);
    c->position = std::clamp(c->position, c->rangeMin, c->rangeMax);
    return true;
}

bool Dialog::SetTrackbarPosition(int32_t id, int32_t position) {
    Control* c = Find(id);
    if (!c) return false;
    c->position = std::clamp(position, c->rangeMin, c->rangeMax);
    return true;
}

int32_t Dialog::TrackbarPosition(int32_t id) const {
    const Control* c = Find(id);
    return c ? c->position : 0;
}

int32_t Dialog::AddEntry(int32_t id, std::string_view utf8) {
    Control* c = Find(id);
    if (!c) return -1;
    c->entries.push_back(Utf8ToCp1251(utf8));
    return int32_t(c->entries.size()) - 1;
}

bool Dialog::ClearEntries(int32_t id) {
    Control* c = Find(id);
    if (!c) return false;
    c->entries.clear();
    c->selection = -1;
    return true;
}

int32_t Dialog::EntryCount(int32_t id) const {
    const Control* c = Find(id);
    return c ? int32_t(c->entries.size()) : 0;
}

std::string Dialog::Entry(int32_t id, int32_t index) const {
    const Control* c = Find(id);
    if (!c || index < 0 || index >= int32_t(c->entries.size())) return {};
    return Cp1251ToUtf8(c->entries[size_t(index)]);
}

bool Dialog::SetSelection(int32_t id, int32_t index) {
    Control* c = Find(id);
    // An index of -1 is allowed and means no selection.
    if (!c || index < -1 || index >= c->Count()) return false;
    c->selection = index;
    if (c->kind == ControlKind::ListView) c->focusItem = index;
    return true;
}

int32_t Dialog::Selection(int32_t id) const {
    const Control* c = Find(id);
    return c ? c->selection : -1;
}

// Takes its rectangle in pixels, unlike a template, whose dialog units Create maps.
bool Dialog::AddControl(ControlKind kind, int32_t id, const Rect& rect, uint32_t styles) {
    if (Find(id, false)) {
        LogLine("Dialog %d already has a control %d", int(templateId_), int(id));
        return false;
    }
    Control c;
    c.kind = kind;
    c.id = id;
    c.rect = rect;
    c.styles = styles;
    c.enabled = (styles & kStyleDisabled) == 0;
    c.visible = (styles & kStyleHidden) == 0;
    controls_.push_back(std::move(c));
    return true;
}

bool Dialog::MoveControl(int32_t id, const Rect& rect) {
    Control* c = Find(id);
    if (!c) return false;
    c->rect = rect;
    return true;
}

// With larger set, grows a page area to the tab control around it; otherwise shrinks the control
// to its page area. The two directions undo each other exactly. At a character height of 13 the
// top moves by 21 pixels plus the margin, the other edges by the margin alone.
bool Dialog::AdjustTabRect(int32_t id, bool larger, Rect* rect) const {
    const Control* c = Find(id);
    if (!c || c->kind != ControlKind::Tab) {
        if (c) LogLine("Dialog %d: control %d is no tab control", int(templateId_), int(id));
        return false;
    }
    const int32_t sign = larger ? 1 : -1;
    rect->left -= sign * kTabMargin;
    rect->right += sign * kTabMargin;
    rect->top -= sign * (kTabMargin + TabHeaderHeight(baseUnits_));
    rect->bottom += sign * kTabMargin;
    return true;
}

Dialog* Dialog::CreateChild(int32_t templateId, const Rect& area, DialogProcedure procedure, int64_t param) {
    const DialogTemplate* t = FindDialogTemplate(templateId);
    if (!t) return nullptr;
    std::unique_ptr<Dialog> child = Create(*t, std::move(procedure));
    if (!child) return nullptr;
    // The old page goes only once the new one has been built, so a missing template or font leaves
    // it in place.
    DestroyChild();
    child->parent_ = this;
    // Only the corner of the area is used; the page's size comes from its template.
    child->childOrigin_ = {area.left, area.top};
    // A page has no frame of its own: its client area is the whole of it.
    child->size_ = {child->size_.cx - 2 * kDialogBorder,
                    child->size_.cy - 2 * kDialogBorder - CaptionHeight(child->baseUnits_)};
    child_ = std::move(child);
    // Runs after the page is linked to its parent, so that Root finds the shared focus and the
    // procedure can already reach the whole chain.
    child_->Init(param);
    return child_.get();
}

// Frees the page, so a pointer that CreateChild returned for it is no longer valid.
void Dialog::DestroyChild() {
    if (!child_) return;
    Dialog& root = Root();
    // These entries hold a plain pointer to their owner, so the ones naming the page are cleared
    // before it is freed.
    for (Held* h : {&root.focus_, &root.pressed_, &root.dragging_, &root.openList_})
        if (h->owner == child_.get()) *h = {};
    child_.reset();
}

bool Dialog::SetFocus(int32_t id) {
    Control* c = Find(id);
    if (!c) return false;
    Root().focus_ = {this, id};
    return true;
}

// The id may belong to another dialog of the chain, as the focus is shared.
int32_t Dialog::FocusId() const { return Root().focus_.id; }

// A unit is a quarter of the base width across and an eighth of the base height down, rounded
// toward zero. With base units of 6 by 13, x = 50 gives 75 and y = 14 gives 182 / 8 = 22. Mapping
// edges instead of sizes lets controls that touch in units also touch in pixels.
Rect Dialog::MapDialogRect(const Rect& u) const {
    auto x = [&](int32_t du) { return du * baseUnits_.cx / 4; };
    auto y = [&](int32_t du) { return du * baseUnits_.cy / 8; };
    return {x(u.left), y(u.top), x(u.right), y(u.bottom)};
}

void Dialog::SetSize(int32_t width, int32_t height) { size_ = {std::max(width, 1), std::max(height, 1)}; }

// A root is centred in the window from its current size, so SetSize also shifts its corner. A page
// starts at its origin.
Rect Dialog::Bounds() const {
    if (parent_) {
        const Point o = Origin();
        return {o.x, o.y, o.x + size_.cx, o.y + size_.cy};
    }
    const int32_t left = (Window::kFrameWidth - size_.cx) / 2;
    const int32_t top = (Window::kFrameHeight - size_.cy) / 2;
    return {left, top, left + size_.cx, top + size_.cy};
}

// Top left of the client area on screen. Bounds and Origin call each other without looping: a page
// climbs to its parent's Origin, and a root's Bounds does not use Origin.
Point Dialog::Origin() const {
    if (parent_) {
        const Point p = parent_->Origin();
        return {p.x + childOrigin_.x, p.y + childOrigin_.y};
    }
    const Rect b = Bounds();
    return {b.left + kDialogBorder, b.top + kDialogBorder + CaptionHeight(baseUnits_)};
}

Rect Dialog::ClientBounds() const {
    const Rect b = Bounds();
    const Point o = Origin();
    return parent_ ? b : Rect{o.x, o.y, b.right - kDialogBorder, b.bottom - kDialogBorder};
}

Rect Dialog::ScreenRect(const Control& c) const {
    const Point o = Origin();
    return {o.x + c.rect.left, o.y + c.rect.top, o.x + c.rect.right, o.y + c.rect.bottom};
}

}  // namespace platform

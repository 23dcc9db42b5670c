/*
 * Puts a message to the user in a small modal window and returns the chosen answer, or asks an
 * installed responder instead of showing a window. ShowMessageBox picks the path: for a real box
 * it opens a BoxWindow, waits in its event loop until a key, click, close or stop request settles
 * the answer, then gives focus back to the owner. Opening must come before waiting, since the
 * layout, font and window are made there. The responder and the owner for report boxes are
 * process-wide state held in function-local statics.
 */
#include "platform/video/message_box.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/stop_signal.h"
#include "platform/video/bmp_image.h"
#include "platform/video/code_page.h"
#include "platform/video/text.h"
#include "platform/video/window.h"

namespace platform {
namespace {

// How long a box sleeps between looks at the stop request.
constexpr int kStopPollMs = 50;
constexpr int32_t kMargin = 14;
constexpr int32_t kButtonWidth = 80;
constexpr int32_t kButtonHeight = 26;
constexpr int32_t kButtonGap = 10;
constexpr int32_t kMinTextWidth = 220;
constexpr int32_t kMaxTextWidth = 560;
// Pixels as the bitmap holds them, 0x00RRGGBB.
constexpr uint32_t kFaceColor = 0xF0F0F0;
constexpr uint32_t kButtonColor = 0xE1E1E1;
constexpr uint32_t kEdgeColor = 0x7A7A7A;
constexpr uint32_t kFocusColor = 0x0078D7;

// An empty function means no responder is installed. Returning a reference lets the setter replace
// the same object that ShowMessageBox tests.
std::function<MessageBoxAnswer(const std::string&, const std::string&, MessageBoxButtons)>& Responder() {
    static std::function<MessageBoxAnswer(const std::string&, const std::string&, MessageBoxButtons)> responder;
    return responder;
}

// Null until an owner is set. The pointer is not owned, and ShowMessageBox dereferences it, so it
// has to be replaced before that window is destroyed.
Window*& ReportOwner() {
    static Window* owner = nullptr;
    return owner;
}

// The answer when nobody can choose: no owner or display, a stop request, or a box that would not
// open. A Yes/No question then counts as accepted, unlike Escape or closing the box, which mean
// No.
MessageBoxAnswer DefaultAnswer(MessageBoxButtons buttons) {
    return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::Yes;
}

MessageBoxAnswer EscapeAnswer(MessageBoxButtons buttons) {
    return buttons == MessageBoxButtons::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
}

// The text's lines, each broken at blanks where it would be wider than `width`; a word wider
// than that stands on a line of its own and is cut by the box's edge.
std::vector<std::string> WrapLines(const Font& font, const std::string& text, int32_t width) {
    std::vector<std::string> lines;
    // The test is <= so that empty text still gives one empty line. Text ending in a newline also
    // gets an empty last line here, which the loop at the end removes: "a\n" yields "a" and "",
    // then just "a".
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string paragraph = text.substr(start, end - start);
        std::erase(paragraph, '\r');
        std::string line;
        for (size_t at = 0; at < paragraph.size();) {
            const size_t blank = std::min(paragraph.find(' ', at), paragraph.size());
            const std::string word = paragraph.substr(at, blank - at);
            const std::string longer = line.empty() ? word : line + " " + word;
            // The whole candidate line is measured, not the sum of its words. The empty check lets
            // an overlong first word through; without it an empty line would be pushed ahead of
            // that word. A doubled blank inside a line survives as an empty word, while leading
            // blanks vanish because the line is still empty.
            if (!line.empty() && font.Extent(longer).cx > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
            at = blank + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

// Right and bottom are exclusive, and the rectangle is clipped to the bitmap, so one partly or
// wholly outside is harmless.
void Fill(Bitmap& bitmap, const Rect& r, uint32_t rgb) {
    for (int32_t y = std::max(r.top, 0); y < std::min(r.bottom, bitmap.Height()); ++y)
        for (int32_t x = std::max(r.left, 0); x < std::min(r.right, bitmap.Width()); ++x) bitmap.SetPixel(x, y, rgb);
}

// The four strips lie inside the rectangle, so the thicker focus outline does not make a button
// larger.
void Outline(Bitmap& bitmap, const Rect& r, int32_t thickness, uint32_t rgb) {
    Fill(bitmap, {r.left, r.top, r.right, r.top + thickness}, rgb);
    Fill(bitmap, {r.left, r.bottom - thickness, r.right, r.bottom}, rgb);
    Fill(bitmap, {r.left, r.top, r.left + thickness, r.bottom}, rgb);
    Fill(bitmap, {r.right - thickness, r.top, r.right, r.bottom}, rgb);
}

// Relies on SDL numbering its keyboard and text events directly below its mouse events. Window
// events have lower numbers and so are not input here.
bool IsInputEvent(uint32_t type) { return type >= SDL_KEYDOWN && type <= SDL_MOUSEWHEEL; }

// The window an event belongs to; 0 for events of no window.
uint32_t EventWindow(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT: return e.window.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return e.key.windowID;
        case SDL_TEXTEDITING: return e.edit.windowID;
        case SDL_TEXTINPUT: return e.text.windowID;
        case SDL_MOUSEMOTION: return e.motion.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e.button.windowID;
        case SDL_MOUSEWHEEL: return e.wheel.windowID;
        default: return 0;
    }
}

// One open box: its own small window, drawn into a bitmap and copied to the window's surface.
class BoxWindow {
public:
    // Creates no window yet; Open does. The text is converted for the font, while the title stays
    // UTF-8 because SDL takes window titles in that form.
    BoxWindow(Window* owner, const std::string& text, const std::string& title, MessageBoxButtons buttons)
        : owner_(owner), text_(Utf8ToCp1251(text)), title_(title), kind_(buttons) {}
    ~BoxWindow() {
        if (window_) SDL_DestroyWindow(window_);
        // What arrived for the game window meanwhile, other than input, is still its to see.
        for (SDL_Event& e : kept_) SDL_PushEvent(&e);
    }
    BoxWindow(const BoxWindow&) = delete;
    BoxWindow& operator=(const BoxWindow&) = delete;

    // False when no font or no window can be made.
    bool Open() {
        font_ = Font::Create("MS Sans Serif", 16, 0, kWeightNormal);
        if (!font_) return false;
        // Needs the font for measuring, and sets the bitmap size that the window is created with
        // below.
        Layout();
        int ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;
        auto* ownerWindow = static_cast<SDL_Window*>(owner_->NativeHandle());
        SDL_GetWindowPosition(ownerWindow, &ownerX, &ownerY);
        SDL_GetWindowSize(ownerWindow, &ownerWidth, &ownerHeight);
        // Centres the box over its owner: a box 248 wide over an owner 640 wide starts 196 pixels
        // in. Where the box is larger than the owner the offset is 0, so it starts at the owner's
        // edge.
        window_ = SDL_CreateWindow(title_.c_str(), ownerX + std::max(0, (ownerWidth - bitmap_.Width()) / 2),
                                   ownerY + std::max(0, (ownerHeight - bitmap_.Height()) / 2), bitmap_.Width(),
                                   bitmap_.Height(), SDL_WINDOW_SHOWN | SDL_WINDOW_ALWAYS_ON_TOP);
        if (!window_) return false;
        SDL_SetWindowModalFor(window_, ownerWindow);
        SDL_RaiseWindow(window_);
        Draw();
        return true;
    }

    MessageBoxAnswer Wait() {
        while (!answered_) {
            if (StopRequested()) return DefaultAnswer(kind_);
            SDL_Event e;
            // The first call sleeps for at most kStopPollMs, then the polls drain what is queued
            // without waiting. A timeout skips the body, and the outer loop looks at the stop
            // request again.
            for (bool got = SDL_WaitEventTimeout(&e, kStopPollMs) != 0; got && !answered_; got = SDL_PollEvent(&e) != 0)
                Handle(e);
        }
        return answer_;
    }

private:
    struct Button {
        MessageBoxAnswer answer;
        const char* label;
        Rect rect;
    };

    void Layout() {
        if (kind_ == MessageBoxButtons::Ok)
            buttons_ = {{MessageBoxAnswer::Ok, "OK", {}}};
        else
            buttons_ = {{MessageBoxAnswer::Yes, "Yes", {}}, {MessageBoxAnswer::No, "No", {}}};
        lines_ = WrapLines(*font_, text_, kMaxTextWidth);
        int32_t textWidth = kMinTextWidth;
        // The text width ends up between the two limits. A single word wider than the maximum is
        // why the cap below is needed even after wrapping.
        for (const std::string& line : lines_) textWidth = std::max(textWidth, font_->Extent(line).cx);
        textWidth = std::min(textWidth, kMaxTextWidth);
        // One gap fewer than there are buttons: two take 2 * 90 - 10 = 170 pixels.
        const int32_t rowWidth = int32_t(buttons_.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
        const int32_t width = std::max(textWidth, rowWidth) + 2 * kMargin;
        // Margins stand above the text, between text and buttons, and below the buttons. With a
        // font height of 16, two lines put the buttons at 14 + 32 + 14 = 60 and make the bitmap
        // 100 high.
        const int32_t buttonTop = kMargin + int32_t(lines_.size()) * font_->Height() + kMargin;
        bitmap_ = Bitmap(width, buttonTop + kButtonHeight + kMargin);
        // Buttons are aligned right. For short text and two buttons the width is 220 + 28 = 248,
        // so Yes spans 64 to 144 and No 154 to 234, leaving the margin of 14.
        int32_t x = width - kMargin - rowWidth;
        for (Button& b : buttons_) {
            b.rect = {x, buttonTop, x + kButtonWidth, buttonTop + kButtonHeight};
            x += kButtonWidth + kButtonGap;
        }
    }

    // Repaints everything from the stored layout, so it can be called again after a focus change
    // or an expose event.
    void Draw() {
        Fill(bitmap_, {0, 0, bitmap_.Width(), bitmap_.Height()}, kFaceColor);
        DeviceContext dc(&bitmap_);
        dc.SelectFont(font_.get());
        dc.SetTextColor(MakeColorRef(0, 0, 0));
        dc.SetBkMode(kBkTransparent);
        for (size_t i = 0; i < lines_.size(); ++i)
            dc.TextOut(kMargin, kMargin + int32_t(i) * font_->Height(), lines_[i]);
        for (size_t i = 0; i < buttons_.size(); ++i) {
            const Rect& r = buttons_[i].rect;
            Fill(bitmap_, r, kButtonColor);
            const bool focused = i == focus_;
            Outline(bitmap_, r, focused ? 2 : 1, focused ? kFocusColor : kEdgeColor);
            const Size extent = font_->Extent(buttons_[i].label);
            dc.TextOut(r.left + (r.Width() - extent.cx) / 2, r.top + (r.Height() - extent.cy) / 2, buttons_[i].label);
        }
        // Fetched anew on each draw, as SDL may invalidate a window's surface when the window
        // changes.
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        // This surface borrows the bitmap's pixels without copying them. Freeing it below releases
        // the SDL header alone, and the bitmap keeps its memory.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(bitmap_.Data(), bitmap_.Width(), bitmap_.Height(), 32,
                                                                 bitmap_.Width() * 4, SDL_PIXELFORMAT_XRGB8888);
        if (target && source) {
            SDL_BlitSurface(source, nullptr, target, nullptr);
            SDL_UpdateWindowSurface(window_);
        }
        if (source) SDL_FreeSurface(source);
    }

    void Answer(MessageBoxAnswer answer) {
        answer_ = answer;
        answered_ = true;
    }

    void Handle(const SDL_Event& e) {
        // Events of no window have id 0, which never matches the box, so something like a quit
        // request is kept for later.
        if (EventWindow(e) != SDL_GetWindowID(window_)) {
            // The game window is disabled while its box is up: its input goes nowhere.
            if (!IsInputEvent(e.type)) kept_.push_back(e);
            return;
        }
        switch (e.type) {
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    Answer(EscapeAnswer(kind_));
                else if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    Draw();
                break;
            case SDL_KEYDOWN: Key(e.key.keysym.sym); break;
            // A click counts on release, wherever the press began. Mouse positions compare
            // directly with the button rectangles because the window has the bitmap's size.
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                for (const Button& b : buttons_) {
                    const Rect& r = b.rect;
                    if (e.button.x >= r.left && e.button.x < r.right && e.button.y >= r.top && e.button.y < r.bottom)
                        Answer(b.answer);
                }
                break;
            default: break;
        }
    }

    void Key(SDL_Keycode key) {
        switch (key) {
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE: Answer(buttons_[focus_].answer); break;
            case SDLK_ESCAPE: Answer(EscapeAnswer(kind_)); break;
            case SDLK_TAB:
            case SDLK_LEFT:
            case SDLK_RIGHT:
                // Left steps forward too: with two buttons the next and the previous are the same
                // one, and with a single button the focus stays at 0.
                focus_ = (focus_ + 1) % buttons_.size();
                Draw();
                break;
            case SDLK_y:
                if (kind_ == MessageBoxButtons::YesNo) Answer(MessageBoxAnswer::Yes);
                break;
            case SDLK_n:
                if (kind_ == MessageBoxButtons::YesNo) Answer(MessageBoxAnswer::No);
                break;
            default: break;
        }
    }

    Window* owner_;
    std::string text_;  // code page 1251, as the font draws it
    std::string title_;
    MessageBoxButtons kind_;
    std::unique_ptr<Font> font_;
    std::vector<std::string> lines_;
    std::vector<Button> buttons_;
    size_t focus_ = 0;
    Bitmap bitmap_;
    SDL_Window* window_ = nullptr;
    // Held back until the destructor runs; pushed back during the wait, they would be polled again
    // at once and the loop would not drain.
    std::vector<SDL_Event> kept_;
    bool answered_ = false;
    // Meaningful once answered_ is true; Wait does not read it before.
    MessageBoxAnswer answer_ = MessageBoxAnswer::Ok;
};

}  // namespace

// Passing an empty function brings the real box back.
void SetMessageBoxResponder(
    std::function<MessageBoxAnswer(const std::string&, const std::string&, MessageBoxButtons)> responder) {
    Responder() = std::move(responder);
}

void SetReportBoxOwner(Window* owner) { ReportOwner() = owner; }

MessageBoxAnswer ShowMessageBox(Window* owner, const std::string& text, const std::string& title,
                                MessageBoxButtons buttons, const MessageBoxOpenHook& whileOpen) {
    // Tested before the owner, so a responder answers even with no window or display.
    if (Responder()) {
        // The responder stands in for the user at a box that is shown.
        if (whileOpen) whileOpen(true);
        const MessageBoxAnswer answer = Responder()(text, title, buttons);
        if (whileOpen) whileOpen(false);
        return answer;
    }
    if (!owner || !owner->HasDisplay() || StopRequested()) return DefaultAnswer(buttons);
    BoxWindow box(owner, text, title, buttons);
    // A full-screen window would cover the box: let it drop below while the box is open.
    const bool full = owner->Fullscreen();
    if (full) owner->SetTopmost(false);
    // Stays the result if the box cannot open; the hook is then not called at all.
    MessageBoxAnswer answer = DefaultAnswer(buttons);
    if (box.Open()) {
        if (whileOpen) whileOpen(true);
        answer = box.Wait();
        if (whileOpen) whileOpen(false);
    }
    if (full) owner->SetTopmost(true);
    // Runs whether or not the box opened. The box is destroyed on return, so the events it kept
    // are queued again after this input is discarded.
    owner->TakeFocus();
    owner->DiscardInput();
    return answer;
}

void ShowReportBox(const char* text, const char* title, const MessageBoxOpenHook& whileOpen) {
    // Null strings become empty ones, as a std::string must not be built from a null pointer. The
    // answer is dropped because an Ok box has just one.
    ShowMessageBox(ReportOwner(), text ? text : "", title ? title : "", MessageBoxButtons::Ok, whileOpen);
}

}  // namespace platform

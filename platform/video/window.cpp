/*
 * Turns SDL events into a queue of Windows-style messages and shows frames on an SDL window, or
 * runs on the queue alone where SDL has no video. After Create and AttachPrimary, a loop around
 * PeekMessage drives it: a call shows the primary if it has changed, pumps SDL into the queue and
 * hands out one message. SDL's events and the Feed methods share the queue, the key table and the
 * cursor, so a reader of messages sees both alike. Frames go through a renderer's streaming
 * texture or onto the window's own surface, as CreatePresenter chose once. Cursor positions are
 * kept in frame pixels, however large the window is.
 */
#include "platform/video/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/base/stop_signal.h"
#include "platform/base/work_share.h"
#include "platform/video/bmp_image.h"
#include "platform/video/changed_rows.h"
#include "platform/video/code_page.h"
#include "platform/video/frame_conversion.h"
#include "platform/video/surface.h"

namespace platform {
namespace {

// A vk of 0 means the key has no code here; QueueKey drops it.
struct KeyCode {
    uint32_t vk;
    bool extended;
};

// A physical key as its virtual-key code. Keypad keys depend on Num Lock: off, they are the
// navigation keys without the extended bit, which the separate cluster carries.
KeyCode TranslateScancode(SDL_Scancode sc, bool numLock) {
    // SDL numbers letters, digits 1 to 9 and function keys in unbroken runs, so an offset is
    // enough: C is two past A and gives kVkA + 2. Digit 0 comes after 9 in SDL's order, which is
    // why the switch handles it.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return {kVkA + uint32_t(sc - SDL_SCANCODE_A), false};
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return {kVk0 + 1 + uint32_t(sc - SDL_SCANCODE_1), false};
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return {kVkF1 + uint32_t(sc - SDL_SCANCODE_F1), false};
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
        static const uint32_t kNavigation[9] = {kVkEnd,   kVkDown, kVkNext, kVkLeft, kVkClear,
                                                kVkRight, kVkHome, kVkUp,   kVkPrior};
        // Keypad 7 gives i = 6: kVkNumpad1 + 6 with Num Lock on, kVkHome with it off.
        const int i = sc - SDL_SCANCODE_KP_1;
        return {numLock ? kVkNumpad1 + uint32_t(i) : kNavigation[i], false};
    }
    switch (sc) {
        case SDL_SCANCODE_0: return {kVk0, false};
        case SDL_SCANCODE_KP_0: return {numLock ? kVkNumpad0 : kVkInsert, false};
        case SDL_SCANCODE_KP_PERIOD: return {numLock ? kVkDecimal : kVkDelete, false};
        case SDL_SCANCODE_RETURN: return {kVkReturn, false};
        // Shares its code with the main Return key; only the extended bit tells the two apart.
        case SDL_SCANCODE_KP_ENTER: return {kVkReturn, true};
        case SDL_SCANCODE_ESCAPE: return {kVkEscape, false};
        case SDL_SCANCODE_BACKSPACE: return {kVkBack, false};
        case SDL_SCANCODE_TAB: return {kVkTab, false};
        case SDL_SCANCODE_SPACE: return {kVkSpace, false};
        case SDL_SCANCODE_MINUS: return {kVkOemMinus, false};
        case SDL_SCANCODE_EQUALS: return {kVkOemPlus, false};
        case SDL_SCANCODE_LEFTBRACKET: return {kVkOem4, false};
        case SDL_SCANCODE_RIGHTBRACKET: return {kVkOem6, false};
        case SDL_SCANCODE_BACKSLASH: return {kVkOem5, false};
        case SDL_SCANCODE_NONUSBACKSLASH: return {0xE2, false};
        case SDL_SCANCODE_SEMICOLON: return {kVkOem1, false};
        case SDL_SCANCODE_APOSTROPHE: return {kVkOem7, false};
        case SDL_SCANCODE_GRAVE: return {kVkOem3, false};
        case SDL_SCANCODE_COMMA: return {kVkOemComma, false};
        case SDL_SCANCODE_PERIOD: return {kVkOemPeriod, false};
        case SDL_SCANCODE_SLASH: return {kVkOem2, false};
        case SDL_SCANCODE_CAPSLOCK: return {kVkCapital, false};
        case SDL_SCANCODE_PRINTSCREEN: return {kVkSnapshot, true};
        case SDL_SCANCODE_SCROLLLOCK: return {kVkScroll, false};
        case SDL_SCANCODE_PAUSE: return {kVkPause, false};
        case SDL_SCANCODE_INSERT: return {kVkInsert, true};
        case SDL_SCANCODE_HOME: return {kVkHome, true};
        case SDL_SCANCODE_PAGEUP: return {kVkPrior, true};
        case SDL_SCANCODE_DELETE: return {kVkDelete, true};
        case SDL_SCANCODE_END: return {kVkEnd, true};
        case SDL_SCANCODE_PAGEDOWN: return {kVkNext, true};
        case SDL_SCANCODE_RIGHT: return {kVkRight, true};
        case SDL_SCANCODE_LEFT: return {kVkLeft, true};
        case SDL_SCANCODE_DOWN: return {kVkDown, true};
        case SDL_SCANCODE_UP: return {kVkUp, true};
        case SDL_SCANCODE_NUMLOCKCLEAR: return {kVkNumLock, true};
        case SDL_SCANCODE_KP_DIVIDE: return {kVkDivide, true};
        case SDL_SCANCODE_KP_MULTIPLY: return {kVkMultiply, false};
        case SDL_SCANCODE_KP_MINUS: return {kVkSubtract, false};
        case SDL_SCANCODE_KP_PLUS: return {kVkAdd, false};
        case SDL_SCANCODE_LCTRL: return {kVkControl, false};
        case SDL_SCANCODE_RCTRL: return {kVkControl, true};
        // Both Shift keys give the same code and no extended bit, so they share one entry in the
        // key table.
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return {kVkShift, false};
        case SDL_SCANCODE_LALT: return {kVkMenu, false};
        case SDL_SCANCODE_RALT: return {kVkMenu, true};
        case SDL_SCANCODE_LGUI: return {kVkLWin, true};
        case SDL_SCANCODE_RGUI: return {kVkRWin, true};
        case SDL_SCANCODE_APPLICATION: return {kVkApps, true};
        default: return {0, false};
    }
}

// An OpenGL renderer whose GL is drawn by the CPU (no graphics card, as on a virtual X server)
// spends more on every frame's upload, scaled quad and read-back than copying the frame to the
// window's own surface does.
bool DrawnByTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // The prefix also matches SDL's OpenGL ES renderers. Another kind of renderer, or a failed
    // query, counts as not drawn by the CPU.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    // glGetString answers only with a context current on this thread, so that is checked before
    // the call.
    const auto* name = getString && SDL_GL_GetCurrentContext() ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe") || std::strstr(text, "Software Rasterizer");
}

// Tests two inclusive ranges of message numbers, so a new message numbered inside either one would
// also be thrown away by DiscardInput.
bool IsInputMessage(uint32_t m) {
    return (m >= kMsgKeyDown && m <= kMsgSysChar) || (m >= kMsgMouseMove && m <= kMsgMButtonUp);
}

}  // namespace

// The window's view of the frame on a real display, drawn with nearest sampling into the largest
// rectangle of the frame's aspect that fits the window. With a graphics card: one streaming
// texture the size of the primary, in a format the renderer copies to the screen as it stands.
// Drawn by the CPU: straight into the window's own image, scaled and converted in one pass of
// ours, since a software renderer would copy each frame once more, clear the whole window and
// scale pixel by pixel on top of it.
struct Window::Presenter {
    // Once CreatePresenter has succeeded, exactly one of renderer and window is set, and the
    // drawing and cursor code chooses its way by that.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The texture's size; together with the format it decides whether LockTexture can use the
    // texture again.
    int width = 0, height = 0;
    uint32_t format = 0;           // the texture's
    std::vector<uint32_t> direct;  // formats the renderer copies without converting
    // Borrowed: the Window owns it and destroys it after the presenter.
    SDL_Window* window = nullptr;  // set: no renderer, the frame goes into the window's surface
    // Where the last frame went on which surface; the bars around it are black already.
    Rect shown;
    // Compared by address only, since SDL may have freed it after a change of the window's size.
    const SDL_Surface* surface = nullptr;
    // Its record has to match what the window shows; Present calls Forget when a bitmap or a
    // failed draw breaks that.
    ChangedRows changes;  // of the surfaces shown on the window's surface
    std::unique_ptr<FrameScaler> scaler;  // for the last surface's size and place
    // Filled only on the surface path; DrawSurface uses it without a check.
    std::optional<WorkShare> helpers;     // compare and scale bands of the frame's rows with this thread

    // The texture goes first, because destroying a renderer frees its textures and would leave
    // this pointer dangling.
    ~Presenter() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
    }
    // Where a frame of width x height shows on the window now.
    Rect Placement(int32_t frameWidth, int32_t frameHeight) const {
        // Measured in window units, as mouse events and cursor warps are, while ShowOnSurface fits
        // the frame to the surface's own pixels.
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return FitFrame(w, h, frameWidth, frameHeight);
    }
    // A picture of width x height drawn onto the window's surface by draw(pixels, pitch, rect,
    // whole), then sent to the display. Where the bars around it stand, draw may change only some
    // of the pixels (whole false) and returns their spans (one a picture row), and only those are
    // sent; else it draws all of the rectangle and returns null. A new surface or place takes the
    // whole window.
    template <typename Draw>
    bool ShowOnSurface(int32_t frameWidth, int32_t frameHeight, Draw&& draw) {
        SDL_Surface* s = SDL_GetWindowSurface(window);  // a new one once the window's size changed
        if (!s) return false;
        const Rect rect = FitFrame(s->w, s->h, frameWidth, frameHeight);
        // An 800 x 600 frame on a 1600 x 900 surface takes 1200 x 900, leaving 400 columns of
        // bars. While place and surface stay the same, those bars are not painted again.
        const bool whole = !(rect == shown && s == surface);
        if (whole && SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0)) != 0) return false;
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
        const ChangedSpan* spans = draw(static_cast<uint8_t*>(s->pixels), s->pitch, rect, whole);
        if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
        // From here on the surface holds the bars and the frame at this place, so the next draw
        // there may be a partial one.
        shown = rect;
        surface = s;
        // The freshly painted bars have to reach the display too, not just the frame's rectangle.
        if (whole) return SDL_UpdateWindowSurface(window) == 0;
        // Rows a few apart go as one band: a request less costs more than the rows between.
        constexpr int32_t kBridgedRows = 8;
        // Null spans at this point mean that draw filled the whole rectangle, as it does for a
        // bitmap, so the rectangle is sent as one band.
        const std::vector<Rect> bands =
            spans ? ChangedBands(rect, frameWidth, frameHeight, spans, kBridgedRows) : std::vector<Rect>{rect};
        // Nothing differs from what the display shows, which counts as success.
        if (bands.empty()) return true;
        std::vector<SDL_Rect> sent;
        for (const Rect& b : bands) sent.push_back(SDL_Rect{b.left, b.top, b.Width(), b.Height()});
        return SDL_UpdateWindowSurfaceRects(window, sent.data(), int(sent.size())) == 0;
    }
    // A surface onto the window's: its rows compared with those shown and the changed parts
    // scaled, band by band on this thread and the helpers.
    const ChangedSpan* DrawSurface(const Surface& frame, uint8_t* to, int pitch, const Rect& rect, bool whole) {
        const int32_t w = frame.Width(), h = frame.Height();
        changes.Begin(w, h, frame.Format());
        // The scaler is tied to one frame size and one place, so it is kept between frames and
        // rebuilt only when either changes.
        if (!scaler || !scaler->Fits(w, h, rect)) scaler = std::make_unique<FrameScaler>(w, h, rect);
        // Null makes the scaler draw every pixel. The rows are compared even then, so that the
        // record for the next frame stays current.
        const ChangedSpan* spans = whole ? nullptr : changes.Spans();
        // Parts small enough that a helper woken late finds some left, large enough to be few.
        constexpr int32_t kRowsAPart = 16;
        // The lambda holds locals by reference and the caller reads the spans straight afterwards,
        // so this relies on Run returning only when all parts are done. Within a part the
        // comparison comes first, because the scaler draws by the spans of those same rows.
        helpers->Run(h, kRowsAPart, [&](int32_t first, int32_t end) {
            changes.CompareRows(frame.Pixels(), frame.Pitch(), first, end);
            scaler->Rows(frame.Pixels(), frame.Pitch(), frame.Format(), frame.CurrentPalette(), to, pitch, first, end,
                         spans);
        });
        return spans;
    }
    bool Copies(uint32_t f) const { return std::find(direct.begin(), direct.end(), f) != direct.end(); }
    // The frame's own 16-bit format where the renderer takes it; else 32-bit words that our
    // conversion fills (SDL converts them itself only on a renderer that takes neither).
    uint32_t TextureFormatFor(PixelFormat frame) const {
        // A Pal8 frame has no SDL format here (0) and so falls through to a 32-bit one. An Rgb565
        // frame keeps its own if the renderer lists it.
        const uint32_t own = SdlFormat(frame);
        if (own && Copies(own)) return own;
        // Both formats hold red, green and blue in the same bits, and LockTexture turns blending
        // off, so the top byte has no effect and one conversion can fill either.
        if (!Copies(SDL_PIXELFORMAT_RGB888) && Copies(SDL_PIXELFORMAT_ARGB8888)) return SDL_PIXELFORMAT_ARGB8888;
        return SDL_PIXELFORMAT_RGB888;
    }
    // The 0 for Pal8 also never equals a texture's format, which sends such frames to the
    // conversion in Present.
    static uint32_t SdlFormat(PixelFormat f) {
        switch (f) {
            case PixelFormat::Rgb565: return SDL_PIXELFORMAT_RGB565;
            case PixelFormat::Rgb555: return SDL_PIXELFORMAT_RGB555;
            case PixelFormat::Argb4444: return SDL_PIXELFORMAT_ARGB4444;
            case PixelFormat::Pal8: break;
        }
        return 0;
    }
};

Window::Window() = default;

// Goes from the inside out: the presenter draws on the window, and the window needs SDL's video.
// After Destroy the first two are gone already and only the subsystem is left to close.
Window::~Window() {
    presenter_.reset();
    if (sdlWindow_) SDL_DestroyWindow(static_cast<SDL_Window*>(sdlWindow_));
    if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL reads these variables when a subsystem starts, so this has to run before Create. The final 1
// replaces a value the environment has already; keepDisplay spares the display but not the sound.
void UseHeadlessDrivers(bool keepDisplay) {
    if (!keepDisplay) SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// False on SDL's dummy and offscreen drivers as well, where a window exists but nobody can see it.
bool Window::HasDisplay() const { return sdlWindow_ != nullptr && !destroyed_ && realDisplay_; }

// SDL video failing to start is no error: the window then counts as created and works through its
// queue. A window or presenter that cannot be made is one; error_ says why, and the destructor
// releases what was set up by then.
bool Window::Create(const std::string& title) {
    if (created_) {
        error_ = "the window exists already";
        return false;
    }
    InstallStopSignals();
    // Without this hint SDL would catch interrupt and terminate signals itself and turn them into
    // its own quit event. PeekMessage asks StopRequested instead. The hint has to be set before
    // SDL starts.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // "0" is nearest sampling; SDL reads it when a texture is created.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        sdlVideo_ = true;
        SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientWidth_,
                                         clientHeight_, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!w) {
            error_ = std::string("the window cannot be created: ") + SDL_GetError();
            return false;
        }
        sdlWindow_ = w;
        const char* driver = SDL_GetCurrentVideoDriver();
        // No presenter is made for a driver without a screen, and Present(Surface) then succeeds
        // without drawing.
        realDisplay_ = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
        if (realDisplay_ && !CreatePresenter()) return false;
        // SDL sends SDL_TEXTINPUT only while text input is on, and printable characters come from
        // those events alone.
        SDL_StartTextInput();
        UpdateToggles();
    } else {
        // No video at all: the queue alone, filled by tests.
        DebugPrintf("No display (%s); the window runs without one\n", SDL_GetError());
    }
    created_ = true;
    return true;
}

// Tries three ways in order: a renderer on a graphics card, the window's own surface if it has
// 32-bit pixels, and SDL's software renderer. Only the failure of the last one is an error.
bool Window::CreatePresenter() {
    auto* w = static_cast<SDL_Window*>(sdlWindow_);
    presenter_ = std::make_unique<Presenter>();
    Presenter& p = *presenter_;
    p.renderer = SDL_CreateRenderer(w, -1, 0);
    SDL_RendererInfo info;
    // The checks run from left to right, so info is read only after SDL has filled it.
    const bool card = p.renderer && SDL_GetRendererInfo(p.renderer, &info) == 0 &&
                      !(info.flags & SDL_RENDERER_SOFTWARE) && !DrawnByTheCpu(p.renderer);
    if (card) {
        p.direct.assign(info.texture_formats, info.texture_formats + info.num_texture_formats);
        // Makes SDL scale the picture, add the bars and map mouse events to frame pixels, which
        // FramePoint relies on. LockTexture sets it again to the size of the frame.
        SDL_RenderSetLogicalSize(p.renderer, clientWidth_, clientHeight_);
        return true;
    }
    // SDL does not allow a renderer and a window surface on the same window, so the rejected
    // renderer has to go before the surface is asked for.
    if (p.renderer) SDL_DestroyRenderer(p.renderer);
    p.renderer = nullptr;
    // The window's own image, kept in the window system's memory rather than in a texture of a
    // GL drawn by the CPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const SDL_Surface* s = SDL_GetWindowSurface(w);
    // The scaler writes 32-bit words with red above green above blue, and these two layouts take
    // them as they are.
    if (s && (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888)) {
        p.window = w;
        // Helpers beside this thread, from the cores the drawing leaves idle at the present.
        constexpr unsigned kHelpers = 3;
        // Eight cores give 3 helpers, two give 1, and one gives 0. hardware_concurrency may return
        // 0 for unknown; the inner max keeps the unsigned subtraction from wrapping then.
        p.helpers.emplace(int(std::min(kHelpers, std::max(std::thread::hardware_concurrency(), 1u) - 1)));
        return true;
    }
    // An image of another layout: the software renderer converts each pixel to it.
    p.renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!p.renderer) {
        error_ = std::string("the window has no renderer: ") + SDL_GetError();
        return false;
    }
    // Only the window's own format counts as direct, so a 16-bit frame on a window of the same
    // 16-bit format is copied without conversion.
    p.direct.push_back(SDL_GetWindowPixelFormat(w));
    SDL_RenderSetLogicalSize(p.renderer, clientWidth_, clientHeight_);
    return true;
}

// Runs at creation and when the window gains focus, because the lock keys can be switched while
// another program has the keyboard. Without SDL video the toggles stay as SetKeyToggled or fed
// keys left them.
void Window::UpdateToggles() {
    if (!sdlVideo_) return;
    const SDL_Keymod mod = SDL_GetModState();
    SetKeyToggled(kVkNumLock, (mod & KMOD_NUM) != 0);
    SetKeyToggled(kVkCapital, (mod & KMOD_CAPS) != 0);
}

bool Window::SetIconResource(const std::string& name) {
    Bitmap icon;
    if (!Bitmap::LoadResource(name, 0, 0, &icon)) return false;
    // Without a window, finding and decoding the resource is all that success means.
    if (!sdlWindow_) return true;
    // The surface borrows the bitmap's pixels, so icon has to outlive it. SDL keeps its own copy
    // of a window icon, so the surface can be freed right after.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.Pixels().data()), icon.Width(),
                                                        icon.Height(), 32, icon.Width() * 4, SDL_PIXELFORMAT_XRGB8888);
    if (!s) return false;
    SDL_SetWindowIcon(static_cast<SDL_Window*>(sdlWindow_), s);
    SDL_FreeSurface(s);
    return true;
}

// Does nothing before Create or on a second call, so kMsgDestroy is queued once at most.
void Window::Destroy() {
    if (!created_ || destroyed_) return;
    destroyed_ = true;
    // The renderer and texture belong to the window and have to go before it.
    presenter_.reset();
    if (sdlWindow_) {
        SDL_StopTextInput();
        SDL_DestroyWindow(static_cast<SDL_Window*>(sdlWindow_));
        sdlWindow_ = nullptr;
    }
    // Put at the front so that it is the next message read, ahead of input still waiting. The
    // queue goes on working after the window is gone.
    queue_.push_front(Message{kMsgDestroy, 0, 0});
}

void Window::PostMessage(uint32_t message, uint64_t wParam, int64_t lParam) {
    queue_.push_back(Message{message, wParam, lParam});
}

// Takes the same way as a real key, so KeyState and the lock toggles follow fed keys too. A fed
// key never counts as a repeat.
void Window::FeedKey(bool down, uint32_t vk, bool extended) { QueueKey(down, vk, extended, false); }

void Window::FeedCharacter(uint8_t c) { queue_.push_back(Message{kMsgChar, c, 1}); }

// Clamps the point into the frame, remembers it and returns it packed for lParam. On a frame 800
// wide, x = 805 becomes 799 and x = -3 becomes 0; a mouse over the black bars thus lands on the
// frame's edge.
int64_t Window::PlaceCursor(int x, int y) {
    cursor_.x = x < 0 ? 0 : x >= clientWidth_ ? clientWidth_ - 1 : x;
    cursor_.y = y < 0 ? 0 : y >= clientHeight_ ? clientHeight_ - 1 : y;
    return int64_t(PackPoint(cursor_.x, cursor_.y));
}

void Window::FeedMouseMove(int32_t x, int32_t y) {
    queue_.push_back(Message{kMsgMouseMove, fedButtons_, PlaceCursor(x, y)});
}

void Window::FeedMouseButton(bool right, bool down) {
    const uint64_t bit = right ? kMouseRight : kMouseLeft;
    // Changed before the message is built, so a press carries its own bit and a release does not:
    // pressing right while left is held gives both bits.
    fedButtons_ = down ? fedButtons_ | bit : fedButtons_ & ~bit;
    const uint32_t message =
        right ? (down ? kMsgRButtonDown : kMsgRButtonUp) : (down ? kMsgLButtonDown : kMsgLButtonUp);
    queue_.push_back(Message{message, fedButtons_, PlaceCursor(cursor_.x, cursor_.y)});
}

void Window::PostQuitMessage(int exitCode) {
    // Once a stop is requested, PeekMessage comes here on every call; without this check each call
    // would queue another quit.
    if (quitPosted_) return;
    quitPosted_ = true;
    // The detour through int64_t extends the sign, so exit code -1 comes back as -1 when wParam is
    // narrowed to an int.
    queue_.push_back(Message{kMsgQuit, uint64_t(int64_t(exitCode)), 0});
}

// Returns false and leaves out untouched when no message came within waitMs. A changed primary is
// shown before the wait, so a finished frame does not sit unseen while the queue is empty.
bool Window::PeekMessage(Message* out, int waitMs) {
    if (StopRequested()) PostQuitMessage(0);
    // The window holds the primary weakly, so the surface may be gone by now.
    if (auto primary = primary_.lock())
        if (primary->TakeChanged()) Present(*primary);
    // Waits only with an empty queue; a message already there is never held up.
    PumpEvents(queue_.empty() ? waitMs : 0);
    if (queue_.empty()) return false;
    *out = queue_.front();
    queue_.pop_front();
    return true;
}

void Window::PumpEvents(int waitMs) {
    if (!sdlVideo_) {
        // Sleeping in place of SDL's wait keeps a caller's loop from spinning.
        if (waitMs > 0 && queue_.empty()) SDL_Delay(Uint32(waitMs));
        return;
    }
    SDL_Event e;
    // Only the first event is waited for; the loop then takes whatever else is there without
    // waiting.
    bool got = waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) != 0 : SDL_PollEvent(&e) != 0;
    while (got) {
        // Ignored events are still taken from SDL, so they do not pile up and turn up later.
        if (!desktopIgnored_) TranslateEvent(&e);
        got = SDL_PollEvent(&e) != 0;
    }
}

void Window::QueueKey(bool down, uint32_t vk, bool extended, bool repeat) {
    // keys_ is indexed by the code, and 0 stands for a key without one.
    if (vk == 0 || vk > 255) return;
    if (down) {
        // Bit 0 of an entry is the toggle and bit 7 means held. Repeats are left out, or holding
        // Caps Lock down would flip it over and over.
        if (!repeat && (vk == kVkCapital || vk == kVkNumLock || vk == kVkScroll)) keys_[vk] ^= 0x01;
        keys_[vk] |= 0x80;
    } else {
        keys_[vk] &= uint8_t(~0x80);
    }
    // Read after the table has changed, so a press of Alt already counts as an Alt combination.
    const bool alt = (keys_[kVkMenu] & 0x80) != 0;
    // Starts from a repeat count of 1. A right arrow held down and repeating gives 1 with the
    // extended and was-down bits; its release adds the released bit.
    uint32_t data = 1;
    if (extended) data |= kKeyDataExtended;
    if (alt) data |= kKeyDataAltDown;
    if (!down || repeat) data |= kKeyDataWasDown;
    if (!down) data |= kKeyDataReleased;
    // Alt combinations and F10 are system keys, as is Alt itself.
    const bool system = alt || vk == kVkF10;
    const uint32_t message = down ? (system ? kMsgSysKeyDown : kMsgKeyDown) : (system ? kMsgSysKeyUp : kMsgKeyUp);
    queue_.push_back(Message{message, vk, int64_t(data)});
}

void Window::TranslateEvent(const void* event) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(event);
    // Buttons come from SDL, Shift and Control from the key table, so fed modifier keys show in
    // real mouse messages too.
    auto mouseButtons = [&]() {
        const Uint32 state = SDL_GetMouseState(nullptr, nullptr);
        uint64_t w = 0;
        if (state & SDL_BUTTON_LMASK) w |= kMouseLeft;
        if (state & SDL_BUTTON_RMASK) w |= kMouseRight;
        if (state & SDL_BUTTON_MMASK) w |= kMouseMiddle;
        if (keys_[kVkShift] & 0x80) w |= kMouseShift;
        if (keys_[kVkControl] & 0x80) w |= kMouseControl;
        return w;
    };
    auto framePoint = [&](int x, int y) {
        const Point f = FramePoint(x, y);
        return PlaceCursor(f.x, f.y);
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The toggle bit of Num Lock decides whether keypad keys give digits or navigation.
            const KeyCode k = TranslateScancode(e.key.keysym.scancode, (keys_[kVkNumLock] & 0x01) != 0);
            QueueKey(e.type == SDL_KEYDOWN, k.vk, k.extended, e.key.repeat != 0);
            break;
        }
        case SDL_TEXTINPUT: {
            if (keys_[kVkControl] & 0x80) break;  // Control letters come from TranslateMessage
            // One message for each byte of the code page: a Cyrillic letter takes two bytes in
            // UTF-8 but becomes a single byte here, and so a single message.
            for (char c : Utf8ToCp1251(e.text.text)) FeedCharacter(uint8_t(c));
            break;
        }
        case SDL_MOUSEMOTION:
            queue_.push_back(Message{kMsgMouseMove, mouseButtons(), framePoint(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Stays 0 for further buttons, such as the side ones, which then queue nothing.
            uint32_t m = 0;
            if (e.button.button == SDL_BUTTON_LEFT) m = down ? kMsgLButtonDown : kMsgLButtonUp;
            if (e.button.button == SDL_BUTTON_RIGHT) m = down ? kMsgRButtonDown : kMsgRButtonUp;
            if (e.button.button == SDL_BUTTON_MIDDLE) m = down ? kMsgMButtonDown : kMsgMButtonUp;
            if (m) queue_.push_back(Message{m, mouseButtons(), framePoint(e.button.x, e.button.y)});
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // Only asks: the window stays until the message reaches DefaultProcessing or
                // something else calls Destroy.
                case SDL_WINDOWEVENT_CLOSE: queue_.push_back(Message{kMsgClose, 0, 0}); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    UpdateToggles();
                    queue_.push_back(Message{kMsgActivate, kActivateActive, 0});
                    queue_.push_back(Message{kMsgActivateApp, 1, 0});
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    for (uint8_t& k : keys_) k &= 0x01;  // keys released elsewhere never come back up
                    queue_.push_back(Message{kMsgActivate, kActivateInactive, 0});
                    queue_.push_back(Message{kMsgActivateApp, 0, 0});
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    queue_.push_back(Message{kMsgSize, kSizeMinimized, 0});
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    // SDL also reports a restore after maximizing, so only a return from the
                    // minimized state is passed on.
                    if (minimized_) {
                        minimized_ = false;
                        queue_.push_back(
                            Message{kMsgSize, kSizeRestored, int64_t(PackPoint(clientWidth_, clientHeight_))});
                    }
                    break;
                case SDL_WINDOWEVENT_MOVED: queue_.push_back(Message{kMsgMove, 0, 0}); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The frame keeps its size; the window only shows it again, scaled, bars and all.
                    if (presenter_) presenter_->shown = Rect{};
                    // Drawn without asking TakeChanged: the window has lost its picture although
                    // the primary may not have changed. The emptied place makes the surface path
                    // paint all of the window.
                    if (auto primary = primary_.lock()) Present(*primary);
                    queue_.push_back(Message{kMsgPaint, 0, 0});
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

// Makes characters for control keys only; printable ones arrive through SDL_TEXTINPUT or
// FeedCharacter, and making them here would double them.
void Window::TranslateMessage(const Message& message) {
    if (message.message != kMsgKeyDown) return;
    const uint32_t vk = uint32_t(message.wParam);
    uint32_t c = 0;
    const bool control = (keys_[kVkControl] & 0x80) != 0;
    // Letters count from 1: Ctrl + C gives 3, and Ctrl + Z gives 26.
    if (control && vk >= kVkA && vk <= kVkA + 25)
        c = vk - kVkA + 1;
    else if (control && vk == kVkOem5)
        c = 0x1C;  // Ctrl + backslash
    else if (vk == kVkBack)
        c = 8;
    else if (vk == kVkReturn)
        c = 13;
    else if (vk == kVkEscape)
        c = 27;
    else if (vk == kVkTab)
        c = 9;
    // Goes to the front so that the character directly follows its key press, ahead of messages
    // queued since.
    if (c) queue_.push_front(Message{kMsgChar, c, message.lParam});
}

// The first entry whose key and modifiers match wins, and command is written only then. Alt is
// taken from the message itself, Control and Shift from the key table.
bool Window::TranslateAccelerator(const AcceleratorTable& table, const Message& message, Message* command) const {
    if (message.message != kMsgKeyDown && message.message != kMsgSysKeyDown) return false;
    uint8_t mods = 0;
    if (uint64_t(message.lParam) & kKeyDataAltDown) mods |= kAccelAlt;
    if (keys_[kVkControl] & 0x80) mods |= kAccelControl;
    if (keys_[kVkShift] & 0x80) mods |= kAccelShift;
    for (const Accelerator& a : table) {
        // Modifiers have to match exactly: an entry for Ctrl + S does not answer to Ctrl + Shift +
        // S. The 1 in the command's high word marks an accelerator, so command 40 gives 0x10028.
        if (a.key == uint32_t(message.wParam) && a.modifiers == mods) {
            *command = Message{kMsgCommand, (uint64_t(1) << 16) | a.command, 0};
            return true;
        }
    }
    return false;
}

int64_t Window::DefaultProcessing(const Message& message) {
    if (message.message == kMsgClose) Destroy();
    // kVkF1 + 3 is F4. Alt + F4 posts a close message instead of destroying the window at once, so
    // the caller gets to see it first.
    if (message.message == kMsgSysKeyDown && message.wParam == kVkF1 + 3 &&
        (uint64_t(message.lParam) & kKeyDataAltDown))
        PostMessage(kMsgClose, 0, 0);
    return 0;
}

// Bit 15 means held, which makes the result negative, and bit 0 means toggled: Caps Lock held down
// and switched on gives 0x8001.
int16_t Window::KeyState(uint32_t vk) const {
    if (vk > 255) return 0;
    uint16_t v = 0;
    if (keys_[vk] & 0x80) v |= 0x8000;
    if (keys_[vk] & 0x01) v |= 0x0001;
    return int16_t(v);
}

void Window::SetKeyToggled(uint32_t vk, bool on) {
    if (vk > 255) return;
    // Keeps the held bit, so setting a toggle does not release the key.
    keys_[vk] = uint8_t((keys_[vk] & 0x80) | (on ? 0x01 : 0));
}

// A counter, not a switch: the cursor shows while it is 0 or more, so two hides need two shows.
int Window::ShowCursor(bool show) {
    cursorCount_ += show ? 1 : -1;
    if (sdlVideo_) SDL_ShowCursor(cursorCount_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCount_;
}

Point Window::CursorPos() const { return cursor_; }

void Window::SetCursorPos(int32_t x, int32_t y) {
    // Stored before the check for a window, so CursorPos answers without a display too.
    cursor_ = {x, y};
    if (!sdlWindow_ || !presenter_) return;
    int wx = 0, wy = 0;
    if (presenter_->renderer) {
        SDL_RenderLogicalToWindow(presenter_->renderer, float(x), float(y), &wx, &wy);
    } else {
        // The centre of the frame pixel on the window.
        const Rect r = presenter_->Placement(clientWidth_, clientHeight_);
        // With the frame 800 wide shown 1600 wide from left 100, x = 10 gives 100 + 21 * 1600 /
        // 1600 = 121, and FramePoint turns 121 back into 10. Aiming at the centre keeps rounding
        // from landing on a neighbouring pixel.
        wx = r.left + int(int64_t(2 * x + 1) * r.Width() / (2 * int64_t(clientWidth_)));
        wy = r.top + int(int64_t(2 * y + 1) * r.Height() / (2 * int64_t(clientHeight_)));
    }
    SDL_WarpMouseInWindow(static_cast<SDL_Window*>(sdlWindow_), wx, wy);
}

Point Window::FramePoint(int x, int y) const {
    // A renderer's logical size has mapped the event already.
    if (!presenter_ || presenter_->renderer) return {x, y};
    const Rect r = presenter_->Placement(clientWidth_, clientHeight_);
    // A window without any area would make the divisions below divide by zero.
    if (r.Empty()) return {x, y};
    // Points over the bars come out beyond the frame here, and PlaceCursor clamps them.
    return {int32_t(int64_t(x - r.left) * clientWidth_ / r.Width()),
            int32_t(int64_t(y - r.top) * clientHeight_ / r.Height())};
}

void Window::SetClientSize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    clientWidth_ = width;
    clientHeight_ = height;
    // In full screen the size is only noted; SetFullscreen(false) gives it to the window later.
    if (sdlWindow_ && !fullscreen_) SDL_SetWindowSize(static_cast<SDL_Window*>(sdlWindow_), width, height);
}

bool Window::SetFullscreen(bool on) {
    fullscreen_ = on;
    if (!sdlWindow_) return true;
    SDL_Window* w = static_cast<SDL_Window*>(sdlWindow_);
    // Placing the window over the display first keeps full screen whole where no window
    // manager carries out the request.
    if (on) {
        SDL_Rect bounds;
        // Where the display's bounds cannot be read, full screen is still requested, without
        // placing the window first.
        if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &bounds) == 0) {
            SDL_SetWindowPosition(w, bounds.x, bounds.y);
            SDL_SetWindowSize(w, bounds.w, bounds.h);
        }
        return SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    // Full screen ends before the size is set, and the client size used may have changed in the
    // meantime.
    const bool ok = SDL_SetWindowFullscreen(w, 0) == 0;
    SDL_SetWindowSize(w, clientWidth_, clientHeight_);
    SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    return ok;
}

void Window::SetTopmost(bool on) {
    if (sdlWindow_) SDL_SetWindowAlwaysOnTop(static_cast<SDL_Window*>(sdlWindow_), on ? SDL_TRUE : SDL_FALSE);
}

void Window::TakeFocus() {
    if (!sdlWindow_) return;
    auto* window = static_cast<SDL_Window*>(sdlWindow_);
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
}

// Keeps a weak reference, so the caller still owns the surface. The client size follows the
// primary, but the window itself is not resized: the frame is scaled into it. Null detaches and
// leaves the size alone.
void Window::AttachPrimary(const std::shared_ptr<Surface>& primary) {
    primary_ = primary;
    if (primary) {
        clientWidth_ = primary->Width();
        clientHeight_ = primary->Height();
    }
}

// Does nothing if another surface has been attached since, so an old primary going away cannot
// detach its successor.
void Window::DetachPrimary(const Surface* primary) {
    if (primary_.lock().get() == primary) primary_.reset();
}

bool Window::Present(const Surface& surface) {
    // A lost surface has no valid picture, and a depth buffer is none.
    if (Failed(surface.IsLost()) || surface.ZBufferBits()) return false;
    // Headless nobody sees the window: the primary itself stays the frame's picture.
    if (!presenter_) return true;
    const double start = WallSeconds();
    Presenter& p = *presenter_;
    const uint8_t* from = surface.Pixels();
    if (p.window) {
        const bool shown = p.ShowOnSurface(surface.Width(), surface.Height(),
                                           [&](uint8_t* to, int pitch, const Rect& rect, bool whole) {
                                               return p.DrawSurface(surface, to, pitch, rect, whole);
                                           });
        if (!shown) {
            // After a failure the window may not show what was recorded, so later comparisons must
            // not build on it.
            p.changes.Forget();
            return false;
        }
    } else {
        void* texels = nullptr;
        int texelPitch = 0;
        if (!LockTexture(surface.Width(), surface.Height(), p.TextureFormatFor(surface.Format()), texels, texelPitch))
            return false;
        auto* to = static_cast<uint8_t*>(texels);
        if (p.format == Presenter::SdlFormat(surface.Format())) {
            // Two bytes a pixel, since SdlFormat names only 16-bit formats: 800 pixels make 1600
            // bytes. Rows are copied one by one because the two pitches may differ.
            const size_t rowBytes = size_t(surface.Width()) * 2;
            for (int32_t y = 0; y < surface.Height(); ++y)
                std::memcpy(to + size_t(y) * size_t(texelPitch), from + size_t(y) * size_t(surface.Pitch()), rowBytes);
        } else {
            ConvertToXrgb8888(from, surface.Pitch(), surface.Width(), surface.Height(), surface.Format(),
                              surface.CurrentPalette(), to, texelPitch);
        }
        ShowTexture();
    }
    // Only frames that went to a presenter are counted and timed; those without one returned
    // earlier.
    ++presented_.frames;
    presented_.seconds += WallSeconds() - start;
    return true;
}

// Unlike a surface, a bitmap without a presenter is a failure. Its frames are left out of the
// presented_ figures.
bool Window::Present(const Bitmap& frame) {
    if (!presenter_ || frame.Width() <= 0 || frame.Height() <= 0) return false;
    const uint32_t* from = frame.Pixels().data();
    if (presenter_->window) {
        // The bitmap replaces the picture the record describes, so the next surface cannot be
        // compared with it.
        presenter_->changes.Forget();
        return presenter_->ShowOnSurface(frame.Width(), frame.Height(),
                                         [&](uint8_t* to, int pitch, const Rect& rect, bool) {
                                             // Draws the full rectangle whatever the bars' state,
                                             // and the null result has all of it sent.
                                             ScaleXrgb8888(from, frame.Width(), frame.Height(), to, pitch, rect);
                                             return static_cast<const ChangedSpan*>(nullptr);
                                         });
    }
    void* texels = nullptr;
    int texelPitch = 0;
    if (!LockTexture(frame.Width(), frame.Height(), SDL_PIXELFORMAT_RGB888, texels, texelPitch)) return false;
    const size_t rowBytes = size_t(frame.Width()) * 4;
    for (int32_t y = 0; y < frame.Height(); ++y)
        std::memcpy(static_cast<uint8_t*>(texels) + size_t(y) * size_t(texelPitch), from + size_t(y) * frame.Width(),
                    rowBytes);
    ShowTexture();
    return true;
}

// Keeps one texture while size and format stay the same. SDL does not promise the old contents in
// a locked texture, so the caller has to write the whole frame and then call ShowTexture, which
// unlocks it.
bool Window::LockTexture(int32_t width, int32_t height, uint32_t format, void*& texels, int& pitch) {
    Presenter& p = *presenter_;
    if (!p.texture || p.width != width || p.height != height || p.format != format) {
        if (p.texture) SDL_DestroyTexture(p.texture);
        p.texture = SDL_CreateTexture(p.renderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
        // The texture is null now, so the next frame tries again to create one.
        if (!p.texture) return false;
        SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_NONE);
        p.width = width;
        p.height = height;
        p.format = format;
        // The logical size follows the frame rather than the client size, so a bitmap of another
        // shape keeps its own aspect.
        SDL_RenderSetLogicalSize(p.renderer, p.width, p.height);
    }
    return SDL_LockTexture(p.texture, nullptr, &texels, &pitch) == 0;
}

void Window::ShowTexture() {
    Presenter& p = *presenter_;
    // The unlock hands the written pixels to the renderer, so it has to come before the copy.
    SDL_UnlockTexture(p.texture);
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    // The back buffer's contents are undefined after a present, so the bars have to be cleared for
    // each frame.
    SDL_RenderClear(p.renderer);
    SDL_RenderCopy(p.renderer, p.texture, nullptr, nullptr);
    SDL_RenderPresent(p.renderer);
}

void Window::DiscardInput() {
    if (sdlVideo_) {
        // Fetches what the system still holds first; otherwise input made before this call would
        // arrive after the flush. The range runs over key, text and mouse events and leaves window
        // events alone.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    }
    // The other messages keep their order.
    std::deque<Message> kept;
    for (const Message& m : queue_)
        if (!IsInputMessage(m.message)) kept.push_back(m);
    queue_.swap(kept);
    // Releases may have been among the flushed events, so no key counts as held any more; the
    // toggles stay.
    for (uint8_t& k : keys_) k &= 0x01;
}

}  // namespace platform

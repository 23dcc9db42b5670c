#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/messages.h"
#include "platform/video/video_types.h"

namespace platform {

class Bitmap;
class Surface;

// One accelerator: a key (with Alt, Control, Shift as needed) that becomes a command.
inline constexpr uint8_t kAccelAlt = 0x10;
inline constexpr uint8_t kAccelControl = 0x08;
inline constexpr uint8_t kAccelShift = 0x04;
struct Accelerator {
    uint32_t key;       // virtual-key code
    uint8_t modifiers;  // kAccel... bits that must be down (and no others)
    uint16_t command;
};
using AcceleratorTable = std::vector<Accelerator>;

// The one game window. Its client area is the frame (640 x 480 unless a display mode says
// otherwise); the real window may be larger or full screen and shows the frame scaled with
// sharp pixels and its aspect kept. All positions the window reports are frame pixels.
// Without a display (SDL's dummy driver, or no video at all) the same queue works and tests
// fill it.
class Window {
public:
    static constexpr int32_t kFrameWidth = 640;
    static constexpr int32_t kFrameHeight = 480;

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window (shown at once); false with a reason in Error() when the display refuses.
    bool Create(const std::string& title);
    void Destroy();  // queues kMsgDestroy once
    bool Exists() const { return created_ && !destroyed_; }
    // A window on a real display: not SDL's dummy or off-screen driver, not destroyed.
    bool HasDisplay() const;
    const std::string& Error() const { return error_; }
    // The window's icon from a bitmap resource.
    bool SetIconResource(const std::string& name);

    // Takes at most one message (PeekMessage with removal). Before looking it shows the primary
    // when it changed. waitMs > 0 lets it sleep up to that long for an event (paused display).
    bool PeekMessage(Message* out, int waitMs = 0);
    void PostMessage(uint32_t message, uint64_t wParam, int64_t lParam);
    // Input of a scripted keyboard: a key goes down or up, with its key data and key state, as
    // a real key does (never as a repeat); a typed character arrives as text input does.
    void FeedKey(bool down, uint32_t vk, bool extended);
    void FeedCharacter(uint8_t c);
    // A scripted mouse: the cursor goes to a frame pixel (held inside the frame) and a button
    // goes down or up where the cursor stands, as the real mouse's messages say.
    void FeedMouseMove(int32_t x, int32_t y);
    void FeedMouseButton(bool right, bool down);
    void PostQuitMessage(int exitCode);
    // Makes character messages out of key-down messages (Backspace, Enter, Tab, Escape and
    // Control with a letter); other characters arrive from text input directly.
    void TranslateMessage(const Message& message);
    // A key-down or system-key-down that matches the table becomes a command message.
    bool TranslateAccelerator(const AcceleratorTable& table, const Message& message, Message* command) const;
    // The default processing: close destroys the window, Alt+F4 closes it.
    int64_t DefaultProcessing(const Message& message);

    // Key state in the classic form: bit 15 set while down, bit 0 set while toggled on.
    int16_t KeyState(uint32_t vk) const;
    void SetKeyToggled(uint32_t vk, bool on);  // Caps Lock, Num Lock, Scroll Lock

    // The cursor.
    int ShowCursor(bool show);  // display counter as the classic call keeps it
    Point CursorPos() const;    // frame pixels
    void SetCursorPos(int32_t x, int32_t y);
    // The client area's top-left on the primary: always (0, 0).
    Point ClientOrigin() const { return {0, 0}; }
    Size ClientSize() const { return {clientWidth_, clientHeight_}; }
    void SetClientSize(int32_t width, int32_t height);

    // Full screen is a desktop-full-screen window; the display mode never changes.
    bool SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }
    void SetTopmost(bool on);
    // Raises the window and gives it the keyboard, as after a box over it closes: without a
    // window manager nobody else would, and the keys would go nowhere.
    void TakeFocus();
    bool Minimized() const { return minimized_; }

    // The primary surface whose changes reach the screen; the display device sets it.
    void AttachPrimary(const std::shared_ptr<Surface>& primary);
    void DetachPrimary(const Surface* primary);
    // Shows a surface now, scaled to the window. Without a real display nobody would see it:
    // nothing is uploaded and the surface itself stays the picture.
    bool Present(const Surface& surface);
    // The frames shown on the display so far and the wall time their uploads and copies took.
    struct PresentStats {
        uint64_t frames = 0;
        double seconds = 0;
    };
    const PresentStats& Presented() const { return presented_; }
    // A tool that feeds scripted input shows its frames on a display but takes no event from
    // the desktop (focus, paint, mouse, keys), so that the run is the same as headless.
    void IgnoreDesktopEvents(bool on) { desktopIgnored_ = on; }
    // Shows a picture of the frame now (an in-game dialog over the last frame).
    bool Present(const Bitmap& frame);
    // The primary last attached (null: none), whose pixels are the frame now on screen.
    std::shared_ptr<Surface> Primary() const { return primary_.lock(); }

    // While a modal box is open, input that arrives for the game window is dropped.
    void DiscardInput();

    // Internal to the layer: the SDL window for the message box.
    void* NativeHandle() const { return sdlWindow_; }

private:
    struct Presenter;
    bool CreatePresenter();
    void PumpEvents(int waitMs);
    void TranslateEvent(const void* sdlEvent);
    void QueueKey(bool down, uint32_t vk, bool extended, bool repeat);
    // Moves the cursor to a pixel held inside the frame; the packed position.
    int64_t PlaceCursor(int x, int y);
    // The frame pixel under a point of the window's mouse events.
    Point FramePoint(int x, int y) const;
    void UpdateToggles();
    // The presenter's streaming texture at this size and format, locked for writing; then shown.
    bool LockTexture(int32_t width, int32_t height, uint32_t format, void*& texels, int& pitch);
    void ShowTexture();

    std::deque<Message> queue_;
    std::string error_;
    bool created_ = false;
    bool destroyed_ = false;
    bool quitPosted_ = false;
    bool fullscreen_ = false;
    bool minimized_ = false;
    int32_t clientWidth_ = kFrameWidth;
    int32_t clientHeight_ = kFrameHeight;
    int cursorCount_ = 0;
    Point cursor_;
    uint64_t fedButtons_ = 0;  // the scripted mouse's buttons down
    uint8_t keys_[256] = {};   // bit 0x80 down, bit 0x01 toggled
    void* sdlWindow_ = nullptr;
    bool sdlVideo_ = false;
    bool realDisplay_ = false;
    bool desktopIgnored_ = false;
    std::unique_ptr<Presenter> presenter_;
    PresentStats presented_;
    std::weak_ptr<Surface> primary_;
};

// Makes the program run without a display or a sound card whatever the environment says (SDL's
// dummy video and audio drivers), so that what a headless tool sees never depends on a desktop's
// events; with `keepDisplay` only without the sound card. Called before the window is made.
void UseHeadlessDrivers(bool keepDisplay = false);

}  // namespace platform

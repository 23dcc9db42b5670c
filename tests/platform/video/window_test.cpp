/*
 * Checks that SDL input comes out of a window as Windows-style messages, that frames given to
 * Present appear in it, and that message boxes, stop signals and headless drivers behave. Most
 * input tests push SDL events and then call Drain, whose peeking makes the window translate them
 * and update its key state. The SDL queue, the environment, the stop request and the message box
 * responder are shared by the whole process, so a test that raises a stop or sets a responder
 * clears it at its end. The tests that need a real X display skip themselves elsewhere.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/stop_signal.h"
#include "platform/video/bmp_image.h"
#include "platform/video/display_device.h"
#include "platform/video/frame_conversion.h"
#include "platform/video/message_box.h"
#include "platform/video/window.h"
#include "tests/fixtures/disk_audio.h"
#include "tests/fixtures/own_display.h"

using namespace platform;

namespace {

// Only the scancode is filled in; the key code and window id stay 0, so the window has to work
// from the physical key. SDL copies the event, so a local one is enough.
void PushKey(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
}

// Text arrives apart from key presses, as SDL delivers it. The copy is cut to the event's fixed
// buffer, so test strings must be short.
void PushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    SDL_PushEvent(&e);
}

// Peeks until nothing is left. Events pushed before the call take effect here, so a test reads
// KeyState after draining, not straight after PushKey.
std::vector<Message> Drain(Window& w) {
    std::vector<Message> out;
    Message m;
    while (w.PeekMessage(&m)) out.push_back(m);
    return out;
}

// Gives each test a new window with an emptied queue, so that tests can demand exact message
// counts.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Create("Test")) << window.Error();
        Drain(window);  // activation and paint of the new window
        // A real display delivers the new window's own messages a little later; wait them out.
        if (window.HasDisplay()) {
            Message m;
            // Five peeks in a row must come back empty after their wait; a message sets the count
            // back to 0.
            for (int quiet = 0; quiet < 5;) quiet = window.PeekMessage(&m, 20) ? 0 : quiet + 1;
        }
    }
    Window window;
};

}  // namespace

TEST_F(WindowTest, KeypadKeysFollowNumLock) {
    struct Case {
        SDL_Scancode sc;
        bool numLock;
        uint32_t vk;
        bool extended;
    };
    // Rows with the same virtual key differ by the extended flag: keypad 8 without Num Lock and
    // the arrow both give kVkUp, and only the arrow is extended. Keypad Enter and right Control
    // are likewise told from their twins by that flag.
    const Case cases[] = {
        {SDL_SCANCODE_KP_8, false, kVkUp, false},
        {SDL_SCANCODE_UP, false, kVkUp, true},
        {SDL_SCANCODE_KP_8, true, kVkNumpad8, false},
        {SDL_SCANCODE_KP_5, false, kVkClear, false},
        {SDL_SCANCODE_KP_0, false, kVkInsert, false},
        {SDL_SCANCODE_INSERT, true, kVkInsert, true},
        {SDL_SCANCODE_KP_9, false, kVkPrior, false},
        {SDL_SCANCODE_KP_PERIOD, true, kVkDecimal, false},
        {SDL_SCANCODE_KP_ENTER, true, kVkReturn, true},
        {SDL_SCANCODE_Q, false, 'Q', false},
        {SDL_SCANCODE_7, false, '7', false},
        {SDL_SCANCODE_RCTRL, false, kVkControl, true},
    };
    for (const Case& c : cases) {
        // Sets the toggle directly. Pressing Num Lock would add messages of its own and break the
        // count of two below.
        window.SetKeyToggled(kVkNumLock, c.numLock);
        PushKey(c.sc, true);
        PushKey(c.sc, false);
        auto m = Drain(window);
        ASSERT_EQ(m.size(), 2u) << c.sc;
        EXPECT_EQ(m[0].message, kMsgKeyDown);
        EXPECT_EQ(m[0].wParam, c.vk) << c.sc;
        EXPECT_EQ((m[0].lParam & kKeyDataExtended) != 0, c.extended) << c.sc;
        EXPECT_EQ(m[0].lParam & kKeyDataRepeatMask, 1);
        EXPECT_EQ(m[1].message, kMsgKeyUp);
        EXPECT_TRUE(uint64_t(m[1].lParam) & kKeyDataReleased);
    }
}

// A scripted keyboard gives the messages and key state of the real one.
TEST_F(WindowTest, FedKeysAndCharactersMatchTheKeyboards) {
    // Compares the message number and both parameters, the parts that a fed key must share with a
    // pressed one.
    auto same = [](const std::vector<Message>& a, const std::vector<Message>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].message != b[i].message || a[i].wParam != b[i].wParam || a[i].lParam != b[i].lParam) return false;
        return true;
    };
    PushKey(SDL_SCANCODE_LSHIFT, true);
    PushKey(SDL_SCANCODE_UP, true);
    PushKey(SDL_SCANCODE_UP, false);
    PushKey(SDL_SCANCODE_LSHIFT, false);
    PushText("q");
    const std::vector<Message> keyboard = Drain(window);
    // Two messages for Shift, two for the arrow and one for the character.
    ASSERT_EQ(keyboard.size(), 5u);

    window.FeedKey(true, kVkShift, false);
    // A fed key changes the key state at once, before its message is fetched; a pushed SDL event
    // does so only when the window fetches it.
    EXPECT_TRUE(window.KeyState(kVkShift) & 0x8000);
    window.FeedKey(true, kVkUp, true);
    window.FeedKey(false, kVkUp, true);
    window.FeedKey(false, kVkShift, false);
    EXPECT_FALSE(window.KeyState(kVkShift) & 0x8000);
    window.FeedCharacter('q');
    const std::vector<Message> fed = Drain(window);
    EXPECT_TRUE(same(fed, keyboard));
    // 0xC1000001 is bit 31 for released, bit 30 for was down, bit 24 for extended and a repeat
    // count of 1. Bits 16 to 23, where Windows keeps a scan code, are zero.
    EXPECT_EQ(uint64_t(fed[2].lParam), 0xC1000001u) << "a key-up: repeat 1, extended, was down, released";
}

TEST_F(WindowTest, CharactersArriveInCodePage1251) {
    // The letter key gives only its key-down; the characters come from the text event. Its three
    // UTF-8 bytes become two messages, one for each character, so three are expected in all.
    PushKey(SDL_SCANCODE_A, true);
    PushText("Жa");
    auto m = Drain(window);
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[1].message, kMsgChar);
    EXPECT_EQ(m[1].wParam, 0xC6u);
    EXPECT_EQ(m[2].wParam, uint64_t('a'));
    // Backspace and Enter become characters when the key-down is translated, right after it, and
    // with Control the letters and the backslash their control characters.
    const struct {
        bool control;
        SDL_Scancode key;
        // Control keeps the low five bits of the character: C is 0x43 and gives 3, the backslash
        // is 0x5C and gives 28.
        uint32_t typed;
    } translated[] = {{false, SDL_SCANCODE_BACKSPACE, 8},
                      {false, SDL_SCANCODE_RETURN, 13},
                      {true, SDL_SCANCODE_C, 3},
                      {true, SDL_SCANCODE_BACKSLASH, 28}};
    for (const auto& t : translated) {
        SCOPED_TRACE(t.typed);
        if (t.control) PushKey(SDL_SCANCODE_LCTRL, true);
        // Removes the Control key-down, so that the next peek returns the key under test.
        Drain(window);
        PushKey(t.key, true);
        Message down;
        ASSERT_TRUE(window.PeekMessage(&down));
        window.TranslateMessage(down);
        Message c;
        ASSERT_TRUE(window.PeekMessage(&c));
        EXPECT_EQ(c.message, kMsgChar);
        EXPECT_EQ(c.wParam, t.typed);
        // Control must not stay held into the next row, where it would change the character typed.
        if (t.control) PushKey(SDL_SCANCODE_LCTRL, false);
        Drain(window);
    }
    // Shift down shows in the key state; Caps Lock toggles.
    PushKey(SDL_SCANCODE_LSHIFT, true);
    // Caps Lock starts off, so a single press must leave it on. The toggle is bit 0 of the state,
    // while a held key sets the top bit, which makes the value negative.
    window.SetKeyToggled(kVkCapital, false);
    PushKey(SDL_SCANCODE_CAPSLOCK, true);
    Drain(window);
    EXPECT_LT(window.KeyState(kVkShift), 0);
    EXPECT_EQ(window.KeyState(kVkCapital) & 1, 1);
    PushKey(SDL_SCANCODE_LSHIFT, false);
    Drain(window);
    EXPECT_GE(window.KeyState(kVkShift), 0);
}

TEST_F(WindowTest, SystemKeysAndAccelerators) {
    // Each row is a key, its modifiers and the command number that comes back in the low 16 bits
    // of wParam.
    const AcceleratorTable table = {{kVkEscape, 0, 2}, {kVkReturn, kAccelAlt, 7}, {kVkTab, 0, 10}};
    // F10 counts as a system key even without Alt.
    PushKey(SDL_SCANCODE_F10, true);
    auto m = Drain(window);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, kMsgSysKeyDown);
    EXPECT_EQ(m[0].wParam, kVkF10);

    PushKey(SDL_SCANCODE_LALT, true);
    PushKey(SDL_SCANCODE_RETURN, true);
    m = Drain(window);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].message, kMsgSysKeyDown);
    EXPECT_TRUE(m[1].lParam & kKeyDataAltDown);
    Message command;
    // The table is matched against the fetched message: Return with Alt held finds the row for
    // command 7.
    ASSERT_TRUE(window.TranslateAccelerator(table, m[1], &command));
    EXPECT_EQ(command.message, kMsgCommand);
    EXPECT_EQ(command.wParam & 0xFFFF, 7u);
    // Alt has to be up again and its messages gone, or the Return pressed next would match the Alt
    // row.
    PushKey(SDL_SCANCODE_LALT, false);
    PushKey(SDL_SCANCODE_RETURN, false);
    Drain(window);
    // Plain Enter is no accelerator; Escape and Tab are.
    PushKey(SDL_SCANCODE_RETURN, true);
    PushKey(SDL_SCANCODE_ESCAPE, true);
    m = Drain(window);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_FALSE(window.TranslateAccelerator(table, m[0], &command));
    ASSERT_TRUE(window.TranslateAccelerator(table, m[1], &command));
    EXPECT_EQ(command.wParam & 0xFFFF, 2u);
}

TEST_F(WindowTest, MouseMessagesCarryFramePixels) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 600;
    e.motion.y = 479;
    SDL_PushEvent(&e);
    // The motion and button parts of SDL_Event share the same memory, so the event is cleared
    // before it is used for another kind.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 12;
    e.button.y = 34;
    SDL_PushEvent(&e);
    auto m = Drain(window);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].message, kMsgMouseMove);
    // In an unscaled window the event's coordinates are already frame pixels and pass through
    // unchanged.
    EXPECT_EQ(PointX(uint32_t(m[0].lParam)), 600);
    EXPECT_EQ(PointY(uint32_t(m[0].lParam)), 479);
    EXPECT_EQ(m[1].message, kMsgLButtonDown);
    EXPECT_EQ(m[1].lParam, PackPoint(12, 34));
    // The position follows button events as well as motion: the last event was the press at 12,
    // 34. SetCursorPos then moves it without any event.
    EXPECT_EQ(window.CursorPos().x, 12);
    window.SetCursorPos(100, 200);
    EXPECT_EQ(window.CursorPos().y, 200);
    EXPECT_EQ(window.ClientOrigin().x, 0);
}

TEST_F(WindowTest, CloseDestroysAndQuitEndsTheQueue) {
    // A posted close is only a request. DefaultProcessing acts on it, destroying the window and
    // queueing the destroy message; the queue goes on working afterwards, which lets the quit
    // still arrive.
    window.PostMessage(kMsgClose, 0, 0);
    Message m;
    ASSERT_TRUE(window.PeekMessage(&m));
    EXPECT_EQ(m.message, kMsgClose);
    window.DefaultProcessing(m);
    ASSERT_TRUE(window.PeekMessage(&m));
    EXPECT_EQ(m.message, kMsgDestroy);
    EXPECT_FALSE(window.Exists());
    window.PostQuitMessage(3);
    window.PostQuitMessage(4);  // only the first counts
    // A real display may still hand over late messages of its own; only the quits matter here.
    std::vector<Message> quits;
    for (const Message& q : Drain(window))
        if (q.message == kMsgQuit) quits.push_back(q);
    ASSERT_EQ(quits.size(), 1u);
    // The exit code travels in wParam.
    EXPECT_EQ(quits[0].wParam, 3u);
}

// A headless tool runs without a display even where the environment names one.
TEST(HeadlessDrivers, OverrideTheEnvironment) {
    ScopedEnv video("SDL_VIDEODRIVER", "x11");
    ScopedEnv audio("SDL_AUDIODRIVER", "pulseaudio");
    UseHeadlessDrivers(true);  // a tool that shows its frames keeps the display alone
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "x11");
    EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    UseHeadlessDrivers();
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "dummy");
    EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), "dummy");
    // Created after the override, because SDL reads the driver variable when its video part
    // starts.
    Window window;
    ASSERT_TRUE(window.Create("Headless")) << window.Error();
    EXPECT_FALSE(window.HasDisplay());
}

TEST(WindowSignals, TerminationPostsQuit) {
    Window w;
    ASSERT_TRUE(w.Create("Signals"));
    Drain(w);
    // raise returns only after the handler has run, so the request is already set when the window
    // next peeks. Without a handler the signal would end the test process.
    std::raise(SIGTERM);
    Message m;
    ASSERT_TRUE(w.PeekMessage(&m));
    EXPECT_EQ(m.message, kMsgQuit);
    // The request outlives this window; left set, it would stop message boxes from opening in
    // later tests.
    ClearStopRequest();
}

TEST(MessageBox, HeadlessBoxesOpenNothingAndAnswerByDefaultAndTestsCanAnswer) {
    int opened = 0;
    // Counts openings only, so a total of 0 means that no box was ever announced.
    const MessageBoxOpenHook count = [&](bool open) { opened += open ? 1 : 0; };
    EXPECT_EQ(ShowMessageBox(nullptr, "text", "title", MessageBoxButtons::Ok, count), MessageBoxAnswer::Ok);
    EXPECT_EQ(ShowMessageBox(nullptr, "text", "title", MessageBoxButtons::YesNo, count), MessageBoxAnswer::Yes);
    {
        // Copied into a string because setenv may invalidate the pointer that getenv returned.
        const std::string driver = std::getenv("SDL_VIDEODRIVER");
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        // An owner without a display must act like no owner at all: the default answer comes back
        // and the hook stays silent.
        Window headless;
        ASSERT_TRUE(headless.Create("Headless"));
        EXPECT_FALSE(headless.HasDisplay());
        EXPECT_EQ(ShowMessageBox(&headless, "text", "title", MessageBoxButtons::YesNo, count), MessageBoxAnswer::Yes);
        ::setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    }
    EXPECT_EQ(opened, 0);

    std::vector<std::string> seen;
    // Takes the place of the box for the whole process. It holds a reference to the local list, so
    // it has to be removed before the test returns.
    SetMessageBoxResponder([&](const std::string& text, const std::string& title, MessageBoxButtons) {
        seen.push_back(title + ":" + text);
        return MessageBoxAnswer::No;
    });
    // With a responder set, the hook does run, once before and once after the answer. The text
    // reaches the responder with its line ending intact.
    ShowReportBox("Something failed\r\n", "Vavezurodu Message",
                  [&](bool open) { seen.push_back(open ? "open" : "closed"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"open", "Vavezurodu Message:Something failed\r\n", "closed"}));
    // Without the responder this call would give Yes, so No shows that its answer is used.
    EXPECT_EQ(ShowMessageBox(nullptr, "q", "t", MessageBoxButtons::YesNo), MessageBoxAnswer::No);
    SetMessageBoxResponder(nullptr);
}

namespace {

// A box on a real display, answered by what `act` sends it once it is open.
struct RealBox : ::testing::Test {
    void SetUp() override {
        if (!std::getenv("DISPLAY") || std::strcmp(std::getenv("SDL_VIDEODRIVER"), "x11") != 0)
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(owner.Create("Owner")) << owner.Error();
        ASSERT_TRUE(owner.HasDisplay());
    }
    // The hook calls act while ShowMessageBox is still running, so the events that act pushes are
    // read by the box's own loop. If a box opens, act has to send something that closes it, or the
    // call never returns. opened is reset each time to tell whether this call showed a box.
    MessageBoxAnswer Show(MessageBoxButtons buttons, const std::function<void(uint32_t box)>& act) {
        opened = false;
        return ShowMessageBox(&owner, "Line one\r\nline two", "Box", buttons, [&](bool open) {
            if (!open) return;
            opened = true;
            act(BoxId());
        });
    }
    // The box is the window titled "Box".
    static uint32_t BoxId() {
        // SDL numbers windows from 1 and gives null for an unknown id, so a short search finds the
        // box, whose handle the caller never receives.
        for (uint32_t id = 1; id < 64; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), "Box") == 0) return id;
        ADD_FAILURE() << "no box on the display";
        return 0;
    }
    // Unlike PushKey this names the target window and the key code, since the box and the game
    // window read from one queue and must be told apart.
    static void Key(uint32_t window, SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = window;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    Window owner;
    bool opened = false;
};

}  // namespace

TEST_F(RealBox, KeysAndClosingAnswerAndTheGameWindowsInputIsDropped) {
    // A key without meaning leaves the box open: after A, the Y still answers. Tab moves from Yes
    // to No, which Space then presses. Escape means No where there is one, and Ok otherwise.
    struct Case {
        MessageBoxButtons buttons;
        std::vector<SDL_Keycode> keys;  // SDLK_UNKNOWN: the box's close button
        MessageBoxAnswer answer;
    } cases[] = {
        {MessageBoxButtons::Ok, {SDLK_RETURN}, MessageBoxAnswer::Ok},
        {MessageBoxButtons::Ok, {SDLK_ESCAPE}, MessageBoxAnswer::Ok},
        {MessageBoxButtons::YesNo, {SDLK_RETURN}, MessageBoxAnswer::Yes},
        {MessageBoxButtons::YesNo, {SDLK_ESCAPE}, MessageBoxAnswer::No},
        {MessageBoxButtons::YesNo, {SDLK_n}, MessageBoxAnswer::No},
        {MessageBoxButtons::YesNo, {SDLK_a, SDLK_y}, MessageBoxAnswer::Yes},
        {MessageBoxButtons::YesNo, {SDLK_TAB, SDLK_SPACE}, MessageBoxAnswer::No},
        {MessageBoxButtons::YesNo, {SDLK_UNKNOWN}, MessageBoxAnswer::No},
    };
    const uint32_t game = SDL_GetWindowID(static_cast<SDL_Window*>(owner.NativeHandle()));
    for (const Case& c : cases) {
        const MessageBoxAnswer answer = Show(c.buttons, [&](uint32_t box) {
            // Queued ahead of the row's own keys: if the box took it, the rows expecting No would
            // answer Yes.
            Key(game, SDLK_RETURN);  // pressed on the game window: it goes nowhere
            for (SDL_Keycode key : c.keys) {
                if (key != SDLK_UNKNOWN) {
                    Key(box, key);
                    continue;
                }
                SDL_Event e{};
                e.type = SDL_WINDOWEVENT;
                e.window.windowID = box;
                e.window.event = SDL_WINDOWEVENT_CLOSE;
                SDL_PushEvent(&e);
            }
        });
        EXPECT_TRUE(opened);
        EXPECT_EQ(answer, c.answer) << c.keys.size() << " keys, first " << c.keys[0];
        // The game window must not receive the dropped Return later either.
        for (const Message& m : Drain(owner)) EXPECT_NE(m.message, kMsgKeyDown);
    }
}

TEST_F(RealBox, AStopRequestClosesItAsIfTheDefaultButtonWerePressed) {
    // The signal arrives while the box is open, and the answer is that of the default button, Yes.
    EXPECT_EQ(Show(MessageBoxButtons::YesNo, [](uint32_t) { std::raise(SIGTERM); }), MessageBoxAnswer::Yes);
    EXPECT_TRUE(opened);
    // Once stopping, a further box does not open: the shut-down that follows must not wait.
    EXPECT_EQ(Show(MessageBoxButtons::YesNo, [](uint32_t) {}), MessageBoxAnswer::Yes);
    EXPECT_FALSE(opened);
    bool quit = false;
    // The box leaves the request pending, so the next fetch on the owner turns it into a quit
    // message.
    for (const Message& m : Drain(owner)) quit = quit || m.message == kMsgQuit;
    EXPECT_TRUE(quit) << "the request is still the main loop's to act on";
    ClearStopRequest();
}

TEST(Present, ChangesToThePrimaryReachTheWindowAtTheNextFetch) {
    Window w;
    ASSERT_TRUE(w.Create("Present"));
    DisplayDevice dd;
    ASSERT_EQ(dd.SetCooperativeLevel(&w, kCoopNormal), kVideoOk);
    SurfaceDesc d;
    // Only the caps field is marked as filled in, so the primary takes its size without being told
    // one.
    d.fields = kDescCaps;
    d.caps = kCapsPrimary;
    std::shared_ptr<Surface> primary;
    ASSERT_EQ(dd.CreateSurface(d, &primary), kVideoOk);
    EXPECT_EQ(primary->Width(), 640);
    EXPECT_EQ(primary->Height(), 480);
    // Four quadrants of the 565 primary and the colours the window must show for them.
    struct Quadrant {
        Rect rect;
        uint16_t colour;
        // The expected values are scaled and cut to whole numbers: 0x8410 holds red 16, green 32
        // and blue 16, and 16 * 255 / 31 gives 131 while 32 * 255 / 63 gives 129.
        uint8_t r, g, b;
    } quadrants[] = {{{0, 0, 320, 240}, 0xF800, 255, 0, 0},
                     {{320, 0, 640, 240}, 0x07E0, 0, 255, 0},
                     {{0, 240, 320, 480}, 0x001F, 0, 0, 255},
                     {{320, 240, 640, 480}, 0x8410, 131, 129, 131}};
    for (const Quadrant& q : quadrants) {
        BltFx fx;
        fx.fillColor = q.colour;
        primary->Blt(&q.rect, nullptr, nullptr, kBltColorFill, &fx);
    }
    Message m;
    // One fetch is enough to show the changed primary, whether or not a message is waiting.
    w.PeekMessage(&m);
    EXPECT_FALSE(primary->TakeChanged());  // the fetch showed it
    // Headless nothing is uploaded: the primary is the picture.
    const uint64_t shown = w.Presented().frames;
    if (w.HasDisplay())
        EXPECT_GE(shown, 1u);
    else
        EXPECT_EQ(shown, 0u);
    // Headless this still succeeds, though the frame count stays 0.
    EXPECT_TRUE(w.Present(*primary));
    EXPECT_EQ(w.Presented().frames, w.HasDisplay() ? shown + 1 : 0u);
    // A display drawn by the CPU gets the frame on the window's own surface, one to one in an
    // unscaled window: each quadrant in its colour.
    auto* native = static_cast<SDL_Window*>(w.NativeHandle());
    SDL_Renderer* renderer = native ? SDL_GetRenderer(native) : nullptr;
    SDL_RendererInfo info{};
    // Only a software renderer leaves the frame on the window surface, where it can be read back.
    if (w.HasDisplay() && renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE)) {
        SDL_Surface* shownSurface = SDL_GetWindowSurface(native);
        ASSERT_NE(shownSurface, nullptr);
        // Reading one to one needs the unscaled size, and the copy below needs pixels of four
        // bytes.
        if (shownSurface->w == 640 && shownSurface->h == 480 && shownSurface->format->BytesPerPixel == 4) {
            for (const Quadrant& q : quadrants) {
                // The middle of each quadrant, such as 160, 120 for the first, keeps clear of the
                // borders.
                const int x = (q.rect.left + q.rect.right) / 2, y = (q.rect.top + q.rect.bottom) / 2;
                uint32_t pixel;
                std::memcpy(&pixel, static_cast<const uint8_t*>(shownSurface->pixels) + y * shownSurface->pitch + x * 4,
                            4);
                uint8_t r, g, b;
                // Decoding by the surface's own format makes the check independent of its channel
                // order.
                SDL_GetRGB(pixel, shownSurface->format, &r, &g, &b);
                EXPECT_EQ(r, q.r) << x << ", " << y;
                EXPECT_EQ(g, q.g) << x << ", " << y;
                EXPECT_EQ(b, q.b) << x << ", " << y;
            }
        }
    }
    primary->MarkLost();
    EXPECT_FALSE(w.Present(*primary)) << "a lost primary shows nothing";
    EXPECT_TRUE(Succeeded(primary->Restore()));
    // Full screen through the co-operative level.
    primary.reset();
    ASSERT_EQ(dd.SetCooperativeLevel(&w, kCoopExclusive | kCoopFullscreen), kVideoOk);
    EXPECT_TRUE(w.Fullscreen());
    ASSERT_EQ(dd.SetCooperativeLevel(&w, kCoopNormal), kVideoOk);
    EXPECT_FALSE(w.Fullscreen());
}

namespace {

// A window full screen on an X display of the test's own, the virtual X server's 1024 x 768, its
// messages drained; only in the pass on an X display, which runs with the floating-point traps
// off, as system graphics needs.
class WindowOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!driver || std::string(driver) != "x11") GTEST_SKIP() << "runs in the pass on an X display";
        // The order matters: the server starts first, DISPLAY is then set to its name, and only
        // then is the window created, so that it opens there.
        x_.emplace();
        if (x_->Name().empty()) GTEST_SKIP() << "no X display could be started";
        display_.emplace("DISPLAY", x_->Name().c_str());
        ASSERT_TRUE(window.Create("On display")) << window.Error();
        ASSERT_TRUE(window.HasDisplay());
        ASSERT_TRUE(window.SetFullscreen(true));
        sdl = static_cast<SDL_Window*>(window.NativeHandle());
        int w = 0, h = 0;
        Message m;
        // The server resizes the window some time after the request, so the loop keeps fetching
        // until the new size shows, and gives up after 250 tries.
        for (int i = 0; i < 250 && (w != 1024 || h != 768); ++i) {
            window.PeekMessage(&m, 20);
            SDL_GetWindowSize(sdl, &w, &h);
        }
        ASSERT_EQ(w, 1024);
        ASSERT_EQ(h, 768);
        Drain(window);
    }

private:
    // Members are destroyed in reverse order: the window goes first, then the DISPLAY setting, and
    // the server last. Both are optional so that a skipped test starts neither.
    std::optional<OwnDisplay> x_;
    std::optional<ScopedEnv> display_;

protected:
    Window window;  // closed before its display
    SDL_Window* sdl = nullptr;
};

}  // namespace

// On a display drawn by the CPU (a virtual X server) the frame goes straight into the window's
// own image, scaled to the full screen of 1024 x 768, and the mouse reads frame pixels there.
TEST_F(WindowOnDisplay, FullScreenShowsTheFrameScaledAndMapsTheMouse) {
    Bitmap frame(640, 480);
    // Every pixel gets a value of its own, x from bit 12 up and y below it, so a wrong one reveals
    // where it came from: 320, 240 holds 0x1400F0.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t px = 0; px < 640; ++px) frame.SetPixel(px, y, uint32_t(px) << 12 | uint32_t(y));
    ASSERT_TRUE(window.Present(frame));
    const SDL_Surface* shown = SDL_GetWindowSurface(sdl);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->w, 1024);
    auto at = [&](int sx, int sy) {
        // The pitch is in bytes, hence the division by 4; the mask drops the top byte, which
        // carries no colour.
        return static_cast<const uint32_t*>(shown->pixels)[sy * shown->pitch / 4 + sx] & 0xFFFFFF;
    };
    // Each window pixel shows the frame pixel under its centre: 1.6 window pixels to a frame pixel.
    EXPECT_EQ(at(0, 0), frame.Pixel(0, 0));
    EXPECT_EQ(at(1023, 767), frame.Pixel(639, 479));
    // The centre 513.5 divided by 1.6 is 320.9, so column 320; 511.5 gives 319.7, so column 319.
    // The two checks lie on either side of the middle.
    EXPECT_EQ(at(513, 385), frame.Pixel(320, 240));
    EXPECT_EQ(at(511, 383), frame.Pixel(319, 239));

    struct Move {
        // A window position and the frame pixel it must map to: 160 / 1.6 is 100 and 80 / 1.6 is
        // 50, while 1023 / 1.6 is 639.4 and is cut to 639.
        int wx, wy, fx, fy;
    } moves[] = {{0, 0, 0, 0}, {1023, 767, 639, 479}, {512, 384, 320, 240}, {160, 80, 100, 50}};
    for (const Move& move : moves) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(sdl);
        e.motion.x = move.wx;
        e.motion.y = move.wy;
        SDL_PushEvent(&e);
        std::vector<Message> got;
        // Other messages may arrive from a real display, so only mouse moves are counted.
        for (const Message& q : Drain(window))
            if (q.message == kMsgMouseMove) got.push_back(q);
        ASSERT_EQ(got.size(), 1u) << move.wx << ", " << move.wy;
        EXPECT_EQ(got[0].lParam, PackPoint(move.fx, move.fy)) << move.wx << ", " << move.wy;
    }
}

// A present converts and sends only the parts of the primary's rows that changed since the last
// one: the window shows the whole new frame all the same, after a change of a few whole rows, of
// single pixels at the edges and inside, of a column down the frame, after none, and after a
// picture of another kind stood in the window in between.
TEST_F(WindowOnDisplay, OnlyChangedRowsAreSentAndTheWholeFrameShows) {
    DisplayDevice dd;
    ASSERT_EQ(dd.SetCooperativeLevel(&window, kCoopExclusive | kCoopFullscreen), kVideoOk);
    SurfaceDesc d;
    d.fields = kDescCaps;
    d.caps = kCapsPrimary;
    std::shared_ptr<Surface> primary;
    ASSERT_EQ(dd.CreateSurface(d, &primary), kVideoOk);
    auto fill = [&](const Rect& r, uint16_t colour) {
        BltFx fx;
        fx.fillColor = colour;
        ASSERT_TRUE(Succeeded(primary->Blt(&r, nullptr, nullptr, kBltColorFill, &fx)));
    };
    // The window's whole image against the primary scaled on its own.
    auto expectShown = [&](const char* when) {
        const SDL_Surface* shown = SDL_GetWindowSurface(sdl);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->w, 1024);
        std::vector<uint32_t> expected(1024 * 768);
        ScaleToXrgb8888(primary->Pixels(), primary->Pitch(), 640, 480, primary->Format(), nullptr,
                        reinterpret_cast<uint8_t*>(expected.data()), 1024 * 4, Rect{0, 0, 1024, 768});
        // A fatal assertion stops at the first wrong pixel; otherwise a bad frame could report up
        // to 786432 of them.
        for (int y = 0; y < 768; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch);
            for (int px = 0; px < 1024; ++px)
                ASSERT_EQ(row[px] & 0xFFFFFF, expected[size_t(y * 1024 + px)] & 0xFFFFFF)
                    << when << " " << px << ", " << y;
        }
    };
    fill({0, 0, 640, 480}, 0x8410);
    fill({100, 50, 300, 200}, 0xF800);
    ASSERT_TRUE(window.Present(*primary));
    expectShown("first");
    // Two whole rows that cross the red block, then ten pixels at the end of the last row.
    fill({0, 101, 640, 103}, 0x07E0);
    fill({630, 479, 640, 480}, 0x001F);
    ASSERT_TRUE(window.Present(*primary));
    expectShown("a few rows changed");
    // Frame pixels cover uneven widths: column 639 fills window columns 1022 and 1023, column 321
    // only 514. A changed range turned into the wrong window columns would be seen here.
    fill({0, 0, 1, 1}, 0xFFFF);
    fill({639, 17, 640, 18}, 0xF81F);
    fill({321, 240, 322, 241}, 0x07FF);
    fill({200, 300, 203, 302}, 0x0000);
    ASSERT_TRUE(window.Present(*primary));
    expectShown("single pixels changed");
    // Every row changes, but by a single pixel, so no row can be skipped.
    fill({517, 0, 518, 480}, 0xFFE0);
    ASSERT_TRUE(window.Present(*primary));
    expectShown("a column changed");
    // Nothing was drawn since the last present, and the picture must still stand in the window.
    ASSERT_TRUE(window.Present(*primary));
    expectShown("nothing changed");
    // The primary itself does not change here, but the window now shows something else. Sending
    // only the primary's changes would leave the other picture standing, so the next present has
    // to redraw everything.
    Bitmap other(640, 480);
    ASSERT_TRUE(window.Present(other));
    ASSERT_TRUE(window.Present(*primary));
    expectShown("after another picture");
}

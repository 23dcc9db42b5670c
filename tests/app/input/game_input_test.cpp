/*
 * Feeds window messages by hand into a GameInput and checks what it posts, which callbacks it
 * makes and how its pause and prompt state moves. The fixture builds its host from a test kernel,
 * a window and lambdas that record pauses and quits. Posts travel through the kernel's post office
 * to a listening process, and the tests read them back by draining it. Draining empties the queue,
 * so a test drains before a step to discard earlier messages and again after it to see that step's
 * alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/input/game_input.h"
#include "app/input/joystick_process.h"
#include "app/kernel/radio_chat_keys.h"
#include "platform/video/code_page.h"
#include "platform/video/display_device.h"
#include "platform/video/messages.h"
#include "platform/video/surface.h"
#include "platform/video/window.h"
#include "tests/app/kernel/kernel_fixture.h"

using namespace platform;

namespace {

// NameEntry stays false, so the typing flag alone decides whether the chat claims the keys.
struct TypingChat : RadioChatKeys {
    bool Typing() const override { return typing; }
    bool NameEntry() const override { return false; }
    bool typing = false;
};

struct Input : ::testing::Test {
    Kernel k;
    Window window;
    bool view3D = true;
    // Holds the argument of each framePause call, true for a pause and false for a resume, with
    // the latest at the back.
    std::vector<bool> pauses;
    int quits = 0;
    std::vector<std::string> journal;
    // Subscribed to the raw input, the sound controls, the launcher, the director and the blits.
    RecordingProcess* listener =
        new RecordingProcess(k, kTypeWorldObject, "listener", &journal, 0x8 | 0x800 | 0x1 | 0x200 | 0x40);
    // Declared last so that it is destroyed first, while the kernel and window that its host
    // points to still exist.
    std::unique_ptr<GameInput> input;

    void SetUp() override {
        InputHost host;
        host.world = &k.world;
        host.postOffice = &k.postOffice;
        host.executeList = &k.executeList;
        host.window = &window;
        // Reads the member at each call, so a test can switch the view after SetUp has run.
        host.view3D = [this] { return view3D; };
        host.framePause = [this](bool p) {
            pauses.push_back(p);
            return 1;
        };
        host.quit = [this] { ++quits; };
        // A second call of SetUp replaces the GameInput and so gives fresh pause and prompt state;
        // the kernel, the listener and the recorded pauses carry over.
        input = std::make_unique<GameInput>(std::move(host));
    }
    void Char(uint32_t c) { input->KeyboardCallback(kMsgChar, c, 0); }
    // Escape arrives as a command message with id 2, not as a character, and the callback must
    // return 0 whether or not a prompt opens.
    void Escape() { EXPECT_EQ(input->KeyboardCallback(kMsgCommand, 2, 0), 0); }
    std::vector<PostedMessage> Drain() { return listener->Drain(); }
    // Empties the whole queue even when it finds a match, so two calls in a row cannot look for
    // two messages of the same step.
    bool Sent(uint32_t group, uint32_t id) {
        for (const PostedMessage& m : Drain())
            if (m.group == group && m.id == id) return true;
        return false;
    }
};

TEST_F(Input, CapsLockLeavesTheCaseToShift) {
    window.SetKeyToggled(kVkCapital, true);
    Char('a');
    auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].group, kGroupRawInput);
    EXPECT_EQ(got[0].id, kMsgChar);
    EXPECT_EQ(got[0].p1, 'a');
    EXPECT_EQ(WordFloat(got[0].p2), 0.0f);
    Char('A');  // Caps Lock made the letter upper case without Shift
    EXPECT_EQ(Drain()[0].p1, 'a');
}

// With Num Lock off, the extended bit tells the keypad from the separate cursor keys: kVkUp with
// data 0 becomes kVkNumpad8, but with kKeyDataExtended it stays kVkUp.
TEST_F(Input, KeypadKeysBecomeDigitsWithNumLockOff) {
    struct Case {
        bool numLock;
        uint32_t key;
        int64_t data;
        uint32_t expected;
    } cases[] = {
        {false, kVkUp, 0, kVkNumpad8},     {false, kVkUp, kKeyDataExtended, kVkUp},
        {false, kVkInsert, 0, kVkNumpad0}, {false, kVkClear, 0, kVkNumpad5},
        {true, kVkUp, 0, kVkUp},
    };
    for (const Case& c : cases) {
        window.SetKeyToggled(kVkNumLock, c.numLock);
        EXPECT_EQ(input->KeyboardCallback(kMsgKeyDown, c.key, c.data), 1);
        auto got = Drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].id, kMsgKeyDown);
        EXPECT_EQ(got[0].p1, c.expected) << c.key;
    }
}

// The director's message comes first and the key press still follows it, so the key is reported
// but not consumed.
TEST_F(Input, WindowsKeysTellTheMissionDirectorWithNumLockOn) {
    window.SetKeyToggled(kVkNumLock, true);
    input->KeyboardCallback(kMsgKeyDown, kVkLWin, kKeyDataExtended);
    auto got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].group, 0x200u);
    EXPECT_EQ(got[0].id, 25u);
    EXPECT_EQ(got[1].id, kMsgKeyDown);
}

// The return value matches the posting: 1 for the move and the press, 0 for the release, which
// leaves two messages from three calls.
TEST_F(Input, MouseMovesAndPressesArePostedReleasesAreNot) {
    EXPECT_EQ(input->MouseCallback(kMsgMouseMove, 0, PackPoint(12, 34)), 1);
    EXPECT_EQ(input->MouseCallback(kMsgLButtonDown, kMouseLeft, PackPoint(1, 2)), 1);
    EXPECT_EQ(input->MouseCallback(kMsgLButtonUp, 0, PackPoint(1, 2)), 0);
    auto got = Drain();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, kMsgMouseMove);
    EXPECT_EQ(got[0].p1, PackPoint(12, 34));
    EXPECT_EQ(got[1].id, kMsgLButtonDown);
}

TEST_F(Input, PauseKeyFollowsTheNetworkRules) {
    struct Case {
        uint32_t netGame, developer;
        bool pauses;
    } cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}};
    for (const Case& c : cases) {
        // Each case needs a GameInput that is not paused. The recorded pauses are not cleared, so
        // the order of the cases matters: in the network case, where the key is ignored, the last
        // entry is the false from the first case's resume.
        SetUp();
        k.world.netGame = c.netGame;
        k.world.developerMode = c.developer;
        Char('p');
        EXPECT_EQ(input->State().paused, c.pauses);
        EXPECT_EQ(pauses.back(), c.pauses);
        if (!c.pauses) continue;
        // Drops what the pause posted, so that the check for message 75 below can be met only by
        // the resume.
        Drain();
        Char('p');
        EXPECT_FALSE(input->State().paused);
        EXPECT_TRUE(input->State().notified);
        EXPECT_TRUE(Sent(0x800, 75));
    }
}

TEST_F(Input, PromptsExcludeOneAnother) {
    Char('p');
    Char('Q');  // nothing while paused
    EXPECT_FALSE(input->State().exitPrompt);
    Char('p');
    Char('Q');
    EXPECT_TRUE(input->State().exitPrompt);
    Char('p');  // nothing while the exit prompt is open
    // Still true although the pause key was ignored, because opening the exit prompt pauses the
    // game by itself.
    EXPECT_TRUE(input->State().paused);
    EXPECT_TRUE(input->State().exitPrompt);
    Escape();  // nor a quit prompt
    EXPECT_FALSE(input->State().quitPrompt);
}

TEST_F(Input, PauseKeysNeedTheFlightViewAndNoChatLine) {
    view3D = false;
    Char('p');
    Char('Q');
    EXPECT_FALSE(input->State().paused);
    view3D = true;
    TypingChat chat;
    chat.typing = true;
    k.world.chatKeys = &chat;
    Char('p');
    Char('Q');
    EXPECT_FALSE(input->State().paused);
    // The keys went on to the chat.
    auto got = Drain();
    // Both pairs of keys were ignored as commands but still posted: two from outside the flight
    // view and two while the chat was typing. Index 2 is therefore the first key typed into the
    // chat.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[2].p1, 'p');
    // With the chat idle and the flight view on, only the network game is left to keep the exit
    // prompt shut.
    k.world.netGame = 1;
    chat.typing = false;
    Char('Q');
    EXPECT_FALSE(input->State().exitPrompt);
    // The chat object is local to this test while the kernel lives on in the fixture, so the
    // pointer is cleared before it would dangle.
    k.world.chatKeys = nullptr;
}

TEST_F(Input, YesAtTheExitPromptReturnsToTheMenusAndIsConsumed) {
    k.world.masterVolume = 77;
    Char('Q');
    Drain();
    Char('Y');
    auto got = Drain();
    // The listener also receives raw input, so exactly two messages prove that the 'Y' was not
    // passed on as a character. The first one carries the master volume, 77, as its parameter.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].group, 0x800u);
    EXPECT_EQ(got[0].id, 73u);
    EXPECT_EQ(got[0].p1, 77u);
    EXPECT_EQ(got[1].group, 0x1u);
    EXPECT_EQ(got[1].id, 3u);
    EXPECT_FALSE(input->State().paused);
    EXPECT_EQ(quits, 0);
}

TEST_F(Input, EscapeAsksOutsideNetworkGamesAndQuitsAtOnceInThem) {
    view3D = false;  // the quit prompt opens in the menus too
    Escape();
    EXPECT_TRUE(input->State().quitPrompt);
    EXPECT_TRUE(input->State().paused);
    EXPECT_TRUE(pauses.back());
    Char('N');
    EXPECT_FALSE(input->State().quitPrompt);
    EXPECT_FALSE(input->State().paused);
    EXPECT_FALSE(pauses.back());
    EXPECT_EQ(quits, 0);
    Drain();
    Escape();
    Char('y');
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(Sent(0x800, 73));  // the 'y' itself was consumed

    k.world.netGame = 1;
    Escape();
    // Goes from 1 to 2 on Escape alone, with no prompt to answer.
    EXPECT_EQ(quits, 2);
    EXPECT_FALSE(input->State().quitPrompt);
}

TEST_F(Input, APauseIsNotifiedOnce) {
    Char('p');
    Drain();
    input->NotifyPause();
    input->NotifyPause();
    auto got = Drain();
    // Two calls yield one pair of messages, so the second call posted nothing.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].group, 0x40u);
    EXPECT_EQ(got[1].id, 74u);
    // The quit prompt counts as notified already.
    Char('p');
    // The key before this ended the earlier pause, so the prompt starts a new one of its own.
    Escape();
    Drain();
    input->NotifyPause();
    EXPECT_TRUE(Drain().empty());
}

TEST_F(Input, PromptIsARedLineCentredAtTheTopOfTheFrontBuffer) {
    DisplayDevice display;
    SurfaceDesc desc;
    desc.fields = kDescCaps | kDescWidth | kDescHeight;
    desc.caps = kCapsOffscreenPlain;
    desc.width = 640;
    desc.height = 480;
    std::shared_ptr<Surface> front;
    ASSERT_EQ(display.CreateSurface(desc, &front), kVideoOk);
    k.world.ddraw = &display;
    k.world.frontBuffer = front.get();
    k.world.clientWidth = 640;
    k.world.fullscreen = 1;
    input->ShowGameControlMessage(kQuitPrompt);

    SurfaceDesc locked;
    ASSERT_EQ(front->Lock(nullptr, &locked, kLockWait), kVideoOk);
    // The starting values lie outside what a drawn pixel can give, so maxX stays at -1 if nothing
    // was drawn and the check after the loop catches it.
    int minX = 640, maxX = -1, maxY = -1;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            // The pitch counts bytes, so the row offset is added before the cast to 16-bit pixels.
            // 0xF800 sets the five red bits of a 5-6-5 pixel and no others.
            const uint16_t v = reinterpret_cast<const uint16_t*>(locked.pixels + y * locked.pitch)[x];
            if (v == 0) continue;
            EXPECT_EQ(v, 0xF800) << x << "," << y;  // pure red, nothing else
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    front->Unlock();
    ASSERT_GE(maxX, 0);
    EXPECT_LT(maxY, 40);
    // The middle of a 640-pixel line is 320; the margin allows for uneven space around the glyphs.
    EXPECT_NEAR((minX + maxX) / 2.0, 320.0, 12.0);
}

}  // namespace

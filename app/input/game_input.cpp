/*
 * Turns window messages into posts for the raw input group and runs the pause, exit and quit
 * prompts. Characters pass through HandlePauseKeys first, which may swallow them; key and mouse
 * messages are posted directly, and commands go to HandlePauseKeys alone. A pause has two stages:
 * HandlePauseKeys changes the shared PauseState and draws the prompt, and a later NotifyPause does
 * the remaining work once if the notified flag is still clear. The callbacks return 1 for messages
 * they have dealt with and 0 for the rest, including commands.
 */
#include "app/input/game_input.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/frame/d3d_app.h"
#include "app/kernel/address_book.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/kernel/radio_chat_keys.h"
#include "app/report/message_report.h"
#include "app/sound/sound_object.h"
#include "platform/video/code_page.h"
#include "platform/video/display_device.h"
#include "platform/video/messages.h"
#include "platform/video/surface.h"
#include "platform/video/text.h"
#include "platform/video/window.h"

using namespace platform;

namespace {

// Shift travels as a floating-point 1 or 0 inside the message word, not as an integer flag.
MsgWord ShiftWord(bool down) { return FloatWord(down ? 1.0f : 0.0f); }

// With Num Lock off, the keypad's navigation keys (not the separate cluster, which is
// extended) arrive as their digits.
uint32_t KeypadDigit(uint32_t key) {
    switch (key) {
        case kVkClear: return kVkNumpad5;
        case kVkPrior: return kVkNumpad9;
        case kVkNext: return kVkNumpad3;
        case kVkEnd: return kVkNumpad1;
        case kVkHome: return kVkNumpad7;
        case kVkLeft: return kVkNumpad4;
        case kVkUp: return kVkNumpad8;
        case kVkRight: return kVkNumpad6;
        case kVkDown: return kVkNumpad2;
        case kVkInsert: return kVkNumpad0;
        default: return key;
    }
}

}  // namespace

// While this is true, 'p' and 'Q' are plain text and neither pauses nor opens a prompt. A world
// without chat keys counts as not typing.
bool GameInput::ChatTyping() const {
    const RadioChatKeys* chat = host_.world->chatKeys;
    return chat && chat->Typing();
}

// Acts on the sound object directly instead of posting a message, and does nothing if the world
// has none.
void GameInput::PauseSounds(int pause) {
    if (auto* sound = dynamic_cast<CSoundObject*>(host_.world->FindObjectByType(kTypeSoundManager)))
        sound->SoundPauseAll(pause);
}

int GameInput::KeyboardCallback(uint32_t message, uint64_t wParam, int64_t lParam) {
    Window* window = host_.window;
    const bool shift = window && (window->KeyState(kVkShift) & 0x8000) != 0;
    switch (message) {
        case kMsgChar: {
            uint32_t c = uint32_t(wParam);
            // Caps Lock is undone: only Shift decides the case.
            if (window && window->KeyState(kVkCapital) == 1 && c < 0x80) {
                // With Caps Lock on, the plain P key arrives as 'P' and becomes 'p' here, so it
                // still pauses; with Shift held, 'p' becomes 'P'. The commands below depend on
                // this, as they tell 'p' and 'Q' from their other case.
                if (shift && c >= 'a' && c <= 'z')
                    c -= 'a' - 'A';
                else if (!shift && c >= 'A' && c <= 'Z')
                    c += 'a' - 'A';
            }
            // A 0 from HandlePauseKeys means the key answered a prompt and must not reach the game
            // as well. Keys that pause, or that close a prompt with 'n', return 1 and are still
            // posted.
            if (HandlePauseKeys(kMsgChar, c))
                host_.postOffice->Deliver(kGroupRawInput, kMsgChar, c, ShiftWord(shift), 0);
            return 1;
        }
        case kMsgKeyDown: {
            uint32_t key = uint32_t(wParam);
            const bool extended = (uint64_t(lParam) & kKeyDataExtended) != 0;
            const int16_t numLock = window ? window->KeyState(kVkNumLock) : 0;
            if (numLock == 0 && !extended) key = KeypadDigit(key);
            // The director's message is an extra: the same key also goes out as raw input below.
            if ((numLock & 1) && (key == kVkLWin || key == kVkRWin || key == kVkApps))
                host_.postOffice->Deliver(kGroupMissionDirector, kDirectorWindowsKey, 0, 0, 0);
            host_.postOffice->Deliver(kGroupRawInput, kMsgKeyDown, key, 0, 0);
            return 1;
        }
        case kMsgKeyUp: host_.postOffice->Deliver(kGroupRawInput, kMsgKeyUp, wParam, ShiftWord(shift), 0); return 1;
        // The low 16 bits hold the command's number. The result is ignored, and 0 is returned even
        // when the command was acted on.
        case kMsgCommand: HandlePauseKeys(kMsgCommand, uint32_t(wParam & 0xFFFF)); return 0;
        default: return 0;
    }
}

int GameInput::MouseCallback(uint32_t message, uint64_t, int64_t lParam) {
    if (message != kMsgMouseMove && message != kMsgLButtonDown && message != kMsgRButtonDown) return 0;
    // The low half of lParam carries the packed cursor position; the button state in wParam is not
    // passed on.
    host_.postOffice->Deliver(kGroupRawInput, message, uint32_t(lParam), 0, 0);
    return 1;
}

// Returns 0 when the key must go no further, otherwise 1. At most one of the two prompts is opened
// at a time, since each needs the game unpaused and the other prompt closed, and opening one sets
// paused. The host's callbacks are optional and tested before use.
int GameInput::HandlePauseKeys(uint32_t message, uint32_t key) {
    CGameWorld* world = host_.world;
    const char* prompt = nullptr;
    int pass = 1;
    const bool chat = ChatTyping();
    const bool view3D = host_.view3D && host_.view3D();
    const MsgWord volume = uint32_t(world->masterVolume);
    PauseState& s = state_;

    if (message == kMsgChar && key == 'p' && view3D && !chat) {
        // Only a plain pause ends with 'p'; an open prompt has to be answered.
        if (s.paused && !s.quitPrompt && !s.exitPrompt) {
            s.paused = false;
            // Cancels a NotifyPause still waiting. Otherwise pressing 'p' twice quickly would post
            // the sound pause after the resume, leaving a running game silent.
            s.notified = true;
            if (host_.window) {
                host_.window->ShowCursor(true);
                host_.window->SetCursorPos(0, 0);
            }
            host_.postOffice->Deliver(kGroupSoundControl, kSoundResume, 0, 0, 0);
        } else if (!s.paused && !s.quitPrompt && !s.exitPrompt && (!world->netGame || world->developerMode)) {
            // In a net game this is reached only in developer mode.
            s.paused = true;
            // Leaves the sound pause and the paused frame to NotifyPause.
            s.notified = false;
            if (host_.window) host_.window->ShowCursor(false);
            prompt = kPausePrompt;
        }
    }
    // The exit prompt takes a capital Q, so Shift is needed, and it never opens in a net game or
    // over an existing pause.
    if (message == kMsgChar && key == 'Q' && view3D && !chat && !world->netGame && !s.quitPrompt && !s.paused) {
        prompt = kExitToMenusPrompt;
        s.exitPrompt = true;
        s.paused = true;
        s.notified = false;
        PauseSounds(1);
    }
    if (message == kMsgChar && (key == 'y' || key == 'Y')) {
        // With no prompt open, 'y' changes nothing and passes on as an ordinary character.
        if (s.quitPrompt) {
            s.paused = false;
            s.quitPrompt = false;
            pass = 0;
            // The flight's sound is told to stop before the application is asked to quit; the exit
            // branch keeps the same order before returning to the menus.
            host_.postOffice->Deliver(kGroupSoundControl, kSoundStopFlight, volume, 0, 0);
            if (host_.quit) host_.quit();
        } else if (s.exitPrompt) {
            host_.postOffice->Deliver(kGroupSoundControl, kSoundStopFlight, volume, 0, 0);
            host_.postOffice->Deliver(kGroupLauncher, kLauncherReturnToMenus, 0, 0, 0);
            pass = 0;
            s.paused = false;
            s.exitPrompt = false;
        }
    }
    if (message == kMsgChar && (key == 'n' || key == 'N')) {
        // Closing a prompt undoes the PauseSounds(1) made when it opened. With neither open, as in
        // a plain pause, 'n' does nothing.
        for (bool* open : {&s.quitPrompt, &s.exitPrompt}) {
            if (!*open) continue;
            *open = false;
            s.paused = false;
            PauseSounds(0);
        }
    }
    if (message == kMsgCommand && key == kCommandEscape) {
        // A net game quits at once without asking. Otherwise Escape opens the quit prompt, unless
        // the game is already paused or a prompt is open.
        if (world->netGame) {
            s.paused = false;
            s.quitPrompt = false;
            pass = 0;
            host_.postOffice->Deliver(kGroupSoundControl, kSoundStopFlight, volume, 0, 0);
            if (host_.quit) host_.quit();
        } else if (!s.exitPrompt && !s.paused) {
            prompt = kQuitPrompt;
            s.quitPrompt = true;
            s.paused = true;
            // Marked as notified already, so NotifyPause runs no paused frame for this prompt; the
            // sounds are paused directly on the next line.
            s.notified = true;
            PauseSounds(1);
        }
    }
    // Called for every key that comes through here, changed or not, so the callback must accept
    // the same state repeatedly. It comes before the prompt is drawn, so the frame knows of the
    // pause first.
    if (host_.framePause) host_.framePause(s.paused);
    if (prompt) ShowGameControlMessage(prompt);
    return pass;
}

void GameInput::NotifyPause() {
    if (state_.notified) return;
    // Set before the posts, so a call made again while they are being delivered returns at once.
    state_.notified = true;
    host_.postOffice->Deliver(kGroupBlit, kBlitCursorOff, 0, 0, 0);
    host_.postOffice->Deliver(kGroupSoundControl, kSoundPause, 0, 0, 0);
    if (host_.executeList) host_.executeList->RunPausedFrame();
}

// Draws the text once, straight onto the front buffer, through a temporary surface. Without a
// display or front buffer it returns silently, and the pause still holds.
void GameInput::ShowGameControlMessage(const char* text) {
    CGameWorld* world = host_.world;
    DisplayDevice* display = world->ddraw;
    Surface* front = world->frontBuffer;
    if (!display || !front) return;
    // The converted line is used both for measuring and for drawing, so the surface fits what is
    // written.
    const std::string line = Utf8ToCp1251(text);
    auto font = Font::Create("Arial", 32, 0, kWeightNormal);
    const Size extent = font ? font->Extent(line) : Size{};
    // At least 1, so that a failed font or empty text still gives a valid size, and at most the
    // front buffer's width, which cuts a longer line.
    const int32_t width = std::min(std::max(extent.cx, 1), front->Width());
    const int32_t height = std::min(std::max(extent.cy, 1), front->Height());

    SurfaceDesc desc;
    desc.fields = kDescCaps | kDescWidth | kDescHeight;
    desc.caps = kCapsOffscreenPlain;
    desc.width = width;
    desc.height = height;
    std::shared_ptr<Surface> overlay;
    if (VideoResult r = display->CreateSurface(desc, &overlay); Failed(r) || !font) {
        MessageReport("ERROR 1 - Creation of a Text overlay failed...\n%s,", D3DAppErrorToString(r));
        if (host_.quit) host_.quit();
        return;
    }
    // The text's background is black, so with this key only the red letters land on the picture.
    const ColorKey black{0, 0};
    overlay->SetColorKey(kKeySrcBlt, &black);
    std::unique_ptr<DeviceContext> dc;
    if (Failed(overlay->GetDC(&dc))) {
        MessageReport("Could not write the text to the text overlay surface");
        if (host_.quit) host_.quit();
        return;
    }
    dc->SelectFont(font.get());
    dc->SetTextColor(MakeColorRef(255, 0, 0));
    dc->SetBkColor(0);
    dc->SetBkMode(kBkOpaque);
    dc->TextOut(0, 0, line);
    // The context must be given back before the copy, as the surface stays locked while one is
    // held.
    overlay->ReleaseDC(dc);

    // A client width of 640 and a text width of 201 give x = 440 / 2 = 220. Text wider than the
    // client starts at 0.
    int32_t x = std::max(0, int32_t((int32_t(world->clientWidth) - width + 1) / 2));
    int32_t y = 0;
    // In a window the front buffer covers the whole screen, so the client area's position is
    // added.
    if (!world->fullscreen)
        if (const Point* origin = world->clientOrigin) {
            x += origin->x;
            y += origin->y;
        }
    // The right side is cut where the window's offset would push the text past the buffer: x 500,
    // width 201 and a front buffer of 640 leave 140 columns.
    const Rect source{0, 0, std::min(width, front->Width() - x), height};
    const VideoResult r = front->BltFast(x, y, overlay.get(), &source, kFastSrcColorKey | kFastWait);
    // A lost surface only costs the visible prompt; other failures are reported and ask the
    // application to quit.
    if (Failed(r) && r != kErrSurfaceLost) {
        MessageReport("Blt of Game Control Message to front buffer failed.\n%s", D3DAppErrorToString(r));
        if (host_.quit) host_.quit();
    }
}

// The menu process's message drain: the cursor's clicks and moves, typed keys with the
// developer keys and codes, joystick codes for the joystick page, network records and the
// end of a video.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "frontend/menu/menu_network_hooks.h"
#include "frontend/menu/menu_page_obj.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_list.h"
#include "frontend/pages/page_switch.h"
#include "frontend/pages/screen_dispatch.h"
#include "platform/video/messages.h"
#include "platform/video/window.h"

namespace {

constexpr int32_t kJoystickPage = 3;
constexpr int32_t kNetworkPlayersPage = 31;
constexpr int32_t kModemHostPage = 30, kModemJoinPage = 43;
constexpr int32_t kCreditsPage = 46, kBlankPage = 42, kRetiredPage = 47;

// The stick's button word with the hat centred: 0xFFFF above a button code of 1 to 256.
bool JoystickCode(MsgWord p1, uint16_t* code) {
    const uint32_t word = uint32_t(p1);
    const uint32_t n = word & 0xFFFF;
    if ((word >> 16) != 0xFFFF || n < 1 || n > 256) return false;
    *code = uint16_t(n);
    return true;
}

// A chat record's text: 80 bytes from byte 32, terminated within them or not.
constexpr size_t kChatTextOffset = 32, kChatTextSize = 80;

}  // namespace

void CMenuPageObj::ProcessMessages() {
    lastInput_ = 0;
    rememberedPage_ = -1;
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        switch (m.group) {
            case kGroupInput: TakeInput(m); break;
            case kGroupNetwork: TakeNetworkRecord(m); break;
            case kGroupVideoEnd:
                if (m.id == kVideoEnded) TakeVideoEnd();
                break;
            default: break;  // moving objects' messages are only taken off the queue
        }
    }
}

void CMenuPageObj::TakeInput(const PostedMessage& m) {
    CGameWorld* world = World();
    CMenuPage* page = GetMenuPage(int32_t(world->currentPage));
    if (page) {
        page->joystickCode = 0;
        uint16_t code = 0;
        if (JoystickCode(m.p1, &code) && page->pageId == kJoystickPage) {
            page->joystickCode = code;
            MenuDispatchJoystick(page, world);
            redraw_ = 1;
        }
    }
    switch (m.id) {
        case kInputMouseMove: mouse_ = uint32_t(m.p1); break;
        case kInputLeftButton:
            if (page) MenuDispatchClick(page, uint32_t(m.p1), world);
            lastInput_ = kInputClick;
            redraw_ = 1;
            break;
        case kInputChar: TakeKey(int32_t(uint32_t(m.p1))); break;
        default: break;
    }
}

void CMenuPageObj::TakeKey(int32_t key) {
    CGameWorld* world = World();
    if (!world->keysToPage) {
        DeveloperKey(key);
        // Toggled on and not held: the key state's classic value 1.
        if (world->mainWindow && world->mainWindow->KeyState(platform::kVkCapital) == 1 && key >= 0 && key < 256)
            key = std::toupper(key);
        CheckTypedCode(key);
    }
    if (CMenuPage* page = GetMenuPage(int32_t(world->currentPage))) {
        MenuDispatchKey(page, key, world);
        redraw_ = 1;
    }
}

void CMenuPageObj::TakeNetworkRecord(const PostedMessage& m) {
    CGameWorld* world = World();
    CMenuPage* page = GetMenuPage(int32_t(world->currentPage));
    const int32_t pageId = page ? page->pageId : -1;
    switch (m.id) {
        case kNetPlayerInfo:
            if (pageId == kNetworkPlayersPage && page->screenData && menuNetworkHooks.playerUpdate)
                menuNetworkHooks.playerUpdate(page, WordPtr<const platform::MemoryBlock>(m.p3), world);
            netUpdate_ = 1;
            break;
        case kNetSessionBlob:
            if ((pageId == kModemHostPage || pageId == kModemJoinPage) && page->screenData) {
                if (menuNetworkHooks.sessionBlob) menuNetworkHooks.sessionBlob(page, WordPtr<const platform::MemoryBlock>(m.p3));
                netUpdate_ = 1;
            }
            break;
        case kNetChat: AddChatLine(WordPtr<const platform::MemoryBlock>(m.p3)); break;
        default: break;
    }
}

void CMenuPageObj::AddChatLine(const platform::MemoryBlock* record) {
    // The multiplayer process checked the record's size; one that is short all the same has no line.
    if (!record || record->size() < kChatTextOffset + kChatTextSize) return;
    auto& lines = World()->playerTexts;
    constexpr size_t kLines = sizeof lines / sizeof lines[0], kLineSize = sizeof lines[0];
    std::memmove(lines[1], lines[0], (kLines - 1) * kLineSize);
    // The record's text may be longer than a line: it is cut to fit with its terminator.
    const char* text = reinterpret_cast<const char*>(record->data()) + kChatTextOffset;
    const size_t length = std::min(strnlen(text, kChatTextSize), kLineSize - 1);
    std::memset(lines[0], 0, kLineSize);
    std::memcpy(lines[0], text, length);
}

void CMenuPageObj::TakeVideoEnd() {
    CMenuPage* page = GetMenuPage(int32_t(World()->currentPage));
    if (page) {
        page->videoPlaying = 0;
        if (page->pageId == kCreditsPage) RequestAppQuit();
        if (page->pageId == kBlankPage || page->pageId == kRetiredPage) page->switchPending = 1;
    }
    musicStart_ = 1;
    netUpdate_ = 1;
}

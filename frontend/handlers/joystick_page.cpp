// The joystick page (3): the player clicks a function's box, presses a button (or several) on
// the stick, and the function is bound to that input code; "joy_default" restores the factory
// bindings and "confirm" stores them.
#include "frontend/handlers/joystick_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "frontend/files/option_files.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/handlers/page_navigation.h"
#include "frontend/pages/hot_spots.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/screen_dispatch.h"
#include "platform/base/atomic_file.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/base/stop_signal.h"

namespace {

constexpr int32_t kPendingMissionEvent = 2;
constexpr uint32_t kPaceMs = 150;
constexpr uint32_t kPaceSliceMs = 10;

// Frames and positions of a box element.
constexpr int32_t kBlankFrame = 0, kMarkFrame = 1, kBindingFrame = 2;
// Positions of the one element each box has: a waiting mark and a binding mark use the same
// element at different places, so the later call decides what is seen.
constexpr int32_t kSelectSpot = 1, kBindSpot = 2;
constexpr int32_t kKeepSpot = -1;

int32_t BoxElement(const CMenuPage* page, int32_t box) {
    char name[kElementNameSize];
    std::snprintf(name, sizeof name, "box%d", int(box));
    return PageElement(page, name);
}

void SetLook(CMenuPage* page, int32_t box, int32_t frame, int32_t spot) {
    const int32_t e = BoxElement(page, box);
    if (e < 0) return;
    page->currentFrame[e] = frame;
    // The position is held to those the element has: with a single position, spot 2 becomes 0. An
    // element with no positions also gets 0.
    if (spot != kKeepSpot) page->positionIndex[e] = std::min(spot, std::max(page->positionCount[e] - 1, 0));
    page->dirty[e] = 1;
}
void ClearSelect(CMenuPage* page, int32_t box) { SetLook(page, box, kBlankFrame, kSelectSpot); }
void ClearBind(CMenuPage* page, int32_t box) { SetLook(page, box, kBlankFrame, kBindSpot); }
void Waiting(CMenuPage* page, int32_t box) { SetLook(page, box, kMarkFrame, kSelectSpot); }
void Bound(CMenuPage* page, int32_t box) { SetLook(page, box, kBindingFrame, kBindSpot); }
void Highlighted(CMenuPage* page, int32_t box) { SetLook(page, box, kMarkFrame, kKeepSpot); }

void Zoom(CMenuPage* page, int32_t frame) { MarkElement(page, "zoom_box", frame); }

// The box of a function number in a map byte, or -1 for a byte that binds nothing.
int32_t BoxOf(uint8_t function) { return function >= 1 && function <= kJoystickFunctionCount ? function - 1 : -1; }

// Every box unbound, then the ones the working map binds shown bound.
void ShowWorkMap(CMenuPage* page) {
    // Rebuilds the box states from the map in three passes, so a box that was waiting for a button
    // no longer waits. The marks are drawn last because the first pass blanks every box.
    JoystickPageState& s = JoystickWork();
    for (int32_t box = 0; box < kJoystickFunctionCount; ++box) {
        s.JoystickBoxState[box] = kBoxUnbound;
        ClearSelect(page, box);
        ClearBind(page, box);
    }
    for (int32_t n = 1; n <= kJoystickCodes; ++n)
        if (const int32_t box = BoxOf(s.JoystickWorkMap[n]); box >= 0) s.JoystickBoxState[box] = kBoxBound;
    for (int32_t box = 0; box < kJoystickFunctionCount; ++box)
        if (s.JoystickBoxState[box] == kBoxBound) Bound(page, box);
}

// At most one box waits at a time, since ClickBox ignores a click on another box meanwhile; the
// first one found is therefore the only one.
int32_t WaitingBox() {
    const JoystickPageState& s = JoystickWork();
    for (int32_t box = 0; box < kJoystickFunctionCount; ++box)
        if (s.JoystickBoxState[box] == kBoxWaiting) return box;
    return -1;
}

void ClickBox(CMenuPage* page, int32_t box) {
    JoystickPageState& s = JoystickWork();
    const int32_t waiting = WaitingBox();
    if (waiting >= 0 && waiting != box) return;
    if (waiting == box) {
        // The selection is cancelled and the function loses its binding.
        Zoom(page, 0);
        s.JoystickBoxState[box] = kBoxUnbound;
        ClearBind(page, box);
        // Boxes count from 0 and functions from 1, so box 4 clears every code that holds 5. A 0 in
        // the map means that the code binds nothing.
        for (int32_t n = 1; n <= kJoystickCodes; ++n)
            if (s.JoystickWorkMap[n] == box + 1) s.JoystickWorkMap[n] = 0;
        return;
    }
    // A bound box may wait too; its old binding stays until a code comes or it is cancelled.
    s.JoystickBoxState[box] = kBoxWaiting;
    Waiting(page, box);
    Zoom(page, 1);
}

// Gives the code to the waiting box, or toggles a highlight when none waits. `code` indexes the
// map directly and must lie within 1 to kJoystickCodes, which JoystickBoxInput checks from above.
void PressCode(CMenuPage* page, int32_t code) {
    JoystickPageState& s = JoystickWork();
    bool bound = false;
    for (int32_t box = 0; box < kJoystickFunctionCount; ++box) {
        if (s.JoystickBoxState[box] != kBoxWaiting) continue;
        // Read before the overwrite, as it names the box that loses this code. If the player
        // presses the code the waiting box already had, that box is first marked unbound here and
        // then bound again below, so this order must stay.
        const uint8_t old = s.JoystickWorkMap[code];
        s.JoystickWorkMap[code] = uint8_t(box + 1);
        if (const int32_t former = BoxOf(old); former >= 0) {
            s.JoystickBoxState[former] = kBoxUnbound;
            ClearBind(page, former);
        }
        Zoom(page, 0);
        s.JoystickBoxState[box] = kBoxBound;
        ClearSelect(page, box);
        Bound(page, box);
        // Leaves the function on the new code alone: with function 5 on code 3, pressing code 10
        // sets entry 10 to 5 and clears entry 3.
        UnbindJoystickFunction(box + 1, code);
        bound = true;
    }
    if (bound) return;
    // No box waits: a bound code toggles its function's highlight.
    const int32_t box = BoxOf(s.JoystickWorkMap[code]);
    if (box < 0) return;
    // JoystickBoxInput has already redrawn the bound boxes, which removes an earlier highlight;
    // only the new box needs marking. A second press of the same code puts the plain binding mark
    // back.
    if (box != s.JoystickLastHighlight) {
        Highlighted(page, box);
        s.JoystickLastHighlight = box;
    } else {
        Bound(page, box);
        s.JoystickLastHighlight = -1;
    }
}

void EnterPage(CMenuPage* page, CGameWorld* world) {
    // The world's map is loaded only when a reload is asked for, and the flag is then cleared. On
    // other visits the working map is left alone, which is what preserves unsaved edits.
    if (world->buttonMapReload) ShowJoystickMapping(page, world);
    world->buttonMapReload = 0;
    world->joystickPolling = 1;
    JoystickWork().JoystickLastHighlight = -1;
}

// Back to the settings page (or on to the main menu), which keeps its own back page.
void Leave(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world, bool blink) {
    page->nextPageId = hit->target;
    page->backSkipOnce = 1;
    // With `blink` the page sets its confirm blink in place of the direct switch request; the
    // target page is already stored for either case.
    if (blink)
        page->confirmBlink = 1;
    else
        page->switchPending = 1;
    world->joystickPolling = 0;
}

void Click(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world) {
    auto named = [&](const char* name) { return std::strcmp(hit->name, name) == 0; };
    int32_t box = -1;
    // Box names run from "box0" to "box27", so the name is compared with each until one fits; -1
    // means that no box was hit.
    for (int32_t k = 0; k < kJoystickFunctionCount && box < 0; ++k) {
        char name[kHotSpotNameSize];
        std::snprintf(name, sizeof name, "box%d", int(k));
        if (named(name)) box = k;
    }
    // Tested before the sound so that a click on any other hot spot stays silent and changes
    // nothing.
    const bool known = named("confirm") || named("previous") || named("main") || named("joy_default") || box >= 0;
    if (!known) return;
    PlayMenuSound(kSoundMenuButton);
    if (named("confirm")) {
        // The result is not needed to leave: when the file cannot be written, the world already
        // has the new map and the page closes as usual.
        SaveJoystickFile(world);
        Leave(page, hit, world, true);
    } else if (named("previous")) {
        Leave(page, hit, world, false);
    } else if (named("main")) {
        // The waiting type 2 event is dropped before going to the main menu. Unlike Leave, this
        // way out does not set backSkipOnce.
        if (const int32_t event = FindMenuEvent(kPendingMissionEvent); event >= 0) RemoveMenuEvent(event);
        page->nextPageId = hit->target;
        page->switchPending = 1;
        world->joystickPolling = 0;
    } else if (named("joy_default")) {
        SetDefaultJoystickMapping(page);
    } else {
        JoystickBoxInput(page, world, box);
    }
}

void Hover(CMenuPage* page, const HotSpotHit* hit) {
    for (const char* name : {"previous", "main", "joy_default"})
        if (std::strcmp(hit->name, name) == 0) MarkElement(page, name, 1);
}

}  // namespace

JoystickPageState& JoystickWork() {
    static JoystickPageState state;
    return state;
}

void ResetJoystickWork() { JoystickWork() = JoystickPageState{}; }

void ShowJoystickMapping(CMenuPage* page, CGameWorld* world) {
    // Copies the whole map including the unused byte 0; SaveJoystickFile asserts that both arrays
    // have the same size.
    std::memcpy(JoystickWork().JoystickWorkMap, world->buttonMap, sizeof JoystickWork().JoystickWorkMap);
    ShowWorkMap(page);
}

void SetDefaultJoystickMapping(CMenuPage* page) {
    CGameWorld::FillDefaultButtonMap(JoystickWork().JoystickWorkMap);
    ShowWorkMap(page);
}

void UnbindJoystickFunction(int32_t function, int32_t code) {
    uint8_t* map = JoystickWork().JoystickWorkMap;
    for (int32_t n = 1; n <= kJoystickCodes; ++n)
        if (n != code && map[n] == function) map[n] = 0;
}

void RedrawJoystickBoxes(CMenuPage* page) {
    for (int32_t box = 0; box < kJoystickFunctionCount; ++box)
        if (JoystickWork().JoystickBoxState[box] == kBoxBound) Bound(page, box);
}

void JoystickBoxInput(CMenuPage* page, CGameWorld*, int32_t box) {
    // Done first for clicks and presses alike, so a highlight from the last press is gone before
    // the new input is drawn. Waiting and unbound boxes are not touched.
    RedrawJoystickBoxes(page);
    const int32_t code = page->joystickCode;
    // Code 0 marks a click, and only then does `box` matter. With any other code the box argument
    // is ignored and the waiting box is looked up instead.
    if (code == 0) {
        if (box >= 0 && box < kJoystickFunctionCount) ClickBox(page, box);
        return;
    }
    // Larger codes would index past the end of the working map.
    if (code <= kJoystickCodes) PressCode(page, code);
}

bool SaveJoystickFile(CGameWorld* world) {
    static_assert(sizeof world->buttonMap == sizeof JoystickWork().JoystickWorkMap);
    // The world is updated before the file is tried, which is why the bindings hold for this run
    // even if the write fails.
    std::memcpy(world->buttonMap, JoystickWork().JoystickWorkMap, sizeof world->buttonMap);
    if (platform::WriteFileAtomically(platform::ResolveGamePath(kJoystickPath), world->buttonMap,
                                      sizeof world->buttonMap))
        return true;
    MessageReport("Could not write %s: the bindings hold for this run only", kJoystickPath);
    return false;
}

void JoyWait150() {
    // The program's clock stands still while a test drives it by hand, so real time bounds the
    // wait too.
    const uint32_t start = platform::ClockMs();
    const double wallEnd = platform::WallSeconds() + kPaceMs / 1000.0;
    // The unsigned difference stays right when the millisecond clock wraps round to 0. Sleeping in
    // slices of at most 10 ms lets a stop request be seen soon; at 145 ms the last slice is cut to
    // 5.
    while (platform::ClockMs() - start < kPaceMs && platform::WallSeconds() < wallEnd && !platform::StopRequested())
        platform::SleepMs(std::min(kPaceSliceMs, kPaceMs - (platform::ClockMs() - start)));
}

int sel_Joystick(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world) {
    switch (message) {
        case kMenuDraw: EnterPage(page, world); break;
        case kMenuClick:
            if (hit) Click(page, hit, world);
            break;
        case kMenuHover:
            if (hit) Hover(page, hit);
            break;
        case kMenuJoystick:
            JoyWait150();
            // The code is read after the wait, so the press counts only if it is still set then.
            // The box argument 0 has no effect here because the code is not 0.
            if (page->joystickCode) JoystickBoxInput(page, world, 0);
            break;
        default: break;
    }
    return 1;
}

/*
 * Plays a timed script into the program, one Feed call a pass. Feed first steers a running attack,
 * then works through the entries that are due, in order: waits hold it in place, an attack or a
 * hot-spot click has its own method, and the rest goes through Apply. Dialog answers take another
 * path: Apply only queues them, and the responder set in the constructor takes them out when a
 * dialog with their template id asks.
 */
#include "program/flight/script_feed.h"

#include <algorithm>
#include <cstring>

#include "app/kernel/game_world.h"
#include "frontend/pages/menu_page.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/modal_dialog.h"
#include "platform/input/joystick.h"
#include "platform/video/messages.h"
#include "platform/video/window.h"
#include "program/flight/attack_pilot.h"
#include "sim/aircraft/plane_object.h"

namespace {

bool IsWait(FlightInputKind kind) {
    return kind == FlightInputKind::WaitPage || kind == FlightInputKind::WaitFlight ||
           kind == FlightInputKind::WaitMenus;
}

// A menu object alone is not enough, as one may exist while a mission runs.
bool InMenus(const CGameWorld& world) { return world.FindObjectByType(kTypeMenu) && !world.missionMode; }

// The record of the page the menus show, as the menus built it; null while they have none.
const CMenuPage* ShownPage(const CGameWorld& world) {
    for (const CMenuPage* page = world.pageList; page; page = page->next)
        if (page->pageId == int32_t(world.currentPage)) return page;
    return nullptr;
}

// Picks the first row of the list whose text holds `part`; false while none does.
bool PickRow(platform::Dialog& dialog, int32_t list, const std::string& part) {
    for (int32_t row = 0; row < dialog.ListItemCount(list); ++row)
        if (dialog.ListItemText(list, row).find(part) != std::string::npos) return dialog.PickListItem(list, row);
    return false;
}

// Whole seconds print bare, 2000 as "2 s". Otherwise adding 1000 and cutting the first digit keeps
// the leading zeros: 1050 gives "1.050 s".
std::string Seconds(uint32_t ms) {
    return std::to_string(ms / 1000) + (ms % 1000 ? "." + std::to_string(1000 + ms % 1000).substr(1) : "") + " s";
}

}  // namespace

ScriptFeed::ScriptFeed(const std::vector<FlightInput>& script, platform::Window& window,
                       platform::ScriptedJoystick& stick, const CGameWorld& world)
    : script_(script), window_(window), stick_(stick), world_(world) {
    // The responder holds this object's pointer, so it must not outlive it; the destructor takes
    // it away.
    platform::SetDialogResponder([this](platform::Dialog& dialog) {
        // Moves this dialog's answers to the tail, with both groups still in script order. They
        // leave the queue before any is acted on, so a nested call of the responder would not take
        // them twice.
        auto taken = std::stable_partition(answers_.begin(), answers_.end(), [&](const FlightInput& a) {
            return int32_t(a.code) != dialog.TemplateId();
        });
        const std::vector<FlightInput> mine(taken, answers_.end());
        answers_.erase(taken, answers_.end());
        for (auto a = mine.begin(); a != mine.end(); ++a) {
            // An earlier answer may have ended the dialog; the rest of its answers are then
            // dropped.
            if (dialog.Ended()) break;
            const int32_t id = int32_t(a->value);
            AnswerAction action;
            int32_t number = 0;
            ReadAnswerAction(a->text, action, number);
            // The pick is made here in the condition, which is why its case in the switch does
            // nothing. The row text to look for starts after the first five characters.
            if (action == AnswerAction::Pick && !PickRow(dialog, id, a->text.substr(5))) {
                // The list may fill on the dialog's timer: this answer and the later ones wait.
                answers_.insert(answers_.end(), a, mine.end());
                break;
            }
            switch (action) {
                case AnswerAction::Click: dialog.Click(id); break;
                case AnswerAction::Move: dialog.MoveTrackbar(id, number); break;
                case AnswerAction::Tab: dialog.SelectTab(id, number); break;
                case AnswerAction::Choose: dialog.Choose(id, number); break;
                case AnswerAction::Text: dialog.SetText(id, a->text); break;
                case AnswerAction::Pick: break;
            }
        }
    });
}

// Clears the responder, which would otherwise call into a destroyed object.
ScriptFeed::~ScriptFeed() { platform::SetDialogResponder({}); }

bool ScriptFeed::Holds(const FlightInput& wait) const {
    switch (wait.kind) {
        case FlightInputKind::WaitPage: return InMenus(world_) && world_.currentPage == wait.code;
        case FlightInputKind::WaitFlight: return world_.missionMode && world_.view3DOn;
        default: return InMenus(world_);
    }
}

// Entry times are not shifted by a wait. With a wait at 1000 ms that comes true at 5000, a key set
// for 2000 is fed in that same pass. An attack already running goes on steering while the script
// is held.
bool ScriptFeed::Feed(uint32_t ms, std::string& error) {
    if (attacking_) Attack(ms);
    for (; next_ < script_.size() && script_[next_].timeMs <= ms; ++next_) {
        const FlightInput& in = script_[next_];
        if (IsWait(in.kind)) {
            // The bound counts from the pass that first reached the wait, not from the entry's own
            // time.
            if (!waiting_) {
                waiting_ = true;
                waitStartMs_ = ms;
            }
            if (Holds(in)) {
                waiting_ = false;
                continue;
            }
            // The condition is tested first, so a wait that comes true on its last pass still
            // succeeds. Reached at 1000 ms with a bound of 5000, it fails at 6000. Returning true
            // leaves next_ on the wait, to be tested again next pass.
            if (ms - waitStartMs_ < in.boundMs) return true;
            const char* what = in.kind == FlightInputKind::WaitPage     ? "page "
                               : in.kind == FlightInputKind::WaitFlight ? "the flight"
                                                                        : "the menus";
            error = "line " + std::to_string(in.line) + ": waited " + Seconds(in.boundMs) + " for " + what +
                    (in.kind == FlightInputKind::WaitPage ? std::to_string(in.code) : "") + "; the game shows " +
                    (InMenus(world_) ? "page " + std::to_string(world_.currentPage) : std::string("no menu page"));
            return false;
        }
        // The kill count is noted before the first steering step, so that only later kills end the
        // attack. The script does not stop here: later entries go on while the attack flies.
        if (in.kind == FlightInputKind::Attack) {
            attacking_ = true;
            attackEndMs_ = ms + in.boundMs;
            killsAtStart_ = world_.killedRemoteCount;
            Attack(ms);
            continue;
        }
        if (in.kind == FlightInputKind::ClickSpot) {
            if (!ClickSpot(in, error)) return false;
            continue;
        }
        Apply(in);
    }
    return true;
}

bool ScriptFeed::ClickSpot(const FlightInput& in, std::string& error) {
    const CMenuPage* page = InMenus(world_) ? ShownPage(world_) : nullptr;
    const CHotSpotTable* spots = page ? &page->hotSpots : nullptr;
    // The table's own count is capped at the array size, and so are the corners below, so a bad
    // count cannot read past the arrays.
    for (int32_t h = 0; spots && h < std::min(spots->count, int32_t(kMaxHotSpots)); ++h) {
        if (!spots->names[h] || in.text != spots->names[h] || spots->pointCounts[h] <= 0) continue;
        const int32_t corners = std::min(spots->pointCounts[h], int32_t(kMaxHotSpotCorners));
        int32_t x = 0, y = 0;
        // Aims at the mean of the corners: (10,20), (30,20), (30,40) and (10,40) give (20,30). The
        // points are indexed by corner first, then by hot-spot.
        for (int32_t k = 0; k < corners; ++k) {
            x += int16_t(spots->points[k][h].x);
            y += int16_t(spots->points[k][h].y);
        }
        // The move goes first so that the press and release happen at the new place.
        window_.FeedMouseMove(x / corners, y / corners);
        window_.FeedMouseButton(false, true);
        window_.FeedMouseButton(false, false);
        return true;
    }
    error = "line " + std::to_string(in.line) + ": no hot-spot '" + in.text + "' on " +
            (page ? "page " + std::to_string(page->pageId) : std::string("the screen"));
    return false;
}

// Waits, attacks and hot-spot clicks are handled in Feed and do not get here.
void ScriptFeed::Apply(const FlightInput& in) {
    switch (in.kind) {
        case FlightInputKind::KeyDown: window_.FeedKey(true, in.code, in.extended); break;
        case FlightInputKind::KeyUp: window_.FeedKey(false, in.code, in.extended); break;
        case FlightInputKind::Character: window_.FeedCharacter(uint8_t(in.code)); break;
        case FlightInputKind::Axis: stick_.SetAxis(int(in.code), in.value); break;
        case FlightInputKind::Button: stick_.SetButton(int(in.code), in.value != 0); break;
        case FlightInputKind::Hat: stick_.SetHat(in.value); break;
        case FlightInputKind::MouseMove: window_.FeedMouseMove(int32_t(in.code), int32_t(in.value)); break;
        case FlightInputKind::Click:
            window_.FeedMouseButton(in.code != 0, true);
            window_.FeedMouseButton(in.code != 0, false);
            break;
        // Kept until a dialog asks, so an answer can be given before its dialog opens.
        case FlightInputKind::Answer: answers_.push_back(in); break;
        default: break;
    }
}

void ScriptFeed::Attack(uint32_t ms) {
    const CPlaneObject* own = PlayerAircraft(world_);
    const CPlaneObject* target = own ? AttackTarget(world_, *own) : nullptr;
    // It waits for a target to show (another machine's aircraft comes with its first record),
    // and ends with its time, the kill, or the flight. A kill of another machine's aircraft is
    // known by its kill record; a copy's damage may pass the limit for a moment before its
    // owner's records undo it.
    if (target) engaged_ = true;
    // Outside a peer session, a kill is a target that was there and is now gone; engaged_ keeps
    // the time before the first target from counting as one.
    const bool killed = world_.dplayActive ? world_.killedRemoteCount > killsAtStart_ : engaged_ && !target;
    if (killed || ms >= attackEndMs_ || !world_.missionMode) {
        attacking_ = engaged_ = false;
        // Dropping the target makes the lines below send the default input one last time, which
        // lets go of the stick and the fire key. Feed does not call again after that.
        target = nullptr;
    }
    const AttackInput in = target ? SteerAt(*own, *target) : AttackInput{};
    stick_.SetAxis(0, in.stickX);
    stick_.SetAxis(1, in.stickY);
    stick_.SetAxis(2, in.stickZ);
    HoldFire(in.fire);
}

void ScriptFeed::HoldFire(bool fire) {
    // Sends a key message only on a change, so a long burst is one press and one release.
    if (fire == firing_) return;
    firing_ = fire;
    window_.FeedKey(fire, platform::kVkSpace, false);  // the fire key
}

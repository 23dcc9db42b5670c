// The panel's top row, chat lines, indicator page and engine page.
#include <algorithm>
#include <string>

#include "app/kernel/game_world.h"
#include "app/kernel/radio_chat_lines.h"
#include "app/report/message_report.h"
#include "app/surfaces/surface_drawing.h"
#include "cockpit/devices/cockpit_device.h"
#include "cockpit/devices/cockpit_digits.h"
#include "platform/video/surface.h"
#include "sim/aircraft/plane_object.h"

using platform::Rect;
using platform::Surface;

namespace {

// The send line keeps its last 24 characters, cursor included, while a received line keeps its
// first 22.
constexpr int32_t kSendChars = 24;
constexpr int32_t kReceiveChars = 22;


}  // namespace

bool CCockpitDevice::TopRow(Frame& f) {
    const CPlaneObject& p = *plane_;
    // This text has a "%d", which Indicator fills with the state it was asked to draw.
    if (!Indicator(f, tsdScale_, p.tsdScaleIndex, layout_.tsdScale,
                   "ERROR 21 - Error Blitting TSD Scale Indicator to Overlay Surface! Scale Value was %d \n %s"))
        return false;
    if (!Indicator(f, sideFilter_, p.sideFilter, layout_.sideFilter, BLIT_FAILURE("Frd/Foe/All indicator")))
        return false;
    if (!Indicator(f, masterMode_, p.masterMode, layout_.masterMode, BLIT_FAILURE("MasterMode indicator")))
        return false;
    // The altitude labels follow the master mode: Alt over ground targets and boats, Elev otherwise.
    const int32_t label = (p.masterMode == 0 || p.masterMode == 3) ? 1 : 0;
    // One slot stands for both labels, so this test has to come before the first copy, which does
    // not go through a slot.
    if (label == altElev_.last) return true;
    const CockpitIndicator<2>& first = layout_.altElev[0];
    if (f.artwork) f.overlay->BltFast(first.at.x, first.at.y, f.artwork, &first.states[label], platform::kFastWait);
    // Records the label for the pair; if this copy fails, the next update draws both again.
    return Indicator(f, altElev_, label, layout_.altElev[1], BLIT_FAILURE("Alt/Elev indicator"));
}

bool CCockpitDevice::ChatLines(Frame& f) {
    const RadioChatLines* chat = world_ ? world_->chatLines : nullptr;
    if (!chat) return true;
    // Once both line groups are up, nothing is drawn until the text or the name changes.
    if (chatDrawn_.last == 1 && !chat->TextChanged() && !chat->NameChanged()) return true;
    // Cleared before any drawing, so an early return below forces a full redraw next time even if
    // the chat no longer reports a change.
    chatDrawn_.last = -1;
    const Rect* r = layout_.chat;
    Surface* art = f.artwork;
    // Copies within the artwork itself: rectangles 0 and 2 hold the empty backgrounds, 1 and 3 are
    // the working areas where text is drawn.
    auto scratch = [&](int32_t from, int32_t to) {
        return art && !platform::Failed(art->BltFast(r[to].left, r[to].top, art, &r[from], platform::kFastWait));
    };
    // The working areas still hold the text of the last draw, so both are restored first;
    // otherwise new letters would land on top of old ones.
    if (!scratch(0, 1) || !scratch(2, 3)) {
        if (!chatClear_.reported) MessageReport("CCockpitDevice:  Error clearing text working surfaces!");
        chatClear_.reported = true;
        return false;
    }
    chatClear_.reported = false;
    auto draw = [&](Slot& slot, const Rect& box, const std::string& text, int32_t weight,
                    RadioChatLines::Colour c, const char* failure) {
        // Empty text needs no drawing, since the restored background already shows an empty line.
        if (text.empty()) return true;
        if (SurfaceDrawText(art, box.left, box.top, box.right, box.bottom, text.c_str(), 13, 6, weight, c.red,
                            c.green, c.blue, 1)) {
            slot.reported = false;
            return true;
        }
        if (!slot.reported) MessageReport("%s", failure);
        slot.reported = true;
        return false;
    };

    std::string send = chat->InputLine() ? chat->InputLine() : "";
    // The off phase adds a space instead of nothing, so the line has the same length in both
    // phases and a trimmed line does not jump as the cursor blinks.
    if (chat->Typing() && !chat->NameEntry()) send += chat->CursorOn() ? "_" : " ";
    // Trimmed from the front after the cursor is added, so the newest typing stays visible: 30
    // characters and the cursor make 31, the first 7 go, and 23 characters and the cursor remain.
    if (send.size() > size_t(kSendChars)) send.erase(0, send.size() - kSendChars);
    // The text box sits six pixels lower than the working area, but only the working area itself
    // is copied to the overlay.
    const Rect sendBox{r[1].left, r[1].top + 6, r[1].right, r[1].bottom + 6};
    if (!draw(chatSend_, sendBox, send, 144, chat->InputColour(), "CCockpitDevice:  Error blitting send text!"))
        return false;
    // The finished line goes to the overlay at the position of its empty background, so the
    // artwork and the overlay must share one coordinate system.
    if (!Put(chatSend_, f.overlay, art, r[1], {r[0].left, r[0].top},
             "CCockpitDevice:  Error blitting send text buffer to destination surface!"))
        return false;

    const int32_t n = std::clamp(chat->HistoryCount(), 0, RadioChatLines::kLines);
    const int32_t firstLine = n >= 2 ? n - 2 : 0;
    for (int32_t k = 0; k < 2; ++k) {
        const char* line = chat->Line(firstLine + k);
        const std::string text = std::string(line ? line : "").substr(0, kReceiveChars);
        // Rows are 13 pixels apart and 11 high, so the first covers offsets 0 to 11 and the second
        // 13 to 24.
        const Rect box{r[3].left + 18, r[3].top + 13 * k, r[3].right, r[3].top + 11 + 13 * k};
        if (!draw(chatReceive_, box, text, 132, chat->LineColour(firstLine + k), "CComPanelDevice:  Error blitting text!"))
            return false;
    }
    // Both rows are copied in one piece, so the overlay never shows one new row beside an old one.
    if (!Put(chatReceive_, f.overlay, art, r[3], {r[2].left, r[2].top},
             "CCockpitDevice:  Error blitting receive text buffer to destination surface!"))
        return false;
    // Set only after both groups reached the overlay, which is what allows the early exit at the
    // top on later updates.
    chatDrawn_.last = 1;
    return true;
}

bool CCockpitDevice::IndicatorPage(Frame& f) {
    const CPlaneObject& p = *plane_;
    const CockpitLayout& l = layout_;
    // State 0 only means drawn. The image depends on cockpitType_, which the slot does not record,
    // so a new type appears only after Reset has cleared the slot.
    if (planeType_.last != 0 &&
        !Copy(f, planeType_, 0, f.artwork, PlaneTypeImage(cockpitType_), l.planeType, BLIT_FAILURE("PlaneType Blit")))
        return false;
    // Both flap lamps follow the one command, and any value above zero lights them.
    const int32_t flaps = p.flapCommand > 0.0f ? 1 : 0;
    if (!Indicator(f, leftFlap_, flaps, l.leftFlap, BLIT_FAILURE("Left Flap Indicator")) ||
        !Indicator(f, rightFlap_, flaps, l.rightFlap, BLIT_FAILURE("Right Flap Indicator")) ||
        !Indicator(f, speedBrake_, p.brakeCommand >= 1.0f ? 1 : 0, l.speedBrake, BLIT_FAILURE("SpeedBrake Indicator")) ||
        !Indicator(f, autoPilot_, p.autopilotOn == 1 ? 1 : 0, l.autoPilot, BLIT_FAILURE("AutoPilot Indicator")) ||
        !Indicator(f, emg_, p.emergencyExtension, l.emg, BLIT_FAILURE("EMG Indicator")))
        return false;
    // Only a command of exactly 1 selects image 1; every other value selects image 0.
    const int32_t gear = p.gearCommand == 1.0f ? 1 : 0;
    // Three images share one slot, so they are copied with Put, which leaves the state alone. The
    // state is set after the third, and a failure part way makes the next update copy all three.
    if (gear != gear_.last) {
        if (!Put(gear_, f.overlay, f.artwork, l.noseGear.states[gear], l.noseGear.at, BLIT_FAILURE("NoseGear Indicator")) ||
            !Put(gear_, f.overlay, f.artwork, l.leftGear.states[gear], l.leftGear.at, BLIT_FAILURE("LeftGear Indicator")) ||
            !Put(gear_, f.overlay, f.artwork, l.rightGear.states[gear], l.rightGear.at, BLIT_FAILURE("RightGear Indicator")))
            return false;
        gear_.last = gear;
    }
    if (!Indicator(f, fad_, p.fadLevel > 0.0f ? 1 : 0, l.fad, BLIT_FAILURE("FAD Indicator")) ||
        !Indicator(f, fadPosition_, p.formationMode, l.fadPosition, BLIT_FAILURE("FAD position indicator")))
        return false;

    const bool wing = p.wingStoreType != 0, centre = p.centerStoreType != 0;
    // An empty wing shows the image passed as empty, which differs by side. With a store, armed
    // wins over jettison: armed with jettison also set gives 9, jettison alone 10, neither 8.
    auto wingType = [&](int32_t empty, int32_t armed) {
        if (!wing) return empty;
        if (armed == 1) return 9;
        return p.wingJettisonArmed == 1 ? 10 : 8;
    };
    int32_t ctrType = 0;
    // Arming wins over jettison here too, and an empty centre station shows image 0 whatever the
    // switches say.
    if (p.centerArmed == 1 && centre)
        ctrType = 2;
    else if (p.centerJettisonArmed == 1)
        ctrType = centre ? 3 : 0;
    else
        ctrType = centre ? 1 : 0;
    // A single gun armed is enough to light the indicator.
    const bool gunArmed = std::any_of(std::begin(p.gunArmed), std::end(p.gunArmed), [](int32_t a) { return a == 1; });
    if (!Indicator(f, leftWingType_, wingType(0, p.leftArmed), l.leftWingType, BLIT_FAILURE("Left Wing Wpn Type")) ||
        !Indicator(f, rightWingType_, wingType(1, p.rightArmed), l.rightWingType.states, 11, l.rightWingType.at,
                   BLIT_FAILURE("Right Wing Wpn Type")) ||
        !Indicator(f, ctrType_, ctrType, l.ctrType, BLIT_FAILURE("Ctr Wpn Type")) ||
        !Indicator(f, ext_, (p.wingJettisonArmed == 1 || p.centerJettisonArmed == 1) ? 1 : 0, l.ext,
                   BLIT_FAILURE("EXT button")) ||
        !Indicator(f, gun_, gunArmed ? 1 : 0, l.gun, BLIT_FAILURE("Internal Gun Indicator")))
        return false;
    // The wing label is keyed on the store type itself, so a change between types of one label redraws it.
    if (p.wingStoreType != wingLabel_.last) {
        // Types without a case, 0 among them, take image 0.
        int32_t label = 0;
        switch (p.wingStoreType) {
        case 1: case 5: label = 3; break;
        case 2: case 6: label = 2; break;
        case 3: label = 1; break;
        default: break;
        }
        // The slot records the store type while the picture comes from label, so Copy is called
        // directly; Indicator would use one number for both.
        if (!Copy(f, wingLabel_, p.wingStoreType, f.artwork, l.wingLabel.states[label], l.wingLabel.at,
                  BLIT_FAILURE("Wing Wpn Label")))
            return false;
    }
    if (!Indicator(f, ctrLabel_, centre ? 1 : 0, l.ctrLabel, BLIT_FAILURE("Ctr Wpn Label"))) return false;

    // One buffer serves all the store counts, so each Digits call must finish before the next
    // split overwrites it. A count of 7 becomes a blank and 7.
    int32_t digits[2];
    if (wing) {
        static const char* const left[2] = {BLIT_FAILURE("Left Wpn Digit 10's"), BLIT_FAILURE("Left Wpn Digit 1's")};
        static const char* const right[2] = {BLIT_FAILURE("Right Wpn Digit 10's"), BLIT_FAILURE("Right Wpn Digit 1's")};
        SplitDigits(p.leftStoreCount, 2, digits);
        if (!Digits(f, leftWpn_, 2, digits, kStripMain, l.leftWpnDigits, left)) return false;
        SplitDigits(p.rightStoreCount, 2, digits);
        if (!Digits(f, rightWpn_, 2, digits, kStripMain, l.rightWpnDigits, right)) return false;
    }
    if (centre) {
        static const char* const ctr[2] = {BLIT_FAILURE("Ctr Wpn Digit 10's"), BLIT_FAILURE("Ctr Wpn Digit 1's")};
        SplitDigits(p.centerStoreCount, 2, digits);
        if (!Digits(f, ctrWpn_, 2, digits, kStripMain, l.ctrWpnDigits, ctr)) return false;
    }
    // A limit of zero or less reads as no damage, which also avoids dividing by zero. Damage of 37
    // against a limit of 50 gives 74 and level 7; damage beyond the limit is held at level 10.
    const int32_t v = p.damageLimit > 0.0f ? Whole(100.0f * p.damage / p.damageLimit) : 0;
    return DamageBar(f, ownDamage_, v > 0 ? Clamp10(v / 10) : 0, l.ownDamagePoints, BLIT_FAILURE("Green YourDamageBar"),
                     BLIT_FAILURE("YourDamageBar"));
}

bool CCockpitDevice::EnginePage(Frame& f) {
    const CPlaneObject& p = *plane_;
    const CockpitLayout& l = layout_;
    int32_t digits[3];

    static const char* const rpm[3] = {BLIT_FAILURE("RPM 1's"), BLIT_FAILURE("RPM 1's"), BLIT_FAILURE("RPM 1's")};
    const float percent = 100.0f * p.engineSpool;
    // Held at zero because SplitDigits blanks a negative number entirely; a stopped engine then
    // shows a single 0.
    SplitDigits(std::max(0, Whole(percent)), 3, digits);
    if (!Digits(f, rpm_, 3, digits, kStripMain, l.rpmDigits, rpm)) return false;
    // Truncating the negated value and subtracting it from 1 gives one step more than the full
    // tens: 75 percent becomes -7.5, then -7, then level 8. Zero percent gives level 1, and 100
    // percent would give 11 but is held at 10.
    if (!Bar(f, rpmBar_, std::clamp(1 - Whole(-0.1f * percent), 0, 10), l.rpmBar, BLIT_FAILURE("RPM Repair Bar"),
             "ERROR 21 - Error Blitting RPM Blit Bar!\n%s"))
        return false;

    const float maximum = p.fullEndurance;
    // The share of the full endurance in tenths: 30 minutes of 120 is 25 percent, level 2. Without
    // a positive endurance the level is 0 and nothing is divided.
    const int32_t ttbLevel = maximum > 0.0f ? Clamp10(Whole(100.0f * p.minutesToHome / maximum * 0.1f)) : 0;
    if (!Bar(f, ttbBar_, ttbLevel, l.ttbBar, BLIT_FAILURE("TTB Repair Bar"), "ERROR 21 - Error Blitting TTB Blit Bar!\n%s"))
        return false;

    static const char* const pfr[2] = {BLIT_FAILURE("PFR 10's"), BLIT_FAILURE("PFR 1's")};
    const int32_t endurance = Whole(p.enduranceMinutes);
    SplitDigits(endurance, 2, digits);
    if (endurance < 10) {
        // A low endurance blinks: both digits are drawn every frame, blank in the off phase.
        if (f.halfSecond) blinkPhase_ ^= 1;
        if (blinkPhase_ == 0) digits[0] = digits[1] = kDigitBlank;
        // Forgetting the drawn state makes Digits copy both images even when they match the last
        // ones.
        pfr_[0].last = pfr_[1].last = -1;
    }
    if (!Digits(f, pfr_, 2, digits, kStripMain, l.pfrDigits, pfr)) return false;

    // Everything below is refreshed only on the one-second tick, so after a reset these readouts
    // wait for the next tick. Anything that must follow each frame belongs above this line.
    if (!f.oneSecond) return true;
    static const char* const boost[3] = {"ERROR 21 - Error BoostTime Min to Overlay Surface!\n%s",
                                         "ERROR 21 - Error BoostTime Sec 10's to Overlay Surface!\n%s",
                                         "ERROR 21 - Error BoostTime Sec 1's to Overlay Surface!\n%s"};
    const int32_t seconds = std::max(0, Whole(p.boostEnergy));
    // There is one minutes digit, so it wraps after nine.
    const int32_t minutes = (seconds / 60) % 10;
    // Only the minutes digit is blanked when zero: 45 shows a blank, 4 and 5, while 125 shows 2, 0
    // and 5. The last digit can skip the remainder by 60 because 60 is a multiple of 10.
    const int32_t boostDigits[3] = {minutes == 0 ? kDigitBlank : minutes, (seconds % 60) / 10, seconds % 10};
    if (!Digits(f, boost_, 3, boostDigits, kStripMain, l.boostDigits, boost)) return false;

    static const char* const ttb[2] = {BLIT_FAILURE("TTB 10's"), BLIT_FAILURE("TTB 1's")};
    // A negative time to home leaves both digits blank, as SplitDigits does for any negative
    // value.
    SplitDigits(Whole(p.minutesToHome), 2, digits);
    if (!Digits(f, ttb_, 2, digits, kStripMain, l.ttbDigits, ttb)) return false;

    const float share = maximum > 0.0f ? std::min(100.0f, 100.0f * p.enduranceMinutes / maximum) : 0.0f;
    // Level 1 is the lowest, so some bar remains even at no endurance: 45 minutes of 60 is 75
    // percent and level 7, while 5 percent truncates to 0 and is raised to 1. As Reset leaves this
    // slot at 0, the first tick after it always draws the bar.
    return Bar(f, pfrBar_, std::clamp(Whole(0.1f * share), 1, 10), l.pfrBar, BLIT_FAILURE("PFR Repair Bar"),
               "ERROR 21 - Error Blitting PFR BlitBar!\n%s");
}

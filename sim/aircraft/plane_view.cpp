// The player's choice of view and the short text lines over the picture: the view request
// carried out once a frame and told to the cockpit overlay, the helmet display and the sound;
// two message lines of 3 s each; one toggled line; the outside views' speed, heading and
// altitude readout.
#include <cstdio>
#include <cstring>

#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/radio_chat_keys.h"
#include "platform/base/float_convert.h"
#include "platform/video/code_page.h"
#include "render/blit/blt_manager.h"
#include "render/scene/scene_object.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"

namespace {

constexpr uint16_t kCockpitBit = 0x100;
constexpr uint16_t kUpwardView = 0x121;
constexpr float kMessageSeconds = 3.0f;
constexpr int32_t kLine1Y = 30, kLine2Y = 50, kToggledY = 90, kReadoutY = 10;
constexpr float kToggledSeconds = 100000.0f, kReadoutSeconds = 9999.0f;
constexpr float kReadoutRefresh = 0.25f;  // s
constexpr int kNoMessage = -1;
constexpr int32_t kComPanelView = 0x23, kForwardView = 0, kForwardHeadUpView = 0x20;
constexpr uint32_t kKeyF1 = 0x70, kKeyF5 = 0x74;

// The cockpit views: the request, the group-0x100 id that names it, and the overlay message
// with its name. Their view words are the request with the cockpit bit.
struct CockpitView {
    int16_t request;
    uint32_t id;
    int message;
};
constexpr CockpitView kCockpitViews[] = {
    {0, 0, 20},
    {1, 3, 21},
    {2, 5, 22},
    {3, 7, 23},
    {4, 13, 24},
    {5, 11, 25},
    {6, 9, 26},
    {16, 2, 27},
    {17, 4, 28},
    {18, 6, 29},
    {19, 8, 30},
    {20, 14, 31},
    {21, 12, 32},
    {22, 10, 33},
    {0x20, 1, 20},
    {0x21, 15, 34},
    {0x22, 17, kNoMessage},
    {0x23, 22, kNoMessage},
};

bool OutsideView(int16_t request) { return (request >= 0x40 && request <= 0x45) || request == 0x47; }

// The readout's whole numbers: one out of range stands at the nearest end, one not a number at 0.
int32_t Truncated(double v, int32_t limit = INT32_MAX) { return platform::TruncateClamped<int32_t>(v, -limit, limit, 0); }

}  // namespace

void CPlaneObject::UpdateView() {
    if (!human) return;
    const int16_t request = viewWordB;
    if (request >= 0) {
        viewBeforeChange = viewWordC;
        for (const CockpitView& v : kCockpitViews) {
            if (v.request != request) continue;
            viewWordC = request;
            SetViewWordA(static_cast<uint16_t>(request | kCockpitBit));
            SendMessage(kGroupCockpit, v.id, 0, 0, 0);
            if (v.message != kNoMessage) ShowPlaneMessage(overlayMessages[v.message]);
        }
        if (OutsideView(request)) {
            viewWordC = request;
            SetViewWordA(static_cast<uint16_t>(request));
        }
        viewWordB = -1;
        viewAfterChange = static_cast<int16_t>(viewWordC);
    }

    bool changed = false;
    if (headUp != headUpSeen) {
        SendMessage(kGroupCockpit, kCockpitHeadUpToggle, 0, 0, 0);
        changed = true;
    }
    headUpSeen = headUp;

    const uint16_t word = ViewWordA();
    if (word != static_cast<uint16_t>(shownViewWord) || changed) {
        if (word & kCockpitBit) {
            if (!headUp && word != kUpwardView) {
                SendMessage(kGroupCockpit, kCockpitBack, 0, 0, 0);
                if (engineRunning) SendMessage(kGroupSound, kSoundCockpit, 0, 0, 0);
            }
        } else {
            SendMessage(kGroupCockpit, kCockpitPanelHidden, 0, 0, 0);
            SendMessage(kGroupSound, kSoundOutsideWind, 0, 0, 0);
        }
    }
    shownViewWord = static_cast<int16_t>(word);

    // While a chat line is typed the view goes to the com panel for a recipient name, else to a
    // forward cockpit view. The keys pass the chat's key block and act in the next frame.
    const RadioChatKeys* chat = World()->chatKeys;
    if (!chat || !chat->Typing() || viewBeforeChange == kComPanelView) return;
    uint32_t key = 0;
    if (chat->NameEntry())
        key = kKeyF5;
    else if (viewBeforeChange != kForwardView && viewBeforeChange != kForwardHeadUpView)
        key = kKeyF1;
    if (!key) return;
    SendMessage(kGroupInput, kInputKeyDown, key, 0, 0);
    SendMessage(kGroupInput, kInputKeyUp, 0, 0, 0);
}

void CPlaneObject::ShowPlaneMessage(const char* text) {
    if (!text || std::strlen(text) >= sizeof messageLines[0].text) return;
    // Only the aircraft whose view is on screen shows its messages.
    const CViewCamera* camera = scene ? scene->camera1.get() : nullptr;
    if (!camera || camera->owner != this) return;
    const float now = ExecuteList()->clock;
    MessageLine& line1 = messageLines[0];
    MessageLine& line2 = messageLines[1];
    auto take = [now, text](MessageLine& line) {
        std::strcpy(line.text, text);
        line.setTime = now;
    };
    if (line2.setTime != 0.0f) {
        std::memcpy(line1.text, line2.text, sizeof line1.text);
        line1.setTime = line2.setTime;
        take(line2);
    } else if (line1.setTime == 0.0f) {
        take(line1);
    } else {
        take(line2);
    }
}

namespace {

void Remove(CBltManager* blits, TextOverlay*& overlay) {
    if (blits && overlay) blits->RemoveTextOverlay(overlay);
    overlay = nullptr;
}

TextOverlay* Add(CBltManager* blits, const char* text, int32_t y, float seconds) {
    return blits ? blits->AddTextOverlay(text, y, seconds) : nullptr;
}

}  // namespace

void CPlaneObject::UpdatePlaneMessages() {
    const float now = ExecuteList()->clock;
    MessageLine& line1 = messageLines[0];
    MessageLine& line2 = messageLines[1];
    if (line1.setTime != 0.0f && line1.setTime == now) {
        Remove(blitManager, line1.overlay);
        line1.overlay = Add(blitManager, line1.text, kLine1Y, kMessageSeconds);
    }
    if (line2.setTime != 0.0f && line2.setTime == now) {
        // The lines moved up: line 1 shows the older text again.
        if (line2.overlay) {
            Remove(blitManager, line1.overlay);
            line1.overlay = Add(blitManager, line1.text, kLine1Y, kMessageSeconds);
            Remove(blitManager, line2.overlay);
        }
        line2.overlay = Add(blitManager, line2.text, kLine2Y, kMessageSeconds);
    }
    if (line1.setTime != 0.0f && line1.setTime + kMessageSeconds < now) {
        Remove(blitManager, line1.overlay);
        line1 = MessageLine{};
        if (line2.setTime > 0.0f) {
            std::memcpy(line1.text, line2.text, sizeof line1.text);
            line1.overlay = Add(blitManager, line1.text, kLine1Y, kMessageSeconds);
            line1.setTime = line2.setTime;
            Remove(blitManager, line2.overlay);
            line2 = MessageLine{};
        }
    }
    if (line2.setTime != 0.0f && line2.setTime + kMessageSeconds < now && line2.overlay) {
        Remove(blitManager, line2.overlay);
        line2 = MessageLine{};
    }
}

void CPlaneObject::ToggleTextOverlay(const char* text) {
    if (toggledOverlay)
        Remove(blitManager, toggledOverlay);
    else
        toggledOverlay = Add(blitManager, text, kToggledY, kToggledSeconds);
}

void CPlaneObject::ShowExternalViewReadout() {
    if (static_cast<uint16_t>(shownViewWord) & kCockpitBit) {
        if (readoutOverlay) {
            readoutRefreshTime = 0.0f;
            Remove(blitManager, readoutOverlay);
        }
        return;
    }
    const float now = ExecuteList()->clock;
    if (readoutRefreshTime > now) return;
    readoutRefreshTime = now + kReadoutRefresh;
    // Tens of feet, limited so that the feet they stand for fit too.
    const int32_t altitudeValue = Truncated((altitude + 0.5) * 0.1, INT32_MAX / 10) * 10;
    int32_t knots = Truncated(speed * 0.5921053);
    // Scaled by the density ratio to sea level.
    if (speedScaling) knots = Truncated(knots * double(airDensity) * 420.71603);
    const int32_t degrees = Truncated(heading * 57.296);
    char text[96];
    std::snprintf(text, sizeof text, "%d ктн   %d грд      %d фт ", knots, degrees, altitudeValue);
    Remove(blitManager, readoutOverlay);
    readoutOverlay = Add(blitManager, platform::Utf8ToCp1251(text).c_str(), kReadoutY, kReadoutSeconds);
}

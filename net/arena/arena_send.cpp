// The session's per-frame sends to the game server.
#include <algorithm>
#include <cstdio>

#include "app/kernel/game_world.h"
#include "net/arena/arena_session.h"
#include "net/arena/damage_state.h"
#include "net/arena/pc_group.h"
#include "net/arena/pi_group.h"
#include "net/arena/rm_group.h"
#include "net/arena/wire_int.h"
#include "net/arena/wp_group.h"
#include "net/online/game_connection.h"
#include "net/online/id_kern.h"
#include "platform/base/settings.h"

namespace {

// Commands to the server travel as ordinary radio talk on this channel.
constexpr uint32_t kCommandChannel = 100;
constexpr int32_t kUpdateGridMs = 500;
constexpr int32_t kIdleUpdateMs = 2000;
// Only a change to one of these channels is announced with a tune message.
constexpr int kTunedChannels[] = {11, 12, 21, 22};

// World axes (x north, y east, z down) into the online ones (x = -world y, y = world x, z up).
Vec3d ToOnline(const float world[3]) { return {-double(world[1]), double(world[0]), -double(world[2])}; }
Vec3d Angles(const float angles[3]) { return {angles[0], angles[1], angles[2]}; }

void SendCommand(uint32_t senderId, const char* text) {
    rmSendRadioTalk(GameConnection(), kCommandChannel, senderId, text);
}

}  // namespace

// Called repeatedly; the ready message goes out once, ahead of the first state. The state is sent
// before chat and hits.
void CArenaSession::NetStep() {
    if (!clientReadySent_) {
        const std::string& banner = platform::Settings::Get().Value(platform::kSettingOnlineBanner);
        cnSendClientIsReady(GameConnection(), banner.c_str(), 1, 0, kOwnVersion, "");
        clientReadySent_ = 1;
        SetConnectionLostCallback(ArenaOnConnectionLost);
    }
    SendOwnState();
    SendChat();
    SendObjectHits();
    SendHitReports();
}

void CArenaSession::SendOwnState() {
    ArenaSlot& own = state_.slots[0];
    const uint32_t ownId = GetOwnPlayerId();
    // Only a change of type is announced. A type of -1 means leaving the flight; any other selects
    // the plane and then takes off, in that order.
    if (own.planeType != announcedType_) {
        if (own.planeType == -1) {
            pcSendExitFlight(GameConnection(), 0, 1, 0, 0);
            own.damagePercent = 0;
        } else {
            char text[24];
            // The command counts planes from 1, so type 6 is sent as ".plane 7".
            std::snprintf(text, sizeof text, ".plane %d", own.planeType + 1);
            SendCommand(ownId, text);
            SendCommand(ownId, ".fly");
        }
        announcedType_ = own.planeType;
    }
    // Without an aircraft the update still carries the slot's position, but type 1 and zeros for
    // all motion.
    const bool flying = own.aircraft != nullptr;
    const Vec3d zero;
    piPackUserUpdate(flying ? own.planeType : 1, ToOnline(own.position), flying ? ToOnline(own.velocity) : zero,
                     flying ? ToOnline(own.acceleration) : zero, flying ? Angles(own.attitude) : zero,
                     flying ? Angles(own.rates) : zero);
    // The wrapped difference keeps the interval right when the clock overflows.
    const int32_t now = ArenaNow(), since = WrappedDifference(now, lastUpdateTime_);
    if (flying ? since >= kUpdateGridMs : since > kIdleUpdateMs) {
        piSendUserUpdate(GameConnection(), now);
        // In flight the time is rounded down to the grid, so delays do not add up: a send at 10730
        // is noted as 10500 and the next is due at 11000, not 11230.
        lastUpdateTime_ = flying ? now - now % kUpdateGridMs : now;
    }
    const uint32_t word = PackDamageState(own);
    if (word != lastStateWord_) {
        lastStateWord_ = word;
        piSendPlayerPlaneDamage(GameConnection(), 0, word);
    }
}

void CArenaSession::SendChat() {
    if (outgoingChannel_ != lastTunedChannel_) {
        if (std::find(std::begin(kTunedChannels), std::end(kTunedChannels), outgoingChannel_) !=
            std::end(kTunedChannels))
            rmSendRadioTune(GameConnection(), 0, outgoingChannel_);
        // Noted even for a channel that sends no tune message, so each change is examined once.
        lastTunedChannel_ = outgoingChannel_;
    }
    if (!outgoingText_[0]) return;
    // A private text is addressed to the id encoded from the recipient's name, others to the
    // channel number itself.
    const uint32_t addressee =
        outgoingChannel_ == kPrivateChannel ? idEncodeName(outgoingRecipient_) : uint32_t(outgoingChannel_);
    rmSendRadioTalk(GameConnection(), addressee, GetOwnPlayerId(), outgoingText_);
    // An empty text marks it as sent; otherwise it would go out again on the next step.
    outgoingText_[0] = 0;
}

void CArenaSession::SendObjectHits() {
    for (int object = 0; object < kFieldObjects; ++object) {
        int& hit = state_.pendingObjectHits[object];
        if (!hit) continue;
        wpSendWeaponHitObject(GameConnection(), hit, object, 0, 0);
        // Cleared after sending, so each pending value is reported once.
        hit = 0;
    }
}

void CArenaSession::SendHitReports() {
    for (int slot = 0; slot < kArenaSlots; ++slot) {
        int& delta = state_.slots[slot].hitDelta;
        if (!delta) continue;
        // Slot 0 is the own aircraft, so the remote list is shifted by one: slot 3 is remote[2].
        const uint32_t id = slot == 0 ? GetOwnPlayerId() : state_.remote[slot - 1].playerId;
        // PlaceRemotePlane clamps its deltas to 0 to 100, so they fit the byte.
        const HitPair pair{uint8_t(delta), 0};
        wpSendHitScoredOnBadguy(GameConnection(), id, 1, &pair);
        delta = 0;
    }
}

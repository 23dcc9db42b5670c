// The clock and join records, which the multiplayer process answers itself.
#include <algorithm>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "net/dplay/multiplayer_obj.h"
#include "net/dplay/multiplayer_records.h"
#include "platform/base/log.h"

namespace rec = mp_record;

// Records that arrive after the session object is released are ignored, as are kinds not listed.
void CMultiplayerObj::HandleGameMessage(uint32_t kind, uint32_t, uint32_t sender, const platform::MemoryBlock& block,
                                        CGameWorld* world) {
    if (!world->dplayInfo || !world->dplayInfo->directPlay) return;
    switch (kind) {
        case kNetClockRequest: AnswerClockRequest(block, sender); break;
        case kNetClockAnswer: TakeClockAnswer(block, sender); break;
        case kNetHostClock: TakeHostClock(block, sender); break;
        case kNetJoinResponse: TakeJoinAnswer(block, sender); break;
        case kNetAssignSlot: TakeSlot(block, sender); break;
        case kNetRollCall: SendPlayerInfo(); break;
        default: break;
    }
}

void CMultiplayerObj::RequestClock(uint32_t player) {
    platform::MemoryBlock b = NewRecord(kNetClockRequest, rec::MinimumSize(kNetClockRequest), player);
    // The request carries the own clock, and the answer brings it back, so the round trip is
    // measured on one clock alone.
    rec::PutFloat(b, rec::Word(3), World()->netClock);
    clockRequestOut_ = true;
    Send(kNetClockRequest, std::move(b), player);
}

void CMultiplayerObj::AnswerClockRequest(const platform::MemoryBlock& block, uint32_t sender) {
    platform::MemoryBlock b = NewRecord(kNetClockAnswer, rec::MinimumSize(kNetClockAnswer), sender);
    // The asker's time is copied back untouched; the own clock goes in the next word.
    b.SetWord(rec::Word(3), block.Word(rec::Word(3)));
    rec::PutFloat(b, rec::Word(4), World()->netClock);
    Send(kNetClockAnswer, std::move(b), sender);
}

void CMultiplayerObj::TakeClockAnswer(const platform::MemoryBlock& block, uint32_t sender) {
    CGameWorld* world = World();
    clockRequestOut_ = false;
    // Half the round trip, at least 0.001. With the clock at 10.30 and an echoed 10.10, half is
    // 0.10; from an interval of 0.20 the blend below passes 0.9 * 0.20 + 0.1 * 0.10 = 0.19 to
    // SetLag, so one slow answer moves the estimate little.
    const double half = std::max((double(world->netClock) - rec::Float(block, rec::Word(3))) / 2.0, 0.001);
    SetLag(0.9 * world->netTiming.interval + 0.1 * half);
    // The sender's clock was read before the answer travelled, so the lag is added for the way.
    SetClock(double(rec::Float(block, rec::Word(4))) + world->netTiming.interval);
    world->netTiming.masterId = sender;
}

void CMultiplayerObj::TakeHostClock(const platform::MemoryBlock& block, uint32_t sender) {
    CGameWorld* world = World();
    world->netTiming.masterId = sender;
    // The answer is built and sent before the lag and clock are changed, so it carries this
    // machine's old values. It echoes the host's time, from which TakeJoinAnswer gets the round
    // trip.
    platform::MemoryBlock b = NewRecord(kNetJoinResponse, rec::MinimumSize(kNetJoinResponse), sender);
    rec::PutFloat(b, rec::Word(3), world->netClock);
    b.SetWord(rec::Word(4), block.Word(rec::Word(3)));
    b.SetWord(rec::Word(5), uint32_t(world->netOwnSlot));
    rec::PutFloat(b, rec::Word(6), world->netTiming.interval);
    Send(kNetJoinResponse, std::move(b), sender);
    const float hostLag = rec::Float(block, rec::Word(4));
    // The host's lag is taken over whole, not blended in as in TakeClockAnswer.
    SetLag(hostLag);
    SetClock(double(rec::Float(block, rec::Word(3))) + world->netTiming.interval);
}

// Returns the joiner's entry, or -1 when none is free. It writes the id only; TakeJoinAnswer sets
// the in-use flag. `announce` is set when the joiner gets a free entry other than by its own claim
// and must be told.
int32_t CMultiplayerObj::PlaceJoiner(uint32_t joiner, uint32_t ownSlot, bool* announce) {
    NetPlayers& table = World()->netPlayers;
    *announce = false;
    // Known ids are looked up without regard to the in-use flags, since those are cleared before
    // each round of answers.
    for (int i = 1; i < kNetPlayerSlots; ++i)
        if (table.ids[i] == joiner) return i;
    int32_t entry = -1;
    // A joiner without a slot fails this test: -1 arrives as 0xFFFFFFFF, above 7. If it claims 3
    // and 3 is in use, it gets the first free entry from 1 up.
    if (ownSlot >= 1 && ownSlot <= 7 && !table.inUse[ownSlot]) {
        entry = int32_t(ownSlot);
    } else {
        for (int i = 1; i < kNetPlayerSlots && entry < 0; ++i)
            if (!table.inUse[i]) entry = i;
        *announce = entry >= 0;
    }
    if (entry >= 0) table.ids[entry] = joiner;
    return entry;
}

void CMultiplayerObj::TakeJoinAnswer(const platform::MemoryBlock& block, uint32_t sender) {
    CGameWorld* world = World();
    if (!world->dplayInfo->connected) return;
    bool announce = false;
    const int32_t entry = PlaceJoiner(sender, block.Word(rec::Word(5)), &announce);
    if (entry < 0) {
        platform::DebugPrintf("No free slot for %X\n", sender);
    } else {
        world->netPlayers.inUse[entry] = 1;
        playerSlots_[sender] = entry;
        if (announce) {
            platform::MemoryBlock b = NewRecord(kNetAssignSlot, rec::MinimumSize(kNetAssignSlot), sender);
            rec::PutFloat(b, rec::Word(3), world->netClock);
            // TakeSlot on the joiner's side stores this as its own slot, which it then claims in
            // later answers.
            b.SetWord(rec::Word(4), uint32_t(entry));
            b.SetWord(rec::Word(5), 1);
            Send(kNetAssignSlot, std::move(b), sender);
        }
    }
    // The floor of 0.01 also keeps the division below from dividing by zero.
    const double half = std::max((double(world->netClock) - rec::Float(block, rec::Word(4))) / 2.0, 0.01);
    SetLag(0.9 * world->netTiming.interval + 0.1 * half);
    const double ratio = world->netTiming.interval / half;
    // An interval of 0.45 against a half of 0.02 gives 22.5, too far apart, so the clock is sent
    // again and the flags are cleared for a new round of answers. A half of 1.0 or more does not
    // start one.
    if ((ratio > 10.0 || ratio < 0.1) && half < 1.0) {
        SendHostClock(world->netTiming.interval);
        ClearPresentFlags();
    }
}

void CMultiplayerObj::TakeSlot(const platform::MemoryBlock& block, uint32_t sender) {
    CGameWorld* world = World();
    world->netOwnSlot = rec::Int(block, rec::Word(4));
    // The clock is taken as sent, with no lag added.
    SetClock(rec::Float(block, rec::Word(3)));
    world->netNameSlotBase = rec::Int(block, rec::Word(5));
    world->netTiming.masterId = sender;
    slotReceived_ = true;
    platform::DebugPrintf("Setting my offset to  %d\n", world->netOwnSlot);
    // Comes last, once the slot and clock received here are in place.
    SendPlayerInfo();
}

/*
 * Builds the local player's record from the world's fields and files received player records in a
 * table of eight slots. Update checks a record's size and slot, copies it into the table and its
 * name and position into the world as well, then clears the names of slots that have gone silent.
 * A negative slot takes the departure path instead and ends there. Names live both in the slot and
 * in world->playerNames, so Forget clears the two together.
 */
#include "net/dplay/multiplayer_menu.h"

#include <cstring>

#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/report/message_report.h"
#include "net/dplay/multiplayer_records.h"
#include "platform/base/clock.h"

namespace rec = mp_record;

void CMultiplayerMenu::Reset() {
    for (Slot& s : slots) s = Slot{};
}

platform::MemoryBlock CMultiplayerMenu::ToBlob(const CGameWorld& world) {
    platform::MemoryBlock b(rec::kPlayerInfoSize);
    b.SetWord(NetMessageBlock::kNetId, 0);
    b.SetWord(NetMessageBlock::kSender, world.dplayInfo ? world.dplayInfo->playerId : 0);
    b.SetWord(rec::kInfoAircraft, uint32_t(world.netChoice.aircraftType));
    b.SetWord(rec::kInfoCentreWeapon, uint32_t(world.netChoice.centerStoreType));
    b.SetWord(rec::kInfoWingWeapon, uint32_t(world.netChoice.wingStoreType));
    b.SetWord(rec::kInfoSlot, uint32_t(world.netOwnSlot));
    b.SetWord(rec::kInfoScore, uint32_t(world.netScore));
    b.SetWord(rec::kInfoLaunched, world.netLaunched);
    // Copies at most 19 characters, so the last byte of the 20-byte field is never written by a
    // long name.
    std::memcpy(b.data() + rec::kInfoName, world.playerName, strnlen(world.playerName, rec::kInfoNameField - 1));
    return b;
}

// Only the names go; the slot keeps its player id, so a departure record that comes after a
// silence still finds it.
void CMultiplayerMenu::Forget(int slot, CGameWorld* world) {
    slots[slot].name[0] = '\0';
    world->playerNames[slot][0] = '\0';
}

void CMultiplayerMenu::Update(const platform::MemoryBlock& block, CGameWorld* world) {
    if (block.size() < rec::kPlayerInfoSize) return;
    const uint32_t sender = block.Word(NetMessageBlock::kSender);
    int32_t slot = rec::Int(block, rec::kInfoSlot);
    // A negative slot cannot index the table, so the departed player is looked up by sender id,
    // and the loop clears every slot that holds it.
    if (slot < 0) {
        bool found = false;
        for (int i = 0; i < kSlots; ++i) {
            if (slots[i].player != sender) continue;
            Forget(i, world);
            slots[i].player = 0;
            found = true;
        }
        if (!found && world->developerMode)
            MessageReport("CMultiplayerMenu: Rcvd an ID (%x) to delete but cudn't find in list of guys playin", sender);
        return;
    }
    if (slot >= kSlots || (slot == 0 && sender != world->netTiming.masterId)) return;
    if (slot < world->netNameSlotBase) slot += world->netOwnSlot;
    // The shift can carry a slot past the table.
    if (slot < 0 || slot >= kSlots) return;

    Slot& s = slots[slot];
    s.player = sender;
    s.aircraft = block.Word(rec::kInfoAircraft);
    s.centreWeapon = block.Word(rec::kInfoCentreWeapon);
    s.wingWeapon = block.Word(rec::kInfoWingWeapon);
    s.score = rec::Int(block, rec::kInfoScore);
    s.launched = block.Word(rec::kInfoLaunched);
    rec::CopyName(block, rec::kInfoName, rec::kInfoNameField, s.name, sizeof s.name);
    rec::CopyName(block, rec::kInfoName, rec::kInfoNameField, world->playerNames[slot], sizeof world->playerNames[slot]);
    for (int axis = 0; axis < 3; ++axis)
        world->netPlayers.positions[slot][axis] = rec::Float(block, rec::kInfoPosition + size_t(axis) * 4);
    s.updated = platform::ClockSeconds();

    // The sweep runs on accepted records, not on a timer. A slot last heard 16 s ago loses its
    // names, one at exactly 15 s keeps them.
    const double now = s.updated;
    for (int i = 0; i < kSlots; ++i)
        if (now - slots[i].updated > kSilentSeconds) Forget(i, world);
}

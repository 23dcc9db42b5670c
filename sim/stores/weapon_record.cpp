/*
 * Packs a released weapon into a fixed-size network block and sends it through a process. Fields
 * are written by byte offset, so the offsets and the value types together define the layout.
 */
#include "sim/stores/weapon_record.h"

#include <cstring>
#include <type_traits>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/kernel/process.h"

namespace {

template <typename T>
void Put(platform::MemoryBlock& block, size_t offset, T value) {
    // The type of the value sets how many bytes are written. A write that would pass the block's
    // end is dropped: a float at 56 ends at 60 and fits in 64, one at 64 does not.
    static_assert(std::is_trivially_copyable_v<T>);
    if (offset + sizeof value <= block.size()) std::memcpy(block.data() + offset, &value, sizeof value);
}

}  // namespace

platform::MemoryBlock BuildWeaponRecord(const WeaponRecord& record, uint32_t sender) {
    using namespace weapon_record;
    platform::MemoryBlock block(kSize);
    block.SetWord(NetMessageBlock::kNetId, kNetWeapon);
    block.SetWord(NetMessageBlock::kSender, sender);
    Put(block, kObjectNumber, record.objectNumber);
    Put(block, kKind, record.kind);
    // North and east are widened to 8 bytes each, filling 24 to 39; down stays a 4-byte float at
    // 40.
    Put(block, kNorth, static_cast<double>(record.position.x));
    Put(block, kEast, static_cast<double>(record.position.y));
    Put(block, kDown, record.position.z);
    Put(block, kVelocity, record.velocity.x);
    Put(block, kVelocity + 4, record.velocity.y);
    Put(block, kVelocity + 8, record.velocity.z);
    Put(block, kNetClock, record.netClock);
    return block;
}

int SendWeaponRecord(CProcess& process, const WeaponRecord& record) {
    const CGameWorld* world = process.World();
    // Without a session the sender number is 0.
    const uint32_t sender = world && world->dplayInfo ? world->dplayInfo->playerId : 0;
    return process.NetSend(kGroupNetwork, kNetWeapon, weapon_record::kSize, 0, BuildWeaponRecord(record, sender));
}

// The aircraft's peer-session records: their bytes as they travel, and the checks that refuse a
// forged or damaged record before it changes anything.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "sim/aircraft/plane_net_records.h"
#include "sim/stores/weapon_record.h"
#include "tests/sim/aircraft/net_fixture.h"

using namespace fixtures;

namespace {

// Writes the chosen bytes as two lower-case digits each, up to the end of the block when no count
// is given. The test uses i - from rather than from + count, which would wrap round with SIZE_MAX
// and a start above 0. A start past the end gives an empty string.
std::string Hex(const platform::MemoryBlock& b, size_t from = 0, size_t count = SIZE_MAX) {
    std::string out;
    // Two digits and the terminating zero that snprintf writes.
    char byte[3];
    for (size_t i = from; i < b.size() && i - from < count; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", b.data()[i]);
        out += byte;
    }
    return out;
}

template <typename T>
void Put(platform::MemoryBlock& b, size_t offset, T v) {
    std::memcpy(b.data() + offset, &v, sizeof v);
}

TEST(PlaneNetRecords, TheStateRecordsBytes) {
    // The body acceleration is not set, so its twelve zero bytes below come from the record's
    // default.
    StateRecord r;
    r.objectNumber = 1;
    r.north = 1.0;
    r.east = -2.0;
    r.down = -1000.0f;
    r.bodyVelocity = {500, 0, 0};
    r.forward = {1, 0, 0};
    r.right = {0, 1, 0};
    r.bodyRates = {0, 0, -1};
    r.damage = 5.0f;
    r.stateTime = 2.0f;
    r.partFlags = 5;
    r.visualType = 3;
    r.wingStoreType = 2;
    r.centerStoreType = 4;
    const platform::MemoryBlock b = WriteStateRecord(r, 0x77);
    // 12 bytes of header, 4 of number, 20 of position (two doubles and a float), 60 for five
    // vectors, 8 for damage and time, and 16 for four integers make 120.
    ASSERT_EQ(b.size(), 120u);
    // The bytes are spelled out because a round trip alone would still pass if writer and reader
    // changed the layout together. Numbers are little-endian: -1000 is c47a0000 as a float and
    // travels as 00007ac4.
    EXPECT_EQ(Hex(b),
              "02000000" "00000000" "77000000"  // header
              "01000000"                        // object number
              "000000000000f03f" "00000000000000c0" "00007ac4"  // north, east, down
              "0000fa43" "00000000" "00000000"  // body velocity
              "00000000" "00000000" "00000000"  // body acceleration
              "0000803f" "00000000" "00000000"  // forward row
              "00000000" "0000803f" "00000000"  // right row
              "00000000" "00000000" "000080bf"  // body rates
              "0000a040" "00000040"             // damage, state time
              "05000000" "03000000" "02000000" "04000000");
    // Reading back checks a double, a float inside a vector and the last integer, so the reader's
    // offsets are tested at both ends of the record.
    StateRecord back;
    const char* why = nullptr;
    ASSERT_TRUE(ReadStateRecord(b, back, why));
    EXPECT_EQ(back.north, 1.0);
    EXPECT_EQ(back.bodyRates.z, -1.0f);
    EXPECT_EQ(back.centerStoreType, 4);
}

TEST(PlaneNetRecords, TheSmallRecordsBytes) {
    // After the 12-byte header come the damage, the number of the aircraft hit and the shooter.
    // 12.5 is 41480000 as a float, so it travels as 00004841.
    EXPECT_EQ(Hex(WriteHitRecord({12.5f, 1, 0}, 0x88)), "0a000000" "00000000" "88000000" "00004841" "01000000"
                                                         "00000000");
    // Gear, flap and brake commands come first, and the aircraft number last.
    EXPECT_EQ(Hex(WritePartStateRecord({1.0f, 0.0f, 1.0f, 2}, 0x88)), "12000000" "00000000" "88000000" "0000803f"
                                                                       "00000000" "0000803f" "02000000");
    EXPECT_EQ(Hex(WriteGunDamageRequest(3, 0x88)), "19000000" "00000000" "88000000" "03000000");
}

TEST(PlaneNetRecords, TheGunRecordFillsEightEntriesAndLeavesTheSpareTwoZero) {
    PeerGunDamageRecord r;
    r.objectNumber = 1;
    r.damageLimit = 20.0f;
    r.gunStationCount = 3;
    for (int i = 0; i < PeerGunDamageRecord::kEntries; ++i) {
        // Kinds start at 1 so that entry 0 differs from an entry left at zero. The vectors carry
        // their index in x or z, so a shifted entry or a swapped component is seen.
        r.gunKind[i] = i + 1;
        r.gunPosition[i] = {float(i), 0, 0};
        r.centerLaunchOffset[i] = {0, 0, float(i)};
    }
    const platform::MemoryBlock b = WriteGunDamageRecord(r, 0x88, 0x77);
    // The last two arguments are the receiver and the sender: 0x88 ends up in the second header
    // word.
    ASSERT_EQ(b.size(), 1116u);
    EXPECT_EQ(b.Word(4), 0x88u);
    EXPECT_EQ(b.Word(32), 3u);
    // Kinds start at byte 356 with 4 bytes each, so entry 7 is at 384. Only three stations are in
    // use, but all eight entries travel.
    EXPECT_EQ(b.Word(356 + 4 * 7), 8u) << "station 7 is sent whatever the count";
    EXPECT_EQ(Hex(b, 356 + 4 * 8, 8), "0000000000000000") << "kinds 8 and 9";
    // Positions start at byte 36 with 12 bytes each. The two spare entries take 24 bytes, which
    // print as 48 digits.
    EXPECT_EQ(Hex(b, 36 + 12 * 8, 24), std::string(48, '0')) << "positions 8 and 9";
    // Entry 7 starts at 996 + 84 and its z is 8 bytes further on; 40e00000 is 7.0 as a float.
    EXPECT_EQ(b.Word(996 + 12 * 7 + 8), 0x40e00000u) << "the last centre offset of type 7";
    // Ten offsets of 12 bytes from 996 end at 1116, so this reads to the end of the record.
    EXPECT_EQ(Hex(b, 996 + 12 * 8), std::string(48, '0'));
    PeerGunDamageRecord back;
    const char* why = nullptr;
    ASSERT_TRUE(ReadGunDamageRecord(b, back, why));
    EXPECT_EQ(back.gunKind[7], 8);
    EXPECT_EQ(back.centerLaunchOffset[7].z, 7.0f);
}

TEST(PlaneNetRecords, EveryReaderRefusesABlockCutShort) {
    const char* why = nullptr;
    StateRecord s;
    HitRecord h;
    PartStateRecord p;
    JoinRecord j;
    WeaponCopy w;
    PeerGunDamageRecord g;
    int32_t word = 0;
    const struct {
        const char* name;
        size_t size;
        // Wraps readers with different output types in one signature. The lambdas hold references
        // to the records declared above, which therefore have to outlive the table.
        std::function<bool(const platform::MemoryBlock&)> read;
    } readers[] = {
        {"state", 120, [&](const auto& b) { return ReadStateRecord(b, s, why); }},
        {"hit", 24, [&](const auto& b) { return ReadHitRecord(b, h, why); }},
        {"part state", 28, [&](const auto& b) { return ReadPartStateRecord(b, p, why); }},
        {"join", 68, [&](const auto& b) { return ReadJoinRecord(b, j, why); }},
        {"weapon", 64, [&](const auto& b) { return ReadWeaponCopy(b, w, why); }},
        {"gun", 1116, [&](const auto& b) { return ReadGunDamageRecord(b, g, why); }},
        {"kill", 16, [&](const auto& b) { return ReadPayloadWord(b, 16, word, why); }},
    };
    for (const auto& r : readers) {
        // One byte short is the tightest case: a reader that only checked for a header, or that
        // rounded the size, would let it through.
        platform::MemoryBlock cut(r.size - 1);
        EXPECT_FALSE(r.read(cut)) << r.name;
        EXPECT_STREQ(why, "short") << r.name;
    }
}

// Forged records from the other machine: each changes nothing in the copy it names and is
// counted; what a record may carry but not impose is taken in its safe form.
class ForgedRecords : public NetScene {};

TEST_F(ForgedRecords, AreRefusedWholeOrTakenInTheirSafeForm) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        uint32_t netId;
        std::function<platform::MemoryBlock()> make;
        bool refused;
        bool counted;  // a refused record, or a value kept out of an accepted one
    };
    // Starts from a record that would be accepted and changes one thing, so a refusal can only
    // come from that change. The weapon and gun builders below serve the same purpose.
    auto state = [](auto change) {
        StateRecord r = OtherState(1.0f);
        change(r);
        return WriteStateRecord(r, kOtherPlayer);
    };
    auto weapon = [](int32_t number, int32_t kind) {
        platform::MemoryBlock b = BuildWeaponRecord({number, kind, {0, 0, -5000}, {900, 0, 0}, 1.0f}, kOtherPlayer);
        return b;
    };
    auto gun = [](auto change) {
        PeerGunDamageRecord r;
        // Number 1 is the sender's own aircraft. With a positive limit, two stations and known
        // kinds, the record would pass if left unchanged.
        r.objectNumber = 1;
        r.damageLimit = 30.0f;
        r.gunStationCount = 2;
        r.gunKind[0] = r.gunKind[1] = 1;
        change(r);
        return WriteGunDamageRecord(r, 0, kOtherPlayer);
    };
    // Only the last two rows are accepted. The unknown visual type is counted although the rest of
    // its record is used; the store type past the range is turned into none without being counted.
    const Case cases[] = {
        {"a number not the sender's", kNetPosition, [&] { return state([](StateRecord& r) { r.objectNumber = 2; }); },
         true, true},
        {"the receiver's own number", kNetPosition, [&] { return state([](StateRecord& r) { r.objectNumber = 0; }); },
         true, true},
        {"a NaN position", kNetPosition, [&] { return state([](StateRecord& r) { r.north = double(kNaN); }); }, true, true},
        {"an infinite rate", kNetPosition,
         [&] { return state([](StateRecord& r) { r.bodyRates.x = std::numeric_limits<float>::infinity(); }); }, true, true},
        {"a rounds kind 42", kNetWeapon, [&] { return weapon(1, 42); }, true, true},
        {"a round of another's aircraft", kNetWeapon, [&] { return weapon(3, 1); }, true, true},
        {"nine gun stations", kNetGunDamage, [&] { return gun([](PeerGunDamageRecord& r) { r.gunStationCount = 9; }); },
         true, true},
        {"a damage limit of 0", kNetGunDamage, [&] { return gun([](PeerGunDamageRecord& r) { r.damageLimit = 0; }); },
         true, true},
        {"an unknown gun kind", kNetGunDamage, [&] { return gun([](PeerGunDamageRecord& r) { r.gunKind[1] = 12; }); },
         true, true},
        {"a negative hit", kNetHit, [&] { return WriteHitRecord({-5.0f, 0, 1}, kOtherPlayer); }, true, true},
        {"a visual type 99", kNetPosition, [&] { return state([](StateRecord& r) { r.visualType = 99; }); }, false, true},
        {"a store type 12", kNetPosition, [&] { return state([](StateRecord& r) { r.wingStoreType = 12; }); }, false, false},
    };
    // Gives the sender slot 1, so 1 is the only aircraft number it may speak for; the rows with 0,
    // 2 and 3 break that rule. Other senders have no slot.
    aircraftSetupHooks.peerSlot = [](CGameWorld*, uint32_t p) { return p == kOtherPlayer ? 1 : -1; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, so an accepted record cannot leave values behind that the next
        // row would take for its own result.
        player->refusedRecords = 0;
        copy->damage = 3.0f;
        copy->damageLimit = 20.0f;
        copy->wingStoreType = 1;
        // The records carry 5000 here, so 0 shows that nothing was written and 5000 that the
        // record was taken.
        copy->receivedPosition[0] = 0.0;
        copy->modelId = kFighter;
        // Counted before delivery because a refused weapon record must not make a round either.
        const size_t explosions = Explosions().size();
        const platform::MemoryBlock block = c.make();
        Deliver(c.netId, block);
        EXPECT_EQ(player->refusedRecords, c.counted ? 1u : 0u);
        EXPECT_EQ(Explosions().size(), explosions);
        if (c.refused) {
            EXPECT_EQ(copy->damage, 3.0f);
            EXPECT_EQ(copy->damageLimit, 20.0f);
            EXPECT_EQ(copy->receivedPosition[0], 0.0);
            EXPECT_EQ(copy->wingStoreType, 1);
            EXPECT_EQ(player->damage, 0.0f);
        } else {
            EXPECT_EQ(copy->receivedPosition[0], 5000.0);
            EXPECT_EQ(copy->modelId, kFighter) << "an unknown type leaves the model shown";
            EXPECT_EQ(copy->wingStoreType, 0) << "a store type past 7 is none";
        }
    }
    // The hook is global; left set, it would decide slots in later tests too.
    aircraftSetupHooks.peerSlot = nullptr;
}

TEST_F(ForgedRecords, ASenderKeepsTheFirstNumberItClaimedUntilTheSessionKnowsItsSlot) {
    // With no slot hook, the first accepted record ties this sender to number 1.
    Deliver(kNetPosition, WriteStateRecord(OtherState(), kOtherPlayer));
    EXPECT_EQ(player->refusedRecords, 0u);
    StateRecord two = OtherState();
    two.objectNumber = 2;
    Deliver(kNetPosition, WriteStateRecord(two, kOtherPlayer));
    // A different sender claiming the number already taken. With the record before it, that makes
    // two refusals.
    Deliver(kNetPosition, WriteStateRecord(OtherState(), 0x99));
    EXPECT_EQ(player->refusedRecords, 2u) << "one number per sender, one sender per number";

    // Now the session gives slot 1 to the sender just refused. Its next record is accepted, so a
    // known slot outweighs the earlier first claim.
    aircraftSetupHooks.peerSlot = [](CGameWorld*, uint32_t p) { return p == 0x99 ? 1 : -1; };
    Deliver(kNetPosition, WriteStateRecord(OtherState(), 0x99));
    aircraftSetupHooks.peerSlot = nullptr;
    EXPECT_EQ(player->refusedRecords, 2u) << "the multiplayer process's slot decides";
}

}  // namespace

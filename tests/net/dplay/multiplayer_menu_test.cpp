/*
 * Feeds hand-built 68-byte player records to CMultiplayerMenu::Update and checks the two places a
 * record lands: the menu's own slot table and the world's name and position arrays. A case starts
 * with a new world, a new menu and a clock stopped at 1000, so slots age only when the test
 * advances the clock. The last case goes the other way: ToBlob builds the record from a world, and
 * a second menu reads it back.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "net/dplay/multiplayer_menu.h"
#include "net/dplay/multiplayer_records.h"
#include "platform/base/clock.h"
#include "tests/net/dplay/multiplayer_fixture.h"

using namespace mp_test;

namespace {

// The pairs are word index and value: {4, slot} lands at byte 16, {15, 4} at byte 60. The name is
// copied without its terminator into bytes 40 to 59, so more than 20 characters would run into the
// weapon word at byte 60.
platform::MemoryBlock Info(uint32_t sender, int32_t slot, const char* name) {
    platform::MemoryBlock b = Record(0, 68, sender, 0, {{3, 6}, {4, uint32_t(slot)}, {5, 12}, {6, 1}, {15, 4}, {16, 3}});
    mp_record::PutFloat(b, mp_record::kInfoPosition, 10.0f);
    mp_record::PutFloat(b, mp_record::kInfoPosition + 4, 20.0f);
    mp_record::PutFloat(b, mp_record::kInfoPosition + 8, -30.0f);
    std::memcpy(b.data() + 40, name, std::strlen(name));
    return b;
}

struct MultiplayerMenu : ::testing::Test {
    void SetUp() override { platform::SetManualClock(1000); }
    void TearDown() override { platform::UseRealClock(); }
    CGameWorld world;
    CMultiplayerMenu menu;
};

}  // namespace

TEST_F(MultiplayerMenu, APlayerRecordFillsItsSlotAndTheWorld) {
    // These 20 characters fill the name field to its last byte, so the record holds no terminator
    // and both readers have to cut the text themselves.
    menu.Update(Info(kJoiner, 3, "Sergei-the-long-name"), &world);
    const CMultiplayerMenu::Slot& s = menu.slots[3];
    EXPECT_EQ(s.player, kJoiner);
    EXPECT_EQ(s.aircraft, 6u);
    EXPECT_EQ(s.centreWeapon, 4u);
    EXPECT_EQ(s.wingWeapon, 3u);
    EXPECT_EQ(s.score, 12);
    EXPECT_EQ(s.launched, 1u);
    EXPECT_STREQ(s.name, "Sergei-the-long-");                  // 16 characters
    EXPECT_STREQ(world.playerNames[3], "Sergei-the-long-nam");  // 19
    EXPECT_FLOAT_EQ(world.netPlayers.positions[3][0], 10.0f);
    EXPECT_FLOAT_EQ(world.netPlayers.positions[3][2], -30.0f);
}

TEST_F(MultiplayerMenu, SlotsBelowTheBaseShiftByTheOwnSlotAndStayInTheTable) {
    world.netNameSlotBase = 1;
    world.netOwnSlot = 5;
    // The record names slot 0, which needs its sender to be the time master. Slot 0 is below the
    // base of 1, so it becomes 0 + 5 = 5.
    world.netTiming.masterId = kHost;
    menu.Update(Info(kHost, 0, "Host"), &world);
    EXPECT_STREQ(menu.slots[5].name, "Host");
    EXPECT_STREQ(menu.slots[0].name, "");
    // Shifted past the eight slots: dropped.
    world.netOwnSlot = 9;
    menu.Update(Info(kHost, 0, "Lost"), &world);
    for (const auto& s : menu.slots) EXPECT_STRNE(s.name, "Lost");
}

TEST_F(MultiplayerMenu, SlotZeroCountsOnlyFromTheTimeMaster) {
    world.netTiming.masterId = kHost;
    menu.Update(Info(kJoiner, 0, "Impostor"), &world);
    EXPECT_STREQ(menu.slots[0].name, "");
    menu.Update(Info(kHost, 0, "Host"), &world);
    EXPECT_STREQ(menu.slots[0].name, "Host");
}

TEST_F(MultiplayerMenu, ASlotUnheardForFifteenSecondsLosesItsName) {
    menu.Update(Info(kJoiner, 2, "Quiet"), &world);
    // At 16000 the slot is exactly 15000 old and keeps its name; one millisecond more makes 15001
    // and clears it. Ageing happens inside Update, so a record for another slot is enough to
    // trigger it.
    platform::AdvanceManualClock(15000);
    menu.Update(Info(kThird, 4, "Talker"), &world);
    EXPECT_STREQ(menu.slots[2].name, "Quiet");
    platform::AdvanceManualClock(1);
    menu.Update(Info(kThird, 4, "Talker"), &world);
    EXPECT_STREQ(menu.slots[2].name, "");
    EXPECT_STREQ(world.playerNames[2], "");
    EXPECT_STREQ(menu.slots[4].name, "Talker");
}

TEST_F(MultiplayerMenu, ADepartedPlayersSlotIsCleared) {
    menu.Update(Info(kJoiner, 7, "Seven"), &world);
    // Slot -99 marks a departure. The record does not say which slot to empty, so Update has to
    // find it by the sender's id.
    menu.Update(Info(kJoiner, -99, ""), &world);
    EXPECT_STREQ(menu.slots[7].name, "");
    EXPECT_STREQ(world.playerNames[7], "");
    EXPECT_EQ(menu.slots[7].player, 0u);

    world.developerMode = 1;
    const uint64_t reports = MessageReportCount();
    menu.Update(Info(0xABCD, -99, ""), &world);
    EXPECT_EQ(FirstReportSince(reports), "CMultiplayerMenu: Rcvd an ID (abcd) to delete but cudn't find in list of guys playin");
}

TEST_F(MultiplayerMenu, ToBlobIsThePlayerRecordOfTheWorld) {
    DPlayInfo info;
    info.playerId = kJoiner;
    world.dplayInfo = &info;
    world.netChoice.aircraftType = 8;
    world.netChoice.centerStoreType = 7;
    world.netChoice.wingStoreType = 5;
    world.netOwnSlot = 2;
    world.netScore = -1;
    world.netLaunched = 1;
    std::strcpy(world.playerName, "Olga");
    const platform::MemoryBlock b = CMultiplayerMenu::ToBlob(world);
    // The fixture's world outlives the local info, so the pointer goes back before the first
    // ASSERT, which could leave the test early.
    world.dplayInfo = &world.dplayHolder;
    ASSERT_EQ(b.size(), 68u);
    const uint32_t words[] = {0, 0, kJoiner, 8, 2, uint32_t(-1), 1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(b.Word(size_t(i) * 4), words[i]) << "word " << i;
    EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 40), "Olga");
    EXPECT_EQ(b.Word(60), 7u);
    EXPECT_EQ(b.Word(64), 5u);
    CMultiplayerMenu other;
    other.Update(b, &world);
    EXPECT_STREQ(other.slots[2].name, "Olga");
    other.Reset();
    for (const auto& s : other.slots) EXPECT_STREQ(s.name, "");
}

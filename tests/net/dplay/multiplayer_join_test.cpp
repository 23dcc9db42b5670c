/*
 * These tests follow a player into a session and check the slot table that results. The host's
 * clock draws a join answer, the host finds the joiner an entry and may send a slot assignment,
 * and the joiner stores the slot and broadcasts its player record. Roll calls later ask for such
 * records again, and a machine that takes over as host rebuilds the table. Tests set up
 * `netPlayers` and the world first, then Join, run once to set the clock, queue a record and run
 * again at the same time.
 */
#include <cstring>
#include <string>

#include "render/scene/aircraft_view.h"
#include "render/scene/scene_object.h"
#include "render/scene/world_object.h"
#include "tests/net/dplay/multiplayer_fixture.h"

using namespace mp_test;

using MultiplayerJoin = MultiplayerFixture;

namespace {
// `joinerTime` is the joiner's own clock and `echoed` is the host's time sent back, from which the
// host gets the round trip. An `ownSlot` of 0 means the joiner has none yet.
platform::MemoryBlock JoinAnswer(uint32_t joiner, int32_t ownSlot, float joinerTime, float echoed) {
    return Record(7, 28, joiner, kHost, {{3, Bits(joinerTime)}, {4, Bits(echoed)}, {5, uint32_t(ownSlot)}, {6, Bits(0.1f)}});
}
}  // namespace

TEST_F(MultiplayerJoin, TheHostPlacesAJoinerByItsTable) {
    struct Case {
        const char* what;
        std::vector<int> present;  // entries present before the answer
        uint32_t joinerEntry;      // the entry already holding the joiner's id, 0 for none
        int32_t ownSlot;
        int32_t expectEntry;
        bool expectAssignment;
    };
    // An entry that already holds the joiner's id wins, even over the slot it claims: the
    // returning player says 2 but gets 5. Next comes its own slot if that is in range and free.
    // Otherwise the lowest free entry is taken: with 0, 1 and 3 in use and 3 asked for, that is 2.
    // Only this last choice needs an assignment, since the joiner does not know the slot.
    const Case cases[] = {
        {"own slot free", {0}, 0, 3, 3, false},
        {"own slot taken", {0, 1, 3}, 0, 3, 2, true},
        {"no own slot", {0}, 0, 0, 1, true},
        {"own slot out of range", {0}, 0, 9, 1, true},
        {"entries 0 to 3 held by a modem host", {0, 1, 2, 3}, 0, 0, 4, true},
        {"a returning player", {0, 1}, 5, 2, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sender.sent.clear();
        NetPlayers& table = k.world.netPlayers;
        table = NetPlayers{};
        for (int e : c.present) table.inUse[e] = 1, table.ids[e] = kHost;
        // Only the id is set and `inUse` stays 0, as for a player whose entry was cleared but not
        // yet given to another.
        if (c.joinerEntry) table.ids[c.joinerEntry] = kJoiner;
        Join(kHost, true);
        RunAt(5.0f);
        Arrive(JoinAnswer(kJoiner, c.ownSlot, 4.0f, 4.95f));
        RunAt(5.0f);
        EXPECT_EQ(table.inUse[c.expectEntry], 1u);
        EXPECT_EQ(table.ids[c.expectEntry], kJoiner);
        // The joiner must not be left in two entries, or one player would take up two places.
        for (int i = 1; i < kNetPlayerSlots; ++i)
            if (i != c.expectEntry) {
                EXPECT_NE(table.ids[i], kJoiner) << "entry " << i;
            }
        EXPECT_EQ(mp->SlotOfPlayer(kJoiner), c.expectEntry);
        const auto assignments = sender.OfKind(kNetAssignSlot);
        ASSERT_EQ(assignments.size(), c.expectAssignment ? 1u : 0u);
        if (c.expectAssignment) {
            EXPECT_EQ(assignments[0]->to, kJoiner);
            // An assignment carries the host's clock, the slot and the base for name slots.
            EXPECT_FLOAT_EQ(assignments[0]->Float(3), 5.0f);
            EXPECT_EQ(assignments[0]->Int(4), c.expectEntry);
            EXPECT_EQ(assignments[0]->Int(5), 1);
        }
    }
}

TEST_F(MultiplayerJoin, AJoinAnswerOnAMachineThatIsNotHostChangesNothing) {
    Join(kThird, false);
    RunAt(5.0f);
    Arrive(Record(7, 28, kJoiner, 0, {{3, Bits(4.0f)}, {4, Bits(4.9f)}}));
    RunAt(5.0f);
    for (uint32_t id : k.world.netPlayers.ids) EXPECT_NE(id, kJoiner);
    EXPECT_TRUE(sender.OfKind(kNetAssignSlot).empty());
}

TEST_F(MultiplayerJoin, ALagOutOfStepWithTheRoundTripMakesTheHostAskEveryoneAgain) {
    Join(kHost, true);
    k.world.netPlayers.inUse[0] = k.world.netPlayers.inUse[2] = 1;
    RunAt(5.0f);
    k.world.netTiming.interval = 2.0f;
    Arrive(JoinAnswer(kJoiner, 0, 4.0f, 4.98f));  // h = 0.01, L / h far above 10
    RunAt(5.0f);
    EXPECT_EQ(sender.OfKind(kNetHostClock).size(), 1u);
    // Even the host's own entry 0 is cleared. The table fills again from the answers to the
    // broadcast clock.
    for (uint32_t present : k.world.netPlayers.inUse) EXPECT_EQ(present, 0u);
}

TEST_F(MultiplayerJoin, ASlotFromTheHostSetsSlotBaseClockAndMasterAndIsAnswered) {
    Join(kJoiner, false);
    std::strcpy(k.world.playerName, "Misha");
    k.world.netChoice.aircraftType = 4;
    k.world.netScore = 3;
    RunAt(1.0f);
    Arrive(Record(8, 24, kHost, kJoiner, {{3, Bits(77.0f)}, {4, 1}, {5, 1}}));
    RunAt(1.0f);
    EXPECT_EQ(k.world.netOwnSlot, 1);
    EXPECT_EQ(k.world.netNameSlotBase, 1);
    EXPECT_FLOAT_EQ(k.world.netClock, 77.0f);
    EXPECT_EQ(k.world.netTiming.masterId, kHost);
    EXPECT_TRUE(mp->SlotReceived());
    // `netSlotBase` follows the new own slot within the same run, because the game is still in the
    // menus.
    EXPECT_EQ(k.world.netSlotBase, 1);
    const auto infos = sender.OfKind(kNetPlayerInfo);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0]->to, 0u);
    EXPECT_EQ(infos[0]->block.size(), 68u);
    EXPECT_EQ(infos[0]->block.Word(8), kJoiner);
    EXPECT_EQ(infos[0]->Int(3), 4);
    // The player record already names slot 1, so the slot has to be stored before the record is
    // built.
    EXPECT_EQ(infos[0]->Int(4), 1);
    EXPECT_EQ(infos[0]->Int(5), 3);
    EXPECT_STREQ(reinterpret_cast<const char*>(infos[0]->block.data() + 40), "Misha");
}

TEST_F(MultiplayerJoin, RollCallsGoOutEveryFiveSecondsInTheMenusOnly) {
    Join(kHost, true);
    for (int i = 0; i <= 240; ++i) RunAt(float(i) * 0.05f);  // 12 s
    // Two calls fall due in 12 s, at about 5 s and 10 s; none goes out at the start.
    EXPECT_EQ(sender.OfKind(kNetRollCall).size(), 2u);
    k.world.missionMode = 1;
    for (int i = 241; i <= 480; ++i) RunAt(float(i) * 0.05f);
    EXPECT_EQ(sender.OfKind(kNetRollCall).size(), 2u);
}

TEST_F(MultiplayerJoin, APlayerRecordPutsOffTheRollCallAndNamesItsSlot) {
    Join(kJoiner, false);
    k.world.netNameSlotBase = 1;
    k.world.netOwnSlot = 1;
    RunAt(4.0f);
    platform::MemoryBlock info = Record(0, 68, kHost, 0, {{4, 0}});
    std::memcpy(info.data() + 40, "Boris", 5);
    Arrive(std::move(info));
    RunAt(4.5f);
    EXPECT_STREQ(k.world.playerNames[1], "Boris");  // slot 0, below the base, plus the base
    // The base shifts only the index into the names; the sender is still known by the slot it
    // gave, 0.
    EXPECT_EQ(mp->SlotOfPlayer(kHost), 0);
    // The record handled at 4.5 moves the next call from about 5 s to 9.5 s, so there is none at
    // 9.0 and one at 9.6.
    RunAt(9.0f);
    EXPECT_TRUE(sender.OfKind(kNetRollCall).empty());
    RunAt(9.6f);
    EXPECT_EQ(sender.OfKind(kNetRollCall).size(), 1u);
}

TEST_F(MultiplayerJoin, ANewHostMovesItsEntryToTheHostsPlace) {
    struct Case {
        int32_t ownSlot;
        int ownEntry;
        int expectEntry;  // -1: the entry stays where it was
    };
    // The entry is looked up at the index `netOwnSlot`, not by searching for the id. In the first
    // case entry 2 holds this machine's id and moves to 0; in the second entry 3 does not, so the
    // entry at 1 stays.
    for (const Case c : {Case{2, 2, 0}, Case{3, 1, -1}}) {
        SCOPED_TRACE(c.ownSlot);
        sender.sent.clear();
        NetPlayers& table = k.world.netPlayers;
        table = NetPlayers{};
        table.inUse[c.ownEntry] = 1, table.ids[c.ownEntry] = kJoiner;
        table.inUse[5] = 1, table.ids[5] = kThird;
        Join(kJoiner, true);
        // On the second pass the machine is already host, yet it takes over again once its own
        // slot and the table are set anew.
        k.world.netOwnSlot = c.ownSlot;
        RunAt(1.0f);
        EXPECT_EQ(k.world.netOwnSlot, 0);
        // Other players lose their entries as well; the roll call and clock checked below prompt
        // them to report again.
        EXPECT_EQ(table.inUse[5], 0u);
        const int at = c.expectEntry < 0 ? c.ownEntry : c.expectEntry;
        EXPECT_EQ(table.inUse[at], 1u);
        EXPECT_EQ(table.ids[at], kJoiner);
        if (c.expectEntry >= 0) {
            EXPECT_EQ(table.inUse[c.ownEntry], 0u);
        }
        ASSERT_EQ(sender.OfKind(kNetRollCall).size(), 1u);
        const auto clocks = sender.OfKind(kNetHostClock);
        ASSERT_EQ(clocks.size(), 1u);
        EXPECT_FLOAT_EQ(clocks[0]->Float(4), 0.1f);
    }
}

namespace {
// A minimal aircraft in the scene, either human or not, so that the position search has something
// to choose between.
class FlownAircraft : public CWorldObject, public AircraftView {
public:
    FlownAircraft(Kernel& k, CSceneObject* in, bool human, Vector3 at)
        : CWorldObject(&k.world, &k.executeList, &k.postOffice, in, 1, 0, kListWorldObjects, 0), human_(human) {
        position = at;
    }
    bool IsHuman() const override { return human_; }
    float HeightAboveGround() const override { return 1000.0f; }

private:
    bool human_;
};
}  // namespace

TEST_F(MultiplayerJoin, ARollCallIsAnsweredWithTheFlownAircraftsPositionOnceLaunched) {
    Join(kJoiner, false);
    auto* scene = new CSceneObject(&k.world, &k.executeList, &k.postOffice, nullptr);
    // The aircraft that is not human is added first, so a search that took the first aircraft it
    // met would report 1, 2, 3.
    new FlownAircraft(k, scene, false, {1, 2, 3});
    new FlownAircraft(k, scene, true, {100, 200, -3000});
    k.world.netChoice = {5, 4, 2, 0, 0};
    RunAt(1.0f);
    for (uint32_t launched : {0u, 1u}) {
        k.world.netLaunched = launched;
        Arrive(Record(9, 16, kHost));
        RunAt(1.0f);
    }
    const auto infos = sender.OfKind(kNetPlayerInfo);
    ASSERT_EQ(infos.size(), 2u);
    // Before the launch the answer holds the far-off position, although a human aircraft is
    // already in the scene.
    EXPECT_FLOAT_EQ(infos[0]->Float(7), -1000000.0f);
    EXPECT_FLOAT_EQ(infos[0]->Float(8), -1000000.0f);
    EXPECT_FLOAT_EQ(infos[0]->Float(9), -20000.0f);
    EXPECT_EQ(infos[1]->Int(6), 1);
    EXPECT_FLOAT_EQ(infos[1]->Float(7), 100.0f);
    EXPECT_FLOAT_EQ(infos[1]->Float(8), 200.0f);
    EXPECT_FLOAT_EQ(infos[1]->Float(9), -3000.0f);
    // Words 15 and 16 come from the second and third members of `netChoice`.
    EXPECT_EQ(infos[1]->Int(15), 4);
    EXPECT_EQ(infos[1]->Int(16), 2);
}

TEST(MultiplayerPosition, WithoutAFlownAircraftThePositionIsFarBelowTheWorld) {
    Kernel k;
    // The search needs only the world, so no multiplayer process is made, and an empty scene gives
    // this fixed position instead of failing.
    const Vector3 at = GetHumanPlanePosition(&k.world);
    EXPECT_FLOAT_EQ(at.x, -1000000.0f);
    EXPECT_FLOAT_EQ(at.y, -1000000.0f);
    EXPECT_FLOAT_EQ(at.z, -20000.0f);
}

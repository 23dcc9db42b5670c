/*
 * Checks the operations that act on the current arena session, without any connection. The fixture
 * makes an ArenaState, points it at a world and a post office, and installs it as the current
 * session; the free Arena functions then change its fields or post to the mission director's
 * group. A Director process listens on that group, so posted end-of-flight requests can be
 * counted. The clock test stands apart and needs no session.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "app/kernel/process.h"
#include "net/arena/arena_state.h"

namespace {

class Director : public CProcess {
public:
    Director(CGameWorld* world, CExecuteList* list, CPostOffice* office)
        : CProcess(world, list, office, 7, 0, kGroupMissionDirector) {}
};

class SessionState : public ::testing::Test {
protected:
    void SetUp() override {
        ArenaResetForTests();
        session->world = &world;
        session->postOffice = &office;
        SetCurrentArenaSession(session.get());
    }
    // The current session is a plain pointer, so it is cleared here, before the fixture's members
    // and the state they own are destroyed.
    void TearDown() override { SetCurrentArenaSession(nullptr); }

    // Empties the director's queue and returns how many messages it held; a message with group 0
    // marks the empty queue. A second call therefore counts only what was posted since the first.
    int EndFlightMessages() {
        int count = 0;
        for (PostedMessage m;; ++count) {
            director.GetMessage(m);
            if (m.group == 0) return count;
            EXPECT_EQ(m.group, kGroupMissionDirector);
            EXPECT_EQ(m.id, kDirectorEndNow);
        }
    }

    CGameWorld world;
    CExecuteList list;
    CPostOffice office;
    // Declared after the world, list and office because its constructor takes their addresses.
    Director director{&world, &list, &office};
    std::unique_ptr<ArenaState> session = std::make_unique<ArenaState>();
};

TEST_F(SessionState, ChatLinesFillTheFreeLinesAndAnEleventhIsDropped) {
    const int channels[] = {10, 11, 12, 20, 21, 22, 95, 97, 100, 101};
    for (int i = 0; i < 10; ++i) ArenaAddChatLine(channels[i], "abcdef", ("line " + std::to_string(i)).c_str());
    ArenaAddChatLine(10, "abcdef", "eleventh");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::string(session->chatLines[i]), "abcdef:line " + std::to_string(i));
        EXPECT_EQ(session->chatChannels[i], channels[i]);
    }
    // A line taken by the radio chat is free again; an unknown channel is a private message.
    session->chatLines[4][0] = 0;
    ArenaAddChatLine(7, "zz", std::string(200, 'y').c_str());
    EXPECT_EQ(std::string(session->chatLines[4]), "zz:" + std::string(76, 'y'));
    EXPECT_EQ(session->chatChannels[4], kPrivateChannel);
}

TEST_F(SessionState, ExitFlightEndsAFlownFlightAndCodeThirteenClearsTheField) {
    session->objectDamage[0] = session->objectDamage[1279] = 100;
    // A plane type of -1 stands for no flown plane, so the exit posts no request, yet code 13
    // still clears the damage from the first to the last object.
    session->slots[0].planeType = -1;
    ArenaOnExitFlight(13);
    EXPECT_EQ(EndFlightMessages(), 0);
    EXPECT_EQ(session->objectDamage[0], 0);
    EXPECT_EQ(session->objectDamage[1279], 0);
    session->objectDamage[5] = 100;
    session->slots[0].planeType = 2;
    ArenaOnExitFlight(1);
    EXPECT_EQ(EndFlightMessages(), 1);
    EXPECT_EQ(session->objectDamage[5], 100);
}

TEST_F(SessionState, ConnectionLossRaisesTheQuitFlag) {
    EXPECT_EQ(ArenaOnConnectionLost(3, nullptr, 0, 0), 0);
    EXPECT_EQ(world.netSessionEnded, 1u);
}

TEST_F(SessionState, OperationsWithoutASessionOrOutOfRangeDoNothing) {
    ArenaSetObjectDamage(-1, 100);
    ArenaSetObjectDamage(1280, 100);
    ArenaSetObjectDamage(1279, 100);
    EXPECT_EQ(session->objectDamage[1279], 100);
    // The fixture still owns the state, so its fields can be checked for changes after it stops
    // being current.
    SetCurrentArenaSession(nullptr);
    session->slots[0].planeType = 1;
    ArenaSetObjectDamage(3, 100);
    ArenaSetOwnDamage(7);
    ArenaAddChatLine(10, "a", "b");
    ArenaOnExitFlight(13);
    ArenaOnConnectionLost(0, nullptr, 0, 0);
    EXPECT_EQ(session->objectDamage[3], 0);
    EXPECT_EQ(session->objectDamage[1279], 100);
    EXPECT_EQ(session->pendingOwnDamageMask, 0u);
    EXPECT_EQ(session->chatLines[0][0], 0);
    EXPECT_EQ(EndFlightMessages(), 0);
    EXPECT_EQ(world.netSessionEnded, 0u);
}

TEST(ArenaClock, TheFrameStepWrapsWithTheClock) {
    ArenaResetForTests();
    ArenaAdvanceClock(2147483600);
    // The sum 2147483700 lies 53 past the signed maximum and is stored as -2147483596; the step
    // must still come out as 100.
    ArenaAdvanceClock(int32_t(2147483600u + 100u));
    EXPECT_EQ(ArenaFrameStep(), 100);
    EXPECT_EQ(ArenaNow(), int32_t(2147483700u));
}

}  // namespace

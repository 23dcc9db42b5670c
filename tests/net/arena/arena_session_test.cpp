// The arena session's frame: what it sends the game server, what it makes of the server's
// messages and of the flight's, and what it writes into the mission's aircraft.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/chat/chat_record.h"
#include "net/chat/radio_chat.h"
#include "tests/net/arena/session_fixture.h"

using namespace arena_test;
namespace wire = nettest::arena;

namespace {

// Message ids count within their group, so values repeat: 0 is the user update in kPi and a talk
// line in kRm. An id means something only together with the group passed beside it.
constexpr uint8_t kUserUpdate = 0, kExitFlight = 2, kTalk = 0, kTune = 1, kHitScored = 2, kHitObject = 5;

std::vector<int64_t> Times(const std::vector<nettest::Heard>& heard) {
    std::vector<int64_t> times;
    for (const auto& h : heard) times.push_back(h.fields.at(0).number);
    return times;
}

// A sent update moves the grid by whole steps and not to the frame's own time: the frame at 11,125
// ms sends for the point 11,000, and the one at 11,750 for 11,500. Frames at 10,250 and 10,750
// fall between points and send nothing.
TEST_F(SessionTest, UserUpdatesKeepTheGridWithAnAircraftAndTwoSecondsWithout) {
    Connect();
    k.world.view3DOn = 1;
    Slot(0).aircraft = Aircraft(true);
    Slot(0).planeType = 2;
    // The first online frame sends; then 500 ms after the last grid point, which is kept.
    for (float t : {10.0f, 10.25f, 10.5f, 10.75f, 11.125f, 11.75f}) Frame(t);
    Settle();
    EXPECT_EQ(Times(server.MessagesOf(wire::kPi, kUserUpdate)), (std::vector<int64_t>{10000, 10500, 11125, 11750}));

    // Without an aircraft: more than 2,000 ms after the last send, and then from that time.
    Slot(0).aircraft = nullptr;
    // The first wait runs from the grid point 11,500: 13,250 is 1,750 ms later and silent, 13,625
    // is 2,125 ms later and sends. The next wait runs from 13,625 itself, so 15,625, exactly 2,000
    // ms on, is still silent and 15,750 sends.
    for (float t : {13.25f, 13.625f, 15.5f, 15.625f, 15.75f}) Frame(t);
    Settle();
    const auto heard = server.MessagesOf(wire::kPi, kUserUpdate);
    // The server's list covers the whole test, so the four updates sent with an aircraft come
    // first again.
    EXPECT_EQ(Times(heard), (std::vector<int64_t>{10000, 10500, 11125, 11750, 13625, 15750}));
    // The slot was set up with type 2, so the 1 here does not come from planeType.
    EXPECT_EQ(heard.back().fields.at(1).number, 1) << "the plane field without an aircraft";
}

TEST_F(SessionTest, OwnStateTravelsInOnlineAxes) {
    Connect();
    k.world.view3DOn = 1;
    Slot(0).aircraft = Aircraft(true);
    Slot(0).planeType = 4;
    // The attitude is held as roll, pitch, heading in radians, while the wire carries pitch before
    // roll; three different values make a swapped pair show.
    const float position[3] = {1000, 2000, -3000}, velocity[3] = {100, -50, 10}, attitude[3] = {0.5f, 0.25f, 1.0f};
    std::memcpy(Slot(0).position, position, sizeof position);
    std::memcpy(Slot(0).velocity, velocity, sizeof velocity);
    std::memcpy(Slot(0).attitude, attitude, sizeof attitude);
    Frame(1.0f);
    const auto update = Heard(wire::kPi, kUserUpdate, 1).at(0).fields;
    std::vector<int64_t> numbers;
    for (const auto& f : update) numbers.push_back(f.number);
    // time, plane, position (-east, north, up), velocity likewise, then pitch, roll, heading in tenths of degrees.
    EXPECT_EQ(std::vector<int64_t>(numbers.begin(), numbers.begin() + 8),
              (std::vector<int64_t>{1000, 4, -2000, 1000, 3000, 50, 100, -10}));
    // Fractions of a tenth are dropped, not rounded: 0.25 rad is 143.2 tenths and goes out as 143,
    // 0.5 rad is 286.5 and gives 286, and 1 rad is 572.96 and gives 572.
    EXPECT_EQ(numbers.at(11), 143);
    EXPECT_EQ(numbers.at(12), 286);
    EXPECT_EQ(numbers.at(13), 572);
}

// The own aircraft's (roll, pitch, heading) reach the slot and the wire as they are: north,
// east, climbing and banked right.
TEST_F(SessionTest, OwnAnglesGoOutAsTheAircraftHasThem) {
    Connect();
    k.world.view3DOn = 1;
    CPlaneObject* own = Aircraft(true);
    Slot(0).aircraft = own;
    const struct {
        float roll, pitch, heading;
        int64_t tenths[3];  // pitch, roll, heading
    } cases[] = {{0.0f, 0.0f, 0.0f, {0, 0, 0}},
                 {0.0f, 0.0f, 1.571f, {0, 0, 900}},
                 {0.0f, 0.3f, 0.786f, {171, 0, 450}},
                 {0.6f, 0.0f, 0.2f, {0, 343, 114}}};
    float t = 1.0f;
    size_t sent = 0;
    for (const auto& c : cases) {
        ++sent;
        SCOPED_TRACE(::testing::Message() << c.roll << " " << c.pitch << " " << c.heading);
        Vector3 down;
        // Only the aircraft's reference axes are set, so the angles CopyOwnPlaneState puts into
        // the slot have to be recovered from them. `down` is an output this test has no use for.
        RotateAxes(own->refForward, own->refRight, down, c.roll, c.pitch, c.heading);
        session->CopyOwnPlaneState(*own);
        EXPECT_NEAR(Slot(0).attitude[0], c.roll, 1e-5f);
        EXPECT_NEAR(Slot(0).attitude[1], c.pitch, 1e-5f);
        EXPECT_NEAR(Slot(0).attitude[2], c.heading, 1e-5f);
        // A step of half a second makes each frame due for one update, which keeps `sent` equal to
        // the number of updates and lets sent - 1 pick this case's.
        Frame(t += 0.5f);
        const auto fields = Heard(wire::kPi, kUserUpdate, sent).at(sent - 1).fields;
        EXPECT_EQ((std::vector<int64_t>{fields.at(11).number, fields.at(12).number, fields.at(13).number}),
                  std::vector<int64_t>(std::begin(c.tenths), std::end(c.tenths)));
    }
}

TEST_F(SessionTest, LeavingTheViewExitsOnceAndFlyingAgainAnnouncesThePlane) {
    Connect();
    // The first frame in the menus: the announced type starts at 0.
    Frame(0.0f);
    // A second frame in the menus must not repeat the exit message of the first.
    Frame(0.1f);
    EXPECT_EQ(Heard(wire::kPc, kExitFlight, 1).size(), 1u);
    k.world.view3DOn = 1;
    Slot(0).planeType = 5;
    // Nonzero, so that the 0 expected at the end shows a reset.
    Slot(0).damagePercent = 30;
    Frame(0.2f);
    k.world.view3DOn = 0;
    Frame(0.3f);
    Frame(0.4f);
    Settle();
    // One exit for the first frames in the menus and one for leaving the view at 0.3; the frame at
    // 0.4 adds none.
    EXPECT_EQ(server.MessagesOf(wire::kPc, kExitFlight).size(), 2u);
    EXPECT_EQ(Heard(wire::kPc, kExitFlight, 2).back().fields.at(1).number, 1);
    EXPECT_EQ(Slot(0).damagePercent, 0);
    std::vector<std::string> lines;
    for (const auto& h : server.MessagesOf(wire::kRm, kTalk))
        if (h.fields.at(0).number == 100) lines.push_back(h.fields.at(2).bytes);
    // Commands to the server travel as talk lines on channel 100. The plane goes out before the
    // take-off, numbered one above the slot's type: 5 becomes 6.
    EXPECT_EQ(lines, (std::vector<std::string>{".plane 6", ".fly"}));
}

TEST_F(SessionTest, GroundHitsGoOutOnceAtLeastOnePercentTheLaterOneWinning) {
    Connect();
    // Half a percent is more than nothing and is raised to 1 on the way out.
    k.postOffice.Deliver(kGroupNetwork, kNetTargetDamageReport, 868, FloatWord(0.5f), 0);
    k.postOffice.Deliver(kGroupNetwork, kNetTargetDamageReport, 54, FloatWord(20.0f), 0);
    // Replaces the 20 reported for the same object before it; the two are not added to 55.
    k.postOffice.Deliver(kGroupNetwork, kNetTargetDamageReport, 54, FloatWord(35.0f), 0);
    // The object table ends at 1279, so this report is dropped, which leaves two messages.
    k.postOffice.Deliver(kGroupNetwork, kNetTargetDamageReport, 1280, FloatWord(50.0f), 0);
    Frame(0.0f);
    // The first frame empties the pending reports; a second one would double the count if they
    // stayed.
    Frame(0.1f);
    Settle();
    const auto hits = server.MessagesOf(wire::kWp, kHitObject);
    ASSERT_EQ(hits.size(), 2u);
    // Hits leave in the order of object numbers, not of reports: 54 comes before 868, which was
    // reported first. Field 0 is the percentage and field 1 the object.
    EXPECT_EQ(hits[0].fields.at(0).number, 35);
    EXPECT_EQ(hits[0].fields.at(1).number, 54);
    EXPECT_EQ(hits[1].fields.at(0).number, 1);
    EXPECT_EQ(hits[1].fields.at(1).number, 868);
}

TEST_F(SessionTest, ObjectDamageByBaseIndexOrObjectNumber) {
    Connect();
    session->State().objectDamage[135] = 100;
    session->State().objectDamage[54] = 100;
    session->State().objectDamage[77] = 100;
    const struct {
        int index;
        bool known;
        // A small index names a base and is looked up under its object number: 4 reads entry 54
        // and 9 reads entry 135. 77 is taken as an object number directly. 1279 is the last one
        // known; 0, negatives and 1280 are refused.
        uint32_t value;
    } cases[] = {{9, true, 100},  {4, true, 100},   {13, true, 0}, {77, true, 100},
                 {1279, true, 0}, {1280, false, 0}, {0, false, 0}, {-3, false, 0}};
    for (const auto& c : cases) {
        // A value no entry holds, so a refused index can be seen to leave the output untouched.
        uint32_t value = 12345;
        EXPECT_EQ(session->GetObjectDamage(c.index, &value), c.known) << c.index;
        EXPECT_EQ(value, c.known ? c.value : 12345u) << c.index;
    }
    ArenaDamageQuery* query = k.world.arenaDamage;
    EXPECT_EQ(query, nullptr) << "only StartArenaSession sets it";
}

TEST_F(SessionTest, ChatTunesSendsPrivateLinesToTheRecipientsIdAndPostsIncomingLines) {
    Connect();
    // The record goes into a heap block whose pointer travels in the message word. The lambda
    // keeps no copy, so freeing it falls to the receiver.
    auto send = [&](int channel, const char* recipient, const char* text) {
        k.postOffice.Deliver(
            kGroupNetwork, kNetOnlineChatOut, chat_record::kSize, 0,
            PtrWord(new platform::MemoryBlock(BuildChatRecord(kNetOnlineChatOut, "me", recipient, channel, text))));
    };
    send(11, "", "on eleven");
    Frame(0.0f);
    // For a private line the recipient's encoded name takes the place of the channel number, and
    // no tuning is sent, so the tune for channel 11 stays the only one.
    send(90, "kestrl", "just you");
    Frame(0.1f);
    Settle();
    const auto tunes = server.MessagesOf(wire::kRm, kTune);
    ASSERT_EQ(tunes.size(), 1u);
    EXPECT_EQ(tunes[0].fields.at(1).number, 11);
    const auto talk = server.MessagesOf(wire::kRm, kTalk);
    std::vector<std::pair<int64_t, std::string>> lines;
    for (const auto& h : talk)
        if (h.fields.at(0).number != 100 && h.fields.at(2).bytes != "settle")
            lines.push_back({h.fields.at(0).number, h.fields.at(2).bytes});
    EXPECT_EQ(lines, (std::vector<std::pair<int64_t, std::string>>{{11, "on eleven"},
                                                                   {int64_t(idEncodeName("kestrl")), "just you"}}));

    // Incoming: ten lines fit, an eleventh of the same frame is dropped; without a radio chat
    // nothing is posted (nobody would free it).
    SetCurrentArenaSession(&session->State());
    for (int i = 0; i < 11; ++i) ArenaAddChatLine(10, "hawk01", ("line " + std::to_string(i)).c_str());
    CRadioChat* chat = MakeRadioChat(&k.world, &k.executeList, &k.postOffice);
    ASSERT_NE(chat, nullptr);
    k.world.radioChat = chat;
    // The frame posts the waiting lines and the chat's own Run then takes them in, so the order of
    // the two calls matters.
    Frame(0.2f);
    chat->Run();
    int shown = 0;
    for (int i = 0; i < CRadioChat::kTypedLine; ++i) shown += std::string(chat->Line(i)).find("hawk01:line") == 0;
    EXPECT_EQ(shown, 10);
    k.world.radioChat = nullptr;
    ArenaAddChatLine(10, "hawk01", "unheard");
    Frame(0.3f);
    // The line is discarded, not kept for a radio chat that may come later: its place is empty
    // again after the frame.
    EXPECT_EQ(session->State().chatLines[0][0], 0);
}

TEST_F(SessionTest, HitReportsGoToTheHitPlayersIdUpToSlot31) {
    Connect();
    // The remote table leaves out the player's own slot 0, so slot 31 finds its id at index 30,
    // the last one.
    session->State().remote[30].playerId = idEncodeName("last31");
    Slot(31).hitDelta = 7;
    Frame(0.0f);
    const auto heard = Heard(wire::kWp, kHitScored, 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].fields.at(0).number, int64_t(idEncodeName("last31")));
    // Cleared once reported, so the same hit is not sent again with the next frame.
    EXPECT_EQ(Slot(31).hitDelta, 0);
}

TEST_F(SessionTest, TheServersExitEndsTheFlightAndALostConnectionRaisesTheQuitFlag) {
    Connect();
    k.world.view3DOn = 1;
    Slot(0).planeType = 3;
    Frame(0.0f);
    server.Push(0, {nettest::Reply(wire::kPc, kExitFlight,
                                   {nettest::Number(13), nettest::Number(0), nettest::Number(0), nettest::Number(0)})});
    session->State().objectDamage[54] = 100;
    // The message arrives over a real socket at a time the test cannot know, so frames run 10 ms
    // apart until the end request shows, for about five seconds at most.
    for (int i = 1; i < 500 && EndRequests() == 0; ++i) {
        platform::SleepMs(10);
        Frame(0.01f * i);
    }
    EXPECT_EQ(session->State().objectDamage[54], 0) << "code 13 clears the field";
    server.Push(0, {nettest::HangUp()});
    for (int i = 0; i < 500 && !k.world.netSessionEnded; ++i) {
        platform::SleepMs(10);
        Frame(5.0f + 0.01f * i);
    }
    ASSERT_EQ(k.world.netSessionEnded, 1u);
    // Reading the count also resets it, so this call discards the requests raised so far and the
    // check below counts those of the last frame alone.
    EndRequests();
    Frame(9.0f);
    EXPECT_EQ(EndRequests(), 1) << "every frame while the quit flag is up";
}

}  // namespace

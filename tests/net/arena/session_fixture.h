#pragma once
// An arena session in a kernel with a scene, logged in at a game server of the test servers
// the way the login leaves it (the game connection open, the player's id set), flown frame by
// frame on a manual clock. Aircraft are plain ones of the test's models: the session only
// writes and reads their fields.
#include <gtest/gtest.h>

#include <vector>

#include "app/kernel/address_book.h"
#include "net/arena/arena_session.h"
#include "net/arena/remote_plane.h"
#include "net/arena/rm_group.h"
#include "net/kernel/net_log.h"
#include "net/kernel/pk_kern.h"
#include "net/kernel/sk_kern.h"
#include "net/online/game_connection.h"
#include "net/online/id_kern.h"
#include "net/online/tk_kern.h"
#include "platform/base/clock.h"
#include "platform/base/settings.h"
#include "sim/aircraft/plane_object.h"
#include "tests/app/kernel/kernel_services.h"
#include "tests/sim/scene_fixture.h"
#include "tools/nettest/arena_tables.h"
#include "tools/nettest/online_servers.h"

namespace arena_test {

inline constexpr uint32_t kPlaneModel = 3;

class SessionTest : public fixtures::SimScene {
protected:
    void SetUp() override {
        SimScene::SetUp();
        AddModel(kPlaneModel);
        NetLogResetForTests();
        SkResetForTests();
        PkResetForTests();
        tkResetForTests();
        cnResetForTests();
        idResetForTests();
        ArenaResetForTests();
        ArenaClockResetForTests();
        SetAppServices(&services);
        director = new RecordingProcess(k, kTypeWorldObject, "director", nullptr, kGroupMissionDirector);
    }
    void TearDown() override {
        SimScene::TearDown();
        SetAppServices(nullptr);
        SkResetForTests();
        cnResetForTests();
        ArenaResetForTests();
    }

    // The world's session, connected to `server` as the login connects it.
    void Connect() {
        session = new CArenaSession(&k.world, &k.executeList, &k.postOffice);
        k.world.arenaSession = session;
        k.world.onlineActive = 1;
        nettest::GameService game;
        game.banner = platform::Settings::Get().Value(platform::kSettingOnlineBanner);
        nettest::ServeGame(server, game);
        Ticket ticket{};
        std::snprintf(ticket.ticketId, sizeof ticket.ticketId, "TKT-1");
        ticket.ticketNumber = 1;
        std::snprintf(ticket.host, sizeof ticket.host, "127.0.0.1");
        ticket.port = server.port();
        std::string callsign;
        ASSERT_EQ(ConnectToGame(&ticket, &callsign, nullptr, nullptr), 0);
        SetOwnPlayerId(idEncodeName(callsign.c_str()));
    }
    // One frame at `seconds` on the execute list's clock.
    void Frame(float seconds) {
        k.executeList.clock = seconds;
        session->Run();
    }
    CPlaneObject* Aircraft(bool human = false) {
        auto* plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, kPlaneModel, 0);
        plane->human = human ? 1 : 0;
        return plane;
    }
    ArenaSlot& Slot(int i) { return session->State().slots[i]; }

    // Everything the server heard of group and id once `count` of them are in (at most 5 s).
    std::vector<nettest::Heard> Heard(uint8_t group, uint8_t id, size_t count) {
        server.WaitFor([&] { return server.MessagesOf(group, id).size() >= count; }, 5000);
        return server.MessagesOf(group, id);
    }
    // Every message the session sent before this call has reached the server once this
    // returns: a radio line is sent after them on the same connection and awaited.
    void Settle() {
        const size_t before = server.MessagesOf(nettest::arena::kRm, 0).size();
        rmSendRadioTalk(GameConnection(), 7, 0, "settle");
        Heard(nettest::arena::kRm, 0, before + 1);
    }
    // The director's end-of-flight requests so far.
    int EndRequests() {
        int n = 0;
        for (const PostedMessage& m : director->Drain()) n += m.id == kDirectorEndNow;
        return n;
    }

    KernelServices services{k};
    nettest::ProtocolServer server{30000};
    CArenaSession* session = nullptr;      // the world deletes it
    RecordingProcess* director = nullptr;  // the world deletes it
};

}  // namespace arena_test

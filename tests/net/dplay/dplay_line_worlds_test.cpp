// Two worlds in one process play the two-player game over a null-modem cable and over a fake
// modem exchange, through the role, provider and session dialogs, with the fault hook on.
#include <gtest/gtest.h>

#include "platform/base/settings.h"
#include "tests/net/dplay/dplay_player.h"
#include "tests/platform/net/peer_node_fixture.h"
#include "tools/nettest/fake_modem.h"
#include "tools/nettest/null_modem.h"

using namespace dplay_test;

namespace {

constexpr int32_t kSerialRow = 1, kModemRow = 2;
constexpr uint32_t kLinkTimeoutMs = 2000;
constexpr uint32_t kRecord = 3;  // a record kind of the flight, carried as any other

void UseDevice(const char* setting, const std::string& path) { platform::Settings::Get().Set(setting, path); }

platform::FaultSettings Faults(uint64_t seed) {
    platform::FaultSettings f;
    f.loss = 0.05;
    f.duplicate = 0.02;
    f.corrupt = 0.02;
    f.seed = seed;
    return f;
}

class DPlayLineWorlds : public ::testing::Test {
protected:
    void SetUp() override {
        fixtures::UseLoopbackSessions(kLinkTimeoutMs);
        platform::Settings::Get().Set(platform::kSettingModemNumber, "555-0100");
    }

    // The role, then the provider, as the main menu asks them; the faults go on every link.
    static void Connect(Player& p, int32_t role, int32_t provider, uint64_t seed) {
        Answering answer([&](platform::Dialog& d) {
            if (d.TemplateId() == 136) d.Click(role);
            if (d.TemplateId() == 125) ChooseProvider(d, provider);
        });
        EXPECT_EQ(DPlayModemChoiceDialog(p.World()), 0);
        ASSERT_EQ(DPlayStartConnection(p.World()), 0);
        p.Object()->session.SetFaults(Faults(seed));
    }

    static void Answer(Player& a, int32_t provider) {
        Connect(a, 1096, provider, 1);
        ASSERT_EQ(DPlayHostModemSession(a.World()), 0);
        EXPECT_EQ(a.Info().connected, 1u);
    }

    // Dialog 123 lists the session once the link is made; OK joins it.
    static int32_t Call(Player& b, int32_t provider) {
        Connect(b, 1095, provider, 2);
        Answering answer([](platform::Dialog& d) {
            if (d.TemplateId() == 123 && d.ListItemCount(1008) > 0) d.Click(platform::kIdOk);
        });
        return DPlayModemSessionDialog(b.World());
    }

    static bool Until(std::initializer_list<Player*> players, const std::function<bool()>& done, int timeoutMs = 8000) {
        return fixtures::WaitUntil(
            [&] {
                for (Player* p : players) p->Drain();
                return done();
            },
            timeoutMs);
    }

    static size_t Counted(const Player& p) {
        size_t n = 0;
        for (const Received& r : p.records) n += r.Word(0) == kRecord;
        return n;
    }

    // Counted records both ways, a few at a time so that the inboxes are drained in between, as
    // the frames drain them; each arrives once, in order.
    static void Exchange(Player& a, Player& b, uint32_t count) {
        constexpr uint32_t kBatch = 10;
        for (uint32_t n = 0; n < count; ++n) {
            for (Player* from : {&a, &b}) {
                platform::MemoryBlock block(16);
                block.SetWord(NetMessageBlock::kSender, from->Info().playerId);
                block.SetWord(NetMessageBlock::kPayload, n);
                ASSERT_EQ(NetSendMessage(kGroupNetwork, kRecord, 16, 0, std::move(block), from->World()), 1) << n;
            }
            if (n % kBatch == kBatch - 1 || n + 1 == count) {
                ASSERT_TRUE(Until({&a, &b}, [&] { return Counted(a) == n + 1 && Counted(b) == n + 1; }, 30000)) << n;
            }
        }
        for (Player* p : {&a, &b}) {
            uint32_t next = 0;
            for (const Received& r : p->records)
                if (r.Word(0) == kRecord) {
                    EXPECT_EQ(r.Word(NetMessageBlock::kPayload), next++);
                }
        }
    }
};

TEST_F(DPlayLineWorlds, SerialCableAnswerCallExchangeAndTheCallerLeaving) {
    nettest::ByteFaults noise;
    noise.corrupt = 0.0002;
    noise.drop = 0.0001;
    nettest::NullModem cable(noise);
    ASSERT_TRUE(cable.Ok());
    Player a, b;
    UseDevice(platform::kSettingSerialDevice, cable.Path(0));
    Answer(a, kSerialRow);
    UseDevice(platform::kSettingSerialDevice, cable.Path(1));
    ASSERT_EQ(Call(b, kSerialRow), 0);
    EXPECT_EQ(b.Info().connected, 0u);
    EXPECT_EQ(b.World()->dplayLocalNetwork, 0u);
    ASSERT_TRUE(Until({&a, &b}, [&] { return b.RecordOfKind(kNetHostClock) != nullptr; }));
    Exchange(a, b, 300);

    DPlayShutdown(b.World());
    ASSERT_TRUE(Until({&a}, [&] { return a.Posts(kNetSessionOver); }));
    EXPECT_TRUE(a.Posts(kNetPlayerInfo));
}

TEST_F(DPlayLineWorlds, ModemCallRingAnswerExchangeAndTheAnswererHangingUp) {
    nettest::FakeModem exchange(nettest::FakeModemScript::Quick());
    ASSERT_TRUE(exchange.Ok());
    Player a, b;
    UseDevice(platform::kSettingModemDevice, exchange.Path(1));
    Answer(a, kModemRow);
    UseDevice(platform::kSettingModemDevice, exchange.Path(0));
    ASSERT_EQ(Call(b, kModemRow), 0);
    EXPECT_EQ(exchange.Dialled(), std::vector<std::string>{"5550100"});
    ASSERT_TRUE(Until({&a, &b}, [&] { return b.RecordOfKind(kNetHostClock) != nullptr; }));
    Exchange(a, b, 100);

    DPlayShutdown(a.World());
    ASSERT_TRUE(Until({&b}, [&] { return b.Posts(kNetSessionOver); }));
    EXPECT_EQ(b.World()->netSessionEnded, 1u);
}

// A call that fails ends dialog 123 with -1; the dialog's caller gets the call's error, and
// the modem's answer is posted for the player.
TEST_F(DPlayLineWorlds, FailedCallsEndTheSessionDialog) {
    using Dial = nettest::FakeModemScript::Dial;
    const struct {
        Dial dial;
        int32_t code;
        const char* said;
    } cases[] = {{Dial::Busy, DPERR_BUSY, "BUSY"}, {Dial::NoAnswer, DPERR_NOCONNECTION, "NO ANSWER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        nettest::FakeModem exchange(nettest::FakeModemScript::Quick(c.dial));
        Player b;
        UseDevice(platform::kSettingModemDevice, exchange.Path(0));
        EXPECT_EQ(Call(b, kModemRow), c.code);
        b.Drain();
        ASSERT_FALSE(b.posts.empty());
        EXPECT_EQ(int32_t(b.posts.back().code), c.code);
        EXPECT_NE(b.posts.back().text.find(c.said), std::string::npos) << b.posts.back().text;
    }
}

// With no number set, the number dialog asks for it before the session list opens.
TEST_F(DPlayLineWorlds, AnEmptyNumberIsAskedFor) {
    nettest::FakeModem exchange(nettest::FakeModemScript::Quick(nettest::FakeModemScript::Dial::Busy));
    Player b;
    platform::Settings::Get().Set(platform::kSettingModemNumber, "");
    UseDevice(platform::kSettingModemDevice, exchange.Path(0));
    Connect(b, 1095, kModemRow, 2);
    Answering answer([](platform::Dialog& d) {
        if (d.TemplateId() != 141) return;
        d.Type(1011, "(812) 555-0199");
        d.Click(platform::kIdOk);
    });
    EXPECT_EQ(DPlayModemSessionDialog(b.World()), DPERR_BUSY);
    EXPECT_EQ(exchange.Dialled(), std::vector<std::string>{"8125550199"});
}

}  // namespace

/*
 * Runs two-player sessions over a simulated serial cable and a simulated modem exchange, with both
 * peers in one process. Each test points the device setting at one end of the line, lets a node
 * host or join, then does the same for the other end. Counted records go both ways while packets
 * are being damaged, and must still arrive complete and in order. The tests then break or close
 * the link and wait for the system messages that tell the other side.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/base/settings.h"
#include "tests/platform/net/peer_node_fixture.h"
#include "tools/nettest/fake_modem.h"
#include "tools/nettest/null_modem.h"

namespace {

using fixtures::PeerNode;
using platform::PeerResult;
using platform::PeerSystemKind;

constexpr size_t kSerialCable = 1, kModem = 2;
// Given to the session set-up and also used as the base of the limits on how late a lost link may
// be noticed.
constexpr uint32_t kLinkTimeoutMs = 2000;

// Both nodes share this one setting, so the first has to open its line before the setting is moved
// to the other end.
void UseDevice(const char* setting, const std::string& path) { platform::Settings::Get().Set(setting, path); }

// Sends `count` counted records each way and checks that they arrive exactly, in order.
void Exchange(PeerNode& a, PeerNode& b, uint32_t count) {
    // The counter fills the first two bytes and the third is derived from it, so a misplaced or
    // altered record does not match. Record 300 is 44, 1, 52, 0x42.
    auto record = [](uint32_t n) { return std::vector<uint8_t>{uint8_t(n), uint8_t(n >> 8), uint8_t(n * 7), 0x42}; };
    // A sender ahead of the line by more than the links hold is told Busy, and tries again
    // once the receivers have taken what came.
    for (uint32_t n = 0; n < count; ++n)
        for (auto [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            PeerResult r;
            // Both nodes are drained on each try, because a full link frees up only as records are
            // taken off it. Any result but Busy ends the wait, and the check after it then fails
            // on a real error.
            ASSERT_TRUE(fixtures::WaitUntil(
                [&] {
                    r = from->SendTo(to->id, record(n));
                    a.Drain();
                    b.Drain();
                    return r != PeerResult::Busy;
                },
                30000));
            ASSERT_EQ(r, PeerResult::Ok);
        }
    ASSERT_TRUE(a.RecordsFrom(count, 60000));
    ASSERT_TRUE(b.RecordsFrom(count, 60000));
    // The exact size rules out duplicates that slipped through, and comparing by position rules
    // out reordering.
    for (PeerNode* node : {&a, &b}) {
        ASSERT_EQ(node->records.size(), size_t(count));
        for (uint32_t n = 0; n < count; ++n) ASSERT_EQ(node->records[n].bytes, record(n)) << n;
    }
}

class LineSessionTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::UseLoopbackSessions(kLinkTimeoutMs); }
    // The rates are the same for each node but the seeds differ, so the two directions suffer
    // different faults while the settings stay repeatable.
    static platform::FaultSettings Faults(uint64_t seed) {
        platform::FaultSettings f;
        f.loss = 0.05;
        f.duplicate = 0.02;
        f.reorder = 3;
        f.corrupt = 0.02;
        f.seed = seed;
        return f;
    }
};

// Host and join over the null-modem cable, records both ways through the fault hook and a
// noisy cable; then the cable is pulled and both sides hear of it within the link time-out.
TEST_F(LineSessionTest, SerialCableSessionThenThePulledCable) {
    // This noise hits single bytes on the cable, in addition to the packet faults given to each
    // node.
    nettest::ByteFaults noise;
    noise.corrupt = 0.0002;
    noise.drop = 0.0001;
    nettest::NullModem cable(noise);
    ASSERT_TRUE(cable.Ok());
    PeerNode host(Faults(1), kSerialCable), caller(Faults(2), kSerialCable);
    UseDevice(platform::kSettingSerialDevice, cable.Path(0));
    ASSERT_EQ(host.Host(2, platform::kSessionKeepAlive), PeerResult::Ok);
    UseDevice(platform::kSettingSerialDevice, cable.Path(1));
    ASSERT_EQ(caller.Join("caller", fixtures::TestApplication(), 5000), PeerResult::Ok);
    EXPECT_TRUE(host.Saw(PeerSystemKind::PlayerCreated, caller.id, 3000));
    // Forgets the messages of the joining phase, so that the later check can be met only by what
    // arrives from here on.
    host.systems.clear();
    Exchange(host, caller, 2000);

    cable.PullCable(true);
    const auto pulled = std::chrono::steady_clock::now();
    EXPECT_TRUE(host.Saw(PeerSystemKind::PlayerDestroyed, caller.id, kLinkTimeoutMs + 2000));
    EXPECT_TRUE(caller.Saw(PeerSystemKind::SessionLost, 0, kLinkTimeoutMs + 2000));
    // Each wait above could take the full limit by itself; measuring from the pull makes both
    // notices fit into one limit of 4000 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - pulled, std::chrono::milliseconds(kLinkTimeoutMs + 2000));
}

TEST_F(LineSessionTest, NonTerminalDeviceIsRefusedByName) {
    PeerNode host({}, kSerialCable);
    // This device can be opened but is no terminal, so the refusal has to come from the terminal
    // check, with the path and the setting named.
    UseDevice(platform::kSettingSerialDevice, "/dev/null");
    EXPECT_EQ(host.Host(2, platform::kSessionKeepAlive), PeerResult::NoConnection);
    EXPECT_NE(host.session.LastError().find("\"/dev/null\" (setting serial_device) is not a terminal"), std::string::npos)
        << host.session.LastError();
    // The device is still unusable here, yet the answer is InvalidParams, so the player count is
    // checked before the line is opened.
    EXPECT_EQ(host.Host(8, platform::kSessionKeepAlive), PeerResult::InvalidParams) << "a line joins two players";
}

// Call, ring, answer, connect, the session and its records, then a hang-up from each side in turn.
TEST_F(LineSessionTest, ModemCallAnswerExchangeAndHangUps) {
    // Each turn builds a new exchange and new nodes, so the second hang-up does not depend on how
    // the first call ended.
    for (bool callerHangsUp : {true, false}) {
        SCOPED_TRACE(callerHangsUp ? "the caller hangs up" : "the answerer hangs up");
        nettest::FakeModem exchange(nettest::FakeModemScript::Quick());
        ASSERT_TRUE(exchange.Ok());
        PeerNode answerer(Faults(3), kModem), caller(Faults(4), kModem);
        platform::Settings::Get().Set(platform::kSettingModemNumber, "555-0100");
        UseDevice(platform::kSettingModemDevice, exchange.Path(1));
        ASSERT_EQ(answerer.Host(2, platform::kSessionKeepAlive), PeerResult::Ok);
        UseDevice(platform::kSettingModemDevice, exchange.Path(0));
        ASSERT_EQ(caller.Join("caller", fixtures::TestApplication(), 10000), PeerResult::Ok);
        // Punctuation is dropped from the number, and the single entry shows that joining placed
        // one call.
        EXPECT_EQ(exchange.Dialled(), std::vector<std::string>{"5550100"});
        Exchange(answerer, caller, 300);

        const auto start = std::chrono::steady_clock::now();
        // The two endings differ: when the caller leaves, the host loses one player, but when the
        // host leaves, the caller loses the session.
        if (callerHangsUp) {
            ASSERT_EQ(caller.session.DestroyPlayer(caller.id), PeerResult::Ok);
            EXPECT_TRUE(answerer.Saw(PeerSystemKind::PlayerDestroyed, caller.id, 5000));
        } else {
            ASSERT_EQ(answerer.session.DestroyPlayer(answerer.id), PeerResult::Ok);
            EXPECT_TRUE(caller.Saw(PeerSystemKind::SessionLost, 0, 5000));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    }
}

// A call that fails comes back from the enumeration with the result and a text.
TEST_F(LineSessionTest, FailedCallsAndTheNumberPrompt) {
    using Dial = nettest::FakeModemScript::Dial;
    const std::pair<Dial, PeerResult> cases[] = {{Dial::Busy, PeerResult::Busy}, {Dial::NoAnswer, PeerResult::NoConnection}};
    for (const auto& [dial, expected] : cases) {
        nettest::FakeModem exchange(nettest::FakeModemScript::Quick(dial));
        PeerNode caller({}, kModem);
        platform::Settings::Get().Set(platform::kSettingModemNumber, "5550100");
        UseDevice(platform::kSettingModemDevice, exchange.Path(0));
        // Enumeration returns Ok while the call is still in progress, so it is repeated until the
        // modem's verdict replaces that result.
        PeerResult r = PeerResult::Ok;
        fixtures::WaitUntil(
            [&] {
                r = caller.session.EnumSessions(fixtures::TestApplication(), [](const platform::PeerSessionInfo*) {});
                return r != PeerResult::Ok;
            },
            10000);
        EXPECT_EQ(r, expected) << platform::PeerResultName(r);
        EXPECT_NE(caller.session.LastError().find(dial == Dial::Busy ? "BUSY" : "NO ANSWER"), std::string::npos)
            << caller.session.LastError();
    }

    // With no number set, the prompt is asked; its number is the one dialled. A refused prompt
    // or a number that would smuggle in a command dials nothing.
    nettest::FakeModem exchange(nettest::FakeModemScript::Quick(Dial::Busy));
    PeerNode caller({}, kModem);
    platform::Settings::Get().Set(platform::kSettingModemNumber, "");
    UseDevice(platform::kSettingModemDevice, exchange.Path(0));
    const auto enumerate = [&] { return caller.session.EnumSessions(fixtures::TestApplication(), [](const platform::PeerSessionInfo*) {}); };
    // No prompt has been installed yet, which counts as the user cancelling.
    EXPECT_EQ(enumerate(), PeerResult::UserCancel);
    std::string answer = "555;ATH";
    // The answer is captured by reference, so assigning a new number below changes the next reply
    // without installing the prompt again.
    caller.session.SetNumberPrompt([&](std::string* number) {
        *number = answer;
        return true;
    });
    EXPECT_EQ(enumerate(), PeerResult::InvalidParams);
    EXPECT_NE(caller.session.LastError().find("';'"), std::string::npos) << caller.session.LastError();
    answer = "(812) 555-0199";
    // The first enumeration with a good number starts the call and returns Ok; the busy line shows
    // up in a later one.
    EXPECT_EQ(enumerate(), PeerResult::Ok);
    EXPECT_TRUE(fixtures::WaitUntil([&] { return enumerate() == PeerResult::Busy; }, 5000));
    // One entry proves that the cancelled and refused attempts dialled nothing and that repeated
    // enumeration did not redial. The brackets, space and dash are gone from the number.
    EXPECT_EQ(exchange.Dialled(), std::vector<std::string>{"8125550199"});
}

}  // namespace

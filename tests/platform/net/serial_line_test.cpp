/*
 * Exercises serial ports, the reliable link over a serial cable and the AT modem dialogue on
 * simulated lines, with real descriptors and real waiting. Open turns the path of a
 * pseudo-terminal, cable end or exchange line into a descriptor, which a test inspects, hands to a
 * SerialLink or drives through an AtModem. The link test pumps both ends with a clock it keeps
 * itself. A full call goes through initialising, dialling, ringing, answering, data and hang-up,
 * in that order.
 */
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/net/at_modem.h"
#include "platform/net/peer_link.h"
#include "platform/net/pseudo_terminal.h"
#include "platform/net/serial_port.h"
#include "tools/nettest/fake_modem.h"
#include "tools/nettest/null_modem.h"

namespace {

using platform::ModemResult;

// A failure is recorded but does not end the test, because ASSERT cannot be used in a function
// that returns a value. The caller still receives the negative descriptor.
int Open(const std::string& path, platform::SerialOptions options = {}) {
    std::string error;
    const int fd = platform::OpenSerialPort(path, options, "serial_device", &error);
    EXPECT_GE(fd, 0) << error;
    return fd;
}

TEST(SerialPort, SettingsReadBackAndNonTerminalsRefused) {
    platform::PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    for (bool rtscts : {false, true}) {
        const int fd = Open(pty.SlavePath(), {115200, rtscts, false});
        ASSERT_GE(fd, 0);
        termios t{};
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        // The character size is a field of several bits, so it is masked out and compared whole.
        // Together with the next check this means eight data bits, no parity and one stop bit.
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
        EXPECT_NE(t.c_cflag & CLOCAL, 0u);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, rtscts);
        // With these flags off, input is passed on without waiting for a line end and is not sent
        // back to the other side.
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_EQ(cfgetospeed(&t), speed_t(B115200));
        close(fd);
    }
    const std::string file = std::string(getenv("TEST_TMPDIR") ? getenv("TEST_TMPDIR") : "/tmp") + "/not-a-line";
    std::ofstream(file) << "x";
    // Both paths can be opened, so the refusal has to come from the terminal check and not from a
    // failed open.
    for (const std::string& path : {file, std::string("/dev/null")}) {
        std::string error;
        EXPECT_EQ(platform::OpenSerialPort(path, {}, "serial_device", &error), -1);
        EXPECT_NE(error.find("\"" + path + "\" (setting serial_device) is not a terminal"), std::string::npos) << error;
    }
    std::string error;
    // 57601 is one off the standard 57600: a near rate is refused, not rounded.
    EXPECT_EQ(platform::OpenSerialPort(pty.SlavePath(), {57601, false, false}, "serial_device", &error), -1);
    EXPECT_NE(error.find("standard rate"), std::string::npos) << error;
}

// Records both ways over the null-modem cable through garbled and lost bytes, and a pulled
// cable ending the link within its time-out.
TEST(SerialLink, RecordsExactThroughAFaultyCableThenPulled) {
    nettest::ByteFaults faults;
    // The rates are per byte. Payloads average 211.5 bytes, so 211.5 x 0.0002 spoils about 4.2 %
    // of them before framing is counted.
    faults.corrupt = 0.0002;  // about 5 % of the frames of this test
    faults.drop = 0.0001;     // and about 2 %
    faults.burst = 0.00002;
    nettest::NullModem cable(faults);
    ASSERT_TRUE(cable.Ok());
    constexpr uint32_t kLostAfterMs = 1500;
    uint32_t now = 0;
    platform::PeerLink ends[2] = {
        platform::PeerLink(std::make_unique<platform::SerialLink>(Open(cable.Path(0))), {}, now, kLostAfterMs),
        platform::PeerLink(std::make_unique<platform::SerialLink>(Open(cable.Path(1))), {}, now, kLostAfterMs)};
    constexpr uint32_t kRecords = 2000;
    // Sizes repeat after 400 records and fill bytes after 256, so the pair repeats after 6400,
    // beyond the 2000 sent; a doubled or skipped record cannot pass for the expected one. For side
    // 1 and n = 200 the size is 12 + 10600 % 400 = 212 and the byte is 300 mod 256 = 44.
    auto record = [](int side, uint32_t n) { return std::vector<uint8_t>(12 + (n * 53) % 400, uint8_t(side * 100 + n)); };
    for (uint32_t n = 0; n < kRecords; ++n)
        for (int side = 0; side < 2; ++side) ends[side].Send({platform::FrameType::Data, 0, 0, 1, 2, record(side, n)});
    uint32_t got[2] = {0, 0};
    const auto start = std::chrono::steady_clock::now();
    // The two-minute limit turns a stalled link into a failed count below instead of a hang.
    while ((got[0] < kRecords || got[1] < kRecords) && std::chrono::steady_clock::now() - start < std::chrono::seconds(120)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        now = uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        for (int side = 0; side < 2; ++side) {
            ASSERT_TRUE(ends[side].Pump(now));
            platform::PeerFrame f;
            while (ends[side].Deliver(&f)) {
                // The count received so far is also the number of the next record due from the
                // other side, which checks order and completeness at once.
                ASSERT_EQ(f.payload, record(1 - side, got[side])) << got[side];
                ++got[side];
            }
        }
    }
    EXPECT_EQ(got[0], kRecords);
    EXPECT_EQ(got[1], kRecords);

    cable.PullCable(true);
    const uint32_t pulledAt = now;
    bool alive = true;
    while (alive && now - pulledAt < kLostAfterMs + 1000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // From here the clock is stepped by hand, 10 ms for a sleep of at least 10 ms. The loop
        // gives up after 2500 ms, one second past the time-out.
        now += 10;
        // Either end noticing the loss is enough; once the first is lost, the second is no longer
        // pumped.
        alive = ends[0].Pump(now) && ends[1].Pump(now);
    }
    EXPECT_FALSE(alive);
}

class AtModemTest : public ::testing::Test {
protected:
    // Short times, so that waits that run out are quick.
    static constexpr platform::ModemTimings kTimings{300, 1500, 100, 2000};
    static nettest::FakeModemScript Script(nettest::FakeModemScript::Dial dial, uint32_t rings = 3) {
        nettest::FakeModemScript s;
        s.dial = dial;
        s.rings = rings;
        s.ringIntervalMs = 100;
        s.guardMs = 100;
        return s;
    }
    static platform::SerialOptions Line() { return {57600, false, true}; }
};

TEST_F(AtModemTest, CallRingAnswerDataAndHangUp) {
    nettest::FakeModem exchange(Script(nettest::FakeModemScript::Dial::Ring));
    ASSERT_TRUE(exchange.Ok());
    const int caller = Open(exchange.Path(0), Line()), callee = Open(exchange.Path(1), Line());
    platform::AtModem dialler(caller, kTimings), answerer(callee, kTimings);
    std::string error;
    ASSERT_TRUE(dialler.Initialize("ATZ", &error)) << error;  // the reply to ATZ comes with its echo
    ASSERT_TRUE(answerer.Initialize("ATZ", &error)) << error;
    ModemResult dialled = ModemResult::None;
    // Dial blocks until the call has a result, so it runs beside the answering side. The thread
    // writes dialled and error, which must not be read before the join. The checks in between are
    // EXPECTs, since returning early would destroy a joinable thread and terminate the program.
    std::thread call([&] { dialled = dialler.Dial('T', "(812) 555-01", &error); });
    EXPECT_TRUE(answerer.WaitForRing(1000));
    EXPECT_EQ(answerer.Answer(), ModemResult::Connect);
    call.join();
    EXPECT_EQ(dialled, ModemResult::Connect) << error;
    // The exchange sees digits alone: brackets, space and hyphen are dropped before dialling.
    EXPECT_EQ(exchange.Dialled(), std::vector<std::string>{"81255501"});

    ASSERT_EQ(write(caller, "hello", 5), 5);
    char buffer[16] = {};
    ssize_t n = 0;
    // Polls for up to half a second, as the bytes take time to cross the exchange. A read that
    // finds nothing may give -1, hence the clamp to 0 below.
    for (int i = 0; i < 100 && n <= 0; ++i, std::this_thread::sleep_for(std::chrono::milliseconds(5))) n = read(callee, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, size_t(n > 0 ? n : 0)), "hello");

    const auto start = std::chrono::steady_clock::now();
    dialler.HangUp();
    // Finishing sooner than the limit shows that the hang-up did not merely run out its time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kTimings.hangUpMs));
    EXPECT_EQ(answerer.Command("", 500), ModemResult::NoCarrier) << "the other line hears the hang-up";
    close(caller);
    close(callee);
}

// What ends a call before it connects: the exchange's answer, silence, or rings nobody takes.
TEST_F(AtModemTest, FailedCallsSayWhy) {
    using Dial = nettest::FakeModemScript::Dial;
    const std::pair<Dial, ModemResult> cases[] = {
        {Dial::Busy, ModemResult::Busy},           {Dial::NoAnswer, ModemResult::NoAnswer},
        {Dial::NoDialtone, ModemResult::NoDialtone}, {Dial::Error, ModemResult::Error},
        {Dial::Silence, ModemResult::None},        {Dial::Ring, ModemResult::NoAnswer},  // RING without ATA
    };
    for (const auto& [dial, expected] : cases) {
        nettest::FakeModem exchange(Script(dial, 2));
        const int fd = Open(exchange.Path(0), Line());
        platform::AtModem modem(fd, kTimings);
        std::string error;
        ASSERT_TRUE(modem.Initialize("", &error)) << error;
        EXPECT_EQ(modem.Dial('P', "5550100", &error), expected) << int(dial);
        // ModemResult::None means that no reply came, so the message must say that instead of
        // quoting a result.
        EXPECT_NE(error.find(expected == ModemResult::None ? "no result" : platform::ModemResultText(expected)), std::string::npos)
            << error;
        close(fd);
    }
    // A number that would smuggle a command in is never sent.
    nettest::FakeModem exchange(Script(Dial::Ring));
    const int fd = Open(exchange.Path(0), Line());
    platform::AtModem modem(fd, kTimings);
    std::string error;
    // In the Hayes command set a semicolon returns the modem to command state after dialling, so
    // the H would act as a hang-up.
    EXPECT_EQ(modem.Dial('T', "555;H", &error), ModemResult::Error);
    // A carriage return ends a command line, which would make ATH a second command.
    EXPECT_FALSE(modem.Initialize("ATZ\rATH", &error));
    EXPECT_TRUE(exchange.Dialled().empty());
    close(fd);
}

}  // namespace

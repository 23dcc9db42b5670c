/*
 * Runs the peer node program as separate processes and follows each one through the lines it
 * prints, where Await looks for a line by its first words. Start order matters: the joiner's
 * environment or arguments need what an earlier process printed, a discovery port in the first
 * test and a device path from the relay in the second. Both tests then wait for each side to
 * report its records in order before one side goes away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/child_process.h"

namespace {

using fixtures::ChildProcess;

// Two processes find each other, trade 10,000 records each way through faulty links, and the
// survivor of a killed peer hears of it within the link time-out.
TEST(PeerProcesses, FindJoinExchangeAndNoticeAKill) {
    const std::vector<std::string> common = {"VZ_LAN_PORT=0", "VZ_LAN_DISCOVERY_PORT=0", "VZ_NET_LINK_TIMEOUT_MS=3000"};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), common.begin(), common.end());
        return extra;
    };
    const std::vector<std::string> run = {"--records", "10000", "--seconds", "100"};
    // The role has to be the first argument, ahead of the shared options.
    auto node = [&](const char* role) {
        std::vector<std::string> arguments{role};
        arguments.insert(arguments.end(), run.begin(), run.end());
        return arguments;
    };
    ChildProcess host(VZ_PEER_NODE, node("host"), with({"VZ_NET_FAULTS=loss=0.05,dup=0.02,reorder=4,corrupt=0.01,seed=1"}));
    const std::string discovery = host.Await("discovery ", 5000);
    // Stops here on a time-out, since substr(10) below would throw on an empty string.
    ASSERT_FALSE(discovery.empty());
    ChildProcess joiner(VZ_PEER_NODE, node("join"), with({"VZ_NET_FAULTS=loss=0.05,dup=0.02,reorder=4,corrupt=0.01,seed=2",
                                         "VZ_LAN_DISCOVERY_TARGETS=127.0.0.1:" + discovery.substr(10)}));
    const std::string found = joiner.Await("found after ", 5000);
    ASSERT_FALSE(found.empty());
    // The number starts after the 12 characters of "found after ", and stoi ignores any text
    // behind it.
    EXPECT_LT(std::stoi(found.substr(12)), 1000) << found;
    ASSERT_FALSE(joiner.Await("joined as ", 5000).empty());
    EXPECT_EQ(joiner.Await("received ", 90000), "received 10000 in order");
    EXPECT_EQ(host.Await("received ", 30000), "received 10000 in order");

    // Taken before the kill, so the measured time cannot come out too short.
    const auto killed = std::chrono::steady_clock::now();
    joiner.Kill();
    EXPECT_FALSE(host.Await("player destroyed ", 5000).empty());
    // The 3000 is the link time-out set in the common environment, the 1000 a margin; the longer
    // wait in Await only lets a late notice fail here with its time.
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::milliseconds(3000 + 1000));
    EXPECT_EQ(host.Exit(2000), 0);
}

// Two processes on the two lines of a relay program trade 10,000 records each way; the joiner
// leaves (hanging up, on a modem) and the host hears it.
struct LineRun {
    const char* name;
    const char* relay;
    const char* provider;
    // Ends in "=", ready for a device path to be appended.
    const char* device;
    std::vector<std::string> joinerEnvironment;
};

TEST(PeerProcesses, LineSessionsExchangeAndHangUp) {
    const LineRun runs[] = {
        {"modem", VZ_TEST_FAKE_MODEM, "modem", "VZ_MODEM_DEVICE=", {"VZ_MODEM_NUMBER=555-0100"}},
        {"serial cable", VZ_TEST_NULL_MODEM, "serial", "VZ_SERIAL_DEVICE=", {}},
    };
    for (const LineRun& line : runs) {
        SCOPED_TRACE(line.name);
        // Declared before the two nodes, so it is destroyed after them, and its 150 seconds
        // outlast their 120: the line stays up while they use it.
        ChildProcess relay(line.relay, {"--seconds", "150"}, {});
        // The relay prints one path per line; the first goes to the joiner and the second to the
        // host.
        const std::string joinPath = relay.Await("/", 5000), hostPath = relay.Await("/", 1000);
        ASSERT_FALSE(hostPath.empty());
        const std::vector<std::string> run = {"--provider", line.provider, "--records", "10000", "--seconds", "120"};
        std::vector<std::string> hostArguments{"host"}, joinArguments{"join"};
        hostArguments.insert(hostArguments.end(), run.begin(), run.end());
        joinArguments.insert(joinArguments.end(), run.begin(), run.end());
        // Only the joiner gets this option, so the host is the side that must notice the
        // departure.
        joinArguments.push_back("--leave");
        const std::string faults = "VZ_NET_FAULTS=loss=0.02,dup=0.02,reorder=3,corrupt=0.01,seed=";
        ChildProcess host(VZ_PEER_NODE, hostArguments, {line.device + hostPath, faults + "3", "VZ_NET_LINK_TIMEOUT_MS=5000"});
        ASSERT_FALSE(host.Await("discovery ", 5000).empty());
        std::vector<std::string> joinEnvironment = line.joinerEnvironment;
        joinEnvironment.insert(joinEnvironment.end(), {line.device + joinPath, faults + "4", "VZ_NET_LINK_TIMEOUT_MS=5000"});
        ChildProcess joiner(VZ_PEER_NODE, joinArguments, joinEnvironment);
        ASSERT_FALSE(joiner.Await("found after ", 20000).empty());
        ASSERT_FALSE(joiner.Await("joined as ", 5000).empty());
        EXPECT_EQ(joiner.Await("received ", 100000), "received 10000 in order");
        EXPECT_EQ(host.Await("received ", 30000), "received 10000 in order");
        EXPECT_EQ(joiner.Await("left", 10000), "left");
        EXPECT_FALSE(host.Await("player destroyed ", 10000).empty());
        EXPECT_EQ(joiner.Exit(5000), 0);
        EXPECT_EQ(host.Exit(5000), 0);
    }
}

}  // namespace

/*
 * Checks how a modem's output is read and how text meant for a modem is vetted. Each byte string
 * of the first table goes through Read, which feeds a fresh ModemLineReader once and then drains
 * it, so results are compared in order together with their rates. The second test calls
 * CleanDialNumber and CheckModemInit directly, with strings they must accept and strings they must
 * refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/modem_lines.h"

namespace {

using platform::ModemResult;

std::vector<std::pair<ModemResult, uint32_t>> Read(const std::string& bytes) {
    platform::ModemLineReader reader;
    reader.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::vector<std::pair<ModemResult, uint32_t>> out;
    ModemResult r;
    // Set to 0 once and not between calls, so each pair stores whatever rate Next left here.
    uint32_t rate = 0;
    while (reader.Next(&r, &rate)) out.push_back({r, rate});
    return out;
}

TEST(ModemLines, ResultsWithAndWithoutEchoAndEveryLineEnd) {
    using R = std::vector<std::pair<ModemResult, uint32_t>>;
    const std::pair<std::string, R> cases[] = {
        {"\r\nOK\r\n", {{ModemResult::Ok, 0}}},
        {"ATZ\r\r\nOK\r\n", {{ModemResult::Ok, 0}}},  // the echoed command is not a result
        {"OK\r", {{ModemResult::Ok, 0}}},
        {"OK\n", {{ModemResult::Ok, 0}}},
        {"OK", {}},  // no line end yet
        {"\r\nCONNECT 28800\r\n", {{ModemResult::Connect, 28800}}},
        {"CONNECT\r\nCONNECT 9600/ARQ\r\n", {{ModemResult::Connect, 0}, {ModemResult::Connect, 9600}}},
        {"RING\r\nRING\r\nNO CARRIER\r\n", {{ModemResult::Ring, 0}, {ModemResult::Ring, 0}, {ModemResult::NoCarrier, 0}}},
        {"ERROR\nNO DIALTONE\nBUSY\nNO ANSWER\n",
         {{ModemResult::Error, 0}, {ModemResult::NoDialtone, 0}, {ModemResult::Busy, 0}, {ModemResult::NoAnswer, 0}}},
        {"0\r\nok\r\nCONNECTED\r\nCONNECT x\r\n", {}},  // numbers, other case, other words
        {std::string(200, 'O') + "OK\r\nOK\r\n", {{ModemResult::Ok, 0}}},  // a 200-character line is thrown away whole
        {std::string(80, 'x') + "\r\nOK\r\n", {{ModemResult::Ok, 0}}},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(Read(bytes), expected) << bytes;
}

TEST(ModemLines, NumberAndInitRules) {
    const std::pair<const char*, const char*> good[] = {
        {"555-1234", "5551234"}, {"(812) 555 12 34", "8125551234"}, {"9,W555#*+1", "9,W555#*+1"}, {"P123T4", "P123T4"},
    };
    for (const auto& [number, cleaned] : good) {
        std::string out, error;
        EXPECT_TRUE(platform::CleanDialNumber(number, &out, &error)) << number << ": " << error;
        EXPECT_EQ(out, cleaned);
    }
    // Covers a semicolon, control characters, letters such as a and D, and strings without a
    // digit: " - " loses its space and hyphen in cleaning and is refused like the empty string.
    for (const char* bad : {"555;ATH", "555\r", "ATD5", "555a", "", " - ", "12\x01"}) {
        // The preset value shows that a refusal leaves the output untouched.
        std::string out = "kept", error;
        EXPECT_FALSE(platform::CleanDialNumber(bad, &out, &error)) << bad;
        EXPECT_EQ(out, "kept");
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_TRUE(platform::CheckModemInit("AT&F S0=0", &error));
    // An empty init string is accepted, unlike an empty number.
    EXPECT_TRUE(platform::CheckModemInit("", &error));
    for (const char* bad : {"ATZ\r", "AT\nATH", "AT\x1b"}) EXPECT_FALSE(platform::CheckModemInit(bad, &error)) << bad;
}

}  // namespace

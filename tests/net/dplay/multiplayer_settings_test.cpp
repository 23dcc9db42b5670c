/*
 * Checks how CMultiplayerSettings is written to and read from the fixed-size session blob.
 * GoldenBlob spells out one layout by hand; ToBlob is compared with it byte for byte, and both
 * readers are given the same bytes. FromBlob takes the host's fields and FromJoinBlob the
 * joiner's, so the tests also check what each reader leaves alone. The remaining cases build their
 * own blobs for range limits, overlong names and the ready bits.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "net/dplay/multiplayer_settings.h"

namespace {

namespace blob = session_blob;

// Copies a full kSize bytes whatever they hold, so the source array must be at least that long.
platform::MemoryBlock Blob(const uint8_t* bytes) {
    platform::MemoryBlock b(blob::kSize);
    std::memcpy(b.data(), bytes, blob::kSize);
    return b;
}

// A host's blob written out byte by byte: flags 1, 2 and 5 set, 4 miles, 9000 ft, "Ivan" and
// "Pyotr", host aircraft 3 with weapons 4 and 2, joiner aircraft 8 with 7 and 6, both ready.
const uint8_t* GoldenBlob() {
    static uint8_t bytes[blob::kSize] = {};
    // The static initialiser fills the array once, on the first call; later calls return the same
    // bytes, so callers must not write to them.
    static bool made = [] {
        // 0x06 carries two of the three set flags and 0x02 in the next byte the third, so flag
        // numbers do not simply equal bit positions.
        bytes[12] = 0x06;
        bytes[13] = 0x02;
        bytes[14] = 4;
        bytes[16] = 0x28;  // 9000 = 0x2328
        bytes[17] = 0x23;
        std::memcpy(bytes + 20, "Ivan", 4);
        // Each name field is 50 bytes: the first covers 20 to 69, the second 70 to 119, and the
        // aircraft bytes follow directly at 120.
        std::memcpy(bytes + 70, "Pyotr", 5);
        bytes[120] = 3;
        bytes[121] = 8;
        bytes[122] = 4;
        bytes[123] = 2;
        bytes[124] = 7;
        bytes[125] = 6;
        // Two bits, one per player. Both are set so that a reader taking the wrong player's bit
        // shows up in the test.
        bytes[126] = 3;
        return true;
    }();
    (void)made;
    return bytes;
}

}  // namespace

TEST(MultiplayerSettings, DefaultsAreTheTwoPlayerGamesStart) {
    const CMultiplayerSettings s;
    EXPECT_EQ(s.separationMiles, 1u);
    EXPECT_EQ(s.startAltitude, 3000u);
    EXPECT_EQ(s.receivedStartAltitude, 3000u);
    EXPECT_EQ(s.hostAircraft, 1u);
    EXPECT_EQ(s.joinerAircraft, 7u);
    for (uint32_t w : {s.hostCentreWeapon, s.hostWingWeapon, s.joinerCentreWeapon, s.joinerWingWeapon}) EXPECT_EQ(w, 9u);
    EXPECT_EQ(s.hostReady | s.joinerReady, 0u);
    EXPECT_STREQ(s.name1, "");
    EXPECT_STREQ(s.name2, "");
}

TEST(MultiplayerSettings, ToBlobWritesTheGoldenBytesWithoutTheFlags) {
    CMultiplayerSettings s;
    s.flags[1] = s.flags[2] = s.flags[5] = 1;
    s.separationMiles = 4;
    s.startAltitude = 9000;
    std::strcpy(s.name1, "Ivan");
    std::strcpy(s.name2, "Pyotr");
    s.hostAircraft = 3, s.hostCentreWeapon = 4, s.hostWingWeapon = 2;
    s.joinerAircraft = 8, s.joinerCentreWeapon = 7, s.joinerWingWeapon = 6;
    s.hostReady = s.joinerReady = 1;
    const platform::MemoryBlock b = s.ToBlob();
    ASSERT_EQ(b.size(), blob::kSize);
    uint8_t expected[blob::kSize];
    // A copy, because the next line changes it and GoldenBlob's array is shared between tests.
    std::memcpy(expected, GoldenBlob(), blob::kSize);
    expected[12] = expected[13] = 0;  // the flags stay on this machine
    // Comparing the whole blob also proves that bytes no field fills, such as 0 to 11 and the
    // tails of the names, are written as zero.
    for (size_t i = 0; i < blob::kSize; ++i) EXPECT_EQ(b.data()[i], expected[i]) << "byte " << i;
}

TEST(MultiplayerSettings, FromBlobTakesTheHostsPart) {
    CMultiplayerSettings s;
    s.FromBlob(Blob(GoldenBlob()));
    const uint32_t flags[8] = {0, 1, 1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.flags[i], flags[i]) << "flag " << i;
    EXPECT_EQ(s.separationMiles, 4u);
    EXPECT_EQ(s.startAltitude, 9000u);
    EXPECT_EQ(s.receivedStartAltitude, 9000u);
    EXPECT_EQ(s.hostAircraft, 3u);
    EXPECT_EQ(s.hostCentreWeapon, 4u);
    EXPECT_EQ(s.hostWingWeapon, 2u);
    EXPECT_EQ(s.hostReady, 1u);
    EXPECT_STREQ(s.name1, "Ivan");
    EXPECT_STREQ(s.name2, "Pyotr");
    // The joiner's own part is not the host's to set.
    EXPECT_EQ(s.joinerAircraft, 7u);
    EXPECT_EQ(s.joinerReady, 0u);
}

TEST(MultiplayerSettings, FromJoinBlobTakesTheJoinersPart) {
    CMultiplayerSettings s;
    // The same bytes as in the FromBlob test, read from the other side. The altitude goes to
    // receivedStartAltitude alone, so the host's own startAltitude keeps its default of 3000.
    s.FromJoinBlob(Blob(GoldenBlob()));
    EXPECT_EQ(s.receivedStartAltitude, 9000u);
    EXPECT_EQ(s.startAltitude, 3000u);
    EXPECT_EQ(s.joinerAircraft, 8u);
    EXPECT_EQ(s.joinerCentreWeapon, 7u);
    EXPECT_EQ(s.joinerWingWeapon, 6u);
    EXPECT_EQ(s.joinerReady, 1u);
    EXPECT_EQ(s.hostReady, 0u);
    EXPECT_EQ(s.hostAircraft, 1u);
    EXPECT_EQ(s.separationMiles, 1u);
    EXPECT_STREQ(s.name2, "Pyotr");
}

TEST(MultiplayerSettings, BlobValuesOutsideTheirRangesTakeTheLimits) {
    struct Case {
        uint8_t miles;
        uint32_t feet;
        uint32_t expectMiles, expectFeet;
    };
    // A value out of range is not moved to the nearer limit: 0 and 7 miles both become 6, and 2999
    // and 13001 feet both become 3000. The last two rows show that the limits themselves, 1 and 6
    // miles, 3000 and 13000 feet, are accepted.
    const Case cases[] = {{0, 2999, 6, 3000}, {7, 13001, 6, 3000}, {1, 3000, 1, 3000}, {6, 13000, 6, 13000}};
    for (const Case& c : cases) {
        platform::MemoryBlock b(blob::kSize);
        b.data()[blob::kSeparation] = c.miles;
        b.SetWord(blob::kStartAltitude, c.feet);
        CMultiplayerSettings host, joiner;
        joiner.FromBlob(b);
        host.FromJoinBlob(b);
        EXPECT_EQ(joiner.separationMiles, c.expectMiles) << int(c.miles);
        EXPECT_EQ(joiner.startAltitude, c.expectFeet) << c.feet;
        EXPECT_EQ(host.receivedStartAltitude, c.expectFeet) << c.feet;
    }
}

TEST(MultiplayerSettings, LongOrUnterminatedNamesAreCutTo45Characters) {
    platform::MemoryBlock b(blob::kSize);
    std::memset(b.data() + blob::kName1, 'a', 49);                  // terminated at 49
    std::memset(b.data() + blob::kName2, 'b', blob::kNameField);  // no terminator, up to the aircraft bytes
    // A non-zero byte right behind the unterminated name, so a reader that ran past the field
    // would pick up more text instead of stopping by luck.
    b.data()[blob::kHostAircraft] = 'c';
    CMultiplayerSettings s;
    s.FromBlob(b);
    EXPECT_EQ(std::string(s.name1), std::string(45, 'a'));
    EXPECT_EQ(std::string(s.name2), std::string(45, 'b'));
}

TEST(MultiplayerSettings, AReadyFlagOnceSetIsNeverCleared) {
    platform::MemoryBlock ready(blob::kSize), notReady(blob::kSize);
    ready.data()[blob::kReady] = 3;
    CMultiplayerSettings joiner, host;
    joiner.FromBlob(ready);
    // The second blob has no ready bit, yet the flag from the first must stay. The host's reader
    // gets the same pair below.
    joiner.FromBlob(notReady);
    host.FromJoinBlob(ready);
    host.FromJoinBlob(notReady);
    EXPECT_EQ(joiner.hostReady, 1u);
    EXPECT_EQ(host.joinerReady, 1u);
}

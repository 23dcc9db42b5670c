// The kit's gun data files: the layout of a gun, what the writer refuses, and the source format
// with its faults named by line.
#include "tools/kit/guns/gun_data_writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GunDataWriter, WritesThePreambleBeginDataAndEveryGunOneTokenALine) {
    KitGun gun;
    gun.name = {"Twin", "Gun"};
    std::string text, error;
    ASSERT_TRUE(BuildGunDataText({"Some notes"}, {gun}, text, error)) << error;
    // Only the name was set, so the other gun lines are KitGun's defaults. The name goes one word
    // a line and $END closes it, which is why $END is refused as a word of a name below.
    // 0.600000024 is the float 0.6 at nine significant digits, enough to read the same float back.
    EXPECT_EQ(text,
              "Some notes\r\nBeginData\r\n0\r\n0\r\n0\r\nTwin\r\nGun\r\n$END\r\nUSA\r\n1\r\n360\r\n"
              "TWINGUNMJ50_GUNTYPE\r\n0.600000024\r\n200\r\n10\r\n2\r\n1\r\n15840\r\n26400\r\n15\r\n5\r\n");
    struct Case {
        void (*damage)(KitGun&);
    };
    const Case cases[] = {
        {[](KitGun& g) { g.name = {"$END"}; }},    {[](KitGun& g) { g.name.clear(); }},
        {[](KitGun& g) { g.side = "A B\tC"; }},    {[](KitGun& g) { g.magazine = -5; }},
        {[](KitGun& g) { g.firingRange = 0.0f; }}, {[](KitGun& g) { g.north = NAN; }},
    };
    for (const Case& c : cases) {
        KitGun bad;
        c.damage(bad);
        EXPECT_FALSE(BuildGunDataText({}, {bad}, text, error));
        // The message opens with the gun's index in the list, 0 here because each list holds one
        // gun; the rest of the wording is left free.
        EXPECT_EQ(error.substr(0, 7), "gun 0: ");
    }
    // BeginData ends the preamble, so a note that contains it is refused, even in the middle of
    // the note and with no guns to write.
    EXPECT_FALSE(BuildGunDataText({"a BeginData b"}, {}, text, error));
}

TEST(GunDataWriter, TheSourceGivesMembersNotesAndSitesAndNamesTheWrongLine) {
    std::vector<KitGunMember> members;
    std::string error;
    ASSERT_TRUE(
        ParseGunSource("member G.txt\nnote Two words\n"
                       "site Radar_SAM DADUZ SAM 1 2 3 4 5 0.7 12 30 8 6 26400 39600 30 6 # c\n",
                       members, error))
        << error;
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].preamble, std::vector<std::string>{"Two words"});
    ASSERT_EQ(members[0].guns.size(), 1u);
    const KitGun& g = members[0].guns[0];
    // The underscore in Radar_SAM separates the words of the name, as blanks separate the values
    // of the line.
    EXPECT_EQ(g.name, (std::vector<std::string>{"Radar", "SAM"}));
    EXPECT_EQ(g.side, "DADUZ");
    EXPECT_EQ(g.kind, "SAM");
    EXPECT_FLOAT_EQ(g.down, 3.0f);
    EXPECT_EQ(g.magazine, 12);
    EXPECT_FLOAT_EQ(g.damageLimit, 6.0f);
    EXPECT_FALSE(ParseGunSource("note before\n", members, error));
    EXPECT_EQ(error, "gun source line 1: a statement before the first member");
    // Three numbers, where the accepted site above gives fourteen.
    EXPECT_FALSE(ParseGunSource("member G.txt\nsite A USA SAM 1 2 3\n", members, error));
    EXPECT_EQ(error, "gun source line 2: wrong numbers for a site");
    EXPECT_FALSE(ParseGunSource("member G.txt\n\nmember G.txt\n", members, error));
    EXPECT_EQ(error, "gun source line 3: the member G.txt is listed twice");
}

}  // namespace

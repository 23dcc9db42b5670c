// The aero data writer: its tokens counted on their own, values at their places, refusals, and
// the kit's source of the families.
#include "tools/kit/aero/aero_data_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/aero_file_fixture.h"

namespace {

// Splits the text into lines and checks its form on the way: each line ends in CR LF, none is
// empty and none holds a tab. One line is then one token, so the tests can use a token's number as
// an index.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        EXPECT_EQ(line.find('\t'), std::string::npos);
        lines.push_back(line);
    }
    return lines;
}

bool IsNumber(const std::string& token) {
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    // The whole token has to be used up by strtod. The test for empty is needed because strtod
    // stops at once on an empty string, where *end is also '\0'.
    return !token.empty() && *end == '\0';
}

TEST(AeroDataWriter, WritesEightHundredThirtyTokensWithEachValueInItsPlace) {
    const std::vector<std::string> lines = Lines(fixtures::AeroText(fixtures::NumberedAero(3)));
    // Has to be an ASSERT, as the indexes below rely on the full number of lines.
    ASSERT_EQ(lines.size(), size_t(fixtures::kAeroFileTokens));
    EXPECT_EQ(lines.back(), "AllDone");
    // NumberedAero gives value n the number n, so a value written in the wrong place shows as a
    // wrong number. The list picks places spread over the file, many of them neighbours.
    for (int n : {1,  2,   7,   19,  21,  25,  30,  31,  78,  79,  80,  81,  86,  88,  94,  97,  98,
                  99, 175, 176, 177, 202, 203, 230, 338, 364, 365, 366, 367, 370, 371, 405, 406, 409}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(lines[size_t(fixtures::AeroValueLine(n))], std::to_string(n));
    }
    // Value 87 is the exception: it reads 3, the number passed to NumberedAero, and not 87.
    EXPECT_EQ(lines[size_t(fixtures::AeroValueLine(87))], "3");
    // Every line before a value that is not a value is a label, and labels are not numbers.
    int values = 0;
    // Walks the whole file by value: the AeroLabelsBefore(n) lines ahead of value n must not read
    // as numbers, and the value's own line must. A label that looked like a number could be taken
    // for a value.
    for (int n = 1; n <= fixtures::kAeroValues; ++n) {
        const int line = fixtures::AeroValueLine(n);
        for (int l = line - fixtures::AeroLabelsBefore(n); l < line; ++l) EXPECT_FALSE(IsNumber(lines[size_t(l)]));
        values += IsNumber(lines[size_t(line)]) ? 1 : 0;
    }
    EXPECT_EQ(values, fixtures::kAeroValues);
}

TEST(AeroDataWriter, RefusesWhatTheGameWouldReport) {
    // Each case takes a default record and spoils one field, so what is refused is that field. The
    // functions capture nothing and therefore convert to plain function pointers.
    struct Case {
        const char* what;
        void (*spoil)(KitAeroData&);
    };
    const Case cases[] = {
        {"nine gun stations", [](KitAeroData& d) { d.gunStationCount = 9; }},
        {"a negative gun count", [](KitAeroData& d) { d.gunStationCount = -1; }},
        {"no mass", [](KitAeroData& d) { d.emptyMass = 0; }},
        {"a negative inertia", [](KitAeroData& d) { d.baseInertia[2] = -5; }},
        {"no damage limit", [](KitAeroData& d) { d.damageLimit = 0; }},
        {"an infinite speed", [](KitAeroData& d) { d.guns[7].muzzleSpeed = HUGE_VALF; }},
        {"no number", [](KitAeroData& d) { d.stores[6].centerLaunchDirection[2] = std::nanf(""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitAeroData d;
        c.spoil(d);
        // Starts as "x" so that the empty text below shows that a refusal clears the output and
        // leaves no partial file.
        std::string text = "x", error;
        EXPECT_FALSE(BuildAeroDataText(d, text, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(text.empty());
    }
}

TEST(AeroDataWriter, TheSourceGivesEachMemberItsFamilysValues) {
    const std::string source = R"(# a comment
family fighter
member A_apd.txt 3
hitbox 18 17 5   # half extents
gun 6 -7 0.5  1 0 0  0 1 2800 1 0
gun 6  7 0.5  1 0 0  1 0.5 2600 2 -1
store 1-6 left  0 -10 2  0 -10 3.5  1 0 0
store 7 centre  0 0 3  0 0 4.5  1 0 0.05
aero wingArea 250
aero pullLoadGain 6
aero topSpeed 660
aero steerNearRange 3000
aero steerRollBoostHighQ 150
aero fadSideClosureTime 1
member B_apd.txt 4
damage 30
family tool
member Tool_apd.txt 25
)";
    std::vector<KitAeroMember> members;
    std::string error;
    ASSERT_TRUE(ParseAeroSource(source, members, error)) << error;
    // An ASSERT, since members[0] to members[2] are read below.
    ASSERT_EQ(members.size(), 3u);
    const KitAeroData& b = members[1].data;
    EXPECT_EQ(members[1].name, "B_apd.txt");
    EXPECT_EQ(b.typeCode, 4);
    EXPECT_FLOAT_EQ(b.damageLimit, 30.0f);
    // The damage line stands after both members and still reaches A, so a member takes its
    // family's values wherever they are in the family's block.
    EXPECT_FLOAT_EQ(members[0].data.damageLimit, 30.0f);
    EXPECT_FLOAT_EQ(b.hitBoxHalfExtent[1], 17.0f);
    EXPECT_EQ(b.gunStationCount, 2);
    // After the position and the direction, a gun line gives turret, coneCos, speed, kind and
    // hmdMark; the second line's 1, 0.5, 2600, 2 and -1 are checked in that order.
    EXPECT_EQ(b.guns[1].turret, 1);
    EXPECT_FLOAT_EQ(b.guns[1].coneCos, 0.5f);
    EXPECT_EQ(b.guns[1].kind, 2);
    EXPECT_EQ(b.guns[1].hmdMark, -1);
    // Stations count from 1 in the source and from 0 in the array, so stores[5] is station 6, the
    // last of the range 1-6. Station 7 has only a centre line, and its left mount stays 0.
    EXPECT_FLOAT_EQ(b.stores[5].leftMount[1], -10.0f);
    EXPECT_FLOAT_EQ(b.stores[6].leftMount[1], 0.0f);
    EXPECT_FLOAT_EQ(b.stores[6].centerLaunchDirection[2], 0.05f);
    // The aero lines name a value and the parser picks its slot: wingArea goes to forceBlock[0],
    // topSpeed to forceBlock[34], and the steer names to fadCoefficients.
    EXPECT_FLOAT_EQ(b.forceBlock[0], 250.0f);
    EXPECT_FLOAT_EQ(b.forceBlock[34], 660.0f);
    EXPECT_FLOAT_EQ(b.pullLoadGain, 6.0f);
    EXPECT_FLOAT_EQ(b.fadCoefficients[1], 3000.0f);  // the steering constants, 20th left out
    EXPECT_FLOAT_EQ(b.fadCoefficients[25], 150.0f);
    EXPECT_FLOAT_EQ(b.fadCoefficients[kFadSideClosureEntry], 1.0f);
    const KitAeroData& tool = members[2].data;
    // A new family starts from the defaults, with no guns, a damage limit of 20 and a half extent
    // of 30, and takes nothing over from the fighter before it.
    EXPECT_EQ(tool.gunStationCount, 0);
    EXPECT_FLOAT_EQ(tool.damageLimit, 20.0f);
    EXPECT_FLOAT_EQ(tool.hitBoxHalfExtent[0], 30.0f);

    // In order: a member before any family, a member without its type code, too few numbers, an
    // unknown keyword, station 0, an unknown side, one member name in two families, an unknown
    // aero name, and a name without a value.
    for (const char* bad :
         {"member A 1\n", "family f\nmember A\n", "family f\nhitbox 1 2\n", "family f\nwing 1\n",
          "family f\nstore 0 left 0 0 0 0 0 0 0 0 0\n", "family f\nstore 2 up 0 0 0 0 0 0 0 0 0\n",
          "family f\nmember A 1\nfamily g\nmember A 2\n", "family f\naero span 1\n", "family f\naero wingArea\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseAeroSource(bad, members, error));
        EXPECT_FALSE(error.empty());
    }
    std::string nine = "family f\n";
    for (int i = 0; i < 9; ++i) nine += "gun 0 0 0 1 0 0 0 1 100 1 0\n";
    EXPECT_FALSE(ParseAeroSource(nine, members, error));
    EXPECT_NE(error.find("line 10"), std::string::npos) << error;
}

TEST(AeroDataWriter, TheFadLineGivesTheGuidancesTwentyCoefficientsTheSideClosureTimeItsOwnEntry) {
    std::string source = "family f\nmember A_apd.txt 0\nfad";
    // Coefficient i is the number i, so each checked slot shows which one landed there.
    for (int i = 1; i <= 20; ++i) source += " " + std::to_string(i);
    std::vector<KitAeroMember> members;
    std::string error;
    ASSERT_TRUE(ParseAeroSource(source + "\n", members, error)) << error;
    const float* c = members[0].data.fadCoefficients;
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_FLOAT_EQ(c[1], 0.0f);  // the steering's near range
    EXPECT_FLOAT_EQ(c[2], 3.0f);
    EXPECT_FLOAT_EQ(c[19], 20.0f);
    EXPECT_FLOAT_EQ(c[20], 0.0f);
    // The second number goes here and not to c[1], which belongs to the steering's near range and
    // stays 0. The others checked keep their places: the third is in c[2] and the twentieth in
    // c[19].
    EXPECT_FLOAT_EQ(c[kFadSideClosureEntry], 2.0f);
    // A fad line with fewer than twenty numbers is refused, not filled up with zeros.
    EXPECT_FALSE(ParseAeroSource("family f\nfad 1 2 3\n", members, error));
}

}  // namespace

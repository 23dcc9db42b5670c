// The kit's boat files: what the writer refuses, the source format with its faults named by
// line, and the fitting of the carrier member to the boats' reading.
#include "tools/kit/boat/boat_file_writer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tools/kit/boat/carrier_boat_reading.h"

namespace {

TEST(BoatFileWriter, RefusesTitlesOfMoreThanOneTokenValuesNotFiniteAndSizesOfZeroOrBelow) {
    std::string text, error;
    // The default data must build, so that each case below fails only through the one field it
    // damages.
    ASSERT_TRUE(BuildBoatFileText(KitBoatData{}, text, error)) << error;
    EXPECT_EQ(text.substr(0, 6), "Boat\r\n");
    EXPECT_EQ(text.substr(text.size() - 15), "ScoreValue\r\n0\r\n");
    struct Case {
        // The lambdas capture nothing, which lets them convert to plain function pointers.
        void (*damage)(KitBoatData&);
        const char* why;
    };
    const Case cases[] = {
        {[](KitBoatData& d) { d.title = "Two\tTokens"; }, "the title must be one token"},
        {[](KitBoatData& d) { d.title.clear(); }, "the title must be one token"},
        {[](KitBoatData& d) { d.mass = INFINITY; }, "Mass (slug) is not a finite number"},
        {[](KitBoatData& d) { d.zoneHalfSize[0] = 0.0f; }, "ZoneHalfLength (ft) must be above 0"},
        {[](KitBoatData& d) { d.damageLimit = -1.0f; }, "DamageLimit must be above 0"},
    };
    for (const Case& c : cases) {
        KitBoatData data;
        c.damage(data);
        EXPECT_FALSE(BuildBoatFileText(data, text, error));
        // Only the start of the message is compared, so more may follow the reason.
        EXPECT_EQ(error.substr(0, std::string(c.why).size()), c.why);
        // The text still held the successful build before the first case, so a refusal must clear
        // it and not merely leave it alone.
        EXPECT_TRUE(text.empty());
    }
}

TEST(BoatFileWriter, TheSourceGivesOneMemberALineTitledByItsNameAndNamesTheWrongLine) {
    std::vector<KitBoatMember> members;
    std::string error;
    ASSERT_TRUE(ParseBoatSource("# boats\nboat US_Patrol.txt 1 2 3 4 80 150 4 10 8 100  # a comment\n", members, error))
        << error;
    ASSERT_EQ(members.size(), 1u);
    // The title is the member's name without its extension.
    EXPECT_EQ(members[0].data.title, "US_Patrol");
    EXPECT_FLOAT_EQ(members[0].data.inertia[2], 4.0f);
    // Ten numbers follow the name. The seventh starts the zone's half sizes and the tenth is the
    // score.
    EXPECT_FLOAT_EQ(members[0].data.zoneHalfSize[0], 4.0f);
    EXPECT_EQ(members[0].data.scoreValue, 100);
    EXPECT_FALSE(ParseBoatSource("\nboat A.txt 1 2 3 4 5 6 7 8 9\n", members, error));
    EXPECT_EQ(error.substr(0, 21), "boat source line 2 is");
    EXPECT_FALSE(ParseBoatSource("boat A.txt 1 2 3 4 5 6 7 8 9 10\nboat A.txt 1 2 3 4 5 6 7 8 9 10\n", members, error));
    EXPECT_EQ(error, "boat source line 2: the member A.txt is listed twice");
}

// The list gives, for each value the boats read, its token index in the text. Most steps are two,
// a label and then a value; bare values and skipped tokens break that pattern, so the spots where
// it shifts are checked one by one.
TEST(CarrierBoatReading, TheMassAndInertiaLandOnTheBoatsValueTokens) {
    const std::vector<size_t> values = BoatReadingValueTokens();
    ASSERT_EQ(values.size(), 107u);
    EXPECT_EQ(values[0], 1u);     // after the first label
    EXPECT_EQ(values[1], 4u);     // the bare station count after two skipped tokens
    EXPECT_EQ(values[82], 167u);  // the bare coefficient
    EXPECT_EQ(values[84], 171u);  // the mass
    EXPECT_EQ(values.back(), 215u);

    std::string text;
    // Each token carries its own index, so a replaced one shows exactly where the writing landed.
    // The last index needed is 215, which 220 tokens cover.
    for (int i = 0; i < 220; ++i) text += "t" + std::to_string(i) + "\r\n";
    const float inertia[3] = {2, 3, 4};
    std::string error;
    ASSERT_TRUE(AddBoatReading(1.5f, inertia, text, error)) << error;
    // The mass replaces token 171 and the inertia tokens 173, 175 and 177, while the labels
    // between them stay.
    EXPECT_NE(text.find("t170\r\n1.5\r\nt172\r\n2\r\nt174\r\n3\r\nt176\r\n4\r\nt178\r\n"), std::string::npos);
    std::string tooShort = "a\r\nb\r\n";
    EXPECT_FALSE(AddBoatReading(1.5f, inertia, tooShort, error));
    EXPECT_EQ(error, "the aero text is shorter than the boats' reading");
}

}  // namespace

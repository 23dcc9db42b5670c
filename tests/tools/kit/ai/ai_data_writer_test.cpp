// The AI data writer: 594 labels and 592 values, the two lone labels in their places, refusals,
// and the kit's source.
#include "tools/kit/ai/ai_data_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// strtod stops at the first character it can't use, so a token counts as a number only when the
// stop is at its terminator: "7.5" passes and "7.5x" doesn't. An empty token also stops at its
// terminator, which is why emptiness is tested separately.
bool IsNumber(const std::string& token) {
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    return !token.empty() && *end == '\0';
}

TEST(AIDataWriter, WritesALabelBeforeEveryValueAndTwoOnTheirOwn) {
    KitAIData d;
    // The three values set here are markers. Each stands next to a boundary in the text, so one
    // label too many or too few before it moves it off the line checked below.
    d.params[140] = 7.5f;
    d.tableA[0][0] = -3.0f;
    d.topSpeed = 640.0f;
    std::string text, error;
    ASSERT_TRUE(BuildAIDataText(d, text, error)) << error;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline removes only the line feed, so the carriage return left behind proves the CRLF
        // ending. It must be popped before IsNumber runs, since a trailing carriage return would
        // make every value look like a label.
        ASSERT_EQ(line.back(), '\r');
        line.pop_back();
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 594u + 592u);
    int values = 0;
    for (const std::string& l : lines) values += IsNumber(l) ? 1 : 0;
    EXPECT_EQ(values, 592);
    // 141 pairs, the lone label of table A, its first value; 213 pairs on, the weights' label.
    EXPECT_EQ(lines[281], "7.5");
    // A pair i of the first block has its label at 2i and its value at 2i + 1, so params[140] is
    // at 281. Two labels in a row, at 282 and 283, show that the first stands alone.
    EXPECT_FALSE(IsNumber(lines[282]));
    EXPECT_FALSE(IsNumber(lines[283]));
    EXPECT_EQ(lines[284], "-3");
    // 283 + 426 gives 709. A value here would mean the pairs between had slipped by one line.
    EXPECT_FALSE(IsNumber(lines[283 + 2 * 213]));
    EXPECT_FALSE(IsNumber(lines[283 + 2 * 213 + 1]));
    EXPECT_EQ(lines.back(), "640");
    // params[17] was not set above, so this is its default, at 2 * 17 + 1.
    EXPECT_EQ(lines[35], "26400");

    // The highest input and state indices are used, so the message must report both indices
    // correctly.
    d.stateWeights[15][13] = std::nanf("");
    EXPECT_FALSE(BuildAIDataText(d, text, error));
    EXPECT_NE(error.find("input 15 in state 13"), std::string::npos) << error;
}

TEST(AIDataWriter, TheSourceListsMembersWithTheirRangeAndTopSpeed) {
    std::vector<KitAIMember> members;
    std::string error;
    ASSERT_TRUE(ParseAISource("# members\nmember A_aid.txt 21120 90\n\nmember generic_aid.txt 26400 100 # all\n",
                              members, error))
        << error;
    ASSERT_EQ(members.size(), 2u);
    EXPECT_FLOAT_EQ(members[0].data.params[17], 21120.0f);
    EXPECT_FLOAT_EQ(members[0].data.topSpeed, 90.0f);
    EXPECT_FLOAT_EQ(members[0].data.params[18], 0.00005f);
    EXPECT_EQ(members[1].name, "generic_aid.txt");
    // In turn: a number too few, an unknown statement, a number too many, and a member name given
    // twice.
    for (const char* bad : {"member A 1\n", "pilot A 1 2\n", "member A 1 2 3\n", "member A 1 2\nmember A 3 4\n"}) {
        EXPECT_FALSE(ParseAISource(bad, members, error)) << bad;
        EXPECT_NE(error.find("line"), std::string::npos);
    }
}

// The shared landing values and decision weights hold for every member, wherever they stand.
TEST(AIDataWriter, TheSourcesSharedLandingValuesHoldForEveryMember) {
    std::vector<KitAIMember> members;
    std::string error;
    // The shared statements stand after A and before B, so they must reach back to a member
    // already read as well as on to a later one.
    ASSERT_TRUE(
        ParseAISource("member A 1 2\nparam 121 300\napproach 1 2640 3 800\nslope 8 3\nmember B 4 5\n", members, error))
        << error;
    ASSERT_EQ(members.size(), 2u);
    for (const KitAIMember& m : members) {
        EXPECT_EQ(m.data.params[121], 300.0f) << m.name;
        EXPECT_EQ(m.data.approachLegs[0], 1.0f) << m.name;
        EXPECT_EQ(m.data.approachLegs[3], 800.0f) << m.name;
        EXPECT_EQ(m.data.approachSlope[1], 3.0f) << m.name;
    }
    EXPECT_EQ(members[1].data.params[17], 4.0f);
    // The decision weights likewise, a row of one input over the fourteen states.
    ASSERT_TRUE(ParseAISource("member A 1 2\nweights 9 0 5 0 0 0 0 0 0 0 0 0 0 0 0.5\n", members, error)) << error;
    EXPECT_EQ(members[0].data.stateWeights[9][1], 5.0f);
    EXPECT_EQ(members[0].data.stateWeights[9][13], 0.5f);
    EXPECT_EQ(members[0].data.stateWeights[8][1], 0.0f);
    ASSERT_TRUE(ParseAISource("member A 1 2\n", members, error));
    EXPECT_EQ(members[0].data.approachLegs[1], 2640.0f);  // the controller's own default
    // Indices 141 and 16 are one past the last parameter and the last input. The others have a
    // wrong count of numbers or set the same shared value twice.
    for (const char* bad :
         {"param 141 1\n", "param -1 1\n", "param 3\n", "approach 1 2 3\n", "slope 1 2 3\n",
          "param 121 1\nparam 121 2\n", "slope 1 2\nslope 1 2\n", "weights 16 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
          "weights 3 1 2 3\n", "weights 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 9\n",
          "weights 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nweights 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"}) {
        EXPECT_FALSE(ParseAISource(bad, members, error)) << bad;
        EXPECT_NE(error.find("line"), std::string::npos) << bad;
    }
}

}  // namespace

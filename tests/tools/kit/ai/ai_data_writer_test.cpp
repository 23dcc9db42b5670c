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

bool IsNumber(const std::string& token) {
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    return !token.empty() && *end == '\0';
}

TEST(AIDataWriter, WritesALabelBeforeEveryValueAndTwoOnTheirOwn) {
    KitAIData d;
    d.params[140] = 7.5f;
    d.tableA[0][0] = -3.0f;
    d.topSpeed = 640.0f;
    std::string text, error;
    ASSERT_TRUE(BuildAIDataText(d, text, error)) << error;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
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
    EXPECT_FALSE(IsNumber(lines[282]));
    EXPECT_FALSE(IsNumber(lines[283]));
    EXPECT_EQ(lines[284], "-3");
    EXPECT_FALSE(IsNumber(lines[283 + 2 * 213]));
    EXPECT_FALSE(IsNumber(lines[283 + 2 * 213 + 1]));
    EXPECT_EQ(lines.back(), "640");
    EXPECT_EQ(lines[35], "26400");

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
    for (const char* bad : {"member A 1\n", "pilot A 1 2\n", "member A 1 2 3\n", "member A 1 2\nmember A 3 4\n",
                            "param 141 1\n", "param 21\n", "param 21 1\nparam 21 2\n",
                            "weights 16 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", "weights 3 1 2 3\n",
                            "weights 3 0 0 0 0 0 0 0 0 0 0 0 0 0 0 9\n"}) {
        EXPECT_FALSE(ParseAISource(bad, members, error)) << bad;
        EXPECT_NE(error.find("line"), std::string::npos);
    }
}

TEST(AIDataWriter, SharedLinesTuneEveryMemberWhereverTheyStand) {
    std::vector<KitAIMember> members;
    std::string error;
    ASSERT_TRUE(ParseAISource("param 42 0.3\nmember A_aid.txt 21120 90\n"
                              "weights 9 0 5 0 0 0 0 0 0 0 0 0 0 0 0.5\nmember B_aid.txt 26400 100\nparam 17 1000\n",
                              members, error))
        << error;
    ASSERT_EQ(members.size(), 2u);
    for (const KitAIMember& m : members) {
        SCOPED_TRACE(m.name);
        EXPECT_FLOAT_EQ(m.data.params[42], 0.3f);
        EXPECT_FLOAT_EQ(m.data.params[17], 1000.0f) << "a shared line overrides the member's range";
        EXPECT_FLOAT_EQ(m.data.stateWeights[9][1], 5.0f);
        EXPECT_FLOAT_EQ(m.data.stateWeights[9][13], 0.5f);
        EXPECT_FLOAT_EQ(m.data.stateWeights[8][1], 0.0f);
    }
}

}  // namespace

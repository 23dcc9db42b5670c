/*
 * Parses small campaign tables in which a mission line opens a mission and the goal lines after it
 * belong to that mission. Positions are written as a place and offsets from it, and come out
 * absolute; both tests use the places set up here, plus the name world, which needs no entry and
 * is the origin. A wrong table must fail with a message that names the line.
 */
#include "tools/kit/mission/campaign_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

kit::MissionSourceContext Places() {
    kit::MissionSourceContext c;
    c.places["Vexal"] = {60000, -415000, 0};
    c.places["runway1"] = {52800, -422400, -10};
    return c;
}

TEST(CampaignTable, MissionsAndGoalsArePlacedFromTheirPlaces) {
    const char* text = R"(# two areas
mission Gua 1 1  Vexal 100 -200   # the first
goal runway1 0 0
goal world 5 6
mission Gua 2 2  world 0 0
mission Flo 1 3  runway1 -1000 0
)";
    std::vector<kit::CampaignMission> m;
    std::string error;
    ASSERT_TRUE(kit::ParseCampaignTable(text, Places(), m, error)) << error;
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].area, "Gua");
    EXPECT_EQ(m[0].inArea, 1);
    // Vexal lies at 60000 north and -415000 east, so the offsets 100 and -200 give 60100 and
    // -415200.
    EXPECT_EQ(m[0].centre.north, 60100);
    EXPECT_EQ(m[0].centre.east, -415200);
    ASSERT_EQ(m[0].goals.size(), 2u);
    EXPECT_EQ(m[0].goals[0].east, -422400);
    EXPECT_EQ(m[0].goals[1].north, 5);
    EXPECT_TRUE(m[1].goals.empty());
    EXPECT_EQ(m[2].area, "Flo");
    // The first number of a mission line starts again at 1 in each area, while this one runs on
    // through the table: Flo's first mission is the third overall.
    EXPECT_EQ(m[2].number, 3);
    EXPECT_EQ(m[2].centre.north, 51800);
}

TEST(CampaignTable, AWrongLineIsNamed) {
    // In the case of the split area both numbers are right, Gua's second and the third overall, so
    // only the return to Gua after Flo is at fault.
    const std::pair<const char*, const char*> cases[] = {
        {"mission Gua 1 2 world 0 0\n", "line 1: mission 2 should be 1"},
        {"mission Gua 1 1 world 0 0\nmission Gua 3 2 world 0 0\n", "line 2: mission 3 of Gua should be 2"},
        {"mission Gua 1 1 world 0 0\nmission Flo 2 2 world 0 0\n", "line 2: mission 2 of Flo should be 1"},
        {"mission Gua 1 1 world 0 0\nmission Flo 1 2 world 0 0\nmission Gua 2 3 world 0 0\n",
         "line 3: the missions of area Gua are not together"},
        {"goal world 0 0\n", "line 1: a goal before any mission"},
        {"mission Gua 1 1 Nowhere 0 0\n", "line 1: no place named Nowhere"},
        {"mission Gua 1 1 world 0\n", "line 1: wants PLACE NORTH EAST"},
        {"mission Gua 1 1 world 0 nan\n", "line 1: wants PLACE NORTH EAST"},
        {"mission Gu-a 1 1 world 0 0\n", "line 1: wants mission AREA K N PLACE NORTH EAST"},
        {"mission Gua 1 1 world 0 0 7\n", "line 1: unexpected 7"},
        {"brief Gua\n", "line 1: unknown statement brief"},
        {"# nothing\n", "line 1: no mission"},
        {"mission Gua 1 1 world 0 0\n", ""},
    };
    for (const auto& [text, want] : cases) {
        std::vector<kit::CampaignMission> m;
        std::string error;
        // An empty expected message marks the table that must parse, so success is required
        // exactly when it is empty.
        EXPECT_EQ(kit::ParseCampaignTable(text, Places(), m, error), *want == '\0') << text;
        EXPECT_EQ(error, want) << text;
    }
    std::string nine = "mission Gua 1 1 world 0 0\n";
    for (int g = 0; g < 9; ++g) nine += "goal world 0 0\n";
    std::vector<kit::CampaignMission> m;
    std::string error;
    EXPECT_FALSE(kit::ParseCampaignTable(nine, Places(), m, error));
    EXPECT_EQ(error, "line 10: more than 8 goals");
}

}  // namespace

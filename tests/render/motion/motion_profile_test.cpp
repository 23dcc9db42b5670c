/*
 * Reads motion profiles from a temporary text file and checks the trees of elements and the part
 * ids that come out. Name lists are taken from the back, so ids follow that reading order while
 * the finished lists are in file order again. Reading a list uses it up, which decides who gets
 * the children of a shared section and also ends cycles. The tokenizer and the reader of zone
 * lists are tested on their own, and a sweep over damaged profiles checks the rules that each tree
 * must keep.
 */
#include "render/motion/motion_profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/report/message_report.h"
#include "render/motion/motion_reader.h"
#include "render/motion/tokenizer.h"
#include "tests/fixtures/damaged_input.h"

namespace fs = std::filesystem;

namespace {

class MotionProfile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test programs that run at the same time from writing to
        // the same file.
        path = (fs::temp_directory_path() / ("vz_motion_profile_" + std::to_string(::getpid()) + ".MDF")).string();
    }
    void TearDown() override { fs::remove(path); }
    // The number of variants sets how many axis records an element gets.
    void Read(const std::string& text, int variants = 2) {
        std::ofstream(path, std::ios::binary) << text;
        ReadMotionProfile(path, variants, ids, motions);
    }
    static std::vector<std::string> Names(const CMotionElement::List& list) {
        std::vector<std::string> names;
        for (const auto& e : list) names.push_back(e->name);
        return names;
    }
    std::string path;
    PartIdMap ids;
    MotionMap motions;
    MessageReportCapture reports;
};

TEST(Tokenizer, NamesComeOutLastFirstAndEmptyItemsVanish) {
    // Commas, blanks and tabs all separate names, and several in a row count as one.
    CTokenizer tokens(" A,,B \t C, ");
    std::string name = "unchanged";
    std::vector<std::string> got;
    while (tokens.NextToken(name)) got.push_back(name);
    EXPECT_EQ(got, (std::vector<std::string>{"C", "B", "A"}));
    // The call that finds nothing more leaves the name as it was, so it still holds the last one
    // taken.
    EXPECT_EQ(name, "A");
    EXPECT_FALSE(CTokenizer("").NextToken(name));
    EXPECT_FALSE(CTokenizer(" , \t").NextToken(name));
}

TEST_F(MotionProfile, ListsKeepFileOrderWhileIdsFollowTheReadingOrder) {
    Read(
        "[GearDown]\nMotions = A, B, C\n"
        "[A]\nElement = PartA\nRotationRange = 90\nLinearRange = 150\nTenths = 30\n"
        "RotationDirection = -1\nLinearDirection = 1\nElementInStartingPosition = 1\nDisableElementAfterMotion = 1\n"
        "[B]\nElement = PartB\n"
        "[C]\nElement = PartC\n");
    // The map is keyed by the kind of motion, and GearDown is kind 1.
    ASSERT_EQ(motions.size(), 1u);
    const CMotionElement& root = *motions.at(1);
    EXPECT_EQ(root.kind, 1);
    EXPECT_EQ(root.name, "GearDown");
    // The root stands for the whole motion and names no part, so it has no element id.
    EXPECT_EQ(root.elementId, -1);
    EXPECT_EQ(Names(root.motions), (std::vector<std::string>{"A", "B", "C"}));
    // The list is read as C, B, A, so the last name gets the first id, 50.
    EXPECT_EQ(ids, (PartIdMap{{"PartC", 50}, {"PartB", 51}, {"PartA", 52}}));
    const CMotionElement& a = *root.motions[0];
    EXPECT_EQ(a.kind, 0);
    EXPECT_EQ(a.elementId, 52);
    EXPECT_EQ(a.rotationRange, 90.0f);
    EXPECT_EQ(a.linearRange, 150.0f);
    EXPECT_EQ(a.tenths, 30);
    EXPECT_EQ(a.rotationDirection, -1);
    EXPECT_EQ(a.linearDirection, 1);
    EXPECT_EQ(a.inStartingPosition, 1);
    EXPECT_EQ(a.disableAfterMotion, 1);
    // There is one record for each of the two variants, not valid yet because no model has
    // supplied an axis.
    EXPECT_EQ(a.axisRecords.size(), 2u);
    EXPECT_EQ(a.axisRecords[1].valid, 0);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(MotionProfile, KindsAreReadFromRudderDownAndUserDefinedNever) {
    // The sections stand in another order than the one they are read in: Rudder is kind 9, FlapsUp
    // 4 and GearDown 1.
    Read(
        "[UserDefined]\nMotions = U\n[U]\nElement = PartU\n"
        "[GearDown]\nMotions = G\n[G]\nElement = Shared\n"
        "[Rudder]\nMotions = R\n[R]\nElement = Shared\n"
        "[FlapsUp]\nMotions = F\n[F]\nElement = Flap\n");
    EXPECT_EQ(motions.size(), 3u);
    EXPECT_EQ(motions.count(0), 0u);
    // A key is in the map at most once, so a sum of 3 means that each of the three kinds is there.
    EXPECT_EQ(motions.count(4) + motions.count(9) + motions.count(1), 3u);
    // Rudder comes first, so the part it shares with GearDown takes the first id.
    EXPECT_EQ(ids, (PartIdMap{{"Shared", 50}, {"Flap", 51}}));
    EXPECT_EQ(motions.at(1)->motions[0]->elementId, 50);
}

TEST_F(MotionProfile, ARejectedElementLeavesItsSubtreeOutAndAnEmptyMotionIsDropped) {
    // The negative range makes Bad unusable wherever it is named: as a motion's only element,
    // beside a good one and below a good one.
    Read(
        "[FlapsDown]\nMotions = Bad\n"
        "[Bad]\nElement = Flap\nRotationRange = -5\nNext = Child\n"
        "[Child]\nElement = Tab\n"
        "[GearUp]\nMotions = Good, Bad\n"
        "[Good]\nElement = Gear\nNext = Bad, Leaf\n"
        "[Leaf]\nElement = Door\n");
    // FlapsDown had no other element, so the whole motion is left out and not stored with an empty
    // list.
    EXPECT_EQ(motions.count(3), 0u);
    ASSERT_EQ(motions.count(2), 1u);
    const CMotionElement& root = *motions.at(2);
    EXPECT_EQ(Names(root.motions), (std::vector<std::string>{"Good"}));
    EXPECT_EQ(Names(root.motions[0]->children), (std::vector<std::string>{"Leaf"}));
    // The rejected part keeps its id; the child below it is never read.
    EXPECT_EQ(ids.count("Flap"), 1u);
    EXPECT_EQ(ids.count("Tab"), 0u);
    // The message comes once for each of the three places that name Bad.
    EXPECT_EQ(reports.Texts(), (std::vector<std::string>(3, "The range must be positive for motion : Bad\r\n")));
}

TEST_F(MotionProfile, ASectionReadTwiceGetsItsChildrenOnlyTheFirstTime) {
    Read(
        "[GearDown]\nMotions = Left, Right\n"
        "[Left]\nElement = LeftLeg\nNext = Door\n"
        "[Right]\nElement = RightLeg\nNext = Door\n"
        "[Door]\nElement = Door\nNext = Latch\n"
        "[Latch]\nElement = Latch\n");
    const CMotionElement& root = *motions.at(1);
    ASSERT_EQ(Names(root.motions), (std::vector<std::string>{"Left", "Right"}));
    // Right is read first (last-first), so its Door takes the Latch.
    ASSERT_EQ(root.motions[1]->children.size(), 1u);
    EXPECT_EQ(Names(root.motions[1]->children[0]->children), (std::vector<std::string>{"Latch"}));
    ASSERT_EQ(root.motions[0]->children.size(), 1u);
    // Left's Door finds the Next list already used up. The element is still made, only without its
    // Latch.
    EXPECT_TRUE(root.motions[0]->children[0]->children.empty());
}

TEST_F(MotionProfile, ACycleOfNextListsEndsWhenItsListIsConsumed) {
    // This ends only because both readings of the section take names from the same list; a list
    // read afresh each time would nest without end.
    Read("[GearDown]\nMotions = Loop\n[Loop]\nElement = Leg\nNext = Loop, Loop\n");
    const CMotionElement& loop = *motions.at(1)->motions[0];
    // Loop takes one name of its own list for a nested Loop, which takes the other.
    ASSERT_EQ(loop.children.size(), 1u);
    ASSERT_EQ(loop.children[0]->children.size(), 1u);
    EXPECT_TRUE(loop.children[0]->children[0]->children.empty());
}

TEST_F(MotionProfile, AListLongerThan254CharactersIsCutBeforeSplitting) {
    // 25 names of 9 characters and a separator fill 250 characters; "Last12345" then crosses 254.
    std::string list;
    std::string sections;
    for (int i = 0; i < 25; ++i) {
        // Counting from 10000 keeps the number at five digits, so each name has nine characters.
        std::string name = "Name" + std::to_string(10000 + i);
        list += name + ",";
        sections += "[" + name + "]\nElement = P" + std::to_string(i) + "\n";
    }
    // After 250 characters there is room for four more, so the name is cut to "Last". The section
    // added below has that short name, so the cut name still finds an element.
    list += "Last12345";
    sections += "[Last]\nElement = Cut\n";
    Read("[Aileron]\nMotions = " + list + "\n" + sections);
    const CMotionElement& root = *motions.at(7);
    // The 25 full names and the cut one, which is last in file order.
    ASSERT_EQ(root.motions.size(), 26u);
    EXPECT_EQ(root.motions.back()->name, "Last");
    EXPECT_EQ(ids.count("Cut"), 1u);
}

TEST_F(MotionProfile, ZoneListsComeOutLastFirst) {
    std::ofstream(path) << "[Bounding Boxes]\nZoneList = 2,5\nZone_5 = Hull, Deck\n";
    CMotionReader reader(path);
    int zone = 0;
    std::vector<int> zones;
    while (reader.NextZone(zone)) zones.push_back(zone);
    EXPECT_EQ(zones, (std::vector<int>{5, 2}));
    std::string part;
    std::vector<std::string> parts;
    while (reader.NextZonePart("Zone_5", part)) parts.push_back(part);
    EXPECT_EQ(parts, (std::vector<std::string>{"Deck", "Hull"}));
    // Unlike the tokenizer, the zone reader empties the name when the list is at its end.
    EXPECT_EQ(part, "");
    // Zone 2 is in the list but has no line of its own, so it has no parts.
    EXPECT_FALSE(reader.NextZonePart("Zone_2", part));
    std::ofstream(path) << "[Bounding Boxes]\n";
    EXPECT_FALSE(CMotionReader(path).NextZone(zone));
}

// The sweep's suite is named for the fuzz seeds it leaves (scripts/fuzz).
using DamagedMotionProfile = MotionProfile;

TEST_F(DamagedMotionProfile, ProfilesReadIntoWellFormedTrees) {
    // The text to be damaged already has the harder cases: Left names itself as its child, Door is
    // shared, and one range is negative.
    const std::string valid =
        "[GearDown]\nMotions = Left, Right\n[GearUp]\nMotions = Right\n"
        "[Left]\nElement = LeftLeg\nRotationRange = 90\nTenths = 20\nNext = Door, Left\n"
        "[Right]\nElement = RightLeg\nRotationRange = 90\nLinearRange = -4\nNext = Door\n"
        "[Door]\nElement = Door\nRotationRange = 30\nRotationAxis = DoorAxis\n"
        "[Bounding Boxes]\nZoneList = 1, 2\nZone_1 = Hull\n";
    fixtures::SweepDamagedCopies(fixtures::Bytes(valid), 5, 300, [&](const std::vector<uint8_t>& bytes) {
        // New maps for each copy, so the checks below see only what that copy produced.
        PartIdMap partIds;
        MotionMap trees;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ReadMotionProfile(path, 2, partIds, trees);
        for (const auto& [kind, root] : trees) {
            // Kind 0 is never read and 9 is the highest, and a motion without elements is not
            // kept.
            ASSERT_GE(kind, 1);
            ASSERT_LE(kind, 9);
            ASSERT_FALSE(root->motions.empty());
            VisitElementsDepthFirst(root->motions, [&](CMotionElement& e) {
                EXPECT_GE(e.rotationRange, 0.0f);
                EXPECT_GE(e.elementId, kFirstElementId);
                // Ids are given out without gaps, one for each part name, so the size of the map
                // sets the upper bound.
                EXPECT_LT(e.elementId, kFirstElementId + static_cast<int32_t>(partIds.size()));
                EXPECT_EQ(e.axisRecords.size(), 2u);
            });
        }
    });
}

TEST_F(MotionProfile, AModelWithoutProfileHasNoMotions) {
    EXPECT_FALSE(FindMotionProfile((fs::temp_directory_path() / "vz_no_such_model.mdl").string()).has_value());
    // An empty file is enough, since only its presence beside the model is asked for.
    std::ofstream(path) << "";
    // Swaps the four characters of ".MDF" for the model's ending; the search must come back with
    // the profile's own path.
    std::string model = path.substr(0, path.size() - 4) + ".mdl";
    EXPECT_EQ(FindMotionProfile(model).value_or(""), path);
}

}  // namespace

/*
 * Builds a motion profile as text, writes it to a file and reads it back through two routes.
 * ReadMotionProfile gives the tree of moving elements, while CMotionReader is asked directly for
 * axis names, rules and zones. The refusal test starts from the same sample and damages one thing
 * at a time, so the sample itself must stay valid.
 */
#include "tools/kit/profile/profile_writer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "render/motion/motion_profile.h"
#include "render/motion/motion_reader.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Two motions share four elements: the first moves both legs, and the left leg leads on to the
// door. Motions and elements refer to each other by section name, so each name used must have its
// element.
MotionProfileSource SampleProfile() {
    MotionProfileSource p;
    p.motions = {{1, {"LeftLeg", "RightLeg"}}, {3, {"Flap"}}};
    ProfileElement left;
    left.section = "LeftLeg";
    left.part = "Left Gear";
    left.rotationRange = 90;
    left.tenths = 30;
    left.rotationDirection = -1;
    left.rotationAxis = "LeftAxis";
    left.rotationAxisRule = 3;
    left.next = {"Door"};
    // The right leg starts as a copy of the left. Its list of followers is cleared, so the door
    // hangs on the left leg alone.
    ProfileElement right = left;
    right.section = "RightLeg";
    right.part = "Right Gear";
    right.next.clear();
    ProfileElement door;
    door.section = "Door";
    door.part = "GearDoor";
    door.linearRange = 150;
    door.linearDirection = 1;
    door.linearAxis = "DoorAxis";
    door.linearAxisRule = 6;
    door.inStartingPosition = true;
    door.disableAfterMotion = true;
    ProfileElement flap;
    flap.section = "Flap";
    flap.part = "Flaps";
    // The other fields of the flap keep their defaults, so an element with little filled in is
    // written as well.
    flap.rotationRange = 40;
    p.elements = {left, right, door, flap};
    p.zones = {{1, {"Hull", "Tail"}}, {7, {"Wing"}}};
    return p;
}

TEST(ProfileWriter, RoundTripsThroughTheMotionReader) {
    TempDir dir;
    std::string text, error;
    ASSERT_TRUE(BuildMotionProfile(SampleProfile(), text, error)) << error;
    const std::string path = dir.File("Plane.MDF");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens the file. Binary mode keeps the line ends as built.
    std::ofstream(path, std::ios::binary) << text;

    PartIdMap ids;
    MotionMap motions;
    // Fills both maps: part names to ids, and motion kinds to elements. The ids are looked up by
    // name below, so the test does not depend on how they are numbered.
    ReadMotionProfile(path, 1, ids, motions);
    ASSERT_EQ(motions.size(), 2u);
    const CMotionElement& gear = *motions.at(1);
    ASSERT_EQ(gear.motions.size(), 2u);
    const CMotionElement& left = *gear.motions[0];
    EXPECT_EQ(left.name, "LeftLeg");
    EXPECT_EQ(left.elementId, ids.at("Left Gear"));
    EXPECT_EQ(left.rotationRange, 90.0f);
    EXPECT_EQ(left.tenths, 30);
    EXPECT_EQ(left.rotationDirection, -1);
    ASSERT_EQ(left.children.size(), 1u);
    // The door is reached only through the left leg's children, which shows that the section name
    // in its list was resolved to an element.
    const CMotionElement& door = *left.children[0];
    EXPECT_EQ(door.linearRange, 150.0f);
    EXPECT_EQ(door.linearDirection, 1);
    EXPECT_EQ(door.inStartingPosition, 1);
    EXPECT_EQ(door.disableAfterMotion, 1);
    EXPECT_EQ(gear.motions[1]->elementId, ids.at("Right Gear"));
    EXPECT_EQ(motions.at(3)->motions[0]->rotationRange, 40.0f);

    CMotionReader reader(path);
    std::string name;
    int rule = -1;
    reader.Key(MotionKey::RotationAxis).GetString("LeftLeg", name);
    EXPECT_EQ(name, "LeftAxis");
    EXPECT_EQ(reader.Key(MotionKey::RotationAxisRule).GetInt("LeftLeg", rule), 3);
    reader.Key(MotionKey::LinearAxis).GetString("Door", name);
    EXPECT_EQ(name, "DoorAxis");
    EXPECT_EQ(reader.Key(MotionKey::LinearAxisRule).GetInt("Door", rule), 6);
    // The string still holds "DoorAxis" from the call above, so the empty result shows that a
    // missing key overwrites the old value.
    reader.Key(MotionKey::RotationAxis).GetString("Door", name);
    EXPECT_EQ(name, "");
    int zone = 0;
    std::vector<int> zones;
    while (reader.NextZone(zone)) zones.push_back(zone);
    // The reader hands zones out last first: 1 and 7 were written, 7 and 1 come back. The parts of
    // a zone are reversed in the same way.
    EXPECT_EQ(zones, (std::vector<int>{7, 1}));
    std::vector<std::string> parts;
    while (reader.NextZonePart("Zone_1", name)) parts.push_back(name);
    EXPECT_EQ(parts, (std::vector<std::string>{"Tail", "Hull"}));
}

TEST(ProfileWriter, RefusesWhatTheGameWouldReadOtherwise) {
    // Each case names a fault and the change that causes it. The lambdas capture nothing, which is
    // what lets them be stored as plain function pointers.
    struct Case {
        const char* what;
        void (*damage)(MotionProfileSource&);
    } cases[] = {
        {"kind 0", [](MotionProfileSource& p) { p.motions[0].kind = 0; }},
        {"kind twice", [](MotionProfileSource& p) { p.motions[1].kind = 1; }},
        {"empty motion", [](MotionProfileSource& p) { p.motions[1].elements.clear(); }},
        {"missing section", [](MotionProfileSource& p) { p.motions[0].elements.push_back("Nowhere"); }},
        {"missing child", [](MotionProfileSource& p) { p.elements[0].next = {"Nowhere"}; }},
        {"section twice", [](MotionProfileSource& p) { p.elements[3].section = "door"; }},
        {"fixed section", [](MotionProfileSource& p) { p.elements[3].section = "Rudder"; }},
        {"blank in a list", [](MotionProfileSource& p) { p.zones[0].parts = {"Hull Tail"}; }},
        {"negative range", [](MotionProfileSource& p) { p.elements[3].rotationRange = -1; }},
        {"rule 7", [](MotionProfileSource& p) { p.elements[3].linearAxisRule = 7; }},
        {"zone twice", [](MotionProfileSource& p) { p.zones[1].zone = 1; }},
        {"zone without parts", [](MotionProfileSource& p) { p.zones[1].parts.clear(); }},
        {"bracket in a part", [](MotionProfileSource& p) { p.elements[3].part = "[Flaps]"; }},
        {"long list", [](MotionProfileSource& p) { p.zones[1].parts.assign(30, "TenLetters"); }},
    };
    for (const Case& c : cases) {
        // A fresh sample for each case, so that one case's damage does not carry over and hide
        // whether the next is noticed.
        MotionProfileSource p = SampleProfile();
        c.damage(p);
        std::string text, error;
        EXPECT_FALSE(BuildMotionProfile(p, text, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace

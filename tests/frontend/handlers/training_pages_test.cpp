// The training menu and the two training set-up pages on their built records.
#include <gtest/gtest.h>

#include <string>

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_builders.h"
#include "tests/frontend/handlers/page_handler_fixture.h"

using handler_fixture::PageHandlerTest;

namespace {

// Drives the training menu and its air-to-air and air-to-ground set-up pages through the shared
// handler fixture. Each class builds one page with its handler; a test then enters it, clicks or
// hovers named spots, and reads the sounds, the pending switch, the shown frames and the world.
// The set-up pages keep a choice in their elements as well as in the world, so several tests
// compare what is shown with what is stored. Menu events carry words and values from one page to
// another.
class TrainingMenu : public PageHandlerTest {
protected:
    void SetUp() override {
        PageHandlerTest::SetUp();
        Build(InitTrainingCatalogPage, sel_TrainingCatalog);
    }
};

TEST_F(TrainingMenu, EachExerciseRecordsItsKindAndGoesToItsPage) {
    const struct {
        const char* spot;
        std::string sound, to;
        int32_t kind;
        const char* event;
    } cases[] = {
        {"landing & take off", "8", "18", 1, "LandingTakeOff"},
        {"air 2 ground", "8", "23", 2, nullptr},
        {"air 2 air", "8", "22", 3, nullptr},
        {"carrier ops", "8", "18", 4, "Carrier"},
        {"learn ctr btn", "0", "6 back", 0, nullptr},
        {"prev", "0", "6 back", 0, nullptr},
        {"exit", "0", "46", 0, nullptr},
    };
    for (const auto& c : cases) {
        // Each case starts with no event, no exercise and no pending switch, so the checks of slot
        // 0 and slot -1 below speak for this click alone.
        ResetMenuModule();
        Menu().world = &k.world;
        k.world.currentPilot->TrainingExercise = 0;
        page.switchPending = page.backSkipOnce = 0;
        Click(c.spot);
        EXPECT_EQ(Sounds(), c.sound) << c.spot;
        EXPECT_EQ(Switch(), c.to) << c.spot;
        EXPECT_EQ(k.world.currentPilot->TrainingExercise, c.kind) << c.spot;
        // The two exercises that go straight to page 18 leave an event of kind 2 with their word.
        // The air-to-air and air-to-ground choices leave none here: their own pages send it from
        // the configuration button.
        const int32_t slot = FindMenuEvent(2);
        if (c.event) {
            ASSERT_EQ(slot, 0) << c.spot;
            EXPECT_STREQ(GetMenuEventText(slot), c.event);
            EXPECT_EQ(GetMenuEventValueA(slot) + GetMenuEventValueB(slot), 0);
        } else {
            EXPECT_EQ(slot, -1) << c.spot;
        }
    }
}

TEST_F(TrainingMenu, AClickWithoutAHitDoesNothing) {
    EXPECT_EQ(Send(kMenuClick, nullptr), 1);
    EXPECT_EQ(Sounds(), "");
    EXPECT_EQ(Switch(), "stay");
    EXPECT_EQ(FindMenuEvent(2), -1);
}

class AirToAir : public PageHandlerTest {
protected:
    void SetUp() override {
        PageHandlerTest::SetUp();
        Build(InitAir2AirPage, sel_TrainAir2Air);
    }
    // Group g's type and level words, as "type/level" when its four slots agree.
    std::string Group(int g) {
        const TrainingA2A& a = k.world.trainingA2A;
        // The twelve opponents lie in three runs of four, so group 1 is slots 4 to 7. The page
        // writes whole groups, and "mixed" tells of a write that reached only some of the slots.
        for (int s = 1; s < 4; ++s)
            if (a.types[4 * g + s] != a.types[4 * g] || a.levels[4 * g + s] != a.levels[4 * g]) return "mixed";
        return std::to_string(a.types[4 * g]) + "/" + std::to_string(a.levels[4 * g]);
    }
    // The group's aircraft frame and the lit level button (0 none).
    std::string Shows(const char* group) {
        std::string lit = "0";
        for (int n = 1; n <= 4; ++n) {
            // The chosen level is the button that is shown but not live. Being shown is not
            // enough, as hovering also shows a level without choosing it.
            const std::string name = std::string(group) + " lev " + std::to_string(n);
            if (Shown(name.c_str()) && !Live(name.c_str())) lit = std::to_string(n);
        }
        return "frame " + std::to_string(Frame((std::string(group) + " AC").c_str())) + " lev " + lit;
    }
};

TEST_F(AirToAir, TheWorldsPresetsShowOnEntry) {
    Enter();
    // The presets are type words 14, 11 and 22 with level words 0, 1 and 2. Buttons count from 1,
    // so level word 0 lights button 1.
    EXPECT_EQ(Shows("grp A"), "frame 5 lev 1");
    EXPECT_EQ(Shows("grp B"), "frame 1 lev 2");
    EXPECT_EQ(Shows("grp C"), "frame 10 lev 3");
}

TEST_F(AirToAir, TheArrowsWrapRoundTheTwentyAircraft) {
    k.world.trainingA2A.types[0] = 23;  // JackKnife, frame 19
    Enter();
    // Frames run from 0 to 19, so a step right from 19 gives frame 0, type word 12, and the step
    // left afterwards returns to 19, type word 23.
    Click("grp A rt arrow");
    EXPECT_EQ(Sounds(), "8");
    EXPECT_EQ(Shows("grp A"), "frame 0 lev 1");
    // Only slot 0 was set to 23 above; that all four slots now agree shows the arrow writes the
    // whole group.
    EXPECT_EQ(Group(0), "12/0");
    EXPECT_EQ(Shown("grp A rt arrow action"), 1);
    Click("grp A lt arrow");
    EXPECT_EQ(Frame("grp A AC"), 19);
    EXPECT_EQ(Group(0), "23/0");

    page.visible[Element("grp B lt arrow")] = 0;
    Click("grp B lt arrow");
    // The first 8 belongs to the left arrow of group A, whose sound had not been read yet; the
    // second is the hidden arrow's.
    EXPECT_EQ(Sounds(), "8 8") << "a hidden arrow gives only its sound";
    EXPECT_EQ(Group(1), "11/1");
}

TEST_F(AirToAir, TheListsChoiceComesBackToItsGroup) {
    Enter();
    Click("grp C AC list");
    EXPECT_EQ(Switch(), "35");
    ASSERT_EQ(FindMenuEvent(1), 0);
    EXPECT_STREQ(GetMenuEventText(0), "grp C");
    // The event counts groups from 1, so group C is 3, while Group() counts it as 2.
    EXPECT_EQ(GetMenuEventValueA(0), 3);

    // The list answers with the type and the group.
    RemoveMenuEvent(0);
    // Type word 20 for group 3: entry uses the event up and changes that group's type, leaving its
    // level word at 2 and the other groups at their presets.
    AddMenuEvent(1, "", 20, 3);
    Enter();
    EXPECT_EQ(FindMenuEvent(1), -1);
    EXPECT_EQ(Shows("grp C"), "frame 8 lev 3");
    EXPECT_EQ(Group(2), "20/2");
    EXPECT_EQ(Group(0) + " " + Group(1), "14/0 11/1");
}

TEST_F(AirToAir, OddWorldWordsShowFrameZeroAndNoLevel) {
    k.world.trainingA2A.types[4] = 9;  // no picture of its own
    // Slot 4 is the first of group B, and the page shows a group by its first slot, so spoiling
    // this one slot is enough.
    k.world.trainingA2A.levels[4] = 7;
    AddMenuEvent(1, "", 20, 5);  // a group the page lacks
    Enter();
    EXPECT_EQ(FindMenuEvent(1), -1);
    EXPECT_EQ(Shows("grp B"), "frame 0 lev 0");
    // The launch stores what is shown: frame 0 gives type word 12 in all four slots, so the odd 9
    // is replaced.
    Click("launch tube btn");
    EXPECT_EQ(Group(1), "12/1") << "no lit button stores level word 1";
}

TEST_F(AirToAir, AHoveredLevelIsNotStoredAndTheLaunchWritesAllGroups) {
    Enter();
    // With the type words zeroed after entry, the ones found after the launch must have come from
    // the page's own elements and cannot be left-over presets.
    for (uint32_t& t : k.world.trainingA2A.types) t = 0;
    Hover("grp B lev 4");
    EXPECT_EQ(Shown("grp B lev 4"), 1);
    EXPECT_EQ(Shown("grp B hilite"), 1);
    Click("grp A lev 3");
    EXPECT_EQ(Shows("grp A"), "frame 5 lev 3");
    // Reading the sounds also clears them, so the next check hears the launch alone.
    Sounds();
    Click("launch tube btn");
    EXPECT_EQ(Sounds(), "0");
    // Group A has level word 2 from its clicked button 3. Group B keeps 1, though its button 4 was
    // hovered.
    EXPECT_EQ(Group(0) + " " + Group(1) + " " + Group(2), "14/2 11/1 22/2");
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeAirToAirTraining));
    EXPECT_EQ(GetPilotSaveFlag(), 1);
}

TEST_F(AirToAir, ConfigAircraftPassesTheKindOnAndStores) {
    Enter();
    for (uint32_t& t : k.world.trainingA2A.types) t = 0;
    Click("config AC btn");
    EXPECT_EQ(Switch(), "18");
    ASSERT_EQ(FindMenuEvent(2), 0);
    EXPECT_STREQ(GetMenuEventText(0), "Air2Air");
    // The configuration button stores all groups just as the launch does, but the menu result
    // stays, so no flight starts.
    EXPECT_EQ(Group(0) + " " + Group(1) + " " + Group(2), "14/0 11/1 22/2");
    EXPECT_EQ(GetMenuResult(), kMenuStay);
}

class AirToGround : public PageHandlerTest {
protected:
    void SetUp() override {
        PageHandlerTest::SetUp();
        Build(InitAir2GroundPage, sel_TrainAir2Ground);
    }
    std::string Hilite(const char* name) {
        // Frame and position are joined, as in "1@1", because the highlight has to change its
        // picture and its place together.
        return std::to_string(Frame(name)) + "@" + std::to_string(page.positionIndex[Element(name)]);
    }
};

TEST_F(AirToGround, SelectBaseGoesRoundTheThreeBases) {
    Enter();
    std::string bases;
    // The page starts at variant 0, so three clicks pass through 1 and 2 and come back to 0.
    for (int i = 0; i < 3; ++i) {
        Click("select base btn");
        bases += Hilite("base hilites") + "=" + std::to_string(k.world.airToGroundVariant) + " ";
    }
    EXPECT_EQ(bases, "1@1=1 2@2=2 0@0=0 ");
    EXPECT_EQ(Sounds(), "8 8 8");
    EXPECT_EQ(Shown("select base action"), 1);
}

TEST_F(AirToGround, TheVariantShowsOnEntryAndTheLaunchFliesIt) {
    k.world.airToGroundVariant = 2;
    Enter();
    EXPECT_EQ(Hilite("base hilites"), "2@2");
    Click("launch tube btn");
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeAirToGroundTraining));
    EXPECT_EQ(GetMenuResult(), kMenuFly);

    // The world's word may lie past the last base; the highlight then stops at 2 and does not
    // index beyond its frames.
    k.world.airToGroundVariant = 9;
    Enter();
    EXPECT_EQ(Hilite("base hilites"), "2@2") << "any later variant flies base C";
}

TEST_F(AirToGround, NextTargetChangesOnlyTheDescription) {
    Enter();
    // Changed behind the page's back after entry: if the target button wrote the base, this 1
    // would not survive the two clicks.
    k.world.airToGroundVariant = 1;
    Click("next btn");
    Click("next btn");
    EXPECT_EQ(Hilite("target hilites"), "2@2");
    // Two clicks bring the picture, the name and the description to frame 2 each, 6 in sum.
    EXPECT_EQ(Frame("image win") + Frame("name win") + Frame("description win"), 6);
    EXPECT_EQ(k.world.airToGroundVariant, 1u);
    Click("config AC btn");
    EXPECT_EQ(Switch(), "18");
    EXPECT_STREQ(GetMenuEventText(FindMenuEvent(2)), "Air2Ground");
}

}  // namespace

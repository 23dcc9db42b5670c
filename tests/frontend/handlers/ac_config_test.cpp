// The aircraft and weapon configuration pages on their built records: page 18 for the
// campaign and for training, page 44 for the online arena with a faked damage query.
#include <gtest/gtest.h>

#include <string>

#include "app/kernel/arena_damage_query.h"
#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_events.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/page_builders.h"
#include "tests/frontend/handlers/page_handler_fixture.h"

using handler_fixture::PageHandlerTest;

namespace {

// Drives the two configuration handlers by clicks on named hot-spots and checks the pictures, the
// sounds and what is left in the pilot and the world. Pilot, world and menu events are set up
// before Enter(), because the handlers read them on entry. Sounds() gives what was posted since
// its last call, so where it stands decides which clicks a check covers. The campaign keeps its
// weapons in the pilot's first set, training in the second, and the online page keeps its choice
// in the world's netChoice.
constexpr const char* kBlanks[10] = {
    "Vorur Odod blank",      "Vorur OdodB blank", "Vorur Odod2 blank", "Ride Zire blank",   "Ride ZireD blank",
    "Super Ride Zire blank", "Vurera Vode blank", "Dozize blank",      "Didur Eziri blank", "Duridev blank"};

// NumAvl follows from the stores: two for the wings and one for the centre, so wing 3 with centre
// 4 reads n3 and a centre store alone reads n1.
std::string Set(const CPlayerData::WeaponSet& s) {
    return "n" + std::to_string(s.NumAvl) + " wing " + std::to_string(s.wingStoreType) + " centre " +
           std::to_string(s.centerStoreType);
}

// One handler serves both uses of page 18. A menu event of type 2 makes the entry a training
// flight; without one it is the campaign's.
class AircraftConfig : public PageHandlerTest {
protected:
    void SetUp() override {
        PageHandlerTest::SetUp();
        Build(InitACConfigPage, sel_ACConfig);
        // A campaign launch hands this page on as the world's returnPage.
        page.backPageId = 10;
    }
    CPlayerData& Pilot() { return *k.world.currentPilot; }
    // The entry of a training flight of that kind, flown in the aircraft of that id.
    void EnterTraining(const char* kind, int32_t aircraft) {
        k.world.trainingAircraft = aircraft;
        AddMenuEvent(2, kind, 0, 0);
        Enter();
        // Drops the sounds of the entry, so that a test's first check hears only its own clicks.
        Sounds();
    }
    // The shown blanks, as a string of ten 0s and 1s.
    std::string Blanks() {
        // Digit i belongs to kBlanks[i], and 1 means the aircraft is covered. Aircraft 3 in the
        // campaign gives 1110111111, with the only 0 at index 3. Shown() has to be 0 or 1 for this
        // to stay one character per blank.
        std::string shown;
        for (const char* blank : kBlanks) shown += char('0' + Shown(blank));
        return shown;
    }
    // The wings and centre pictures: their frames, or "-" while hidden.
    std::string Pictures() {
        // Frame 0 is a real picture, the APL-25 on the centre, so a hidden picture needs a mark of
        // its own.
        auto one = [&](const char* name) { return Shown(name) ? std::to_string(Frame(name)) : std::string("-"); };
        return "wings " + one("Weapon Pics Wings") + " centre " + one("Weapon Pics Center");
    }
};

TEST_F(AircraftConfig, TheCampaignShowsThePilotsAircraftAndOnlyTheWeaponsItOwns) {
    Pilot().aircraft = 3;
    Pilot().SetInventoryWeapon(2);  // ACP
    Enter();
    EXPECT_EQ(Blanks(), "1110111111");
    EXPECT_EQ(Frame("AC Pics"), 3);
    EXPECT_EQ(Shown("ACP btn"), 1);
    // Weapons the pilot does not own are neither drawn nor clickable, so both terms have to be 0.
    for (const char* name : {"EPSP btn", "ML-50 btn", "APL-25 btn", "Z-ACP btn", "WPP btn", "HP-200 btn"})
        EXPECT_EQ(Live(name) + Shown(name), 0) << name;
    Sounds();

    // Neither another aircraft nor an unowned weapon reacts in the campaign. The one Sounds()
    // below covers both clicks.
    Click("Vurera Vode btn");
    Click("btn 1");  // EPSP, not owned
    EXPECT_EQ(Sounds(), "");
    EXPECT_EQ(Frame("AC Pics"), 3);
    EXPECT_EQ(Pictures(), "wings - centre -");

    Click("btn 4");
    EXPECT_EQ(Sounds(), "8");
    EXPECT_EQ(Pictures(), "wings 2 centre -");
    EXPECT_EQ(Shown("weapon placement left") + Shown("weapon placement right") + Live("rtn wing btn"), 3);

    Click("launch tube btn");
    EXPECT_EQ(Sounds(), "0");
    EXPECT_EQ(Set(Pilot().firstWeaponSet), "n2 wing 2 centre 0");
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeCampaign));
    EXPECT_EQ(k.world.currentPage, 18u);
    EXPECT_EQ(k.world.returnPage, 10u) << "the campaign page the configuration was opened from";
}

// Wings frame 5 is the picture for a weapon that does not fit. It appears with the usual sound 8,
// but no placement marker or return button comes with it.
TEST_F(AircraftConfig, AWeaponTheAircraftCannotCarryShowsSoAndPlacesNothing) {
    EnterTraining("LandingTakeOff", 0);
    EXPECT_EQ(Blanks(), "0000000000");
    Click("btn 4");  // ACP on the first aircraft
    EXPECT_EQ(Sounds(), "8");
    EXPECT_EQ(Pictures(), "wings 5 centre -");
    EXPECT_EQ(Shown("weapon placement left") + Live("rtn wing btn"), 0);
    Click("btn 9");
    EXPECT_EQ(Sounds(), "") << "nothing was placed to return";

    // Gives the second set a weapon first, so that the zeros below show the launch storing an
    // empty choice and not a set nobody touched.
    Pilot().SelectWeapon2(1);
    Click("launch tube btn");
    EXPECT_EQ(Set(Pilot().secondWeaponSet), "n0 wing 0 centre 0");
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeLandingTraining));
    EXPECT_EQ(k.world.trainingAircraft, 0);
    EXPECT_EQ(GetPilotSaveFlag(), 1);
}

// Picture number and aircraft id part ways for this side: the Didur Eziri is frame 8 but is stored
// as id 12.
TEST_F(AircraftConfig, ADaduzAircraftTakesOnlyItsSidesWeaponsAndWhatItCanCarry) {
    EnterTraining("Carrier", 0);
    Click("Didur Eziri btn");
    EXPECT_EQ(Sounds(), "8");
    EXPECT_EQ(Frame("AC Pics"), 8);
    EXPECT_EQ(Shown("WPP btn") + Live("WPP btn") + Shown("EPSP btn"), 2);
    Click("btn 1");
    EXPECT_EQ(Sounds(), "") << "a USA weapon on a Daduz aircraft";
    Click("btn 7");  // HP-200
    // Centre frame 2 is the centre's picture for a weapon that does not fit, which is why the
    // launch below stores centre 0 while the WPP on the wings is kept as 5.
    EXPECT_EQ(Pictures(), "wings - centre 2");
    Click("btn 6");  // WPP
    EXPECT_EQ(Pictures(), "wings 4 centre 2");
    EXPECT_EQ(Shown("weapon placement left"), 1);

    Click("launch tube btn");
    EXPECT_EQ(Set(Pilot().secondWeaponSet), "n2 wing 5 centre 0");
    EXPECT_EQ(k.world.trainingAircraft, 12);
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeCarrierTraining));
}

TEST_F(AircraftConfig, TheMissionKindPicksTheTrainingFlight) {
    const struct {
        const char* kind;
        GameMode mode;
    } cases[] = {{"LandingTakeOff", kModeLandingTraining},
                 {"Air2Ground", kModeAirToGroundTraining},
                 {"Air2Air", kModeAirToAirTraining},
                 {"Carrier", kModeCarrierTraining}};
    // The same page record is entered again for each kind, so a launch must leave no event behind
    // that the next round could pick up.
    for (const auto& c : cases) {
        EnterTraining(c.kind, 0);
        Click("launch tube btn");
        EXPECT_EQ(k.world.gameMode, uint32_t(c.mode)) << c.kind;
        EXPECT_EQ(FindMenuEvent(2), -1) << "the launch does not put the kind back";
    }
}

// Leaving by config has to keep the event of type 2, or the way back from the settings page would
// be taken for a campaign entry.
TEST_F(AircraftConfig, ConfigPutsTheKindBackAndTheNextEntryRestoresTheChoice) {
    EnterTraining("Air2Air", 0);
    Click("Super Ride Zire btn");
    Click("btn 3");  // ML-50
    Click("btn 2");  // APL-25
    Click("config");
    EXPECT_EQ(Sounds(), "8 8 8 0");
    EXPECT_EQ(Switch(), "70");
    EXPECT_EQ(k.world.trainingAircraft, 5);
    EXPECT_EQ(Set(Pilot().secondWeaponSet), "n3 wing 3 centre 4");
    // FindMenuEvent() gives a slot, or -1 for none; the text is then read from that same slot 0.
    ASSERT_EQ(FindMenuEvent(2), 0);
    EXPECT_STREQ(GetMenuEventText(0), "Air2Air");

    // The settings page leads back here; the page record forgot nothing, but the entry shows
    // the stored choice either way.
    Click("btn 9");
    // The return button changes only what the page shows here. The stored set still has wing 3, so
    // the next entry brings wings frame 1 back.
    EXPECT_EQ(Pictures(), "wings - centre 0");
    // Stands in for the switch to page 70 having been carried out, before the page is entered
    // again.
    page.switchPending = 0;
    Enter();
    EXPECT_EQ(Frame("AC Pics"), 5);
    EXPECT_EQ(Pictures(), "wings 1 centre 0");
    Click("launch tube btn");
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeAirToAirTraining));
}

TEST_F(AircraftConfig, AReturnButtonTakesThePlacedWeaponAway) {
    Pilot().aircraft = 4;
    Pilot().SetInventoryWeapon(4);
    // The weapon is owned and already chosen before the entry, so there is a stored choice for the
    // return button to undo.
    Pilot().SelectWeapon(4);
    Enter();
    Click("btn 2");
    EXPECT_EQ(Pictures(), "wings - centre 0");
    Sounds();
    Click("btn 10");
    EXPECT_EQ(Sounds(), "8");
    EXPECT_EQ(Pictures(), "wings - centre -");
    EXPECT_EQ(Shown("weapon placement center") + Live("rtn center btn"), 0);
    // Read without a launch: in the campaign the pilot's set is already empty while the page is
    // still open.
    EXPECT_EQ(Set(Pilot().firstWeaponSet), "n0 wing 0 centre 0");
}

// Answers the handler's damage query with preset values and keeps the object id it was asked for;
// asked stays -1 until the first query.
class FakeArena : public ArenaDamageQuery {
public:
    bool GetObjectDamage(int objectId, uint32_t* percent) override {
        asked = objectId;
        *percent = damage;
        // The damage is written even when the answer is false, so a handler must go by the result
        // and not by the number.
        return known;
    }
    bool known = true;
    uint32_t damage = 0;
    int asked = -1;
};

class OnlineConfig : public PageHandlerTest {
protected:
    void SetUp() override {
        PageHandlerTest::SetUp();
        // No handler is passed because this one takes an extra argument; Send() below calls it
        // directly instead.
        Build(InitOnlineACConfigPage, nullptr);
    }
    int Send(int32_t message, HotSpotHit* h) override { return sel_OnlineACConfig(message, h, &page, 0, &k.world); }
    NetChoice& Choice() { return k.world.netChoice; }
    std::string Stored() {
        return std::to_string(Choice().aircraftType) + " wing " + std::to_string(Choice().wingStoreType) + " centre " +
               std::to_string(Choice().centerStoreType);
    }
    FakeArena arena;
};

// Aircraft 12 does not belong to side 0, so the entry falls back to aircraft 0 and clears both
// stores. It also uses up the event of type 4.
TEST_F(OnlineConfig, AnAircraftOfTheOtherSideIsReplacedOnEntry) {
    Choice().onlineSide = 0;
    Choice().aircraftType = 12;
    Choice().wingStoreType = 5;
    Choice().centerStoreType = 7;
    AddMenuEvent(4, "arena", 1, 2);
    Enter();
    EXPECT_EQ(Stored(), "0 wing 0 centre 0");
    EXPECT_EQ(FindMenuEvent(4), -1);
    EXPECT_EQ(Frame("AC Pics"), 0);
    EXPECT_EQ(Shown("Vorur Odod blank") + Shown("Vurera Vode blank"), 0);
    EXPECT_EQ(Shown("Dozize blank") + Shown("Duridev blank"), 2);

    // The centre store is not set again: the 0 expected below is left from the first entry.
    Choice().onlineSide = 1;
    Choice().aircraftType = 13;
    Choice().wingStoreType = 6;
    Enter();
    EXPECT_EQ(Stored(), "13 wing 6 centre 0") << "the side's own aircraft and stores stay";
    EXPECT_EQ(Frame("Weapon Pics Wings"), 3);
}

TEST_F(OnlineConfig, EveryChoiceGoesIntoTheWorldAtOnce) {
    Enter();
    Click("Didur Eziri btn");
    EXPECT_EQ(Sounds(), "") << "a Daduz aircraft for a USA pilot";
    Click("Vorur Odod2 btn");
    Click("btn 3");
    Click("btn 2");
    EXPECT_EQ(Stored(), "2 wing 3 centre 4");
    Click("btn 9");
    EXPECT_EQ(Stored(), "2 wing 0 centre 4");
    // Leaving by prev also carries the stores over into the pilot's first weapon set.
    Click("prev");
    EXPECT_EQ(Set(k.world.currentPilot->firstWeaponSet), "n1 wing 0 centre 4");
}

// A launch needs a session, a known damage and a base below 100 percent; 100 leads to page 39 and
// 99 still flies.
TEST_F(OnlineConfig, TheLaunchAsksForTheBasesDamage) {
    Choice().launchSite = 7;
    Enter();
    Sounds();
    Click("launch tube btn");
    EXPECT_EQ(GetMenuResult(), kMenuStay) << "no arena session";
    EXPECT_EQ(Switch(), "stay");

    k.world.arenaDamage = &arena;
    arena.known = false;
    Click("launch tube btn");
    EXPECT_EQ(arena.asked, 7);
    EXPECT_EQ(GetMenuResult(), kMenuStay) << "the damage is not known";

    arena.known = true;
    arena.damage = 100;
    Click("launch tube btn");
    EXPECT_EQ(Switch(), "39");
    EXPECT_EQ(GetMenuResult(), kMenuStay);
    // Covers all three refused launches, since nothing has read the sounds since the entry.
    EXPECT_EQ(Sounds(), "");

    // The switch to page 39 is still pending; cleared, it cannot be mistaken for a result of the
    // next launch.
    page.switchPending = 0;
    arena.damage = 99;
    k.world.savePilot = 0;
    Click("launch tube btn");
    EXPECT_EQ(GetMenuResult(), kMenuFly);
    EXPECT_EQ(k.world.gameMode, uint32_t(kModeOnline));
    EXPECT_EQ(GetPilotSaveFlag(), 1);
    EXPECT_EQ(Switch(), "stay");
    // The arena belongs to this fixture and is destroyed before the base fixture's world, which
    // must not keep a pointer to it.
    k.world.arenaDamage = nullptr;
}

TEST_F(OnlineConfig, ExitEndsTheProgram) {
    Enter();
    Click("exit");
    EXPECT_EQ(services.quitRequests, 1);
}

}  // namespace

// Which keys act where: each key with and without Shift, in a cockpit or an outside view, in
// and outside developer mode, in and outside a network game.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "tests/sim/aircraft/keys_fixture.h"

namespace {

using fixtures::KeyCommands;

// Separate enum types keep the flags of a row in order: swapping two of them does not compile, as
// plain bools would. They still convert to the integer flags of the world and the aircraft.
enum Shift : bool { kPlain = false, kShifted = true };
enum View : bool { kOutside = false, kCockpit = true };
enum Developer : bool { kPlayer = false, kDeveloper = true };
enum Net : bool { kAlone = false, kNetGame = true };

constexpr uint32_t kNumpad2 = 0x62, kNumpad5 = 0x65, kNumpad6 = 0x66;

// One key press under one set of conditions. The setup adds whatever the flags cannot express, and
// the observer reduces the outcome to a single integer that is compared with the expected one.
// Lambdas fit both pointers as long as they capture nothing.
struct Row {
    const char* name;
    uint32_t vk;
    Shift shift;
    View view;
    Developer developer;
    Net net;
    void (*setup)(KeyCommands&);  // may be null
    int32_t (*observe)(KeyCommands&);
    int32_t expected;
};

// Reading the director's messages also empties them, so a count covers what came since the last
// reading.
int32_t DirectorMessages(KeyCommands& f) { return static_cast<int32_t>(f.Director().size()); }
int32_t ViewMode(KeyCommands& f) { return f.plane->viewWordC; }
// The FAD counts as on from a level of 1.
int32_t FadOn(KeyCommands& f) { return f.plane->fadLevel >= 1.0f; }
// The down coordinate in whole feet. A row in which the key must do nothing expects the starting
// -5000, and Shift U for a developer expects -6000, which is 1000 ft higher.
int32_t Down(KeyCommands& f) { return static_cast<int32_t>(f.plane->position.z); }
int32_t ReportCount(KeyCommands& f) { return static_cast<int32_t>(f.ReportLines().size()); }

// Another aircraft for the next-view key to go to.
void WithOther(KeyCommands& f) { f.Listed(1, 0); }
void FadEngaged(KeyCommands& f) { f.plane->fadLevel = 1.0f; }
// A peer session in which this machine is not the host. Plain F turns the FAD off here, though in
// a network game without a peer session it leaves it on.
void PeerGuest(KeyCommands& f) {
    FadEngaged(f);
    f.World().dplayActive = 1;
}
// Builds on the guest's setup and differs just in the host flag, so the changed result of F comes
// from that flag alone: the host keeps the FAD on unless in developer mode.
void PeerHost(KeyCommands& f) {
    PeerGuest(f);
    f.World().dplayHost = 1;
}
void Damaged(KeyCommands& f) { f.plane->damage = 7.0f; }
// The same damage as in the row without training, where X leaves the 7 in place; here X brings it
// to 0.
void Training(KeyCommands& f) {
    Damaged(f);
    f.World().trainingMission = 1;
}
// The other aircraft has the player as its best hostile, which gives the threat report one line to
// write.
void Threatened(KeyCommands& f) {
    CPlaneObject* other = f.Listed(1, 1);
    other->control->BestHostile = f.plane;
}
// Starts from mode 0 with the rows reading mode times ten plus autopilot: 10 after Shift A means
// mode 1 and no autopilot, 1 after plain A means mode 0 with the autopilot on.
void GroundMode(KeyCommands& f) { f.plane->masterMode = 0; }
void CampaignMap(KeyCommands& f) { f.World().gameMode = kModeCampaign; }
void TestMissionMap(KeyCommands& f) { f.World().gameMode = kModeTestMission; }

// The view mode before a key: 3 in a cockpit, 0x41 outside; no request is pending.
constexpr int32_t kCockpitStart = 3, kOutsideStart = 0x41;

// Rows with the same name press the same key and differ in the conditions, so that a pair shows
// which condition decides. An unchanged start value as the expected result means that the key is
// ignored: numpad 5 outside gives 0x45 to a developer and leaves 0x41 for a player. Where the
// result is a count, 0 means the same.
const Row kRows[] = {
    {"D event", 'D', kPlain, kCockpit, kPlayer, kAlone, nullptr, DirectorMessages, 0},
    {"D event", 'D', kPlain, kCockpit, kDeveloper, kAlone, nullptr, DirectorMessages, 1},
    {"G event", 'G', kPlain, kOutside, kDeveloper, kNetGame, nullptr, DirectorMessages, 1},
    {"J landing", 'J', kPlain, kCockpit, kPlayer, kAlone, nullptr, DirectorMessages, 0},
    {"J landing", 'J', kPlain, kCockpit, kDeveloper, kNetGame, nullptr, DirectorMessages, 1},
    {"O next view", 'O', kPlain, kCockpit, kPlayer, kNetGame, WithOther, ViewMode, kCockpitStart},
    {"O next view", 'O', kPlain, kCockpit, kDeveloper, kNetGame, WithOther, ViewMode, 0x47},
    {"O next view", 'O', kPlain, kOutside, kPlayer, kAlone, WithOther, ViewMode, 0x47},
    {"F off", 'F', kPlain, kCockpit, kPlayer, kAlone, FadEngaged, FadOn, 0},
    {"F online", 'F', kPlain, kCockpit, kPlayer, kNetGame, FadEngaged, FadOn, 1},
    {"F peer guest", 'F', kPlain, kCockpit, kPlayer, kNetGame, PeerGuest, FadOn, 0},
    {"F peer host", 'F', kPlain, kCockpit, kPlayer, kNetGame, PeerHost, FadOn, 1},
    {"F peer host", 'F', kPlain, kCockpit, kDeveloper, kNetGame, PeerHost, FadOn, 0},
    {"Shift F, FAD off", 'F', kShifted, kCockpit, kPlayer, kAlone, nullptr, FadOn, 0},
    {"X repair", 'X', kPlain, kCockpit, kPlayer, kAlone, Damaged,
     [](KeyCommands& f) { return int32_t(f.plane->damage); }, 7},
    {"X repair", 'X', kPlain, kCockpit, kPlayer, kAlone, Training,
     [](KeyCommands& f) { return int32_t(f.plane->damage); }, 0},
    {"Shift T", 'T', kShifted, kCockpit, kPlayer, kNetGame, nullptr, [](KeyCommands& f) { return f.plane->fixedStep; },
     0},
    {"Shift T", 'T', kShifted, kOutside, kDeveloper, kNetGame, nullptr,
     [](KeyCommands& f) { return f.plane->fixedStep; }, 1},
    {"Shift E", 'E', kShifted, kCockpit, kDeveloper, kNetGame, nullptr, [](KeyCommands& f) { return f.plane->ejected; },
     0},
    {"Shift E", 'E', kShifted, kOutside, kPlayer, kAlone, nullptr, [](KeyCommands& f) { return f.plane->ejected; }, 1},
    {"Shift N", 'N', kShifted, kCockpit, kPlayer, kAlone, Threatened, ReportCount, 0},
    {"Shift N", 'N', kShifted, kCockpit, kDeveloper, kNetGame, Threatened, ReportCount, 1},
    {"Shift U", 'U', kShifted, kCockpit, kPlayer, kAlone, nullptr, Down, -5000},
    {"Shift U", 'U', kShifted, kCockpit, kDeveloper, kAlone, nullptr, Down, -6000},
    {"U", 'U', kPlain, kCockpit, kDeveloper, kAlone, nullptr, Down, -5000},
    {"Shift A", 'A', kShifted, kCockpit, kPlayer, kNetGame, GroundMode,
     [](KeyCommands& f) { return f.plane->masterMode * 10 + f.plane->autopilotOn; }, 10},
    {"A", 'A', kPlain, kCockpit, kPlayer, kNetGame, GroundMode,
     [](KeyCommands& f) { return f.plane->masterMode * 10 + f.plane->autopilotOn; }, 1},
    {"numpad 5", kNumpad5, kPlain, kCockpit, kPlayer, kAlone, nullptr, ViewMode, 0},
    {"numpad 5", kNumpad5, kPlain, kOutside, kDeveloper, kAlone, nullptr, ViewMode, 0x45},
    {"numpad 5", kNumpad5, kPlain, kOutside, kPlayer, kAlone, nullptr, ViewMode, kOutsideStart},
    {"numpad 2", kNumpad2, kPlain, kCockpit, kPlayer, kAlone, nullptr, ViewMode, kCockpitStart},
    {"numpad 2", kNumpad2, kPlain, kOutside, kPlayer, kNetGame, nullptr, ViewMode, 0x42},
    {"numpad 6", kNumpad6, kShifted, kCockpit, kDeveloper, kAlone, nullptr, ViewMode, kCockpitStart},
    {"M map", 'M', kPlain, kOutside, kPlayer, kAlone, CampaignMap, ViewMode, 0x22},
    {"M map", 'M', kPlain, kCockpit, kPlayer, kAlone, TestMissionMap, ViewMode, kCockpitStart},
};

// The fixture is built anew for each row, so flags such as the peer session's do not carry over
// from one row to the next.
class CommandTable : public KeyCommands, public testing::WithParamInterface<Row> {};

TEST_P(CommandTable, TheKeyActsOnlyWhereItsConditionsHold) {
    const Row& row = GetParam();
    plane->cockpitView = row.view;
    // The view mode has to agree with the cockpit flag, since the view rows compare it with these
    // two start values.
    plane->viewWordC = row.view ? kCockpitStart : kOutsideStart;
    plane->viewWordB = -1;
    // The defaults come before the row's setup; the other way round this line would undo a setup
    // that engages the FAD.
    plane->fadLevel = 0.0f;
    World().developerMode = row.developer;
    World().netGame = row.net;
    if (row.setup) row.setup(*this);
    // Throws away messages and reports that arose while the scene was prepared, so that the
    // observer counts those of the key press alone.
    Director();
    ClearReports();
    if (row.shift)
        ShiftPress(row.vk);
    else
        Press(row.vk);
    EXPECT_EQ(row.observe(*this), row.expected);
}

// Test names must be unique and may hold letters, digits and underscores. The index in front keeps
// rows with equal names and flags apart: row 13, "Shift F, FAD off", becomes
// 13_Shift_F__FAD_off_shifted_cockpit, the comma and the space each turning into an underscore.
std::string RowName(const testing::TestParamInfo<Row>& info) {
    const Row& row = info.param;
    std::string name = std::to_string(info.index) + "_" + row.name;
    name += row.shift ? "_shifted" : "";
    name += row.view ? "_cockpit" : "_outside";
    name += row.developer ? "_developer" : "";
    name += row.net ? "_network" : "";
    // The cast in the test below matters because isalnum is undefined for negative char values
    // other than EOF.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Keys, CommandTable, testing::ValuesIn(kRows), RowName);

}  // namespace

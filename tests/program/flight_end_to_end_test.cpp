// The test flight flown by the real program on the built tree, headless, on the manual clock
// with a fixed random seed: the loading builds the mission's processes, the computer pilots fly
// and fight, a mission event ends the flight, the return to the menus takes it apart and, with
// no menus, the flight starts again. Two runs give the same trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/kernel/address_book.h"
#include "platform/base/runtime.h"
#include "platform/base/settings.h"
#include "platform/base/trace_hash.h"
#include "sim/aircraft/plane_object.h"
#include "sim/boat/boat_object.h"
#include "sim/control/control.h"
#include "sim/director/mission_director.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/program/flown_game.h"

namespace {

constexpr uint32_t kStepMs = 50;
constexpr uint32_t kSeed = 20261219;
constexpr int kFlightPasses = 600;   // 30 s of flight before the mission event
constexpr int kCarrierPasses = 400;  // the carrier's height and speed over the first 20 s
constexpr int kPlayer = 0, kEnemyLeader = 2, kEnemyWingman = 3, kWingman = 4, kCarrier = 5;
constexpr float kCarrierDown = -50.0f;  // ft
constexpr float kCarrierSpeed = 30.0f;  // ft/s
constexpr uint32_t kSoundFlightStart = 119;

struct Flight {
    uint64_t hash = 0;
    platform::TraceHash messageHash;
    std::vector<PostedMessage> messages;
    // What the flight's objects were, by address, while they lived: the return's deletions are
    // read against it.
    std::map<uint64_t, int32_t> typeOf;
    bool returning = false;
    std::vector<int32_t> loadedTypes;
    bool pairEngagedPlayersFlight = false;
    std::string resultsOutput;
};

class FlightEndToEnd : public FlownGame {
protected:
    template <class T>
    T* Vehicle(int32_t index) const {
        for (PtrNode<CProcess>* n = World()->objectList.head; n; n = n->next)
            if (auto* v = dynamic_cast<T*>(n->data); v && v->objectId == index) return v;
        return nullptr;
    }

    void Record(Listener& all, Flight& f, platform::TraceHash& hash) {
        for (PtrNode<CProcess>* n = World()->objectList.head; n; n = n->next) {
            // From the pass that asks for the return only new addresses: the next flight's
            // objects may take those of this one's.
            if (!f.returning)
                f.typeOf[PtrWord(n->data)] = n->data->Type();
            else
                f.typeOf.emplace(PtrWord(n->data), n->data->Type());
            if (auto* v = dynamic_cast<CMovingObject*>(n->data)) {
                hash.AddValue(v->position.x);
                hash.AddValue(v->position.y);
                hash.AddValue(v->position.z);
            }
        }
        for (const PostedMessage& m : all.Drain()) {
            // What the window system sends (focus, pointer, exposure) is the display's, not the flight's.
            if (m.group == kGroupRawInput) continue;
            f.messages.push_back(m);
            if (m.group == kGroupLauncher && m.id == kLauncherReturnToMenus) f.returning = true;
            f.messageHash.AddValue(uint64_t(m.group) << 32 | m.id);
            f.messageHash.AddValue(uint64_t(m.p1) << 32 | uint32_t(m.p2));
        }
    }

    // Starts the program with the test flight and runs it through the loading, the flight, the
    // mission event that ends it, the return to the menus and the next loading.
    void Fly(Flight& f) {
        ScopedSetting flight(platform::kSettingStartFlight, "test");
        ASSERT_NO_FATAL_FAILURE(Start());
        // After the start-up's own seeding from the time.
        platform::SRand(kSeed);
        // Every group; the world owns it.
        Listener& all = *new Listener(*app, 0xFFFFFFFFu);
        platform::TraceHash hash;

        for (int i = 0; i < 5 && !World()->flightRunning; ++i) ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
        ASSERT_EQ(World()->flightRunning, 1u);
        bool afterSound = false;
        for (PtrNode<CProcess>* n = World()->objectList.head; n; n = n->next) {
            if (n->data->Type() == kTypeSoundManager) afterSound = true;
            // The setup process that loaded the flight goes at the next frame.
            else if (afterSound && n->data != &all && n->data->Type() != kTypeSetup)
                f.loadedTypes.push_back(n->data->Type());
        }
        EXPECT_EQ(World()->joystickPolling, 1u);
        EXPECT_EQ(World()->view3DOn, 1u);
        EXPECT_EQ(World()->gameMode, uint32_t(kModeTestMission));
        EXPECT_EQ(World()->developerMode, 1u) << "the test flight is the developers'";
        Record(all, f, hash);

        CPlaneObject* carrier = Vehicle<CPlaneObject>(kCarrier);
        CPlaneObject* leader = Vehicle<CPlaneObject>(kEnemyLeader);
        CPlaneObject* enemyWingman = Vehicle<CPlaneObject>(kEnemyWingman);
        CPlaneObject* wingman = Vehicle<CPlaneObject>(kWingman);
        CPlaneObject* player = Vehicle<CPlaneObject>(kPlayer);
        ASSERT_TRUE(carrier && leader && enemyWingman && wingman && player);
        // The pilot looks ahead from the cockpit: the helmet display draws and keeps its record.
        app->PostOffice()->Deliver(kGroupCockpit, 0, 0, 0, 0);
        Vector3 carrierStart{}, carrierAt20{};
        const Vector3 wingmanStart = wingman->position, leaderStart = leader->position;
        for (int pass = 0; pass < kFlightPasses; ++pass) {
            ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
            Record(all, f, hash);
            // The float attitude's rounding moves a level carrier by about a thousandth of a foot
            // in half a minute; over the first 20 s it keeps its height within that.
            if (pass < kCarrierPasses) {
                ASSERT_NEAR(carrier->position.z, kCarrierDown, 1e-3f) << "pass " << pass;
            }
            if (pass == 0) carrierStart = carrier->position;
            if (pass == kCarrierPasses) carrierAt20 = carrier->position;
            // The pair goes for one aircraft of the player's flight: the player flying level
            // ahead of its wingman is the nearer.
            const CMovingObject* target = leader->control->Target;
            if ((target == wingman || target == player) && enemyWingman->control->Target == target)
                f.pairEngagedPlayersFlight = true;
        }
        const float seconds = float(kFlightPasses * kStepMs) / 1000.0f;
        const float carrierSeconds = float(kCarrierPasses * kStepMs) / 1000.0f;
        EXPECT_NEAR((carrierAt20.x - carrierStart.x) / carrierSeconds, kCarrierSpeed, 1e-2f) << "north, ft/s";
        EXPECT_NEAR(carrierAt20.y, carrierStart.y, 1e-2f);
        // The computer pilots fly the first manoeuvres of their waypoints: the leader's patrol,
        // the wingmen's formation flying.
        EXPECT_EQ(leader->control->WaypointAction, 0);
        EXPECT_EQ(wingman->control->WaypointAction, 7);
        EXPECT_EQ(enemyWingman->control->WaypointAction, 7);
        for (CPlaneObject* p : {leader, enemyWingman, wingman}) {
            EXPECT_EQ(p->removed, 0) << p->objectId;
            EXPECT_LT(p->position.z, -1000.0f) << p->objectId << " is still in the air";
        }
        EXPECT_GT(VecDistance(wingman->position, wingmanStart), 0.5f * 440.0f * seconds);
        EXPECT_GT(VecDistance(leader->position, leaderStart), 0.5f * 410.0f * seconds);

        // A timed message of the mission would post this: the player's mission is lost.
        app->PostOffice()->Deliver(kGroupMissionDirector, kDirectorMissionLost, uint32_t(kPlayer), 0, 0);
        testing::internal::CaptureStdout();
        auto* director = dynamic_cast<CMissionDirObj*>(World()->FindObjectByType(kTypeMissionDirector));
        ASSERT_NE(director, nullptr);
        EXPECT_NE(player->ttwRecord, nullptr) << "the helmet display keeps the target record";
        for (int i = 0; i < 400 && World()->flightRunning; ++i) {
            ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
            Record(all, f, hash);
            // The return deletes the helmet display before the vehicles: the player's aircraft
            // keeps no address of the display's record meanwhile.
            const CPlaneObject* p = Vehicle<CPlaneObject>(kPlayer);
            if (p && !World()->FindObjectByType(kTypeHelmetDisplay)) {
                EXPECT_EQ(p->ttwRecord, nullptr);
            }
            if (World()->flightRunning) {
                EXPECT_EQ(director->outcome, kOutcomeMissionEvent);
            }
        }
        EXPECT_EQ(World()->flightRunning, 0u);
        EXPECT_EQ(World()->currentPage, kDebriefingPage);
        EXPECT_EQ(World()->joystickPolling, 0u);
        // The next flight's loading.
        for (int i = 0; i < 5 && !World()->flightRunning; ++i) {
            ASSERT_NO_FATAL_FAILURE(Pass(kStepMs));
            Record(all, f, hash);
        }
        f.resultsOutput = testing::internal::GetCapturedStdout();
        EXPECT_EQ(World()->flightRunning, 1u);
        EXPECT_EQ(World()->joystickPolling, 1u);
        EXPECT_NE(Vehicle<CPlaneObject>(kPlayer), nullptr);
        EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();
        f.hash = hash.Value();
        app->Shutdown();
    }
};

TEST_F(FlightEndToEnd, TheTestFlightLoadsFliesEndsAndStartsAgainTheSameWayTwice) {
    Flight first;
    ASSERT_NO_FATAL_FAILURE(Fly(first));

    // The scene, the land tiles, the vehicles by record (six aircraft, the carrier among them,
    // and two boats), the cockpit overlay, the environment, the helmet display, the screen tint,
    // the ground targets, the guns and the director.
    const std::vector<int32_t> loaded = {
        kTypeScene,         kTypeLandTiles,   kTypeWorldObject, kTypeWorldObject, kTypeWorldObject,    kTypeWorldObject,
        kTypeWorldObject,   kTypeWorldObject, kTypeWorldObject, kTypeWorldObject, kTypeCockpitOverlay, kTypeWorldObject,
        kTypeHelmetDisplay, kTypeScreenTint,  kTypeWorldObject, kTypeGunManager,  kTypeMissionDirector};
    EXPECT_EQ(first.loadedTypes, loaded);
    EXPECT_TRUE(first.pairEngagedPlayersFlight) << "the enemy pair never attacked the player's flight";

    bool flightSound = false;
    std::vector<int32_t> deletions;
    bool returning = false;
    for (const PostedMessage& m : first.messages) {
        if (m.group == kGroupSound && m.id == kSoundFlightStart) flightSound = true;
        if (m.group == kGroupLauncher && m.id == kLauncherReturnToMenus) returning = true;
        if (returning && m.group == kGroupLauncher && m.id == kLauncherDelete) {
            auto it = first.typeOf.find(m.p3);
            deletions.push_back(m.p3 == 0 ? 0 : it == first.typeOf.end() ? -1 : it->second);
            if (deletions.back() == kTypeSetup) break;
        }
    }
    EXPECT_TRUE(flightSound);
    // The director asks for its own deletion as it ends. Then the return: land tiles, the cockpit
    // overlay, the helmet display, the guns, the tint; the scene's objects (its eight vehicles,
    // the environment and the ground targets; munitions in flight are among them), the scene,
    // the director (gone already: the request names none) and the setup process itself.
    ASSERT_GE(deletions.size(), 19u);
    EXPECT_EQ(std::vector<int32_t>(deletions.begin(), deletions.begin() + 6),
              (std::vector<int32_t>{kTypeMissionDirector, kTypeLandTiles, kTypeCockpitOverlay, kTypeHelmetDisplay,
                                    kTypeGunManager, kTypeScreenTint}));
    EXPECT_EQ(std::vector<int32_t>(deletions.end() - 3, deletions.end()),
              (std::vector<int32_t>{kTypeScene, 0, kTypeSetup}));
    for (size_t i = 6; i + 3 < deletions.size(); ++i) EXPECT_EQ(deletions[i], kTypeWorldObject) << i;

    EXPECT_NE(first.resultsOutput.find("Mission results\n"), std::string::npos) << first.resultsOutput;
    EXPECT_NE(first.resultsOutput.find("success 0"), std::string::npos) << first.resultsOutput;
    EXPECT_NE(first.resultsOutput.find("seven 1"), std::string::npos) << first.resultsOutput;

    app.reset();
    platform::SetManualClock(kStartMs);
    app = std::make_unique<Application>();
    Flight second;
    ASSERT_NO_FATAL_FAILURE(Fly(second));
    EXPECT_EQ(second.hash, first.hash) << "positions";
    EXPECT_EQ(second.messageHash.Value(), first.messageHash.Value()) << "messages";
    EXPECT_EQ(second.messages.size(), first.messages.size());
}

}  // namespace

/*
 * Turns the world's state or a vehicle's visual type into asset paths, and loads a fixed set of
 * models into a scene. The two lookups only return or build strings and touch no file; the shared
 * loading is the one function that acts on the scene. Nothing is remembered between calls, so they
 * can be made in any order.
 */
#include "sim/setup/mission_models.h"

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "render/model/model.h"
#include "render/scene/scene_object.h"

namespace {

struct ModelRecord {
    int32_t type;
    const char* path;
};

// Searched in this order; the first record of a type wins.
constexpr ModelRecord kModels[] = {
    {0, "Models\\VorurOdod Beginner"},
    {1, "Models\\VorurOdod Intermediate"},
    {2, "Models\\VorurOdod Advanced"},
    {3, "Models\\RideZire Beginner"},
    {4, "Models\\RideZire Intermediate"},
    {5, "Models\\RideZire Advanced"},
    {6, "Models\\Vurera Vode"},
    {7, "Models\\Dedoz Ove"},
    {8, "Models\\USA Carrier"},
    {9, "Models\\f86"},
    {10, "Models\\Daruzi"},
    {11, "Models\\Dozize"},
    {12, "Models\\Didur Eziri"},
    {13, "Models\\Duridev"},
    {14, "Models\\Zuzuvarir"},
    {15, "Models\\Dedudiz"},
    {16, "Models\\Daduz Carrier"},
    {17, "Models\\f86"},
    {18, "Models\\VEro"},
    {19, "Models\\Jackel"},
    {20, "Models\\Lance"},
    {21, "Models\\Panther"},
    {22, "Models\\Leopard"},
    {23, "Models\\JackKnife"},
    {25, "Models\\Tool"},
    {24, "Models\\Dozize"},
    {33, "Models\\StationaryBox"},
    {26, "Models\\USA Attack Ship"},
    {27, "Models\\USA Cargo Ship"},
    {28, "Models\\USA PT Boat"},
    {29, "Models\\Daduz Attack Ship"},
    {30, "Models\\Daduz Cargo Ship"},
    {31, "Models\\Daduz PT Boat"},
    {32, "Models\\Daduz Hovertank"},
};

}  // namespace

// A linear scan, so records may stand out of numeric order, as 25 before 24 and 33 before 26 do,
// and two types may share a path, as 9 and 17 do. The result points to a string literal and is not
// to be freed. Type 34 matches no record and gives null, so callers must check.
const char* ModelPathForVisualType(int32_t type) {
    for (const ModelRecord& m : kModels)
        if (m.type == type) return m.path;
    return nullptr;
}

std::string MissionFilePath(const CGameWorld& world) {
    const std::string folder = ".\\Missions\\";
    switch (world.gameMode) {
        case kModeCampaign: {
            // Both tests must pass before the pilot is dereferenced below. Campaign 2, mission 5
            // then gives ".\Missions\USA\Cmp2_Msn5.ssv", the numbers without padding.
            if (world.savePilot == 0 || !world.currentPilot) return "testin.ssv";
            const CPlayerData& pilot = *world.currentPilot;
            return folder + "USA\\Cmp" + std::to_string(pilot.campaignNumber) + "_Msn" +
                   std::to_string(pilot.missionNumber) + ".ssv";
        }
        case kModeTestMission: return folder + "Testin.ssv";
        case kModeFreeFlight: return folder + "FlyImmediate.ssv";
        case kModeTwoPlayer:
        case kModeNetwork: return folder + "LANPlayer.ssv";
        case kModeLandingTraining: return folder + "Training\\Training_BaseLanding.ssv";
        case kModeAirToGroundTraining: {
            const char* variant[] = {"A", "B", "C"};
            // Keeps the index inside the three-entry array: 0 gives A, 1 gives B, and 2 or
            // anything larger, say 7, gives C.
            const uint32_t v = world.airToGroundVariant < 2 ? world.airToGroundVariant : 2;
            return folder + "Training\\Training_Air2GR_" + variant[v] + ".ssv";
        }
        case kModeAirToAirTraining: return folder + "Training\\Training_Air2Air.ssv";
        case kModeCarrierTraining: return folder + "Training\\Training_CarrierLanding.ssv";
        case kModeOnline: return folder + "OnlinePlayer.ssv";
        default: return "testin.ssv";
    }
}

int LoadSharedModels(CSceneObject& scene) {
    constexpr struct {
        const char* path;
        uint32_t id;
    } kShared[] = {
        {"Models\\NewSky", kModelSky},          {"Models\\VexalMap", kModelTerrainMap},
        {"Models\\Ordnance", kModelOrdnance},   {"Models\\ExternalStores", kModelExternalStores},
        {"Models\\smoke", kModelSmoke},         {"Models\\shadows", kModelShadows},
        {"Models\\ACFire", kModelAircraftFire},
    };
    // Models load in table order; when one fails, those before it are not taken out here.
    for (const auto& m : kShared)
        if (!scene.LoadModel(m.path, m.id)) return 0;
    return 1;
}

/*
 * Ties the name of each build step to the function that carries it out, so that running the whole
 * kit comes down to walking one table. The functions share one signature, taking the kit's context
 * and returning whether the step succeeded, and they are only declared here. A new step therefore
 * needs its declaration and a row in the table, placed where its order is right.
 */
#include "tools/datakit/datakit.h"

// Each subsystem adds its step here, in the order the tree needs them.

bool BuildMessageTable(const DataKitContext& context);
bool BuildSounds(const DataKitContext& context);
bool BuildAirbaseData(const DataKitContext& context);
bool BuildMovies(const DataKitContext& context);
bool BuildStickEffects(const DataKitContext& context);
bool BuildTextures(const DataKitContext& context);
bool BuildModels(const DataKitContext& context);
bool BuildTerrain(const DataKitContext& context);
bool BuildSky(const DataKitContext& context);
bool BuildTargets(const DataKitContext& context);
bool BuildAeroData(const DataKitContext& context);
bool BuildAIData(const DataKitContext& context);
bool BuildOverlayMap(const DataKitContext& context);
bool BuildStoresData(const DataKitContext& context);
bool BuildMissions(const DataKitContext& context);
bool BuildBoatsData(const DataKitContext& context);
bool BuildGunData(const DataKitContext& context);
bool BuildCockpitOverlays(const DataKitContext& context);
bool BuildArtwork(const DataKitContext& context);
bool BuildMenuArtwork(const DataKitContext& context);

// The row of two nulls marks the end, so a walk needs no count and new rows belong above it.
// Targets can stand after terrain or before it, since that step works the ground out from the
// sources and not from the terrain files.
const DataKitStepEntry kDataKitSteps[] = {
    {"message table", BuildMessageTable},
    {"airbases", BuildAirbaseData},
    {"movies", BuildMovies},
    {"stick effects", BuildStickEffects},
    {"sounds", BuildSounds},
    {"textures", BuildTextures},
    {"models", BuildModels},
    {"terrain", BuildTerrain},
    {"sky", BuildSky},
    {"targets", BuildTargets},
    {"aero data", BuildAeroData},
    {"AI data", BuildAIData},
    {"overlay map", BuildOverlayMap},
    {"stores data", BuildStoresData},
    {"missions", BuildMissions},
    {"boats", BuildBoatsData},
    {"gun data", BuildGunData},
    {"cockpit overlays", BuildCockpitOverlays},
    {"artwork", BuildArtwork},
    {"menu artwork", BuildMenuArtwork},
    {nullptr, nullptr},
};

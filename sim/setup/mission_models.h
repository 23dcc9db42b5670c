#pragma once
// The mission loading's lookups: the mission file of each game mode, the models every mission
// shares and the model each vehicle is drawn with, by its visual type.
#include <cstdint>
#include <string>

class CGameWorld;
class CSceneObject;

// The model path of `type`, searched in the table's order; null for a type outside the table.
const char* ModelPathForVisualType(int32_t type);

// The mission file of the world's game mode, as a game path: ".\Missions\" and the mode's file,
// or the root "testin.ssv" for a campaign flight without a saved pilot and for an unknown mode.
std::string MissionFilePath(const CGameWorld& world);

// Loads the models every mission shares (sky, terrain map, ordnance, stores, smoke, shadows,
// aircraft fire) into the scene under their model numbers; 0 at the first that fails.
int LoadSharedModels(CSceneObject& scene);

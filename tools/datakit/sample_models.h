#pragma once
// The sample tree's motion models: every vehicle of the mission loader's model table and the
// shared effect models, each with the profile that sits beside it (when it has one).
#include <string>
#include <vector>

#include "tools/kit/model/motion_model_writer.h"
#include "tools/kit/profile/profile_writer.h"

struct SampleModel {
    std::string path;  // game path without ".mdl": "Models\\Tool"
    KitMotionModel model;
    bool hasProfile = false;
    MotionProfileSource profile;
};

// The vehicles, one model for each distinct path of the model table, and the five shared
// models the munitions, stores, smoke, shadows and aircraft fire show.
std::vector<SampleModel> SampleModels();

// The parts of the sample aircraft that move, as the tests name them.
inline constexpr const char* kSampleGearParts[] = {"NoseGear", "LeftGear", "RightGear"};
inline constexpr const char* kSampleFlapParts[] = {"LeftFlap", "RightFlap"};

#pragma once
// The showcase flight over the main island, shared by the flyby program, its test and the scene
// benchmark: the scene of a mission built on the running program as the mission loading will
// build it (the seven shared models, the terrain map, the land tiles, vehicles standing in for
// aircraft and boats, the environment and the target database of the first mission area), the
// option words the front end will set, and a fixed path of the camera owner through the views.
#include <cstdint>
#include <string>
#include <vector>

#include "app/math/vector_math.h"

class Application;
class CEnvironmentObject;
class CSceneObject;
class StandInVehicle;
class TargetManager;

class Showcase {
public:
    static constexpr int kFrames = 300;
    static constexpr uint32_t kFrameMs = 50;  // the manual clock's step per pass
    // The mission's first area: 40 miles around the main island's centre.
    static constexpr float kAreaNorth = 60000.0f, kAreaEast = -415000.0f, kAreaRadius = 211200.0f;

    // Runs the program's start-up on the manual clock until its core processes exist; false
    // with `error`.
    static bool StartProgram(Application& app, std::string& error);
    // The defaults of the front end's option words, which the option files will set: Gouraud
    // shading and alpha blending on, the detail distance 92,400 ft, full texture quality, and
    // fog with the linear texture filter in the frame's render state.
    static void SetDefaultOptions(Application& app);

    // StartProgram, then Build: the program and the benchmark begin so.
    bool Launch(Application& app, std::string& error) { return StartProgram(app, error) && Build(app, error); }
    // Builds the scene on the started program, turns the 3-D view on and runs the pass that
    // takes the frame into it; false with `error`.
    bool Build(Application& app, std::string& error);
    // Places the vehicles where frame `frame` of the path has them and sets the camera owner's
    // view word: the cockpit view to frame 59, then the chase, orbit, rigid chase and fixed
    // point views, and the chase of the wingman.
    void Step(int frame);

    // Where the path puts the camera owner in a frame, world feet, heading north.
    static Vector3 OwnerPosition(int frame);

    CSceneObject* scene = nullptr;
    TargetManager* targets = nullptr;
    CEnvironmentObject* environment = nullptr;
    StandInVehicle* owner = nullptr;
    StandInVehicle* wingman = nullptr;
    StandInVehicle* boat = nullptr;

private:
    bool LoadModels(std::string& error);
    bool LoadTargets(Application& app, std::string& error);
    void MakeVehicles(Application& app);
};

#pragma once
#include <memory>
#include <string>

#include "app/kernel/process.h"

namespace platform {
class Surface;
}

class CMissionData;
class CMovingObject;
struct Vector3;
class CRadioChat;
class CSceneObject;
class HarrikFile;
class TargetManager;
struct MissionResults;

// Makes the first menu process with the blit manager; set by the front end.
using MenuProcessFactory = CProcess* (*)(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                         CProcess* blitManager);
void SetMenuProcessFactory(MenuProcessFactory factory);
// Makes the menus' mouse cursor, once at start-up, with the blit manager; set by the front end.
void SetMouseCursorFactory(MenuProcessFactory factory);
// Makes the multiplayer process, once at start-up after the menus; set by the network services.
// Every flight then takes its step from the network clock that it keeps.
void SetMultiplayerProcessFactory(CProcess* (*factory)(CGameWorld* world, CExecuteList* executeList,
                                                       CPostOffice* postOffice));

// The flight's processes that other subsystems make: the cockpit overlay, the helmet display
// and the screen tint of every flight, and the radio chat of the network games. Whoever builds
// them sets the hook; unset, the flight has none.
using FlightProcessMaker = CProcess* (*)(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
struct FlightSetupHooks {
    FlightProcessMaker makeCockpitOverlay = nullptr;
    FlightProcessMaker makeHelmetDisplay = nullptr;
    FlightProcessMaker makeScreenTint = nullptr;
    CRadioChat* (*makeRadioChat)(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) = nullptr;
};
inline FlightSetupHooks flightSetupHooks;

// Makes the flight known to the kernel: the mission launcher makes setup processes, and the
// missions' computer-flown aircraft get their AI pilots. The program, the flyby and the tests
// that fly call it before the program starts.
void InstallFlightProcesses();

// The process that carries out one of the program's big transitions inside one Run, then asks
// the mission launcher to delete it.
class CSetupObject : public CProcess {
public:
    CSetupObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);

    int Run() override;

    // Start of the application: the display mode and the processes that live for the whole run.
    // Without menus a flight named by the start_flight setting is then set as the game mode and
    // loaded; the menus launch it themselves.
    int InitDisplay();

    // Turns the mission file of the world's game mode into a running flight: the scene, the
    // vehicles, the flight's processes, the ground targets, the guns and the mission director,
    // with the loading page's six steps drawn on the way; 1, or 0 after a report.
    int LoadMission();

    // Reads the target database named by targetDatabaseName under the world's data root into a
    // new ground-target manager of `scene`; 1, or 0 after a report when the file is missing or
    // is no target database.
    int LoadTargetDatabase(CSceneObject* scene);

    // End of a flight: the flight's processes go in a fixed order, the display returns to the
    // menus' mode and the menus start. Without a menu factory the flight's results are written
    // out and the same flight is loaded again.
    int ReturnToMenuMode();
    // Draws progress step `step` (0 to 5) of the loading page into the back buffer and flips;
    // 1, or 0 after a report. The step's two pictures are kept until the next step draws or
    // EndLoadingScreen.
    int LoadingScreen(int32_t step);
    void EndLoadingScreen();
    // Chooses the launch video of the player's visual type.
    void PlayLaunchAnimation(int32_t type);

    const char* loadingPictureName = "RealTimeArtwork\\WaitPage\\Pic_MissionLoading.BMP";
    const char* progressStripName = "RealTimeArtwork\\WaitPage\\Pic_MissionLoading.BMP";
    char launchVideoName[64] = "RealTimeArtwork\\Animations\\";
    const char* targetDatabaseName = "Models\\SkyrendTargets.tdb";  // the network modes name theirs

private:
    // The loading's steps from the mission file on; the document is the loading's own.
    int LoadMissionFile(CMissionData& mission, CSceneObject* scene);
    // The vehicles of the records, made, set up and linked; the eyepoint's vehicle, or null
    // after a report.
    CMovingObject* MakeVehicles(CMissionData& mission, CSceneObject* scene);
    // The world's target areas: 40 miles round the eyepoint, then the mission's own.
    void PlaceMissionAreas(const CMissionData& mission, const Vector3& eye);
    // Closes and deletes the world's artwork archive, when it has one.
    void CloseArtworkArchive();
    // The textures the texture archive's preload list names, read now so the first frames do
    // not stall on them.
    void PreloadTextures(HarrikFile* textureArchive);
    // A failed loading closes what it opened: the world's artwork archive and the texture
    // archive, which stays with the scene, closed, once the scene has it; always 0.
    int AbandonLoading(HarrikFile* textureArchive);
    // Without menus, a flight named by the start_flight setting becomes the game mode and is loaded.
    void StartNamedFlight();
    // The 640 by 480 mode with its render state when the program runs full screen; 0 after a report.
    int SetFullScreenMode();

    std::shared_ptr<platform::Surface> loadingPicture_, progressStrip_;
};

// Reads the target database `name` (under the world's data root) into a new ground-target
// manager of `scene` that makes its destroyed elements' explosions; the manager, or null after a
// report when the file is missing or is no database or its groups could not be read (the groups
// made so far stay).
TargetManager* LoadTargetDatabaseFile(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                      CSceneObject* scene, const char* name);

// The results block that the return to the menus writes when no menus exist.
std::string FormatResultsBlock(const MissionResults& results);

// The mission launcher's factory of setup processes; register it with SetSetupProcessFactory.
CProcess* CreateSetupProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);

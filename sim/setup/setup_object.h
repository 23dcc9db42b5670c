#pragma once
#include <memory>
#include <string>

#include "app/kernel/process.h"

namespace platform {
class Surface;
}

class CSceneObject;
struct MissionResults;

// Makes the first menu process with the blit manager; set by the front end.
using MenuProcessFactory = CProcess* (*)(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                                         CProcess* blitManager);
void SetMenuProcessFactory(MenuProcessFactory factory);

// The process that carries out one of the program's big transitions inside one Run, then asks
// the mission launcher to delete it.
class CSetupObject : public CProcess {
public:
    CSetupObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);

    int Run() override;

    // Start of the application: the display mode and the processes that live for the whole run.
    int InitDisplay();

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
    // The 640 by 480 mode with its render state when the program runs full screen; 0 after a report.
    int SetFullScreenMode();

    std::shared_ptr<platform::Surface> loadingPicture_, progressStrip_;
};

// The results block that the return to the menus writes when no menus exist.
std::string FormatResultsBlock(const MissionResults& results);

// The mission launcher's factory of setup processes; register it with SetSetupProcessFactory.
CProcess* CreateSetupProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);

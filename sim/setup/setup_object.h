#pragma once
#include "app/kernel/process.h"

class CSceneObject;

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

    const char* targetDatabaseName = "Models\\SkyrendTargets.tdb";  // the network modes name theirs
};

// The mission launcher's factory of setup processes; register it with SetSetupProcessFactory.
CProcess* CreateSetupProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);

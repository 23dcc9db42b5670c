#pragma once
#include "app/kernel/process.h"

// The process that carries out one of the program's big transitions inside one Run, then asks
// the mission launcher to delete it.
class CSetupObject : public CProcess {
public:
    CSetupObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);

    int Run() override;

    // Start of the application: the display mode and the processes that live for the whole run.
    int InitDisplay();
};

// The mission launcher's factory of setup processes; register it with SetSetupProcessFactory.
CProcess* CreateSetupProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);

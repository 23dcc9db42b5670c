#pragma once
#include "app/kernel/pointer_list.h"
#include "app/kernel/process.h"

// Makes the transient setup process (type 5) that carries out one launcher command; the
// setup code registers it at start-up. It may return null when memory runs out.
using SetupProcessFactory = CProcess* (*)(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
void SetSetupProcessFactory(SetupProcessFactory factory);

// The first process of every frame: the only place where processes are deleted while the
// game runs, and the one that starts the setup processes. Requests posted during a frame
// are carried out at the start of the next, so nothing is deleted under the frame that
// asked for it.
class CMissionLauncherObj : public CProcess {
public:
    CMissionLauncherObj(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    ~CMissionLauncherObj() override;

    // Always 1: a command that finds no setup process is reported and the run goes on.
    int Run() override;

private:
    bool DeletePending(const CProcess* process) const;
    // Makes a setup process and sends it `command`; without a factory it reports, and the
    // command goes out all the same, to no one.
    void StartSetup(uint32_t command);

    PtrList<CProcess> deleteList_;
};

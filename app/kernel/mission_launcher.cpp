#include "app/kernel/mission_launcher.h"

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"

namespace {

SetupProcessFactory setupFactory = nullptr;

// The setup command that carries out a launcher command.
uint32_t SetupCommandFor(uint32_t launcherCommand) {
    switch (launcherCommand) {
        case kLauncherStart: return kSetupInitDisplay;
        case kLauncherLoadMission: return kSetupLoadMission;
        default: return kSetupReturnToMenus;
    }
}

}  // namespace

void SetSetupProcessFactory(SetupProcessFactory factory) { setupFactory = factory; }

CMissionLauncherObj::CMissionLauncherObj(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeMissionLauncher, 0, kGroupLauncher) {
    SendMessage(kGroupLauncher, kLauncherStart, 0, 0, 0);
}

CMissionLauncherObj::~CMissionLauncherObj() { deleteList_.Clear(); }

bool CMissionLauncherObj::DeletePending(const CProcess* process) const {
    for (CProcess* p : deleteList_)
        if (p == process) return true;
    return false;
}

bool CMissionLauncherObj::StartSetup(uint32_t command) {
    if (!setupFactory) {
        MessageReport("CMissionLauncherObj:  no setup process can be made for command %u", command);
        return false;
    }
    // A setup process that could not be made still gets its command sent, to no one.
    setupFactory(World(), ExecuteList(), PostOffice());
    SendMessage(kGroupSetup, SetupCommandFor(command), 0, 0, 0);
    return true;
}

int CMissionLauncherObj::Run() {
    bool ok = true;
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        switch (m.id) {
            case kLauncherStart:
            case kLauncherLoadMission: ok = StartSetup(m.id) && ok; break;
            case kLauncherDelete: {
                auto* process = WordPtr<CProcess>(m.p3);
                if (process && !DeletePending(process)) deleteList_.AddTail(process);
                break;
            }
            case kLauncherReturnToMenus:
                if (!World()->FindObjectByType(kTypeSetup)) {
                    if (StartSetup(kLauncherReturnToMenus)) World()->view3DOn = 0;
                    else ok = false;
                }
                break;
            default: break;
        }
    }
    while (PtrNode<CProcess>* node = deleteList_.head) {
        CProcess* process = node->data;
        deleteList_.Remove(node);
        delete process;
    }
    return ok ? 1 : 0;
}

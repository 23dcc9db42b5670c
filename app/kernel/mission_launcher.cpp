/*
 * Works through the launcher's mail in two passes. Run first drains the messages, starting a setup
 * process or queuing a process for deletion as each one asks, and then deletes what was queued.
 * Setup processes come from a factory that has to be registered before the first command is run;
 * the new process learns its task from a message to the setup group, not from an argument.
 */
#include "app/kernel/mission_launcher.h"

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"

namespace {

SetupProcessFactory setupFactory = nullptr;

// The setup command that carries out a launcher command.
uint32_t SetupCommandFor(uint32_t launcherCommand) {
    // Return to menus has no case of its own and takes the default.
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
    // Start-up is posted as an ordinary command, so it takes the same path through Run as later
    // ones.
    SendMessage(kGroupLauncher, kLauncherStart, 0, 0, 0);
}

// Frees the list nodes only; processes still queued are not deleted here.
CMissionLauncherObj::~CMissionLauncherObj() { deleteList_.Clear(); }

bool CMissionLauncherObj::DeletePending(const CProcess* process) const {
    for (CProcess* p : deleteList_)
        if (p == process) return true;
    return false;
}

void CMissionLauncherObj::StartSetup(uint32_t command) {
    // The process is made before its command is sent, because a message reaches only those already
    // subscribed.
    if (setupFactory)
        setupFactory(World(), ExecuteList(), PostOffice());
    else
        MessageReport("CMissionLauncherObj:  no setup process can be made for command %u", command);
    // A setup process that could not be made still gets its command sent, to no one.
    SendMessage(kGroupSetup, SetupCommandFor(command), 0, 0, 0);
}

int CMissionLauncherObj::Run() {
    // A message with group 0 marks the end of the mail.
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        switch (m.id) {
            case kLauncherStart:
            case kLauncherLoadMission: StartSetup(m.id); break;
            case kLauncherDelete: {
                auto* process = WordPtr<CProcess>(m.p3);
                // A process asked for twice in one batch is queued once; a second entry would
                // delete it twice.
                if (process && !DeletePending(process)) deleteList_.AddTail(process);
                break;
            }
            case kLauncherReturnToMenus:
                // While a setup process exists the request is dropped, and the 3D view flag stays
                // as it is.
                if (!World()->FindObjectByType(kTypeSetup)) {
                    StartSetup(kLauncherReturnToMenus);
                    World()->view3DOn = 0;
                }
                break;
            default: break;
        }
    }
    // The node is unlinked before its process is deleted, so the list never holds a pointer to a
    // freed process.
    while (PtrNode<CProcess>* node = deleteList_.head) {
        CProcess* process = node->data;
        deleteList_.Remove(node);
        delete process;
    }
    return 1;
}

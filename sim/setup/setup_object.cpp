#include "sim/setup/setup_object.h"

#include <new>

#include "app/force/force_feedback.h"
#include "app/frame/d3d_app.h"
#include "app/input/joystick_process.h"
#include "app/kernel/address_book.h"
#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/sound/sound_object.h"
#include "platform/base/log.h"
#include "render/blit/blt_manager.h"

CSetupObject::CSetupObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeSetup, 0, kGroupSetup) {
    platform::DebugOutput("SetupObject constructor\n");
}

int CSetupObject::Run() {
    platform::DebugOutput("SetupObject Run\n");
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        platform::DebugPrintf("Setup messages %d %d %d\n", m.id == kSetupInitDisplay, m.id == kSetupLoadMission,
                              m.id == kSetupReturnToMenus);
        switch (m.id) {
            case kSetupInitDisplay:
                if (!InitDisplay()) return 0;
                break;
            case kSetupLoadMission:
            case kSetupReturnToMenus:
                // Flights do not exist yet: nothing can be loaded, and nothing to return from.
                MessageReport("SetupObject: command %u needs the mission code, which this program does not have yet",
                              m.id);
                return 0;
            default: break;
        }
    }
    platform::DebugOutput("Exit SetupObject Run\n");
    return 1;
}

int CSetupObject::InitDisplay() {
    CGameWorld* world = World();
    world->missionMode = 0;
    if (world->fullscreen) {
        if (!D3DAppFullscreen(int32_t(world->mode640x480))) {
            MessageReport("Could not initially set the mode to 640x480");
            return 0;
        }
        if (!D3DAppSetRenderState(AppRenderState())) {
            MessageReport("Could not set the renderstate after changing resolution to 640x480");
            return 0;
        }
    }
    world->view3DOn = 0;

    new CBltManager(world, ExecuteList(), PostOffice());
    new CJoystickProcess(world, ExecuteList(), PostOffice());
    new CSoundObject(world, ExecuteList(), PostOffice());
    // Without a force-feedback stick the program runs without stick effects.
    StartForceFeedback(world, ExecuteList(), PostOffice());

    SendMessage(kGroupLauncher, kLauncherDelete, 0, 0, PtrWord(static_cast<CProcess*>(this)));
    world->postOffice = PostOffice();
    return 1;
}

CProcess* CreateSetupProcess(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice) {
    return new (std::nothrow) CSetupObject(world, executeList, postOffice);
}

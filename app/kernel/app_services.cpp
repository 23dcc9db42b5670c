/*
 * Forwards calls from the rest of the program to one AppServices object held in a file-local
 * pointer. Each function tests that pointer at the moment of the call, so before installation or
 * after removal it does nothing or returns a fixed fallback.
 */
#include "app/kernel/app_services.h"

#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"

namespace {

// Borrowed, not owned: SetAppServices only overwrites it, so null must be installed before the
// object dies.
AppServices* current = nullptr;

}  // namespace

void SetAppServices(AppServices* services) { current = services; }

CGameWorld* GetGameWorld() { return current ? current->World() : nullptr; }
CExecuteList* GetExecuteList() { return current ? current->ExecuteList() : nullptr; }
CPostOffice* GetPostOffice() { return current ? current->PostOffice() : nullptr; }

int SendToPostOffice(uint32_t group, uint32_t id, uint64_t p1, uint64_t p2, uint64_t p3) {
    CPostOffice* office = GetPostOffice();
    // 0 also results when an application is installed but has no post office yet.
    return office ? office->Deliver(group, id, p1, p2, p3) : 0;
}

int RestoreObjectSurfaces() {
    CGameWorld* world = GetGameWorld();
    return world ? world->RestoreSurfaces() : 1;
}

int FramePause(bool pause) { return current ? current->FramePause(pause) : 1; }
void AppQuit() {
    if (current) current->AppQuit();
}
void QuitOnError() {
    if (current) current->QuitOnError();
}
void RequestAppQuit() {
    if (current) current->RequestAppQuit();
}
int D3DAppChangeDriverIfNew(int32_t driver) { return current ? current->ChangeDriverIfNew(driver) : 0; }
D3DAppRenderState* AppRenderState() { return current ? &current->RenderState() : nullptr; }

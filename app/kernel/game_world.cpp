#include "app/kernel/game_world.h"

#include "app/kernel/process.h"

CGameWorld::CGameWorld() = default;

CGameWorld::~CGameWorld() { objectList.Clear(); }

PtrNode<CProcess>* CGameWorld::AddObject(CProcess* process) { return objectList.AddTail(process); }

void CGameWorld::RemoveObject(PtrNode<CProcess>* node) {
    if (node) objectList.Remove(node);
}

CProcess* CGameWorld::FindObjectByType(int32_t type) const {
    for (CProcess* process : objectList)
        if (process->Type() == type) return process;
    return nullptr;
}

void CGameWorld::CollectObjectsByType(PtrList<CProcess>& out, int32_t type) const {
    for (CProcess* process : objectList)
        if (process->Type() == type) out.AddTail(process);
}

void CGameWorld::ReleaseDeviceObjects() {
    for (CProcess* process : objectList) process->ReleaseDeviceObjects();
}

int CGameWorld::InitDeviceObjects() {
    for (CProcess* process : objectList)
        if (!process->InitDeviceObjects()) return 0;
    return 1;
}

int CGameWorld::RestoreSurfaces() {
    for (CProcess* process : objectList)
        if (!process->RestoreSurfaces()) return 0;
    return 1;
}

void CGameWorld::DeleteAllObjects() {
    CProcess* scene = nullptr;
    CProcess* blt = nullptr;
    CProcess* viewport = nullptr;
    CProcess* sound = nullptr;
    for (PtrNode<CProcess>* node = objectList.head; node;) {
        PtrNode<CProcess>* next = node->next;
        CProcess* process = node->data;
        switch (process->Type()) {
            case kTypeViewport: viewport = process; break;
            case kTypeScene: scene = process; break;
            case kTypeSoundManager: sound = process; break;
            case kTypeBltManager: blt = process; break;
            default: delete process; break;
        }
        node = next;
    }
    delete scene;
    delete blt;
    delete viewport;
    delete sound;
}

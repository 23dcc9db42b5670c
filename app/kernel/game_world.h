#pragma once
#include <cstdint>

#include "app/kernel/pointer_list.h"
#include "app/kernel/post_office.h"

class CProcess;

// The one game world: the registry of every live process, in creation order, and the
// blackboard through which the front end, the mission code, the displays and the network
// code share state.
class CGameWorld {
public:
    CGameWorld();
    ~CGameWorld();
    CGameWorld(const CGameWorld&) = delete;
    CGameWorld& operator=(const CGameWorld&) = delete;

    // Registry.
    PtrNode<CProcess>* AddObject(CProcess* process);
    void RemoveObject(PtrNode<CProcess>* node);
    CProcess* FindObjectByType(int32_t type) const;
    void CollectObjectsByType(PtrList<CProcess>& out, int32_t type) const;
    void ReleaseDeviceObjects();
    int InitDeviceObjects();
    int RestoreSurfaces();
    void DeleteAllObjects();

    PtrList<CProcess> objectList;

    uint32_t developerMode = 0;

    // Peer-session holder; NetSendMessage reads it.
    DPlayInfo dplayHolder;
    DPlayInfo* dplayInfo = &dplayHolder;
};

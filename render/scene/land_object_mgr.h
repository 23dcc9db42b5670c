#pragma once
// The land tile manager: keeps the scene's land list to the 9 x 9 tiles of 26400 ft around
// camera 1, dropping the instances that fell out of the window and asking the terrain map for
// the missing ones each frame.
#include <cstdint>

#include "app/kernel/process.h"

class CSceneObject;
class CTerrainMapModel;

class CLandObjectMgr : public CProcess {
public:
    static constexpr int32_t kTileFeet = 26400;
    static constexpr int kWindowSide = 9;
    static constexpr int kWindowTiles = kWindowSide * kWindowSide;

    CLandObjectMgr(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    // Deletes the land instances and the terrain map model while the scene it found still
    // exists and still holds them.
    ~CLandObjectMgr() override;

    // 1; 0 after a report when the terrain map gave no instance for a corner.
    int Run() override;

    struct Corner {
        int32_t x = 0, y = 0;  // world feet
    };
    CSceneObject* scene = nullptr;        // found on the first Run in the 3-D view
    CTerrainMapModel* terrain = nullptr;  // the scene's terrain map at that time
    Corner rawPoints[kWindowTiles];
    Corner corners[kWindowTiles];  // the raw points lowered to the 26400-ft lattice
    uint32_t present[kWindowTiles] = {};
};

#pragma once
// The screen tint: translucent red, black and white washes over the whole picture, drawn after
// the blit manager's panels and symbols. Other processes set a wash's strength on group 0x1000
// (id 0 red, 1 black, 2 white, the strength in the first word); the player's aircraft flashes
// the white one when it is hit.
#include <cstdint>

#include "app/kernel/process.h"
#include "render/material/material.h"
#include "render/screen/screen_poly.h"

class CScreenTint : public CProcess {
public:
    enum Tint { kRed = 0, kBlack = 1, kWhite = 2, kTints = 3 };

    CScreenTint(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    ~CScreenTint() override;

    void ReleaseDeviceObjects() override;
    // Colours the materials and builds the quads over the screen's present size; always 1.
    int InitDeviceObjects() override;
    int Run() override;

    // A level is a strength divided by 5 (toward zero); its opacity is level x 0.05.
    static int32_t LevelOf(int32_t strength) { return strength / 5; }
    static float AlphaOf(int32_t level) { return float(level) * 0.05f; }

    CScreenPoly quads[kTints];
    CMaterial materials[kTints];
    int32_t levels[kTints] = {};
};

// Makes the flight's screen tint; the mission loading's hook.
CProcess* MakeScreenTint(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);

#pragma once
// A recorded game whose flights have their cockpit displays, as the program's own.
#include "cockpit/devices/cockpit_device.h"
#include "cockpit/overlay/cockpit_displays.h"
#include "tests/program/recorded_game.h"

class FlownGame : public RecordedGame {
protected:
    void SetUp() override {
        RecordedGame::SetUp();
        InstallCockpitDisplays();
        InstallCockpitDevices();
    }
};

// Program entry: the command line as one line of words, the flight, its cockpit displays and
// the front end and the network services made known to the kernel, then the game.
#include <string>

#include "app/kernel/mission_launcher.h"
#include "cockpit/devices/cockpit_device.h"
#include "cockpit/overlay/cockpit_displays.h"
#include "frontend/menu/front_end.h"
#include "program/application.h"
#include "program/network_services.h"
#include "sim/setup/setup_object.h"

int main(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
    InstallFlightProcesses();
    InstallFrontEnd();
    InstallCockpitDisplays();
    InstallCockpitDevices();
    InstallNetworkServices();
    return WinMain(line.c_str());
}

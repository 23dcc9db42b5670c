#pragma once
// Gives the flight its cockpit displays: the mission loading makes the cockpit overlay after the
// vehicles, the helmet display after the environment and the screen tint after it. The program,
// the headless flight and the tests that fly call it beside InstallFlightProcesses().
void InstallCockpitDisplays();

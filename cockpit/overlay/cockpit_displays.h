#pragma once
// Gives the flight its cockpit displays: the mission loading makes the cockpit overlay after the
// vehicles and the screen tint after the helmet display. The program, the headless flight and
// the tests that fly call it beside InstallFlightProcesses().
void InstallCockpitDisplays();

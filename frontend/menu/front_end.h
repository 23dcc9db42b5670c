#pragma once
// Makes the front end known to the set-up: the menu process after the start and after every
// flight, the mouse cursor, the page builders and handlers, and the dialogs the pages run. The
// program calls it after InstallFlightProcesses; a flight named by the start_flight setting is
// then launched by the first menu process instead of the intro.
void InstallFrontEnd();

/*
 * Holds the single menu state object, shared by reference and reset by assigning a fresh one.
 */
#include "frontend/pages/menu_module.h"

namespace {
MenuModule gMenu;
}

MenuModule& Menu() { return gMenu; }

void ResetMenuModule() { gMenu = MenuModule{}; }

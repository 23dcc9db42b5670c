#pragma once
// What every page handler reads of the menus: the menu result, the current pilot and its save
// flag, the artwork archive and the page list's head.
#include <cstdint>

class CGameWorld;
class CPlayerData;
class HarrikFile;
struct CMenuPage;

// 100 stay in the menus, 101 leave them and fly. Returns 1.
int32_t SetMenuResult(int32_t result);
int32_t GetMenuResult();
// Of the world the menu process stored; null (or 0) before one did.
CPlayerData* GetCurrentPilot();
int32_t GetPilotSaveFlag();
void SetPilotSaveFlag(int32_t flag);
HarrikFile* GetMenuArtArchive();
CMenuPage* GetMenuPageList();
// Zeroes the world's results block except the stores kept and the damage flags; the
// results-ready flag is not touched.
void ClearMissionStats();

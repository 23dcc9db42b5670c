#pragma once
// The buttons the two training set-up pages (22, 23) share: the navigation strip, the launch
// and the way to the aircraft configuration page with the page's mission kind.
#include <cstdint>

class CGameWorld;
struct CMenuPage;
struct HotSpotHit;

// 1 when the click was one of those buttons. `store` (or none) writes the page's choice into
// the world before the launch and before the configuration page.
int32_t NavigateTrainingSetup(CMenuPage* page, const HotSpotHit* hit, CGameWorld* world, uint32_t mode,
                              const char* missionKind, void (*store)(CMenuPage*, CGameWorld*));

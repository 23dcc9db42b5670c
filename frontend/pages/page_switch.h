#pragma once
// Page switching as the menu process runs it once per frame, in this order: the auto-advance
// timer, the pending switch, and after drawing the confirm blink and the element animations.
// Handlers only write the page record; these act on it.
#include <cstdint>

struct CMenuPage;

inline constexpr int32_t kInputClick = 6;

// Starts the page's auto-advance timer on entering it and requests the switch once the
// delay has passed or at a click; the switch also stops every sound stream.
void StartPageTimer(CMenuPage* page, int32_t lastInputKind);
// The page id to show: the id itself, or after a pending switch whose delay ran out the next
// page's. A next page without a record drops the switch and the page stays.
int32_t Ck_pg_sw(int32_t pageId);
// The record of the page's next page with its back link set; null when either page has none.
CMenuPage* ResolveNextPage(int32_t pageId);
// Steps the "confirm" element every 76 ms; after frame 7 the switch (or the flight, for the
// next page 260) follows. 1 when it stepped.
int32_t BlinkConfirm(CMenuPage* page);
// Steps every animating element whose frame delay has passed; sets *redraw when one did.
void AnimatePageElements(CMenuPage* page, int32_t* redraw);

// The pages that only run something when entered: the credits and retirement videos, and the
// exit page.
#include "app/kernel/app_services.h"
#include "frontend/handlers/front_end_helpers.h"
#include "frontend/handlers/page_handlers.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builders.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

// The menu music stops and the page's video plays alone until it ends; the menu process acts
// on its end.
void StartPageVideo(CMenuPage* page, CGameWorld* world) {
    PlayMenuVideo(world, page->videoPaths[0], kIntroVideoX, kIntroVideoY, kIntroVideoFlags);
}

}  // namespace

int sel_CreditsAnim(int32_t message, HotSpotHit*, CMenuPage* page, int32_t, CGameWorld* world) {
    if (message == kMenuDraw) StartPageVideo(page, world);
    return 1;
}

int sel_RetiredAnim(int32_t message, HotSpotHit*, CMenuPage* page, int32_t, CGameWorld* world) {
    if (message == kMenuDraw) StartPageVideo(page, world);
    return 1;
}

int sel_Exit(int32_t message, HotSpotHit*, CMenuPage*, CGameWorld*) {
    if (message == kMenuDraw) RequestAppQuit();
    return 1;
}

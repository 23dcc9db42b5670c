// The pages without elements: the placeholders, the intro picture, the exit and loading
// pages, the blank background and the full-screen video pages.
#include <new>

#include "app/kernel/execute_list.h"
#include "app/kernel/app_services.h"
#include "app/movie/direct_show_cntrl.h"
#include "app/movie/movie_hooks.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/page_builder.h"
#include "frontend/pages/page_builders.h"

namespace {

inline constexpr int32_t kIntroDelayMs = 3000;

void BuildVideoPage(CMenuPage* page, int32_t pageId, CGameWorld* world, const char* file) {
    BuildPageHeader(page, pageId);
    page->hasVideo = 1;
    page->fullScreenVideo = 1;
    SetVideoPath(page, 0, world, file);
}

// The intro video runs alone; the menus go on when it ends or is clicked away.
void StartIntroVideo(CMenuPage* page, CGameWorld* world) {
    CExecuteList* executeList = GetExecuteList();
    if (!executeList) return;
    auto* blits = dynamic_cast<VideoBlitQueue*>(executeList->Slot(kTypeBltManager));
    new (std::nothrow) CDirectShowCntrl(world, executeList, GetPostOffice(), page->videoPaths[0], blits, kIntroVideoX,
                                        kIntroVideoY, kIntroVideoFlags);
}

}  // namespace

void InitNotAvailablePage(CMenuPage* page, CGameWorld*) { BuildPageHeader(page, 0); }
void InitErrorPage(CMenuPage* page, CGameWorld*) { BuildPageHeader(page, 1); }

void InitIntroPage(CMenuPage* page, CGameWorld*) {
    BuildPageHeader(page, 2);
    page->autoAdvance = 1;
    page->autoDelay = kIntroDelayMs;
}

void InitExitPage(CMenuPage* page, CGameWorld*) { BuildPageHeader(page, 11); }
void InitLoadingPage(CMenuPage* page, CGameWorld*) { BuildPageHeader(page, 14); }

void InitIntroAnimPage(CMenuPage* page, CGameWorld* world) {
    BuildVideoPage(page, 38, world, kIntroVideo);
    page->switchPending = 1;
    StartIntroVideo(page, world);
}

void InitBlankPage(CMenuPage* page, CGameWorld*) { BuildPageHeader(page, 42); }

void InitCreditsAnimPage(CMenuPage* page, CGameWorld* world) { BuildVideoPage(page, 46, world, kCreditsVideo); }
void InitRetiredAnimPage(CMenuPage* page, CGameWorld* world) { BuildVideoPage(page, 47, world, kRetiredVideo); }

/*
 * Keeps a table of builders indexed by page id and a singly linked list of the pages they have
 * made. GetMenuPage walks the list and, when no record matches, falls through to AddToMenuList,
 * which builds one and links it at the tail. CreateFirstMenuPage has to succeed first, because an
 * append needs a head to start from.
 */
#include "frontend/pages/page_list.h"

#include <algorithm>
#include <iterator>

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "frontend/pages/menu_module.h"
#include "frontend/pages/menu_page.h"
#include "frontend/pages/menu_state.h"
#include "frontend/pages/screen_dispatch.h"

namespace {

PageBuilder gBuilders[kMaxPageId + 1];

PageBuilder BuilderOf(int32_t pageId) { return pageId >= 0 && pageId <= kMaxPageId ? gBuilders[pageId] : nullptr; }

// Reported every time: nothing is kept for an id without a page.
CMenuPage* Build(int32_t pageId) {
    const PageBuilder builder = BuilderOf(pageId);
    if (!builder) {
        MessageReport("AddToMenuList: Asked to add page %d, but cudn't find init data", pageId);
        return nullptr;
    }
    CMenuPage* page = new CMenuPage;
    builder(page, Menu().world);
    return page;
}

}  // namespace

int RegisterPageBuilder(int32_t pageId, PageBuilder builder) {
    if (pageId < 0 || pageId > kMaxPageId) return 0;
    gBuilders[pageId] = builder;
    return 1;
}

void ClearPageBuilders() { std::fill(std::begin(gBuilders), std::end(gBuilders), nullptr); }

CMenuPage* CreateFirstMenuPage(CGameWorld* world) {
    // Stored before Build, which passes Menu().world on to the builder.
    Menu().world = world;
    CMenuPage* head = Build(kIntroPage);
    if (!head) return nullptr;
    world->pageList = head;
    world->teardown.destroyPageList = DestroyPageList;
    return head;
}

CMenuPage* GetMenuPage(int32_t pageId) {
    for (CMenuPage* page = GetMenuPageList(); page; page = page->next)
        if (page->pageId == pageId) return page;
    return AddToMenuList(pageId);
}

// Does not search for an existing record: a direct call for a listed id appends a second one,
// which GetMenuPage passes over for the first.
CMenuPage* AddToMenuList(int32_t pageId) {
    CMenuPage* tail = GetMenuPageList();
    if (!tail) return nullptr;
    while (tail->next) tail = tail->next;
    CMenuPage* page = Build(pageId);
    if (page) tail->next = page;
    return page;
}

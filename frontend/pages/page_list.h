#pragma once
// The page list: records built on first request by the builder of their page id, appended
// to the list whose head the world holds, and kept until the menu process ends.
#include <cstdint>

class CGameWorld;
struct CMenuPage;

inline constexpr int32_t kIntroPage = 2;

// Fills a fresh record of its page id; the world is the one the list belongs to.
using PageBuilder = void (*)(CMenuPage* page, CGameWorld* world);

// Registers (or with null removes) the builder of a page id 0 to 70; 0 for another id.
int RegisterPageBuilder(int32_t pageId, PageBuilder builder);
void ClearPageBuilders();

// Makes a record built by page 2's builder the world's list head, and hands the world the
// list's tear-down. Null, after the list's report, when page 2 has no builder.
CMenuPage* CreateFirstMenuPage(CGameWorld* world);
// The list's record of the page id, built and appended on first request; null, after a
// report each time, for an id without a builder.
CMenuPage* GetMenuPage(int32_t pageId);
CMenuPage* AddToMenuList(int32_t pageId);

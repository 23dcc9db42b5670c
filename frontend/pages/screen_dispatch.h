#pragma once
// The one place where page ids meet their handlers. The page modules register each page's
// handler at start-up; a page without one takes no message.
#include <cstdint>

class CGameWorld;
struct CMenuPage;
struct HotSpotHit;

enum MenuMessage : int32_t {
    kMenuClick = 1,
    kMenuHover = 2,
    kMenuDraw = 3,
    kMenuKey = 4,
    kMenuJoystick = 5,
    kMenuNetUpdate = 6,
};

// The two handler forms; the result (1, or 0 when a surface of the page can't be loaded) is
// the handler's own and the dispatcher does not read it.
using PageHandler = int (*)(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
using PageValueHandler = int (*)(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world);

inline constexpr int32_t kMaxPageId = 70;

// True for the pages whose handler takes a value (pages 7, 30, 31, 39, 40, 43, 44, 46, 47).
bool PageTakesValue(int32_t pageId);
// Registers (or with null removes) a page's handler. 0 when the id is outside 0 to 70 or the
// form is not the page's.
int RegisterPageHandler(int32_t pageId, PageHandler handler);
int RegisterPageHandler(int32_t pageId, PageValueHandler handler);
void ClearPageHandlers();

// A click: the hot-spot hit test and message 1 with the hit; nothing without a hit. Page 70
// takes every click with a null hit.
void MenuDispatchClick(CMenuPage* page, uint32_t packedPoint, CGameWorld* world);
void MenuDispatchHover(CMenuPage* page, HotSpotHit* hit, CGameWorld* world);
void MenuDispatchDraw(CMenuPage* page, CGameWorld* world);
// Keys reach pages 7, 30, 31 and 43 only.
void MenuDispatchKey(CMenuPage* page, int32_t key, CGameWorld* world);
// Network updates reach pages 30, 31, 39, 40, 43 and 44 only.
void MenuDispatchNetUpdate(CMenuPage* page, CGameWorld* world);
// Message 5 to the joystick page with its joystick code set.
void MenuDispatchJoystick(CMenuPage* page, CGameWorld* world);

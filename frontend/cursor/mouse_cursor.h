#pragma once
// The menus' mouse: takes the window's button presses, reads the cursor itself and posts
// clicks at once and moves at most 50 times a second on the input group, and hands the blit
// manager the cursor sprite where the cursor stands. It lives for the whole run.
#include <cstdint>
#include <memory>

#include "app/kernel/process.h"
#include "platform/base/geometry.h"

class CBltManager;
namespace platform {
class Surface;
}

class CMouseCursor : public CProcess {
public:
    static constexpr int32_t kSpriteSize = 64;
    static constexpr float kMoveInterval = 0.02f;  // seconds between position checks

    CMouseCursor(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, CBltManager* blitManager);
    ~CMouseCursor() override;

    void ReleaseDeviceObjects() override;
    // Loads the sprite again after a device change; 1 also without one.
    int InitDeviceObjects() override;
    // 0 when the cursor position cannot be read.
    int Run() override;

    const platform::Surface* Sprite() const { return surface_.get(); }
    // The part of the sprite last handed to the blit manager.
    const platform::Rect& SpriteSource() const { return source_; }

private:
    // The sprite "kyvar_arrow", black transparent; 0 after a report when it cannot be loaded.
    int LoadSprite();

    CBltManager* blitManager_;
    float lastUpdate_ = 0.0f;  // execute-list seconds at the last position check
    float elapsed_ = 0.0f;
    uint32_t lastPosition_ = 0;  // last posted, x low 16 bits, y high
    uint32_t position_ = 0;
    std::shared_ptr<platform::Surface> surface_;
    platform::Rect source_{};
};

// The cursor in menu pixels, packed (x low 16 bits, y high), held to 0..639 and 0..479; 0 after
// a report when it cannot be read.
int GetMenuCursorPos(uint32_t* packed);

// The set-up's maker of the cursor: the process, with the blit manager it draws through.
CProcess* CreateMouseCursor(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                            CProcess* blitManager);

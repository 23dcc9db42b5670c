/*
 * Turns button presses into left and right click messages at the cursor's place, and cursor
 * movement into move messages. Run works in a fixed order: it drains the mailbox, has the blit
 * manager unpaint the cursor, then, once the interval has passed, compares the position with the
 * last posted one and hands over the sprite cut to the client area. The sprite surface is dropped
 * and loaded again around device changes, and posting goes on without it.
 */
#include "frontend/cursor/mouse_cursor.h"

#include <algorithm>
#include <new>

#include "app/kernel/app_services.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/surfaces/bitmap_surfaces.h"
#include "platform/video/messages.h"
#include "platform/video/surface.h"
#include "platform/video/window.h"
#include "render/blit/blt_manager.h"

namespace {

constexpr uint32_t kCursorBlitFlags = 0x8000;
constexpr const char* kCursorResource = "kyvar_arrow";

uint32_t Pack(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16); }

// The sprite's extent at `at` on a screen `screen` wide: cut where it would pass the edge.
int32_t SpriteExtent(int32_t at, uint32_t screen) {
    // At 600 on a screen 640 wide, 600 + 64 passes the edge, so 40 pixels are left; a screen of 0
    // leaves none.
    const int32_t edge = screen ? int32_t(screen) : 0;
    return at + CMouseCursor::kSpriteSize > edge ? std::max(edge - at, 0) : CMouseCursor::kSpriteSize;
}

}  // namespace

CMouseCursor::CMouseCursor(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                           CBltManager* blitManager)
    : CProcess(world, executeList, postOffice, kTypeMouseCursor, 0, kGroupRawInput), blitManager_(blitManager) {
    // A missing sprite raises the error flag here, whereas InitDeviceObjects lets the same failure
    // pass.
    if (!LoadSprite()) SetErrorFlag();
}

CMouseCursor::~CMouseCursor() { surface_.reset(); }

void CMouseCursor::ReleaseDeviceObjects() { surface_.reset(); }

int CMouseCursor::InitDeviceObjects() {
    // Without its sprite the cursor still posts clicks and moves: no reason to fail the device.
    LoadSprite();
    return 1;
}

int CMouseCursor::LoadSprite() {
    surface_ = LoadBitmapImageSurface(World()->ddraw, kCursorResource, 0, 0);
    if (!surface_) {
        MessageReport("Could not load the Cursor Bitmap!");
        return 0;
    }
    const platform::ColorKey black{};
    // The key is set on the surface just loaded, so it has to follow every load.
    surface_->SetColorKey(platform::kKeySrcBlt, &black);
    return 1;
}

int CMouseCursor::Run() {
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        if (m.group != kGroupRawInput) continue;
        if (m.id != platform::kMsgLButtonDown && m.id != platform::kMsgRButtonDown) continue;
        uint32_t at = 0;
        // The place is read when the press is handled, not when it happened; a failed read ends
        // this run at once, before the cursor is unpainted.
        if (!GetMenuCursorPos(&at)) return 0;
        SendMessage(kGroupInput, m.id == platform::kMsgLButtonDown ? kInputLeftButton : kInputRightButton, at, 0, 0);
    }
    if (blitManager_) blitManager_->UnpaintCursor();

    const float clock = ExecuteList()->clock;
    elapsed_ = clock - lastUpdate_;
    if (elapsed_ > kMoveInterval) {
        // Stored before the read, so after a failed read the next try also waits out the interval.
        lastUpdate_ = clock;
        if (!GetMenuCursorPos(&position_)) return 0;
        // Both positions start at 0, so a cursor first found at 0,0 posts no move.
        if (position_ != lastPosition_) {
            lastPosition_ = position_;
            SendMessage(kGroupInput, kInputMouseMove, position_, 0, 0);
            // Without a sprite the clicks and moves still count; there is only nothing to draw.
            if (blitManager_ && surface_) {
                const int32_t x = int32_t(position_ & 0xFFFF), y = int32_t(position_ >> 16);
                source_ =
                    platform::Rect{0, 0, SpriteExtent(x, World()->clientWidth), SpriteExtent(y, World()->clientHeight)};
                blitManager_->SetCursor(x, y, surface_.get(), source_, kCursorBlitFlags);
            }
        }
    }
    return 1;
}

int GetMenuCursorPos(uint32_t* packed) {
    CGameWorld* world = GetGameWorld();
    const platform::Window* window = world ? world->mainWindow : nullptr;
    if (!window) {
        MessageReport("Error in detecting the cursor position!");
        return 0;
    }
    platform::Point at = window->CursorPos();
    // With a known client origin the point becomes relative to it; the clamp below then holds a
    // point outside the menu frame to its border, so an x of 700 becomes 639.
    if (world->clientOrigin) {
        at.x -= world->clientOrigin->x;
        at.y -= world->clientOrigin->y;
    }
    *packed = Pack(std::clamp(at.x, 0, platform::Window::kFrameWidth - 1),
                   std::clamp(at.y, 0, platform::Window::kFrameHeight - 1));
    return 1;
}

CProcess* CreateMouseCursor(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice,
                            CProcess* blitManager) {
    // The cast gives null for a process that is not a blit manager; clicks and moves are then
    // still posted and nothing is drawn. The result is null when memory runs out.
    return new (std::nothrow) CMouseCursor(world, executeList, postOffice, dynamic_cast<CBltManager*>(blitManager));
}

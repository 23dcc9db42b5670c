/*
 * Composes the 2-D picture on the back buffer from queued blits, text overlays and the mouse
 * cursor, and presents it when the 3-D view is off. Callers queue entries first; Run then draws
 * the static and dirty lists, and Flush adds the one-shot blits, full-screen pictures, text and
 * cursor on top. redrawAll_ links the steps: new static blits or changed text set it, and a
 * present in Flush clears it. For the cursor, a save surface and a record are kept per buffer, and
 * they swap roles at a present so that each pair stays with its own buffer.
 */
#include "render/blit/blt_manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "app/frame/d3d_app.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/surfaces/surface_drawing.h"
#include "platform/base/log.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "platform/video/text.h"
#include "render/material/texture_list.h"

using platform::Rect;
using platform::Surface;
using platform::VideoResult;

namespace {

constexpr uint32_t kOverlayVideoMemory = 0x4000;
constexpr uint32_t kOverlaySystemMemory = 0x800;
constexpr int32_t kSaveSize = 64;
constexpr platform::ColorRef kOverlayTextColor = 0x00FFFF;  // yellow
// Serves both as the source of full-screen pictures and as the dirty area they leave behind.
const Rect kFullScreenSource{0, 0, 640, 400};

// The viewports of the cockpit views, by view index.
constexpr Rect kInitialViewRects[CBltManager::kViewRects] = {
    {0, 0, 640, 400}, {81, 37, 557, 371}, {122, 60, 489, 355}, {193, 112, 450, 309}, {203, 135, 438, 280}};

// Widens the extents to the union of both rectangles; a null pointer means nobody is tracking
// them.
void Grow(Rect* extents, const Rect& r) {
    if (!extents) return;
    extents->left = std::min(extents->left, r.left);
    extents->top = std::min(extents->top, r.top);
    extents->right = std::max(extents->right, r.right);
    extents->bottom = std::max(extents->bottom, r.bottom);
}

// Cuts a cursor entry to the buffer and the save surface, moving its source with it, so that a
// cursor at the edge of the screen is drawn in part rather than refused.
BltEntry ClipCursor(const BltEntry& entry, const Surface& target) {
    // A cursor at x = -10 with source 0..32 becomes x = 0 with source 10..32. At x = 630 on a
    // 640-wide buffer the source is cut to 0..10.
    BltEntry e = entry;
    if (e.x < 0) {
        e.source.left -= e.x;
        e.x = 0;
    }
    if (e.y < 0) {
        e.source.top -= e.y;
        e.y = 0;
    }
    e.source.right = std::min({e.source.right, e.source.left + (target.Width() - e.x), e.source.left + kSaveSize});
    e.source.bottom = std::min({e.source.bottom, e.source.top + (target.Height() - e.y), e.source.top + kSaveSize});
    // A cursor wholly outside the buffer would end with right below left; it becomes an empty
    // rectangle instead of one with negative size.
    if (e.source.right < e.source.left) e.source.right = e.source.left;
    if (e.source.bottom < e.source.top) e.source.bottom = e.source.top;
    return e;
}

// Both rectangles take their size from the source, so saving and restoring the background copies
// pixels one to one. The saved pixels start at the corner of the save surface.
Rect DestRect(const BltEntry& e) { return {e.x, e.y, e.x + e.source.Width(), e.y + e.source.Height()}; }
Rect SaveRect(const BltEntry& e) { return {0, 0, e.source.Width(), e.source.Height()}; }

}  // namespace

// Video memory wins if both bits are set. Zero asks for neither kind and leaves the placement to
// the display device.
uint32_t OverlaySurfaceCaps(uint32_t overlayMemoryCaps) {
    if (overlayMemoryCaps & kOverlayVideoMemory) return platform::kCapsVideoMemory;
    if (overlayMemoryCaps & kOverlaySystemMemory) return platform::kCapsSystemMemory;
    return 0;
}

// A failed probe does not stop construction; it sets the error flag, which makes Run return 0 from
// then on.
CBltManager::CBltManager(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeBltManager, 0, kGroupBlit), presenter_(D3DAppFlip) {
    std::copy(std::begin(kInitialViewRects), std::end(kInitialViewRects), viewRects_);
    if (!InitDeviceObjects()) SetErrorFlag();
}

CBltManager::~CBltManager() {
    ReleaseDeviceObjects();
    FreeTextOverlays();
}

platform::DisplayDevice* CBltManager::Display() const { return World()->ddraw; }
Surface* CBltManager::BackBuffer() const { return World()->backBuffer; }
Surface* CBltManager::FrontBuffer() const { return World()->frontBuffer; }
Rect* CBltManager::DirtyExtents() const { return World()->dirtyExtents; }

int CBltManager::InitDeviceObjects() {
    // Before the frame has a display device there is nothing to probe; the world asks again
    // when the device is made.
    if (!Display()) return 1;
    return ProbeOverlayMemory(*World());
}

// Creates a small surface without naming a memory kind, then reads back where it was placed. That
// answer decides the memory for later text overlays, and the probe itself is released on return.
int ProbeOverlayMemory(CGameWorld& world) {
    constexpr int32_t kProbeSize = 64;
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
    desc.caps = platform::kCapsOffscreenPlain;
    desc.width = desc.height = kProbeSize;
    std::shared_ptr<Surface> probe;
    if (!world.ddraw) {
        MessageReport("Could not create temp surface to see where to put overlays!\n%s", "There is no display device.");
        return 0;
    }
    if (VideoResult r = world.ddraw->CreateSurface(desc, &probe); platform::Failed(r)) {
        MessageReport("Could not create temp surface to see where to put overlays!\n%s", D3DAppErrorToString(r));
        return 0;
    }
    platform::SurfaceDesc found;
    if (VideoResult r = probe->GetSurfaceDesc(&found); platform::Failed(r)) {
        MessageReport(
            "Could not get the surface description of the temp surface\n for determining where to put "
            "overlays.\n%s",
            D3DAppErrorToString(r));
        return 0;
    }
    if (found.caps & platform::kCapsVideoMemory) {
        world.overlayMemoryCaps = kOverlayVideoMemory;
        platform::DebugOutput("Overlay's will be placed in VIDEO memory\n");
    } else {
        world.overlayMemoryCaps = kOverlaySystemMemory;
        platform::DebugOutput("Overlay's will be placed in SYSTEM memory\n");
    }
    return 1;
}

// The queued entries hold plain surface pointers, so they are dropped along with the device's
// surfaces. Text records stay in their list without a surface, and the next Flush renders them
// again.
void CBltManager::ReleaseDeviceObjects() {
    cursorBackSave_.reset();
    cursorFrontSave_.reset();
    for (BltList* list : {&staticList_, &previousStaticList_, &dirtyList_, &oneShotList_, &fullScreenList_})
        list->clear();
    cursorEntry_ = cursorBackRecord_ = cursorFrontRecord_ = BltEntry{};
    for (TextOverlay* record : textOverlays_) record->surface.reset();
}

// The saved background is gone once its surface is lost, so the surface is dropped rather than
// restored. DrawCursor makes a new one when it finds none.
int CBltManager::RestoreSurfaces() {
    for (auto* save : {&cursorBackSave_, &cursorFrontSave_})
        if (*save && (*save)->IsLost() == platform::kErrSurfaceLost) save->reset();
    return 1;
}

// Turns a failed allocation into a 0 result. The entry keeps a plain pointer, so the surface must
// outlive the blit.
int CBltManager::AppendBltEntry(BltList& list, const BltEntry& entry) {
    try {
        list.push_back(entry);
    } catch (const std::bad_alloc&) {
        if (list.empty())
            MessageReport("Could not dynamically create new BltList entry!");
        else
            MessageReport("Could note dynamically create new BltList entry!");
        return 0;
    }
    return 1;
}

// Static entries are drawn in Run and make that frame a full redraw. In full screen they are drawn
// once more in the next Run, for the other buffer.
int CBltManager::AddStaticBlt(int32_t x, int32_t y, Surface* surface, const Rect& source, uint32_t flags) {
    return AppendBltEntry(staticList_, BltEntry{x, y, surface, source, flags});
}

// List 1 is drawn in Run and extends the dirty extents; any other number goes to the one-shot
// list, which Flush draws later and so on top.
int CBltManager::AddBlt(int32_t x, int32_t y, Surface* surface, const Rect& source, uint32_t flags, int list) {
    return AppendBltEntry(list == 1 ? dirtyList_ : oneShotList_, BltEntry{x, y, surface, source, flags});
}

// The surface is left for Flush to make, so adding text needs no display device. The returned
// record stays owned by the list and is deleted when it expires, after which the caller's pointer
// is no longer valid.
TextOverlay* CBltManager::AddTextOverlay(const char* text, int32_t y, float duration) {
    auto* record = new (std::nothrow) TextOverlay;
    if (!record) return nullptr;
    std::strncpy(record->text, text ? text : "", kTextOverlayChars);
    record->y = y;
    record->duration = duration;
    record->startTime = ExecuteList()->clock;
    record->node = textOverlays_.AddTail(record);
    if (!record->node) {
        delete record;
        return nullptr;
    }
    redrawAll_ = true;
    return record;
}

// The pointer is compared before it is used, so null or a record that has already expired simply
// finds no match. A removal asks for a redraw, since the text is still on the screen.
void CBltManager::RemoveTextOverlay(TextOverlay* record) {
    for (PtrNode<TextOverlay>* node = textOverlays_.head; node; node = node->next) {
        if (node->data != record) continue;
        textOverlays_.Remove(node);
        delete record;
        redrawAll_ = true;
        return;
    }
}

void CBltManager::FreeTextOverlays() {
    while (textOverlays_.head) RemoveTextOverlay(textOverlays_.head->data);
}

// Nothing is drawn here; the next Flush in full screen picks the change up if the cursor is
// enabled.
void CBltManager::SetCursor(int32_t x, int32_t y, Surface* surface, const Rect& source, uint32_t flags) {
    cursorEntry_ = BltEntry{x, y, surface, source, flags};
    cursorMoved_ = true;
}

namespace {

// Runs one blit until it is done: a busy surface is waited for, a lost source is restored
// once and the blit tried again; a second loss gives the blit up for this frame without a
// report, since the next frame draws it anew. Other failures are reported by the caller.
template <typename Attempt>
int RetryBlit(Surface* source, Attempt attempt, VideoResult& failure) {
    bool restored = false;
    for (;;) {
        const VideoResult r = attempt();
        if (platform::Succeeded(r)) return 1;
        // Tested before the restored flag, so waiting for a busy surface never uses up the one
        // retry.
        if (r == platform::kErrWasStillDrawing) continue;
        if (restored) return 1;
        if (r == platform::kErrSurfaceLost) {
            if (source && platform::Failed(source->Restore())) {
                MessageReport("Could not restore Surface!");
                return 0;
            }
            restored = true;
            continue;
        }
        // The result -1 means the caller still has to report `failure`; 0 means the message has
        // already been given.
        failure = r;
        return -1;
    }
}

}  // namespace

int CBltManager::BltRetry(Surface* dest, int32_t x, int32_t y, Surface* source, const Rect& rect, uint32_t flags) {
    if (!dest) return 1;  // no back buffer yet: nothing can be drawn, nothing is wrong
    VideoResult failure = platform::kVideoOk;
    int result = RetryBlit(
        source, [&] { return dest->BltFast(x, y, source, &rect, flags); }, failure);
    if (result >= 0) return result;
    MessageReport("Blt Error! Exiting.\n %s", D3DAppErrorToString(failure));
    MessageReport("Coordinates are: %d, %d\nRectangle is %d %d %d %d\n", x, y, rect.left, rect.top, rect.right,
                  rect.bottom);
    return 0;
}

// Unlike BltRetry this takes a destination rectangle and asks the blit itself to wait. It is used
// for the cursor, in the front buffer as well as the back.
int CBltManager::BltRegularRetry(Surface* dest, const Rect& destRect, Surface* source, const Rect& sourceRect,
                                 uint32_t flags) {
    if (!dest) return 1;
    VideoResult failure = platform::kVideoOk;
    int result = RetryBlit(
        source, [&] { return dest->Blt(&destRect, source, &sourceRect, flags | platform::kBltWait, nullptr); },
        failure);
    if (result >= 0) return result;
    MessageReport("Blt (regular) Error! Exiting.\n %s", D3DAppErrorToString(failure));
    return 0;
}

// Stops at the first failure and leaves the list as it is; clearing it is up to the caller.
int CBltManager::BlitList(const BltList& list) {
    for (const BltEntry& e : list)
        if (!BltRetry(BackBuffer(), e.x, e.y, e.surface, e.source, e.flags)) return 0;
    return 1;
}

// View 0 draws the entries whole, views 1 to 4 may cut them to their viewport, and view 5 draws
// none of them. The extents grow and the list is emptied in all these cases.
int CBltManager::BlitDirtyList(int viewIndex) {
    Rect* extents = DirtyExtents();
    for (const BltEntry& e : dirtyList_) {
        if (viewIndex == 0) {
            if (!BltRetry(BackBuffer(), e.x, e.y, e.surface, e.source, e.flags)) return 0;
        } else if (viewIndex != 5) {
            // A reference, so a viewport that does not fit inside the source is replaced for later
            // frames as well.
            Rect& view = viewRects_[viewIndex];
            const Rect& s = e.source;
            if (view.right > s.right || view.bottom > s.bottom || view.left < s.left || view.top < s.top) view = s;
            // With a 640 by 400 picture at (0, 0) and view 1, only the part 81..557 by 37..371 is
            // copied, to (81, 37). An entry that does not start above and to the left of the
            // viewport is drawn whole.
            const bool cut = e.x < view.left && e.y < view.top;
            if (cut ? !BltRetry(BackBuffer(), view.left, view.top, e.surface, view, e.flags)
                    : !BltRetry(BackBuffer(), e.x, e.y, e.surface, e.source, e.flags))
                return 0;
        }
        Grow(extents, DestRect(e));
    }
    dirtyList_.clear();
    return 1;
}

// Handles the posted messages first, because they choose the view that the dirty list is cut to.
// If several full-screen messages arrive, all are queued and the last one sets the view.
int CBltManager::Run() {
    if (ErrorFlag()) return 0;
    int viewIndex = 0;
    for (PostedMessage m; GetMessage(m), m.group != 0;) {
        switch (m.id) {
            case kBlitCursorOff: cursorEnabled_ = false; break;
            case kBlitCursorOn: cursorEnabled_ = true; break;
            case kBlitFullScreen:
                if (!AppendBltEntry(fullScreenList_, BltEntry{0, 0, WordPtr<Surface>(m.p3), kFullScreenSource, 0}))
                    return 0;
                // The picture is only queued here and drawn in Flush, while its view index already
                // applies to this Run.
                viewIndex = static_cast<int32_t>(m.p1);
                break;
            default: break;
        }
    }
    // Only five views exist; anything else is the full view.
    if (viewIndex < 0 || viewIndex > 5) viewIndex = 0;

    // The previous frame's static picture goes first so that newer static blits land over it.
    // skipOnce_ suppresses one such replay, and the list is still emptied.
    if (!skipOnce_ && !BlitList(previousStaticList_)) return 0;
    skipOnce_ = false;
    previousStaticList_.clear();

    if (!BlitList(staticList_)) return 0;
    if (!staticList_.empty()) redrawAll_ = true;

    return BlitDirtyList(viewIndex);
}

// White is set as the transparent colour, so white areas of the picture leave the back buffer
// visible. The extents are overwritten, not grown, because the picture covers the whole 640 by 400
// area.
int CBltManager::BlitFullScreenList() {
    for (const BltEntry& e : fullScreenList_) {
        if (e.surface) SetSurfaceColorKey(e.surface, platform::MakeColorRef(255, 255, 255));
        if (!BltRetry(BackBuffer(), e.x, e.y, e.surface, e.source, platform::kFastSrcColorKey)) return 0;
        if (Rect* extents = DirtyExtents()) *extents = kFullScreenSource;
    }
    fullScreenList_.clear();
    return 1;
}

int CBltManager::BlitTextOverlays() {
    Surface* back = BackBuffer();
    if (!back) return 1;
    for (TextOverlay* record : textOverlays_) {
        if (!record->surface) continue;
        // An x of -1 centres the text: a client width of 640 and a text width of 100 give 269.5,
        // cut to 269.
        const int32_t x =
            record->x != -1
                ? record->x
                : static_cast<int32_t>((static_cast<int32_t>(World()->clientWidth) - record->width - 1) * 0.5);
        const Rect source{0, 0, record->width, record->height};
        const VideoResult r = back->BltFast(x, record->y, record->surface.get(), &source,
                                            platform::kFastSrcColorKey | platform::kFastWait);
        // A lost back buffer is restored by the frame before the next one is drawn.
        if (platform::Failed(r) && r != platform::kErrSurfaceLost) {
            MessageReport("Could not blit the text overlay message to the backbuffer!");
            return 0;
        }
    }
    return 1;
}

// Later layers cover earlier ones, so the order is one-shot blits, full-screen pictures, text,
// then the cursor. Expired text is removed before the redraw test, because its removal is itself a
// reason to redraw.
int CBltManager::Flush() {
    if (!BlitList(oneShotList_)) return 0;
    oneShotList_.clear();
    if (!BlitFullScreenList()) return 0;

    // In full screen the two buffers of the flipping pair both need the static picture.
    if (World()->fullscreen) previousStaticList_ = std::move(staticList_);
    // Also needed after the move above, which does not promise an empty source list.
    staticList_.clear();
    flipped_ = false;

    const float clock = ExecuteList()->clock;
    for (PtrNode<TextOverlay>* node = textOverlays_.head; node;) {
        TextOverlay* record = node->data;
        // The next node is taken before the record can be removed, since removal frees the current
        // node. Text added at clock 10 with duration 5 goes at the first Flush after 15.
        node = node->next;
        if (record->startTime + record->duration < clock)
            RemoveTextOverlay(record);
        else if (!record->surface && !RenderText(record))
            return 0;
    }
    if ((redrawAll_ || World()->view3DOn) && !BlitTextOverlays()) return 0;

    if (World()->fullscreen && cursorEnabled_) {
        // With the cursor unmoved and the page unchanged, the front buffer already shows the right
        // picture.
        if (!cursorMoved_ && !redrawAll_) return 1;
        if (!DrawCursor()) return 0;
    }
    // With the 3-D view on, nothing is presented here and redrawAll_ stays set. An empty presenter
    // counts as a successful present.
    if (redrawAll_ && !World()->view3DOn) {
        if (presenter_ && !presenter_()) return 0;
        // The present exchanges the buffers' roles, so the saved background and its position must
        // follow. Without the swap, the old cursor would be repaired in the wrong buffer.
        std::swap(cursorBackSave_, cursorFrontSave_);
        std::swap(cursorBackRecord_, cursorFrontRecord_);
        redrawAll_ = false;
        flipped_ = true;
    }
    return 1;
}

// The order is fixed: put back what the old cursor covered, save what the new one will cover, then
// draw it. Saving before the repair would store the old cursor as background. On a full redraw the
// back buffer is used and its repair is left to UnpaintCursor.
int CBltManager::DrawCursor() {
    Surface* target;
    std::shared_ptr<Surface>* save;
    if (!redrawAll_) {
        // Only the cursor moved over a finished page: repair the front buffer in place.
        if (cursorFrontSave_) {
            const Rect dest = DestRect(cursorFrontRecord_);
            if (!BltRegularRetry(FrontBuffer(), dest, cursorFrontSave_.get(), SaveRect(cursorFrontRecord_), 0)) {
                MessageReport("Failed on restore to front buffer...");
                MessageReport("(%d,%d), (%d,%d)", dest.left, dest.top, dest.right, dest.bottom);
                return 0;
            }
        }
        target = FrontBuffer();
        save = &cursorFrontSave_;
    } else {
        target = BackBuffer();
        save = &cursorBackSave_;
    }
    // The clipped entry is what gets recorded, so a later repair covers exactly the pixels that
    // were saved.
    const BltEntry cursor = target ? ClipCursor(cursorEntry_, *target) : cursorEntry_;
    (redrawAll_ ? cursorBackRecord_ : cursorFrontRecord_) = cursor;

    if (cursor.surface && target) {
        // Created at first use and kept; ClipCursor limits the cursor to 64 by 64, so it fits this
        // surface.
        if (!*save) {
            platform::SurfaceDesc desc;
            desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
            desc.caps = platform::kCapsOffscreenPlain;
            desc.width = desc.height = kSaveSize;
            if (platform::Failed(Display() ? Display()->CreateSurface(desc, save) : platform::kErrGeneric)) {
                MessageReport("Could not create cursor save surface.");
                return 0;
            }
        }
        const Rect dest = DestRect(cursor);
        if (!BltRetry(save->get(), 0, 0, target, dest, platform::kFastNoColorKey)) return 0;
        if (!BltRegularRetry(target, dest, cursor.surface, cursor.source, platform::kBltKeySrc)) {
            MessageReport("Failed on Bltting of new cursor to surface");
            return 0;
        }
    }
    cursorMoved_ = false;
    return 1;
}

// Removes the old cursor from the buffer that went to the back at the last present. It has to run
// before new drawing there, or the saved square would cover it. flipped_ is set only by a present
// in Flush, so without one nothing is done.
int CBltManager::UnpaintCursor() {
    if (!flipped_ || !cursorBackSave_ || !cursorEnabled_) return 1;
    if (!BltRetry(BackBuffer(), cursorBackRecord_.x, cursorBackRecord_.y, cursorBackSave_.get(),
                  SaveRect(cursorBackRecord_), platform::kFastNoColorKey)) {
        MessageReport("Error occured while unpainting cursor!\n");
        return 0;
    }
    return 1;
}

platform::VideoResult CBltManager::CreateOverlaySurface(int32_t width, int32_t height, uint32_t caps,
                                                        std::shared_ptr<Surface>* out) {
    platform::DisplayDevice* display = Display();
    if (!display) return platform::kErrGeneric;
    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
    desc.caps = platform::kCapsOffscreenPlain | caps;
    desc.width = width;
    desc.height = height;
    // When memory runs out, one texture is given up and the creation is tried again, until it
    // succeeds or no texture can be released. Any other error is returned at once.
    for (;;) {
        const VideoResult r = display->CreateSurface(desc, out);
        const bool noRoom = r == platform::kErrOutOfMemory || r == platform::kErrOutOfVideoMemory;
        if (!noRoom || !ReleaseOneTexture()) return r;
    }
}

// Draws yellow text on opaque black and makes black the transparent colour, so that only the
// letters show when the overlay is blitted. The record gets its surface at the very end; a failure
// before that leaves it without one.
int CBltManager::RenderText(TextOverlay* record) {
    auto font = platform::Font::Create("Arial", World()->clientWidth > 600 ? 24 : 12, 0, platform::kWeightNormal);
    if (!font) {
        MessageReport("Could not write the text to the text overlay surface");
        return 0;
    }
    const platform::Size size = font->Extent(record->text);
    // An empty text still gets a surface, so that it is not rendered again every frame.
    record->width = std::max(size.cx, 1);
    record->height = std::max(size.cy, 1);
    std::shared_ptr<Surface> surface;
    if (VideoResult r = CreateOverlaySurface(record->width, record->height,
                                             OverlaySurfaceCaps(World()->overlayMemoryCaps), &surface);
        platform::Failed(r)) {
        MessageReport("ERROR 0 - Could not create the Text overlay surface in video memory.\n%s,",
                      D3DAppErrorToString(r));
        return 0;
    }
    const platform::ColorKey black{0, 0};
    surface->SetColorKey(platform::kKeySrcBlt, &black);
    std::unique_ptr<platform::DeviceContext> dc;
    if (platform::Failed(surface->GetDC(&dc))) {
        MessageReport("Could not write the text to the text overlay surface");
        return 0;
    }
    dc->SelectFont(font.get());
    dc->SetTextColor(kOverlayTextColor);
    dc->SetBkColor(0);
    dc->SetBkMode(platform::kBkOpaque);
    const Rect area{0, 0, record->width, record->height};
    dc->ExtTextOut(0, 0, platform::kTextOpaque, &area, record->text);
    platform::Size drawn;
    // The context's own measurement replaces the font's, but is held to the surface size so that
    // the later blit cannot read outside it.
    if (dc->GetTextExtent(record->text, &drawn) && drawn.cx > 0 && drawn.cy > 0) {
        record->width = std::min(drawn.cx, surface->Width());
        record->height = std::min(drawn.cy, surface->Height());
    }
    // The context is released before the surface is handed on, since a surface cannot be blitted
    // while its context is held.
    surface->ReleaseDC(dc);
    record->surface = std::move(surface);
    redrawAll_ = true;
    return 1;
}

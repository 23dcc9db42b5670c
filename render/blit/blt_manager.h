#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "app/kernel/frame_passes.h"
#include "app/kernel/pointer_list.h"
#include "app/kernel/process.h"
#include "app/movie/movie_hooks.h"
#include "platform/video/video_result.h"
#include "platform/video/video_types.h"

namespace platform {
class DisplayDevice;
class Surface;
}  // namespace platform

// One queued fast blit onto the back buffer. The surface is not owned: whoever queues it keeps
// it alive until the frame has been drawn.
struct BltEntry {
    int32_t x = 0, y = 0;
    platform::Surface* surface = nullptr;
    platform::Rect source;
    uint32_t flags = 0;  // fast-blit flags: kFastSrcColorKey or kFastNoColorKey
};
using BltList = std::vector<BltEntry>;

inline constexpr int kTextOverlayChars = 79;

// One centred line of text shown for a while over the picture.
struct TextOverlay {
    char text[kTextOverlayChars + 1] = {};
    int32_t y = 0;
    int32_t x = -1;  // -1: centred
    int32_t width = 0, height = 0;
    float duration = 0.0f;   // seconds
    float startTime = 0.0f;  // execute-list clock when added
    std::shared_ptr<platform::Surface> surface;
    PtrNode<TextOverlay>* node = nullptr;
};

// Where the world's overlay-memory word puts overlay surfaces (0x4000 video, 0x800 system),
// as capabilities of the display layer.
uint32_t OverlaySurfaceCaps(uint32_t overlayMemoryCaps);
// Makes a 64 by 64 off-screen surface on the world's display device and reads back where the
// device put it: the world's overlay-memory word says video or system memory. 0 after a report
// when the surface cannot be made or described.
int ProbeOverlayMemory(CGameWorld& world);

// The one process that draws 2-D pictures onto the back buffer: queued blits, full-screen
// pictures, text overlays and, in full screen, the mouse cursor. In the menus its end-of-frame
// flush also presents the frame, and only when something on the page changed.
class CBltManager : public CProcess, public FrameFlusher, public VideoBlitQueue {
public:
    static constexpr int kViewRects = 5;

    CBltManager(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    ~CBltManager() override;

    void ReleaseDeviceObjects() override;
    int InitDeviceObjects() override;
    int RestoreSurfaces() override;
    int Run() override;
    int Flush() override;

    // Drawn by this frame's Run and, in full screen, by the next one's into the other buffer.
    int AddStaticBlt(int32_t x, int32_t y, platform::Surface* surface, const platform::Rect& source,
                     uint32_t flags) override;
    // list 1: drawn in Run, under the scene's 2-D batches; any other: drawn in Flush, above them.
    int AddBlt(int32_t x, int32_t y, platform::Surface* surface, const platform::Rect& source, uint32_t flags,
               int list);
    // The record is the caller's handle for RemoveTextOverlay; null when memory runs out.
    TextOverlay* AddTextOverlay(const char* text, int32_t y, float duration);
    void RemoveTextOverlay(TextOverlay* record);
    void SkipOnce() { skipOnce_ = true; }
    void SetCursor(int32_t x, int32_t y, platform::Surface* surface, const platform::Rect& source, uint32_t flags);
    int UnpaintCursor();
    void FreeTextOverlays();

    // Presents the finished menu page; the frame's flip unless a test sets another.
    using Presenter = int (*)();
    void SetPresenter(Presenter presenter) { presenter_ = presenter; }

    // State the display code and tests look at.
    const BltList& StaticList() const { return staticList_; }
    const PtrList<TextOverlay>& TextOverlays() const { return textOverlays_; }
    const platform::Rect& ViewRect(int i) const { return viewRects_[i]; }
    bool CursorEnabled() const { return cursorEnabled_; }
    bool RedrawAll() const { return redrawAll_; }

private:
    platform::DisplayDevice* Display() const;
    platform::Surface* BackBuffer() const;
    platform::Surface* FrontBuffer() const;
    platform::Rect* DirtyExtents() const;

    int AppendBltEntry(BltList& list, const BltEntry& entry);
    int BltRetry(platform::Surface* dest, int32_t x, int32_t y, platform::Surface* source, const platform::Rect& rect,
                 uint32_t flags);
    int BltRegularRetry(platform::Surface* dest, const platform::Rect& destRect, platform::Surface* source,
                        const platform::Rect& sourceRect, uint32_t flags);
    int BlitList(const BltList& list);
    int BlitDirtyList(int viewIndex);
    int BlitFullScreenList();
    int BlitTextOverlays();
    int DrawCursor();
    int RenderText(TextOverlay* record);
    platform::VideoResult CreateOverlaySurface(int32_t width, int32_t height, uint32_t caps,
                                               std::shared_ptr<platform::Surface>* out);

    BltList staticList_, previousStaticList_, dirtyList_, oneShotList_, fullScreenList_;
    PtrList<TextOverlay> textOverlays_;
    BltEntry cursorEntry_;
    BltEntry cursorBackRecord_, cursorFrontRecord_;
    std::shared_ptr<platform::Surface> cursorBackSave_, cursorFrontSave_;
    bool cursorEnabled_ = false;
    bool cursorMoved_ = false;
    bool redrawAll_ = false;
    bool flipped_ = true;
    bool skipOnce_ = false;
    platform::Rect viewRects_[kViewRects];
    Presenter presenter_;
};

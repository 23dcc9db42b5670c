#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/kernel/frame_passes.h"
#include "app/kernel/process.h"
#include "app/movie/movie_playback.h"
#include "platform/video/video_types.h"

class VideoBlitQueue;

// Flags of an animation.
inline constexpr uint32_t kVideoLoop = 0x1;  // only without kVideoExclusive
inline constexpr uint32_t kVideoSkippable = 0x2;
inline constexpr uint32_t kVideoExclusive = 0x4;   // runs alone with the blit manager while it plays
inline constexpr uint32_t kVideoStopOthers = 0x8;  // its end stops every other animation
inline constexpr uint32_t kVideoBlitNotices = 0x10;

// An animation at a place on the 2-D screen of the menus, handed to the blit manager each frame.
class CDirectShowCntrl : public CProcess, public ExclusiveVideo {
public:
    CDirectShowCntrl(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice, const char* fileName,
                     VideoBlitQueue* bltManager, int32_t x, int32_t y, uint32_t flags);
    ~CDirectShowCntrl() override;

    int Init();
    void Stop();
    void Restart();
    int Run() override;
    bool Exclusive() const override { return exclusive_; }

    bool Stopped() const { return stopped_; }
    const platform::Rect& DestRect() const { return destRect_; }
    MoviePlayback* Playback() const { return playback_.get(); }

private:
    bool initialised_ = false;
    bool stopped_ = false;
    std::string fileName_;
    VideoBlitQueue* bltManager_;
    int32_t x_, y_;
    uint32_t flags_;
    bool loop_, skippable_, exclusive_, stopOthers_, blitNotices_;
    std::unique_ptr<MoviePlayback> playback_;
    platform::Rect destRect_;
};

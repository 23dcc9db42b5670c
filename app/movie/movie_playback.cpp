/*
 * Opens a movie stream, connects its sound and copies its frames into an off-screen surface that
 * the movie processes draw from. Open must succeed before Update is called, because Update uses
 * the surface made there. Open reports each failure with the caller's own text and returns 0. The
 * movie hooks shared by the application and the full-screen movie also live here.
 */
#include "app/movie/movie_playback.h"

#include <cstring>

#include "app/kernel/game_world.h"
#include "app/movie/movie_hooks.h"
#include "app/report/message_report.h"
#include "app/sound/sound_object.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/movie/movie_sound_output.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "platform/video/video_result.h"

MovieHooks& Movies() {
    // Made on the first call with both hooks null; every caller gets the same object.
    static MovieHooks hooks;
    return hooks;
}

MoviePlayback::MoviePlayback() = default;
MoviePlayback::~MoviePlayback() = default;

int MoviePlayback::Open(CGameWorld* world, const std::string& fileName, const MovieTexts& texts) {
    // The world's display object is the display device the frame made.
    platform::DisplayDevice* display = world->ddraw;
    if (!display) {
        MessageReport("%s", texts.videoStream);
        return 0;
    }
    // Stays 16-bit 5-6-5 when the display mode cannot be read or is a palette mode.
    platform::PixelFormat format = platform::PixelFormat::Rgb565;
    platform::SurfaceDesc mode;
    if (display->GetDisplayMode(&mode) == platform::kVideoOk && mode.format != platform::PixelFormat::Pal8)
        format = mode.format;

    std::string why;
    if (!stream_.Open(platform::ResolveGamePath(fileName), format, &why)) {
        // Unlike the other texts, this one is itself the format string, so it may hold one %s for
        // the file name and no other conversion.
        MessageReport(texts.openFile, fileName.c_str());
        // The reason names the file on disk, as the game found it.
        platform::LogLine("%s", why.c_str());
        return 0;
    }
    // The sound goes to the sound manager's mixer; without one the movie plays silently.
    auto* soundManager = dynamic_cast<CSoundObject*>(world->FindObjectByType(kTypeSoundManager));
    platform::SoundDevice* sound = soundManager ? soundManager->DirectSound() : nullptr;
    if (stream_.HasAudio() && sound) stream_.SetAudioOutput(platform::MovieSoundOutput::Create(sound));

    platform::SurfaceDesc desc;
    desc.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight | platform::kDescFormat;
    desc.caps = platform::kCapsOffscreenPlain | platform::kCapsSystemMemory;
    desc.width = stream_.Width();
    desc.height = stream_.Height();
    // The surface takes the format that the stream was opened with, so CopyFrame can copy bytes
    // without converting pixels.
    desc.format = format;
    if (display->CreateSurface(desc, &sample_) != platform::kVideoOk || !sample_) {
        MessageReport("%s", texts.createSample);
        return 0;
    }
    source_ = platform::Rect{0, 0, stream_.Width(), stream_.Height()};
    stream_.SetVolume(world->masterVolume);
    if (!stream_.Run()) {
        MessageReport("%s", texts.run);
        return 0;
    }
    return 1;
}

bool MoviePlayback::CopyFrame() {
    platform::SurfaceDesc locked;
    platform::VideoResult r = sample_->Lock(nullptr, &locked, platform::kLockWait | platform::kLockWriteOnly);
    // A lost surface is restored and locked once more; if that fails too, Update reports an error
    // and the movie ends.
    if (r == platform::kErrSurfaceLost && sample_->Restore() == platform::kVideoOk)
        r = sample_->Lock(nullptr, &locked, platform::kLockWait | platform::kLockWriteOnly);
    if (r != platform::kVideoOk) return false;
    platform::PixelView frame = stream_.Frame();
    // Rows are copied one by one because the two pitches may differ. A 640-pixel row at 2 bytes
    // per pixel copies 1280 bytes, whatever padding follows it in either buffer.
    size_t rowBytes = static_cast<size_t>(frame.width) * platform::BytesPerPixel(frame.format);
    for (int32_t y = 0; y < frame.height; ++y)
        std::memcpy(locked.pixels + static_cast<ptrdiff_t>(y) * locked.pitch,
                    frame.pixels + static_cast<ptrdiff_t>(y) * frame.pitch, rowBytes);
    sample_->Unlock();
    return true;
}

platform::MovieResult MoviePlayback::Update() {
    platform::MovieResult result = stream_.Update();
    // At the end or on an error nothing is copied, so the surface keeps the last frame.
    if (result != platform::MovieResult::Ok) return result;
    return CopyFrame() ? result : platform::MovieResult::Error;
}

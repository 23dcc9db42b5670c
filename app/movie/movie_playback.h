#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/kernel/address_book.h"
#include "platform/movie/movie_stream.h"
#include "platform/video/video_types.h"

class CGameWorld;
namespace platform {
class Surface;
}

// The failure texts of one movie class, in the order the opening steps report them.
struct MovieTexts {
    const char* videoStream;
    const char* openFile;  // may take the file name as %s
    const char* createSample;
    const char* run;
};

// The user input that skips a movie: a left or right click or a key press.
inline bool SkipsAVideo(uint32_t inputId) {
    return inputId == kInputLeftButton || inputId == kInputRightButton || inputId == kInputKeyDown;
}

// One playing movie: the decoder and the sample surface each frame is copied into.
class MoviePlayback {
public:
    MoviePlayback();
    ~MoviePlayback();

    // Opens the file on the world's display device with its sound at the world's master
    // volume and starts it. Reports the failing step's text and returns 0 on failure.
    int Open(CGameWorld* world, const std::string& fileName, const MovieTexts& texts);
    // Decodes the next frame into the sample surface; anything but Ok ends the movie.
    platform::MovieResult Update();

    platform::Surface* Sample() const { return sample_.get(); }
    const platform::Rect& SourceRect() const { return source_; }
    platform::MovieStream& Stream() { return stream_; }

private:
    bool CopyFrame();

    platform::MovieStream stream_;
    std::shared_ptr<platform::Surface> sample_;
    platform::Rect source_;
};

#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Movie files (".avi") for the sample data tree and the tests, written through libavformat.
enum class AviVideoCodec {
    Mpeg4,  // MPEG-4 part 2, 4:2:0: what the game's movies use; every FFmpeg build decodes it
    Ffv1,   // lossless RGB: fixtures whose decoded colours are checked exactly
};

struct AviSpec {
    int width = 320;
    int height = 240;
    int framesPerSecond = 15;
    int frames = 30;
    AviVideoCodec codec = AviVideoCodec::Mpeg4;
    // Draws frame `index` as packed RGB rows (3 bytes a pixel, `pitch` bytes a row).
    std::function<void(int index, uint8_t* rgb, int pitch)> draw;
    // Fills `frames` stereo frames (left, right pairs) of 16-bit PCM at 22050 Hz, starting at
    // sample `first`. Without it the file has no sound track.
    std::function<void(int64_t first, int16_t* samples, int frames)> sound;
};

inline constexpr int kAviSoundRate = 22050;

// Writes the movie; false with a reason when any step fails (no partial file is left).
bool WriteAvi(const std::string& path, const AviSpec& spec, std::string* error);

// The movies of the sample tree: the menu animations (intro, credits, retirement) and the
// full-screen launch and ejection videos, drawn and scored procedurally.
#include <cmath>
#include <cstdio>

#include "tools/datakit/datakit.h"
#include "tools/kit/movie/avi_writer.h"

namespace {

constexpr double kPi = 3.14159265358979;

// One movie: its size, length, colours and pitch. Colours are stored in the byte order of the
// frame buffer that Draw fills.
struct MovieLook {
    const char* path;
    int width, height;
    // Multiplied by kFramesPerSecond to give the frame count, so 4.0 makes 60 frames.
    double seconds;
    uint8_t sky[3], ground[3], mark[3];  // gradient top, gradient bottom, the moving mark
    double baseHz;                       // the score's lowest note
};

// Menu animations fit the page's 597 x 379 frame; full-screen movies fill 640 x 480.
const MovieLook kMovies[] = {
    {"Animations/Pic_IntroAnim.avi", 596, 378, 4.0, {20, 40, 110}, {200, 120, 40}, {250, 250, 210}, 220.0},
    {"Animations/Anim_Credits.avi", 596, 378, 3.0, {10, 10, 30}, {60, 60, 120}, {240, 220, 120}, 262.0},
    {"Animations/Anim_RetiredClosing.avi", 596, 378, 3.0, {90, 60, 40}, {20, 20, 20}, {230, 200, 160}, 196.0},
    {"Animations/Anim_USA_OdodLaunch.avi", 640, 480, 3.0, {100, 150, 230}, {30, 80, 40}, {220, 220, 230}, 110.0},
    {"Animations/Anim_USA_ZireLaunch.avi", 640, 480, 3.0, {120, 170, 240}, {40, 60, 90}, {200, 200, 200}, 123.0},
    {"Animations/Anim_ZIN_Launch.avi", 640, 480, 3.0, {160, 120, 90}, {60, 40, 30}, {230, 60, 40}, 98.0},
    {"Animations/Anim_USA_Eject.avi", 640, 480, 3.0, {180, 200, 240}, {20, 60, 120}, {250, 120, 30}, 147.0},
    {"Animations/Anim_Zin_Eject.avi", 640, 480, 3.0, {200, 150, 120}, {40, 30, 60}, {250, 80, 30}, 139.0},
    // The campaign room's mail and award videos, shown at (98, 191) inside the page.
    {"Animations/Anim_OpeningRemarks.AVI", 320, 240, 2.0, {40, 90, 150}, {50, 13, 30}, {250, 230, 120}, 150.0},
    {"Animations/Anim_StarburstForVideo.AVI", 320, 240, 2.0, {51, 119, 167}, {55, 17, 39}, {250, 230, 120}, 159.0},
    {"Animations/Anim_CrossofHonor.AVI", 320, 240, 2.0, {62, 148, 184}, {61, 20, 49}, {250, 230, 120}, 168.0},
    {"Animations/Anim_SilverSword.AVI", 320, 240, 2.0, {73, 177, 1}, {0, 24, 59}, {250, 230, 120}, 177.0},
    {"Animations/Anim_GoldenMedallionOfCourage.AVI", 320, 240, 2.0, {84, 6, 18}, {6, 28, 2}, {250, 230, 120}, 186.0},
    {"Animations/Anim_CEOawardForExcellence.AVI", 320, 240, 2.0, {95, 35, 35}, {11, 31, 11}, {250, 230, 120}, 195.0},
    {"Animations/Anim_ChiefPilot.AVI", 320, 240, 2.0, {106, 64, 52}, {17, 35, 21}, {250, 230, 120}, 204.0},
    {"Animations/Anim_Pilot2ndClass.AVI", 320, 240, 2.0, {117, 93, 69}, {23, 39, 31}, {250, 230, 120}, 213.0},
    {"Animations/Anim_Pilot1stClass.AVI", 320, 240, 2.0, {128, 122, 86}, {28, 42, 40}, {250, 230, 120}, 222.0},
    {"Animations/Anim_SeniorPilot.AVI", 320, 240, 2.0, {139, 151, 103}, {34, 46, 50}, {250, 230, 120}, 231.0},
    {"Animations/Anim_GuadalcanalCampaign.AVI", 320, 240, 2.0, {150, 180, 120}, {40, 50, 60}, {250, 230, 120}, 240.0},
    {"Animations/Anim_FloridaCampaign.AVI", 320, 240, 2.0, {161, 9, 137}, {45, 53, 3}, {250, 230, 120}, 249.0},
    {"Animations/Anim_IsabelCampaign.AVI", 320, 240, 2.0, {172, 38, 154}, {51, 57, 12}, {250, 230, 120}, 258.0},
    {"Animations/Anim_RussellCampaign.AVI", 320, 240, 2.0, {183, 67, 171}, {57, 61, 22}, {250, 230, 120}, 267.0},
    {"Animations/Anim_NewGeorgiaCampaign.AVI", 320, 240, 2.0, {194, 96, 188}, {62, 64, 32}, {250, 230, 120}, 276.0},
    {"Animations/Anim_RendovaCampaign.AVI", 320, 240, 2.0, {5, 125, 5}, {1, 1, 41}, {250, 230, 120}, 285.0},
    {"Animations/Anim_VellaLavellaCampaign.AVI", 320, 240, 2.0, {16, 154, 22}, {7, 5, 51}, {250, 230, 120}, 294.0},
    {"Animations/Anim_KolombangaraCampaign.AVI", 320, 240, 2.0, {27, 183, 39}, {13, 9, 61}, {250, 230, 120}, 303.0},
    {"Animations/Anim_ChoiseulCampaign.AVI", 320, 240, 2.0, {38, 12, 56}, {18, 12, 4}, {250, 230, 120}, 312.0},
};

// Used both for the movie's frame count and in Draw, which must agree for the disc to end its
// flight on the last frame.
constexpr int kFramesPerSecond = 15;

// Blends from a at t = 0 to b at t = 1. The difference is taken as an int, so b may be the
// smaller, and the added 0.5 rounds to nearest: 20 to 200 at t = 0.5 is 110.5, stored as 110. A t
// outside 0 to 1 could leave the byte range.
uint8_t Mix(uint8_t a, uint8_t b, double t) { return static_cast<uint8_t>(a + (b - a) * t + 0.5); }

// A vertical gradient with a bright disc flying across it and a band of stripes scrolling
// along the bottom, so motion and colour are both easy to see.
void Draw(const MovieLook& m, int index, uint8_t* rgb, int pitch) {
    int frames = static_cast<int>(m.seconds * kFramesPerSecond);
    // Runs from 0 on the first frame to exactly 1 on the last. The divisor needs a movie of at
    // least two frames; the shortest in the table has 30.
    double progress = static_cast<double>(index) / (frames - 1);
    // The disc's centre crosses from 10% to 90% of the width, 64 to 576 on a 640-pixel frame.
    double cx = m.width * (0.1 + 0.8 * progress);
    // Rows count downwards, so subtracting the sine lifts the disc: at height 480 it starts at row
    // 240, peaks at 96 midway and returns to 240.
    double cy = m.height * (0.5 - 0.3 * std::sin(kPi * progress));
    double radius = m.height / 10.0;
    for (int y = 0; y < m.height; ++y) {
        double t = static_cast<double>(y) / (m.height - 1);
        // The gradient depends on the row alone, so its colour is worked out once for each row.
        uint8_t row[3] = {Mix(m.sky[0], m.ground[0], t), Mix(m.sky[1], m.ground[1], t), Mix(m.sky[2], m.ground[2], t)};
        for (int x = 0; x < m.width; ++x) {
            // Rows are pitch bytes apart, which need not equal three times the width.
            uint8_t* p = rgb + y * pitch + x * 3;
            const uint8_t* c = row;
            double dx = x - cx, dy = y - cy;
            // Comparing squares avoids a square root for each pixel.
            if (dx * dx + dy * dy < radius * radius) c = m.mark;
            // The band fills the rows below 90% of the height, from 433 on a 480-row frame.
            // Stripes are 32 pixels wide and move left 8 pixels a frame, so the pattern repeats
            // every 8 frames.
            bool band = y > m.height * 0.9 && ((x + index * 8) / 32) % 2 == 0;
            // The band is tested last and so covers both gradient and disc, at half the mark's
            // brightness.
            p[0] = band ? m.mark[0] / 2 : c[0];
            p[1] = band ? m.mark[1] / 2 : c[1];
            p[2] = band ? m.mark[2] / 2 : c[2];
        }
    }
}

// A rising major chord with a slow swell, quiet enough to sit under the game's sounds.
void Score(const MovieLook& m, int64_t first, int16_t* samples, int frames) {
    // The movie's length in samples per channel, not in seconds.
    double length = m.seconds * kAviSoundRate;
    for (int i = 0; i < frames; ++i) {
        // The position is counted from the start of the movie, so consecutive blocks join without
        // a click and no state is kept between calls.
        double n = static_cast<double>(first + i);
        double t = n / kAviSoundRate;
        // Half a sine wave: silent at the start, full at the middle, silent at the end. The clamp
        // keeps samples past the end near zero, where the sine would otherwise go negative and the
        // sound return.
        double swell = std::sin(kPi * std::fmin(n / length, 1.0));
        // Root, major third (1.25) and fifth (1.5): 220 Hz brings in 275 and 330. The weights add
        // up to 2.0, which bounds v.
        double v = std::sin(2 * kPi * m.baseHz * t) + 0.6 * std::sin(2 * kPi * m.baseHz * 1.25 * t) +
                   0.4 * std::sin(2 * kPi * m.baseHz * 1.5 * t);
        // Halving v brings it within 1, so the peak is 5000, well inside the 16-bit range.
        auto left = static_cast<int16_t>(5000.0 * swell * v / 2.0);
        // The right channel's gain swings between 0.2 and 1.0 every two seconds, which makes the
        // sound drift towards the left and back.
        auto right = static_cast<int16_t>(5000.0 * swell * v / 2.0 * (0.6 + 0.4 * std::sin(2 * kPi * 0.5 * t)));
        // Left and right alternate, so the buffer must hold twice as many values as frames.
        samples[2 * i] = left;
        samples[2 * i + 1] = right;
    }
}

}  // namespace

// Stops at the first movie that fails; those already written stay in place.
bool BuildMovies(const DataKitContext& context) {
    for (const MovieLook& m : kMovies) {
        AviSpec spec;
        spec.width = m.width;
        spec.height = m.height;
        spec.framesPerSecond = kFramesPerSecond;
        spec.frames = static_cast<int>(m.seconds * kFramesPerSecond);
        spec.codec = AviVideoCodec::Mpeg4;
        // Both callbacks hold a reference to the table row, which is static and so outlives the
        // writer's use of them.
        spec.draw = [&m](int index, uint8_t* rgb, int pitch) { Draw(m, index, rgb, pitch); };
        spec.sound = [&m](int64_t first, int16_t* samples, int frames) { Score(m, first, samples, frames); };
        std::string error;
        if (!WriteAvi(context.Out(m.path), spec, &error)) {
            std::fprintf(stderr, "datakit: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

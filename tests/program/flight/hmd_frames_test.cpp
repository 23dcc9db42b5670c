// The helmet display as vzfly saves it: in the cockpit sortie's forward view the airspeed and
// altitude glyphs on the saved frames are the artwork's cells of the digits their state lines
// give, pixel for pixel where the artwork is not transparent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cockpit/hmd/hmd_artwork.h"
#include "program/flight/headless_flight.h"
#include "tests/fixtures/golden_image.h"
#include "tools/flight/flight_script.h"
#include "tools/kit/hmd/hmd_artwork_writer.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, int> StateLine(const fs::path& file) {
    std::ifstream in(file);
    std::map<std::string, int> values;
    std::string name;
    for (int v; in >> name >> v;) values[name] = v;
    return values;
}

// A colour cut to 5, 6 and 5 bits, as the 16-bit screen holds it.
uint32_t As565(uint32_t r, uint32_t g, uint32_t b) { return (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3); }

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t At(int x, int y) const {
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return As565(p[0], p[1], p[2]);
    }
};

// The pixels of the artwork's `cell` that are not black, each where it must land at (x, y).
void ExpectGlyph(const Frame& frame, const BmpPicture& art, const platform::Rect& cell, int x, int y) {
    int drawn = 0;
    for (int sy = cell.top; sy < cell.bottom; ++sy)
        for (int sx = cell.left; sx < cell.right; ++sx) {
            const uint32_t index = art.pixels[size_t(sy) * art.width + sx];
            if (index == 0) continue;
            const uint32_t c = art.palette[index];
            ++drawn;
            EXPECT_EQ(frame.At(x + sx - cell.left, y + sy - cell.top), As565(c >> 16, c >> 8 & 0xFF, c & 0xFF))
                << "artwork (" << sx << ", " << sy << ")";
        }
    EXPECT_GT(drawn, 0);
}

TEST(HelmetFrames, ForwardViewGlyphsAreTheArtworkCellsOfTheStateLinesDigits) {
    FlightOptions options;
    options.seconds = 2;
    options.frameEvery = 10;
    std::string error;
    ASSERT_TRUE(LoadFlightScript(VZ_COCKPIT_SORTIE, options.script, error)) << error;
    const fs::path dir = fs::current_path() / "helmet_frames";
    fs::remove_all(dir);
    options.outDir = dir.string();
    HeadlessFlight flight(options);
    ASSERT_EQ(flight.Fly(error), HeadlessFlight::Result::Flown) << error;

    const BmpPicture art = HmdArtworkPicture(false);
    for (const char* name : {"frame_00010", "frame_00020", "frame_00030"}) {
        SCOPED_TRACE(name);
        Frame frame;
        ASSERT_TRUE(
            vz_test::ReadPng((dir / (std::string(name) + ".png")).string(), &frame.width, &frame.height, &frame.rgb));
        const auto state = StateLine(dir / (std::string(name) + ".txt"));
        ASSERT_EQ(state.at("mode"), 1);
        const int speed = state.at("airspeed"), feet = state.at("altitude");
        ASSERT_GT(speed, 100);
        ASSERT_GT(feet, 1000);
        const int speedDigits[3] = {speed / 100, speed / 10 % 10, speed % 10};
        for (int i = 0; i < 3; ++i) ExpectGlyph(frame, art, hmd::LargeGlyph(speedDigits[i], 2), 220 + 10 * i, 117);
        ExpectGlyph(frame, art, hmd::LargeGlyph(feet / 10000 % 10, 2), 384, 117);
        ExpectGlyph(frame, art, hmd::LargeGlyph(feet / 1000 % 10, 2), 394, 117);
        ExpectGlyph(frame, art, hmd::SmallGlyph(feet / 100 % 10, 2), 404, 119);
        ExpectGlyph(frame, art, hmd::SmallGlyph(feet / 10 % 10, 2), 411, 119);
        ExpectGlyph(frame, art, hmd::SmallGlyph(0, 2), 418, 119);
    }
}

}  // namespace

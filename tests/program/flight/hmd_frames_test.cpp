// The helmet display as vzfly saves it: in the cockpit sortie's forward view the airspeed and
// altitude glyphs on the saved frames are the artwork's cells of the digits their state lines
// give, pixel for pixel where the artwork is not transparent; in the target sortie the range
// cue lies over the enemy as the 3-D pass draws it, the arrow stands at the edge while it is
// behind, the target block shows its picture and range, and the ground designation picks,
// steps the scale out and walks its candidates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/d3d_app.h"
#include "app/kernel/app_state.h"
#include "app/kernel/game_world.h"
#include "cockpit/hmd/hmd_artwork.h"
#include "cockpit/hmd/hmd_element.h"
#include "cockpit/hmd/target_pictures.h"
#include "platform/device3d/viewport.h"
#include "program/flight/headless_flight.h"
#include "render/scene/scene_object.h"
#include "render/target/track_records.h"
#include "render/viewport/viewport_object.h"
#include "sim/aircraft/plane_object.h"
#include "sim/aircraft/ttw_record.h"
#include "tests/fixtures/golden_image.h"
#include "tools/flight/flight_script.h"
#include "tools/kit/hmd/hmd_artwork_writer.h"
#include "tools/kit/hmd/target_pictures_writer.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, double> StateLine(const fs::path& file) {
    std::ifstream in(file);
    std::map<std::string, double> values;
    std::string name;
    for (double v; in >> name >> v;) values[name] = v;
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
        const int speed = int(state.at("airspeed")), feet = int(state.at("altitude"));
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

// Where the 3-D pass draws a world point seen by camera 1: the viewport object's projection
// and the frame's viewport, as the device maps them.
bool Drawn(const CGameWorld& world, const CameraFrame& camera, const Vector3& at, double* x, double* y) {
    const auto* picture = dynamic_cast<const CViewportObject*>(world.FindObjectByType(kTypeViewport));
    const AppState* app = D3DAppGetAppState();
    platform::device3d::ViewportDesc d{};
    if (!picture || !app || !app->appViewport || app->appViewport->GetViewport2(&d) != platform::device3d::Result::Ok)
        return false;
    const Vector3 v = VecDifference(at, camera.eye);
    const double ahead = VecDot(v, camera.forward);
    if (ahead <= 0.0) return false;
    const double right = VecDot(v, camera.right), up = VecDot(v, VecCrossed(camera.right, camera.forward));
    const platform::device3d::Matrix& p = picture->Projection();
    *x = d.x + (p.m[0][0] * right / ahead - d.clipX) / d.clipWidth * d.width;
    *y = d.y + (d.clipY - p.m[1][1] * up / ahead) / d.clipHeight * d.height;
    return true;
}

bool IsCue(const platform::Rect& r) { return r == hmd::kRangeFar || r == hmd::kRangeMiddle || r == hmd::kRangeNear; }
bool IsArrow(const platform::Rect& r) { return r.right - r.left == 15 && (r.top == 257 || r.top == 340); }

struct Sortie {
    std::vector<hmd::QueuedCopy> copies;  // of the pass that runs
    std::map<int, std::vector<hmd::QueuedCopy>> cues, arrows;
    std::map<int, TTWRecord> records;       // each second, by the second
    std::map<int, int32_t> masterModes, scales;
    std::map<int, int32_t> pictures;        // the target block's picture entry, by pass
    int recordChecks = 0;
    double worstCue = 0.0;
    int cueChecks = 0;
    Vector3 lastForward;  // camera 1's of the pass before, whose placing the display saw
};

TEST(HelmetFrames, TheTargetSortieShowsTheEnemyUnderTheCueAndTheGroundDesignationWalks) {
    FlightOptions options;
    options.seconds = 108;
    options.frameEvery = 20;
    std::string error;
    ASSERT_TRUE(LoadFlightScript(VZ_TTW_SORTIE, options.script, error)) << error;
    const fs::path dir = fs::current_path() / "target_frames";
    fs::remove_all(dir);
    options.outDir = dir.string();
    Sortie s;
    hmd::SetCopyRecorder([](const hmd::QueuedCopy& c, void* to) { static_cast<Sortie*>(to)->copies.push_back(c); }, &s);
    HeadlessFlight flight(options);
    flight.SetObserver([&s](const FlightPass& pass) {
        std::vector<hmd::QueuedCopy> copies;
        copies.swap(s.copies);
        const CPlaneObject* p = pass.player;
        if (!p) return;
        for (const hmd::QueuedCopy& c : copies) {
            if (IsCue(c.source)) s.cues[pass.pass].push_back(c);
            if (IsArrow(c.source)) s.arrows[pass.pass].push_back(c);
            if (c.x == 15 && c.y == 319)
                for (int32_t e = 0; e < hmd::kPictureEntries; ++e)
                    if (hmd::kPictureEntry[e] == c.source) s.pictures.emplace(pass.pass, e);
        }
        if (pass.flightMs % 1000 == 0) {
            const int second = int(pass.flightMs / 1000);
            s.masterModes[second] = p->masterMode;
            s.scales[second] = p->tsdScaleIndex;
            if (p->ttwRecord) s.records[second] = *p->ttwRecord;
            // In air-to-air mode the record is the selected contact's.
            if (p->masterMode == 1 && p->selectedAirTrack && p->ttwRecord) {
                const AircraftTrack& t = *p->selectedAirTrack;
                EXPECT_EQ(p->ttwRecord->distance, t.distance) << second;
                EXPECT_EQ(p->ttwRecord->pictureIndex, t.modelId) << second;
                EXPECT_EQ(p->ttwRecord->airspeed, t.speed) << second;
                EXPECT_EQ(p->ttwRecord->elevation, -t.position[2]) << second;
                ++s.recordChecks;
            }
        }
        // The cue over the enemy where the 3-D pass of the same pass draws it, while the view
        // stays: the display sees the camera as the pass before left it.
        const auto* scene = dynamic_cast<const CSceneObject*>(pass.world->FindObjectByType(kTypeScene));
        if (!scene) return;
        const Vector3 forward = scene->Camera1().forward;
        const bool viewKept = VecDot(forward, s.lastForward) > 0.9999f;
        s.lastForward = forward;
        const auto cue = s.cues.find(pass.pass);
        if (!viewKept || cue == s.cues.end() || p->masterMode != 1 || !p->selectedAirTrack) return;
        const CWorldObject* enemy = p->selectedAirTrack->object.Resolve(*pass.world);
        double x = 0, y = 0;
        if (!enemy || !Drawn(*pass.world, scene->Camera1(), enemy->position, &x, &y)) return;
        const hmd::QueuedCopy& c = cue->second.back();
        s.worstCue = std::max(s.worstCue, std::hypot(c.x + 9.0 - x, c.y + 7.5 - y));
        ++s.cueChecks;
    });
    const HeadlessFlight::Result flown = flight.Fly(error);
    hmd::SetCopyRecorder(nullptr, nullptr);
    ASSERT_EQ(flown, HeadlessFlight::Result::Flown) << error;

    EXPECT_GE(s.recordChecks, 8);
    EXPECT_GE(s.cueChecks, 100);
    EXPECT_LE(s.worstCue, 2.0) << "the cue's centre from the enemy as drawn, pixels";
    std::printf("the range cue's centre lies at most %.2f px from the enemy as the 3-D pass draws it (%d passes)\n",
                s.worstCue, s.cueChecks);

    // The saved frames: the cue ahead, the arrow at the edge looking back, the target block in
    // the head-up view with the picture and the range of the state line.
    const BmpPicture art = HmdArtworkPicture(false), pictures = TargetPicturesPicture({});
    const auto load = [&](int pass, Frame& frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d", pass);
        EXPECT_TRUE(vz_test::ReadPng((dir / (std::string(name) + ".png")).string(), &frame.width, &frame.height,
                                     &frame.rgb));
        return StateLine(dir / (std::string(name) + ".txt"));
    };
    for (int pass : {40, 60}) {
        SCOPED_TRACE(pass);
        Frame frame;
        load(pass, frame);
        ASSERT_FALSE(frame.rgb.empty());
        ASSERT_EQ(s.cues.count(pass), 1u);
        const hmd::QueuedCopy& c = s.cues[pass].back();
        ExpectGlyph(frame, art, c.source, c.x, c.y);
        EXPECT_TRUE(s.arrows[pass].empty());
    }
    for (int pass : {100, 120}) {
        SCOPED_TRACE(pass);
        Frame frame;
        load(pass, frame);
        ASSERT_FALSE(frame.rgb.empty());
        EXPECT_EQ(s.cues.count(pass), 0u);
        ASSERT_EQ(s.arrows[pass].size(), 1u);
        const hmd::QueuedCopy& a = s.arrows[pass][0];
        EXPECT_TRUE(a.x == 0 || a.x == 622) << a.x;
        EXPECT_EQ(a.source.top, hmd::kArrowBehindTop);
        ExpectGlyph(frame, art, a.source, a.x, a.y);
    }
    for (int pass : {160, 180}) {
        SCOPED_TRACE(pass);
        Frame frame;
        const auto state = load(pass, frame);
        ASSERT_FALSE(frame.rgb.empty());
        const double range = state.at("range");
        ASSERT_GT(range, 0.0);
        ASSERT_LT(range, 1.0);
        ExpectGlyph(frame, art, hmd::kBelowOneMile, 175, 379);
        ExpectGlyph(frame, art, hmd::kStatusDigit[int(range * 10)], 184, 379);
        ASSERT_EQ(s.pictures.count(pass), 1u);
        ExpectGlyph(frame, pictures, hmd::kPictureEntry[s.pictures[pass]], 15, 319);
    }

    // The ground designation: a target at the next second, the scale out to 40 and then 80 as
    // it recedes, and the cycle key walking six targets back to the first.
    ASSERT_EQ(s.masterModes.at(14), 0);
    EXPECT_EQ(s.records.at(14).pictureIndex, 9);  // the harbour
    EXPECT_EQ(s.scales.at(15), 3);
    int steppedTo40 = 0, steppedTo80 = 0;
    for (int second = 15; second < 95; ++second) {
        const TTWRecord& r = s.records.at(second);
        EXPECT_EQ(r.position[0], s.records.at(15).position[0]) << "the same target at " << second;
        if (s.scales.at(second) == 4 && s.scales.at(second - 1) == 3) steppedTo40 = second;
        if (s.scales.at(second) == 5 && s.scales.at(second - 1) == 4) steppedTo80 = second;
        EXPECT_LT(r.distance, float(s.scales.at(second) == 3 ? 10 : s.scales.at(second) == 4 ? 20 : 40)) << second;
    }
    ASSERT_GT(steppedTo40, 0);
    ASSERT_GT(steppedTo80, steppedTo40);
    EXPECT_GT(s.records.at(steppedTo40).distance, 10.0f);
    EXPECT_GT(s.records.at(steppedTo80).distance, 20.0f);
    std::vector<float> walked;
    for (int second = 94; second <= 106; second += 2) walked.push_back(s.records.at(second).position[0]);
    for (size_t i = 1; i + 1 < walked.size(); ++i)
        for (size_t j = 0; j < i; ++j) EXPECT_NE(walked[i], walked[j]) << i << " " << j;
    EXPECT_EQ(walked.back(), walked.front()) << "the sixth press wraps to the first";
}

}  // namespace

// Rounds against a ground target inside the running program, on the flight bench over the
// sample tree's main island: a burst of cannon rounds destroys an element of the sample target
// database, whose explosion plays, is heard and goes; the frames of the first impact and of
// the explosion come out the same in two runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/archive/stream_readers.h"
#include "platform/base/paths.h"
#include "platform/base/runtime.h"
#include "platform/video/png_writer.h"
#include "render/target/target_manager.h"
#include "render/viewport/viewport_object.h"
#include "sim/explosion/explosion_object.h"
#include "sim/explosion/target_explosions.h"
#include "tests/fixtures/flight_bench.h"
#include "tests/program/recorded_game.h"

namespace {

using fixtures::BenchRole;
using fixtures::FlightBench;

constexpr int32_t kCannon = 3;
constexpr float kMuzzleSpeed = 3000.0f;  // ft/s

// What one run saw.
struct Strike {
    // Latched: once the damage has reached the limit it stays true for the rest of the run.
    bool destroyed = false;
    std::vector<int32_t> explosionFrames;  // the kind-53 explosion's looks in turn
    std::vector<uint32_t> soundsAfter;     // sound ids from the destruction on
    bool explosionGone = false;
    // Empty means not captured yet, which is how Run takes each picture once.
    std::vector<uint8_t> impactPng, explosionPng;
};

// A file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TargetStrike : public RecordedGame {
protected:
    // The frame the last pass showed.
    const platform::Surface& ShownFrame() const {
        const D3DAppInfo& info = *app->FrameInfo();
        // A full-screen flip moves the finished frame to the front buffer, while a windowed copy
        // leaves it in the back buffer.
        return info.bFullscreen ? *info.lpFrontBuffer : *info.lpBackBuffer;
    }
    // Saves the shown frame and returns the encoded file's bytes, so runs are compared as PNG
    // data. The name must differ between runs, or the second would overwrite the first one's file.
    std::vector<uint8_t> Png(const std::string& name) const {
        const std::string path = ::testing::TempDir() + "target_strike_" + name + ".png";
        std::string error;
        EXPECT_TRUE(platform::SaveSurfacePng(ShownFrame(), path, &error)) << error;
        return FileBytes(path);
    }

    // The sample target database of the mission's first area, around the main island.
    TargetManager* LoadTargets(CSceneObject* scene) {
        CGameWorld* w = World();
        w->missionAreas = MissionAreas{};
        w->missionAreas.count = 1;
        w->missionAreas.centres[0][0] = 60000.0f;
        w->missionAreas.centres[0][1] = -415000.0f;
        // 40 miles of 5280 ft.
        w->missionAreas.radii[0] = 211200.0f;
        std::ifstream in(platform::ResolveGamePath((std::string(w->dataRoot) + "Models\\SkyrendTargets.tdb").c_str()),
                         std::ios::binary);
        char magic[256] = {};
        // Reading the tag also moves the stream past it, to where TargetManagerLoad has to start.
        // If the file did not open, magic stays empty and the check below reports it.
        if (in) StreamReadString(in, magic);
        EXPECT_STREQ(magic, "TDB");
        auto* targets = new TargetManager(w, app->ExecuteList(), app->PostOffice(), scene, 0);
        EXPECT_EQ(TargetManagerLoad(*targets, in), 1);
        return targets;
    }

    // Plays the whole strike once and returns what was seen. It uses EXPECT with early returns
    // because gtest's ASSERT macros need a function returning void; a run cut short gives back a
    // partly filled Strike.
    Strike Run(const char* name) {
        Strike out;
        Start();
        // A failed ASSERT inside Start leaves only Start, so it has to be checked for here.
        if (HasFatalFailure()) return out;
        // Seeded after start-up, so both runs draw the same numbers from here on however many were
        // used before.
        platform::SRand(2718);
        auto* viewport = dynamic_cast<CViewportObject*>(World()->FindObjectByType(kTypeViewport));
        EXPECT_NE(viewport, nullptr);
        FlightBench bench({World(), app->ExecuteList(), app->PostOffice(), viewport, [this] { return app->Pass(); }});
        std::string error;
        EXPECT_TRUE(bench.Build(error)) << error;
        if (!bench.scene) return out;
        TargetManager* targets = LoadTargets(bench.scene);
        TargetExplosions explosions(World(), app->ExecuteList(), app->PostOffice(), bench.scene);
        targets->SetElementExplosions(&explosions);

        // The first element that can be destroyed, in the area.
        TargetElement* element = nullptr;
        // The first match is kept. The pointer leads into the group's own storage, so the loop
        // below reads the element's live damage through it.
        for (auto& group : targets->groups)
            for (TargetElement& e : group->elements)
                if (!element && e.damageLimit > 0 && group->position.z > -1e6f && group->position.z < 1e6f)
                    element = &e;
        EXPECT_NE(element, nullptr);
        if (!element) return out;
        const Vector3 aim = element->referencePoint;

        // The player 3000 ft short of it and 700 ft up, flying at it.
        CPlaneObject* player =
            bench.MakeAircraft(0, {aim.x - 3000.0f, aim.y, aim.z - 700.0f}, 350.0f, 0.0f, BenchRole::Player);
        auto* ears = new Listener(*app, kGroupSound);
        // Searched afresh after each step rather than kept as a pointer, since the explosion can
        // be deleted in between. Null means not started yet or already gone.
        auto explosion = [&]() -> CExplosionObject* {
            for (CWorldObject* o : bench.scene->worldObjects)
                if (auto* m = dynamic_cast<CExplosionObject*>(o); m && m->kind == 53) return m;
            return nullptr;
        };
        bool seenExplosion = false;
        for (int frame = 0; frame < 400 && !out.explosionGone; ++frame) {
            // One round every other frame until the damage reaches the limit; rounds already in
            // flight then may still land.
            if (element->damage < element->damageLimit && frame % 2 == 0) {
                CExplosionObject* round = CreateMunition(World(), app->ExecuteList(), app->PostOffice(), bench.scene,
                                                         kModelOrdnance, kCannon);
                EXPECT_NE(round, nullptr);
                if (!round) return out;
                Vector3 toward, muzzle;
                // Aimed anew for each round, because the player moves between shots.
                VecNormalize(toward, VecSub(toward, aim, player->position));
                // muzzle first holds the 20 ft offset along the line of fire, then the sum with
                // the aircraft's position.
                VecAdd(muzzle, player->position, VecScaleLeft(muzzle, 20.0f, toward));
                round->position = muzzle;
                VecScaleLeft(round->Velocity, kMuzzleSpeed, toward);
                round->shooter = WorldObjectRef(player);
                round->shooterId = player->objectId + World()->netSlotBase;
            }
            EXPECT_TRUE(bench.Step());
            // Updated before the messages are drained, so sounds posted in the destroying step
            // count. Earlier ones are drained and dropped, which keeps them out of soundsAfter.
            out.destroyed = out.destroyed || element->damage >= element->damageLimit;
            for (const PostedMessage& m : ears->Drain())
                if (out.destroyed) out.soundsAfter.push_back(m.id);
            // Taken at the first step with a cannon round exploding. If several explode at once,
            // the same frame is just saved again.
            if (out.impactPng.empty()) {
                for (CWorldObject* o : bench.scene->worldObjects)
                    if (auto* m = dynamic_cast<CExplosionObject*>(o); m && m->kind == kCannon && m->exploding)
                        out.impactPng = Png(std::string(name) + "_impact");
            }
            if (CExplosionObject* blast = explosion()) {
                seenExplosion = true;
                // Repeats are folded: 120, 120, 121 is stored as 120, 121.
                if (out.explosionFrames.empty() || out.explosionFrames.back() != blast->currentVariant)
                    out.explosionFrames.push_back(blast->currentVariant);
                // The picture is taken at the sixth distinct look. The empty check stops it being
                // retaken while that look lasts.
                if (out.explosionFrames.size() == 6 && out.explosionPng.empty())
                    out.explosionPng = Png(std::string(name) + "_explosion");
            } else if (seenExplosion) {
                out.explosionGone = true;
            }
        }
        return out;
    }
};

TEST_F(TargetStrike, CannonRoundsDestroyAnElementWhoseExplosionPlaysAndGoes) {
    const Strike first = Run("first");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(first.destroyed);
    // Neighbouring entries differ, so at most three of six can be 53. That leaves looks non-empty
    // for the front and back calls below.
    ASSERT_GE(first.explosionFrames.size(), 6u);
    // One of the three looks of a destroyed target, its frames in order.
    std::vector<int32_t> looks;
    std::copy_if(first.explosionFrames.begin(), first.explosionFrames.end(), std::back_inserter(looks),
                 [](int32_t f) { return f != 53; });
    EXPECT_TRUE(looks.front() == 120 || looks.front() == 140 || looks.front() == 160) << looks.front();
    EXPECT_TRUE(std::is_sorted(looks.begin(), looks.end()));
    // The starts are 20 apart, so a span of 15 keeps a sequence within one look: from 120 it ends
    // by 135.
    EXPECT_LE(looks.back() - looks.front(), 15);
    EXPECT_NE(std::find_if(first.soundsAfter.begin(), first.soundsAfter.end(),
                           [](uint32_t id) { return id >= 108 && id <= 113; }),
              first.soundsAfter.end());
    EXPECT_TRUE(first.explosionGone);
    EXPECT_FALSE(first.impactPng.empty());
    EXPECT_FALSE(first.explosionPng.empty());

    // Reset first, because assigning directly would construct the new Application while the old
    // one still exists.
    app.reset();
    app = std::make_unique<Application>();
    // The clock goes back to the same start; with the fixed seed in Run, this lets the second run
    // repeat the first.
    platform::SetManualClock(kStartMs);
    const Strike second = Run("second");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(second.explosionFrames, first.explosionFrames);
    EXPECT_EQ(second.soundsAfter, first.soundsAfter);
    // Compared inside EXPECT_TRUE so that a mismatch prints the message and not image bytes.
    EXPECT_TRUE(second.impactPng == first.impactPng) << "the impact frames differ";
    EXPECT_TRUE(second.explosionPng == first.explosionPng) << "the explosion frames differ";
}

}  // namespace

#pragma once
// A flight's helmet display without the program: a scene with the player's aircraft that camera 1
// follows, a display with a 640 x 480 back buffer, the blit manager, the kit's HMD artwork and target
// pictures in the world's artwork archive, and every copy the elements queue recorded in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "cockpit/hmd/hmd_artwork.h"
#include "cockpit/hmd/hmd_element.h"
#include "cockpit/hmd/hmd_object.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "render/blit/blt_manager.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"
#include "tests/sim/scene_fixture.h"
#include "tools/kit/hmd/hmd_artwork_writer.h"
#include "tools/kit/hmd/target_pictures_writer.h"

namespace fixtures {

class HmdScene : public SimScene {
protected:
    void SetUp() override {
        SimScene::SetUp();
        platform::SurfaceDesc d;
        d.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
        d.caps = platform::kCapsOffscreenPlain | platform::kCapsSystemMemory;
        d.width = 640;
        d.height = 480;
        ASSERT_EQ(display.CreateSurface(d, &back), platform::kVideoOk);
        k.world.ddraw = &display;
        k.world.backBuffer = back.get();
        k.world.clientWidth = 640;
        k.world.clientHeight = 480;
        k.world.dirtyExtents = &extents_;
        k.world.fullscreen = 1;
        k.world.view3DOn = 1;
        blits = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        WriteArtwork(true);
        hmd::SetCopyRecorder(
            [](const hmd::QueuedCopy& c, void* self) { static_cast<HmdScene*>(self)->copies.push_back(c); }, this);
    }
    void TearDown() override {
        hmd::SetCopyRecorder(nullptr, nullptr);
        k.world.DeleteAllObjects();
    }

    // The artwork archive with the kit's helmet artwork (readable or encoded), or without it.
    void WriteArtwork(bool withHelmet, bool encoded = false) {
        std::vector<HrkMember> members;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(BuildHmdArtwork(encoded, bytes, error)) << error;
        members.push_back({withHelmet ? "Ovr_HMD.BMP" : "Other.BMP", bytes});
        std::vector<uint8_t> pictures;
        ASSERT_TRUE(BuildTargetPictures({}, pictures, error)) << error;
        members.push_back({"Ovr_HMDOnlyTargets.BMP", pictures});
        dir.Write("SkyrendData/RealTimeArtwork.hrk", ArchiveBytes(std::move(members)));
        delete k.world.artworkArchive;
        k.world.artworkArchive = new HarrikFile;
        ASSERT_TRUE(k.world.artworkArchive->Open(dir.File("SkyrendData/RealTimeArtwork.hrk").c_str(), 1));
    }
    // The player's aircraft flying level north at 500 ft/s with fuel, which camera 1 follows.
    CPlaneObject* Player() {
        auto* plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 0, 0);
        plane->human = 1;
        plane->Velocity = {500, 0, 0};
        plane->speed = 500;
        plane->internalFuel = 1000;
        scene->camera1->owner = plane;
        return plane;
    }
    CHMDObject* MakeDisplay() { return new CHMDObject(&k.world, &k.executeList, &k.postOffice); }
    // Posts the view messages and runs one frame of the display with a fresh record.
    int Frame(CHMDObject* hmd, std::initializer_list<uint32_t> ids = {}) {
        for (uint32_t id : ids) hmd->PostMessage(kGroupCockpit, id, 0, 0, 0);
        copies.clear();
        return hmd->Run();
    }
    // The recorded copies of `source`, in order.
    std::vector<hmd::QueuedCopy> CopiesOf(const platform::Rect& source) const {
        std::vector<hmd::QueuedCopy> out;
        std::copy_if(copies.begin(), copies.end(), std::back_inserter(out),
                     [&](const hmd::QueuedCopy& c) { return c.source == source; });
        return out;
    }
    bool Copied(const platform::Rect& source) const { return !CopiesOf(source).empty(); }
    uint16_t BackPixel(int x, int y) {
        platform::SurfaceDesc d;
        EXPECT_EQ(back->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        const uint16_t v = reinterpret_cast<const uint16_t*>(d.pixels + y * d.pitch)[x];
        back->Unlock();
        return v;
    }

    platform::DisplayDevice display;
    std::shared_ptr<platform::Surface> back;
    CBltManager* blits = nullptr;
    std::vector<hmd::QueuedCopy> copies;

private:
    platform::Rect extents_{};
};

}  // namespace fixtures

#pragma once
// A flight's cockpit without the program: a scene with the player's aircraft, a display with a
// 640 x 480 back buffer, the blit manager, the frame's viewport, the overlay file archive and the
// artwork archive of the test's own, and fake devices of every kind that note what the overlay
// does with them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/archive/harrik_file.h"
#include "app/frame/d3d_app.h"
#include "cockpit/overlay/overlay_object.h"
#include "platform/device3d/direct3d.h"
#include "platform/device3d/viewport.h"
#include "platform/video/display_device.h"
#include "platform/video/surface.h"
#include "render/blit/blt_manager.h"
#include "render/pipeline/transform_pipeline.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"
#include "tests/sim/scene_fixture.h"
#include "tools/kit/bmp/bmp_writer.h"
#include "tools/kit/cockpit/cockpit_overlay_writer.h"

namespace fixtures {

class FakeDevice : public COverlayDevice {
public:
    explicit FakeDevice(const OverlayDeviceSpec& s) : COverlayDevice(s.kind), spec(s) {}
    ~FakeDevice() override { ++Deleted(); }

    bool UpdateDevice(platform::Surface* overlay) override {
        updates.push_back(dirty);
        drawnOn = overlay;
        dirty = 0;
        return true;
    }
    void SetPlane(CPlaneObject* p) override { planes.push_back(p); }
    void ReleaseArtwork() override { ++releases; }
    bool LoadArtwork() override {
        ++loads;
        return true;
    }

    static int& Deleted() {
        static int deleted = 0;
        return deleted;
    }

    OverlayDeviceSpec spec;
    std::vector<uint32_t> updates;  // the dirty flag at each update
    std::vector<CPlaneObject*> planes;
    platform::Surface* drawnOn = nullptr;
    int releases = 0, loads = 0;
};

inline COverlayDevice* MakeFakeDevice(CGameWorld*, const OverlayDeviceSpec& spec) { return new FakeDevice(spec); }

inline void RegisterFakeDevices(bool on) {
    for (int32_t kind = 0; kind < kOverlayDeviceKinds; ++kind)
        RegisterOverlayDevice(kind, on ? MakeFakeDevice : nullptr);
}

// A panel of the test's own: 640 wide, its upper `canopy` rows black, the rest grey.
inline std::vector<uint8_t> PanelPicture(int32_t width, int32_t height, int32_t canopy) {
    BmpPicture p;
    p.width = width;
    p.height = height;
    p.bitCount = 24;
    p.pixels.assign(size_t(width) * size_t(height), 0x808080);
    std::fill(p.pixels.begin(), p.pixels.begin() + std::ptrdiff_t(canopy) * width, 0u);
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(BuildBmp(p, bytes, error)) << error;
    return bytes;
}

// The forward view with a 640 x 400 panel and the 3-D picture 400 rows high, a device each of
// `devices`.
inline KitOverlayView PanelView(const std::string& label, const std::string& picture,
                                std::vector<std::string> devices = {"COCKPIT"}, int32_t rows = 400) {
    KitOverlayView v;
    v.label = label;
    v.panel = true;
    v.picture = picture;
    v.width = 640;
    v.height = 400;
    v.pictureRows = rows;
    for (const std::string& d : devices) v.devices.push_back({d});
    return v;
}

class CockpitScene : public SimScene {
protected:
    void SetUp() override {
        SimScene::SetUp();
        RegisterFakeDevices(true);
        FakeDevice::Deleted() = 0;
        back_ = Plain(640, 480, platform::kCapsSystemMemory);
        k.world.ddraw = &display;
        k.world.backBuffer = back_.get();
        k.world.clientWidth = 640;
        k.world.clientHeight = 480;
        k.world.dirtyExtents = &extents_;
        k.world.fullscreen = 1;
        k.world.view3DOn = 1;
        blits = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        frameViewport = {0, 0, 640, 480, -1.0f, 0.75f, 2.0f, 1.5f, 0.0f, 1.0f};
        ASSERT_EQ(viewport->SetViewport2(frameViewport), platform::device3d::Result::Ok);
        k.appState.appViewport = viewport.get();
        D3DAppUseAppState(&k.appState);
        TransformPipeline() = CTransformPipeline{};
    }
    void TearDown() override {
        k.world.DeleteAllObjects();
        D3DAppUseAppState(nullptr);
        RegisterFakeDevices(false);
        TransformPipeline() = CTransformPipeline{};
    }

    std::shared_ptr<platform::Surface> Plain(int32_t w, int32_t h, uint32_t memory) {
        platform::SurfaceDesc d;
        d.fields = platform::kDescCaps | platform::kDescWidth | platform::kDescHeight;
        d.caps = platform::kCapsOffscreenPlain | memory;
        d.width = w;
        d.height = h;
        std::shared_ptr<platform::Surface> s;
        EXPECT_EQ(display.CreateSurface(d, &s), platform::kVideoOk);
        return s;
    }

    // The overlay file of visual type 0 and the panels it names, 640 x 400 with a 300-row canopy.
    void WriteCockpit(std::vector<KitOverlayView> views, const std::string& cockpit = "VORURODOD") {
        KitCockpitMember m;
        m.name = "VorurOdod.txt";
        m.cockpit = cockpit;
        m.views = std::move(views);
        std::string text, error;
        ASSERT_TRUE(BuildCockpitOverlayText(m, text, error)) << error;
        WriteOverlayText(text);
        std::vector<HrkMember> pictures;
        for (const KitOverlayView& v : m.views)
            if (v.panel)
                pictures.push_back({v.picture.substr(v.picture.find_last_of('\\') + 1), PanelPicture(640, 400, 300)});
        WriteArtwork(std::move(pictures));
    }
    void WriteOverlayText(const std::string& text, const std::string& member = "VorurOdod.txt") {
        WriteArchive("SkyrendData/CockpitViewOvrlayData.hrk", {{member, text}});
    }
    void WriteArtwork(std::vector<HrkMember> pictures) {
        if (pictures.empty()) pictures.push_back({"Unused.BMP", PanelPicture(8, 8, 0)});
        dir.Write("SkyrendData/RealTimeArtwork.hrk", ArchiveBytes(std::move(pictures)));
        OpenArtwork();
    }
    // The sample tree's cockpit overlays and artwork in place of the scene's own.
    void UseBuiltCockpits() {
        const char* built = std::getenv("VZ_DATA_ROOT");
        ASSERT_NE(built, nullptr);
        for (const char* archive : {"SkyrendData/CockpitViewOvrlayData.hrk", "SkyrendData/RealTimeArtwork.hrk"})
            std::filesystem::copy_file(std::filesystem::path(built) / archive, dir.File(archive),
                                       std::filesystem::copy_options::overwrite_existing);
        OpenArtwork();
    }
    // The world's artwork archive, which the world deletes.
    void OpenArtwork() {
        delete k.world.artworkArchive;
        k.world.artworkArchive = new HarrikFile;
        ASSERT_TRUE(k.world.artworkArchive->Open(dir.File("SkyrendData/RealTimeArtwork.hrk").c_str(), 1));
    }
    // The player's aircraft of visual type `type`, which camera 1 follows.
    CPlaneObject* Player(uint32_t type = 0) {
        auto* plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, type, 0);
        plane->human = 1;
        scene->camera1->owner = plane;
        return plane;
    }
    COverlayObject* MakeOverlay() { return new COverlayObject(&k.world, &k.executeList, &k.postOffice); }

    // The devices of view `v`, in list order.
    static std::vector<FakeDevice*> Devices(const COverlayObject& o, int32_t v) {
        std::vector<FakeDevice*> out;
        for (COverlayDevice* d : o.views[v].devices) out.push_back(static_cast<FakeDevice*>(d));
        return out;
    }
    platform::device3d::ViewportDesc CurrentViewport() const {
        platform::device3d::ViewportDesc d{};
        viewport->GetViewport2(&d);
        return d;
    }
    // The screen row the pipeline maps the view axis to.
    static float AxisRow() {
        const CTransformPipeline& p = TransformPipeline();
        return (1.0f - p.clipMatrix.m[3][1]) * p.halfHeight + p.screenY;
    }
    uint16_t BackPixel(int x, int y) {
        platform::SurfaceDesc d;
        EXPECT_EQ(back_->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        const uint16_t v = reinterpret_cast<const uint16_t*>(d.pixels + y * d.pitch)[x];
        back_->Unlock();
        return v;
    }
    void FillBack(uint16_t value) {
        platform::BltFx fx;
        fx.fillColor = value;
        back_->Blt(nullptr, nullptr, nullptr, platform::kBltColorFill | platform::kBltWait, &fx);
    }

    platform::DisplayDevice display;
    platform::device3d::Direct3D d3d;
    std::shared_ptr<platform::device3d::Viewport> viewport = d3d.CreateViewport();
    platform::device3d::ViewportDesc frameViewport{};
    CBltManager* blits = nullptr;

private:
    std::shared_ptr<platform::Surface> back_;
    platform::Rect extents_{};
};

}  // namespace fixtures

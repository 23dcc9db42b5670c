// The sample tree's panel artwork holds every image the instrument panel copies: each view with
// the panel device, for every flyable type, and the target-image bitmap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/surfaces/bitmap_surfaces.h"
#include "cockpit/devices/cockpit_device.h"
#include "tests/cockpit/overlay/overlay_fixture.h"

namespace {

using platform::Rect;

// Appends an indicator's state rectangles in order. Its `at` point is left out because that is a
// position on the overlay, not a source in the artwork. N is deduced, so indicators with two
// states or nine go through the same helper.
template <int32_t N>
void Add(std::vector<Rect>& out, const CockpitIndicator<N>& ind) {
    out.insert(out.end(), std::begin(ind.states), std::end(ind.states));
}

// Every rectangle the device copies from the panel artwork in this layout.
std::vector<Rect> PanelSources(const CockpitLayout& l, int32_t cockpitType) {
    std::vector<Rect> out;
    Add(out, l.tsdScale), Add(out, l.sideFilter), Add(out, l.masterMode), Add(out, l.altElev[0]), Add(out, l.altElev[1]);
    for (const auto& strip : l.strips) out.insert(out.end(), std::begin(strip), std::end(strip));
    for (const CockpitBar* bar : {&l.pfrBar, &l.ttbBar, &l.rpmBar}) {
        out.insert(out.end(), std::begin(bar->levels), std::end(bar->levels));
        out.push_back(bar->background);
    }
    out.insert(out.end(), std::begin(l.damageRects), std::end(l.damageRects));
    out.insert(out.end(), std::begin(l.panelImages), std::end(l.panelImages));
    out.insert(out.end(), std::begin(l.boatImages), std::end(l.boatImages));
    // Only state 0 of the skill indicator is cut from the panel artwork. States 1 to 8 come from
    // the target-image bitmap, so adding them here would hold them against the wrong surface.
    out.push_back(l.pilotSkill.states[0]);
    Add(out, l.distDecimal);
    out.push_back(l.dotImage);
    out.insert(out.end(), std::begin(l.chat), std::end(l.chat));
    // Without an indicator page the rectangles below are not copied, so they must not be checked
    // for such a layout.
    if (!l.indicatorPage) return out;
    out.push_back(PlaneTypeImage(cockpitType));
    for (const CockpitIndicator<2>* ind : {&l.leftFlap, &l.rightFlap, &l.speedBrake, &l.autoPilot, &l.emg, &l.noseGear,
                                           &l.leftGear, &l.rightGear, &l.fad, &l.ext, &l.gun, &l.ctrLabel})
        Add(out, *ind);
    Add(out, l.fadPosition), Add(out, l.leftWingType), Add(out, l.rightWingType), Add(out, l.ctrType);
    Add(out, l.wingLabel);
    return out;
}

struct BuiltPanelArt : fixtures::CockpitScene {
    void SetUp() override {
        CockpitScene::SetUp();
        InstallCockpitDevices();
    }
};

TEST_F(BuiltPanelArt, EveryImageThePanelCopiesLiesInsideItsArtwork) {
    UseBuiltCockpits();
    // A fatal assertion inside a helper returns from that helper alone, so the test has to stop
    // itself before it loads anything from the archive.
    if (HasFatalFailure()) return;
    const std::shared_ptr<platform::Surface> targets =
        LoadBitmapSurface(k.world.ddraw, kTargetImagesName, 0, 0, k.world.artworkArchive);
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(targets->Width(), 637);
    EXPECT_EQ(targets->Height(), 259);
    int32_t panels = 0;
    for (uint32_t type = 0; type <= 13; ++type) {
        CPlaneObject* plane = Player(type);
        auto* overlay = MakeOverlay();
        for (const COverlayView& v : overlay->views)
            for (COverlayDevice* device : v.devices) {
                // A view holds devices of several kinds; the cast gives null for those that are
                // not the instrument panel, and they are skipped.
                const auto* panel = dynamic_cast<const CCockpitDevice*>(device);
                if (!panel) continue;
                SCOPED_TRACE("visual type " + std::to_string(type) + ", " + v.artworkName);
                ASSERT_NE(v.artwork, nullptr);
                ASSERT_TRUE(panel->Layout().set);
                // Counts the panels actually checked. If no view had one, the loops would pass
                // without testing a rectangle, and the minimum after them catches that.
                ++panels;
                for (const Rect& r : PanelSources(panel->Layout(), int32_t(type)))
                    EXPECT_TRUE(Inside(r, *v.artwork)) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
                const CockpitIndicator<9>& skill = panel->Layout().pilotSkill;
                for (int32_t s = 1; s < 9; ++s) EXPECT_TRUE(Inside(skill.states[s], *targets)) << s;
                // Air image 17 lies below the bitmap and shows as no target.
                const Rect* air = panel->Layout().airImages;
                // The comparison works both ways: it fails if another image leaves the bitmap and
                // also if image 17 comes to lie inside it.
                for (int32_t i = 0; i < kAirTargetImages; ++i) EXPECT_EQ(Inside(air[i], *targets), i != 17) << i;
            }
        // Overlay and plane are made anew for each type and belong to this loop.
        delete overlay;
        delete plane;
    }
    // Both families' forward view and the view down into the panel.
    EXPECT_GE(panels, 4);
    EXPECT_TRUE(Reports().empty()) << Reports().front();
}

}  // namespace

// Damaged cockpit overlay files: every cut and a few hundred seeded corruptions of a valid member
// are read without a fault, the views they name stay in range and the devices made are those
// the entries asked for.
#include <gtest/gtest.h>

#include "tests/cockpit/overlay/overlay_fixture.h"
#include "tests/fixtures/damaged_input.h"

namespace {

struct DamagedCockpitOverlay : fixtures::CockpitScene {};

TEST_F(DamagedCockpitOverlay, CutAndCorruptedMembersReadWithoutAFault) {
    KitCockpitMember m;
    m.cockpit = "SUPERRIDEZIRE";
    KitOverlayView left;
    left.label = "LEFT_REAR_UP";
    KitOverlayView map = fixtures::PanelView("MAP", "M.BMP", {"TSD_MAP", "TSD_OWNSHIP", "RADAR"});
    map.devices[1].rectangle[2] = 640;
    m.views = {fixtures::PanelView("FRONT", "F.BMP", {"COCKPIT", "RADAR", "DAMAGE", "TTW_INFO"}), left, map,
               fixtures::PanelView("COM_PANEL", "C.BMP", {"COM_PANEL_DEVICE"})};
    std::string text, error;
    ASSERT_TRUE(BuildCockpitOverlayText(m, text, error)) << error;
    fixtures::SweepDamagedCopies(fixtures::Bytes(text), 0x0C0C, 300, [&](const std::vector<uint8_t>& bytes) {
        WriteOverlayText(std::string(bytes.begin(), bytes.end()));
        auto* o = MakeOverlay();
        std::snprintf(o->overlayFileName, sizeof o->overlayFileName, "VorurOdod.txt");
        o->ReadOverlayData();
        for (const COverlayView& v : o->views) {
            EXPECT_LT(std::strlen(v.artworkName), sizeof v.artworkName);
            for (COverlayDevice* d : v.devices) EXPECT_TRUE(d->kind >= 0 && d->kind < kOverlayDeviceKinds);
        }
        delete o;
        reports.Clear();
    });
}

}  // namespace

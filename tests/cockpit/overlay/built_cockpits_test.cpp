// The sample tree's cockpits: every flyable type's overlay file is read and every panel it
// names is found in the flight's artwork archive.
#include <gtest/gtest.h>

#include "tests/cockpit/overlay/overlay_fixture.h"

namespace {

struct BuiltCockpits : fixtures::CockpitScene {};

TEST_F(BuiltCockpits, EveryTypeFindsItsMemberAndEveryPanelItNames) {
    UseBuiltCockpits();
    if (HasFatalFailure()) return;
    for (uint32_t type = 0; type <= 13; ++type) {
        SCOPED_TRACE("visual type " + std::to_string(type));
        CPlaneObject* plane = Player(type);
        auto* overlay = MakeOverlay();
        EXPECT_FALSE(overlay->ErrorFlag());
        EXPECT_TRUE(Reports().empty()) << Reports().front();
        int panels = 0;
        for (const COverlayView& v : overlay->views) {
            if (!v.hasArtwork) continue;
            ++panels;
            ASSERT_NE(v.artwork, nullptr) << v.artworkName;
            EXPECT_EQ(v.artwork->Width(), v.width);
            // Panels with the instrument panel device carry its state images below the view.
            EXPECT_GE(v.artwork->Height(), v.height);
        }
        // The forward view, the view into the panel, the map and the com panel.
        EXPECT_EQ(panels, 4);
        EXPECT_TRUE(overlay->views[0].hasArtwork && overlay->views[17].hasArtwork && overlay->views[22].hasArtwork);
        EXPECT_FALSE(overlay->views[5].hasArtwork);
        delete overlay;
        delete plane;
    }
}

}  // namespace

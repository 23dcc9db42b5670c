/*
 * Runs the instrument panel device on an overlay in memory and checks, pixel by pixel, which
 * pieces of the panel artwork it copies and where. The artwork is filled with position codes and
 * the overlay with white, so a copied block can be told from its neighbours and an untouched spot
 * from a drawn one. A test sets fields of the plane, its target record or the chat, makes a
 * device, calls UpdateDevice and looks at the overlay. The device remembers what it has drawn, so
 * tests either change a value between updates or start again with a fresh device and a white
 * overlay.
 */
#include "cockpit/devices/cockpit_device.h"

#include <gtest/gtest.h>

#include "app/kernel/airbase_record.h"
#include "app/kernel/execute_list.h"
#include "app/kernel/radio_chat_lines.h"
#include "sim/aircraft/approach_record.h"
#include "app/report/message_report.h"
#include "tests/cockpit/overlay/overlay_fixture.h"

namespace {

using platform::Point;
using platform::Rect;

// Every pixel of the panel artwork tells where it came from, so a copied block names its source.
uint16_t Code(int32_t x, int32_t y) { return uint16_t(x * 3 + y * 641); }

// Holds the surfaces, the plane and the captured reports the panel tests share. Devices get bare
// pointers to the first two, so these have to outlive them.
class CockpitDeviceTest : public fixtures::CockpitScene {
protected:
    void SetUp() override {
        CockpitScene::SetUp();
        // Gives the devices a target-image bitmap of the same size as the built one, 637 by 259,
        // so that a picture whose rectangle lies below it can be tried.
        WriteArtwork({{"Ovr_AirToAirTargets.bmp", fixtures::PanelPicture(637, 259, 0)}});
        art = Plain(640, 720, platform::kCapsSystemMemory);
        overlay = Plain(640, 480, platform::kCapsSystemMemory);
        Fill(art.get(), true);
        Fill(overlay.get(), false);
        plane = Player();
        // A running engine and 30 of 60 minutes give every test a panel with something to draw;
        // tests then change just the value they are about.
        plane->engineSpool = 0.5f;
        plane->fullEndurance = 60.0f;
        plane->enduranceMinutes = 30.0f;
        // Drops whatever was reported during the setup, because some tests count the messages
        // exactly.
        reports.Clear();
    }
    // Writes each pixel's position code, or plain white when `coded` is false. The pitch is in
    // bytes, so the row is found on the byte pointer before the cast to 16-bit pixels.
    void Fill(platform::Surface* s, bool coded) {
        platform::SurfaceDesc d;
        ASSERT_EQ(s->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        for (int32_t y = 0; y < s->Height(); ++y)
            for (int32_t x = 0; x < s->Width(); ++x)
                reinterpret_cast<uint16_t*>(d.pixels + y * d.pitch)[x] = coded ? Code(x, y) : 0xFFFF;
        s->Unlock();
    }
    // Makes a device ready for UpdateDevice. The layout mode comes first here and the cockpit type
    // second, the reverse of SetMode's order. As the device is new, it has nothing remembered and
    // its first update draws in full.
    std::unique_ptr<CCockpitDevice> Device(int32_t mode, int32_t cockpitType = 0) {
        auto d = std::make_unique<CCockpitDevice>(&k.world, &k.executeList);
        d->SetMode(cockpitType, mode);
        d->SetSurface(art.get());
        d->SetPlane(plane);
        return d;
    }
    // Whether the overlay holds the artwork's `source` at `at`.
    bool Shows(Point at, const Rect& source) {
        platform::SurfaceDesc d;
        EXPECT_EQ(overlay->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        // The loops end at the first wrong pixel but still reach the Unlock. An empty `source`
        // compares nothing and counts as shown.
        bool same = true;
        for (int32_t y = 0; y < source.Height() && same; ++y)
            for (int32_t x = 0; x < source.Width() && same; ++x)
                same = reinterpret_cast<const uint16_t*>(d.pixels + (at.y + y) * d.pitch)[at.x + x] ==
                       Code(source.left + x, source.top + y);
        overlay->Unlock();
        return same;
    }
    // Looks at one pixel only, so the caller has to choose a point that the element in question
    // would cover.
    bool Untouched(Point at) {
        platform::SurfaceDesc d;
        EXPECT_EQ(overlay->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        const bool white = reinterpret_cast<const uint16_t*>(d.pixels + at.y * d.pitch)[at.x] == 0xFFFF;
        overlay->Unlock();
        return white;
    }
    // The main-strip image of `digit` (10 blank) at each point.
    template <size_t N>
    void ExpectDigits(const CCockpitDevice& d, const Point (&at)[N], std::array<int32_t, N> digits,
                      CockpitStrip strip = kStripMain) {
        // N comes from the points. A shorter list of digits still compiles and is filled up with
        // zeros, so it would ask for the image of digit 0 in the places left out.
        for (size_t i = 0; i < N; ++i)
            EXPECT_TRUE(Shows(at[i], d.Layout().strips[strip][digits[i]])) << "digit " << i << " wants " << digits[i];
    }

    std::shared_ptr<platform::Surface> art, overlay;
    CPlaneObject* plane = nullptr;
    MessageReportCapture reports;
};

// Pins single values of the two layouts where they differ in more than a shift. The PFR
// background's top moves up 228 pixels, from 301 to 73, but its bottom only 227, from 340 to 113,
// so it is 39 high in one layout and 40 in the other. Deriving one layout from the other by an
// offset would break such cases.
TEST_F(CockpitDeviceTest, LayoutsHoldThePanelsConstants) {
    CockpitLayout l0, l1;
    SetLayoutMode0(l0);
    SetLayoutMode1(l1);
    EXPECT_EQ(l0.rpmDigits[0].y, 292);
    EXPECT_EQ(l1.rpmDigits[0].y, 64);
    EXPECT_EQ(l0.pfrBar.background, (Rect{472, 301, 482, 340}));
    EXPECT_EQ(l1.pfrBar.background, (Rect{472, 73, 482, 113}));
    EXPECT_EQ(l1.rpmBar.base.y, 113);
    EXPECT_EQ(l0.masterMode.states[2], (Rect{44, 583, 85, 617}));
    EXPECT_EQ(l1.masterMode.states[2], (Rect{44, 583, 84, 617}));
    EXPECT_EQ(l0.panelImages[4].left, 458);
    EXPECT_EQ(l1.panelImages[4].left, 459);
    EXPECT_EQ(l0.strips[kStripDistance][10], (Rect{91, 641, 98, 647}));
    EXPECT_EQ(l1.ttbBar.levels[10], (Rect{309, 578, 319, 617}));
    EXPECT_EQ(l0.damageRects[3], (Rect{64, 619, 90, 623}));
    EXPECT_EQ(l1.damageRects[3].bottom, 624);
    EXPECT_EQ(l0.targetDamagePoints[10].x, 137);
    EXPECT_EQ(l1.targetDamagePoints[10].x, 136);
    EXPECT_EQ(l1.ownDamagePoints[9].x, 287);
    EXPECT_EQ(l1.pilotSkill.states[8], (Rect{472, 178, 578, 185}));
    EXPECT_EQ(l0.chat[2], (Rect{393, 369, 547, 393}));
    EXPECT_EQ(l1.leftWingType.states[7], (Rect{558, 637, 566, 659}));
    EXPECT_EQ(l0.dotYMax, 349);
    EXPECT_FALSE(l0.indicatorPage);
    // The plane type images stand side by side in one row: each is 77 wide with a gap of 2, so
    // type 7 starts 79 to the right of type 4.
    EXPECT_EQ(PlaneTypeImage(4), (Rect{173, 662, 250, 675}));
    EXPECT_EQ(PlaneTypeImage(7), (Rect{252, 662, 329, 675}));
}

TEST_F(CockpitDeviceTest, RpmReadoutBlanksLeadingZeros) {
    auto d = Device(0);
    // The readout is in percent: 0.07 shows as blank, blank, 7. At 1.0 the zeros follow a 1, so
    // they are drawn and not blanked.
    plane->engineSpool = 0.07f;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().rpmDigits, {10, 10, 7});
    plane->engineSpool = 1.0f;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().rpmDigits, {1, 0, 0});
    const CockpitBar& bar = d->Layout().rpmBar;
    // Bars stand on their base point, so an image's top is the base less the image's height. Full
    // speed takes the last level, 10.
    EXPECT_TRUE(Shows({bar.base.x, bar.base.y - bar.levels[10].Height()}, bar.levels[10]));
}

// An empty tank is no failure: the update returns true but draws nothing, not even the scale
// indicator, which a new device otherwise draws on its first update.
TEST_F(CockpitDeviceTest, NoFuelDrawsNothing) {
    auto d = Device(1);
    plane->internalFuel = 0.0f;
    EXPECT_TRUE(d->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Untouched(d->Layout().rpmDigits[2]));
    EXPECT_TRUE(Untouched(d->Layout().tsdScale.at));
}

TEST_F(CockpitDeviceTest, PfrBlinksBelowTenAndOnceSecondReadouts) {
    auto d = Device(0);
    // The endurance of 5 minutes lies below ten, so it is visible only while oneSecondFlag is set.
    // The boost value is shown as minutes and seconds: 125 is 2 times 60 plus 5, hence 2, 0, 5.
    plane->enduranceMinutes = 5.0f;
    plane->boostEnergy = 125.0f;
    k.executeList.oneSecondFlag = 1;
    k.executeList.halfSecondFlag = 1;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().pfrDigits, {10, 5});
    ExpectDigits(*d, d->Layout().boostDigits, {2, 0, 5});
    k.executeList.oneSecondFlag = 0;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().pfrDigits, {10, 10});
    // The new value has no effect yet, because the boost digits change only in an update with
    // oneSecondFlag set.
    plane->boostEnergy = 45.0f;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().boostDigits, {2, 0, 5});  // waits for the next second
    // With the flag back, 45 seconds leave the minute digit blank and show 4 and 5, and an
    // endurance of ten minutes fills both digits.
    k.executeList.oneSecondFlag = 1;
    plane->enduranceMinutes = 10.0f;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    ExpectDigits(*d, d->Layout().boostDigits, {10, 4, 5});
    ExpectDigits(*d, d->Layout().pfrDigits, {1, 0});
}

TEST_F(CockpitDeviceTest, ZeroMaximumGivesEmptyBars) {
    auto d = Device(1);
    // With a full endurance of zero there is no ratio to take, whatever minutes remain. The PFR
    // bar then shows its level 1.
    plane->fullEndurance = 0.0f;
    plane->minutesToHome = 20.0f;
    k.executeList.oneSecondFlag = 1;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    const CockpitBar& pfr = d->Layout().pfrBar;
    EXPECT_TRUE(Shows({pfr.base.x, pfr.base.y - pfr.levels[1].Height()}, pfr.levels[1]));
    // The TTB bar stays at level 0, which a reset does not redraw.
    const CockpitBar& ttb = d->Layout().ttbBar;
    EXPECT_TRUE(Untouched({ttb.background.left, ttb.background.top}));
}

// The plane has no target record here. The window still draws: the empty picture, image 10 for
// each digit and damage image 11, so nothing of an earlier target can remain.
TEST_F(CockpitDeviceTest, TargetWindowWithoutRecordIsEmpty) {
    auto d = Device(0);
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    const CockpitLayout& l = d->Layout();
    EXPECT_TRUE(Shows(l.targetImage, l.panelImages[0]));
    ExpectDigits(*d, l.distDigits, {10, 10}, kStripDistance);
    ExpectDigits(*d, l.elevDigits, {10, 10, 10, 10, 10}, kStripElevation);
    ExpectDigits(*d, l.pointDigits, {10, 10, 10, 10, 10});
    EXPECT_TRUE(Shows(l.targetDamagePoints[11], l.damageRects[11]));
}

TEST_F(CockpitDeviceTest, TargetReadoutsFollowTheRecord) {
    TTWRecord r;
    // An index beyond the picture tables must end in the empty picture instead of reading past
    // them.
    r.pictureIndex = 40;  // past every table
    r.distance = 0.6f;
    r.elevation = 305.0f;
    r.airspeed = 42.0f;
    r.damage = 57.0f;
    r.pointValue = 1250;
    plane->ttwRecord = &r;
    plane->masterMode = 1;
    auto d = Device(1);
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    const CockpitLayout& l = d->Layout();
    EXPECT_TRUE(Shows(l.targetImage, l.panelImages[0]));
    const Rect six = l.strips[kStripDistance][6];
    EXPECT_TRUE(Shows(l.distDigits[0], l.strips[kStripDistance][10]));
    // The decimal point is drawn over the bottom of this digit, so only its top five rows can be
    // compared.
    EXPECT_TRUE(Shows(l.distDigits[1], {six.left, six.top, six.right, six.top + 5}));  // above the point
    EXPECT_TRUE(Shows(l.distDecimal.at, l.distDecimal.states[0]));
    ExpectDigits(*d, l.elevDigits, {10, 10, 3, 0, 5}, kStripElevation);
    ExpectDigits(*d, l.airspeedDigits, {10, 4, 2}, kStripAirspeed);
    ExpectDigits(*d, l.pointDigits, {10, 1, 2, 5, 0});
    // The damage picture goes by whole tens: 57 takes image 5, where rounding would take 6.
    EXPECT_TRUE(Shows(l.targetDamagePoints[5], l.damageRects[5]));
    // At 0.6 the readout showed tenths behind a point; 12.5 is shown as the whole number 13
    // without one.
    r.distance = 12.5f;  // rounds half up
    r.pictureIndex = 17;  // its rectangle lies below the target-image bitmap
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Shows(l.targetImage, l.panelImages[0]));
    // A picture outside the bitmap is treated as no target, not as a failed copy, so no message
    // appears.
    EXPECT_TRUE(reports.Texts().empty());
    ExpectDigits(*d, l.distDigits, {1, 3}, kStripDistance);
    const Point dot = l.distDecimal.at;
    // The point is gone. Its place was restored from the artwork at the same coordinates as on the
    // overlay, which is why the source rectangle is built from `dot` itself.
    EXPECT_TRUE(Shows(dot, {dot.x, dot.y, dot.x + 2, dot.y + 3}));  // the ones digit covers the rest
}

TEST_F(CockpitDeviceTest, IndicatorPageOnlyInLayoutOne) {
    plane->gearCommand = 1.0f;
    plane->flapCommand = 0.5f;
    plane->autopilotOn = 1;
    plane->wingStoreType = 3;
    plane->leftStoreCount = 12;
    plane->leftArmed = 1;
    auto d1 = Device(1, 4);
    ASSERT_TRUE(d1->UpdateDevice(overlay.get()));
    const CockpitLayout& l = d1->Layout();
    EXPECT_TRUE(Shows(l.noseGear.at, l.noseGear.states[1]));
    EXPECT_TRUE(Shows(l.leftFlap.at, l.leftFlap.states[1]));
    EXPECT_TRUE(Shows(l.autoPilot.at, l.autoPilot.states[1]));
    // Both wings carry the same store. The armed left side takes image 9 and the unarmed right
    // side image 8.
    EXPECT_TRUE(Shows(l.leftWingType.at, l.leftWingType.states[9]));
    EXPECT_TRUE(Shows(l.rightWingType.at, l.rightWingType.states[8]));
    EXPECT_TRUE(Shows(l.wingLabel.at, l.wingLabel.states[1]));
    EXPECT_TRUE(Shows(l.planeType, PlaneTypeImage(4)));
    ExpectDigits(*d1, l.leftWpnDigits, {1, 2});
    // The first device's page would still be on the overlay, so it is wiped before layout 0 draws.
    // The points checked below are layout 1's, because layout 0 has no such page.
    Fill(overlay.get(), false);
    auto d0 = Device(0);
    ASSERT_TRUE(d0->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Untouched(l.noseGear.at));
    EXPECT_TRUE(Untouched(l.planeType));
}

// Only modes 0 and 1 have a layout. Any failure shows at once in SetMode, which sets the error
// flag; the update then returns false without adding a second message.
TEST_F(CockpitDeviceTest, UnknownLayoutIsReportedAndDrawsNothing) {
    auto d = Device(2);
    EXPECT_EQ(d->errorFlag, 1u);
    EXPECT_FALSE(d->UpdateDevice(overlay.get()));
    ASSERT_EQ(reports.Texts().size(), 1u);
}

TEST_F(CockpitDeviceTest, FailedCopyIsReportedOnceAndTriedAgain) {
    auto d = Device(1);
    // The panel's source rectangles reach far beyond 64 by 64 pixels, so copying from this surface
    // fails.
    auto small = Plain(64, 64, platform::kCapsSystemMemory);
    d->SetSurface(small.get());
    EXPECT_FALSE(d->UpdateDevice(overlay.get()));
    EXPECT_FALSE(d->UpdateDevice(overlay.get()));
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_NE(reports.Texts()[0].find("TSD Scale Indicator to Overlay Surface! Scale Value was 3"), std::string::npos)
        << reports.Texts()[0];
    // There is no MarkDirty here: a failed copy must not be remembered as drawn, or the scale
    // would stay missing once the right surface is set.
    d->SetSurface(art.get());
    EXPECT_TRUE(d->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Shows(d->Layout().tsdScale.at, d->Layout().tsdScale.states[plane->tsdScaleIndex]));
}

}  // namespace

namespace {

// A chat whose answers are plain fields the tests set directly. The pointers it returns go into
// its own strings, so they hold only until the string is next changed. A `redLine` of -1 matches
// no line and leaves them all green.
class FakeChat : public RadioChatLines {
public:
    int32_t Channel() const override { return 0; }
    bool TextChanged() const override { return changed; }
    bool NameChanged() const override { return false; }
    const char* Line(int32_t i) const override { return lines[i].c_str(); }
    Colour LineColour(int32_t i) const override { return i == redLine ? Colour{255, 0, 0} : Colour{0, 255, 0}; }
    int32_t HistoryCount() const override { return count; }
    const char* Addressee() const override { return ""; }
    const char* InputLine() const override { return input.c_str(); }
    Colour InputColour() const override { return {255, 255, 0}; }
    bool Typing() const override { return typing; }
    bool NameEntry() const override { return false; }
    bool CursorOn() const override { return cursor; }

    std::string lines[kLines];
    std::string input;
    int32_t count = 0;
    int32_t redLine = -1;
    bool typing = false, cursor = false, changed = false;
};

class CockpitChatTest : public CockpitDeviceTest {
protected:
    // The send line's and the receive lines' areas on the overlay after one fresh update.
    std::vector<uint16_t> Drawn(int32_t area) {
        // Wiping the overlay and making a new device each time makes the result depend on the
        // chat's present state alone, so two results can be compared as whole pictures.
        Fill(overlay.get(), false);
        auto d = Device(0);
        EXPECT_TRUE(d->UpdateDevice(overlay.get()));
        const Rect r = d->Layout().chat[area];
        platform::SurfaceDesc desc;
        EXPECT_EQ(overlay->Lock(nullptr, &desc, platform::kLockWait), platform::kVideoOk);
        std::vector<uint16_t> out;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                out.push_back(reinterpret_cast<const uint16_t*>(desc.pixels + y * desc.pitch)[x]);
        overlay->Unlock();
        return out;
    }
    FakeChat chat;
};

TEST_F(CockpitChatTest, NoChatDrawsNoLines) {
    const std::vector<uint16_t> none = Drawn(0);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint16_t v) { return v == 0xFFFF; }));
    k.world.chatLines = &chat;
    const std::vector<uint16_t> empty = Drawn(0);
    // The world only borrows `chat`, which goes away with the fixture, so the pointer is taken
    // back before the test ends.
    k.world.chatLines = nullptr;
    EXPECT_NE(empty, none);  // the resting send line, copied from its scratch area
}

TEST_F(CockpitChatTest, SendLineShowsItsLastCharactersAndTheCursor) {
    k.world.chatLines = &chat;
    const std::vector<uint16_t> empty = Drawn(0);
    // These are 30 characters, and the line has room for 24. With the cursor in the last place,
    // the final 23 remain, from h to 3.
    chat.input = "abcdefghijklmnopqrstuvwxyz0123";
    chat.typing = true;
    chat.cursor = true;
    const std::vector<uint16_t> on = Drawn(0);
    chat.cursor = false;
    const std::vector<uint16_t> off = Drawn(0);
    EXPECT_NE(on, off);
    EXPECT_NE(off, empty);
    chat.typing = false;
    // The same 24 characters typed out, with an underscore for the cursor. As typing is off no
    // cursor is added, so the picture has to match exactly.
    chat.input = "hijklmnopqrstuvwxyz0123_";
    EXPECT_EQ(Drawn(0), on);
    k.world.chatLines = nullptr;
}

TEST_F(CockpitChatTest, ReceiveLinesAreTheLastTwoOfTheHistory) {
    k.world.chatLines = &chat;
    chat.lines[0] = "first";
    chat.lines[1] = "second";
    chat.count = 1;
    const std::vector<uint16_t> one = Drawn(2);
    chat.count = 0;
    EXPECT_EQ(Drawn(2), one);  // lines 0 and 1 either way
    chat.lines[2] = "third line, cut at twenty-two";
    chat.count = 3;
    const std::vector<uint16_t> three = Drawn(2);
    EXPECT_NE(three, one);
    // The same two lines now stand at 0 and 1. The longer text differs only after its 22nd
    // character, so an equal picture proves the cut.
    chat.lines[0] = "second";
    chat.lines[1] = "third line, cut at twenty-two and more";
    chat.count = 2;
    EXPECT_EQ(Drawn(2), three);  // a long line ends at its field's 22 characters
    // The text stays as it was, so a difference can only come from the colour.
    chat.redLine = 1;
    EXPECT_NE(Drawn(2), three);  // each line in its own colour
    k.world.chatLines = nullptr;
}

TEST_F(CockpitDeviceTest, ViewChangeRedrawsAllButTheEmptyBars) {
    auto d = Device(0);
    plane->engineSpool = 0.0f;
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    // Wipes the first drawing, so whatever is found afterwards came from the second update. The
    // values have not changed; MarkDirty alone causes the redraw.
    Fill(overlay.get(), false);
    d->MarkDirty();
    ASSERT_TRUE(d->UpdateDevice(overlay.get()));
    const CockpitLayout& l = d->Layout();
    EXPECT_TRUE(Shows(l.tsdScale.at, l.tsdScale.states[plane->tsdScaleIndex]));
    EXPECT_TRUE(Shows(l.targetImage, l.panelImages[0]));
    // A speed of zero keeps its last digit: just the leading zeros are blanked.
    ExpectDigits(*d, l.rpmDigits, {10, 10, 0});
    EXPECT_TRUE(Untouched({l.ttbBar.background.left, l.ttbBar.background.top}));
}

TEST_F(CockpitDeviceTest, LandingDotSitsOnTheApproachWithinItsBox) {
    AirbaseRecord base;
    base.refPoint[0] = 10000.0f;
    base.refPoint[2] = -500.0f;
    plane->approachRecord = std::make_unique<ApproachRecord>();
    plane->approachRecord->airbase = &base;
    plane->masterMode = 2;
    TTWRecord r;
    r.pictureIndex = 14;
    plane->ttwRecord = &r;
    k.executeList.oneSecondFlag = 1;
    const struct {
        float distance, aircraftZ;
        // The dot starts from x 207 and moves left 14 pixels for each unit of distance: 2 gives
        // 28. A distance of 20 would give 280 and leave the box, so it stops at 136. In height, a
        // difference of 1000 between the field at -500 and the aircraft at -1500 raises it 4
        // pixels; 29500 is stopped at 294.
        int32_t x, y;
    } cases[] = {{2.0f, -1500.0f, 207 - 28, 329 - 4 - 1}, {20.0f, -1500.0f, 136, 324}, {1.0f, -30000.0f, 193, 294}};
    for (const auto& c : cases) {
        // A dot from the case before would still be on the overlay, so each case starts on white
        // with its own device.
        Fill(overlay.get(), false);
        r.distance = c.distance;
        plane->position.z = c.aircraftZ;
        auto d = Device(0);
        ASSERT_TRUE(d->UpdateDevice(overlay.get()));
        EXPECT_TRUE(Shows({c.x, c.y}, d->Layout().dotImage)) << c.distance;
    }
}

}  // namespace

namespace {

TEST_F(CockpitDeviceTest, WeaponTypesAndLabelsFollowTheStores) {
    // The first seven numbers of a row are the plane's state, the last six the image each
    // indicator must show. With no wing store the left side takes image 0 and the right side 1, so
    // the two sides are not interchangeable. The last column is 1 when either jettison is armed.
    const struct {
        int32_t wingType, centerType, leftArmed, rightArmed, centerArmed, wingJettison, centerJettison;
        int32_t left, right, ctr, label, ctrLabel, ext;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},  // no stores
        {1, 0, 1, 0, 0, 0, 0, 9, 8, 0, 3, 0, 0},  // left armed
        {6, 4, 0, 0, 1, 1, 0, 10, 10, 2, 2, 1, 1},
        {3, 7, 0, 1, 0, 0, 1, 8, 9, 3, 1, 1, 1},
        {4, 0, 0, 0, 0, 0, 1, 8, 8, 0, 0, 0, 1},  // jettison armed without a centre store
        {2, 7, 0, 0, 0, 0, 0, 8, 8, 1, 2, 1, 0},
    };
    for (const auto& c : cases) {
        Fill(overlay.get(), false);
        plane->wingStoreType = c.wingType, plane->centerStoreType = c.centerType;
        plane->leftArmed = c.leftArmed, plane->rightArmed = c.rightArmed, plane->centerArmed = c.centerArmed;
        plane->wingJettisonArmed = c.wingJettison, plane->centerJettisonArmed = c.centerJettison;
        auto d = Device(1);
        ASSERT_TRUE(d->UpdateDevice(overlay.get()));
        const CockpitLayout& l = d->Layout();
        SCOPED_TRACE(testing::Message() << "wing " << c.wingType << " centre " << c.centerType);
        EXPECT_TRUE(Shows(l.leftWingType.at, l.leftWingType.states[c.left]));
        EXPECT_TRUE(Shows(l.rightWingType.at, l.rightWingType.states[c.right]));
        EXPECT_TRUE(Shows(l.ctrType.at, l.ctrType.states[c.ctr]));
        EXPECT_TRUE(Shows(l.wingLabel.at, l.wingLabel.states[c.label]));
        EXPECT_TRUE(Shows(l.ctrLabel.at, l.ctrLabel.states[c.ctrLabel]));
        EXPECT_TRUE(Shows(l.ext.at, l.ext.states[c.ext]));
        // The counts show only with a store of their kind.
        EXPECT_EQ(Untouched(l.leftWpnDigits[1]), c.wingType == 0);
        EXPECT_EQ(Untouched(l.ctrWpnDigits[1]), c.centerType == 0);
    }
}

}  // namespace

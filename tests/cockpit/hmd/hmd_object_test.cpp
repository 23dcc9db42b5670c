// The helmet display's frame: the view messages, the fuel gate and the targets-only branch, the
// aircraft taken from the camera and kept, the order of the element updates, and the missing
// artwork.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "render/target/track_records.h"
#include "tests/cockpit/hmd/hmd_fixture.h"

namespace {

// Runs whole frames of the display and checks its state and the copies it queues. Frame posts view
// messages, empties the record and calls Run, which takes the messages, finds the aircraft through
// camera 1 and updates the elements in turn. The first aircraft found is kept, and it is lent a
// pointer to the display's own target record, so either of the two must be able to go first. Mode,
// page and flags last from frame to frame, which makes the steps within a test build on each
// other.
struct Display : fixtures::HmdScene {
    void SetUp() override {
        HmdScene::SetUp();
        player = Player();
        hmd = MakeDisplay();
    }
    CPlaneObject* player = nullptr;
    CHMDObject* hmd = nullptr;
};

TEST_F(Display, ViewMessagesSetTheModePageAndFlags) {
    ASSERT_EQ(Frame(hmd), 1);
    EXPECT_EQ(hmd->mode, 0);
    EXPECT_TRUE(copies.empty());
    struct Step {
        uint32_t id;
        int32_t mode, page;
        uint32_t targetsOnly, toggle;
    };
    std::vector<Step> steps{{0, 1, 0, 0, 0}};
    // Messages 1 to 15 select mode 2 with the message number as the page.
    for (uint32_t id = 1; id <= 15; ++id) steps.push_back({id, 2, int32_t(id), 0, 0});
    // Message 20 flips `toggle` and picks mode 2 when it becomes 1, mode 1 when it becomes 0.
    // Message 0 leaves the toggle alone, so the 20 after it gives mode 1 although the mode is 1
    // already. Message 21 picks mode 2 and flips targetsOnly, which 18 clears along with the mode.
    // The order of the rows therefore matters.
    const Step rest[] = {{16, 2, 0, 0, 0}, {17, 0, 0, 0, 0}, {3, 2, 3, 0, 0},  {22, 0, 0, 0, 0}, {19, 0, 0, 0, 0},
                         {20, 2, 0, 0, 1}, {0, 1, 0, 0, 1},  {20, 1, 0, 0, 0}, {18, 0, 0, 0, 0}, {21, 2, 0, 1, 0},
                         {21, 2, 0, 0, 0}, {21, 2, 0, 1, 0}, {18, 0, 0, 0, 0}, {99, 0, 0, 0, 0}};
    steps.insert(steps.end(), std::begin(rest), std::end(rest));
    for (const Step& s : steps) {
        SCOPED_TRACE("message " + std::to_string(s.id));
        ASSERT_EQ(Frame(hmd, {s.id}), 1);
        EXPECT_EQ(hmd->mode, s.mode);
        EXPECT_EQ(hmd->page, s.page);
        EXPECT_EQ(hmd->targetsOnly, s.targetsOnly);
        EXPECT_EQ(hmd->toggle, s.toggle);
        // Off draws nothing; targets-only draws the boresight alone.
        if (s.targetsOnly) {
            // Equality with the filtered list shows that no other source was queued; the size
            // check rules out two empty lists.
            EXPECT_EQ(copies, CopiesOf(hmd::kBoresight));
            EXPECT_EQ(copies.size(), 1u);
        } else {
            EXPECT_EQ(Copied(hmd::kHeadingFrame), s.mode != 0);
            EXPECT_EQ(copies.empty(), s.mode == 0);
        }
        // The mode doubles as the list number that the copies are queued with.
        for (const hmd::QueuedCopy& c : copies) EXPECT_EQ(c.list, s.mode);
    }
}

TEST_F(Display, MessagesWaitWhileThe3DViewIsOff) {
    k.world.view3DOn = 0;
    ASSERT_EQ(Frame(hmd, {0}), 1);
    EXPECT_EQ(hmd->mode, 0);
    k.world.view3DOn = 1;
    // Nothing is posted for this frame, so mode 1 can only come from the message left waiting
    // while the view was off.
    ASSERT_EQ(Frame(hmd), 1);
    EXPECT_EQ(hmd->mode, 1);
}

TEST_F(Display, NoFuelDrawsNothingButTheTargetsOnlyView) {
    player->internalFuel = 0.0f;
    ASSERT_EQ(Frame(hmd, {0}), 1);
    EXPECT_TRUE(copies.empty());
    ASSERT_EQ(Frame(hmd, {21}), 1);
    EXPECT_EQ(copies, CopiesOf(hmd::kBoresight));
    EXPECT_EQ(copies.size(), 1u);
    // A trace of fuel is enough for the full display. The second message 21 flips targets-only off
    // again, which brings the heading frame back.
    player->internalFuel = 0.01f;
    ASSERT_EQ(Frame(hmd, {21}), 1);
    EXPECT_TRUE(Copied(hmd::kHeadingFrame));
}

TEST_F(Display, ElementsUpdateInTheirOrder) {
    player->masterMode = 2;  // the landing readouts show
    ASSERT_EQ(Frame(hmd, {5}), 1);
    // Holds the index of the first copy from each source, listed below in the expected update
    // order; ascending indices prove that order.
    std::vector<size_t> at;
    for (const platform::Rect& r :
         {hmd::kMarker, hmd::kBankScale, hmd::kHeadingFrame, hmd::kAirspeedFrame, hmd::kAltitudeFrame, hmd::kAoAFrame,
          hmd::kVsFrame, hmd::Legend(5), hmd::kDamageFrame}) {
        const auto it =
            std::find_if(copies.begin(), copies.end(), [&](const hmd::QueuedCopy& c) { return c.source == r; });
        ASSERT_NE(it, copies.end());
        at.push_back(size_t(it - copies.begin()));
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_FALSE(Copied(hmd::kBoresight));  // not in landing mode
}

// The enemy selected in air-to-air mode `ahead` and `right` feet from camera 1's eye.
void SelectAhead(CPlaneObject* player, CPlaneObject* enemy, CViewCamera* camera, float ahead, float right) {
    // The camera looks along +x with +y to its right, so `ahead` is added to x and `right` to y.
    camera->eye = player->position;
    camera->forward = {1, 0, 0};
    camera->right = {0, 1, 0};
    player->masterMode = 1;
    player->cockpitView = 1;
    // A second call reuses the track made by the first, so none is leaked when a test moves the
    // enemy.
    if (!player->selectedAirTrack) player->selectedAirTrack = new AircraftTrack;
    player->selectedAirTrack->object = WorldObjectRef(enemy);
    // The track's distance is in miles and keeps its sign: 3000 feet gives about 0.568, and -3000
    // the same below zero.
    player->selectedAirTrack->distance = ahead / 5280.0f;
    enemy->position = VecSum(player->position, {ahead, right, 0});
}

// Index of the first copy from `source`, optionally at one x. The x is needed for the damage
// frame, which the status panel queues at 275 and the target information at 16. A missing copy
// fails the test and returns the size of the list.
size_t IndexOf(const std::vector<hmd::QueuedCopy>& copies, const platform::Rect& source, int32_t x = -1) {
    const auto it = std::find_if(copies.begin(), copies.end(),
                                 [&](const hmd::QueuedCopy& c) { return c.source == source && (x < 0 || c.x == x); });
    EXPECT_NE(it, copies.end());
    return size_t(it - copies.begin());
}

TEST_F(Display, TargetElementsJoinTheOrderAndTheRecordReachesTheAircraft) {
    CPlaneObject* enemy = Player();
    enemy->side = 1;
    // Player() made camera 1 follow the enemy; without this line the display would take the enemy
    // as its own aircraft.
    scene->camera1->owner = player;
    SelectAhead(player, enemy, scene->camera1.get(), 3000, 0);
    ASSERT_EQ(Frame(hmd, {0}), 1);
    EXPECT_EQ(player->ttwRecord, &hmd->tsdScale.record);
    EXPECT_FLOAT_EQ(hmd->tsdScale.record.distance, 3000 / 5280.0f);
    const size_t marker = IndexOf(copies, hmd::kMarker), cue = IndexOf(copies, hmd::kRangeMiddle),
                 bank = IndexOf(copies, hmd::kBankScale), status = IndexOf(copies, hmd::kDamageFrame, 275),
                 info = IndexOf(copies, hmd::kDistanceLabel);
    EXPECT_LT(marker, cue);
    EXPECT_LT(cue, bank);
    EXPECT_LT(status, info);
    // Off to the right: the arrow after the legend and before the status panel.
    SelectAhead(player, enemy, scene->camera1.get(), 3000, 5000);
    ASSERT_EQ(Frame(hmd), 1);
    // The page is still 0, which shows the same legend as page 1.
    const size_t legend = IndexOf(copies, hmd::Legend(1)), arrow = IndexOf(copies, hmd::ArrowRect(hmd::kArrowRight, false));
    EXPECT_LT(legend, arrow);
    EXPECT_LT(arrow, IndexOf(copies, hmd::kDamageFrame, 275));

    // Targets only, without fuel: the boresight, the arrow and the record, nothing else.
    player->internalFuel = 0.0f;
    SelectAhead(player, enemy, scene->camera1.get(), -3000, 0);
    ASSERT_EQ(Frame(hmd, {21}), 1);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].source, hmd::kBoresight);
    EXPECT_EQ(copies[1].source.top, hmd::kArrowBehindTop);
    // The record is refreshed on the targets-only path even without fuel: it went from 3000 feet
    // ahead to 3000 behind.
    EXPECT_FLOAT_EQ(hmd->tsdScale.record.distance, -3000 / 5280.0f);
}

TEST_F(Display, TheAircraftKeepsNoRecordOfADeletedDisplay) {
    ASSERT_EQ(Frame(hmd, {0}), 1);
    ASSERT_EQ(player->ttwRecord, &hmd->tsdScale.record);
    delete hmd;
    // The record is a member of the display, so the aircraft would otherwise be left pointing into
    // freed memory.
    EXPECT_EQ(player->ttwRecord, nullptr);
    // The other way round the display finds no aircraft to clear.
    hmd = MakeDisplay();
    ASSERT_EQ(Frame(hmd, {0}), 1);
    ASSERT_EQ(player->ttwRecord, &hmd->tsdScale.record);
    delete player;
    // The display must have noticed the deletion above, since clearing the pointer in a deleted
    // aircraft would write to freed memory.
    delete hmd;
}

TEST_F(Display, TakesTheCameraAircraftOnceAndDrawsNothingOnceItIsGone) {
    scene->camera1->owner = nullptr;
    ASSERT_EQ(Frame(hmd, {0}), 1);
    EXPECT_TRUE(copies.empty());
    EXPECT_TRUE(hmd->aircraft.Empty());
    scene->camera1->owner = player;
    // No message is posted: mode 1 was already taken in the frame without an aircraft, and drawing
    // starts once the camera has one.
    ASSERT_EQ(Frame(hmd), 1);
    EXPECT_TRUE(Copied(hmd::kHeadingFrame));
    // The next-aircraft view does not move the display.
    CPlaneObject* other = Player();
    // Player() also moved camera 1 to this aircraft, which is what puts the kept one to the test.
    other->human = 0;
    ASSERT_EQ(Frame(hmd), 1);
    EXPECT_EQ(hmd->heading.plane, player);
    delete player;
    ASSERT_EQ(Frame(hmd), 1);
    EXPECT_TRUE(copies.empty());
    EXPECT_EQ(hmd->heading.plane, nullptr);
    // Camera 1 still follows the other aircraft, yet the display does not adopt it in place of the
    // lost one.
    ASSERT_EQ(Frame(hmd), 1);
    EXPECT_TRUE(copies.empty());
}

TEST_F(Display, MissingArtworkIsReportedAndQueuesNothing) {
    // The artwork is loaded when a display is made, so a new one is needed to meet the changed
    // archive.
    delete hmd;
    WriteArtwork(false);
    reports.Clear();
    hmd = MakeDisplay();
    ASSERT_FALSE(Reports().empty());
    EXPECT_NE(Reports().back().find("ERROR 90 - CHMDObject: Was unable to load HMD artwork..filepath: "
                                    "RealTimeArtWork\\CockpitViews\\AllCockpits\\Ovr_HMD.BMP"),
              std::string::npos);
    EXPECT_EQ(hmd->artwork, nullptr);
    // Missing artwork does not fail the frame, and the message is still taken: the last frame
    // below draws without another.
    ASSERT_EQ(Frame(hmd, {0}), 1);
    EXPECT_TRUE(copies.empty());
    // The device re-created with the artwork back.
    WriteArtwork(true);
    // The device objects are released before they are made again; the display itself, with its
    // mode and aircraft, stays.
    hmd->ReleaseDeviceObjects();
    ASSERT_EQ(hmd->InitDeviceObjects(), 1);
    ASSERT_EQ(Frame(hmd), 1);
    EXPECT_TRUE(Copied(hmd::kHeadingFrame));
}

}  // namespace

namespace {

// Drawn from the artwork whose pixels name their own place: every pixel the display's copies
// put on the screen is the artwork pixel its copy says, black left out.
TEST_F(Display, EveryCopyLandsItsArtworkPixelsWhereItWasQueued) {
    delete hmd;
    WriteArtwork(true, true);
    hmd = MakeDisplay();
    player->masterMode = 2;
    player->damage = 10.0f;
    ASSERT_EQ(Frame(hmd, {5}), 1);
    // Copies only wait in their lists until the flush, so the back buffer can be read from here
    // on.
    ASSERT_EQ(blits->Flush(), 1);
    // The readable picture serves as the mask: its zero pixels are the black ones that are not
    // copied.
    const BmpPicture art = HmdArtworkPicture(false);
    // A later copy overwrites the entry of an earlier one, so where copies overlap the last queued
    // is expected on the screen.
    std::map<std::pair<int, int>, std::pair<int, int>> landed;  // screen pixel: artwork pixel
    for (const hmd::QueuedCopy& c : copies)
        for (int sy = c.source.top; sy < c.source.bottom; ++sy)
            for (int sx = c.source.left; sx < c.source.right; ++sx)
                if (art.pixels[size_t(sy) * art.width + sx] != 0)
                    landed[{c.x + sx - c.source.left, c.y + sy - c.source.top}] = {sx, sy};
    // Guards the loop below, which would pass without checking anything if the map were empty.
    ASSERT_GT(landed.size(), 200u);
    for (const auto& [at, from] : landed) {
        int x = 0, y = 0;
        DecodeHmdPixel(BackPixel(at.first, at.second), &x, &y);
        // The comparison covers the low 8 bits of each coordinate: artwork column 300 is expected
        // as 44.
        ASSERT_EQ(x, from.first & 0xFF) << at.first << ", " << at.second;
        ASSERT_EQ(y, from.second & 0xFF) << at.first << ", " << at.second;
    }
}

}  // namespace

// The designated target's cues through camera 1, the target information block and the TSD
// contact marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/report/message_report.h"
#include "cockpit/hmd/target_pictures.h"
#include "render/target/track_records.h"
#include "tests/cockpit/hmd/hmd_fixture.h"

namespace {

using hmd::QueuedCopy;
using platform::Rect;

// Checks what the display draws about targets: the range cue and edge arrow seen through camera 1,
// the information block filled from a target record, and the contact marks of the TSD. Targets
// puts the aircraft and the camera at one point facing +x, so distances ahead, right and below add
// straight to x, y and z. Info links a record and Contacts adds tracks. Elements are updated
// directly, without a frame; cues, arrows, digits and pictures are read from the recorded copies,
// the contact marks from the scene's overlay queue.
constexpr Vector3 kEye{1000.0f, 2000.0f, -5000.0f};

struct Targets : fixtures::HmdScene {
    void SetUp() override {
        HmdScene::SetUp();
        // The enemy comes first because Player() moves camera 1 to the aircraft it makes; the
        // second one is the one the camera ends up following.
        enemy = Player();
        enemy->side = 1;
        plane = Player();
        plane->position = kEye;
        // Outside the cockpit view the information block and the contact marks draw nothing.
        plane->cockpitView = 1;
        hmd = MakeDisplay();
        hmd->SetPlane(plane);
        art = hmd->artwork.get();
        scene->camera1->eye = kEye;
        scene->camera1->forward = {1, 0, 0};
        scene->camera1->right = {0, 1, 0};
    }
    // The enemy selected in air-to-air mode, `ahead`, `right` and `below` feet from the eye.
    void Select(float ahead, float right = 0, float below = 0) {
        plane->masterMode = 1;
        if (!plane->selectedAirTrack) plane->selectedAirTrack = new AircraftTrack;
        plane->selectedAirTrack->object = WorldObjectRef(enemy);
        // z grows downwards, so `below` is added as it is.
        enemy->position = VecSum(kEye, {ahead, right, below});
    }
    std::vector<QueuedCopy> Cue() {
        copies.clear();
        EXPECT_TRUE(hmd->rangeCue.UpdateDevice(art, 1));
        return copies;
    }
    std::vector<QueuedCopy> Arrow() {
        copies.clear();
        EXPECT_TRUE(hmd->targetArrow.UpdateDevice(art, 2));
        return copies;
    }
    CPlaneObject* plane = nullptr;
    CPlaneObject* enemy = nullptr;
    CHMDObject* hmd = nullptr;
    platform::Surface* art = nullptr;
    // Filled by hand and linked through ttwRecord where a test needs it, since no frame runs to
    // supply the display's own record.
    TTWRecord record;
};

TEST_F(Targets, TheRangeCueBySizeOverTheTarget) {
    EXPECT_TRUE(Cue().empty());  // nothing designated
    struct Case {
        float distance;
        Rect cue;
    };
    // The near cue reaches to 1584 feet, which is 0.3 mile, and the far one starts at 5000. The
    // place does not change with distance: x 311 is 9 pixels left of the screen's middle.
    for (const Case& c : {Case{1584, hmd::kRangeNear}, {1585, hmd::kRangeMiddle}, {4999, hmd::kRangeMiddle},
                          {5000, hmd::kRangeFar}}) {
        Select(c.distance);
        EXPECT_EQ(Cue(), (std::vector<QueuedCopy>{{311, 193, c.cue, hmd::kKeyed, 1}})) << c.distance;
    }
    // Off to the right by a tenth of the distance: 554.26 x 0.1 pixels.
    Select(3000, 300);
    EXPECT_EQ(Cue().at(0).x, 311 + 55);
    // Behind, or beyond the field: none.
    Select(-3000);
    EXPECT_TRUE(Cue().empty());
    // 554.26 x 2000 / 3000 is about 370 pixels right of the middle, more than the 320 that half
    // the screen holds.
    Select(3000, 2000);
    EXPECT_TRUE(Cue().empty());
    // A ground target from the record within a mile of the camera shows none.
    delete plane->selectedAirTrack;
    plane->selectedAirTrack = nullptr;
    // In this mode, with no track selected, the target's place comes from the linked record.
    plane->masterMode = 0;
    plane->ttwRecord = &record;
    // One foot inside the mile of 5280 feet here, one foot outside it below.
    record.position[0] = kEye.x + 5279, record.position[1] = kEye.y, record.position[2] = kEye.z;
    EXPECT_TRUE(Cue().empty());
    record.position[0] = kEye.x + 5281;
    EXPECT_EQ(Cue().at(0).source, hmd::kRangeFar);
    // The record's (0, 0, 0) is no target.
    record.position[0] = record.position[1] = record.position[2] = 0;
    EXPECT_TRUE(Cue().empty());
    EXPECT_TRUE(Arrow().empty());
}

TEST_F(Targets, TheArrowAtTheEdgeAndBehind) {
    struct Case {
        Vector3 at;
        Vector3 planeOffset;  // of the aircraft from the eye
        int32_t arrow;
        bool behind;
        int32_t x, y;
    };
    // Arrows sit at x 0 or 622 for the sides and at y 0 or 385 for up and down. A target off two
    // edges gets the side arrow: 900 right and 900 up draws the right one, with its height held at
    // 0.
    const Case cases[] = {
        // Exactly behind: left or right by the side of the aircraft it lies on, never up or down.
        {{-3000, 0, 0}, {0, -5, 0}, hmd::kArrowRight, true, 622, 193},
        {{-3000, 0, 0}, {0, 5, 0}, hmd::kArrowLeft, true, 0, 193},
        // Projected y -3: up at 0; below the field: down at 385.
        {{1000, 0, -354.53f}, {}, hmd::kArrowUp, false, 311, 0},
        {{1000, 0, 400}, {}, hmd::kArrowDown, false, 311, 385},
        {{1000, -900, 0}, {}, hmd::kArrowLeft, false, 0, 193},
        {{1000, 900, -900}, {}, hmd::kArrowRight, false, 622, 0},
        // Abeam: on its side of the screen, not lost to a division by 0.
        {{0, 1000, 0}, {}, hmd::kArrowRight, false, 622, 193},
        {{0, -1000, 0}, {}, hmd::kArrowLeft, false, 0, 193},
    };
    for (const Case& c : cases) {
        Select(c.at.x, c.at.y, c.at.z);
        // Only the aircraft leaves the eye, not the camera. An offset of -5 puts it 5 feet to the
        // left, so a target straight behind the camera lies on its right.
        plane->position = VecSum(kEye, c.planeOffset);
        EXPECT_EQ(Arrow(), (std::vector<QueuedCopy>{{c.x, c.y, hmd::ArrowRect(c.arrow, c.behind), hmd::kKeyed, 2}}))
            << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    // On the screen: no arrow.
    Select(3000, 100, 100);
    EXPECT_TRUE(Arrow().empty());
}

// The information block reads the record through the aircraft, so a test changes `record` and
// calls Show. The picture surface is separate from the helmet artwork and is passed in its place.
struct Info : Targets {
    void SetUp() override {
        Targets::SetUp();
        plane->ttwRecord = &record;
        plane->tsdScaleIndex = 3;
        pictures = hmd->pictures.get();
    }
    void Show() {
        copies.clear();
        ASSERT_TRUE(hmd->targetInfo.UpdateDevice(art, pictures, 1));
    }
    // The small digits queued on row y within [left, right), as text.
    std::string DigitsAt(int32_t y, int32_t left, int32_t right) const {
        // Row 379 carries distance, elevation and airspeed side by side; the x range picks out one
        // of them.
        std::string out;
        for (const QueuedCopy& c : copies)
            for (int d = 0; d < 10; ++d)
                if (c.y == y && c.x >= left && c.x < right && c.source == hmd::kStatusDigit[d]) out += char('0' + d);
        return out;
    }
    std::vector<QueuedCopy> At(int32_t x, int32_t y) const {
        // Matches by place whatever the source, so an empty result proves that nothing was drawn
        // there.
        std::vector<QueuedCopy> out;
        for (const QueuedCopy& c : copies)
            if (c.x == x && c.y == y) out.push_back(c);
        return out;
    }
    platform::Surface* pictures = nullptr;
};

TEST_F(Info, NumbersOfTheRecord) {
    struct Case {
        int32_t points;
        float distance, elevation, airspeed;
        std::string pointDigits, distanceDigits, elevationDigits, speedDigits;
        bool belowMile;
    };
    // Under a mile the distance is in tenths, 0.45 reading 4 beside its mark; from a mile on it is
    // in whole miles, and 104 leaves just a 4 in the range checked. Zeros inside a number are
    // kept, as in 9005. Points of 0 and a negative elevation or airspeed show no digits, but an
    // elevation of 0 reads 0.
    for (const Case& c : {Case{9005, 0.45f, 0.0f, 345.9f, "9005", "4", "0", "345", true},
                          {305, 12.7f, 12345.6f, 7.0f, "305", "12", "12345", "7", false},
                          {0, 104.0f, -20.0f, -1.0f, "", "4", "", "", false}}) {
        record.pointValue = c.points;
        record.distance = c.distance;
        record.elevation = c.elevation;
        record.airspeed = c.airspeed;
        Show();
        EXPECT_EQ(DigitsAt(309, 0, 100), c.pointDigits);
        EXPECT_EQ(DigitsAt(379, 175, 190), c.distanceDigits);
        EXPECT_EQ(DigitsAt(379, 247, 290), c.elevationDigits);
        EXPECT_EQ(DigitsAt(379, 346, 370), c.speedDigits);
        EXPECT_EQ(Copied(hmd::kBelowOneMile), c.belowMile);
        EXPECT_TRUE(Copied(hmd::kDistanceLabel));
        // These two labels disappear with their digits, while the distance label stays.
        EXPECT_EQ(Copied(hmd::kElevationLabel), !c.elevationDigits.empty());
        EXPECT_EQ(Copied(hmd::kAirspeedLabel), !c.speedDigits.empty());
    }
    // The elevation is still -20 from the last case, so its units place is empty; the 0 set next
    // fills it.
    EXPECT_EQ(At(283, 379).size(), 0u);
    record.elevation = 0.0f;
    Show();
    EXPECT_EQ(At(283, 379).at(0).source, hmd::kStatusDigit[0]);
    // The TSD range label by scale: 10 at index 3, 2 at index 1, none outside the table.
    EXPECT_EQ(DigitsAt(345, 534, 550), "10");
    plane->tsdScaleIndex = 1;
    Show();
    EXPECT_EQ(DigitsAt(345, 534, 550), "2");
    plane->tsdScaleIndex = 6;
    Show();
    EXPECT_EQ(DigitsAt(345, 534, 550), "");
    // Nothing outside the cockpit or without a record.
    plane->cockpitView = 0;
    Show();
    EXPECT_TRUE(copies.empty());
    plane->cockpitView = 1;
    plane->ttwRecord = nullptr;
    Show();
    EXPECT_TRUE(copies.empty());
}

TEST_F(Info, DamageBarSteps) {
    // Damage here is in percent, one step for each full 10: 55 gives 5 steps and 150 is held at
    // 10. The fill's left end moves from 97 at one step to 16 at ten, where the frame starts.
    for (const auto& [damage, steps] : {std::pair{5.0f, 0}, {10.0f, 1}, {55.0f, 5}, {150.0f, 10}}) {
        record.damage = damage;
        Show();
        ASSERT_EQ(CopiesOf(hmd::kDamageFrame).size(), 1u) << damage;
        EXPECT_EQ(CopiesOf(hmd::kDamageFrame)[0].x, 16);
        const auto fill = CopiesOf(hmd::DamageFill(steps));
        ASSERT_EQ(fill.size(), steps > 0 ? 1u : 0u) << damage;
        if (steps > 0) {
            EXPECT_EQ(fill[0].x, 106 - 9 * steps);
        }
    }
    // Below 0 the bar's place stays empty, unlike the 5 above, which shows its frame without a
    // fill.
    record.damage = -1.0f;
    Show();
    EXPECT_TRUE(At(16, 315).empty());
}

TEST_F(Info, PicturesByModeAndTheOnceReport) {
    struct Case {
        int32_t mode, index, skill, side, entry, strip;
    };
    // Mode 1 uses the index as the entry, or 24 for -1. Modes 0 and 2 add 25, so 3 gives 28, and
    // the negative index tried falls back to 25. Mode 3 adds 16, with 48 for -1. The strip is
    // skill + 1, plus 4 for side 1: skill 2 gives 3 or 7. No strip shows for skill -1 or for the
    // default air picture.
    for (const Case& c : {Case{1, 5, 2, 0, 5, 3}, {1, 5, 2, 1, 5, 7}, {1, 5, -1, 0, 5, 0}, {1, -1, 2, 0, 24, 0},
                          {0, 3, -1, 0, 28, 0}, {2, 3, -1, 0, 28, 0}, {2, -4, -1, 0, 25, 0}, {3, 0, -1, 0, 16, 0},
                          {3, -1, -1, 0, 48, 0}}) {
        plane->masterMode = c.mode;
        record.pictureIndex = c.index;
        record.pilotSkill = c.skill;
        record.side = c.side;
        Show();
        const auto picture = At(15, 319);
        ASSERT_EQ(picture.size(), 1u) << c.mode << " " << c.index;
        EXPECT_EQ(picture[0].source, hmd::kPictureEntry[c.entry]);
        const auto strip = At(15, 377);
        EXPECT_EQ(strip.size(), c.strip ? 1u : 0u);
        if (c.strip) {
            EXPECT_EQ(strip.at(0).source, hmd::kSkillStrip[c.strip]);
        }
    }
    // The approach and the entries without a picture draw none.
    plane->masterMode = 2;
    record.pictureIndex = 14;
    Show();
    EXPECT_TRUE(At(15, 319).empty());
    for (const auto& [mode, index] : {std::pair{0, 14}, {0, 16}, {3, 23}, {3, 25}}) {
        plane->masterMode = mode;
        record.pictureIndex = index;
        Show();
        EXPECT_TRUE(At(15, 319).empty()) << mode << " " << index;
    }
    // Beyond the table: the default picture, reported once per index.
    reports.Clear();
    plane->masterMode = 1;
    record.pictureIndex = 30;
    for (int frame = 0; frame < 3; ++frame) {
        Show();
        EXPECT_EQ(At(15, 319).at(0).source, hmd::kPictureEntry[24]);
    }
    record.pictureIndex = 31;
    Show();
    plane->masterMode = 0;
    // Ground pictures have their own limit and their own default, entry 25 instead of 24.
    record.pictureIndex = 17;
    Show();
    EXPECT_EQ(At(15, 319).at(0).source, hmd::kPictureEntry[25]);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"CTgtInfo: Air image index larger than array 30",
                                                   "CTgtInfo: Air image index larger than array 31",
                                                   "CTgtInfo: Grd image index larger than array 17"}));
    // Entry 17 reaches below the artwork: only what lies on it is copied.
    plane->masterMode = 1;
    // Index 17 was too large for the ground pictures but lies within the air ones, so it is drawn
    // and not replaced by the default.
    record.pictureIndex = 17;
    Show();
    EXPECT_EQ(At(15, 319).at(0).source, (Rect{185, 401, 274, hmd::kPicturesHeight}));
}

struct Contacts : Targets {
    void SetUp() override {
        Targets::SetUp();
        plane->tsdScaleIndex = 2;  // 10 miles
        plane->heading = 0.5f;
        plane->masterMode = 1;
    }
    AircraftTrack* Contact(float northMiles, float eastMiles, int32_t side, bool selected = false) {
        auto* t = new AircraftTrack;
        // x runs north and y east, both in feet, so the miles are multiplied by 5280.
        t->position[0] = plane->position.x + northMiles * 5280.0f;
        t->position[1] = plane->position.y + eastMiles * 5280.0f;
        t->side = side;
        t->selected = selected ? 1 : 0;
        // Tracks are added at the tail, so unselected contacts take their squares in the order a
        // test creates them.
        plane->airTracks.AddTail(t);
        return t;
    }
    void ClearContacts() {
        // The tracks are deleted and the list emptied together, so the next update meets no
        // pointer to a deleted track.
        for (AircraftTrack* t : plane->airTracks) delete t;
        plane->airTracks.Clear();
    }
    // The marks queued this frame, in order.
    std::vector<const CScreenPoly*> Marks() {
        // Contact marks go to the scene's overlay queue as batches, not to the copy recorder. The
        // queue is emptied first, and each batch is then matched by address to the mark that owns
        // it, which keeps the drawing order.
        scene->queues.overlayBatches.clear();
        EXPECT_TRUE(hmd->tsdContacts.UpdateDevice(art, 1));
        std::vector<const CScreenPoly*> out;
        CHMDTSDContacts& t = hmd->tsdContacts;
        for (const CRenderBatch* b : scene->queues.overlayBatches) {
            for (const CScreenPoly& s : t.airSquares)
                if (&s.batch == b) out.push_back(&s);
            for (const CScreenPoly& s : t.surfaceSquares)
                if (&s.batch == b) out.push_back(&s);
            if (&t.ownShip.batch == b) out.push_back(&t.ownShip);
            if (&t.wedge.batch == b) out.push_back(&t.wedge);
        }
        return out;
    }
};

TEST_F(Contacts, SquaresByPlaceAndSide) {
    Contact(0, 2, 0);
    Contact(9, 0, 1);
    Contact(-1, -9, 0, true);
    const auto marks = Marks();
    CHMDTSDContacts& t = hmd->tsdContacts;
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_EQ(marks[0], &t.airSquares[0]);
    // Eastwards a mile is 8 pixels, so 2 miles are 16 right of the centre at (580, 345). The
    // sideways limit is 35 pixels: 9 miles would be 72 and stop at 545 or 615. Vertically a mile
    // comes to 6 whole pixels and the upper limit is 40.
    EXPECT_EQ(t.airSquares[0].x, 580 + 16);
    EXPECT_EQ(t.airSquares[0].y, 345);
    EXPECT_EQ(t.airSquares[0].batch.material, &t.blue);
    EXPECT_EQ(t.airSquares[1].y, 305);  // 9 miles north held at the edge
    EXPECT_EQ(t.airSquares[1].batch.material, &t.yellow);
    // The selected one in red after the others, then the own ship and the wedge.
    EXPECT_EQ(marks[2], &t.airSquares[2]);
    // Selection decides the colour before the side does: this contact has side 0, which is
    // otherwise blue.
    EXPECT_EQ(t.airSquares[2].batch.material, &t.red);
    EXPECT_EQ(t.airSquares[2].x, 545);
    EXPECT_EQ(t.airSquares[2].y, 345 + 6);
    EXPECT_EQ(marks[3], &t.ownShip);
    EXPECT_EQ(marks[4], &t.wedge);
    // The heading turns the wedge alone; the squares above lie by north and east without it.
    EXPECT_EQ(t.wedge.angle, 0.5f);
    EXPECT_EQ(t.ownShip.overlay, 1u);
    // A contact 9 miles east is held at 615.
    ClearContacts();
    Contact(0, 9, 0);
    Marks();
    EXPECT_EQ(t.airSquares[0].x, 615);
}

TEST_F(Contacts, OnlyTheOwnShipInGroundAndLandingModesAndNothingOutsideTheCockpit) {
    Contact(0, 2, 0);
    CHMDTSDContacts& t = hmd->tsdContacts;
    for (int32_t mode : {0, 2}) {
        // The contact stays in the aircraft's list, so its missing square is due to the mode.
        plane->masterMode = mode;
        EXPECT_EQ(Marks(), (std::vector<const CScreenPoly*>{&t.ownShip, &t.wedge})) << mode;
    }
    // Back to the mode that draws contacts, so that only the view can explain the empty result.
    plane->masterMode = 1;
    plane->cockpitView = 0;
    EXPECT_TRUE(Marks().empty());
}

TEST_F(Contacts, TheSelectedSquareNeedsAFreeOne) {
    // Two more contacts than there are squares: the surplus gets none, and nothing is left for the
    // selected one.
    for (int i = 0; i < CHMDTSDContacts::kSquares + 2; ++i) Contact(0, 1, 0);
    Contact(0, -1, 1, true);
    const auto marks = Marks();
    CHMDTSDContacts& t = hmd->tsdContacts;
    // The 2 counted here are the own ship and the wedge, which do not take up squares.
    EXPECT_EQ(marks.size(), size_t(CHMDTSDContacts::kSquares) + 2);
    for (const CScreenPoly* m : marks) EXPECT_NE(m->batch.material, &t.red);
}

}  // namespace

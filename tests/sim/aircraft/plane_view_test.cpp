// The player's views and message lines: what a view request posts and shows, the two message
// lines' ageing, the toggled line and the outside views' readout, on a real blit manager.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/kernel/radio_chat_keys.h"
#include "platform/video/code_page.h"
#include "render/blit/blt_manager.h"
#include "render/scene/view_camera.h"
#include "sim/aircraft/plane_object.h"
#include "tests/sim/scene_fixture.h"

namespace {

// Drives one human-flown aircraft through view requests, message lines and the outside readout,
// and checks both its state and what it posts. SetUp adds the models first, then the blit manager
// and a recorder for the cockpit and sound groups, then the aircraft, which becomes the owner of
// camera1. It uses up the construction's own request, so a test starts in view 0x40 with an empty
// recorder. Request writes viewWordB and runs UpdateView once; the results are read back through
// ViewWordA, viewWordC, Posted and Line. The tests move the clock by hand, since ageing and
// refresh depend on it.
struct Views : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        AddModel(3);
        AddModel(kModelShadow);
        blits = new CBltManager(&k.world, &k.executeList, &k.postOffice);
        ear = new RecordingProcess(k, kTypeSoundManager, "ear", nullptr, kGroupSound | kGroupCockpit);
        plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0);
        plane->human = 1;
        scene->camera1->owner = plane;
        // Each map entry's text carries its own index, so a line reading "text 29" proves that
        // entry 29 was looked up.
        for (int i = 0; i < kOverlayMapEntries; ++i)
            std::snprintf(plane->overlayMessages[i], kOverlayTextBytes, "text %d", i);
        // The clock must not start at 0: Line takes a setTime of 0 as an empty line, so a message
        // set at that moment would seem missing.
        k.executeList.clock = 5.0f;
        plane->UpdateView();  // the construction's request: the chase view
        ear->Drain();
    }
    // What reached the cockpit (as 0x100 ids) and the sound (as 1000 + id).
    std::vector<uint32_t> Posted() {
        std::vector<uint32_t> out;
        // Draining empties the recorder, so each call reports just what came since the last one.
        // The 1000 keeps sound ids apart from cockpit ids in one ordered list.
        for (const PostedMessage& m : ear->Drain()) out.push_back(m.group == kGroupSound ? 1000 + m.id : m.id);
        return out;
    }
    void Request(int16_t view) {
        plane->viewWordB = view;
        plane->UpdateView();
    }
    std::string Line(int i) const { return plane->messageLines[i].setTime != 0.0f ? plane->messageLines[i].text : ""; }

    CBltManager* blits = nullptr;
    RecordingProcess* ear = nullptr;
    CPlaneObject* plane = nullptr;
};

TEST_F(Views, ACockpitRequestNamesItsViewOnceAndComesBackToTheCockpit) {
    EXPECT_EQ(plane->ViewWordA(), 0x40);
    Request(18);
    // A cockpit view shows in ViewWordA with 0x100 added, so 18 (0x12) reads 0x112, while an
    // outside view such as 0x40 stands bare.
    EXPECT_EQ(plane->ViewWordA(), 0x112);
    EXPECT_EQ(plane->viewWordC, 18);
    EXPECT_EQ(plane->viewWordB, -1);
    EXPECT_EQ(plane->viewBeforeChange, 0x40);
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{6, kCockpitBack, 1000 + kSoundCockpit}));
    EXPECT_EQ(Line(0), "text 29");
    // With no request pending, a second update must not announce the same view again.
    plane->UpdateView();
    EXPECT_TRUE(Posted().empty());

    struct Case {
        int16_t request;
        uint16_t word;
        std::vector<uint32_t> posted;
        const char* named;
    };
    // The rows run in order and each starts from the view the row before left. That is why the
    // rejected request 7 still expects 0x122, so moving a row can change what it should expect.
    const Case cases[] = {
        {0x40, 0x40, {kCockpitPanelHidden, 1000 + kSoundOutsideWind}, ""},
        {0, 0x100, {0, kCockpitBack, 1000 + kSoundCockpit}, "text 20"},
        {0x20, 0x120, {1, kCockpitBack, 1000 + kSoundCockpit}, "text 20"},
        {0x21, 0x121, {15}, "text 34"},  // the upward view never comes back to the panel
        {0x22, 0x122, {17, kCockpitBack, 1000 + kSoundCockpit}, ""},
        {7, 0x122, {}, ""},  // not a view: consumed, nothing changes
        {0x47, 0x47, {kCockpitPanelHidden, 1000 + kSoundOutsideWind}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        plane->messageLines[0] = plane->messageLines[1] = {};
        Request(c.request);
        EXPECT_EQ(plane->ViewWordA(), c.word);
        EXPECT_EQ(plane->viewWordB, -1);
        EXPECT_EQ(Posted(), c.posted);
        EXPECT_EQ(Line(0), c.named);
    }
}

TEST_F(Views, TheHeadUpKeyTogglesThePanelAndKeepsTheCockpitSoundsAway) {
    Request(0);
    // The result is dropped on purpose: the call throws away the messages of entering the cockpit.
    Posted();
    plane->headUp = 1;
    plane->UpdateView();
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{kCockpitHeadUpToggle}));
    plane->headUp = 0;
    // Switching the head-up view off posts the same toggle and then the panel's return. With
    // engineRunning at 0 no cockpit sound follows, unlike the return in the test above.
    plane->engineRunning = 0;
    plane->UpdateView();
    EXPECT_EQ(Posted(), (std::vector<uint32_t>{kCockpitHeadUpToggle, kCockpitBack}));
}

TEST_F(Views, MessagesFillTwoLinesThatAgeOutAfterThreeSeconds) {
    plane->ShowPlaneMessage("one");
    plane->ShowPlaneMessage("two");
    plane->ShowPlaneMessage("three");
    EXPECT_EQ(Line(0), "two");
    EXPECT_EQ(Line(1), "three");
    plane->ShowPlaneMessage(std::string(50, 'x').c_str());  // too long: never shown
    EXPECT_EQ(Line(1), "three");
    plane->UpdatePlaneMessages();
    ASSERT_NE(plane->messageLines[0].overlay, nullptr);
    EXPECT_STREQ(plane->messageLines[0].overlay->text, "two");
    EXPECT_EQ(plane->messageLines[0].overlay->y, 30);
    EXPECT_EQ(plane->messageLines[1].overlay->y, 50);
    EXPECT_FLOAT_EQ(plane->messageLines[1].overlay->duration, 3.0f);

    k.executeList.clock = 6.0f;
    plane->ShowPlaneMessage("four");  // line 2 moves up with its age
    plane->UpdatePlaneMessages();
    EXPECT_EQ(Line(0), "three");
    // "three" was set at 5.0 and keeps that time after moving up at 6.0, so a newer message does
    // not lengthen its life.
    EXPECT_FLOAT_EQ(plane->messageLines[0].setTime, 5.0f);
    EXPECT_STREQ(plane->messageLines[0].overlay->text, "three");
    EXPECT_STREQ(plane->messageLines[1].overlay->text, "four");

    k.executeList.clock = 8.0f;
    plane->UpdatePlaneMessages();
    EXPECT_EQ(Line(0), "three");  // 3.0 s old: still shown
    // At 8.01 "three" is 3.01 s old and goes. "four" moves up with its own time of 6.0, so it
    // lasts beyond 9.0 and is gone at 9.02, together with its overlay.
    k.executeList.clock = 8.01f;
    plane->UpdatePlaneMessages();
    EXPECT_EQ(Line(0), "four");
    EXPECT_FLOAT_EQ(plane->messageLines[0].setTime, 6.0f);
    EXPECT_EQ(Line(1), "");
    k.executeList.clock = 9.02f;
    plane->UpdatePlaneMessages();
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(plane->messageLines[0].overlay, nullptr);

    // Only the aircraft on screen shows its messages.
    scene->camera1->owner = nullptr;
    plane->ShowPlaneMessage("five");
    EXPECT_EQ(Line(0), "");
}

TEST_F(Views, TheOutsideViewsReadSpeedHeadingAndAltitudeFourTimesASecond) {
    plane->speed = 440.0f;
    plane->heading = 0.3f;
    plane->altitude = 5004.4f;
    plane->ShowExternalViewReadout();
    ASSERT_NE(plane->readoutOverlay, nullptr);
    EXPECT_EQ(plane->readoutOverlay->y, 10);
    // 440 ft/s is about 260.7 knots and reads 260; 0.3 rad is about 17.2 degrees and reads 17; the
    // altitude is shown in tens, so 5004.4 reads 5000.
    EXPECT_EQ(platform::Cp1251ToUtf8(plane->readoutOverlay->text), "260 ктн   17 грд      5000 фт ");
    plane->speedScaling = 1;
    plane->airDensity = 0.0023769f / 2;
    // Only 0.2 s after the first readout the old text must stay, although the speed scaling has
    // changed. At 5.25 the quarter second is complete and the new value appears.
    k.executeList.clock = 5.2f;
    plane->ShowExternalViewReadout();
    EXPECT_EQ(platform::Cp1251ToUtf8(plane->readoutOverlay->text).substr(0, 4), "260 ");
    k.executeList.clock = 5.25f;
    plane->ShowExternalViewReadout();
    // The knots times the density ratio to sea level, just under a half here, truncated.
    EXPECT_EQ(platform::Cp1251ToUtf8(plane->readoutOverlay->text).substr(0, 4), "129 ");

    // Values no whole number holds stand at the readout's ends, or at 0 when they are not numbers.
    const struct {
        float speed, heading, altitude;
        const char* text;
    } extremes[] = {
        {440.0f, 0.3f, 3.0e10f, "260 ктн   17 грд      2147483640 фт "},
        {440.0f, 0.3f, -3.0e10f, "260 ктн   17 грд      -2147483640 фт "},
        {NAN, NAN, NAN, "0 ктн   0 грд      0 фт "},
        {INFINITY, 0.0f, -INFINITY, "2147483647 ктн   0 грд      -2147483640 фт "},
    };
    plane->speedScaling = 0;
    for (const auto& e : extremes) {
        plane->speed = e.speed;
        plane->heading = e.heading;
        plane->altitude = e.altitude;
        // Half a second exceeds the refresh interval, so every row gets a newly built text and not
        // the one of the row before.
        k.executeList.clock += 0.5f;
        plane->ShowExternalViewReadout();
        ASSERT_NE(plane->readoutOverlay, nullptr);
        // The altitude ends at 2147483640 because it is shown in tens; the speed has no such step
        // and reaches 2147483647.
        EXPECT_EQ(platform::Cp1251ToUtf8(plane->readoutOverlay->text), e.text);
    }

    // Inside the cockpit the same call takes the readout away and sets its refresh time back to 0
    // instead of drawing.
    Request(0);
    plane->ShowExternalViewReadout();
    EXPECT_EQ(plane->readoutOverlay, nullptr);
    EXPECT_FLOAT_EQ(plane->readoutRefreshTime, 0.0f);

    plane->ToggleTextOverlay("fixed step");
    ASSERT_NE(plane->toggledOverlay, nullptr);
    EXPECT_EQ(plane->toggledOverlay->y, 90);
    plane->ToggleTextOverlay("fixed step");
    EXPECT_EQ(plane->toggledOverlay, nullptr);
}

// While a chat line is typed the view is forced: the com panel for a recipient name, else a
// forward cockpit view, each by its key posted once a frame until the view has changed.
TEST_F(Views, AChatLineForcesTheComPanelForANameAndTheCockpitForText) {
    struct Chat : RadioChatKeys {
        bool Typing() const override { return typing; }
        bool NameEntry() const override { return nameEntry; }
        bool typing = true, nameEntry = false;
    } chat;
    auto* keys = new RecordingProcess(k, kTypeWorldObject, "keys", nullptr, kGroupInput);
    struct Case {
        bool typing, nameEntry;
        int32_t before;  // the view before the last change
        uint32_t key;    // posted, 0 for none
    };
    // The choice rests on viewBeforeChange. A name asks for F5 (0x74) unless that view is 0x23,
    // the com panel. Text asks for F1 (0x70) from 0x40 or 0x12 but leaves 0, 0x20 and 0x23 alone.
    // Name entry without typing asks for nothing.
    const Case cases[] = {
        {true, true, 0x40, 0x74},  {true, true, 0, 0x74},     {true, true, 0x20, 0x74}, {true, true, 0x23, 0},
        {true, false, 0x40, 0x70}, {true, false, 0x12, 0x70}, {true, false, 0, 0},      {true, false, 0x20, 0},
        {true, false, 0x23, 0},    {false, true, 0x40, 0},    {false, false, 0x40, 0},
    };
    k.world.chatKeys = &chat;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typing << c.nameEntry << " from " << c.before);
        chat.typing = c.typing;
        chat.nameEntry = c.nameEntry;
        plane->viewBeforeChange = c.before;
        plane->UpdateView();
        const std::vector<PostedMessage> got = keys->Drain();
        if (!c.key) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].id, kInputKeyDown);
        EXPECT_EQ(got[0].p1, c.key);
        EXPECT_EQ(got[1].id, kInputKeyUp);
        // The key-up carries 0 and not the key code, so a receiver cannot tell from it which key
        // was let go.
        EXPECT_EQ(got[1].p1, 0u);
    }
    // The world holds a plain pointer to the local chat object, so it is cleared before the object
    // goes out of scope. The update after it also covers a world without chat keys, from a view
    // that would otherwise force one.
    k.world.chatKeys = nullptr;
    plane->viewBeforeChange = 0x40;
    plane->UpdateView();
    EXPECT_TRUE(keys->Drain().empty());
}

}  // namespace

/*
 * Runs the com panel device and checks its two views: number 0 with the channel lamps, the text
 * window and the name field, and number 1 with the mission's brief map. Text is first composed in
 * a work area of the artwork surface, starting from a clean copy held in the same surface, and
 * then copied to the overlay. Tests therefore look for letters in the artwork and for finished
 * images on the overlay. The device draws what has changed since its last update; MarkDirty makes
 * it draw everything again.
 */
#include "cockpit/devices/com_panel_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/kernel/game_world.h"
#include "app/kernel/player_data.h"
#include "app/kernel/radio_chat_lines.h"
#include "tests/cockpit/devices/device_fixture.h"

namespace {

using platform::Point;
using platform::Rect;

// A chat set through its public fields. The two changed flags stay as a test leaves them; nothing
// resets them after an update.
class FakeChat : public RadioChatLines {
public:
    int32_t Channel() const override { return channel; }
    bool TextChanged() const override { return textChanged; }
    bool NameChanged() const override { return nameChanged; }
    const char* Line(int32_t i) const override { return lines[i].c_str(); }
    Colour LineColour(int32_t) const override { return {255, 255, 255}; }
    int32_t HistoryCount() const override { return 24; }
    const char* Addressee() const override { return addressee.c_str(); }
    const char* InputLine() const override { return input.c_str(); }
    Colour InputColour() const override { return {255, 255, 0}; }
    bool Typing() const override { return typing; }
    bool NameEntry() const override { return nameEntry; }
    bool CursorOn() const override { return cursor; }

    int32_t channel = 0;
    bool textChanged = false, nameChanged = false, typing = false, nameEntry = false, cursor = false;
    std::string lines[kLines], addressee, input;
};

class ComPanelTest : public fixtures::DeviceScene {
protected:
    void SetUp() override {
        DeviceScene::SetUp();
        art = Plain(640, 781, platform::kCapsSystemMemory);
        Fill(art.get());
        plane = Player();
        // The pilot is written to on the next line, so a missing one has to end the setup here.
        ASSERT_NE(k.world.currentPilot, nullptr);
        k.world.currentPilot->totalMissionNumber = 5;
        k.world.gameMode = kModeCampaign;
    }
    void TearDown() override {
        // The world points at the fixture's own `chat`; the pointer is cleared before the base
        // class takes the scene down.
        k.world.chatLines = nullptr;
        DeviceScene::TearDown();
    }
    void Fill(platform::Surface* s) {
        platform::SurfaceDesc d;
        ASSERT_EQ(s->Lock(nullptr, &d, platform::kLockWait), platform::kVideoOk);
        for (int32_t y = 0; y < s->Height(); ++y)
            for (int32_t x = 0; x < s->Width(); ++x) {
                const uint16_t c = fixtures::Code(x, y);
                // A code of 0 is stored as 1, so the artwork contains no black pixel. Whoever
                // compares against this surface has to make the same exchange, as Inked does.
                reinterpret_cast<uint16_t*>(d.pixels + y * d.pitch)[x] = c ? c : 1;
            }
        s->Unlock();
    }
    // Makes a panel ready for UpdateDevice. The brief map is chosen and loaded while the panel is
    // being made, so game mode, mission number and map file have to be in place before this call.
    std::unique_ptr<CComPanelDevice> Panel(int32_t cockpitType = 0, int32_t number = 0) {
        auto p = std::make_unique<CComPanelDevice>(&k.world);
        p->Setup(cockpitType, number);
        p->SetSurface(art.get());
        p->SetPlane(plane);
        return p;
    }
    // Whether anything was drawn into the line's rectangle of the text work area between its
    // columns `from` and `to`: its pixels are not the clean source's.
    bool Inked(const ComPanelLayout& l, int32_t line, int32_t from = 0, int32_t to = 379) {
        for (int32_t y = 0; y < 15; ++y)
            for (int32_t x = from; x < to; ++x) {
                const uint16_t clean = fixtures::Code(l.textClean.left + x, l.textClean.top + 15 * line + y);
                if (PixelOf(art.get(), l.textWork.left + x, l.textWork.top + 15 * line + y) != (clean ? clean : 1))
                    return true;
            }
        return false;
    }
    // With `on` false this asks for the lamp's off image, which is a picture of its own. A false
    // result means that this image is not there, not that the lamp is in the other state.
    bool LampShows(const ComPanelLayout& l, int32_t lamp, bool on) {
        return Shows(l.lamps[lamp].at, on ? l.lamps[lamp].on : l.lamps[lamp].off);
    }

    std::shared_ptr<platform::Surface> art;
    CPlaneObject* plane = nullptr;
    FakeChat chat;
};

TEST_F(ComPanelTest, ChannelsLightTheirLamps) {
    // The tens and twenties differ in their first digit but share lamps by their last one.
    // Channels without a lamp give -1.
    const std::pair<int32_t, int32_t> table[] = {{10, kLampFriendly},
                                                 {20, kLampFriendly},
                                                 {11, kLampChannel1},
                                                 {21, kLampChannel1},
                                                 {12, kLampChannel2},
                                                 {22, kLampChannel2},
                                                 {90, kLampIndividual},
                                                 {100, kLampGlobal},
                                                 {101, kLampGlobal},
                                                 {0, -1},
                                                 {13, -1}};
    for (auto [channel, lamp] : table) EXPECT_EQ(CComPanelDevice::LampOf(channel), lamp) << channel;

    k.world.chatLines = &chat;
    auto p = Panel();
    const ComPanelLayout& l = p->Layout();
    chat.channel = 21;
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Shows(l.comAt, l.comBackground));
    EXPECT_TRUE(LampShows(l, kLampChannel1, true));
    for (int32_t lamp : {kLampChannel2, kLampFriendly, kLampGlobal, kLampIndividual})
        EXPECT_TRUE(LampShows(l, lamp, false));
    // Only a change is drawn; a rebuild draws everything again.
    Clear(overlay.get());
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    // The overlay was wiped and the channel is the same, so the lamp's absence shows that nothing
    // was copied.
    EXPECT_FALSE(LampShows(l, kLampChannel1, true));
    // A change of channel touches two lamps: the old one gets its off image and the new one its on
    // image. The global lamp is in neither role and stays wiped.
    chat.channel = 90;
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    EXPECT_TRUE(LampShows(l, kLampChannel1, false));
    EXPECT_TRUE(LampShows(l, kLampIndividual, true));
    EXPECT_FALSE(LampShows(l, kLampGlobal, false));
    p->MarkDirty();
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Shows(l.comAt, l.comBackground));
    EXPECT_TRUE(LampShows(l, kLampGlobal, false));
}

TEST_F(ComPanelTest, WithoutAChatTheLampsAreOffAndTheTextWindowClean) {
    auto p = Panel();
    const ComPanelLayout& l = p->Layout();
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    for (int32_t lamp = 0; lamp < kLamps; ++lamp) EXPECT_TRUE(LampShows(l, lamp, false)) << lamp;
    EXPECT_EQ(PixelOf(overlay.get(), l.textAt.x, l.textAt.y), 0xFFFF);
    // No aircraft: nothing.
    p->SetPlane(nullptr);
    EXPECT_FALSE(p->UpdateDevice(overlay.get()));
}

TEST_F(ComPanelTest, TheTextWindowDrawsTheLinesAndTheCursorOfTheTypedLine) {
    k.world.chatLines = &chat;
    auto p = Panel();
    const ComPanelLayout& l = p->Layout();
    chat.lines[0] = std::string(48, 'W');
    // One character more than the line above, to find out whether the text is cut at 48.
    chat.lines[1] = std::string(48, 'W') + "W";
    chat.typing = true;
    chat.cursor = true;
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Inked(l, 0));
    // The whole stored line is drawn: the 49th character too.
    EXPECT_FALSE(Inked(l, 0, 48 * 7 + 1, 379));
    EXPECT_TRUE(Inked(l, 1, 48 * 7 + 1, 49 * 7));
    EXPECT_FALSE(Inked(l, 2));
    // The empty typed line shows the cursor alone, and a blank in the other phase.
    EXPECT_TRUE(Inked(l, 24, 0, 7));
    // The work area, started from the clean window, is what the overlay shows.
    EXPECT_EQ(PixelOf(overlay.get(), l.textAt.x + 378, l.textAt.y + 378),
              fixtures::Code(l.textClean.left + 378, l.textClean.top + 378));
    // The cursor's phase alone does not cause a redraw; the chat has to raise its text flag as
    // well. Until then the old cursor remains in the work area.
    chat.cursor = false;
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));  // the text did not change: nothing is drawn
    EXPECT_TRUE(Inked(l, 24, 0, 7));
    chat.textChanged = true;
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    EXPECT_FALSE(Inked(l, 24));
    // Typing the name leaves the line without a cursor.
    chat.nameEntry = true;
    // The text flag is still set, so this update does draw, and the clean line is due to the name
    // entry and not to a skipped redraw.
    chat.cursor = true;
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    EXPECT_FALSE(Inked(l, 24));
}

TEST_F(ComPanelTest, TheNameFieldShowsTheAddresseeCentredInWhite) {
    k.world.chatLines = &chat;
    auto p = Panel();
    const ComPanelLayout& l = p->Layout();
    chat.addressee = "KAREL";
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    // The start value lies beyond the field's width. With no white pixel at all it would pass the
    // test for centring, so the count has to be checked too.
    int32_t white = 0, leftmost = 1000;
    for (int32_t y = 0; y < l.nameWork.Height(); ++y)
        for (int32_t x = 0; x < l.nameWork.Width(); ++x)
            if (PixelOf(overlay.get(), l.nameAt.x + x, l.nameAt.y + y) == 0xFFFF)
                ++white, leftmost = std::min(leftmost, x);
    EXPECT_GT(white, 10);
    EXPECT_GT(leftmost, 20);  // centred, not from the left
}

TEST_F(ComPanelTest, TheMapViewShowsTheCampaignMissionsBriefMap) {
    // The last number in a name is the mission and the one before it counts within its group:
    // mission 5 gives 2_5 and mission 6 gives 3_6. Numbers outside 1 to 27 get the general
    // picture.
    EXPECT_EQ(MissionBriefMapName(1), "RealTimeArtwork\\Maps\\Pic_MissionBrief_Text_Gua_1_1.BMP");
    EXPECT_EQ(MissionBriefMapName(5), "RealTimeArtwork\\Maps\\Pic_MissionBrief_Text_Flo_2_5.BMP");
    EXPECT_EQ(MissionBriefMapName(12), "RealTimeArtwork\\Maps\\Pic_MissionBrief_Text_Rus_2_12.BMP");
    EXPECT_EQ(MissionBriefMapName(27), "RealTimeArtwork\\Maps\\Pic_MissionBrief_Text_Cho_1_27.BMP");
    for (int32_t n : {0, 28, -1}) EXPECT_EQ(MissionBriefMapName(n), "RealTimeArtwork\\Maps\\Pic_MissionBrief.BMP") << n;

    // Written before the panel is made, and only for mission 5. Its pixels are position codes, so
    // Shows can recognise the map on the overlay.
    WriteArtwork({{"Pic_MissionBrief_Text_Flo_2_5.BMP", fixtures::CodedPicture(kBriefMapWidth, kBriefMapHeight)}});
    auto p = Panel(0, 1);
    EXPECT_TRUE(p->ShowsMap());
    EXPECT_EQ(p->MapName(), MissionBriefMapName(5));
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    const ComPanelLayout& l = p->Layout();
    EXPECT_TRUE(Shows(l.mapAt, l.mapBackground));
    EXPECT_TRUE(Shows(l.textAt, l.mapPicture));
    // Drawn once per rebuild.
    Clear(overlay.get());
    // The panel remembers that the map has been drawn, so this update succeeds without copying it
    // again.
    ASSERT_TRUE(p->UpdateDevice(overlay.get()));
    EXPECT_FALSE(Shows(l.textAt, l.mapPicture));

    // Outside the campaign the map view has no brief map: its background alone.
    k.world.gameMode = kModeFreeFlight;
    // The mode is changed first because the panel takes its map name while it is made; the earlier
    // panel keeps its own.
    auto free = Panel(0, 1);
    EXPECT_TRUE(free->MapName().empty());
    ASSERT_TRUE(free->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Shows(l.mapAt, l.mapBackground));
    EXPECT_FALSE(Shows(l.textAt, l.mapPicture));

    // A missing map is reported and leaves the background.
    k.world.gameMode = kModeCampaign;
    k.world.currentPilot->totalMissionNumber = 6;
    // No picture was written for mission 6. The error flag is set as soon as the panel is made,
    // yet its updates go on and return true.
    auto missing = Panel(0, 1);
    EXPECT_EQ(missing->errorFlag, 1u);
    EXPECT_EQ(Reports().back(),
              "ERROR 89 - CComPanelDevice: Unable to load map...filepath: "
              "RealTimeArtwork\\Maps\\Pic_MissionBrief_Text_Flo_3_6.BMP");
    // The panels before this one left the same background here, so it is wiped to show that this
    // one draws it itself.
    Clear(overlay.get());
    EXPECT_TRUE(missing->UpdateDevice(overlay.get()));
    EXPECT_TRUE(Shows(l.mapAt, l.mapBackground));
}

TEST_F(ComPanelTest, TheCockpitTypeChoosesTheLayout) {
    struct Case {
        int32_t type;
        Point comAt;
        bool unexpected;
    };
    // Types 8, 9 and 15 are reported as unexpected but still get the layout with y 91, so the
    // panel stays usable. Type 12 gets the lower position at y 120 without a message.
    for (const Case& c : {Case{0, {70, 91}, false}, Case{7, {70, 91}, false}, Case{8, {70, 91}, true},
                          Case{9, {70, 91}, true}, Case{12, {70, 120}, false}, Case{15, {70, 91}, true}}) {
        // The check reads the last message, so one left by the type before would be taken for this
        // one's.
        reports.Clear();
        auto p = Panel(c.type);
        EXPECT_EQ(p->Layout().comAt.y, c.comAt.y) << c.type;
        EXPECT_EQ(!Reports().empty() && Reports().back() == "CComPanelDevice:  Unexpected plane VisualType!",
                  c.unexpected)
            << c.type;
    }
    const ComPanelLayout b = ComPanelLayoutFor(true);
    // The on and off images are both 101 by 3 pixels, so each covers the other completely when the
    // lamp changes.
    EXPECT_EQ(b.lamps[kLampIndividual].on, (Rect{1, 548, 102, 551}));
    EXPECT_EQ(b.lamps[kLampIndividual].off, (Rect{93, 62, 194, 65}));
    EXPECT_EQ(b.nameAt.y, 47);
    EXPECT_EQ(b.mapBackground, (Rect{1, 596, 134, 637}));
}

TEST_F(ComPanelTest, AFailedCopyIsReportedOnceUntilItNextSucceeds) {
    // Counts this one message, so other reports do not disturb the result.
    const auto failures = [&] {
        const std::vector<std::string> texts = Reports();
        return std::count(texts.begin(), texts.end(), "CComPanelDevice:  Error blitting Com Panel indicator!");
    };
    auto p = Panel();
    auto small = Plain(100, 100, platform::kCapsSystemMemory);
    p->SetSurface(small.get());
    EXPECT_FALSE(p->UpdateDevice(overlay.get()));
    EXPECT_FALSE(p->UpdateDevice(overlay.get()));
    EXPECT_EQ(failures(), 1);
    p->SetSurface(art.get());
    EXPECT_TRUE(p->UpdateDevice(overlay.get()));
    p->SetSurface(small.get());
    // The panel has just been drawn in full, so without this nothing would be copied and the small
    // surface could not fail. The success in between allows the second message.
    p->MarkDirty();
    EXPECT_FALSE(p->UpdateDevice(overlay.get()));
    EXPECT_EQ(failures(), 2);
}

}  // namespace

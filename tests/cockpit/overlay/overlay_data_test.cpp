// The cockpit overlay file: the member of each visual type, the grammar's edge cases with fake
// devices of every kind, the labels that end the program, and the reader's failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kernel/app_services.h"
#include "tests/app/kernel/kernel_services.h"
#include "tests/cockpit/overlay/overlay_fixture.h"

namespace {

using fixtures::FakeDevice;

// Each token goes on a line of its own with a CRLF end, so a test can list a member's words in
// reading order; an empty list gives an empty text.
std::string Lines(const std::vector<std::string>& tokens) {
    std::string out;
    for (const std::string& t : tokens) out += t + "\r\n";
    return out;
}

// A view block of the hand-written grammar: label, panel flag, picture, place, size, devices,
// viewport, then the device tokens.
std::vector<std::string> Block(const std::string& label, const std::string& flag, int32_t devices,
                               const std::vector<std::string>& deviceTokens) {
    // The positions matter to callers: the view's x is element 6, which one test replaces.
    // `devices` is written as given and not taken from `deviceTokens`, because a device may bring
    // arguments: TSD_MAP, Flag, 0, RADAR are four tokens but two devices.
    std::vector<std::string> t = {
        label, "Artwork", flag, "File", "P.BMP", "Pos", "1", "2", "Size", "3", "4", "Dev", std::to_string(devices),
        "Vp",  "5",       "6",  "7",    "8"};
    t.insert(t.end(), deviceTokens.begin(), deviceTokens.end());
    return t;
}

struct OverlayFile : fixtures::CockpitScene {
    void SetUp() override {
        CockpitScene::SetUp();
        // Once installed, `quit` counts each request to end the program in errorQuits, which the
        // tests read to tell a fatal label from a plain failure.
        SetAppServices(&quit);
    }
    void TearDown() override {
        // Withdrawn before the scene is torn down, so the global pointer does not outlive `quit`,
        // a member of this fixture.
        SetAppServices(nullptr);
        CockpitScene::TearDown();
    }
    // An overlay of no aircraft (nothing read yet) that then reads `text` as its member.
    COverlayObject* Read(const std::string& text, int* result) {
        WriteOverlayText(text);
        COverlayObject* o = MakeOverlay();
        // Drops whatever making the overlay reported, so the tests see only the reports of the
        // read below.
        reports.Clear();
        // The failure reports quote this name in full, so their expected texts repeat the same
        // directory and file.
        std::snprintf(o->overlayFileName, sizeof o->overlayFileName, "SkyrendData\\X\\VorurOdod.txt");
        *result = o->ReadOverlayData();
        return o;
    }
    // Built from the base fixture's `k`, which exists by then because base members are constructed
    // before those of the derived fixture.
    KernelServices quit{k};
};

TEST(OverlayFileMember, EachVisualTypeReadsItsMemberAndTheRestTheSecondFirstFighter) {
    // Types 7, 10 and 99 have no member of their own and get the one of type 2, which covers
    // values both inside and past the range of known types.
    const struct {
        uint32_t type;
        const char* file;
    } cases[] = {{0, "VorurOdod.txt"},     {1, "VorurOdodB.txt"},    {2, "VorurOdod2.txt"}, {3, "RideZire.txt"},
                 {4, "RideZireDelta.txt"}, {5, "SuperRideZire.txt"}, {6, "VureraVode.txt"}, {7, "VorurOdod2.txt"},
                 {10, "VorurOdod2.txt"},   {11, "Dozize.txt"},       {12, "Mamba.txt"},     {13, "Duridev.txt"},
                 {99, "VorurOdod2.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(OverlayFileForVisualType(c.type)),
                  std::string("SkyrendData\\CockpitViewOvrLayData\\") + c.file)
            << c.type;
}

TEST_F(OverlayFile, TheGrammarFillsTheViewsAndMakesEveryKindWithItsArguments) {
    // Everything ahead of the exact word Begin is skipped, and "Begins" shows that a longer word
    // does not count. The 3 counts blocks, not different views, since FRONT comes twice.
    std::vector<std::string> t = {"any", "words", "Begins", "Begin", "Cockpit", "VURERAVODE_GUNNER", "Views", "3"};
    // The radar before any integer is lower; after the instrument panel's mode 1 it is upper.
    for (const auto& s : Block("FRONT", "TRUE", 7, {"RADAR",  "COCKPIT", "Mode",
                                                    "1",      "RADAR",   "TTW_INFO",
                                                    "DAMAGE", "a",       "b",
                                                    "c",      "d",       "e",
                                                    "f",      "g",       "h",
                                                    "i",      "j",       "k",
                                                    "l",      "m",       "n",
                                                    "o",      "p",       "TSD_OWNSHIP",
                                                    "Pt",     "10",      "20",
                                                    "Rect",   "30",      "40",
                                                    "50",     "60",      "COM_PANEL_DEVICE",
                                                    "Value",  "9"}))
        t.push_back(s);
    // "True" is not "TRUE": no panel, but the devices are made; the map's flag 0 follows the radar.
    for (const auto& s : Block("MAP", "True", 2, {"TSD_MAP", "Flag", "0", "RADAR"})) t.push_back(s);
    // The same view again: its fields are overwritten, its devices appended.
    for (const auto& s : Block("FRONT", "FALSE", 1, {"COCKPIT", "Mode", "0"})) t.push_back(s);
    int result = 0;
    COverlayObject* o = Read(Lines(t), &result);
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(reports.Texts().empty()) << reports.Texts().front();
    EXPECT_EQ(quit.errorQuits, 0);

    const COverlayView& front = o->views[0];
    EXPECT_EQ(front.hasArtwork, 0u);
    EXPECT_STREQ(front.artworkName, "P.BMP");
    EXPECT_EQ(front.x, 1);
    EXPECT_EQ(front.height, 4);
    // The count is the one the second FRONT block declares, while the device list below holds what
    // both blocks made.
    EXPECT_EQ(front.deviceCount, 1);
    EXPECT_EQ(front.viewport[3], 8);
    const auto devices = Devices(*o, 0);
    // The first block lists seven devices, but TTW_INFO and DAMAGE leave no entry here, so five
    // remain: radar, panel, radar, ownship, com panel. The last 4 is the COCKPIT of the second
    // FRONT block. The ownship after DAMAGE is recognised only because the sixteen words a to p
    // are consumed.
    const std::vector<int32_t> kinds = {0, 4, 0, 3, 6, 4};
    ASSERT_EQ(devices.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(devices[i]->kind, kinds[i]) << i;
        EXPECT_EQ(devices[i]->spec.cockpitType, 0) << i;  // the gunner's cockpit label
    }
    // A radar has no argument and takes the last integer read for a device. The first gets 0
    // although the view's own numbers, up to 8, come before it; the second gets the 1 of COCKPIT's
    // mode.
    EXPECT_EQ(devices[0]->spec.number, 0);
    EXPECT_EQ(devices[1]->spec.number, 1);
    EXPECT_EQ(devices[2]->spec.number, 1);
    EXPECT_EQ(devices[3]->spec.point.x, 10);
    EXPECT_EQ(devices[3]->spec.point.y, 20);
    EXPECT_EQ(devices[3]->spec.rectangle, (platform::Rect{30, 40, 50, 60}));
    EXPECT_EQ(devices[4]->spec.number, 9);
    EXPECT_EQ(devices[5]->spec.number, 0);

    const COverlayView& map = o->views[17];
    EXPECT_EQ(map.hasArtwork, 0u);
    const auto mapDevices = Devices(*o, 17);
    ASSERT_EQ(mapDevices.size(), 2u);
    EXPECT_EQ(mapDevices[1]->kind, kDeviceRadar);
    // Without the map's flag 0 in between, the last device integer would be the 9 of the com
    // panel.
    EXPECT_EQ(mapDevices[1]->spec.number, 0);
}

TEST_F(OverlayFile, AnUnregisteredKindIsReadWholeAndMakesNothing) {
    fixtures::RegisterFakeDevices(false);
    std::vector<std::string> t = {"Begin", "C", "DURIDEV", "N", "2"};
    // Both devices carry arguments that must be consumed even though nothing is made; otherwise a
    // leftover such as "p" would be taken for the next label and reported.
    for (const auto& s :
         Block("LEFT", "TRUE", 2, {"TSD_OWNSHIP", "p", "1", "2", "r", "3", "4", "5", "6", "COCKPIT", "m", "1"}))
        t.push_back(s);
    for (const auto& s : Block("COM_PANEL", "TRUE", 1, {"COM_PANEL_DEVICE", "v", "2"})) t.push_back(s);
    int result = 0;
    COverlayObject* o = Read(Lines(t), &result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(o->views[11].devices.Empty());
    // The second block arriving in its own view shows that the reader was still in step after the
    // first.
    EXPECT_EQ(o->views[22].hasArtwork, 1u);
    EXPECT_TRUE(reports.Texts().empty());
}

TEST_F(OverlayFile, AnUnknownLabelIsReportedAndEndsTheRunOnce) {
    const std::string cockpitText = "COverlayObject::MapLabelToCockpit\nUnable to Match Cockpit Type\nCheckDataFile";
    const std::string viewText = "COverlayObject::MapLabelToView\nUnable to Match View Type\nCheck Data File";
    const std::string deviceText = "COverlayObject::MapLabelToDevice\nUnable to Match Device\nCheck Data File";
    const struct {
        std::vector<std::string> tokens;
        std::string report;
    } cases[] = {
        {{"Begin", "C", "vorurodod", "N", "0"}, cockpitText},
        {{"Begin", "C", "VORURODOD", "N", "1", "FRONT_LEFT"}, viewText},
        {Block("MAP", "TRUE", 1, {"GUNSIGHT"}), deviceText},
        // A member cut inside its views reads empty labels.
        {{"Begin", "C", "VORURODOD", "N", "2", "MAP"}, viewText},
    };
    for (const auto& c : cases) {
        std::vector<std::string> tokens = c.tokens;
        // A case that starts with a bare view block gets the header here, with a view count of 1;
        // the others bring their own.
        if (tokens[0] != "Begin") tokens.insert(tokens.begin(), {"Begin", "C", "VORURODOD", "N", "1"});
        // The counter lives as long as the fixture, so it starts from 0 for each case.
        quit.errorQuits = 0;
        int result = 1;
        Read(Lines(tokens), &result);
        EXPECT_EQ(result, 0) << c.report;
        // Exactly one report and one quit: reading stops at the first unknown label instead of
        // going on to report the ones after it.
        EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
        EXPECT_EQ(quit.errorQuits, 1) << c.report;
    }
}

TEST_F(OverlayFile, FailuresToOpenOrFindBeginAreReportedWithoutEndingTheRun) {
    int result = 1;
    Read("Cockpit\r\nVORURODOD\r\n", &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Reports(), std::vector<std::string>{"COverlayObject:  No Begin in SkyrendData\\X\\VorurOdod.txt"});

    // The archive now exists but holds only another member, so the lookup fails rather than the
    // search for Begin.
    WriteOverlayText("Begin\r\n", "Other.txt");
    COverlayObject* o = MakeOverlay();
    reports.Clear();
    std::snprintf(o->overlayFileName, sizeof o->overlayFileName, "SkyrendData\\X\\VorurOdod.txt");
    EXPECT_EQ(o->ReadOverlayData(), 0);
    ASSERT_FALSE(Reports().empty());
    // Only the last report is compared, so others may come before it.
    EXPECT_EQ(Reports().back(), "CHarrikIFStream:  Unable to find file SkyrendData\\X\\VorurOdod.txt in HarrikFile");

    // With the archive itself gone, the same overlay is read again and fails one step earlier,
    // with a single report.
    std::filesystem::remove(dir.File("SkyrendData/CockpitViewOvrlayData.hrk"));
    reports.Clear();
    EXPECT_EQ(o->ReadOverlayData(), 0);
    EXPECT_EQ(Reports(), std::vector<std::string>{"COverlayObject:  Cannot find file CockpitViewOvrlayData.hrk"});
    // Covers all three failures above, as the counter is not reset between them.
    EXPECT_EQ(quit.errorQuits, 0);
}

TEST_F(OverlayFile, ANumberThatCannotBeReadKeepsThePreviousValue) {
    std::vector<std::string> t = {"Begin", "C", "RIDEZIRE", "N", "2"};
    // The first RIGHT block sets x to 1. The second names the same view with an unreadable x, so
    // the 1 asserted below is the value left from the first.
    for (const auto& s : Block("RIGHT", "TRUE", 0, {})) t.push_back(s);
    auto second = Block("RIGHT", "TRUE", 0, {});
    second[6] = std::string(300, '7');  // x: longer than a token may be
    for (const auto& s : second) t.push_back(s);
    int result = 0;
    COverlayObject* o = Read(Lines(t), &result);
    // The bad number is reported, yet the read still succeeds, unlike an unknown label, which
    // gives 0.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(o->views[5].x, 1);
    EXPECT_FALSE(Reports().empty());
}

}  // namespace

// The overlay message map: entries by file order, texts up to their comment, long lines and
// CR LF line ends, and the end of the program when the player's aircraft finds no map.
#include "sim/aircraft/overlay_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/kernel/app_services.h"
#include "sim/aircraft/plane_object.h"
#include "tests/sim/scene_fixture.h"

namespace {

// Writes short map texts to files, has ReadOverlayMap fill a table from them, then goes the same
// way through an aircraft's InitOverlayMsgs. Read starts from a zeroed table on each call, so an
// entry the text doesn't reach compares as an empty string. The aircraft tests install
// RecordingServices as the application's services, and its journal tells whether the program was
// asked to end and by which call.
struct OverlayMap : fixtures::TypeDataRoot {
    // The table after reading `text` as the map.
    std::vector<std::string> Read(const std::string& text) {
        OverlayMessageTable table = {};
        EXPECT_TRUE(ReadOverlayMap(dir.Write("map.dat", text), table));
        return std::vector<std::string>(std::begin(table), std::end(table));
    }
};

TEST_F(OverlayMap, EntriesAreNumberedInFileOrderAndTheirTextsEndAtTheComment) {
    const auto t = Read(
        "OVL_AUTOPILOT_ON\nAUTOPILOT ON   # shown with the key\n"
        "# a comment line between entries\n"
        "not an entry either\n"
        "OVL_AUTOPILOT_OFF\nAUTOPILOT OFF\n");
    // The text stops right at the '#', so the three blanks before it stay.
    EXPECT_EQ(t[0], "AUTOPILOT ON   ");
    EXPECT_EQ(t[1], "AUTOPILOT OFF");
    EXPECT_EQ(t[2], "");
    // Swapped, the texts swap: the names do not count.
    const auto swapped = Read("OVL_AUTOPILOT_OFF\nAUTOPILOT OFF\nOVL_AUTOPILOT_ON\nAUTOPILOT ON\n");
    EXPECT_EQ(swapped[0], "AUTOPILOT OFF");
    EXPECT_EQ(swapped[1], "AUTOPILOT ON");
}

TEST_F(OverlayMap, TheLineAfterANameIsItsTextWhateverItBeginsWith) {
    // OVL_A takes the line "OVL_B" as its text, so OVL_B never becomes an entry. OVL_C is then
    // entry 1 and OVL_D entry 2: four names, three entries.
    const auto t = Read("OVL_A\nOVL_B\nOVL_C\n#\nOVL_D");
    EXPECT_EQ(t[0], "OVL_B");
    EXPECT_EQ(t[1], "");  // the text of OVL_C is a lone '#'
    EXPECT_EQ(t[2], "");  // OVL_D at the very end has an empty text
    EXPECT_EQ(t[3], "");
}

TEST_F(OverlayMap, LongLinesAreCutWithoutSplittingAndCarriageReturnsBelongToNoText) {
    const std::string longName = "OVL_" + std::string(96, 'N');
    const std::string longText = std::string(60, 'T') + std::string(40, 'U');
    // The name and the long text have 100 characters each. If the rest of a cut name came back as
    // a line of its own, those N's would become the text of entry 0 in place of FIRST.
    const auto t = Read(longName + "\r\nFIRST\r\nOVL_SECOND\r\n" + longText + "\r\nOVL_THIRD\r\nAB\r\r\n");
    EXPECT_EQ(t[0], "FIRST");
    EXPECT_EQ(t[1], std::string(50, 'T'));
    EXPECT_EQ(t[2], "AB\r");  // only the one before the line feed goes
    EXPECT_EQ(t[3], "");
}

TEST_F(OverlayMap, EntriesPastTheThirtyFifthAreDropped) {
    std::string text;
    // Entries 35 and 36 are the two too many. Slot 34 still holding its own text shows that they
    // were not written over the last one.
    for (int i = 0; i < 37; ++i) text += "OVL_E" + std::to_string(i) + "\ntext " + std::to_string(i) + "\n";
    const auto t = Read(text);
    EXPECT_EQ(t[0], "text 0");
    EXPECT_EQ(t[34], "text 34");
}

// Each way of ending the program leaves its own word in the journal, so a test can tell an end on
// error from a plain quit.
class RecordingServices : public AppServices {
public:
    explicit RecordingServices(Kernel& kernel) : k(kernel) {}
    CGameWorld* World() const override { return &k.world; }
    CExecuteList* ExecuteList() const override { return &k.executeList; }
    CPostOffice* PostOffice() const override { return &k.postOffice; }
    int FramePause(bool) override { return 1; }
    void AppQuit() override { journal.push_back("quit"); }
    void QuitOnError() override { journal.push_back("quit on error"); }
    void RequestAppQuit() override { journal.push_back("request quit"); }
    int ChangeDriverIfNew(int32_t) override { return 1; }
    D3DAppRenderState& RenderState() override { return *renderState; }

    Kernel& k;
    D3DAppRenderState* renderState = nullptr;
    std::vector<std::string> journal;
};

struct PlayersOverlay : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        SetAppServices(&services);
    }
    void TearDown() override {
        // The services are a member of this fixture, so the global pointer must be cleared before
        // they are destroyed.
        SetAppServices(nullptr);
        SimScene::TearDown();
    }
    RecordingServices services{k};
};

TEST_F(PlayersOverlay, TheAircraftFindsTheMapUnderTheDataRootInAnyCase) {
    // The folder and file are written in another case than the path the program asks for, which
    // the report in the next test shows.
    dir.Write("skyrenddata/OVERLAY_MAP.DAT", "OVL_AUTOPILOT_ON\r\nAUTOPILOT ON\r\n");
    auto* plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 0, 0);
    plane->InitOverlayMsgs();
    EXPECT_STREQ(plane->overlayMessages[0], "AUTOPILOT ON");
    EXPECT_TRUE(services.journal.empty());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(PlayersOverlay, WithoutAMapTheProgramReportsAndEndsWithExitCodeOne) {
    auto* plane = new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 0, 0);
    plane->InitOverlayMsgs();
    EXPECT_EQ(Reports(),
              (std::vector<std::string>{
                  "CPlaneObject::InitOverlayMsgs Error opening overlay map file:.\\SkyrendData\\overlay_map.dat "}));
    EXPECT_EQ(services.journal, (std::vector<std::string>{"quit on error"}));
}

}  // namespace

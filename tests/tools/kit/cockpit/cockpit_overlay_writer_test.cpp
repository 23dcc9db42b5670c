// The kit's cockpit overlay files: the token order, a grammar check of its own over every
// member of the sample tree's families, the round trip through the game's reader, what the
// writer refuses and the source format with its faults named by line.
#include "tools/kit/cockpit/cockpit_overlay_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/archive/harrik_ifstream.h"
#include "tests/cockpit/overlay/overlay_fixture.h"

namespace {

// Spaces don't split, so a phrase such as "Made by the kit" stays one token. Runs of separators
// give no empty tokens, and a last token without a line end is still kept.
std::vector<std::string> TokensOf(const std::string& text) {
    std::vector<std::string> out;
    std::string t;
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == '\t') {
            if (!t.empty()) out.push_back(t);
            t.clear();
        } else {
            t += c;
        }
    }
    if (!t.empty()) out.push_back(t);
    return out;
}

// Accepts whole decimal integers only: strtol stops at the point in "1.5", which leaves characters
// over. The empty test matters because the walker below gets an empty string when it runs out of
// tokens.
bool IsNumber(const std::string& t) {
    char* end = nullptr;
    std::strtol(t.c_str(), &end, 10);
    return !t.empty() && *end == '\0';
}

// Walks the tokens by the file's grammar, apart from the game's reader: "" when every token is
// where the grammar wants it, else what is wrong first.
std::string GrammarFault(const std::vector<std::string>& t) {
    // Whatever stands before Begin is preamble and is skipped unchecked.
    size_t at = std::find(t.begin(), t.end(), "Begin") - t.begin();
    if (at == t.size()) return "no Begin";
    ++at;
    // Past the end this yields an empty string, which is neither a number nor a known label, so a
    // cut-off file ends as a fault and not as an invalid access.
    auto next = [&]() -> std::string { return at < t.size() ? t[at++] : std::string(); };
    // Consumes a caption and then n numbers, and moves the shared position even when it fails. The
    // callers stop at the first failure, so the position is not used after that.
    auto numbers = [&](int n) {
        next();  // the caption
        for (int i = 0; i < n; ++i)
            if (!IsNumber(next())) return false;
        return true;
    };
    // Captions are stepped over without checking their words; the exact wording is covered by the
    // literal text in the order test.
    next();
    if (!std::count(kKitCockpitLabels.begin(), kKitCockpitLabels.end(), next())) return "cockpit label";
    next();
    const std::string views = next();
    if (!IsNumber(views)) return "view count";
    for (long v = 0; v < std::stol(views); ++v) {
        if (!std::count(kKitViewLabels.begin(), kKitViewLabels.end(), next())) return "view label";
        // Four tokens pass here: the artwork caption and its flag, then the file caption and the
        // picture's name.
        next();
        next();
        next();
        next();
        if (!numbers(2) || !numbers(2)) return "place or size";
        next();
        // The device count comes before the viewport but is used after it, so it is kept while the
        // four viewport numbers are read.
        const std::string devices = next();
        if (!IsNumber(devices) || !numbers(4)) return "devices or viewport";
        for (long d = 0; d < std::stol(devices); ++d) {
            const std::string label = next();
            bool ok = true;
            if (label == "TSD_MAP" || label == "COCKPIT" || label == "COM_PANEL_DEVICE")
                ok = numbers(1);
            else if (label == "TSD_OWNSHIP")
                ok = numbers(2) && numbers(4);
            else if (label == "DAMAGE")
                at += 16;
            else if (label != "RADAR" && label != "TTW_INFO")
                return "device label " + label;
            if (!ok) return "numbers of " + label;
        }
    }
    // Equality is required: a smaller position means leftover tokens, a larger one means the jump
    // above ran past the end.
    return at == t.size() ? "" : "tokens after the last device";
}

// Builds a member with all seven device labels the grammar knows, spread over two panels, and a
// third view without a panel. The few numbers set differ from one another, so a value read into
// the wrong field is noticed. Both the refusal cases and the round trip start from it.
KitCockpitMember EveryKind() {
    KitCockpitMember m;
    m.name = "VorurOdod.txt";
    m.cockpit = "DURIDEV";
    m.preamble = {"Made by the kit"};
    KitOverlayView front = fixtures::PanelView("FRONT", "F.BMP", {"COCKPIT", "RADAR", "TTW_INFO", "DAMAGE"});
    front.devices[0].number = 1;
    front.x = 3;
    front.y = 4;
    KitOverlayView map = fixtures::PanelView("MAP", "M.BMP", {"TSD_MAP", "TSD_OWNSHIP", "COM_PANEL_DEVICE"}, 480);
    map.devices[1].point[0] = 7;
    map.devices[1].rectangle[3] = 9;
    map.devices[2].number = 5;
    KitOverlayView left;
    left.label = "LEFT";
    m.views = {front, map, left};
    return m;
}

TEST(CockpitOverlayWriter, WritesTheTokensInTheFilesOrder) {
    KitCockpitMember m;
    m.cockpit = "RIDEZIRE";
    m.views = {fixtures::PanelView("FRONT", "P.BMP", {"TSD_MAP"})};
    std::string text, error;
    ASSERT_TRUE(BuildCockpitOverlayText(m, text, error)) << error;
    EXPECT_EQ(text,
              "Begin\r\nCockpit\r\nRIDEZIRE\r\nViewCount\r\n1\r\nFRONT\r\nArtwork\r\nTRUE\r\nArtworkFile\r\nP.BMP\r\n"
              "Position\r\n0\r\n0\r\nSize\r\n640\r\n400\r\nDevices\r\n1\r\nViewport\r\n0\r\n0\r\n640\r\n400\r\n"
              "TSD_MAP\r\nPlacement\r\n0\r\n");
    // The literal above covers one device; the grammar walk extends the check to the other kinds.
    ASSERT_TRUE(BuildCockpitOverlayText(EveryKind(), text, error)) << error;
    EXPECT_EQ(GrammarFault(TokensOf(text)), "");
}

TEST(CockpitOverlayWriter, RefusesWhatTheReaderCouldNotTake) {
    const struct {
        const char* what;
        void (*damage)(KitCockpitMember&);
    } cases[] = {
        {"cockpit label", [](KitCockpitMember& m) { m.cockpit = "VorurOdod"; }},
        {"view label", [](KitCockpitMember& m) { m.views[0].label = "BACK"; }},
        {"device label", [](KitCockpitMember& m) { m.views[0].devices[0].label = "HUD"; }},
        {"picture with a tab", [](KitCockpitMember& m) { m.views[0].picture = "A\tB"; }},
        {"picture too long", [](KitCockpitMember& m) { m.views[0].picture = std::string(240, 'P'); }},
        {"panel of no size", [](KitCockpitMember& m) { m.views[0].width = 0; }},
        {"no 3-D rows", [](KitCockpitMember& m) { m.views[2].pictureRows = 0; }},
        {"preamble with Begin", [](KitCockpitMember& m) { m.preamble = {"Begin here"}; }},
    };
    // Each case damages a new copy of a valid member, so faults don't add up. The preamble case is
    // refused although "Begin here" is not the bare word.
    for (const auto& c : cases) {
        KitCockpitMember m = EveryKind();
        c.damage(m);
        std::string text, error;
        EXPECT_FALSE(BuildCockpitOverlayText(m, text, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

struct CockpitRoundTrip : fixtures::CockpitScene {};

TEST_F(CockpitRoundTrip, TheGameReadsBackEveryViewAndDevice) {
    const KitCockpitMember m = EveryKind();
    // The file has to be written before the overlay is made, since making it is what reads the
    // file.
    WriteCockpit(m.views, m.cockpit);
    Player();
    COverlayObject* o = MakeOverlay();
    ASSERT_FALSE(o->ErrorFlag());
    // The first report is fetched only if the check fails, so an empty list is never asked for its
    // front.
    EXPECT_TRUE(Reports().empty()) << Reports().front();
    // The overlay keeps views in numbered places, not in file order: FRONT at 0, MAP at 17 and
    // LEFT at 11.
    const int32_t numbers[] = {0, 17, 11};
    for (size_t i = 0; i < m.views.size(); ++i) {
        const KitOverlayView& v = m.views[i];
        const COverlayView& read = o->views[numbers[i]];
        SCOPED_TRACE(v.label);
        EXPECT_EQ(read.hasArtwork, v.panel ? 1u : 0u);
        EXPECT_EQ(read.artworkName, v.picture);
        EXPECT_EQ(read.x, v.x);
        EXPECT_EQ(read.y, v.y);
        EXPECT_EQ(read.width, v.width);
        EXPECT_EQ(read.height, v.height);
        EXPECT_EQ(read.viewport[3], v.pictureRows);
        // The stored count is the one in the file, so FRONT still says four although only two
        // devices are made from it.
        EXPECT_EQ(read.deviceCount, int32_t(v.devices.size()));
    }
    // TTW_INFO and DAMAGE make no device.
    const auto front = Devices(*o, 0);
    ASSERT_EQ(front.size(), 2u);
    EXPECT_EQ(front[0]->spec.number, 1);
    // RADAR carries no number in the file, so this one is not read from it.
    EXPECT_EQ(front[1]->spec.number, 1);
    EXPECT_EQ(front[1]->spec.cockpitType, 13);
    const auto map = Devices(*o, 17);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map[1]->spec.point.x, 7);
    EXPECT_EQ(map[1]->spec.rectangle.bottom, 9);
    EXPECT_EQ(map[2]->spec.number, 5);
}

TEST(CockpitSource, GivesEveryMemberTheFamilysViewsAndNamesTheWrongLine) {
    std::vector<KitCockpitMember> members;
    std::string error;
    // The views come after both members and are shared by them. A device belongs to the view above
    // it, and the picture name "none" marks a view without a panel.
    ASSERT_TRUE(
        ParseCockpitSource("member A.txt RIDEZIRE   # one\nmember B.txt DOZIZE\n"
                           "view FRONT X\\F.BMP 0 0 640 400 400\ndevice COCKPIT 1\ndevice RADAR\n"
                           "device TSD_OWNSHIP 1 2 3 4 5 6\nview LEFT none 0 0 0 0 480\n",
                           members, error))
        << error;
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].cockpit, "DOZIZE");
    ASSERT_EQ(members[1].views.size(), 2u);
    const KitOverlayView& front = members[1].views[0];
    EXPECT_TRUE(front.panel);
    EXPECT_EQ(front.picture, "X\\F.BMP");
    EXPECT_EQ(front.pictureRows, 400);
    ASSERT_EQ(front.devices.size(), 3u);
    EXPECT_EQ(front.devices[0].number, 1);
    // The six numbers split into a point (1, 2) and a rectangle (3, 4, 5, 6).
    EXPECT_EQ(front.devices[2].point[1], 2);
    EXPECT_EQ(front.devices[2].rectangle[3], 6);
    EXPECT_FALSE(members[0].views[1].panel);

    const struct {
        const char* source;
        const char* error;
    } faults[] = {
        {"member A.txt ZIRE\n", "cockpit source line 1: no cockpit is labelled ZIRE"},
        {"member A.txt RIDEZIRE\ndevice RADAR\n", "cockpit source line 2: a device must follow its view"},
        {"member A.txt RIDEZIRE\nview FRONT F.BMP 0 0 640 400\n",
         "cockpit source line 2: a view needs its label, picture, x, y, width, height and picture rows"},
        {"member A.txt RIDEZIRE\nview MAP none 0 0 0 0 480\ndevice TSD_MAP\n",
         "cockpit source line 3: TSD_MAP takes 1 numbers"},
        {"member A.txt RIDEZIRE\n\nmember A.txt DOZIZE\n", "cockpit source line 3: the member A.txt is listed twice"},
        {"panel FRONT\n", "cockpit source line 1: unknown statement panel"},
        {"member A.txt RIDEZIRE\n", "a cockpit family needs members and views"},
    };
    for (const auto& f : faults) {
        EXPECT_FALSE(ParseCockpitSource(f.source, members, error)) << f.source;
        EXPECT_EQ(error, f.error);
    }
}

// Every member of the built tree keeps the grammar.
TEST(CockpitOverlayWriter, EveryBuiltMemberKeepsTheGrammar) {
    HarrikFile archive;
    // The path is relative, so this needs the built tree under the working directory.
    ASSERT_TRUE(archive.Open("SkyrendData\\CockpitViewOvrlayData.hrk", 1));
    for (const char* name : {"VorurOdod.txt", "VorurOdodB.txt", "VorurOdod2.txt", "RideZire.txt", "RideZireDelta.txt",
                             "SuperRideZire.txt", "VureraVode.txt", "Dozize.txt", "Mamba.txt", "Duridev.txt"}) {
        // A new stream for each member starts the reading afresh, with no state left from the one
        // before.
        CHarrikIFStream in;
        ASSERT_TRUE(in.Open(name, &archive)) << name;
        std::vector<std::string> tokens;
        while (in.ReadToken() && !in.AtEnd()) tokens.push_back(in.Token());
        EXPECT_EQ(GrammarFault(tokens), "") << name;
    }
}

}  // namespace

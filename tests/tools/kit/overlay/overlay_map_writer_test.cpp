// The overlay map writer: read back with the game's reader, its refusals, and the kit's source.
#include "tools/kit/overlay/overlay_map_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/aircraft/overlay_map.h"
#include "tests/fixtures/temp_dir.h"

namespace {

TEST(OverlayMapWriter, TheGameReadsBackEveryTextInOrder) {
    std::vector<KitOverlayEntry> entries;
    // Even entries carry a comment and odd ones do not, so both line forms are read back. The
    // count is the full size of the game's table.
    for (int i = 0; i < kOverlayMapEntries; ++i)
        entries.push_back({"ENTRY_" + std::to_string(i), "TEXT " + std::to_string(i), i % 2 ? "" : "a comment"});
    // Fifty characters is the longest text allowed; the next test shows 51 refused. Entry 3 is
    // odd, so no blanks follow its text.
    entries[3].text = std::string(50, 'W');
    std::string text, error;
    // The header contains "OVL_" on purpose: if the reader took it for an entry, the texts after
    // it would land in the wrong places.
    ASSERT_TRUE(BuildOverlayMapText({"the header, with OVL_ inside"}, entries, text, error)) << error;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(text.rfind("# the header", 0), 0u);
    TempDir dir;
    OverlayMessageTable table = {};
    ASSERT_TRUE(ReadOverlayMap(dir.Write("overlay_map.dat", text), table));
    for (int i = 0; i < kOverlayMapEntries; ++i) {
        // A comment follows its text after three blanks, which stay with the text.
        const std::string expected = i == 3 ? std::string(50, 'W') : "TEXT " + std::to_string(i) + (i % 2 ? "" : "   ");
        EXPECT_EQ(table[i], expected) << i;
    }
}

TEST(OverlayMapWriter, RefusesWhatTheMapCannotHold) {
    std::string text, error;
    // Each entry breaks one rule: a text of 51 characters, a "#" that would start a comment inside
    // the text, a line break in the name, then a name and a comment that are too long.
    for (const KitOverlayEntry& e :
         {KitOverlayEntry{"A", std::string(51, 'x'), ""}, KitOverlayEntry{"A", "a # b", ""},
          KitOverlayEntry{"A\nB", "text", ""}, KitOverlayEntry{std::string(80, 'N'), "t", ""},
          KitOverlayEntry{"A", "text", std::string(71, 'c')}}) {
        EXPECT_FALSE(BuildOverlayMapText({}, {e}, text, error)) << e.name << " " << e.text;
        EXPECT_NE(error.find("entry 0"), std::string::npos) << error;
        // A refusal leaves the output empty, so no half-built map can be written by mistake.
        EXPECT_TRUE(text.empty());
    }
    EXPECT_FALSE(BuildOverlayMapText({std::string(78, 'h')}, {}, text, error));
}

TEST(OverlayMapWriter, TheSourceGivesNameTextAndComment) {
    std::vector<KitOverlayEntry> entries;
    std::string error;
    // One source covers the heading, the blank line, bars with and without blanks around them, a
    // missing comment and a carriage return at the line's end, which must not stay in the text.
    ASSERT_TRUE(ParseOverlaySource("# heading\n\nAP_ON | AUTOPILOT ON | 0\nAP_OFF|AUTOPILOT OFF\r\n", entries, error));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "AP_ON");
    EXPECT_EQ(entries[0].text, "AUTOPILOT ON");
    EXPECT_EQ(entries[0].comment, "0");
    EXPECT_EQ(entries[1].text, "AUTOPILOT OFF");
    EXPECT_EQ(entries[1].comment, "");
    // A line without a bar has no text, and the next one has no name; either makes the parse fail.
    EXPECT_FALSE(ParseOverlaySource("AP_ON AUTOPILOT ON\n", entries, error));
    EXPECT_FALSE(ParseOverlaySource(" | text\n", entries, error));
}

}  // namespace

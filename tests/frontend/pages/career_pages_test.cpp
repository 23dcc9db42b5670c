// The logon, records, awards, purchase and debriefing pages: their given rows, the labels that
// name no element, the doubled hot-spot and the Cyrillic names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/frontend/pages/page_rows_fixture.h"

using namespace menu_fixture;

// Ten roster hot-spots for eight rows: rows 9 and 10 are labelled after elements that do not
// exist; the rows come from the working surface, their blank copies from the blank one.
TEST_F(BuiltPages, LogonPageRosterRows) {
    CMenuPage* page = GetMenuPage(7);
    EXPECT_EQ(page->hotSpots.count, 20);
    EXPECT_STREQ(page->surfaceNames[1], "MenuArtWork\\Pic_DataEntryWorkingSurface.BMP");
    EXPECT_STREQ(page->surfaceNames[3], "MenuArtWork\\Pic_DataEntryBlits.BMP");
    EXPECT_EQ(FrameOf(page, "row pos1", 0), FrameRow(0, 0, 401, 25, 1));
    EXPECT_EQ(FrameOf(page, "row pos3", 0), FrameRow(0, 44, 401, 65, 1));
    EXPECT_EQ(PositionOf(page, "row pos8", 0), std::pair(66, 276));
    EXPECT_EQ(FrameOf(page, "blank pos8", 0), FrameRow(0, 154, 401, 175, 2));
    EXPECT_FALSE(page->visible[FindPageElement(page, "blank pos1")]);
    for (int32_t row = 1; row <= 10; ++row) {
        const int32_t slot = 6 + row;
        EXPECT_EQ(std::string(page->hotSpots.names[slot]), "row" + std::to_string(row) + " box");
        EXPECT_EQ(HitAt(page, 67, 122 + 22 * (row - 1)), slot) << row;
        EXPECT_EQ(HitAt(page, 468, 143 + 22 * (row - 1)), slot) << row;
    }
    for (const char* label : {"row pos9", "row pos10"}) {
        const int32_t h = FindHotSpot(page, label == std::string("row pos9") ? "row9 box" : "row10 box");
        EXPECT_STREQ(page->hotSpots.labels[h], label);
        EXPECT_STRNE(page->elementNames[FindPageElement(page, label)], label);
    }
    const int32_t bar = FindPageElement(page, "hilited pos");
    EXPECT_EQ(page->positionCount[bar], 8);
    EXPECT_EQ(PositionOf(page, "hilited pos", 7), std::pair(66, 276));
    EXPECT_EQ(FrameOf(page, "hilited pos", 0), FrameRow(152, 815, 554, 837, 0));
    EXPECT_EQ(page->colorKey[bar].on, 1);
    EXPECT_EQ(page->layer[bar], 1);
    EXPECT_EQ(FrameOf(page, "msg window", 3), FrameRow(0, 750, 405, 815, 0));
    EXPECT_EQ(FrameOf(page, "confirm btn", 2), FrameRow(101, 865, 150, 914, 0));
    EXPECT_EQ(page->hotSpots.targets[FindHotSpot(page, "confirm lite")], 5);
}

// The awards pages label their records button "record", which names no element; page 45's
// second "data entry btn" never wins over the first.
TEST_F(BuiltPages, AwardsPagesRecordLabelAndDoubledButton) {
    for (int32_t id : {32, 45}) {
        CMenuPage* page = GetMenuPage(id);
        EXPECT_STREQ(page->hotSpots.labels[1], "record") << id;
        EXPECT_STRNE(page->elementNames[FindPageElement(page, "record")], "record");
        for (int32_t h = 3; h <= 7; ++h) EXPECT_STREQ(page->hotSpots.labels[h], "zoom pics");
    }
    CMenuPage* retired = GetMenuPage(45);
    EXPECT_STREQ(retired->hotSpots.names[8], "data entry btn");
    EXPECT_EQ(retired->hotSpots.targets[8], 7);
    const int32_t e = FindPageElement(retired, "data entry btn");
    EXPECT_EQ(HitAt(retired, retired->screenX[e][0] + 5, retired->screenY[e][0] + 5), 0);
}

// The digit wheels share one row of ten digit cells per page, keyed apart from the unkeyed ones.
TEST_F(BuiltPages, DigitWheelsShareTheirCells) {
    CMenuPage* victories = GetMenuPage(15);
    EXPECT_EQ(FrameOf(victories, "total 1s pos", 3), FrameOf(victories, "total 100s pos", 3));
    EXPECT_EQ(FrameOf(victories, "jackal 1s pos", 3), FrameOf(victories, "dozize 100s pos", 3));
    EXPECT_NE(FrameOf(victories, "jackal 1s pos", 3), FrameOf(victories, "total 1s pos", 3));
    EXPECT_EQ(victories->colorKey[FindPageElement(victories, "Vero 10s pos")].blue, 247);
    EXPECT_EQ(victories->colorKey[FindPageElement(victories, "total 10s pos")].on, 0);
    CMenuPage* records = GetMenuPage(12);
    EXPECT_EQ(FrameOf(records, "current msn", 9), FrameOf(records, "net worth 1s pos", 9));
    const auto [l0, t0, r0, b0, s0] = FrameOf(records, "credits 1s pos", 0);
    const auto [l9, t9, r9, b9, s9] = FrameOf(records, "credits 1s pos", 9);
    EXPECT_EQ(l9 - l0, 9 * (r0 - l0));
    EXPECT_EQ(t9, t0);
}

// The debriefing lines: any of six texts on any of six lines.
TEST_F(BuiltPages, DebriefLinesTakeAnyTextOnAnyLine) {
    for (const auto& [id, name] : {std::pair{36, "comments 1"}, std::pair{36, "comments 6"},
                                   std::pair{37, "repair msg 1"}, std::pair{37, "repair msg 6"}}) {
        CMenuPage* page = GetMenuPage(id);
        const int32_t e = FindPageElement(page, name);
        ASSERT_STREQ(page->elementNames[e], name);
        EXPECT_EQ(page->frameCount[e], 6);
        EXPECT_EQ(page->positionCount[e], 6);
        EXPECT_FALSE(page->visible[e]);
        EXPECT_EQ(FrameOf(page, name, 5), FrameRow(1, 806, 225, 814, 0));
        EXPECT_EQ(PositionOf(page, name, 5), std::pair(61, 370));
    }
    EXPECT_STREQ(GetMenuPage(36)->hotSpots.names[3], "Summary");
    EXPECT_EQ(GetMenuPage(37)->hotSpots.targets[3], 36);
    EXPECT_STREQ(GetMenuPage(37)->elementNames[70], "end credits 1s pos");
}

// Russian names are UTF-8, found and compared byte for byte.
TEST_F(BuiltPages, CyrillicNamesAreUtf8) {
    CMenuPage* purchase = GetMenuPage(13);
    EXPECT_STREQ(purchase->elementNames[47], "\xD0\x92\xD0\xBE\xD1\x80\xD1\x83\xD1\x80 \xD0\x9E\xD0\xB4\xD0\xBE\xD0\xB4");
    EXPECT_STREQ(purchase->elementNames[52], "Супер Райд Зире");
    EXPECT_STREQ(purchase->hotSpots.names[13], "Супер Райд Зире");
    EXPECT_EQ(FindPageElement(purchase, "Райд Зире D"), 51);
    EXPECT_EQ(FindHotSpot(purchase, "Ворур ОдодB"), 9);
    EXPECT_EQ(FindPageElement(purchase, "Ворур одод"), 0) << "lower case is another name";
    CMenuPage* summary = GetMenuPage(37);
    EXPECT_EQ(FindPageElement(summary, "Daduz 1ый класс kills 10s pos"), 11);
    EXPECT_EQ(FindPageElement(summary, "Daduz 3ий класс kills 1s pos"), 16);
    EXPECT_EQ(std::strlen(summary->elementNames[11]), 36u);
}

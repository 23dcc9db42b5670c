/*
 * Gives the coordinates, frame counts and captions from which the set-up pages are built, all
 * fixed at compile time. Small functions turn an index or a row's top into a rectangle, and the
 * tables of elements pair a name with such a rectangle. The page builders use the same rectangles
 * for the art and for the hot-spots over it, so a change here moves both. Several tables are read
 * by position, so the order of their rows matters as much as their contents.
 */
#pragma once
// Where the elements of the set-up pages sit: the joystick page (3), the aircraft and weapon
// configuration pages (18, 44) and the two training set-up pages (22, 23).
#include "frontend/pages/page_layout.h"

// Joystick (3): 28 function boxes in three columns of ten.
inline constexpr int32_t kJoystickBoxes = 28;
// Boxes run down a column first: box 12 is column 1, row 2, so x = 43 + 187 = 230 and y = 66 + 52
// = 118.
inline constexpr ArtPoint JoystickBox(int32_t n) { return ArtPoint{43 + 187 * (n / 10), 66 + 26 * (n % 10)}; }
// The hot-spot band of box n: the box and the label to its right; the first reaches lower.
inline constexpr ArtRect JoystickBand(int32_t n) {
    // Box 0 gives 43, 66 to 193, 86 and box 1 gives 43, 92 to 193, 102. Even the deeper first band
    // ends above the second, so a point falls in one band at most.
    const ArtPoint at = JoystickBox(n);
    return ArtRect{at.x, at.y, at.x + 150, at.y + (n == 0 ? 20 : 10)};
}
// The three frames of a box are all 10 by 10, so one element can switch between them without
// changing size.
inline constexpr ArtRect kEmptyBox{43, 66, 53, 76};
inline constexpr ArtRect kSelectionMark{330, 480, 340, 490};
inline constexpr ArtRect kBindingMark{341, 480, 351, 490};
// A box at x 43 shows its binding mark at x 66.
inline constexpr int32_t kBindingOffset = 23;
inline constexpr int32_t kConfirmCells = 7;
// Cells are 46 wide with a gap of 1. The last, cell 6, spans x 282 to 328 and so ends before the
// selection mark at 330.
inline constexpr ArtRect ConfirmCell(int32_t i) { return ArtRect{47 * i, 480, 47 * i + 46, 545}; }
inline constexpr ArtPoint kConfirmAt{384, 376};
// Lies below the confirm cells, which end at 545, and the two marks, which end at 490.
inline constexpr int32_t kJoystickStripTop = 547;
// Row i becomes element and hot-spot 1 + i in InitJoystickPage, which takes its target from a
// separate array by the same index; reordering rows here would give them each other's targets.
inline constexpr ElementArt kJoystickButtons[4] = {
    {"previous", Box(40, 419, 100, 34), 2, kRest, kEn, 0, "Назад"},
    {"main", Box(150, 419, 100, 34), 2, kRest, kEn, 0, "Меню"},
    {"joy_default", Box(260, 419, 100, 34), 2, kRest, kEn, 0, "Сброс"},
    {"zoom_box", Box(460, 376, 150, 40), 2, kRest, 0, 0, "Функция"},
};
// What each function number (box n is function n + 1) does in flight, with its key.
inline constexpr const char* kJoystickFunctions[kJoystickBoxes] = {
    "Огонь (Пробел)",      "V",                   "T",                "Тормоз (B)",
    "Автопилот (A)",       "Строй (F)",           "Воздух (Sh+A)", "Земля (Sh+G)",
    "Посадка (Sh+L)",   "Кабина (F1)",         "S",                "Л. крыло (L)",
    "M (нажатие)",         "Y",                   "O",                "Shift+T",
    "Shift+J",             "Shift+W",             "Shift+C",          "Shift+B",
    "I",                   "П. крыло (R)",    "Центр (C)",        "Shift+H",
    "Прицел (F2)",         "Shift+E",             "Шасси (E)",        "Shift+M",
};

// Aircraft and weapon configuration (18, 44), one layout for both.
inline constexpr int32_t kConfigStripTop = 553;
inline constexpr int32_t kConfigAircraft = 10, kConfigWeapons = 7;
// Rows are 25 apart and 23 high: the last aircraft, i = 9, spans y 321 to 344.
inline constexpr ArtRect ConfigAircraftButton(int32_t i) { return Box(14, 96 + 25 * i, 130, 23); }
inline constexpr ArtRect ConfigWeaponButton(int32_t i) { return Box(495, 96 + 25 * i, 130, 23); }
// These stand one unit below where rows 8 and 9 of the weapon column would be (y 296 and 321). Row
// 7 stays empty, in step with the missing "btn 8" in kConfigWeaponSpots.
inline constexpr ArtRect kConfigReturnWing = Box(495, 297, 130, 23), kConfigReturnCenter = Box(495, 322, 130, 23);
// An extra row fails to compile, but a removed one leaves null pointers at the end unless
// kConfigAircraft is lowered too.
inline constexpr const char* kConfigAircraftNames[kConfigAircraft][3] = {
    {"Vorur Odod btn", "Vorur Odod blank", "Ворур Одод"},
    {"Vorur OdodB btn", "Vorur OdodB blank", "Ворур Одод B"},
    {"Vorur Odod2 btn", "Vorur Odod2 blank", "Ворур Одод 2"},
    {"Ride Zire btn", "Ride Zire blank", "Райд Зире"},
    {"Ride ZireD btn", "Ride ZireD blank", "Райд Зире D"},
    {"Super Ride Zire btn", "Super Ride Zire blank", "Супер Райд Зире"},
    {"Vurera Vode btn", "Vurera Vode blank", "Вурера Воде"},
    {"Dozize btn", "Dozize blank", "Дозизе"},
    {"Didur Eziri btn", "Didur Eziri blank", "Дидур Эзири"},
    {"Duridev btn", "Duridev blank", "Дуридев"},
};
inline constexpr const char* kConfigWeaponNames[kConfigWeapons] = {"EPSP btn",  "APL-25 btn", "ML-50 btn", "ACP btn",
                                                                   "Z-ACP btn", "WPP btn",    "HP-200 btn"};
// The first picture has ten frames, as many as kConfigAircraft.
inline constexpr ElementArt kConfigPictures[5] = {
    {"AC Pics", Box(160, 70, 319, 92), 10, kStrip, kHid},
    {"Weapon Pics Center", Box(160, 257, 150, 110), 3, kStrip, kHid},
    {"Weapon Pics Wings", Box(320, 257, 150, 110), 6, kStrip, kHid},
    {"weapon placement center", Box(301, 232, 20, 20), 1, kStrip, kHid},
    {"weapon placement right", Box(368, 232, 20, 20), 1, kStrip, kHid},
};
inline constexpr ElementArt kConfigPlacementLeft{"weapon placement left", Box(228, 232, 20, 20), 1, kStrip, kHid};
inline constexpr ElementArt kConfigReturns[2] = {
    {"rtn wing btn", kConfigReturnWing, 2, kStrip, kHid, 0, "Крылья"},
    {"rtn center btn", kConfigReturnCenter, 2, kStrip, kHid, 0, "Центр"},
};
// The hot-spot names of the weapon column: button 8 has none.
inline constexpr const char* kConfigWeaponSpots[9] = {"btn 1", "btn 2", "btn 3", "btn 4", "btn 5",
                                                      "btn 6", "btn 7", "btn 9", "btn 10"};

// Air-to-air training (22): three groups of twelve elements, one row each.
inline constexpr int32_t kTrainingStripTop = 553;
// Group g starts at y = 40 + 120 g, which gives 40, 160 and 280. The tallest element, the map, is
// 100 high, so 20 stays free between rows.
inline constexpr int32_t kGroupRowY = 40, kGroupRowStep = 120;
inline constexpr int32_t kGroupLevels = 4, kGroupAircraftFrames = 20;
// In these functions y is the top of the group's row, not the number of the group.
inline constexpr ArtRect GroupMap(int32_t y) { return Box(20, y, 130, 100); }
inline constexpr ArtRect GroupList(int32_t y) { return Box(170, y, 110, 28); }
inline constexpr ArtRect GroupAircraft(int32_t y) { return Box(300, y, 200, 60); }
inline constexpr ArtRect GroupLeftArrow(int32_t y) { return Box(300, y + 68, 30, 26); }
inline constexpr ArtRect GroupRightArrow(int32_t y) { return Box(470, y + 68, 30, 26); }
// The four levels fit between the arrows: level 0 starts at x 338 and level 3 ends at 462, each 8
// away from the arrow beside it.
inline constexpr ArtRect GroupLevel(int32_t y, int32_t level) { return Box(338 + 32 * level, y + 68, 28, 26); }
inline constexpr ElementArt kConfigAircraftButton{"config AC btn", Box(520, 40, 110, 34), 2, kRest, kEn, 0, "Самолёт"};

// Air-to-ground training (23): three bases, three targets and the target's windows.
inline constexpr ArtRect GroundBase(int32_t i) { return Box(30, 50 + 80 * i, 160, 70); }
// Same rows as the bases, 180 further right; i = 2 spans y 210 to 280 and stays above the buttons
// at 300.
inline constexpr ArtRect GroundTarget(int32_t i) { return Box(210, 50 + 80 * i, 160, 70); }
// Each button is followed by its action element on the same rectangle. InitAir2GroundPage builds
// the table from element 7 and makes 8 and 10 play once, so the pairs must keep this order.
inline constexpr ElementArt kGroundButtons[4] = {
    {"select base btn", Box(30, 300, 160, 30), 2, kRest, kEn, 0, "Выбрать базу"},
    {"select base action", Box(30, 300, 160, 30), 2, kStrip, kHid | kTop, 200},
    {"next btn", Box(210, 300, 160, 30), 2, kRest, kEn, 0, "Следующая цель"},
    {"next btn action", Box(210, 300, 160, 30), 2, kStrip, kHid | kTop, 200},
};
inline constexpr ElementArt kGroundWindows[3] = {
    {"image win", Box(390, 90, 230, 140), 3, kStrip},
    {"name win", Box(390, 240, 230, 30), 3, kStrip},
    {"description win", Box(390, 280, 230, 110), 3, kStrip},
};
// Entry i names the hot-spot over GroundBase(i), and the next table does the same for
// GroundTarget(i), so the order must follow the rectangles.
inline constexpr const char* kGroundBaseSpots[3] = {"base A hilite", "base B hilite", "base C hilite"};
inline constexpr const char* kGroundTargetSpots[3] = {"plant hilite", "harbor complex hilite", "military base hilite"};

// Each row carries its page id, so one table serves several pages; 18 and 44 need their own copies
// of the same two texts.
inline constexpr PaintedText kSetupTexts[] = {
    {3, Box(40, 36, 560, 24), "Назначьте функцию кнопке: выберите функцию, затем нажмите кнопку"},
    {18, Box(14, 70, 130, 22), "Самолёты"},   {18, Box(495, 70, 130, 22), "Оружие"},
    {44, Box(14, 70, 130, 22), "Самолёты"},   {44, Box(495, 70, 130, 22), "Оружие"},
    {23, Box(30, 26, 160, 22), "Базы"},       {23, Box(210, 26, 160, 22), "Цели"},
};

#pragma once
// Where every element of the built pages sits on its art: the rest patch on the page, the lit
// and chosen frames in the strips below row 480, and the hot-spot rectangles. The builders
// store these numbers and the data kit draws the artwork from them, so a button's frames, its
// hot-spot and its picture cannot drift apart. Rectangles are left, top, right, bottom with
// right and bottom exclusive.
#include <cstdint>
#include <span>

struct ArtRect {
    int32_t left, top, right, bottom;
    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    // The same size with its top-left corner at (x, y).
    constexpr ArtRect At(int32_t x, int32_t y) const { return {x, y, x + Width(), y + Height()}; }
};

struct ArtPoint {
    int32_t x, y;
};

inline constexpr ArtPoint kNoFrame{-1, -1};
inline constexpr int32_t kPageWidth = 640;

// A two- or three-frame button: frame 0 is the background at its position, frame 1 (lit) and
// frame 2 (chosen) are copies of that size in the strip.
struct ButtonArt {
    const char* name;
    ArtRect rest;
    ArtPoint lit;
    ArtPoint chosen = kNoFrame;
    const char* caption = "";  // printed on the button by the artwork
    int32_t Frames() const { return chosen.x < 0 ? 2 : 3; }
    ArtRect LitFrame() const { return rest.At(lit.x, lit.y); }
    ArtRect ChosenFrame() const { return rest.At(chosen.x, chosen.y); }
};

// An element of a table-built page: its spot on the page (the size of every frame), its frame
// count and how its frames are laid out in the art.
enum class Look : uint8_t {
    Rest,    // frame 0 is the background patch at the spot, the others lie in the strip
    Strip,   // every frame lies in the strip
    Digits,  // the page's shared digit cells 0 to 9
};
inline constexpr uint16_t kEn = 1, kHid = 2, kTop = 4, kKeyPink = 8, kKeyBlack = 16, kAnim = 32;
struct ElementArt {
    const char* name;
    ArtRect rest;
    int32_t frames;
    Look look = Look::Rest;
    uint16_t flags = 0;
    int32_t delay = 0;        // ms per frame; animating from the start with kAnim
    const char* caption = "";  // printed by the artwork; the name when empty
};
inline constexpr Look kRest = Look::Rest, kStrip = Look::Strip, kDigits = Look::Digits;
inline constexpr ArtRect Box(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }
// A digit wheel: ten digit cells of 14 x 20.
inline constexpr int32_t kDigitW = 14, kDigitH = 20;
inline constexpr ElementArt Wheel(const char* name, int32_t x, int32_t y, uint16_t flags = 0) {
    return {name, Box(x, y, kDigitW, kDigitH), 10, kDigits, flags};
}
// Words the artwork paints on a page's background beside its elements.
struct PaintedText {
    int32_t pageId;
    ArtRect area;
    const char* text;
};

// A hot-spot of a table-built page: over `area`, or when that is empty over the rest spot of
// the element its label names.
struct SpotArt {
    int32_t slot;
    const char* name;
    int32_t target;
    const char* label = nullptr;  // the name when null
    ArtRect area = {};
};

// The corner of every background that no element covers: the page number, for screenshots.
inline constexpr ArtRect kPageNumberPlate{596, 452, 636, 476};

// The navigation strip and its hot-spots, the same on every page that has it.
inline constexpr ButtonArt kNavStrip[4] = {
    {"config", {64, 419, 122, 453}, {0, 517}, kNoFrame, "Настр."},
    {"prev", {163, 419, 221, 453}, {60, 517}, kNoFrame, "Назад"},
    {"main", {260, 419, 318, 453}, {120, 517}, kNoFrame, "Меню"},
    {"exit", {359, 419, 417, 453}, {180, 517}, kNoFrame, "Выход"},
};
inline constexpr ArtRect kNavSpots[4] = {
    {63, 421, 122, 453}, {162, 421, 221, 453}, {260, 421, 319, 453}, {359, 421, 418, 453}};

inline constexpr ButtonArt kLaunchTube{"launch tube btn", {470, 419, 570, 453}, {240, 517}, kNoFrame, "Вылет"};

// The disc and light animations: rest patches and lit cells.
inline constexpr ArtRect kCdAnimRest{0, 188, 34, 270};
inline constexpr ArtRect kCdAnimLit{485, 480, 519, 562};
inline constexpr ArtRect kLiteAnimRest{572, 353, 597, 377};
inline constexpr ArtRect kLiteAnimLit{521, 481, 546, 505};

// Main menu (4) and single-player menu (5).
inline constexpr ArtRect kMsgWinRest{70, 124, 305, 359};
inline constexpr ArtRect kMsgPanels4[4] = {
    {0, 553, 234, 778}, {237, 553, 471, 788}, {0, 790, 234, 1025}, {237, 790, 471, 1025}};
inline constexpr ArtRect kMsgPanels5[4] = {
    {0, 553, 234, 778}, {237, 553, 471, 788}, {0, 790, 234, 1024}, {237, 790, 471, 1024}};
inline constexpr ButtonArt kMainMenuModes[4] = {
    {"1 player lite", {64, 37, 122, 71}, {0, 480}, {240, 480}, "1 игр."},
    {"2 players lite", {163, 37, 221, 71}, {60, 480}, {300, 480}, "2 игр."},
    {"network lite", {260, 37, 318, 71}, {120, 480}, {360, 480}, "Сеть"},
    {"online lite", {359, 37, 417, 71}, {180, 480}, {420, 480}, "Онлайн"},
};
// The four mode animations, in the order of their rows: 8 cells of 80 x 80 each.
inline constexpr const char* kModeAnimNames[4] = {"single play anim", "serial modem anim", "net anim", "online anim"};
inline constexpr int32_t kModeAnimRows[4] = {1035, 1115, 1195, 1275};
inline constexpr int32_t kModeAnimCell = 80;
inline constexpr ArtPoint kModeAnimAt{432, 259};
inline constexpr ArtRect kAnimPicRest{432, 259, 511, 338};
inline constexpr int32_t kMainMenuHeight = 1355;

inline constexpr ButtonArt kSinglePlayerModes[4] = {
    {"learn lite", {64, 37, 122, 71}, {0, 480}, {240, 480}, "Учёба"},
    {"freefly lite", {163, 37, 221, 71}, {60, 480}, {300, 480}, "Полёт"},
    {"history lite", {260, 37, 318, 71}, {120, 480}, {360, 480}, "Архив"},
    {"campaign lite", {359, 37, 417, 71}, {180, 480}, {420, 480}, "Кампания"},
};
inline constexpr ButtonArt kSinglePlayerPictures[4] = {
    {"learn pic", {340, 124, 460, 204}, {0, 1035}, kNoFrame, "Учебный центр"},
    {"freefly pic", {480, 124, 600, 204}, {122, 1035}, kNoFrame, "Свободный полёт"},
    {"campaign pic", {340, 230, 460, 310}, {244, 1035}, kNoFrame, "Кампания"},
    {"archive pic", {480, 230, 600, 310}, {366, 1035}, kNoFrame, "Архив"},
};

// Learning centre (6).
inline constexpr ButtonArt kLearningCentre[3] = {
    {"weapon win", {80, 120, 280, 280}, {0, 553}, {202, 553}, "Техника и оружие"},
    {"train win", {360, 120, 560, 280}, {404, 553}, {0, 715}, "Тренировки"},
    {"rtn 2 single player", {470, 419, 570, 453}, {240, 517}, kNoFrame, "Одиночная игра"},
};
inline constexpr int32_t kLearningCentreHeight = 875;

// Weapon data (8): the item's three bands fill the top; the buttons sit below them.
inline constexpr ButtonArt kWeaponDataButtons[7] = {
    {"photo lite", {40, 345, 130, 375}, {0, 553}, kNoFrame, "Фото"},
    {"specs lite", {150, 345, 240, 375}, {92, 553}, kNoFrame, "Данные"},
    {"chart lite", {260, 345, 350, 375}, {184, 553}, kNoFrame, "График"},
    {"lt arrow btn", {400, 345, 440, 375}, {276, 553}, kNoFrame, "<"},
    {"rt arrow btn", {450, 345, 490, 375}, {318, 553}, kNoFrame, ">"},
    {"learn ctr btn", {470, 419, 570, 453}, {240, 517}, kNoFrame, "Уч. центр"},
    {"AC list", {510, 345, 600, 375}, {360, 553}, kNoFrame, "Список"},
};
inline constexpr ArtRect kWeaponBands[3] = {{0, 0, 640, 333}, {0, 334, 640, 666}, {0, 667, 640, 999}};
inline constexpr int32_t kWeaponDataHeight = 583;

// Weapon list (34) and aircraft list (35): two columns of buttons; a button's lit frame lies
// 480 rows below it.
inline constexpr int32_t kListRows = 17;
inline constexpr ArtRect ListButton(int32_t n) {
    return ArtRect{40 + 290 * (n / kListRows), 40 + 22 * (n % kListRows), 300 + 290 * (n / kListRows),
                   60 + 22 * (n % kListRows)};
}
inline constexpr int32_t kListLitOffset = 480;
inline constexpr ButtonArt kListExit{"exit lite", {470, 419, 570, 453}, {0, 900}, kNoFrame, "Выход"};
inline constexpr int32_t kListHeight = 934;
// The weapon list has no label of its own; its title is painted.
inline constexpr PaintedText kListTexts[] = {{34, {40, 8, 600, 36}, "Техника и оружие"}};

// Mission brief (9): the three pictures of the chosen mission cover the left and the top
// right; the buttons sit below the location map.
inline constexpr ButtonArt kMissionBriefButtons[4] = {
    {"tac lite", {400, 250, 510, 284}, {0, 480}, kNoFrame, "Карта"},
    {"text lite", {520, 250, 630, 284}, {112, 480}, kNoFrame, "Текст"},
    {"campaign lite", {400, 300, 510, 334}, {224, 480}, kNoFrame, "Кампания"},
    {"launch tube lite", {520, 300, 630, 334}, {336, 480}, kNoFrame, "Вылет"},
};
inline constexpr ArtRect kBriefText{0, 0, 379, 479};
inline constexpr ArtRect kBriefMissionMap{0, 480, 380, 960};
inline constexpr ArtRect kBriefLocationMap{0, 959, 257, 1183};
inline constexpr ArtPoint kBriefLocationAt{382, 0};
inline constexpr int32_t kMissionBriefHeight = 514;

// Campaign state room (10): seven rooms, each an animation of 14 cells over its lit button.
struct CampaignRoomArt {
    const char* anim;
    ArtPoint animAt;
    ButtonArt lite;
    int32_t target;
};
inline constexpr int32_t kRoomCellW = 90, kRoomCellH = 67, kRoomCells = 7;
// A room's second row of cells starts 69 rows below its first; rooms follow each other.
inline constexpr int32_t kRoomFirstRow = 585, kRoomCellRowStep = 69, kRoomRowStep = 2 * kRoomCellRowStep;
inline constexpr CampaignRoomArt kCampaignRooms[7] = {
    {"AC config anim", {60, 50}, {"AC config lite", {60, 120, 150, 146}, {0, 480}, kNoFrame, "Самолёт"}, 18},
    {"purchase AC anim", {260, 50}, {"purchase AC lite", {260, 120, 350, 146}, {90, 480}, kNoFrame, "Покупки"}, 13},
    {"mission data anim", {460, 50}, {"mission data lite", {460, 120, 550, 146}, {180, 480}, kNoFrame, "Задание"}, 9},
    {"records anim", {300, 191}, {"records lite", {300, 275, 390, 301}, {270, 480}, kNoFrame, "Личное дело"}, 12},
    {"messages anim", {100, 191}, {"messages lite", {100, 275, 190, 301}, {360, 480}, kNoFrame, "Почта"}, 0},
    {"bkgr anim", {470, 191}, {"bkgr lite", {470, 275, 560, 301}, {450, 480}, kNoFrame, "История"}, 21},
    {"learning ctr anim", {300, 320}, {"learn ctr lite", {300, 388, 390, 414}, {540, 480}, kNoFrame, "Уч. центр"}, 6},
};
inline constexpr ArtRect kHaveMailCell{509, 513, 582, 545};
inline constexpr ArtPoint kHaveMailAt{139, 240};
inline constexpr ArtPoint kCampaignVideoAt{98, 191};
inline constexpr int32_t kCampaignHeight = kRoomFirstRow + 7 * kRoomRowStep;
// Cell c (0 to 13) of room r's animation.
inline constexpr ArtRect RoomCell(int32_t room, int32_t c) {
    const int32_t top = kRoomFirstRow + room * kRoomRowStep + (c / kRoomCells) * kRoomCellRowStep;
    return ArtRect{(c % kRoomCells) * kRoomCellW, top, (c % kRoomCells + 1) * kRoomCellW, top + kRoomCellH};
}

// Mail room (33): "view again" is painted on the page and has no element.
inline constexpr ArtRect kViewAgainSpot{240, 300, 400, 340};
inline constexpr int32_t kMailRoomHeight = 552;

// Training catalogue (17).
inline constexpr ButtonArt kTrainingButtons[5] = {
    {"learn ctr btn", {470, 419, 570, 453}, {240, 517}, kNoFrame, "Уч. центр"},
    {"landing & take off", {80, 100, 300, 180}, {0, 553}, kNoFrame, "Взлёт и посадка"},
    {"air 2 ground", {340, 100, 560, 180}, {222, 553}, kNoFrame, "Воздух - земля"},
    {"air 2 air", {80, 220, 300, 300}, {0, 635}, kNoFrame, "Воздух - воздух"},
    {"carrier ops", {340, 220, 560, 300}, {222, 635}, kNoFrame, "Авианосец"},
};
inline constexpr int32_t kTrainingHeight = 715;

// Historical data (21): five story buttons in a column.
inline constexpr ArtRect StoryButton(int32_t i) { return ArtRect{120, 80 + 60 * i, 520, 124 + 60 * i}; }
inline constexpr ArtPoint StoryLit(int32_t i) { return ArtPoint{0, 553 + 46 * i}; }
inline constexpr int32_t kHistoricalDataHeight = 781;

// The five history pages: a text area with further text cells below the page.
inline constexpr ArtRect kHistoryTextRest{23, 46, 341, 388};
inline constexpr ArtRect kHistoryTextCells[4] = {
    {0, 536, 318, 878}, {320, 536, 638, 878}, {0, 880, 318, 1222}, {320, 880, 638, 1222}};
inline constexpr ButtonArt kHistoryButtons[3] = {
    {"rtn 2 history data", {380, 419, 560, 453}, {164, 480}, kNoFrame, "К архиву"},
    {"back", {380, 360, 460, 394}, {0, 480}, kNoFrame, "Назад"},
    {"next", {480, 360, 560, 394}, {82, 480}, kNoFrame, "Далее"},
};

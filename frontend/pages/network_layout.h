#pragma once
// Where the elements of the multiplayer pages sit: the modem and serial host (30) and join
// (43) pages, which share one background, the network page (31) and the online arena's map
// (39) and comm page (40).
#include "frontend/pages/page_layout.h"

// Modem and serial (30, 43): the host's column on the left, the joining player's on the right.
// The join page cuts its frames below the host page's, since both share the background.
inline constexpr int32_t kModemHostStripTop = 553, kModemJoinStripTop = 1460;
inline constexpr ElementArt kModemMain{"main", Box(300, 419, 100, 34), 2, kRest, kEn, 0, "Меню"};
// The chat box: its working area on the page, its clean copy in the strips below.
inline constexpr ArtRect kModemChat = Box(183, 330, 273, 78);
// The host's buttons are cut below the page, so that the joining player's page, on the same
// background, does not show them.
inline constexpr ElementArt kModemSettings[6] = {
    {"separation btn", Box(30, 50, 120, 30), 2, kStrip, kEn, 200, "Дистанция"},
    {"separation btn action", Box(30, 50, 120, 30), 2, kStrip, kHid | kTop, 200},
    {"separation distance", Box(160, 50, 120, 30), 3, kStrip},
    {"altitude btn", Box(30, 90, 120, 30), 2, kStrip, kEn, 200, "Высота"},
    {"altitude btn action", Box(30, 90, 120, 30), 2, kStrip, kHid | kTop, 200},
    {"altitude distance", Box(160, 90, 120, 30), 3, kStrip},
};
// One player's column: ready button, aircraft and the centre and wing weapons with their arrows.
struct PlayerColumn {
    int32_t x;
    constexpr ArtRect Ready() const { return Box(x, 140, 120, 30); }
    constexpr ArtRect LeftArrow(int32_t row) const { return Box(x, Row(row), 24, RowHeight(row)); }
    constexpr ArtRect Picture(int32_t row) const { return Box(x + 26, Row(row), 200, RowHeight(row)); }
    constexpr ArtRect RightArrow(int32_t row) const { return Box(x + 228, Row(row), 24, RowHeight(row)); }
    static constexpr int32_t Row(int32_t row) { return row == 0 ? 180 : 190 + 40 * row; }
    static constexpr int32_t RowHeight(int32_t row) { return row == 0 ? 40 : 30; }
};
inline constexpr PlayerColumn kHostColumn{30}, kJoinColumn{340};
// Per row (aircraft, centre weapon, wing weapon): the picture names and frame counts, "%s" the side.
inline constexpr const char* kPlayerRowParts[3] = {"AC", "ctr wpn", "wing wpn"};

// Network (31): eight player rows, the seven target pictures with their status bars, the
// text areas of the working surface and their blank copies.
inline constexpr int32_t kNetworkPlayers = 8, kNetworkRowY = 28, kNetworkRowStep = 41;
inline constexpr int32_t kNetworkStripTop = 626;
inline constexpr ArtRect kNetworkReadyRest{9, 28, 58, 62};
inline constexpr ArtRect kNetworkReadyLit{1, 590, 50, 624};
inline constexpr ArtPoint kNetworkAircraftAt{192, 28};
inline constexpr ArtRect NetworkAircraftCell(int32_t i) {
    return Box(1 + 99 * (i % 5), 518 + 34 * (i / 5), 99, 34);
}
inline constexpr ArtRect kNetworkCentreWeapon = Box(325, 28, 40, 34), kNetworkWingWeapon = Box(399, 28, 50, 34);
// The arrows of the first player's row, painted on the page.
inline constexpr ArtRect kNetworkArrows[6] = {Box(176, 28, 14, 34), Box(293, 28, 14, 34), Box(309, 28, 14, 34),
                                              Box(367, 28, 14, 34), Box(383, 28, 14, 34), Box(451, 28, 14, 34)};
inline constexpr const char* kNetworkArrowSpots[6] = {"player1 AC lt btn",      "player1 AC rt btn",
                                                      "player1 ctr wpn lt btn", "player1 ctr wpn rt btn",
                                                      "player1 wing wpn lt btn", "player1 wing wpn rt btn"};
inline constexpr ElementArt kNetworkButtons[2] = {
    {"main", Box(300, 419, 100, 34), 2, kRest, kEn, 0, "Меню"},
    {"launch tube btn", Box(470, 419, 100, 34), 2, kRest, kEn, 0, "Вылет"},
};
// The seven targets: a picture and, below it, a status bar.
inline constexpr ArtRect NetworkTarget(int32_t i) { return Box(560, 28 + 45 * i, 76, 30); }
inline constexpr ArtRect NetworkStatus(int32_t i) { return Box(560, 60 + 45 * i, 59, 3); }
inline constexpr ElementArt kNetworkTargets[7] = {
    {"base A pics", NetworkTarget(0), 3, kRest, kEn, 0, "База A"},
    {"carrier pics", NetworkTarget(1), 3, kRest, kEn, 0, "Авианосец"},
    {"desalinization plant pics", NetworkTarget(2), 2, kRest, 0, 0, "Опреснитель"},
    {"daduz carrier1 pics", NetworkTarget(3), 3, kRest, kEn, 0, "Авианосец 1"},
    {"harbor pics", NetworkTarget(4), 2, kRest, 0, 0, "Гавань"},
    {"military complex pics", NetworkTarget(5), 2, kRest, 0, 0, "Комплекс"},
    {"daduz carrier2 pics", NetworkTarget(6), 3, kRest, kEn, 0, "Авианосец 2"},
};
inline constexpr const char* kNetworkStatusNames[7] = {"base A status", "carrier status", "desalinization plant status",
                                                       "base B status", "harbor",         "military complex",
                                                       "base C"};
// Status bar frame k (0 to 9): 6 pixels narrower each frame.
inline constexpr ArtRect NetworkStatusFrame(int32_t k) { return ArtRect{580, 518, 639 - 6 * k, 521}; }
// The text areas: in the working and blank surfaces, and on the page.
inline constexpr ArtRect NetworkNameCell(int32_t k) { return Box(1, 94 + 40 * k, 104, 38); }
inline constexpr ArtRect NetworkCreditCell(int32_t k) { return Box(107, 94 + 40 * k, 80, 38); }
inline constexpr ArtRect kNetworkTotalCells[2] = {Box(189, 94, 80, 38), Box(189, 134, 80, 38)};
inline constexpr ArtRect NetworkMessageCell(int32_t i) { return ArtRect{9, 10 + 14 * i, 278, 23 + 14 * i}; }
inline constexpr ArtPoint NetworkNameAt(int32_t k) { return ArtPoint{59, 26 + kNetworkRowStep * k}; }
inline constexpr ArtPoint NetworkCreditAt(int32_t k) { return ArtPoint{468, 26 + kNetworkRowStep * k}; }
inline constexpr ArtPoint kNetworkTotalsAt[2] = {{300, 360}, {384, 360}};
inline constexpr ArtPoint NetworkMessageAt(int32_t i) { return ArtPoint{16, 398 + 14 * i}; }
inline constexpr int32_t kNetworkMessageLines = 5;
inline constexpr ArtRect kNetworkMessageSpot{16, 398, 285, 468};
inline constexpr const char* kNetworkSurfaces[2] = {"MenuArtWork\\Pic_NetworkBlankSurfaces.BMP",
                                                    "MenuArtWork\\Pic_NetworkWorkingSurfaces.BMP"};

// Online arena map (39).
inline constexpr int32_t kOnlineStripTop = 565;
inline constexpr int32_t kOnlineBases = 10, kOnlinePlanes = 32;
inline constexpr ElementArt kOnlineButtons[9] = {
    {"comm panel", Box(10, 419, 100, 34), 2, kRest, kEn, 0, "Связь"},
    {"launch tube btn", Box(470, 419, 100, 34), 2, kRest, kEn, 0, "Вылет"},
    {"config AC", Box(115, 419, 100, 34), 2, kRest, kEn, 0, "Самолёт"},
    {"exit online", Box(220, 419, 100, 34), 2, kRest, kEn, 0, "Выход"},
    {"up legend", Box(600, 40, 30, 24), 2, kRest, kEn, 0, "^"},
    {"down legend", Box(600, 200, 30, 24), 2, kRest, kEn, 0, "v"},
    {"legends", Box(530, 70, 100, 120), 4, kStrip},
    {"base lt arrow", Box(540, 330, 40, 30), 2, kRest, kEn, 0, "<"},
    {"base rt arrow", Box(590, 330, 40, 30), 2, kRest, kEn, 0, ">"},
};
inline constexpr ArtRect kDamageRest{47, 362, 167, 369};
inline constexpr ElementArt kOnlineSides[2] = {
    {"US side", Box(540, 240, 90, 30), 2, kStrip, 0, 0, "США"},
    {"Daduz side", Box(540, 280, 90, 30), 2, kStrip, kHid, 0, "Дадуз"},
};
inline constexpr ArtRect kLaunchMarker{391, 511, 418, 538};
inline constexpr ArtPoint kOnlineBaseSpots[kOnlineBases] = {{31, 25},   {158, 224}, {390, 303}, {446, 284}, {494, 389},
                                                            {77, 122},  {151, 247}, {305, 96},  {481, 306}, {470, 323}};
inline constexpr const char* kOnlineBaseNames[kOnlineBases] = {
    "Choisuel (Voza) base",     "Rendova (Rano) base",         "Russel (Pepesala) base",
    "Florida (Longava) base",   "Gudalcanal (Henderson) base", "Vella Lavela (Geva) base",
    "Rendova (Tavara) base",    "Isabel (Baola) base",         "Florida (Anuha) base",
    "Florida (Solomon-Tulaghi) base"};
// The two 26 x 26 cells of base b: the first five and the last five share a column each.
inline constexpr ArtRect OnlineBaseCell(int32_t b, int32_t f) { return Box(b < 5 ? 532 : 560, 482 + 28 * f, 26, 26); }
// Damage gauge frame k (1 to 10).
inline constexpr ArtRect DamageBar(int32_t k) { return ArtRect{391, 555, 391 + 12 * k, 562}; }
inline constexpr ArtRect kPlaneMarks[2] = {{419, 533, 420, 535}, {422, 533, 423, 535}};
// Four rows of 14 pixels, left of the panel where the dots stop at x 423.
inline constexpr ArtRect kOnlineChat = Box(170, 362, 250, 56);

// Online comm (40): its own disc and light cells, four channels, the chat and call sign.
inline constexpr int32_t kOnlineCommStripTop = 591;
inline constexpr ArtRect kCommCdLit{601, 481, 635, 563};
inline constexpr ArtRect kCommLiteLit{601, 565, 626, 589};
inline constexpr ElementArt kOnlineCommButtons[4] = {
    {"Rtn 2 map", Box(10, 419, 100, 34), 2, kRest, kEn, 0, "Карта"},
    {"launch tube", Box(470, 419, 100, 34), 2, kRest, kEn, 0, "Вылет"},
    {"config AC", Box(115, 419, 100, 34), 2, kRest, kEn, 0, "Самолёт"},
    {"exit online", Box(220, 419, 100, 34), 2, kRest, kEn, 0, "Выход"},
};
inline constexpr ElementArt kOnlineCommAreas[8] = {
    {"channel 1", Box(60, 40, 120, 30), 2, kRest, 0, 0, "Канал 1"},
    {"channel 2", Box(190, 40, 120, 30), 2, kRest, 0, 0, "Канал 2"},
    {"channel friendly", Box(320, 40, 120, 30), 2, kRest, 0, 0, "Свои"},
    {"channel all", Box(450, 40, 120, 30), 2, kRest, 0, 0, "Все"},
    // 18 rows of 14 pixels.
    {"chat box blank", Box(60, 80, 510, 252), 1, kStrip, kHid},
    {"chat box work", Box(60, 80, 510, 252), 1, kStrip},
    {"call sign blank", Box(60, 360, 200, 30), 1, kStrip, kHid},
    {"call sign work", Box(60, 360, 200, 30), 1, kStrip},
};

inline constexpr PaintedText kNetworkTexts[] = {
    {30, Box(30, 20, 250, 24), "Ведущий"},   {30, Box(340, 20, 250, 24), "Ведомый"},
    {43, Box(30, 20, 250, 24), "Ведущий"},   {43, Box(340, 20, 250, 24), "Ведомый"},
    {40, Box(60, 338, 200, 20), "Позывной"}, {39, Box(530, 10, 100, 24), "Легенда"},
    {30, Box(250, 0, 200, 20), "Модем и кабель"},
};

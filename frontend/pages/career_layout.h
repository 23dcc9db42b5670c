#pragma once
// Where the elements of the career pages sit: the logon page (7), the records (12, 19), air
// victory (15, 20) and awards pages (32, 45), the purchase order (13) and catalogue (16) and
// the two debriefing pages (36, 37).
#include "frontend/pages/page_layout.h"

// Logon (7): the roster rows, the highlight bar, the message panels and the confirm button.
inline constexpr int32_t kRosterX = 66, kRosterY = 122, kRosterStep = 22, kRosterRows = 8, kRosterSpots = 10;
inline constexpr ArtRect kRosterRowFirst{0, 0, 401, 25};
// Roster row k (1 to 8) in the working and blank surfaces.
inline constexpr ArtRect RosterRow(int32_t k) {
    return k == 1 ? kRosterRowFirst : ArtRect{0, kRosterStep * (k - 1), 401, kRosterStep * (k - 1) + 21};
}
// The hot-spot of roster line k (1 to 10).
inline constexpr ArtRect RosterSpot(int32_t k) {
    return ArtRect{67, kRosterY + kRosterStep * (k - 1), 468, 143 + kRosterStep * (k - 1)};
}
inline constexpr ArtRect kRosterSurface{0, 0, 401, kRosterStep * (kRosterRows - 1) + 21};
inline constexpr ArtRect kHilitedBar{152, 815, 554, 837};
inline constexpr ArtRect LogonPanel(int32_t i) { return ArtRect{0, 552 + 66 * i, 405, 617 + 66 * i}; }
inline constexpr ArtPoint kLogonPanelAt{64, 302};
inline constexpr ArtRect kConfirmRest{482, 122, 531, 171};
inline constexpr ArtRect kConfirmStates[2] = {{101, 814, 150, 863}, {101, 865, 150, 914}};
inline constexpr int32_t kLogonStripTop = 916;
// The working surface (the handler writes the roster into it), its blank copy and the blits.
inline constexpr const char* kLogonSurfaces[3] = {"MenuArtWork\\Pic_DataEntryWorkingSurface.BMP",
                                                  "MenuArtWork\\Pic_DataEntryBlankSurface.BMP",
                                                  "MenuArtWork\\Pic_DataEntryBlits.BMP"};
inline constexpr ElementArt kLogonButtons[2] = {
    {"remove btn", Box(482, 180, 49, 49), 3, kRest, 0, 0, "Удалить"},
    {"confirm remove btn", Box(482, 238, 49, 49), 3, kRest, 0, 0, "Точно?"},
};
// The lit looks over the three buttons, shown by the handler.
inline constexpr ElementArt kLogonLites[3] = {
    {"confirm lite", kConfirmRest, 2, kStrip, kEn | kHid | kTop, 0, "Войти"},
    {"remove lite", Box(482, 180, 49, 49), 2, kStrip, kEn | kHid | kTop, 0, "Удалить"},
    {"confirm remove lite", Box(482, 238, 49, 49), 2, kStrip, kEn | kHid | kTop, 0, "Точно?"},
};
inline constexpr ElementArt kConfirmButton{"confirm btn", kConfirmRest, 3, kRest, 0, 0, "Войти"};

// Records (12, 19): the return button, rank, campaign and mission, credits and net worth.
inline constexpr int32_t kCareerStripTop = 482;
inline constexpr ArtRect kCareerReturn = Box(40, 419, 150, 34);
// The return button of the active pilot's pages (to the campaign) and of the retired one's
// (to the logon page).
inline constexpr ElementArt kCampaignReturn{"main campaign btn", kCareerReturn, 2, kRest, kEn, 0, "Кампания"};
inline constexpr ElementArt kLogonReturn{"data entry btn", kCareerReturn, 2, kRest, kEn, 0, "Пилоты"};
inline constexpr ElementArt kRecordsFields[18] = {
    {"rank", Box(220, 60, 200, 36), 5, kStrip},
    {"campaign name", Box(220, 104, 300, 30), 9, kStrip},
    Wheel("current msn", 220, 142),
    {"msn name", Box(250, 142, 300, 24), 10, kStrip},
    Wheel("msn 10s pos", 220, 176),
    Wheel("msn 1s pos", 234, 176),
    Wheel("credits 100Ks pos", 220, 210),
    Wheel("credits 10Ks pos", 234, 210),
    Wheel("credits 1Ks pos", 248, 210),
    Wheel("credits 100s pos", 262, 210),
    Wheel("credits 10s pos", 276, 210),
    Wheel("credits 1s pos", 290, 210),
    Wheel("net worth 100Ks pos", 220, 244),
    Wheel("net worth 10Ks pos", 234, 244),
    Wheel("net worth 1Ks pos", 248, 244),
    Wheel("net worth 100s pos", 262, 244),
    Wheel("net worth 10s pos", 276, 244),
    Wheel("net worth 1s pos", 290, 244),
};
// The painted buttons of the career pages that have no element.
inline constexpr ArtRect kCareerSecond = Box(250, 419, 150, 34);
inline constexpr ArtRect kCareerThird = Box(450, 419, 150, 34);

// Air victories (15, 20): the total and the kills of the eleven enemy types.
inline constexpr int32_t kVictoryTypes = 11;
inline constexpr int32_t kVictoryRowY = 90, kVictoryRowStep = 28, kVictoryX = 330;
inline constexpr ElementArt kVictoryTotal[3] = {
    Wheel("total 100s pos", 330, 50), Wheel("total 10s pos", 344, 50), Wheel("total 1s pos", 358, 50)};
// Row i's wheels (kVictoryX, kVictoryRowY + i * kVictoryRowStep), keyed, in this order.
inline constexpr const char* kVictoryWheelNames[kVictoryTypes][3] = {
    {"dozize 100s pos", "dozize 10s pos", "dozize 1s pos"},
    {"mamba 100s pos", "mamba 10s pos", "mamba 1s pos"},
    {"dedudiz 100s pos", "dedudiz 10s pos", "dedudiz 1s pos"},
    {"duridev 100s pos", "duridev 10s pos", "duridev 1s pos"},
    {"daruzi 100s pos", "daruzi 10s pos", "daruzi 1s pos"},
    {"zuzuvarir 100s pos", "zuzuvarir 10s pos", "zuzuvarir 1s pos"},
    {"lance 100s pos", "lance 10s pos", "lance 1s pos"},
    {"leopard 100s pos", "leopard 10s pos", "leopard 1s pos"},
    {"panther 100s pos", "panther 10s pos", "panther 1s pos"},
    {"Vero 100s pos", "Vero 10s pos", "Vero 1s pos"},
    {"jackal 100s pos", "jackal 10s pos", "jackal 1s pos"},
};
inline constexpr const char* kVictoryTypeNames[kVictoryTypes] = {
    "Дозизе", "Мамба", "Дедудиз", "Дуридев", "Даруци", "Зузуварир", "Ланс", "Леопард", "Пантера", "Веро", "Шакал"};

// Awards (32, 45): ribbons, the zoom window, the nine campaign ribbons, four medals, the chest
// medal, the rank badge and the company's star.
inline constexpr ArtRect kZoomPics = Box(380, 50, 240, 240);
inline constexpr ElementArt kAwardsElements[18] = {
    {"ribbons", Box(40, 50, 300, 40), 10, kStrip},
    {"zoom pics", kZoomPics, 8, kRest, kEn, 0, "Увеличение"},
    {"Guadalcanal rib", Box(40, 100, 96, 24), 4, kStrip, kEn | kHid | kTop},
    {"Florida rib", Box(142, 100, 96, 24), 4, kStrip, kEn | kHid | kTop},
    {"Isabel rib", Box(244, 100, 96, 24), 4, kStrip, kEn | kHid | kTop},
    {"Russel rib", Box(40, 130, 96, 24), 4, kStrip, kEn | kHid | kTop},
    {"New_Georgia rib", Box(142, 130, 96, 24), 4, kStrip, kEn | kHid | kTop},
    {"Rendova rib", Box(244, 130, 96, 24), 4, kStrip, kEn | kHid | kTop},
    {"Vella_Lavella rib", Box(40, 160, 96, 24), 4, kStrip, kEn | kHid | kTop},
    {"Kolombangara rib", Box(142, 160, 96, 24), 4, kStrip, kEn | kHid | kTop},
    {"Choiseul rib", Box(244, 160, 96, 24), 4, kStrip, kEn | kHid | kTop},
    {"StarBurst mdl", Box(40, 200, 70, 90), 1, kStrip, kEn | kHid | kTop | kKeyBlack},
    {"Cross Honor mdl", Box(116, 200, 70, 90), 1, kStrip, kEn | kHid | kTop | kKeyBlack},
    {"Silver Sword mdl", Box(192, 200, 70, 90), 1, kStrip, kEn | kHid | kTop | kKeyBlack},
    {"Gold mdl", Box(268, 200, 70, 90), 1, kStrip, kEn | kHid | kTop | kKeyBlack},
    {"Chest mdl", Box(40, 310, 150, 40), 5, kStrip, kHid},
    {"rank", Box(200, 310, 100, 40), 5, kStrip, kHid},
    {"CEO mdl", Box(310, 310, 40, 40), 1, kStrip, kHid},
};
inline constexpr ArtRect kMedalsSpot = Box(40, 200, 298, 90);

// Purchase order (13).
inline constexpr ElementArt kPurchaseButtons[7] = {
    {"main campaign", Box(20, 419, 110, 34), 2, kRest, kEn, 0, "Кампания"},
    {"config AC", Box(140, 419, 110, 34), 2, kRest, kEn, 0, "Самолёт"},
    {"rtn item", Box(190, 300, 96, 30), 2, kRest, kEn, 0, "Вернуть"},
    {"purchase item", Box(292, 300, 96, 30), 2, kRest, kEn, 0, "Купить"},
    {"place order btn", Box(260, 419, 110, 34), 2, kRest, kEn, 0, "Заказать"},
    {"more info btn", Box(380, 419, 110, 34), 2, kRest, kEn, 0, "Каталог"},
    {"confirm purchase item", Box(394, 300, 106, 30), 2, kRest, kEn, 0, "Подтвердить"},
};
inline constexpr ElementArt kPurchaseCovers[4] = {
    {"place order cover", Box(260, 419, 110, 34), 1, kStrip, kTop},
    {"more info cover", Box(380, 419, 110, 34), 1, kStrip, kTop},
    {"purchase order cover", Box(292, 300, 96, 30), 1, kStrip, kTop},
    {"confirm purchase cover", Box(394, 300, 106, 30), 1, kStrip, kTop},
};
inline constexpr ElementArt kPurchaseMessages[3] = {
    {"insufficient funds", Box(190, 340, 310, 30), 9, kStrip, kHid | kAnim, 100},
    {"trade in msg", Box(190, 262, 310, 30), 2, kStrip},
    {"msg box", Box(190, 40, 310, 60), 3, kStrip},
};
inline constexpr ElementArt kPurchaseWheels[17] = {
    Wheel("purchase 10Ks pos", 552, 300),       Wheel("purchase 1Ks pos", 566, 300),
    Wheel("purchase 100s pos", 580, 300),       Wheel("purchase 10s pos", 594, 300),
    Wheel("purchase 1s pos", 608, 300),         Wheel("credit avl 100Ks pos", 538, 330),
    Wheel("credit avl 10Ks pos", 552, 330),     Wheel("credit avl 1Ks pos", 566, 330),
    Wheel("credit avl 100s pos", 580, 330),     Wheel("credit avl 10s pos", 594, 330),
    Wheel("credit avl 1s pos", 608, 330),       {"credit balance negative sign", Box(524, 360, 14, 20), 1, kStrip, kHid},
    Wheel("credit balance 100Ks pos", 538, 360, kHid), Wheel("credit balance 10Ks pos", 552, 360, kHid),
    Wheel("credit balance 1Ks pos", 566, 360, kHid),   Wheel("credit balance 100s pos", 580, 360, kHid),
    Wheel("credit balance 10s pos", 594, 360, kHid),
};
inline constexpr ElementArt kPurchaseLastWheel = Wheel("credit balance 1s pos", 608, 360, kHid);
inline constexpr int32_t kInventoryRows = 4;
inline constexpr ArtRect kCurrentInventory = Box(190, 110, 150, 36), kPurchaseInventory = Box(345, 110, 150, 36);
inline constexpr ArtRect kAircraftIcon = Box(500, 110, 30, 36);
// Weapon row i (0 to 3) under the aircraft row of an inventory or icon column.
inline constexpr ArtRect InventoryRow(ArtRect column, int32_t i) {
    return Box(column.left, 152 + 26 * i, column.Width(), 24);
}
// The six aircraft and four weapons on sale, named in Russian as the handler's texts are.
inline constexpr ElementArt kPurchaseItems[10] = {
    {"Ворур Одод", Box(20, 50, 150, 26), 3, kRest, kEn},     {"Ворур ОдодB", Box(20, 80, 150, 26), 3, kRest, kEn},
    {"Ворур Одод2", Box(20, 110, 150, 26), 3, kRest, kEn},   {"Райд Зире", Box(20, 140, 150, 26), 3, kRest, kEn},
    {"Райд Зире D", Box(20, 170, 150, 26), 3, kRest, kEn},   {"Супер Райд Зире", Box(20, 200, 150, 26), 3, kRest, kEn},
    {"APL-25", Box(20, 250, 150, 26), 3, kRest, kEn},        {"EPSP", Box(20, 280, 150, 26), 3, kRest, kEn},
    {"ACP", Box(20, 310, 150, 26), 3, kRest, kEn},           {"ML-50", Box(20, 340, 150, 26), 3, kRest, kEn},
};
inline constexpr ArtRect kNextItemSpot = Box(394, 380, 106, 30);

// Purchase catalogue (16): one picture of each item, from the page's associated surfaces.
inline constexpr int32_t kCatalogueItems = 10;
inline constexpr const char* kCatalogueSurfaces[kCatalogueItems] = {
    "MenuArtWork\\PIC_Cat Menu VOdod.BMP",  "MenuArtWork\\PIC_Cat Menu VOdodB.BMP",
    "MenuArtWork\\PIC_Cat Menu VOdod II.BMP", "MenuArtWork\\PIC_Cat Menu RZire.BMP",
    "MenuArtWork\\PIC_Cat Menu RZireDelta.BMP", "MenuArtWork\\PIC_Cat Menu SRZire.BMP",
    "MenuArtWork\\PIC_Cat Menu APL-25.BMP", "MenuArtWork\\PIC_Cat Menu EPSP.BMP",
    "MenuArtWork\\PIC_Cat Menu ACP.BMP",    "MenuArtWork\\PIC_Cat Menu ML-50.BMP",
};
inline constexpr ArtRect kCataloguePicture{0, 0, 560, 360};
inline constexpr ArtPoint kCataloguePictureAt{40, 40};
inline constexpr ElementArt kCatalogueButtons[4] = {
    {"place order btn", Box(260, 419, 110, 34), 2, kRest, kEn, 0, "Заказ"},
    {"main cat btn", Box(380, 419, 110, 34), 2, kRest, kEn, 0, "Покупки"},
    {"next item", Box(500, 419, 100, 34), 2, kRest, kEn, 0, "Далее"},
    {"prev item", Box(140, 419, 100, 34), 2, kRest, kEn, 0, "Назад"},
};

// Debriefing (36, 37): the three buttons and the save cover, and the six lines of text.
inline constexpr ElementArt kDebriefButtons[4] = {
    {"Refly w/o saving", Box(30, 419, 130, 34), 2, kRest, kEn, 0, "Повторить"},
    {"Rtn to State Rm w/o saving", Box(170, 419, 130, 34), 2, kRest, kEn, 0, "Без записи"},
    {"Save cover", Box(310, 419, 130, 34), 1, kStrip, kHid},
    {"Save Msn", Box(310, 419, 130, 34), 2, kRest, kEn, 0, "Записать"},
};
inline constexpr ArtRect kDebriefOtherPage = Box(450, 419, 130, 34);
inline constexpr int32_t kDebriefLines = 6;
inline constexpr ArtRect DebriefLineCell(int32_t i) { return ArtRect{1, 756 + 10 * i, 225, 764 + 10 * i}; }
inline constexpr ArtPoint DebriefLineAt(int32_t i) { return ArtPoint{61, 320 + 10 * i}; }
inline constexpr int32_t kDebriefStripTop = 816;
inline constexpr ElementArt kDebriefStatus{"pilot status", Box(420, 50, 180, 40), 5, kStrip, kHid};
inline constexpr ElementArt kDebriefNegative{"end score negative", Box(246, 290, 14, 20), 1, kStrip, kHid};
// Kills and money of the main debriefing page, after the six comment lines: wheel groups of
// two or five digits ending at x 302.
struct WheelGroup {
    const char* prefix;  // the names are the prefix and " 10Ks pos" ... " 1s pos"
    int32_t digits;
    int32_t y;
    int32_t right = 302;
};
inline constexpr WheelGroup kDebriefMainKills[6] = {
    {"AC kills", 2, 50},        {"grd kills", 2, 74},        {"US AC kills", 2, 98},
    {"US grd kills", 2, 122},   {"Daduz AC kills", 2, 146},  {"Daduz grd kills", 2, 170},
};
inline constexpr WheelGroup kDebriefMainMoney[5] = {
    {"Total game credits", 5, 194}, {"game fines", 5, 218},  {"repair costs", 5, 242},
    {"bonus points", 5, 266},       {"end credits", 5, 290},
};
// The summary page's two columns: the left ends at x 280, the right at x 600.
inline constexpr WheelGroup kSummaryBefore[15] = {
    {"Pilot Kill credits", 5, 50, 280},         {"Imperial warrior kills", 2, 74, 280},
    {"Daduz 1ый класс kills", 2, 98, 280},      {"Daduz 2ой класс kills", 2, 122, 280},
    {"Daduz 3ий класс kills", 2, 146, 280},     {"Daduz grd credits", 5, 170, 280},
    {"Daduz grd kills", 2, 194, 280},           {"Bounty earned", 5, 218, 280},
    {"AC violation", 2, 50, 600},               {"Fines AC", 5, 74, 600},
    {"Grd violation", 2, 98, 600},              {"Fines grd", 5, 122, 600},
    {"Total fines", 5, 146, 600},               {"repair costs", 5, 170, 600},
    {"bonus points", 5, 194, 600},
};
inline constexpr WheelGroup kSummaryEndCredits{"end credits", 5, 218, 600};
inline constexpr ElementArt kSummaryNegative{"end score negative", Box(516, 218, 14, 20), 1, kStrip, kHid};
inline constexpr ElementArt kSummaryBonusLabel{"bonus label", Box(330, 194, 150, 20), 1, kStrip, 0, 0, "Премия"};
// The place names of wheel digits, most significant first, for a group of five or two.
inline constexpr const char* kWheelPlaces5[5] = {" 10Ks pos", " 1Ks pos", " 100s pos", " 10s pos", " 1s pos"};
inline constexpr const char* kWheelPlaces2[2] = {" 10s pos", " 1s pos"};

// The words painted on the career pages' backgrounds.
inline constexpr PaintedText kCareerTexts[] = {
    {7, Box(66, 96, 401, 24), "Пилот            Самолёт        Задание   Звание"},
    {12, Box(40, 64, 170, 24), "Звание"},          {12, Box(40, 106, 170, 24), "Кампания"},
    {12, Box(40, 144, 170, 24), "Задание"},        {12, Box(40, 212, 170, 24), "Кредиты"},
    {12, Box(40, 246, 170, 24), "Состояние"},      {19, Box(40, 64, 170, 24), "Звание"},
    {19, Box(40, 106, 170, 24), "Кампания"},       {19, Box(40, 144, 170, 24), "Задание"},
    {19, Box(40, 212, 170, 24), "Кредиты"},        {19, Box(40, 246, 170, 24), "Состояние"},
    {15, Box(120, 50, 200, 24), "Всего побед"},    {20, Box(120, 50, 200, 24), "Всего побед"},
    {13, Box(550, 276, 80, 20), "Цена"},           {13, Box(530, 384, 100, 20), "Остаток"},
    {36, Box(40, 50, 200, 20), "Сбито самолётов"}, {36, Box(40, 74, 200, 20), "Наземные цели"},
    {36, Box(40, 98, 200, 20), "Потери США: воздух"}, {36, Box(40, 122, 200, 20), "Потери США: земля"},
    {36, Box(40, 146, 200, 20), "Потери Дадуз: воздух"}, {36, Box(40, 170, 200, 20), "Потери Дадуз: земля"},
    {36, Box(40, 194, 200, 20), "Кредиты за бой"}, {36, Box(40, 218, 200, 20), "Штрафы"},
    {36, Box(40, 242, 200, 20), "Ремонт"},         {36, Box(40, 266, 200, 20), "Премия"},
    {36, Box(40, 290, 200, 20), "Итого"},
    {37, Box(10, 50, 190, 20), "За победы"},       {37, Box(10, 74, 190, 20), "Имперские асы"},
    {37, Box(10, 98, 190, 20), "1-й класс"},       {37, Box(10, 122, 190, 20), "2-й класс"},
    {37, Box(10, 146, 190, 20), "3-й класс"},      {37, Box(10, 170, 190, 20), "Наземные цели"},
    {37, Box(10, 194, 190, 20), "Уничтожено целей"}, {37, Box(10, 218, 190, 20), "Награда"},
    {37, Box(330, 50, 170, 20), "Нарушения: воздух"}, {37, Box(330, 74, 170, 20), "Штраф"},
    {37, Box(330, 98, 170, 20), "Нарушения: земля"}, {37, Box(330, 122, 170, 20), "Штраф"},
    {37, Box(330, 146, 170, 20), "Всего штрафов"}, {37, Box(330, 170, 170, 20), "Ремонт"},
    {37, Box(330, 218, 170, 20), "Итого"},
};

/*
 * Holds the constant header data of the menu pages in one table and finds a row by page id.
 * BuildPageHeader copies a row into a page record, and the element and hot-spot counts stored here
 * become the sizes of that page's tables. A builder that adds or removes an element or hot-spot
 * therefore has to change its row here as well. The rows are read-only and nothing is computed
 * from them at start-up.
 */
#include "frontend/pages/page_catalogue.h"

namespace {

// Short form that keeps the rows narrow. It has to be a negative value because 0 is a real page
// id: page 38 has 0 as its back page, which is stored, while page 0 has N there, which leaves the
// field alone. The last four numbers of a row are elements, hot-spots, back and next, so page 5
// with 15, 8, 7, 4 has 15 elements, 8 hot-spots, goes back to 7 and on to 4.
constexpr int32_t N = kNoLink;

// Backgrounds are members of the menu artwork archive, named with the archive's folder.
constexpr PageCatalogueEntry kCatalogue[] = {
    {0, "Not Avl", "MenuArtWork\\pic_notimplemented.BMP", 0, 0, N, 4},
    {1, "error", "MenuArtWork\\pic_notimplemented.BMP", 0, 0, N, 4},
    {2, "Intro", "MenuArtWork\\KyvarA2_6_96.bmp", 0, 0, N, 4},
    {3, "JOYSTICK menu page", "MenuArtWork\\Pic_SetupJoystick.BMP", 33, 33, 70, 0},
    {4, "main menu", "MenuArtWork\\PIC_MainMenu.bmp", 16, 8, 4, 4},
    {5, "single player", "MenuArtWork\\Pic_SinglePlayer.BMP", 15, 8, 7, 4},
    {6, "learning center", "MenuArtWork\\Pic_LearningCenter.BMP", 7, 6, 5, 4},
    {7, "logon", "MenuArtWork\\Pic_DataEntry.BMP", 30, 20, 4, 6},
    {8, "weapon data", "MenuArtWork\\Pic_Weapon Data.BMP", 14, 11, 6, 0},
    {9, "mission brief", "MenuArtWork\\Pic_MissionBrief.BMP", 7, 4, 6, 0},
    {10, "Campaign", "MenuArtWork\\Pic_MainCampaign.BMP", 20, 12, 5, 4},
    {11, "Exit", "", 0, 0, N, 4},
    {12, "Personel Records", "MenuArtWork\\PIC_RecordsMenu.BMP", 19, 3, 4, 6},
    {13, "Purchase", "MenuArtWork\\PIC_purchase menu.BMP", 57, 23, 4, 6},
    {14, "Loading", "Artwork\\Loading.bmp", 0, 0, N, N},
    {15, "Personel Air Victories", "MenuArtWork\\PIC_AirVictoriesMenu.BMP", 37, 3, 10, 6},
    {16, "Purchase Catalog Pg", "MenuArtWork\\PIC_Cat Menu.BMP", 5, 4, 13, 0},
    {17, "training catalog", "MenuArtWork\\Pic_TrainingMain.BMP", 9, 9, 6, 0},
    {18, "AC Config", "MenuArtWork\\Pic_SelectAC.BMP", 40, 24, 10, 4},
    {19, "Personel Retire Records", "MenuArtWork\\PIC_Retired_RecordsMenu.BMP", 19, 3, 4, 6},
    {20, "Personel Air Retire Victories", "MenuArtWork\\PIC_Retired_AirVictoriesMenu.BMP", 37, 3, 10, 6},
    {21, "Historical Data", "MenuArtWork\\Pic_HistoricalData.BMP", 10, 10, 6, 0},
    {22, "air2air combat", "MenuArtWork\\Pic_AirToAirTraining.BMP", 42, 30, 17, 0},
    {23, "air2ground combat", "MenuArtWork\\Pic_AirToGroundTraining.BMP", 15, 14, 17, 0},
    {24, "Combustion Era Data", "MenuArtWork\\Pic_HistDataPg1.BMP", 4, 3, 21, 0},
    {25, "Rise Daduz Empire Data", "MenuArtWork\\Pic_HistDataPg2.BMP", 4, 3, 21, 0},
    {26, "Expansion of USA Data", "MenuArtWork\\Pic_HistDataPg3.BMP", 4, 3, 21, 0},
    {28, "Rise of the Corporate Families Data", "MenuArtWork\\Pic_HistDataPg4.BMP", 4, 3, 21, 0},
    {29, "Crisis in the Solomon Island Data", "MenuArtWork\\Pic_HistDataPg5.BMP", 4, 3, 21, 0},
    {30, nullptr, "MenuArtWork\\Pic_ModemSerialMenu.BMP", 28, 20, 4, 0},
    {31, nullptr, "MenuArtWork\\Pic_NetworkMenu.BMP", 94, 15, 4, 0},
    {32, "Personel Awards", "MenuArtWork\\PIC_RibbonsMedalsMenu.BMP", 19, 8, 10, 0},
    {33, "mail room", "MenuArtWork\\Pic_MAILroom.BMP", 4, 5, 33, 10},
    {34, nullptr, "MenuArtWork\\Pic_WeaponList.BMP", 35, 35, 8, 0},
    {35, "AC List", "MenuArtWork\\Pic_ACList.BMP", 21, 22, 10, 0},
    {36, "DeBrief_Main", "MenuArtWork\\Pic_DebriefMenu.BMP", 49, 4, 10, 0},
    {37, "DeBrief_Summary", "MenuArtWork\\Pic_SummaryMenu.BMP", 71, 4, 10, 0},
    {38, "Intro Animation", "MenuArtWork\\pic_BlackBkGrd.bmp", 0, 0, 0, 42},
    {39, "OnLine Page", "MenuArtWork\\Pic_OnlineMenu.BMP", 57, 21, 4, 40},
    {40, "OnLine Communication", "MenuArtWork\\Pic_OnlineComMenu.BMP", 14, 10, 4, 0},
    {42, "blank background", "MenuArtWork\\pic_BlackBkGrd.BMP", 0, 0, 4, 4},
    {43, "Modem Join page", "MenuArtWork\\Pic_ModemSerialMenu.BMP", 24, 13, 4, 0},
    {44, "OnLine AC Config", "MenuArtWork\\Pic_SelectAC.BMP", 40, 24, 39, 39},
    {45, "Personel Awards Retired", "MenuArtWork\\PIC_Retired_RibbonsMedalsMenu.BMP", 19, 9, 7, 0},
    {46, "Credit Animation", "MenuArtWork\\PIC_MainMenu.bmp", 0, 0, 0, 42},
    {47, "Retired Animation", "MenuArtWork\\pic_BlackBkGrd.bmp", 0, 0, 0, 19},
    {70, "setup menu page", "MenuArtWork\\pic_BlackBkGrd.bmp", 19, 19, 4, 3},
};

}  // namespace

// Views the static table without copying it, so pointers to its rows remain valid while the
// program runs.
std::span<const PageCatalogueEntry> PageCatalogue() { return kCatalogue; }

// Searches by the stored id instead of indexing, because the ids have gaps: page 28 sits at index
// 27 and page 70 at index 46. Callers have to handle null, which ids such as 27 and 41 give.
const PageCatalogueEntry* FindCatalogueEntry(int32_t pageId) {
    // A plain scan is enough for a table this small, and it does not depend on the rows being
    // sorted.
    for (const PageCatalogueEntry& entry : kCatalogue)
        if (entry.pageId == pageId) return &entry;
    return nullptr;
}

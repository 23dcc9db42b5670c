/*
 * Ties page ids to the functions that fill their records. One constant table serves both uses:
 * MenuPageBuilders exposes it for reading, and RegisterMenuPageBuilders hands its rows to the page
 * list one by one.
 */
#include "frontend/pages/page_builders.h"

#include "frontend/pages/page_list.h"

namespace {

// Ids are stored explicitly because they have gaps: 27, 41 and 48 to 69 have no row, so a row's
// index is not its page id from 28 on. The ids match those of the page catalogue, where
// BuildPageHeader finds a page's header; a new page needs a row in both tables.
constexpr PageBuilderEntry kBuilders[] = {
    {0, InitNotAvailablePage},     {1, InitErrorPage},
    {2, InitIntroPage},            {3, InitJoystickPage},
    {4, InitMainMenuPage},         {5, InitSinglePlayerPage},
    {6, InitLearningCenterPage},   {7, InitLogonPage},
    {8, InitWeaponDataPage},       {9, InitMissionBriefPage},
    {10, InitCampaignPage},        {11, InitExitPage},
    {12, InitRecordsPage},         {13, InitPurchasePage},
    {14, InitLoadingPage},         {15, InitAirVictoriesPage},
    {16, InitPurchaseCatalogPage}, {17, InitTrainingCatalogPage},
    {18, InitACConfigPage},        {19, InitRetiredRecordsPage},
    {20, InitRetiredAirVictoriesPage}, {21, InitHistoricalDataPage},
    {22, InitAir2AirPage},         {23, InitAir2GroundPage},
    {24, InitHistoryPage1},        {25, InitHistoryPage2},
    {26, InitHistoryPage3},        {28, InitHistoryPage4},
    {29, InitHistoryPage5},        {30, InitModemHostPage},
    {31, InitNetworkPage},         {32, InitAwardsPage},
    {33, InitMailRoomPage},        {34, InitWeaponListPage},
    {35, InitAircraftListPage},    {36, InitDebriefMainPage},
    {37, InitDebriefSummaryPage},  {38, InitIntroAnimPage},
    {39, InitOnlinePage},          {40, InitOnlineCommPage},
    {42, InitBlankPage},           {43, InitModemJoinPage},
    {44, InitOnlineACConfigPage},  {45, InitRetiredAwardsPage},
    {46, InitCreditsAnimPage},     {47, InitRetiredAnimPage},
    {70, InitSetupPage},
};

}  // namespace

// The span views the constant table itself, so it stays valid for the whole run of the program.
std::span<const PageBuilderEntry> MenuPageBuilders() { return kBuilders; }

// Passes rows in table order, which is ascending by id.
void RegisterMenuPageBuilders() {
    for (const PageBuilderEntry& entry : kBuilders) RegisterPageBuilder(entry.pageId, entry.builder);
}

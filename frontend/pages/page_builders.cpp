#include "frontend/pages/page_builders.h"

#include "frontend/pages/page_list.h"

void RegisterMenuPageBuilders() {
    struct Entry {
        int32_t pageId;
        PageBuilder builder;
    };
    constexpr Entry kBuilders[] = {
        {0, InitNotAvailablePage},   {1, InitErrorPage},          {2, InitIntroPage},
        {4, InitMainMenuPage},       {5, InitSinglePlayerPage},   {6, InitLearningCenterPage},
        {8, InitWeaponDataPage},     {9, InitMissionBriefPage},   {10, InitCampaignPage},
        {11, InitExitPage},          {14, InitLoadingPage},       {17, InitTrainingCatalogPage},
        {21, InitHistoricalDataPage}, {24, InitHistoryPage1},     {25, InitHistoryPage2},
        {26, InitHistoryPage3},      {28, InitHistoryPage4},      {29, InitHistoryPage5},
        {33, InitMailRoomPage},      {34, InitWeaponListPage},    {35, InitAircraftListPage},
        {38, InitIntroAnimPage},     {42, InitBlankPage},         {46, InitCreditsAnimPage},
        {47, InitRetiredAnimPage},
    };
    for (const Entry& entry : kBuilders) RegisterPageBuilder(entry.pageId, entry.builder);
}

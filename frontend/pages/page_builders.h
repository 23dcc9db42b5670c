#pragma once
// The builders of the menu pages, one per page id; each fills a freshly constructed record
// with constants.
#include <cstddef>
#include <cstdint>
#include <span>

class CGameWorld;
struct CMenuPage;

void InitNotAvailablePage(CMenuPage* page, CGameWorld* world);
void InitErrorPage(CMenuPage* page, CGameWorld* world);
void InitIntroPage(CMenuPage* page, CGameWorld* world);
void InitExitPage(CMenuPage* page, CGameWorld* world);
void InitLoadingPage(CMenuPage* page, CGameWorld* world);
// Also starts the intro video, which plays over the blank page it switches to at once.
void InitIntroAnimPage(CMenuPage* page, CGameWorld* world);
void InitBlankPage(CMenuPage* page, CGameWorld* world);
void InitCreditsAnimPage(CMenuPage* page, CGameWorld* world);
void InitRetiredAnimPage(CMenuPage* page, CGameWorld* world);

void InitMainMenuPage(CMenuPage* page, CGameWorld* world);
void InitSinglePlayerPage(CMenuPage* page, CGameWorld* world);
void InitLearningCenterPage(CMenuPage* page, CGameWorld* world);
void InitWeaponDataPage(CMenuPage* page, CGameWorld* world);
void InitWeaponListPage(CMenuPage* page, CGameWorld* world);
void InitAircraftListPage(CMenuPage* page, CGameWorld* world);
void InitTrainingCatalogPage(CMenuPage* page, CGameWorld* world);
void InitMissionBriefPage(CMenuPage* page, CGameWorld* world);
void InitCampaignPage(CMenuPage* page, CGameWorld* world);
void InitMailRoomPage(CMenuPage* page, CGameWorld* world);
void InitHistoricalDataPage(CMenuPage* page, CGameWorld* world);
void InitHistoryPage1(CMenuPage* page, CGameWorld* world);
void InitHistoryPage2(CMenuPage* page, CGameWorld* world);
void InitHistoryPage3(CMenuPage* page, CGameWorld* world);
void InitHistoryPage4(CMenuPage* page, CGameWorld* world);
void InitHistoryPage5(CMenuPage* page, CGameWorld* world);

void InitLogonPage(CMenuPage* page, CGameWorld* world);
void InitRecordsPage(CMenuPage* page, CGameWorld* world);
void InitRetiredRecordsPage(CMenuPage* page, CGameWorld* world);
void InitAirVictoriesPage(CMenuPage* page, CGameWorld* world);
void InitRetiredAirVictoriesPage(CMenuPage* page, CGameWorld* world);
void InitAwardsPage(CMenuPage* page, CGameWorld* world);
void InitRetiredAwardsPage(CMenuPage* page, CGameWorld* world);
void InitPurchasePage(CMenuPage* page, CGameWorld* world);
void InitPurchaseCatalogPage(CMenuPage* page, CGameWorld* world);
void InitDebriefMainPage(CMenuPage* page, CGameWorld* world);
void InitDebriefSummaryPage(CMenuPage* page, CGameWorld* world);

void InitJoystickPage(CMenuPage* page, CGameWorld* world);
void InitSetupPage(CMenuPage* page, CGameWorld* world);
void InitACConfigPage(CMenuPage* page, CGameWorld* world);
void InitOnlineACConfigPage(CMenuPage* page, CGameWorld* world);
void InitAir2AirPage(CMenuPage* page, CGameWorld* world);
void InitAir2GroundPage(CMenuPage* page, CGameWorld* world);
void InitModemHostPage(CMenuPage* page, CGameWorld* world);
void InitModemJoinPage(CMenuPage* page, CGameWorld* world);
void InitNetworkPage(CMenuPage* page, CGameWorld* world);
void InitOnlinePage(CMenuPage* page, CGameWorld* world);
void InitOnlineCommPage(CMenuPage* page, CGameWorld* world);

// The intro video and the full-screen video pages' files under "Animations\".
inline constexpr const char* kIntroVideo = "Pic_IntroAnim.avi";
inline constexpr const char* kCreditsVideo = "Anim_Credits.avi";
inline constexpr const char* kRetiredVideo = "Anim_RetiredClosing.avi";
inline constexpr int32_t kIntroVideoX = 43, kIntroVideoY = 101;
inline constexpr uint32_t kIntroVideoFlags = 22;
// The campaign page's mail and award videos, in the order of its video paths.
inline constexpr int32_t kCampaignVideos = 19;
extern const char* const kCampaignVideoFiles[kCampaignVideos];

// The subject of weapon data surface slot 1 to 34 ("USA_Vorur Odod"), or null.
const char* WeaponDataSubject(int32_t slot);
// The campaign's missions, numbered through all campaigns, each with its brief surface.
inline constexpr int32_t kBriefMissions = 27;
// Writes the member name of mission 1 to 27's brief surface; 0 for another number.
int32_t MissionBriefSurfaceName(int32_t mission, char* out, size_t size);
// The text frames of a history page (24, 25, 26, 28 or 29), 0 for another page.
int32_t HistoryTextFrames(int32_t pageId);

// Every page id with its builder, in the order of the ids.
struct PageBuilderEntry {
    int32_t pageId;
    void (*builder)(CMenuPage* page, CGameWorld* world);
};
std::span<const PageBuilderEntry> MenuPageBuilders();
// Registers every builder above with the page list by its page id.
void RegisterMenuPageBuilders();

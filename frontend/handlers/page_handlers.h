#pragma once
// The page handlers of the screen dispatcher, and their registration.
#include <cstdint>

class CGameWorld;
class CRadioChat;
struct CMenuPage;
struct TwoPlayerSettings;
namespace platform {
class MemoryBlock;
}
struct HotSpotHit;

// The main menu (4) and the single-play menu (5).
int sel_MainMenu(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_SinglePlayer(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
// The logon page (7): the pilot roster; the value is the typed character of a key message.
int sel_SA_LOGON(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world);
// The historical data page (21) and its five story pages (24, 25, 26, 28, 29).
int sel_HistoricalData(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_HistoryPage(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
// The credits (46) and retirement (47) pages start their video when entered.
int sel_CreditsAnim(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world);
int sel_RetiredAnim(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world);
// The exit page (11) ends the program when entered.
int sel_Exit(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);

// The settings page (70): runs the settings dialog on any message, then leaves for the
// joystick page (3) or the page it came from.
int sel_Setup(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
// The joystick page (3): binds the flight functions to the stick's button codes.
int sel_Joystick(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
// The campaign's state room (10), the mission brief (9) and the mail room (33).
int sel_Campaign(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_MissionBrief(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_MailRoom(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
// The debriefing after a campaign flight (36) and its breakdown (37).
int sel_DeBrief_Main(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_DeBrief_Summary(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
// The pilot's records (12), awards (32) and air victories (15), and the retired pilot's (19, 45, 20).
int sel_Records(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_Awards(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_AirVictories(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_RetireRecords(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_RetiredAwards(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_RetiredAirVictories(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
// Three digit elements "<name> 100s pos", " 10s pos" and " 1s pos": the hundreds only when not
// 0, the tens when either is not 0, the ones always.
void DrawKills3(CMenuPage* page, int32_t hundreds, int32_t tens, int32_t ones, const char* name);
// The purchase catalogue (16) and the purchase order (13).
int sel_PurchaseCatalog(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_Purchase(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
// The learning centre (6), the weapon data page (8) with its subject list (34), and the
// aircraft list (35) that the air-to-air training page opens.
int sel_LearningCenter(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_WeaponData(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_WeaponList(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_ACList(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
// The training menu (17) and the air-to-air (22) and air-to-ground (23) set-up pages.
int sel_TrainingCatalog(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_TrainAir2Air(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_TrainAir2Ground(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
// The air-to-air page's groups ("grp A", "grp B", "grp C"; another name changes nothing): the
// four type words become the type of the page's frame, or the four level words the level.
void SetAir2AirGroupType(CMenuPage* page, CGameWorld* world, int32_t frame, const char* group);
void SetAir2AirGroupLevel(CMenuPage* page, CGameWorld* world, int32_t level, const char* group);
// The aircraft and weapon configuration pages: the single player's (18) and the online
// arena's (44).
int sel_ACConfig(int32_t message, HotSpotHit* hit, CMenuPage* page, CGameWorld* world);
int sel_OnlineACConfig(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world);
// Page 18's pictures into the pilot record: the first weapon set for the campaign, or in
// training the second set and the world's launch aircraft.
void StoreLoadout(CMenuPage* page, CGameWorld* world, int32_t training);
// Page 44's pictures into the pilot's first weapon set.
void StoreOnlineLoadout(CMenuPage* page);
// The online arena's map (39) and comm page (40).
int sel_online(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world);
int sel_online_comm(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world);
// The two-player screens of a modem or serial game: the host's (30) and the calling player's
// (43); and the network player screen (31), the value the typed character of a key message.
int sel_Modem_HOST_MsgScr(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world);
int sel_Modem_Join(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world);
int Sel_player(int32_t message, HotSpotHit* hit, CMenuPage* page, int32_t value, CGameWorld* world);
// The agreed two-player options into the world's fields that the two-player mission reads.
void CopyHostOptions(const TwoPlayerSettings& settings, CGameWorld* world);
// What the menu process hands on while these screens are up: a received settings blob for
// page 30 or 43, a player record for page 31's table (each the poster's), and whether the
// menus' radio chat changed.
void TakeModemSessionBlob(CMenuPage* page, const platform::MemoryBlock* blob);
void TakeNetworkPlayerRecord(CMenuPage* page, const platform::MemoryBlock* record, CGameWorld* world);
bool MenuChatChanged(CRadioChat* chat);

// Registers every handler above with the dispatcher by its page id.
void RegisterMenuPageHandlers();

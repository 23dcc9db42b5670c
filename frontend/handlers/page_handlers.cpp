/*
 * Hands the screen dispatcher a handler for each menu page id, from one function that keeps no
 * state of its own. The handlers come in two shapes, with and without the int32_t value argument,
 * and RegisterPageHandler takes either. The ids are bare numbers here but named constants
 * elsewhere, such as kMainMenuPage for 4 in the online map page, so a renumbered page has to
 * change in both places.
 */
#include "frontend/handlers/page_handlers.h"

#include <initializer_list>

#include "frontend/pages/screen_dispatch.h"

void RegisterMenuPageHandlers() {
    RegisterPageHandler(4, sel_MainMenu);
    RegisterPageHandler(5, sel_SinglePlayer);
    RegisterPageHandler(7, sel_SA_LOGON);
    RegisterPageHandler(21, sel_HistoricalData);
    // The five stories share one function that is not passed the id, so it can tell them apart
    // only through its page and world arguments.
    for (int32_t story : {24, 25, 26, 28, 29}) RegisterPageHandler(story, sel_HistoryPage);
    RegisterPageHandler(46, sel_CreditsAnim);
    RegisterPageHandler(47, sel_RetiredAnim);
    RegisterPageHandler(11, sel_Exit);
    RegisterPageHandler(70, sel_Setup);
    RegisterPageHandler(3, sel_Joystick);
    RegisterPageHandler(9, sel_MissionBrief);
    RegisterPageHandler(10, sel_Campaign);
    RegisterPageHandler(33, sel_MailRoom);
    RegisterPageHandler(36, sel_DeBrief_Main);
    RegisterPageHandler(37, sel_DeBrief_Summary);
    RegisterPageHandler(12, sel_Records);
    RegisterPageHandler(32, sel_Awards);
    RegisterPageHandler(15, sel_AirVictories);
    RegisterPageHandler(19, sel_RetireRecords);
    RegisterPageHandler(45, sel_RetiredAwards);
    RegisterPageHandler(20, sel_RetiredAirVictories);
    RegisterPageHandler(16, sel_PurchaseCatalog);
    RegisterPageHandler(13, sel_Purchase);
    RegisterPageHandler(6, sel_LearningCenter);
    RegisterPageHandler(8, sel_WeaponData);
    RegisterPageHandler(34, sel_WeaponList);
    RegisterPageHandler(35, sel_ACList);
    RegisterPageHandler(17, sel_TrainingCatalog);
    RegisterPageHandler(22, sel_TrainAir2Air);
    RegisterPageHandler(23, sel_TrainAir2Ground);
    RegisterPageHandler(18, sel_ACConfig);
    RegisterPageHandler(44, sel_OnlineACConfig);
    RegisterPageHandler(39, sel_online);
    RegisterPageHandler(40, sel_online_comm);
    RegisterPageHandler(30, sel_Modem_HOST_MsgScr);
    RegisterPageHandler(43, sel_Modem_Join);
    RegisterPageHandler(31, Sel_player);
}

#pragma once
// The multiplayer and training missions are fixed files whose vehicle records are rewritten
// after reading, from what the menus chose: the aircraft and stores the players fly, where they
// start, and which vehicles another machine simulates. Record 0 is always this machine's player.
// Each runs on a freshly read document before any vehicle is made.
class CGameWorld;
class CMissionData;

// Network game: records 11 to 31 and every vehicle of 0 to 10 but carriers become parked
// placeholders that another machine flies; record 0 the player at the chosen launch site.
void BuildNetMissionDoc(const CGameWorld& world, CMissionData& mission);
// Online game: every record a parked placeholder, then record 0 the player at the launch site.
void BuildOnlineMissionDoc(const CGameWorld& world, CMissionData& mission);
// Two players over a modem or a cable: the two aircraft on one north-south line facing each
// other, the separation apart; record 1 is the other machine's.
void BuildTwoPlayerMissionDoc(const CGameWorld& world, CMissionData& mission);
// Training (game modes 5 to 8): the player flies the training aircraft; in air-to-air training
// the computer-flown records fly the chosen opponent groups.
void ApplyTrainingSetup(const CGameWorld& world, CMissionData& mission);

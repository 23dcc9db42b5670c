/*
 * Constant tables that tie sound slots, stream ids and computer voices to file names. A slot sound
 * or an engine set spells out its whole path, while a stream or voice stores only a name, to which
 * one of the prefixes at the end is added. The sound manager copies kSoundSlotFiles into its slots
 * when it is built, and fills slots 0 to 3 later from one of the two engine sets. The tables hold
 * no state, so a change here takes effect wherever a slot number or id is used.
 */
#pragma once
#include <cstdint>

// Every sound file the sound manager and its streams name, in one place: the game reads
// them, and the data kit makes them.

// Slots first..last carry the same file: the first is loaded, the others duplicate it.
struct SoundSlotFile {
    // Both ends are inclusive, so a file held by a single slot has first equal to last.
    int first, last;
    // The whole path, unlike the names of the streamed sounds.
    const char* name;
    bool loop;
};

// Slots 4 to 46 follow one another without a gap. The manager's start-up loads from slot 4 to its
// last slot and then sets each volume, which is an error for a slot without a buffer, so each of
// those slots needs a file here. The row {4, 5} loads slot 4 from disk and makes slot 5 a
// duplicate, so that both can sound at once.
inline constexpr SoundSlotFile kSoundSlotFiles[] = {
    {4, 5, "Sounds\\Snd_50MjGun.snd", false},        {6, 7, "Sounds\\Snd_100MjGun.snd", false},
    {8, 9, "Sounds\\Snd_150MjGun.snd", false},       {10, 11, "Sounds\\Snd_LTNGDROP.snd", false},
    {12, 12, "Sounds\\Snd_singclck.snd", false},     {13, 13, "Sounds\\Snd_duelclck.snd", false},
    {14, 14, "Sounds\\Snd_lowrgard.snd", false},     {15, 15, "Sounds\\Snd_lmfgrmbl.SND", true},
    {16, 16, "Sounds\\Snd_rmfgrmbl.SND", true},      {17, 17, "Sounds\\Snd_Trigger.snd", false},
    {18, 18, "Sounds\\Snd_Insideq.snd", true},       {19, 19, "Sounds\\Snd_WindF.snd", true},
    {20, 20, "Sounds\\Snd_Hitonme1.snd", false},     {21, 21, "Sounds\\Snd_Hitonme2.snd", false},
    {22, 22, "Sounds\\Snd_Hitonme3.snd", false},     {23, 23, "Sounds\\Snd_Hitonme4.snd", false},
    {24, 24, "Sounds\\Snd_Hitonme5.snd", false},     {25, 25, "Sounds\\Snd_Hitonme6.snd", false},
    {26, 26, "Sounds\\Snd_SpdBrake.snd", false},     {27, 27, "Sounds\\Snd_SatBut.snd", false},
    {28, 28, "Sounds\\Snd_EngBoost.snd", true},      {29, 29, "Sounds\\Snd_PlsmaRmp.snd", false},
    {30, 30, "Sounds\\Snd_PlsmaFir.snd", false},     {31, 31, "Sounds\\Snd_DrgnFire.SND", false},
    {32, 32, "Sounds\\Snd_200MjGun_Far.SND", false}, {33, 33, "Sounds\\Snd_200MjGun_Close.snd", false},
    {34, 34, "Sounds\\Snd_HitObj.snd", false},       {35, 35, "Sounds\\Snd_HitObj2.snd", false},
    {36, 36, "Sounds\\Snd_HitObj3.snd", false},      {37, 37, "Sounds\\Snd_ExpCls1.snd", false},
    {38, 38, "Sounds\\Snd_ExpCls2.snd", false},      {39, 39, "Sounds\\Snd_ExpCls3.snd", false},
    {40, 40, "Sounds\\Snd_ExpFar1.snd", false},      {41, 41, "Sounds\\Snd_ExpFar2.snd", false},
    {42, 42, "Sounds\\Snd_ExpFar3.snd", false},      {43, 43, "Sounds\\Snd_ExpBig1.snd", false},
    {44, 44, "Sounds\\Snd_ExpBig2.snd", false},      {45, 45, "Sounds\\Snd_ExpBig3.snd", false},
    {46, 46, "Sounds\\Snd_MenuMusic.snd", true},
};

// The engine sets, for slots 0 (inside engine), 1 (outside engine), 2 (start) and 3 (stop).
inline constexpr const char* kJetEngineSet[4] = {"Sounds\\Snd_InJetEng.snd", "Sounds\\Snd_jet.snd",
                                                 "Sounds\\Snd_Start.snd", "Sounds\\Snd_JStop.snd"};
// Both sets fill the same four slots, so only one can be loaded at a time. The position in the
// array is the slot number. Slot 2 has the same file in both sets.
inline constexpr const char* kPropellerEngineSet[4] = {"Sounds\\Snd_PropEng.snd", "Sounds\\PropExt.snd",
                                                       "Sounds\\Snd_Start.snd", "Sounds\\Snd_Stop.snd"};

// The streamed sounds: the file is "Sounds\\Snd_" + name.
struct SoundEffectStreamFile {
    // The key of an entry. It must not equal an id that HandleSound treats itself, since those ids
    // do not get as far as the streams.
    int32_t id;
    // Includes the extension: "music.snd" becomes Sounds\Snd_music.snd.
    const char* name;
    // 0 in most rows, for a stream without a completion group.
    uint32_t group;
    // Non-zero only for 91 and 92. StartStream uses the stream's own id for the moving objects
    // group, so a row for that group needs no value here.
    uint32_t completionId;
};

// The id, not the file, tells entries apart: 17 and 18 play the same file with different groups,
// 14 and 121 share one too, and so do 66 and 67. The ids ascend and none is repeated.
inline constexpr SoundEffectStreamFile kEffectStreamFiles[] = {
    {5, "music.snd", 0, 0},         {6, "music1.snd", 0, 0},       {7, "music2.snd", 0, 0},
    {13, "ACCrash.snd", 0, 0},      {14, "flaps.snd", 0x4000, 0},  {16, "mfg-up.snd", 0x4000, 0},
    {17, "mfg-dwn.snd", 0x4000, 0}, {18, "mfg-dwn.snd", 0, 0},     {23, "ecanopen.snd", 0, 0},
    {24, "ecanclse.snd", 0, 0},     {33, "EXP-NEAR.snd", 0, 0},    {34, "EXP-FAR.snd", 0, 0},
    {35, "LDropEXP.snd", 0, 0},     {36, "FLAKEXP.snd", 0, 0},     {37, "FLAKFAR.snd", 0, 0},
    {38, "FLAKWHIT.snd", 0, 0},     {39, "FLAKEXP2.snd", 0, 0},    {59, "jflyby.snd", 0, 0},
    {60, "pflyby.snd", 0, 0},       {61, "pflyby2.snd", 0, 0},     {63, "highg.snd", 0, 0},
    {64, "hurt1.snd", 0, 0},        {65, "hurt2.snd", 0, 0},       {66, "hurt3.snd", 0, 0},
    {67, "hurt3.snd", 0, 0},        {76, "jetspldn.snd", 0, 0},    {77, "propstrt.snd", 0, 0},
    {78, "propstop.snd", 0, 0},     {91, "Canopy.snd", 4, 57},     {92, "SeatRckt.snd", 4, 57},
    {93, "P_Chute.snd", 0, 0},      {94, "M_Chute.snd", 0, 0},     {95, "Inflate.snd", 0, 0},
    {102, "NoSound.snd", 0, 0},     {121, "flaps.snd", 0x4000, 0},
};

// These names carry no id, so only their position tells them apart, and inserting one moves all
// that follow.
inline constexpr const char* kVoiceNamesUsa[] = {
    "a-a-mode", "a-g-mode", "ACPJet",   "APLJet",   "EPSPJet",  "StoreJet", "CntrArm",  "CntrSafe", "LWingArm",
    "LWingSaf", "RWingArm", "RWingSaf", "AutopDis", "AutopEng", "EchLeft",  "EchRight", "FlapsDep", "FlapsRet",
    "FADDis",   "FADEng",   "LandMode", "MFGDep",   "MFGRet",   "ML50Jet",  "SpdBrDep", "SpdBrRet", "TrailFrm",
    "A-S-Mode", "AttkRecv", "CommRecv", "VisLckOn", "VisLckOf", "IntrnArm", "IntrnSaf", "AppSol",   "AppLisi",
    "AppVoza",  "AppTavra", "AppMarau", "AppGlcrs", "LandStr1", "LandStr2", "LandStr3", "LandStr4", "ALandSel",
    "ALandAct", "FailMFG",  "Emrgncy",  "FailCmpt", "FailPwr",  "LowPower", "AC2Fast",  "AC2Slow",  "AC2High",
    "AC2Low",   "TgtNRnge", "EACDesgU", "TwnDesgU", "SAMDesgU", "FailSBrk", "SugEject", "WJetCan",  "ClJetCan",
    "WarnEFir", "WarnSAM",  "WarnEAC6", "WarnEACF", "FailFlap", "SysCheck", "SysChNor", "SysChCmp", "SysChMFG",
    "SysChFlp", "SysChSBr", "SysChPwr", "SysChEng", "AC2Left",  "AC2Right", "JetCan",   "AppAlpha", "AppBravo",
    "AppChrle", "FltCpOut", "NoTgtDsg", "ALandDen", "LandMast", "VLockOff", "EACApp",
};

// Not parallel to the USA list: they part at index 23, where this one has no ML50Jet. SpdBrDep is
// 23 here and 24 there, and LandStr1 is 41 here and 40 there. An index is therefore valid for one
// side only.
inline constexpr const char* kVoiceNamesDaduz[] = {
    "A-A-Mode", "A-G-Mode", "ACPJet",   "WPPJet",   "DFireJet", "StoreJet", "CntrArm",  "CntrSafe", "LWingArm",
    "LWingSaf", "RWingArm", "RWingSaf", "AutopDis", "AutopEng", "EchLeft",  "EchRight", "FlapsDep", "FlapsRet",
    "FADDis",   "FADEng",   "LandMode", "MFGDep",   "MFGRet",   "SpdBrDep", "SpdBrRet", "TrailFrm", "A-S-Mode",
    "AttkRecv", "CommRecv", "VisLckOn", "VisLckOf", "IntrnArm", "IntrnSaf", "AppGeva",  "AppAnuha", "AppLong",
    "AppRano",  "AppPepe",  "AppBaolo", "AppHndrn", "AppChang", "LandStr1", "LandStr2", "LandStr3", "LandStr4",
    "ALandSel", "ALandAct", "FailMFG",  "Emrgncy",  "FailCmpt", "FailPwr",  "LowPower", "AC2Fast",  "AC2Slow",
    "AC2High",  "AC2Low",   "TgtNRnge", "EACDesgU", "TwnDesgU", "SAMDesgU", "FailSBrk", "SugEject", "WJetCan",
    "ClJetCan", "WarnEFir", "WarnSAM",  "WarnEAC6", "WarnEACF", "FailFlap", "SysCheck", "SysChNor", "SysChCmp",
    "SysChMFG", "SysChFlp", "SysChSBr", "SysChPwr", "SysChEng", "AC2Left",  "AC2Right", "JetCan",   "AppAlpha",
    "AppBravo", "AppChrle", "FltCpOut", "NoTgtDsg", "ALandDen", "LandMast", "VLockOff", "EACApp",
};

// Ends in the underscore, so a name is appended without a separator.
inline constexpr const char* kEffectStreamPrefix = "Sounds\\Snd_";
// The computer voices: prefix + name + ".snd", ids from 1000 (USA side) and 2000 (Daduz side).
inline constexpr const char* kVoicePrefixUsa = "Sounds\\Snd_Cmp_US_";
// Index 3 of the Daduz names gives Sounds\Snd_Cmp_Zin_WPPJet.snd.
inline constexpr const char* kVoicePrefixDaduz = "Sounds\\Snd_Cmp_Zin_";
// Both voice ranges lie above the highest effect id, 121. HandleSound tries one id as an effect
// and then as a voice, so an overlap would start two streams.
inline constexpr int32_t kFirstVoiceUsa = 1000;
// The distance to kFirstVoiceUsa leaves the USA side room for 1000 names.
inline constexpr int32_t kFirstVoiceDaduz = 2000;

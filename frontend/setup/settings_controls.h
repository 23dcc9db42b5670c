#pragma once
// The control ids of the settings dialog's two pages, shared by their templates and
// procedures.
#include <cstdint>

namespace setup_controls {

// Graphics page (139).
inline constexpr int32_t kSkyTextures = 1011, kFog = 1012, kGouraud = 1013, kZBuffer = 1015, kAlphaBlending = 1017,
                         kClouds = 1014;
inline constexpr int32_t kFilterNone = 1091, kFilterBilinear = 1092, kFilterMipMap = 1093, kFilterTrilinear = 1094;
inline constexpr int32_t kModelQuality = 1095, kTerrainQuality = 1022, kDetailDistance = 1023;
inline constexpr int32_t kDriverList = 1096;

// Game page (140).
inline constexpr int32_t kManualRudder = 1014;
inline constexpr int32_t kDamageNormal = 1097, kDamageRealistic = 1098;
inline constexpr int32_t kModeNormal = 1105, kModeArcade = 1106;
inline constexpr int32_t kMasterVolume = 1019, kVoiceVolume = 1021, kMusicVolume = 1020;
inline constexpr int32_t kEnemySize = 1084, kPlayerSurvivability = 1087, kEnemySurvivability = 1088;
inline constexpr int32_t kSensitivity = 1101, kDeadZone = 1102;

// Texts without an id of their own.
inline constexpr int32_t kNoId = -1;

}  // namespace setup_controls

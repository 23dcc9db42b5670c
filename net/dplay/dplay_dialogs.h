#pragma once
// The session dialogs' resources: template and control ids.
#include <cstdint>

inline constexpr int32_t kDPlaySessionNameDialog = 122;
inline constexpr int32_t kDPlaySessionNameEdit = 1010;
inline constexpr int32_t kDPlayModemDialog = 123;
inline constexpr int32_t kDPlayModemSessionList = 1008;
inline constexpr int32_t kDPlayLanDialog = 124;
inline constexpr int32_t kDPlayLanSessionList = 1005;
inline constexpr int32_t kDPlayJoinButton = 1003;
inline constexpr int32_t kDPlayServerButton = 1004;
inline constexpr int32_t kDPlayProviderDialog = 125;
inline constexpr int32_t kDPlayProviderList = 1006;
inline constexpr int32_t kDPlayRoleDialog = 136;
inline constexpr int32_t kDPlayCallButton = 1095;
inline constexpr int32_t kDPlayAnswerButton = 1096;
// The modem's number when the setting names none.
inline constexpr int32_t kDPlayNumberDialog = 141;
inline constexpr int32_t kDPlayNumberEdit = 1011;

// The re-enumeration of dialogs 123 and 124.
inline constexpr int32_t kDPlayEnumTimer = 1;
inline constexpr uint32_t kDPlayEnumPeriodMs = 1000;

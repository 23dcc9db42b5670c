#pragma once
#include <string>
#include <string_view>

namespace platform {

// Turns a path as the game writes it (".\Missions\Airbase.dat", "SkyrendData\X.hrk",
// "playerdata//usaplayerdata.dat") into a path on disk. Separators '\' and '/' are one,
// ".\" and empty components are dropped. Paths below "PlayerData" go to the per-user
// player-data folder, every other relative path to the data root. Each component that
// exists on disk is matched case-insensitively; the rest are kept as written.
std::string ResolveGamePath(std::string_view gamePath);

// The data root (the read-only data tree) and the writable player-data folder; the
// latter is created on first use.
std::string DataRoot();
std::string PlayerDataDir();

bool FileExists(const std::string& path);

}  // namespace platform

#pragma once
#include <string>
#include <string_view>

namespace platform {

// Turns a path as the game writes it (".\Missions\Airbase.dat", "SkyrendData\X.hrk",
// "playerdata//usaplayerdata.dat") into a path on disk. Separators '\' and '/' are one,
// ".\" and empty components are dropped, ".." steps back one component. Paths below
// "PlayerData" go to the per-user player-data folder, every other relative path to the data
// root. Each component that exists on disk is matched case-insensitively; the rest are kept
// as written. A path whose ".." would climb above its folder is refused: the result is "",
// which no file has, and the log says why.
std::string ResolveGamePath(std::string_view gamePath);

// The data root (the read-only data tree), absolute: a relative setting is taken from the
// working folder; and the writable player-data folder, created on first use.
std::string DataRoot();
std::string PlayerDataDir();

// The program's start: true when the data root is a readable folder that holds the game's
// tree (its SkyrendData folder); else false with a text that names the folder and the reason.
bool CheckDataRoot(std::string* error);

// Why a file cannot be read, as the system says it ("No such file or directory",
// "Permission denied", "Is a directory"); "" when it can be.
std::string UnreadableReason(const std::string& path);
// Logs "cannot open PATH: REASON" for a file the game needed and could not open.
void LogOpenFailure(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace platform

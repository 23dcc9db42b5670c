#pragma once
// The mission's gun data file: a text member of "SkyrendData\TargetData.hrk" (under the world's
// data root) named by the mission's gun data name with ".txt" after it. Everything before the
// token "BeginData" is skipped; then each gun is a run of tokens: north, east, down, the name's
// words up to and including "$END", side ("USA" or another word), arc start and end, kind
// ("SAM" for a missile site), accuracy, magazine (-999 unlimited), reload time, the shot
// intervals at the firing range and at zero range, firing and tracking range, turn rate and
// damage limit.
class StationaryGunMgr;

inline constexpr const char* kTargetDataArchive = "SkyrendData\\TargetData.hrk";

// Appends the file's guns to the manager's list in file order; 1, or 0 after a report when the
// archive or the member is missing or "BeginData" never comes. The name is looked up by its part
// after the last '\' or '/', so the default "SkyrendData//TargetData//StationaryGunData" finds
// "StationaryGunData.txt".
int LoadStationaryGunData(StationaryGunMgr& manager, const char* gunDataName);

#pragma once
// Gun data files (the members of "SkyrendData\TargetData.hrk" that the missions name): free text
// before the token "BeginData", then every gun emplacement or missile site as a run of tokens,
// one a line: north, east, down (ft), its name's words and "$END", its side ("USA" or another
// word), its arc start and end (degrees), its kind word ("SAM" for a missile site), accuracy,
// magazine (-999 unlimited), reload time, shot interval at the firing range and at zero range
// (s), firing and tracking range (ft), turn rate (degrees per second) and damage limit.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kGunKindSam = "SAM";
inline constexpr const char* kGunKindTwin100 = "MJ100TWIN_GUN";
inline constexpr const char* kGunKindTwin50 = "TWINGUNMJ50_GUNTYPE";
inline constexpr int32_t kGunUnlimited = -999;

struct KitGun {
    float north = 0.0f, east = 0.0f, down = 0.0f;  // ft
    std::vector<std::string> name{"Gun"};
    std::string side = "USA";
    float arcStart = 1.0f, arcEnd = 360.0f;  // degrees
    std::string kind = kGunKindTwin50;
    float accuracy = 0.6f;
    int32_t magazine = 200;
    float reloadTime = 10.0f;        // s
    float intervalAtRange = 2.0f;    // s
    float intervalAtZero = 1.0f;     // s
    float firingRange = 15840.0f;    // ft
    float trackingRange = 26400.0f;  // ft
    float turnRate = 15.0f;          // degrees per second
    float damageLimit = 5.0f;
};

// The member's text: `preamble` lines, "BeginData", the guns in order. Refuses a preamble line
// holding "BeginData" or a tab, name words that are empty, hold a tab or a line break or are
// "$END", side and kind words that are not one token, values that are not finite, a magazine
// below 0 other than -999, and ranges of 0 or below.
bool BuildGunDataText(const std::vector<std::string>& preamble, const std::vector<KitGun>& guns, std::string& out,
                      std::string& error);

struct KitGunMember {
    std::string name;
    std::vector<std::string> preamble;
    std::vector<KitGun> guns;
};

// Reads the kit's source of the gun data (data/Targets/guns.txt, a text format of ours), '#' to
// the end of a line a comment:
//
//   member FILE                  starts a member; the lines up to the next member are its own
//   note TEXT                    a line of text before the data
//   site NAME SIDE KIND NORTH EAST DOWN ARCSTART ARCEND ACCURACY MAGAZINE RELOAD
//        INTERVAL_AT_RANGE INTERVAL_AT_ZERO FIRING_RANGE TRACKING_RANGE TURN_RATE DAMAGE
//                                the next gun; NAME's words are joined by '_' in the source
//
// Refuses unknown statements, wrong counts of numbers, a statement before the first member and
// a member listed twice, naming the line.
bool ParseGunSource(const std::string& source, std::vector<KitGunMember>& out, std::string& error);

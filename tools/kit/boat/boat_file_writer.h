#pragma once
// Boat files (the members of "SkyrendData\BoatsData.hrk"): a title token, then ten values each
// after its label, one token a line, no end mark. Units: feet, slugs.
#include <cstdint>
#include <string>
#include <vector>

struct KitBoatData {
    std::string title = "Boat";
    float mass = 1000.0f;  // slugs
    float inertia[3] = {1.0f, 1.0f, 1.0f};
    float length = 1000.0f;  // ft over which the hit zones are laid out
    float damageLimit = 100.0f;
    float zoneHalfSize[3] = {50.0f, 50.0f, 50.0f};  // ft along forward, right, down
    int32_t scoreValue = 0;                         // credits of the boat's destruction
};

// The member's text. Refuses a title that is empty or holds a tab or a line break (it must stay
// one token), values that are not finite, and a length, damage limit or zone half size of 0 or
// below.
bool BuildBoatFileText(const KitBoatData& data, std::string& out, std::string& error);

struct KitBoatMember {
    std::string name;
    KitBoatData data;
};

// Reads the kit's source of the boat files (data/Boats/boats.txt, a text format of ours), one
// member a line, '#' to the end of a line a comment:
//
//   boat FILE MASS INERTIA_F INERTIA_R INERTIA_D LENGTH DAMAGE HALF_LENGTH HALF_WIDTH HALF_HEIGHT SCORE
//
// The title is the file's name before its extension. Refuses other lines, wrong counts of
// numbers and a member listed twice, naming the line.
bool ParseBoatSource(const std::string& source, std::vector<KitBoatMember>& out, std::string& error);

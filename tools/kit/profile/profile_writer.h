#pragma once
#include <string>
#include <vector>

// The motion profile (".MDF") that sits beside a motion model: a profile (INI) text of motion
// sections, element sections and the "Bounding Boxes" section of the collision zones.

// One element section: the part it moves, how far and how fast, the marker parts that give
// its axes, and the elements that follow it.
struct ProfileElement {
    std::string section;
    std::string part;       // "Element": the part's name in the model, exactly
    int rotationRange = 0;  // degrees, 0 or more
    int linearRange = 0;    // hundredths of a foot
    int tenths = 0;         // duration, tenths of a second
    int rotationDirection = 0;
    int linearDirection = 0;
    std::string rotationAxis;  // marker part, empty for the default axis
    int rotationAxisRule = 0;  // 0 to 6
    std::string linearAxis;
    int linearAxisRule = 0;
    bool inStartingPosition = false;
    bool disableAfterMotion = false;
    std::vector<std::string> next;  // sections started when this one ends
};

// A motion kind (1 "GearDown" to 9 "Rudder") and the element sections it starts.
struct ProfileMotion {
    int kind = 0;
    std::vector<std::string> elements;
};

// A collision zone and the parts whose boxes make it.
struct ProfileZone {
    int zone = 0;
    std::vector<std::string> parts;
};

struct MotionProfileSource {
    std::vector<ProfileMotion> motions;
    std::vector<ProfileElement> elements;
    std::vector<ProfileZone> zones;
};

// The profile's text. Refuses what the game would read differently from what is meant: a
// kind outside 1 to 9, given twice or without elements, element sections named twice (without case) or like a
// fixed section, lists naming sections that do not exist, names the list splitting or the
// profile syntax would break, lists longer than the game's 254 characters, a negative
// rotation range, an axis rule outside 0 to 6, a zone given twice or without parts.
bool BuildMotionProfile(const MotionProfileSource& profile, std::string& out, std::string& error);

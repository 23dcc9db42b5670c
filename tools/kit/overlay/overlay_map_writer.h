#pragma once
// The overlay message map ".\SkyrendData\overlay_map.dat", a plain text file: each entry a line
// "OVL_<name>" and the line of its text; a '#' ends a text and starts a comment. The game
// numbers the entries in file order, from 0.
#include <string>
#include <vector>

struct KitOverlayEntry {
    std::string name;     // written after "OVL_"
    std::string text;     // at most 50 characters, no '#'
    std::string comment;  // written after the text as "   # comment"; none when empty
};

// The map's text: the header lines as comments, then the entries; lines end in CR LF. Refuses
// a text over 50 characters or with a '#', a line over 79 characters, and line breaks inside
// a field.
bool BuildOverlayMapText(const std::vector<std::string>& header, const std::vector<KitOverlayEntry>& entries,
                         std::string& out, std::string& error);

// Reads the kit's source of the map (data/Aircraft/overlay_map.txt, a text format of ours): one
// entry a line, "NAME | TEXT | COMMENT" (the comment and its bar may be left out; blanks around
// the fields are dropped); blank lines and lines starting with '#' are skipped.
bool ParseOverlaySource(const std::string& source, std::vector<KitOverlayEntry>& entries, std::string& error);

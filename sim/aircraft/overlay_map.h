#pragma once
// The overlay message map: the numbered short texts the player's aircraft shows when the pilot
// switches a mode. A plain text file of lines: an entry is a line beginning "OVL_" (the rest of
// it names the entry for the reader of the file only) followed by the line of its text, which
// ends at its first '#'. Entries are numbered in file order from 0; other lines are skipped.
#include <string>

inline constexpr const char* kOverlayMapPath = ".\\SkyrendData\\overlay_map.dat";
inline constexpr int kOverlayMapEntries = 35;
inline constexpr int kOverlayTextBytes = 51;  // 50 characters and the terminator

using OverlayMessageTable = char[kOverlayMapEntries][kOverlayTextBytes];

// Reads the map at `diskPath` into `table`; entries the file does not give are left as they
// are, entries past the 35th are dropped. A line is cut to 79 characters (the rest of it is
// not a line of its own) and a carriage return before its line feed belongs to no text.
// False when the file cannot be opened.
bool ReadOverlayMap(const std::string& diskPath, OverlayMessageTable& table);

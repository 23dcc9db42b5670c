#pragma once
// Cockpit overlay files (the members of "SkyrendData\CockpitViewOvrlayData.hrk", one for each
// flyable type): free text up to the token "Begin", then one token a line in this order: a
// caption and the cockpit label, a caption and the view count, then each view: its label, a
// caption and "TRUE" when it has a panel (any other word when not), a caption and the panel
// picture's name below "RealTimeArtWork\", a caption and the panel's x and y, a caption and its
// width and height, a caption and the device count, a caption and four viewport values (the
// last the height in rows of the 3-D picture while the view is shown), then the devices: each
// its label and what follows it (RADAR and TTW_INFO nothing, TSD_MAP a caption and the placement
// flag, COCKPIT a caption and the layout mode, COM_PANEL_DEVICE a caption and its integer,
// TSD_OWNSHIP a caption and the point x, y and a caption and the rectangle left, top, right,
// bottom, DAMAGE 16 tokens).
//
// The kit's source (data/Cockpits/*.txt, a text format of ours) describes one cockpit family, a
// group of types that share their views; '#' to the end of a line is a comment:
//
//   member FILE LABEL              a member of the family: its file name and cockpit label
//   view LABEL PICTURE X Y W H P   the next view: its panel picture ("none": no panel), the
//                                  panel's place and size in pixels, and P, the rows of the 3-D
//                                  picture while the view is shown
//   device LABEL [NUMBERS]         a device of the view before it, with the numbers its label
//                                  takes (above), in that order
//
// Every member gets every view of its family.
#include <cstdint>
#include <string>
#include <vector>

struct KitOverlayDevice {
    std::string label;
    int32_t number = 0;         // TSD_MAP placement flag, COCKPIT layout mode, COM_PANEL_DEVICE integer
    int32_t point[2] = {};      // TSD_OWNSHIP x, y
    int32_t rectangle[4] = {};  // TSD_OWNSHIP left, top, right, bottom
};

struct KitOverlayView {
    std::string label;
    bool panel = false;
    std::string picture = "none";                 // below "RealTimeArtWork\"
    int32_t x = 0, y = 0, width = 0, height = 0;  // pixels
    int32_t pictureRows = 480;                    // the 3-D picture's height
    std::vector<KitOverlayDevice> devices;
};

struct KitCockpitMember {
    std::string name;  // the member's file name, "VorurOdod.txt"
    std::string cockpit;
    std::vector<std::string> preamble;
    std::vector<KitOverlayView> views;
};

// The labels the file takes.
extern const std::vector<std::string> kKitCockpitLabels, kKitViewLabels, kKitDeviceLabels;

// The member's text, lines ending in CR LF. Refuses labels in none of the tables, tokens that
// are empty, hold a tab or a line break or are longer than 255 characters, a picture name that
// does not fit below "RealTimeArtWork\", a preamble line holding "Begin" or a separator, a
// panel of no size or a 3-D picture of no rows.
bool BuildCockpitOverlayText(const KitCockpitMember& member, std::string& out, std::string& error);

// Reads one family's source into its members; refuses unknown statements and labels, wrong
// counts of numbers, a device before the first view, a family without members or views and a
// member listed twice, naming the line.
bool ParseCockpitSource(const std::string& source, std::vector<KitCockpitMember>& out, std::string& error);

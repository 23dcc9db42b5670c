// The cockpit overlay file: which member a visual type reads, the label tables, and the reader
// that fills the view records and makes their devices.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/kernel/app_services.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "cockpit/overlay/overlay_object.h"

namespace {

constexpr const char* kArchive = "SkyrendData\\CockpitViewOvrlayData.hrk";
// Length of a DAMAGE entry after its label; the tokens are skipped to reach the next device.
constexpr int kDamageTokens = 16;

struct Label {
    const char* word;
    int32_t value;
};

// Both gunner words give cockpit type 0, and 7 to 10 have no word.
constexpr Label kCockpitLabels[] = {
    {"VORURODOD", 0},     {"VORURODODB", 1},    {"VORURODOD2", 2},        {"RIDEZIRE", 3},
    {"RIDEZIREDELTA", 4}, {"SUPERRIDEZIRE", 5}, {"VURERAVODE", 6},        {"DOZIZE", 11},
    {"DIDUREZIRI", 12},   {"DURIDEV", 13},      {"VURERAVODE_GUNNER", 0}, {"DURIDEV_GUNNER", 0},
};

// The values index COverlayObject's views directly, so that array has to reach at least 22.
constexpr Label kViewLabels[] = {
    {"FRONT", 0},    {"FRONT_DOWN", 1}, {"FRONT_UP", 2},      {"RIGHT_FRONT", 3}, {"RIGHT_FRONT_UP", 4}, {"RIGHT", 5},
    {"RIGHT_UP", 6}, {"RIGHT_REAR", 7}, {"RIGHT_REAR_UP", 8}, {"LEFT_FRONT", 9},  {"LEFT_FRONT_UP", 10}, {"LEFT", 11},
    {"LEFT_UP", 12}, {"LEFT_REAR", 13}, {"LEFT_REAR_UP", 14}, {"MAP", 17},        {"COM_PANEL", 22},
};

constexpr Label kDeviceLabels[] = {
    {"RADAR", kDeviceRadar},
    {"TSD_MAP", kDeviceTsdMap},
    {"TTW_INFO", kDeviceTtwInfo},
    {"TSD_OWNSHIP", kDeviceTsdOwnship},
    {"COCKPIT", kDeviceCockpit},
    {"DAMAGE", kDeviceDamage},
    {"COM_PANEL_DEVICE", kDeviceComPanel},
};

struct OverlayFile {
    uint32_t visualType;
    const char* member;
};

constexpr OverlayFile kOverlayFiles[] = {
    {0, "SkyrendData\\CockpitViewOvrLayData\\VorurOdod.txt"},
    {1, "SkyrendData\\CockpitViewOvrLayData\\VorurOdodB.txt"},
    {3, "SkyrendData\\CockpitViewOvrLayData\\RideZire.txt"},
    {4, "SkyrendData\\CockpitViewOvrLayData\\RideZireDelta.txt"},
    {5, "SkyrendData\\CockpitViewOvrLayData\\SuperRideZire.txt"},
    {6, "SkyrendData\\CockpitViewOvrLayData\\VureraVode.txt"},
    {11, "SkyrendData\\CockpitViewOvrLayData\\Dozize.txt"},
    {12, "SkyrendData\\CockpitViewOvrLayData\\Mamba.txt"},
    {13, "SkyrendData\\CockpitViewOvrLayData\\Duridev.txt"},
};
// Used for visual type 2 and any other number the table lacks.
constexpr const char* kOtherTypesFile = "SkyrendData\\CockpitViewOvrLayData\\VorurOdod2.txt";

// Compares whole words with case. The empty word read at the end of a member matches no entry, so
// a file cut short ends up as -1 too.
template <size_t N>
int32_t Match(const Label (&table)[N], const char* label) {
    for (const Label& entry : table)
        if (std::strcmp(entry.word, label) == 0) return entry.value;
    return -1;
}

// The rest of the run depends on the file: the program is asked to end with an error.
bool Unmatched(const char* text) {
    MessageReport("%s", text);
    QuitOnError();
    return false;
}

// The next token as a string, empty at the end of the member.
const char* NextWord(CHarrikIFStream& in, char (&buffer)[256]) {
    // Cleared first, so a read that stores nothing leaves an empty word and not the previous one.
    buffer[0] = '\0';
    in.ReadString(buffer);
    return buffer;
}

// Captions are not compared with anything: the format goes by position, and one token too many or
// too few shifts every value after it.
void SkipCaption(CHarrikIFStream& in) { in.ReadToken(); }

}  // namespace

const char* OverlayFileForVisualType(uint32_t visualType) {
    for (const OverlayFile& f : kOverlayFiles)
        if (f.visualType == visualType) return f.member;
    return kOtherTypesFile;
}

int32_t MapLabelToCockpit(const char* label) { return Match(kCockpitLabels, label); }
int32_t MapLabelToView(const char* label) { return Match(kViewLabels, label); }
int32_t MapLabelToDevice(const char* label) { return Match(kDeviceLabels, label); }

// Finds Begin, then reads the cockpit type, the view count and that many view blocks. Returns 1
// when all were read and 0 on failure; views filled before the failure keep their data and
// devices. overlayFileName has to be set beforehand.
int COverlayObject::ReadOverlayData() {
    HarrikFile archive;
    if (!archive.Open((std::string(World()->dataRoot) + kArchive).c_str(), 1)) {
        MessageReport("COverlayObject:  Cannot find file CockpitViewOvrlayData.hrk");
        return 0;
    }
    // Declared after the archive it reads from, so it is destroyed first.
    CHarrikIFStream in;
    if (!in.Open(overlayFileName, &archive)) return 0;

    bool begun = false;
    // Past the end every token reads as empty, so the search stops there.
    while (!begun && !in.AtEnd()) begun = in.ReadToken() && std::strcmp(in.Token(), "Begin") == 0;
    if (!begun) {
        MessageReport("COverlayObject:  No Begin in %s", overlayFileName);
        return 0;
    }
    char word[256];
    SkipCaption(in);
    const int32_t cockpitType = MapLabelToCockpit(NextWord(in, word));
    if (cockpitType < 0)
        return Unmatched("COverlayObject::MapLabelToCockpit\nUnable to Match Cockpit Type\nCheckDataFile");
    int32_t viewCount = 0;
    SkipCaption(in);
    in.ReadInt(viewCount);
    // The placement flag a radar takes: the last integer a situation map, instrument panel or
    // com panel entry read; none read yet gives the lower placement.
    int32_t lastInteger = 0;
    // lastInteger is handed on from block to block and not reset for each view, so the order of
    // entries matters: a RADAR after a TSD_MAP that read 1 gets 1, even in a later view.
    for (int32_t i = 0; i < viewCount; ++i)
        if (!ReadViewBlock(in, cockpitType, lastInteger)) return 0;
    return 1;
}

// Reads one view in the file's fixed order: label, artwork flag and name, position, size, device
// count, viewport, devices. A repeated label overwrites the fields, but its devices join those
// already in the list.
bool COverlayObject::ReadViewBlock(CHarrikIFStream& in, int32_t cockpitType, int32_t& lastInteger) {
    char word[256];
    const int32_t number = MapLabelToView(NextWord(in, word));
    if (number < 0) return Unmatched("COverlayObject::MapLabelToView\nUnable to Match View Type\nCheck Data File");
    COverlayView& view = views[number];
    SkipCaption(in);
    // Just the exact word TRUE counts; anything else, a missing word included, means no artwork.
    view.hasArtwork = std::strcmp(NextWord(in, word), "TRUE") == 0 ? 1 : 0;
    SkipCaption(in);
    std::snprintf(view.artworkName, sizeof view.artworkName, "%s", NextWord(in, word));
    // Drops a bitmap loaded under the earlier name, which would no longer match.
    view.artwork.reset();
    SkipCaption(in);
    in.ReadInt(view.x).ReadInt(view.y);
    SkipCaption(in);
    in.ReadInt(view.width).ReadInt(view.height);
    SkipCaption(in);
    // Counts entries in the file, not devices made: TTW_INFO and DAMAGE entries are included, so
    // the list can be shorter.
    in.ReadInt(view.deviceCount);
    SkipCaption(in);
    for (int32_t& value : view.viewport) in.ReadLong(value);
    for (int32_t d = 0; d < view.deviceCount; ++d)
        if (!ReadDevice(in, view, cockpitType, lastInteger)) return false;
    return true;
}

// Returns false just for an unknown label. An entry that was read but made no device still returns
// true, so the view goes on with the next one.
bool COverlayObject::ReadDevice(CHarrikIFStream& in, COverlayView& view, int32_t cockpitType, int32_t& lastInteger) {
    char word[256];
    OverlayDeviceSpec spec;
    spec.kind = MapLabelToDevice(NextWord(in, word));
    spec.cockpitType = cockpitType;
    // Each case has to consume exactly the tokens of its kind, or the next label is read from the
    // wrong place.
    switch (spec.kind) {
        case kDeviceRadar: break;
        case kDeviceTsdMap:
        case kDeviceCockpit:
        case kDeviceComPanel:
            SkipCaption(in);
            in.ReadInt(lastInteger);
            break;
        // This entry is a label alone, so there is nothing more to read.
        case kDeviceTtwInfo: return true;
        case kDeviceTsdOwnship:
            SkipCaption(in);
            in.ReadLong(spec.point.x).ReadLong(spec.point.y);
            SkipCaption(in);
            in.ReadLong(spec.rectangle.left).ReadLong(spec.rectangle.top);
            in.ReadLong(spec.rectangle.right).ReadLong(spec.rectangle.bottom);
            break;
        case kDeviceDamage:
            for (int i = 0; i < kDamageTokens; ++i) in.ReadToken();
            return true;
        default: return Unmatched("COverlayObject::MapLabelToDevice\nUnable to Match Device\nCheck Data File");
    }
    // A radar entry holds no integer of its own, so it takes the one carried over; the kinds that
    // read one have just stored it there.
    spec.number = lastInteger;
    // With no maker registered, or when the maker returns null, the entry is simply passed over. A
    // device the list refuses still belongs to this function and is deleted here.
    if (OverlayDeviceMaker make = FindOverlayDevice(spec.kind))
        if (COverlayDevice* device = make(World(), spec); device && !view.devices.AddTail(device)) delete device;
    return true;
}

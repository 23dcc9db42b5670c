// The overlay message map: data/Aircraft/overlay_map.txt becomes ".\SkyrendData\overlay_map.dat".
#include <cstdio>

#include "platform/base/atomic_file.h"
#include "tools/datakit/datakit.h"
#include "tools/kit/overlay/overlay_map_writer.h"

// Nothing is written until the whole text has been built, so a faulty source leaves an existing
// output file as it was.
bool BuildOverlayMap(const DataKitContext& context) {
    const char* sourceName = "Aircraft/overlay_map.txt";
    std::string source, text, error;
    if (!context.ReadSource(sourceName, source)) return false;
    // Passed to the text builder along with the entries, for whoever opens the generated file.
    const std::vector<std::string> header = {
        "The overlay message map: the texts the player's aircraft shows, numbered in",
        "file order from 0. Each entry is a line OVL_<name> and the line of its text;",
        "a '#' ends the text and starts a comment, which gives the entry's number."};
    std::vector<KitOverlayEntry> entries;
    // Parsing must succeed before building, since it fills the entries; either failure leaves its
    // reason in error.
    if (!ParseOverlaySource(source, entries, error) || !BuildOverlayMapText(header, entries, text, error)) {
        std::fprintf(stderr, "datakit: %s: %s\n", context.Source(sourceName).c_str(), error.c_str());
        return false;
    }
    const std::string out = context.Out("SkyrendData/overlay_map.dat");
    // The write returns only success or failure, so the message names the path instead of a
    // reason.
    if (!platform::WriteFileAtomically(out, text.data(), text.size())) {
        std::fprintf(stderr, "datakit: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

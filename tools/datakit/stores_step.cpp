// The store tables: data/Aircraft/stores_data.txt becomes the two scrambled text members of
// "SkyrendData\StoresData.hrk".
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datakit/datakit.h"
#include "tools/kit/archive/hrk_writer.h"
#include "tools/kit/stores/stores_data_writer.h"

// Nothing is written until the source has parsed and both texts and the key are ready, so a bad
// source leaves an existing archive alone.
bool BuildStoresData(const DataKitContext& context) {
    const std::string sourceName = "Aircraft/stores_data.txt";
    std::string source, error;
    if (!context.ReadSource(sourceName, source)) return false;
    KitStoresData data;
    ScrambleKey key;
    std::string intText, extText;
    // The chain stops at the first failure, so the texts are built from data that parsed and the
    // error is that of the call that failed.
    if (!ParseStoresSource(source, data, error) || !BuildIntStoreText(data, intText, error) ||
        !BuildExtStoreText(data, extText, error) || !ArchiveScrambleKey(key, error)) {
        std::fprintf(stderr, "datakit: %s: %s\n", context.Source(sourceName).c_str(), error.c_str());
        return false;
    }
    // Holds the key by reference, so it may be called only once the key has been filled in above.
    auto member = [&key](const char* name, const std::string& text) {
        return HrkMember{name, ScrambleText(std::vector<uint8_t>(text.begin(), text.end()), key)};
    };
    if (!WriteHrkArchive(context.Out("SkyrendData/StoresData.hrk"),
                         {member("IntStoreData.txt", intText), member("ExtStoreData.txt", extText)}, error)) {
        std::fprintf(stderr, "datakit: %s\n", error.c_str());
        return false;
    }
    return true;
}

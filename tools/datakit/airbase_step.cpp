// The airbases of the islands: data/Missions/airbases.txt becomes "Missions\Airbase.dat".
#include <cstdio>

#include "platform/base/atomic_file.h"
#include "tools/datakit/datakit.h"
#include "tools/kit/airbase/airbase_file_writer.h"

// Returns false at the first step that fails. Nothing is written until the whole source has been
// parsed and built, so a faulty source leaves the output file untouched.
bool BuildAirbaseData(const DataKitContext& context) {
    std::string sourcePath = context.Source("Missions/airbases.txt");
    std::string source;
    if (!context.ReadSource("Missions/airbases.txt", source)) return false;
    std::vector<AirbaseFileRecord> records;
    std::string text, error;
    // The builder runs only on records that parsed, so error holds the message of whichever step
    // failed.
    if (!ParseAirbaseSource(source, records, error) || !BuildAirbaseFile(records, text, error)) {
        std::fprintf(stderr, "datakit: %s: %s\n", sourcePath.c_str(), error.c_str());
        return false;
    }
    std::string out = context.Out("Missions/Airbase.dat");
    if (!platform::WriteFileAtomically(out, text.data(), text.size())) {
        std::fprintf(stderr, "datakit: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

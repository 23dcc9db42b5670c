// The airbases of the islands: data/Missions/airbases.txt becomes "Missions\Airbase.dat".
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/base/paths.h"
#include "tools/datakit/datakit.h"
#include "tools/kit/airbase_file_writer.h"

bool BuildAirbaseData(const DataKitContext& context) {
    std::string sourcePath = context.Source("Missions/airbases.txt");
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "datakit: cannot read %s\n", sourcePath.c_str());
        return false;
    }
    std::stringstream source;
    source << in.rdbuf();
    std::vector<AirbaseFileRecord> records;
    std::string text, error;
    if (!ParseAirbaseSource(source.str(), records, error) || !BuildAirbaseFile(records, text, error)) {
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

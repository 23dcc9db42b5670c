// datakit SOURCE_DIR OUT_DIR: builds the sample data tree from the sources in data/.
#include "tools/datakit/datakit.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

// Creating folders that already exist does no harm, but a failure throws. The path must be
// relative, since joining an absolute one would discard outDir.
std::string DataKitContext::Out(const std::string& relative) const {
    std::filesystem::path path = std::filesystem::path(outDir) / relative;
    std::filesystem::create_directories(path.parent_path());
    return path.string();
}

// Binary mode keeps line endings as stored. On failure the caller's text is left untouched; an
// empty file gives an empty text and true.
bool DataKitContext::ReadSource(const std::string& relative, std::string& text) const {
    std::string path = Source(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "datakit: cannot read %s\n", path.c_str());
        return false;
    }
    std::stringstream source;
    source << in.rdbuf();
    text = source.str();
    return true;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: datakit SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    DataKitContext context{argv[1], argv[2]};
    std::filesystem::create_directories(context.outDir);
    // The table ends at an entry with a null name. The first failing step stops the run with exit
    // code 1.
    for (const DataKitStepEntry* step = kDataKitSteps; step->name; ++step) {
        if (!step->run(context)) {
            std::fprintf(stderr, "datakit: step \"%s\" failed\n", step->name);
            return 1;
        }
    }
    return 0;
}

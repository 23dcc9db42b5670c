// The target database: a database that reads holds elements whose ids are their indexes and
// whose damage limits are not negative, and groups whose counted limits fit in 32 bits.
#include <cstring>
#include <sstream>
#include <string>

#include "app/archive/stream_readers.h"
#include "render/target/target_database.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Folder();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    char magic[256];
    StreamReadString(in, magic);
    if (std::strcmp(magic, "TDB") != 0) return 0;
    TargetDatabase database;
    if (!ReadTargetDatabase(in, database)) return 0;
    for (const TdbGroupRecord& group : database.groups) {
        int64_t total = 0;
        for (size_t i = 0; i < group.elements.size(); ++i) {
            fuzz::Require(group.elements[i].id == int32_t(i));
            const int32_t limit = ResolvedDamageLimit(database, group.elements[i]);
            fuzz::Require(limit >= 0);
            if (group.elements[i].counted) total += limit;
        }
        fuzz::Require(total <= INT32_MAX);
    }
    return 0;
}

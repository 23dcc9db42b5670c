/*
 * Opens the store archive for its readers and reads the internal-store table, whose values are
 * found by position alone.
 */
#include "sim/stores/store_files.h"

#include <string>

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "sim/typedata/positional_reader.h"

int OpenStoreArchive(const CGameWorld& world, HarrikFile& archive) {
    // Joined without a separator, so a non-empty data root must end with its own.
    const std::string path = std::string(world.dataRoot) + kStoresArchive;
    return archive.Open(path.c_str(), 1);
}

int ReadInternalStoreTable(const CGameWorld& world, float (&interval)[kIntStoreRows],
                           float (&fuelCost)[kIntStoreRows]) {
    HarrikFile archive;
    if (!OpenStoreArchive(world, archive)) {
        MessageReport("CAero - Cannot find file StoresData.hrk!");
        return 0;
    }
    CHarrikIFStream stream;
    if (!stream.Open(kIntStoreMember, &archive)) return 0;
    PositionalReader in(stream, "IntStoreData.txt");
    in.SkipLabels(1);
    for (int kind = 0; kind < kIntStoreRows; ++kind) {
        // Each kind takes six tokens after the single leading one: kind 0's interval is token 5
        // and its cost token 7, kind 1's interval token 11.
        in.SkipLabels(3);
        in.ReadFloat(interval[kind]);
        in.SkipLabels(1);
        in.ReadFloat(fuelCost[kind]);
    }
    stream.Close();
    return 1;
}

/*
 * Fills the external-store rows from a text member of the store archive, strictly by token
 * position, in file order.
 */
#include "sim/stores/ext_store_data.h"

#include "app/archive/harrik_file.h"
#include "app/archive/harrik_ifstream.h"
#include "app/report/message_report.h"
#include "sim/typedata/positional_reader.h"

CInitExtStoreData::CInitExtStoreData(const CGameWorld& world) {
    HarrikFile archive;
    if (!OpenStoreArchive(world, archive)) {
        MessageReport("CInitExtStoreData:  Cannot find SkyrendData\\StoresData.hrk");
        return;
    }
    CHarrikIFStream stream;
    if (!stream.Open(kExtStoreMember, &archive)) return;
    PositionalReader in(stream, "ExtStoreData.txt");
    // One leading token is skipped, then each row takes 14: two labels and six label-value pairs.
    // Eight rows make 113 tokens in all, so an added or dropped token shifts every value after it.
    in.SkipLabels(1);
    for (Row& row : rows_) {
        in.SkipLabels(2);
        // Six pairs of a label and a value: A, D, E and F floats, B and C ints.
        auto real = [&in](float& value) {
            in.SkipLabels(1);
            in.ReadFloat(value);
        };
        auto whole = [&in](int32_t& value) {
            in.SkipLabels(1);
            in.ReadInt(value);
        };
        real(row.externalFuel);
        whole(row.rounds);
        whole(row.roundsPerRelease);
        real(row.releaseInterval);
        real(row.launchSpeed);
        real(row.weight);
    }
    stream.Close();
}

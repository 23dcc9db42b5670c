// Damaged store tables: every cut and a few hundred seeded corruptions of valid members read
// without a fault and leave every value finite.
#include "tests/fixtures/damaged_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/kernel/game_world.h"
#include "sim/stores/ext_store_data.h"
#include "sim/stores/store_files.h"
#include "tests/sim/type_data_fixture.h"
#include "tools/kit/stores/stores_data_writer.h"

namespace {

struct DamagedStoreTables : fixtures::TypeDataRoot {
    // Only a few rows are filled; the others keep the defaults of KitStoresData.
    KitStoresData Valid() const {
        KitStoresData d;
        d.kinds[1] = {"Light gun", 0.08f, 0.7f};
        d.types[2] = {"Gun pod", 0.0f, 300, 1, 0.1f, 2800.0f, 420.0f};
        d.types[7] = {"Cannon", 15.0f, 40, 2, 0.2f, 2400.0f, 600.0f};
        return d;
    }
    CGameWorld world;
};

TEST_F(DamagedStoreTables, CutAndCorruptedInternalTablesLeaveEveryValueFinite) {
    std::string text, error;
    ASSERT_TRUE(BuildIntStoreText(Valid(), text, error)) << error;
    // The labels are cut to one letter because the sweep writes and reads an archive for each
    // copy, and long labels would add many cuts that test nothing new.
    fixtures::SweepDamagedCopies(
        fixtures::Bytes(ShortLabels(text)), 0x57A1, 200, [&](const std::vector<uint8_t>& bytes) {
            // Only the member's text is damaged. The archive around it is built afresh and stays
            // well formed, so the reader does reach the table.
            WriteArchive("SkyrendData/StoresData.hrk", {{"IntStoreData.txt", std::string(bytes.begin(), bytes.end())}});
            float interval[6] = {}, cost[6] = {};
            // A damaged table still counts as read: the result is 1 as long as the member is
            // found, whatever its text holds.
            ASSERT_EQ(ReadInternalStoreTable(world, interval, cost), 1);
            for (int k = 0; k < 6; ++k) EXPECT_TRUE(std::isfinite(interval[k]) && std::isfinite(cost[k]));
            // Damaged copies may raise reports, which are dropped here so they don't pile up over
            // the sweep.
            reports.Clear();
        });
}

TEST_F(DamagedStoreTables, CutAndCorruptedExternalTablesLeaveEveryValueFinite) {
    std::string text, error;
    ASSERT_TRUE(BuildExtStoreText(Valid(), text, error)) << error;
    fixtures::SweepDamagedCopies(
        fixtures::Bytes(ShortLabels(text)), 0x57A2, 200, [&](const std::vector<uint8_t>& bytes) {
            WriteArchive("SkyrendData/StoresData.hrk", {{"ExtStoreData.txt", std::string(bytes.begin(), bytes.end())}});
            const CInitExtStoreData table(world);
            // Goes one past the table at both ends: types 1 to 7 have rows, while -1, 0 and 8 have
            // to give finite values too.
            for (int32_t t = -1; t <= 8; ++t)
                EXPECT_TRUE(std::isfinite(table.GetFloatA(t)) && std::isfinite(table.GetFloatD(t)) &&
                            std::isfinite(table.GetFloatE(t)) && std::isfinite(table.GetFloatF(t)));
            reports.Clear();
        });
}

}  // namespace

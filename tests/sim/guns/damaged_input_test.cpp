// Damaged gun data files: every cut and a few hundred seeded corruptions of a valid file load
// without a fault, and every gun loaded holds finite values.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/guns/gun_data_loader.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/sim/guns/gun_fixture.h"
#include "tools/kit/guns/gun_data_writer.h"

namespace {

struct DamagedGunData : fixtures::GunScene {};

TEST_F(DamagedGunData, CutAndCorruptedFilesLoadOnlyFiniteGuns) {
    KitGun gun, sam;
    gun.name = {"Gun", "One"};
    sam.kind = kGunKindSam;
    sam.magazine = kGunUnlimited;
    std::string text, error;
    ASSERT_TRUE(BuildGunDataText({"Guns"}, {gun, sam, gun}, text, error)) << error;
    fixtures::SweepDamagedCopies(fixtures::Bytes(text), 0x6A45, 300, [&](const std::vector<uint8_t>& bytes) {
        WriteArchive("SkyrendData/TargetData.hrk", {{"Guns.txt", std::string(bytes.begin(), bytes.end())}});
        manager->guns.clear();
        LoadStationaryGunData(*manager, "Guns");
        EXPECT_LE(manager->guns.size(), 3u);
        for (const auto& g : manager->guns) {
            EXPECT_TRUE(std::isfinite(g->position.x) && std::isfinite(g->firingRange) && std::isfinite(g->arcEnd));
            EXPECT_EQ(g->name[kGunNameSize - 1], '\0');
        }
        reports.Clear();
    });
}

}  // namespace

// The gun and damage geometry going from one aircraft into another of its type: the tables it
// reads and writes, and what the taking aircraft keeps of its own.
#include "sim/aircraft/gun_damage_geometry.h"

#include <gtest/gtest.h>

#include "sim/aircraft/plane_object.h"
#include "tests/sim/scene_fixture.h"

namespace {

// Copies the gun and damage geometry from one aircraft to another of the same model and checks
// which fields arrive. GunDamageGeometryOf reads the owner's chosen gun tables and
// TakeGunDamageGeometry writes them into the same tables of the copy. Damage limits, hit boxes,
// gun kinds and launch offsets go across with either choice.
struct Geometry : fixtures::SimScene {
    void SetUp() override {
        SimScene::SetUp();
        AddModel(3);
    }
    CPlaneObject* Make() { return new CPlaneObject(&k.world, &k.executeList, &k.postOffice, scene, 3, 0); }
};

TEST_F(Geometry, GoesBetweenTheNamedTablesAndLeavesTheOthersAndStoreTypeZero) {
    // Each pass makes a fresh pair, because the checks count on untouched fields still holding
    // their first values.
    for (const GunTables tables : {GunTables::Working, GunTables::AeroData}) {
        const bool working = tables == GunTables::Working;
        CPlaneObject* owner = Make();
        owner->damageLimit = 45.0f;
        owner->hitBoxHalfExtent[2] = 6.0f;
        owner->gunStationCount = 3;
        owner->gunKind[7] = 4;
        owner->gunPosition[7] = {1, 2, 3};
        owner->gunFilePosition[7] = {4, 5, 6};
        owner->gunMuzzleSpeed[0] = 2800.0f;
        owner->gunFileMuzzleSpeed[0] = 2600.0f;
        owner->gunTurret[2] = 1;
        owner->gunFileTurret[2] = 2;
        owner->rightLaunchOffset[7] = {7, 8, 9};
        owner->leftMount[0] = {9, 9, 9};

        CPlaneObject* copy = Make();
        // Marks both position tables, so that the one not chosen can be seen to keep its -1.
        copy->gunPosition[7] = copy->gunFilePosition[7] = {-1, -1, -1};
        // The owner has no store hung, so its mount of 9 must not replace this 5.
        copy->leftMount[0] = {5, 5, 5};
        copy->hungWingStoreType = copy->hungCenterStoreType = 3;
        copy->TakeGunDamageGeometry(owner->GunDamageGeometryOf(tables), tables);

        SCOPED_TRACE(working ? "working tables" : "aero data tables");
        EXPECT_EQ(copy->damageLimit, 45.0f);
        EXPECT_EQ(copy->hitBoxHalfExtent[2], 6.0f);
        EXPECT_EQ(copy->gunStationCount, 3);
        EXPECT_EQ(copy->gunKind[7], 4);
        // The owner's two tables differ, 3 against 6, so a mix-up between them would show.
        EXPECT_EQ(copy->gunPosition[7].z, working ? 3.0f : -1.0f);
        EXPECT_EQ(copy->gunFilePosition[7].z, working ? -1.0f : 6.0f);
        EXPECT_EQ(copy->gunMuzzleSpeed[0], working ? 2800.0f : 0.0f);
        EXPECT_EQ(copy->gunFileMuzzleSpeed[0], working ? 0.0f : 2600.0f);
        EXPECT_EQ(copy->gunTurret[2], working ? 1 : 0);
        EXPECT_EQ(copy->gunFileTurret[2], working ? 0 : 2);
        EXPECT_EQ(copy->rightLaunchOffset[7].y, 8.0f);
        EXPECT_EQ(copy->leftMount[0].x, 5.0f) << "no store, no geometry";
        EXPECT_EQ(copy->hungWingStoreType, 0) << "the stores hang again";
        EXPECT_EQ(copy->hungCenterStoreType, 0);
    }
}

}  // namespace

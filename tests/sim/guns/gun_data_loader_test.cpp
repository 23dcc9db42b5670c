// The gun data file: its three failures, the text before the data, every field of a gun, the
// name joined and cut to its field, the mission's default name with forward slashes, a gun cut
// off by the end of the file, and a firing range that would divide the rate by nothing.
#include "sim/guns/gun_data_loader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sim/guns/gun_fixture.h"
#include "tools/kit/guns/gun_data_writer.h"

namespace {

// Text goes on after a failed build, so a test shows the writer's error and then works with
// whatever text there is. WriteGuns stores it as Guns.txt, the member that a load of "Guns" looks
// for.
struct GunDataLoader : fixtures::GunScene {
    static std::string Text(const std::vector<KitGun>& guns, const std::vector<std::string>& preamble = {"Guns"}) {
        std::string text, error;
        EXPECT_TRUE(BuildGunDataText(preamble, guns, text, error)) << error;
        return text;
    }
    void WriteGuns(const std::string& text) { WriteArchive("SkyrendData/TargetData.hrk", {{"Guns.txt", text}}); }
};

// The cases share one scene and run in order. The one without an archive has to stay first,
// because the later ones write TargetData.hrk and nothing removes it between cases.
TEST_F(GunDataLoader, EachFailureIsReportedAndLoadsNothing) {
    struct Case {
        bool archive;
        std::string member, text, report;
    };
    const Case cases[] = {
        {false, "", "", "LoadStationaryGunData:  Cannot find file TargetData.hrk"},
        {true, "Other.txt", "BeginData\r\n", "LoadStationaryGunData: Could not find the gun Data file: Guns.txt"},
        {true, "Guns.txt", "No data\r\nhere\r\n",
         "LoadStationaryGunData: Never encountered a 'BeginData' flag in GunDatafile Guns.txt:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        if (c.archive) WriteArchive("SkyrendData/TargetData.hrk", {{c.member, c.text}});
        // The list of reports is compared whole, so what an earlier case reported must go first.
        reports.Clear();
        EXPECT_EQ(LoadStationaryGunData(*manager, "Guns"), 0);
        EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
        EXPECT_TRUE(manager->guns.empty());
    }
}

// The text before the data holds "BeginDat", one letter short of the flag, so a loader that took a
// partial match would start reading too early and fail on "Kind".
TEST_F(GunDataLoader, GunsAreReadInFileOrderAfterBeginData) {
    KitGun sam;
    sam.north = 100;
    sam.east = -200;
    sam.down = -12;
    sam.name = {"Radar", "Site"};
    sam.side = "DADUZ";
    sam.arcStart = 90;
    sam.arcEnd = 270;
    sam.kind = kGunKindSam;
    sam.accuracy = 0.7f;
    sam.magazine = 12;
    sam.reloadTime = 30;
    sam.intervalAtRange = 8;
    sam.intervalAtZero = 6;
    sam.firingRange = 26400;
    sam.trackingRange = 39600;
    sam.turnRate = 30;
    sam.damageLimit = 6;
    KitGun gun;
    gun.kind = kGunKindTwin100;
    gun.magazine = kGunUnlimited;
    WriteGuns(Text({sam, gun}, {"North East Down Name", "BeginDat", "Kind"}));
    ASSERT_EQ(LoadStationaryGunData(*manager, "Guns"), 1);
    EXPECT_TRUE(Reports().empty());
    ASSERT_EQ(manager->guns.size(), 2u);
    const CStationaryGun& s = *manager->guns[0];
    EXPECT_FLOAT_EQ(s.position.x, 100.0f);
    EXPECT_FLOAT_EQ(s.position.y, -200.0f);
    EXPECT_FLOAT_EQ(s.position.z, -12.0f);
    // The words of the name are joined without a space, and the stored name ends in $END.
    EXPECT_STREQ(s.name, "RadarSite$END");
    EXPECT_EQ(s.side, 1);
    // The file's kind becomes one of two kinds in memory, and the muzzle speed goes with it: 1000
    // for a missile site, 15000 for the gun below.
    EXPECT_EQ(s.kind, kGunKindMissileSite);
    EXPECT_FLOAT_EQ(s.muzzleSpeed, 1000.0f);
    EXPECT_FLOAT_EQ(s.arcStart, 90.0f);
    EXPECT_FLOAT_EQ(s.arcEnd, 270.0f);
    EXPECT_FLOAT_EQ(s.accuracy, 0.7f);
    EXPECT_EQ(s.magazineSize, 12);
    // A gun starts with a full magazine.
    EXPECT_EQ(s.roundsLeft, 12);
    EXPECT_EQ(s.unlimited, 0);
    EXPECT_FLOAT_EQ(s.reloadTime, 30.0f);
    EXPECT_FLOAT_EQ(s.intervalAtRange, 8.0f);
    EXPECT_FLOAT_EQ(s.intervalAtZero, 6.0f);
    EXPECT_FLOAT_EQ(s.firingRange, 26400.0f);
    EXPECT_FLOAT_EQ(s.trackingRange, 39600.0f);
    EXPECT_FLOAT_EQ(s.turnRate, 30.0f);
    EXPECT_FLOAT_EQ(s.damageLimit, 6.0f);
    // Ids count up from 1000 in file order, so the second gun is 1001.
    EXPECT_EQ(s.id, 1000);
    const CStationaryGun& g = *manager->guns[1];
    EXPECT_EQ(g.side, 0);
    EXPECT_EQ(g.kind, kGunKindGun);
    EXPECT_FLOAT_EQ(g.muzzleSpeed, 15000.0f);
    EXPECT_EQ(g.unlimited, 1);
    EXPECT_EQ(g.id, 1001);
    EXPECT_FLOAT_EQ(g.aim.x, 0.707f);
}

TEST_F(GunDataLoader, TheMissionsDefaultNameWithForwardSlashesFindsItsMember) {
    WriteArchive("SkyrendData/TargetData.hrk", {{"StationaryGunData.txt", Text({KitGun{}})}});
    ASSERT_EQ(LoadStationaryGunData(*manager, "SkyrendData//TargetData//StationaryGunData"), 1);
    EXPECT_EQ(manager->guns.size(), 1u);
    // A second load adds its guns to those already there, so the same file loaded twice gives two.
    ASSERT_EQ(LoadStationaryGunData(*manager, "SkyrendData\\TargetData\\StationaryGunData"), 1);
    EXPECT_EQ(manager->guns.size(), 2u);
}

TEST_F(GunDataLoader, ALongNameIsCutToItsFieldAndAGunCutOffByTheEndIsLeftOut) {
    KitGun gun;
    gun.name = std::vector<std::string>(30, std::string(20, 'n'));  // 600 letters
    // Searching from the end finds the arc end of the second gun. Adding 5 keeps "360" and its
    // line end whole, so the cut falls between two fields and not inside one.
    const std::string text = Text({gun, gun});
    // The second gun ends after its arc.
    const std::string cut = text.substr(0, text.rfind("360\r\n") + 5);
    WriteGuns(cut);
    ASSERT_EQ(LoadStationaryGunData(*manager, "Guns"), 1);
    ASSERT_EQ(manager->guns.size(), 1u);
    EXPECT_EQ(std::string(manager->guns[0]->name), std::string(255, 'n'));
    EXPECT_EQ(Reports(), std::vector<std::string>{"LoadStationaryGunData: Guns.txt ends inside gun 1001, which is "
                                                  "left out"});
}

TEST_F(GunDataLoader, AGunWithoutAFiringRangeIsReportedAndNeverFires) {
    std::string text = Text({KitGun{}});
    // The first 15840 in the text is the firing range. Replacing its five digits leaves the line
    // end, so the fields after it keep their places.
    const size_t range = text.find("15840\r\n");
    ASSERT_NE(range, std::string::npos);
    WriteGuns(text.replace(range, 5, "0"));
    ASSERT_EQ(LoadStationaryGunData(*manager, "Guns"), 1);
    EXPECT_EQ(Reports(), std::vector<std::string>{"LoadStationaryGunData: gun 1000 of Guns.txt has a firing range of "
                                                  "0 or below and never fires"});
    CStationaryGun& gun = *manager->guns[0];
    // With no interval to wait for and the turret already at 45 degrees, the bearing of an
    // aircraft at 0.5 north and 0.5 east, only the firing range is left to hold the shot back.
    gun.intervalAtZero = gun.intervalAtRange = 0.0f;
    gun.azimuth = 45.0f;
    AddAircraft({0.5f, 0.5f, 0}, 1);  // the file's gun is the USA's
    Step(10.0f);
    Step(20.0f);
    EXPECT_TRUE(Rounds().empty());
    // The aircraft is tracked, so the missing rounds do not come from the gun failing to see it.
    EXPECT_EQ(gun.tracks.size(), 1u);
}

}  // namespace

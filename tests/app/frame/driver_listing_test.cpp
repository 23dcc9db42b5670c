// The driver listing: ranks, names and secondary devices on made-up listings, and the drivers
// the device lists on the primary display.
#include "frame_fixture.h"
#include "platform/video/code_page.h"

namespace {

namespace d3d = platform::device3d;

class DriverListing : public FrameRules {};

}  // namespace

TEST_F(DriverListing, ListingRanksAndSecondaryDevices) {
    d3d::DeviceInfo hw;
    hw.kind = d3d::DeviceKind::Hardware;
    hw.hardware.flags = 1;
    hw.hardware.colorModel = d3d::kColorModelRgb;
    hw.guid.bytes[0] = 1;
    d3d::DeviceInfo mmx;
    mmx.kind = d3d::DeviceKind::MmxEmulation;
    mmx.guid.bytes[0] = 2;
    mmx.description = "mmx";
    d3d::Guid cardGuid;
    cardGuid.bytes[0] = 0x77;
    const FrameDisplayDeviceInfo primary{nullptr, "Primary"};
    const FrameDisplayDeviceInfo card{&cardGuid, "3-D card with a long name"};

    D3DListCallback(primary, ListedDriver(mmx));
    D3DListCallback(card, ListedDriver(mmx));  // software drivers of a secondary device are left out
    D3DListCallback(card, ListedDriver(hw));
    D3DListCallback(primary, ListedDriver(hw));
    D3DListCallback(primary, ListedDriver(hw));
    ASSERT_EQ(app.driverCount, 4);
    EXPECT_EQ(app.defaultDriver, 2);  // the first hardware driver of the primary display
    EXPECT_EQ(app.bestDriver, 1);     // the card came first with rank 3
    EXPECT_STREQ(app.driverTable[1].name, "3-D card with a long name");
    ASSERT_NE(app.driverTable[1].ddGuidPtr(), nullptr);
    EXPECT_EQ(*app.driverTable[1].ddGuidPtr(), cardGuid);

    // The table holds ten entries; further drivers are left out.
    for (int i = 0; i < 10; ++i) D3DListCallback(primary, ListedDriver(mmx));
    EXPECT_EQ(app.driverCount, kAppMaxDrivers);
}

// The device offers no Ramp or RGB emulation and always lists whole drivers, so the rules for
// them run on a listing made here.
TEST_F(DriverListing, ListingRampRgbAndDriversWithPartsMissing) {
    d3d::DeviceDesc emulation, none;
    d3d::Guid guids[5];
    for (int i = 0; i < 5; ++i) guids[i].bytes[0] = uint8_t(i + 1);
    auto driver = [&](int i, d3d::DeviceKind kind, const char* description) {
        return FrameListedDriver{&guids[i], kind, description, "name", &none, &emulation};
    };
    const FrameDisplayDeviceInfo primary{nullptr, "Primary"};
    const FrameListedDriver ramp = driver(0, d3d::DeviceKind::RampEmulation, "ramp");
    const FrameListedDriver rgb = driver(1, d3d::DeviceKind::RgbEmulation, "rgb");
    const FrameListedDriver mmx = driver(2, d3d::DeviceKind::MmxEmulation, "mmx");

    // The RGB emulation is left out on the primary display; Ramp has a rank, below MMX's.
    app.defaultDriver = app.bestDriver = -1;
    ListDisplayDeviceDrivers(primary, {rgb, ramp});
    ASSERT_EQ(app.driverCount, 1);
    EXPECT_STREQ(app.driverTable[0].name, platform::Utf8ToCp1251("Ramp Software эмуляция").c_str());
    EXPECT_EQ(app.driverTable[0].d3dGuid, guids[0]);
    EXPECT_EQ(app.driverTable[0].isHardware, 0u);
    EXPECT_EQ(app.defaultDriver, 0);
    EXPECT_EQ(app.bestDriver, 0);
    ListDisplayDeviceDrivers(primary, {rgb, mmx});
    ASSERT_EQ(app.driverCount, 2);
    EXPECT_EQ(app.defaultDriver, 1);
    EXPECT_EQ(app.bestDriver, 1);

    // A driver without its GUID or either description ends its device's listing.
    struct Case {
        const char* name;
        FrameListedDriver broken;
    } cases[] = {
        {"no GUID", FrameListedDriver{nullptr, d3d::DeviceKind::MmxEmulation, "x", "x", &none, &emulation}},
        {"no hardware description",
         FrameListedDriver{&guids[3], d3d::DeviceKind::MmxEmulation, "x", "x", nullptr, &emulation}},
        {"no emulation description",
         FrameListedDriver{&guids[3], d3d::DeviceKind::MmxEmulation, "x", "x", &none, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.driverCount = 0;
        EXPECT_FALSE(D3DListCallback(primary, c.broken));
        ListDisplayDeviceDrivers(primary, {ramp, c.broken, mmx});
        ASSERT_EQ(app.driverCount, 1);
        EXPECT_EQ(app.driverTable[0].d3dGuid, guids[0]);
    }
}

TEST_F(FrameTest, ListsThePrimaryDriversWithTheirRanksAndNames) {
    // The primary display offers the 3-D adapter (rank 3) and the MMX emulation (rank 2).
    ASSERT_EQ(app.driverCount, 2);
    EXPECT_EQ(app.hardware3D, 1u);
    EXPECT_EQ(app.driverTable[0].isHardware, 1u);
    EXPECT_STREQ(app.driverTable[0].name, platform::Utf8ToCp1251("Первичный 3D видеоадаптер").c_str());
    EXPECT_STREQ(app.driverTable[1].name, platform::Utf8ToCp1251("MMX программная эмуляц.").c_str());
    EXPECT_EQ(app.driverTable[0].ddGuidPtr(), nullptr);
    EXPECT_EQ(app.defaultDriver, 0);
    EXPECT_EQ(app.bestDriver, 0);
}

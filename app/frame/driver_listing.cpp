// The driver listing: every 3-D driver of the display devices into the application's table,
// with the ranks that pick the default, and the creation of the requested entry's display device.
#include <algorithm>
#include <cstring>

#include "app/frame/frame_state.h"
#include "platform/device3d/direct3d.h"
#include "platform/video/code_page.h"

namespace {

using platform::device3d::DeviceInfo;
using platform::device3d::DeviceKind;
using platform::device3d::Guid;

// The display layer has one display device, the primary display.
constexpr const char* kPrimaryDisplayDescription = "Primary Display Driver";

// Driver ranks: the best listed driver of the highest rank becomes the default.
constexpr int kRankRamp = 1;
constexpr int kRankMmx = 2;
constexpr int kRankHardware = 3;

// Cuts by bytes to size - 1 and always adds the terminator, so size must be at least 1: with 0 the
// subtraction would wrap round to a huge count.
void CopyName(char* out, size_t size, const std::string& text) {
    const size_t n = std::min(size - 1, text.size());
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The comparison is strict, so among equals the first listed wins: a hardware driver at index 0
// raises the best rank to 3, and a second one at index 1 leaves the choice at 0.
void TakeRank(int rank, int32_t index, int* bestSoFar, int32_t* choice) {
    if (*bestSoFar < rank) {
        *bestSoFar = rank;
        *choice = index;
    }
}

// A display whose capabilities cannot be read adds nothing to the table, and D3DAppEnumDevices
// still reports success, with a count of zero.
void DDEnumCallback(const FrameDisplayDeviceInfo& display) {
    FrameModule& f = Frame();
    platform::DisplayDevice device;
    platform::DisplayCaps driverCaps, emulationCaps;
    if (platform::Failed(device.GetCaps(&driverCaps, &emulationCaps))) return;
    // Both 3-D support and texture surfaces are needed. The flag is only ever raised here, never
    // cleared, and an emulation-only listing leaves it as it was.
    if (!f.bListEmulationOnly && (driverCaps.caps & platform::kDisplayCaps3D) &&
        (driverCaps.surfaceCaps & platform::kCapsTexture))
        f.appState->hardware3D = 1;
    std::vector<FrameListedDriver> drivers;
    for (const DeviceInfo& driver : platform::device3d::EnumerateDevices()) drivers.push_back(ListedDriver(driver));
    ListDisplayDeviceDrivers(display, drivers);
}

}  // namespace

// The guid and both descriptions are kept as addresses inside the device, not as copies, so the
// result may be used only while that device exists.
FrameListedDriver ListedDriver(const DeviceInfo& device) {
    return FrameListedDriver{&device.guid, device.kind,      device.description,
                             device.name,  &device.hardware, &device.emulation};
}

// Only an incomplete driver ends the loop early. Drivers that are merely left out return true, and
// the next one is still offered.
void ListDisplayDeviceDrivers(const FrameDisplayDeviceInfo& display, const std::vector<FrameListedDriver>& drivers) {
    for (const FrameListedDriver& driver : drivers)
        if (!D3DListCallback(display, driver)) return;
}

bool D3DListCallback(const FrameDisplayDeviceInfo& display, const FrameListedDriver& driver) {
    FrameModule& f = Frame();
    AppState& app = *f.appState;
    if (!driver.guid || !driver.hardware || !driver.emulation) return false;
    // The table holds ten entries; drivers listed after it is full are left out.
    if (app.driverCount >= kAppMaxDrivers) return true;
    // Any nonzero hardware flag makes this a hardware driver, and the same test decides which of
    // the two descriptions the entry carries.
    const bool hardware = driver.hardware->flags != 0;
    AppDriverEntry entry;
    entry.d3dGuid = *driver.guid;
    entry.isHardware = hardware ? 1 : 0;
    entry.desc = hardware ? *driver.hardware : *driver.emulation;
    // A display with a guid of its own gets only hardware entries, which compete for bestDriver
    // but not for defaultDriver. With such an entry at index 0 and the primary's ramp driver at
    // index 1, bestDriver stays 0 and defaultDriver becomes 1.
    if (display.guid) {
        if (!hardware || f.bListEmulationOnly) return true;
        entry.ddGuid = *display.guid;
        entry.hasDdGuid = true;
        CopyName(entry.name, sizeof entry.name, display.description);
        TakeRank(kRankHardware, app.driverCount, &f.bestRank, &app.bestDriver);
        app.driverTable[app.driverCount++] = entry;
        return true;
    }
    int rank = 0;
    if (hardware) {
        // Converted before the copy, so that CopyName cuts text with one byte per character and
        // cannot split a letter.
        CopyName(entry.name, sizeof entry.name, platform::Utf8ToCp1251("Первичный 3D видеоадаптер"));
        rank = kRankHardware;
    } else if (driver.kind == DeviceKind::RgbEmulation) {
        return true;
    } else if (driver.kind == DeviceKind::RampEmulation) {
        CopyName(entry.name, sizeof entry.name, platform::Utf8ToCp1251("Ramp Software эмуляция"));
        rank = kRankRamp;
    } else if (driver.kind == DeviceKind::MmxEmulation) {
        CopyName(entry.name, sizeof entry.name, platform::Utf8ToCp1251("MMX программная эмуляц."));
        rank = kRankMmx;
    } else {
        // A driver of any other kind keeps rank 0: it is listed under its own description but
        // never becomes the best or the default.
        CopyName(entry.name, sizeof entry.name, driver.description);
    }
    if (rank) {
        // Both calls must come before the count goes up, because driverCount is still the index
        // this entry is about to get.
        TakeRank(rank, app.driverCount, &f.bestRank, &app.bestDriver);
        TakeRank(rank, app.driverCount, &f.primaryRank, &app.defaultDriver);
    }
    app.driverTable[app.driverCount++] = entry;
    return true;
}

// List mode fills the table and create mode picks from it, so a listing has to come first: with
// driverCount at 0 every request is refused.
int D3DAppEnumDevices(uint32_t flags) {
    FrameModule& f = Frame();
    if (!f.appState) {
        SetD3DErrorString("The frame was given no application state for its driver table.\n");
        return 0;
    }
    AppState& app = *f.appState;
    const FrameDisplayDeviceInfo primary{nullptr, kPrimaryDisplayDescription};
    if (flags & D3DAPP_ENUM_LIST) {
        f.bListing = true;
        f.bListEmulationOnly = (flags & D3DAPP_ENUM_EMULATIONONLY) != 0;
        // The ranks start again from zero, or a rank 3 left by an earlier listing would keep an
        // equal driver of this one from being chosen.
        f.bestRank = f.primaryRank = 0;
        app.driverCount = 0;
        DDEnumCallback(primary);
        f.bListing = false;
        return 1;
    }
    // Create mode: the display device of the requested entry.
    if (app.requestedDriver < 0 || app.requestedDriver >= app.driverCount) {
        SetD3DErrorString("The requested driver %d is not in the list of %d drivers.\n", int(app.requestedDriver),
                          int(app.driverCount));
        return 0;
    }
    // primary.guid is null, so only an entry without a display guid gets past this test.
    if (app.driverTable[app.requestedDriver].ddGuidPtr() != primary.guid) {
        SetD3DErrorString("No DirectDraw device matches the requested driver.\n");
        return 0;
    }
    f.info.lpDD = std::make_unique<platform::DisplayDevice>();
    f.info.bIsPrimary = true;
    app.driverInUse = app.requestedDriver;
    // The system colours are kept twice: CreatePrimaryPalette later reads and flags PaletteEntries
    // anew, while DefaultPalette keeps them as they were at creation.
    f.info.lpDD->SystemPalette(f.DefaultPalette);
    std::copy(std::begin(f.DefaultPalette), std::end(f.DefaultPalette), f.PaletteEntries);
    return 1;
}

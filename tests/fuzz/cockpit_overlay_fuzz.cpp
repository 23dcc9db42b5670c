// The cockpit overlay file reader: a member of any text is read without a fault, every device
// made is of a kind the file names and every picture name ends within its field.
#include <cstring>

#include "app/report/message_report.h"
#include "cockpit/overlay/overlay_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Device : COverlayDevice {
    explicit Device(int32_t kind) : COverlayDevice(kind) {}
    bool UpdateDevice(platform::Surface*) override { return true; }
};

COverlayDevice* Make(CGameWorld*, const OverlayDeviceSpec& spec) { return new Device(spec.kind); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!BuildHrkArchive({TextMember("VorurOdod.txt", text)}, archive, error)) return 0;
    fuzz::WriteInput(archive.data(), archive.size(), "SkyrendData/CockpitViewOvrlayData.hrk");
    for (int32_t kind = 0; kind < kOverlayDeviceKinds; ++kind) RegisterOverlayDevice(kind, Make);
    MessageReportCapture quiet;
    Kernel k;
    auto* overlay = new COverlayObject(&k.world, &k.executeList, &k.postOffice);
    std::strcpy(overlay->overlayFileName, "VorurOdod.txt");
    overlay->ReadOverlayData();
    for (const COverlayView& view : overlay->views) {
        fuzz::Require(std::memchr(view.artworkName, 0, sizeof view.artworkName) != nullptr);
        for (COverlayDevice* device : view.devices)
            fuzz::Require(device->kind >= 0 && device->kind < kOverlayDeviceKinds && device->kind != kDeviceDamage &&
                          device->kind != kDeviceTtwInfo);
    }
    delete overlay;
    return 0;
}

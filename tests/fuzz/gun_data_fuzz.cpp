// The gun data loader: a member of any text loads only guns with finite values and names that
// end within their field.
#include <cmath>

#include "app/report/message_report.h"
#include "sim/guns/gun_data_loader.h"
#include "sim/guns/stationary_gun_mgr.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fuzz/fuzz_support.h"

// Wraps the input as the text member of a new archive, stores that below the data root and lets
// the loader find it by name, then checks each gun the manager now holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!BuildHrkArchive({TextMember("Guns.txt", text)}, archive, error)) return 0;
    // Has to come before the load: the write puts the archive in place, and its first use of
    // Folder() sets the data root.
    fuzz::WriteInput(archive.data(), archive.size(), "SkyrendData/TargetData.hrk");
    MessageReportCapture quiet;
    Kernel k;
    auto* manager = new StationaryGunMgr(&k.world, &k.executeList, &k.postOffice, nullptr);
    LoadStationaryGunData(*manager, "Guns");
    for (const auto& gun : manager->guns) {
        fuzz::Require(std::isfinite(gun->position.x) && std::isfinite(gun->position.y) &&
                      std::isfinite(gun->position.z));
        fuzz::Require(std::isfinite(gun->firingRange) && std::isfinite(gun->arcStart) && std::isfinite(gun->turnRate));
        // The last byte must be zero even when a shorter name ends earlier.
        fuzz::Require(gun->name[kGunNameSize - 1] == '\0');
    }
    return 0;
}

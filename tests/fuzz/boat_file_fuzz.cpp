// The boat file reader: a member of any text sets a boat up with finite values and at most
// twenty zones.
#include <cmath>

#include "app/report/message_report.h"
#include "sim/boat/boat_object.h"
#include "sim/mission/mission_data.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fuzz/fuzz_support.h"

// Puts the input into the boats archive as one member, then sets up a boat from a newly made
// mission and checks the result. No call passes the member's name, so the name given to the
// archive has to be the one the setup asks for.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!BuildHrkArchive({TextMember("DaduzAttack.txt", text)}, archive, error)) return 0;
    fuzz::WriteInput(archive.data(), archive.size(), "SkyrendData/BoatsData.hrk");
    MessageReportCapture quiet;
    Kernel k;
    CMissionData mission;
    CBoatObject boat(&k.world, &k.executeList, &k.postOffice, nullptr, 29);
    boat.InitFromMission(&mission, 0);
    // The count is checked before the loop because it bounds the index into ZoneOffsets; a
    // negative or too large one stops here. With a count of 3, offsets 0 to 2 are checked and the
    // later ones are not looked at.
    fuzz::Require(boat.ZoneCount >= 0 && boat.ZoneCount <= kBoatZoneCapacity);
    for (int32_t i = 0; i < boat.ZoneCount; ++i) fuzz::Require(std::isfinite(boat.ZoneOffsets[i]));
    for (float v : boat.hitBoxHalfExtent) fuzz::Require(std::isfinite(v));
    fuzz::Require(std::isfinite(boat.Length) && std::isfinite(boat.DamageLimit) && std::isfinite(boat.Mass));
    return 0;
}

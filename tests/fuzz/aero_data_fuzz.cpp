// The aero data reader: a member of any text read into an aircraft and its force model leaves
// the gun-station count within the file's stations, the divisors above 0 and every value
// finite.
#include <cmath>

#include "app/report/message_report.h"
#include "sim/aircraft/plane_object.h"
#include "tests/app/kernel/kernel_fixture.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/sim/test_force.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!BuildHrkArchive({TextMember("Fuzz_apd.txt", text)}, archive, error)) return 0;
    fuzz::WriteInput(archive.data(), archive.size(), "SkyrendData/AeroData.hrk");
    MessageReportCapture quiet;
    Kernel k;
    CPlaneObject plane(&k.world, &k.executeList, &k.postOffice, nullptr, 3, 0);
    fixtures::TestForce force(&plane);
    fuzz::Require(force.ReadAeroData("Fuzz_apd.txt") == 1);
    fuzz::Require(plane.gunStationCount >= 0 && plane.gunStationCount <= 8);
    fuzz::Require(plane.emptyMass > 0.0f && plane.damageLimit > 0.0f);
    for (float v : plane.baseInertia) fuzz::Require(v > 0.0f);
    for (float v : plane.fadCoefficients) fuzz::Require(std::isfinite(v));
    for (float v : plane.hitBoxHalfExtent) fuzz::Require(std::isfinite(v));
    for (float v : force.coefficients) fuzz::Require(std::isfinite(v));
    fuzz::Require(std::isfinite(plane.viewDistance) && std::isfinite(force.wingArea));
    return 0;
}

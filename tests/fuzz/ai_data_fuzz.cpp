// The AI data reader: a member of any text leaves every value of the controller and of the
// autopilot block finite.
#include <cmath>

#include "app/report/message_report.h"
#include "sim/control/control.h"
#include "tests/fixtures/archive_fixture.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/sim/test_pilot.h"

// Wraps the input as the text of a single-member archive, writes it to the AI data path and has a
// test pilot read that member back. A text the archive builder refuses ends the run early. Past
// that point the read must return 1 whatever the text says, so malformed content never counts as a
// failed read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!BuildHrkArchive({TextMember("Fuzz_aid.txt", text)}, archive, error)) return 0;
    fuzz::WriteInput(archive.data(), archive.size(), "SkyrendData/AIData.hrk");
    MessageReportCapture quiet;
    float hold[7] = {};
    // The pilot gets pointers into hold, so hold is declared first to outlive it, and zeroed so
    // that a value the text never sets still passes the finite check.
    fixtures::TestPilot pilot(nullptr, {&hold[0], &hold[1], &hold[2], &hold[3], &hold[4], &hold[5], &hold[6]});
    fuzz::Require(pilot.ReadAIData("Fuzz_aid.txt") == 1);
    for (float v : pilot.AIParams) fuzz::Require(std::isfinite(v));
    for (const auto& row : pilot.AITableA)
        for (float v : row) fuzz::Require(std::isfinite(v));
    for (const auto& input : pilot.StateWeights)
        for (float v : input) fuzz::Require(std::isfinite(v));
    for (float v : hold) fuzz::Require(std::isfinite(v));
    fuzz::Require(std::isfinite(pilot.TopSpeed));
    return 0;
}

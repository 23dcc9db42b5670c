// Damaged AI data: every cut and a few hundred seeded corruptions of a valid file read without
// a fault and leave every value finite.
#include <gtest/gtest.h>

#include <cmath>

#include "sim/control/control.h"
#include "tests/fixtures/damaged_input.h"
#include "tests/sim/test_pilot.h"
#include "tests/sim/type_data_fixture.h"
#include "tools/kit/ai/ai_data_writer.h"

namespace {

using fixtures::TestPilot;

struct DamagedAIData : fixtures::TypeDataRoot {};

TEST_F(DamagedAIData, CutAndCorruptedFilesLeaveEveryValueFinite) {
    std::string text, error;
    KitAIData valid;
    valid.stateWeights[3][4] = 0.75f;
    ASSERT_TRUE(BuildAIDataText(valid, text, error)) << error;
    // The fixed seed makes the same corruptions in each run, so a failure can be repeated. The
    // labels are shortened first, which leaves fewer bytes to cut at.
    fixtures::SweepDamagedCopies(
        fixtures::Bytes(ShortLabels(text)), 0xA1DA, 200, [&](const std::vector<uint8_t>& bytes) {
            WriteArchive("SkyrendData/AIData.hrk", {{"Test_aid.txt", std::string(bytes.begin(), bytes.end())}});
            // A new pilot and new autopilot values for each copy, so nothing read from one copy
            // can hide or cause a failure in the next.
            float hold[7] = {};
            TestPilot pilot(nullptr, {&hold[0], &hold[1], &hold[2], &hold[3], &hold[4], &hold[5], &hold[6]});
            // The archive and its member exist, so the result is 1 however damaged the text is. A
            // failed ASSERT leaves this lambda, not the whole test.
            ASSERT_EQ(pilot.ReadAIData("Test_aid.txt"), 1);
            bool finite = std::isfinite(pilot.TopSpeed);
            for (float v : pilot.AIParams) finite = finite && std::isfinite(v);
            for (const auto& row : pilot.AITableA)
                for (float v : row) finite = finite && std::isfinite(v);
            for (const auto& input : pilot.StateWeights)
                for (float v : input) finite = finite && std::isfinite(v);
            for (float v : hold) finite = finite && std::isfinite(v);
            EXPECT_TRUE(finite);
            // Damaged copies may well raise reports; they are dropped so that they do not pile up
            // over the sweep.
            reports.Clear();
        });
}

}  // namespace

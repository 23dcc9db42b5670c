/*
 * Times program passes and splits each one into simulation, drawing, present and the rest. Pass
 * reads running totals before and after the program's own pass and stores the differences as a
 * sample. Median and Line summarise the stored samples and leave them unchanged.
 */
#include "program/pass_profile.h"

#include <algorithm>
#include <cstdio>

#include "app/kernel/execute_list.h"
#include "platform/base/clock.h"
#include "program/application.h"

namespace {

struct Totals {
    CExecuteList::StageSeconds stages;
    double present = 0;
};

// Without an execute list the stage figures keep their initial values, and the present time is
// still read.
Totals Read(Application& app) {
    Totals t;
    if (const CExecuteList* list = app.ExecuteList()) t.stages = list->Stages();
    t.present = app.Window().Presented().seconds;
    return t;
}

// Takes the element at index size / 2, so an even count gives the upper of the two middle values:
// 1, 2, 3, 4 yields 3. The work is done on a copy, since nth_element reorders its input.
double MedianOf(const std::vector<PassSplit>& samples, double PassSplit::*field) {
    if (samples.empty()) return 0;
    std::vector<double> v;
    v.reserve(samples.size());
    for (const PassSplit& s : samples) v.push_back(s.*field);
    const auto middle = v.begin() + std::ptrdiff_t(v.size() / 2);
    std::nth_element(v.begin(), middle, v.end());
    return *middle;
}

}  // namespace

bool PassProfile::Pass() {
    const Totals before = Read(app_);
    const double start = platform::WallSeconds();
    const bool going = app_.Pass();
    const double end = platform::WallSeconds();
    const Totals after = Read(app_);
    PassSplit s;
    s.pass = end - start;
    s.simulation = after.stages.simulation - before.stages.simulation;
    s.frame = after.stages.drawing - before.stages.drawing;
    s.present = after.present - before.present;
    // The parts come from separate timers and may add up to slightly more than the pass, so the
    // remainder is held at zero.
    s.other = std::max(0.0, s.pass - s.simulation - s.frame - s.present);
    samples_.push_back(s);
    return going;
}

// Each figure has its own median, possibly from different passes, so the parts need not add up to
// the pass figure.
PassSplit PassProfile::Median() const {
    PassSplit m;
    for (double PassSplit::*field :
         {&PassSplit::pass, &PassSplit::simulation, &PassSplit::frame, &PassSplit::present, &PassSplit::other})
        m.*field = MedianOf(samples_, field);
    return m;
}

std::string PassProfile::Line() const {
    const PassSplit m = Median();
    char text[160];
    std::snprintf(text, sizeof text,
                  "pass: %.2f ms median (simulation %.2f ms, 3-D frame %.2f ms, present %.2f ms, other %.2f ms)",
                  m.pass * 1e3, m.simulation * 1e3, m.frame * 1e3, m.present * 1e3, m.other * 1e3);
    return text;
}

#pragma once
// The wall time of the program's passes, split by what they spend it on: the world's processes
// and the sound (simulation), the drawing of the 3-D frame, the present to the display, and the
// rest (the window message, the back buffer's clear, the readouts, the copy to the primary).
// The developer tools print it; nothing in the game reads it.
#include <string>
#include <vector>

class Application;

struct PassSplit {
    double pass = 0, simulation = 0, frame = 0, present = 0, other = 0;  // seconds
};

class PassProfile {
public:
    explicit PassProfile(Application& app) : app_(app) {}

    // One pass of the program, timed: Application::Pass.
    bool Pass();
    size_t Passes() const { return samples_.size(); }
    // Each figure's median over the passes timed; zeros before the first.
    PassSplit Median() const;
    // "pass: M ms median (simulation S ms, 3-D frame F ms, present P ms, other O ms)"
    std::string Line() const;

private:
    Application& app_;
    std::vector<PassSplit> samples_;
};

#pragma once
#include <string>

// What every step of the data kit is given: the source folder (data/) and the tree to fill.
struct DataKitContext {
    std::string sourceDir;
    std::string outDir;

    std::string Source(const std::string& relative) const { return sourceDir + "/" + relative; }
    // Reads a source file whole; says on stderr what could not be read.
    bool ReadSource(const std::string& relative, std::string& text) const;
    // The output path of a game path ("Missions/Airbase.dat"); its folders are created.
    std::string Out(const std::string& relative) const;
};

// One step builds the files of one subsystem; it prints what failed and returns false.
using DataKitStep = bool (*)(const DataKitContext&);

struct DataKitStepEntry {
    const char* name;
    DataKitStep run;
};

// The steps in the order they run (steps.cpp).
extern const DataKitStepEntry kDataKitSteps[];

#pragma once
// AI data members ("<type>_aid.txt" and "generic_aid.txt" of "SkyrendData\AIData.hrk"): 592
// values, each after its label, with one lone label before table A and one before the state
// weights; one token a line. The defaults are the controller's own initial values.
#include <string>
#include <vector>

struct KitAIData {
    KitAIData();

    float params[141] = {};                                     // AI parameters 0 to 140; 17 the engagement range in ft
    float tableA[71][3];                                        // rows 0 to 70, written column by column
    float stateWeights[16][14] = {};                            // weight of decision input i for AI state s
    float approachLegs[4] = {300.0f, 2640.0f, 200.0f, 800.0f};  // ft
    float approachSlope[2] = {};
    // Autopilot holds: altitude gain, climb gain, integral term, heading gain, bank gain, roll
    // damping, pitch damping.
    float autopilot[7] = {0.0015f, 0.015f, 0.0f, 2.0f, 3.0f, 0.5f, 1.0f};
    float topSpeed = 100.0f;
};

// The member's text; refuses values that are not finite.
bool BuildAIDataText(const KitAIData& data, std::string& out, std::string& error);

struct KitAIMember {
    std::string name;
    KitAIData data;
};

// Reads the kit's source of the AI data (data/Aircraft/ai_data.txt, a text format of ours), one
// statement a line, '#' to the end of a line a comment:
//
//   member FILE ENGAGE TOPSPEED   a member, with the engagement range in ft and the top speed
//   param INDEX VALUE             AI parameter 0 to 140 of every member
//   approach L0 L1 L2 L3          the approach legs of every member, ft (the turn offset and
//                                 the pattern height second and fourth)
//   slope BREAK DELAY             the break delay and the delay added per flight place of
//                                 every member, s
//   weights INPUT W0 ... W13      the weights of decision input 0 to 15 in AI states 0 to 13
//                                 of every member
//
// The shared lines apply to every member, wherever they stand. Refuses other lines, an index
// outside 0 to 140, a member listed twice and a shared value given twice, naming the line.
bool ParseAISource(const std::string& source, std::vector<KitAIMember>& out, std::string& error);

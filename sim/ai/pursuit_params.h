#pragma once
// Where the pursuit law finds its gains among the AI data's parameters.
enum PursuitParam {
    kPursuitWingLevelGain = 21,
    kPursuitTurnGain = 22,
    kPursuitBankGain = 23,
    kPursuitPitchGain = 27,
    kPursuitVerticalGain = 28,
    kPursuitYawGain = 30,
    kPursuitThrottleGain = 31,
    kPursuitThrottleAccelGain = 32,
    kPursuitLeadTime = 33,
    kPursuitRudderGain = 34,
};

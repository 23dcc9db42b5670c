#pragma once
#include <string>

#include "platform/input/haptic.h"

// Stick effect files (".FRC", under "StickEffects"): our own text format, one effect a file,
// read by platform/input/effect_file.h.
//
//   VZFRC 1                   first non-comment line: the format and its version
//   wave sine                 constant, sine, square, triangle, sawtooth-up or sawtooth-down
//   magnitude 6000            level -10000 to 10000 (a constant force's signed level, a wave's peak)
//   offset 0                  a wave's mean, -10000 to 10000                       (default 0)
//   phase 0                   a wave's phase, hundredths of a degree, 0 to 35999  (default 0)
//   period 50000              a wave's period in microseconds; required for waves
//   duration 200000           microseconds, or "infinite" (until stopped)
//   direction 9000            polar, hundredths of a degree, 0 to 35999          (default 0)
//   gain 10000                scales the effect, 0 to 10000                      (default 10000)
//   button -1                 joystick button that triggers it, -1 none          (default -1)
//   envelope 0 0 0 0          attack level, attack time (us), fade level, fade time (us)
//
// '#' starts a comment; blank lines are ignored; each key at most once matters (the last wins).
// wave, magnitude and duration are required. The square waves parse, but the stick refuses them.

// The text of an effect file; the reader gives back the same parameters (all but the sample
// period, which the file does not carry).
std::string FormatEffectFile(const platform::HapticEffectParams& params, const std::string& comment = "");
bool WriteEffectFile(const std::string& path, const platform::HapticEffectParams& params,
                     const std::string& comment = "");

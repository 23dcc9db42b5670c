#pragma once
#include <string>

#include "platform/input/haptic.h"

// Stick effect files (".FRC"): a small text format of ours, one effect a file. The writer in
// tools/kit/effect/effect_file_writer.h documents it.

namespace platform {

// Parses the text of an effect file. On failure returns false with a line-numbered reason.
bool ParseEffectText(const std::string& text, HapticEffectParams& out, std::string* error);

// Reads an effect file: kHapticFileNotFound when it cannot be read, kHapticBadFile when it does
// not parse (the reason goes to the debug log).
uint32_t ReadEffectFile(const std::string& path, HapticEffectParams& out);

// The names the format uses for the waves ("constant", "sine", ...) and back.
const char* EffectWaveName(HapticWave wave);
bool EffectWaveFromName(const std::string& name, HapticWave& out);

}  // namespace platform

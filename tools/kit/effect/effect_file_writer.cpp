/*
 * Turns the parameters of one stick effect into lines of a key and its values, and passes the
 * finished text to the atomic file writer, whose result is returned as it is.
 */
#include "tools/kit/effect/effect_file_writer.h"

#include <sstream>

#include "platform/base/atomic_file.h"
#include "platform/input/effect_file.h"

std::string FormatEffectFile(const platform::HapticEffectParams& p, const std::string& comment) {
    std::ostringstream out;
    // Only the start of the comment gets a '#', so it must be a single line.
    if (!comment.empty()) out << "# " << comment << "\n";
    out << "VZFRC 1\n";
    out << "wave " << platform::EffectWaveName(p.wave) << "\n";
    out << "magnitude " << p.magnitude << "\n";
    out << "offset " << p.offset << "\n";
    out << "phase " << p.phase << "\n";
    // A period of 0 means none, as for a constant force, and the key is left out.
    if (p.periodUs) out << "period " << p.periodUs << "\n";
    if (p.durationUs == platform::kHapticInfinite)
        out << "duration infinite\n";
    else
        out << "duration " << p.durationUs << "\n";
    out << "direction " << p.direction << "\n";
    out << "gain " << p.gain << "\n";
    out << "button " << p.triggerButton << "\n";
    out << "envelope " << p.envelope.attackLevel << " " << p.envelope.attackTimeUs << " " << p.envelope.fadeLevel << " "
        << p.envelope.fadeTimeUs << "\n";
    return out.str();
}

bool WriteEffectFile(const std::string& path, const platform::HapticEffectParams& params, const std::string& comment) {
    std::string text = FormatEffectFile(params, comment);
    return platform::WriteFileAtomically(path, text.data(), text.size());
}

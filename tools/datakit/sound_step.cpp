// The sounds of the game, synthesised: every slot file and engine set the sound manager
// loads (a missing one stops the game), the streamed effects, music and every voice.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/sound/sound_files.h"
#include "tools/datakit/datakit.h"
#include "tools/kit/sound/sound_file_writer.h"

namespace {

constexpr uint32_t kRate = 22050;
using Samples = std::vector<int16_t>;

Samples Add(Samples a, const Samples& b, double gainB = 1.0) {
    if (a.size() < b.size()) a.resize(b.size(), 0);
    for (size_t i = 0; i < b.size(); ++i)
        a[i] = static_cast<int16_t>(std::clamp(a[i] + b[i] * gainB, -32768.0, 32767.0));
    return a;
}

Samples Then(Samples a, const Samples& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Samples Silence(double seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0); }

Samples Tone(double seconds, double hz, double amplitude) {
    Samples s = kit::SynthTone(kRate, seconds, hz, amplitude);
    kit::FadeEnds(s, kRate, 0.005);
    return s;
}

Samples Chirp(double seconds, double from, double to, double amplitude) {
    Samples s = kit::SynthChirp(kRate, seconds, from, to, amplitude);
    kit::FadeEnds(s, kRate, 0.005);
    return s;
}

Samples Burst(double seconds, double amplitude, double decay, uint32_t seed) {
    return kit::SynthNoise(kRate, seconds, amplitude, decay, seed);
}

// An explosion: noise through a low-pass filter at `cutoffHz` (three one-pole stages, steep
// enough that no hiss is left), at its loudest at once and dying away over seconds, so it
// rumbles where a gun's burst cracks.
Samples Rumble(double seconds, double cutoffHz, double amplitude, double decaySeconds, uint32_t seed) {
    const Samples noise = kit::SynthNoise(kRate, seconds, 1.0, decaySeconds, seed);
    const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * cutoffHz / kRate);
    std::vector<double> low(noise.size());
    double stage[3] = {}, peak = 0.0;
    for (size_t i = 0; i < noise.size(); ++i) {
        double x = noise[i];
        for (double& y : stage) x = y += a * (x - y);
        low[i] = x;
        peak = std::max(peak, std::fabs(x));
    }
    Samples out(noise.size());
    const double gain = peak > 0.0 ? amplitude * 32767.0 / peak : 0.0;
    for (size_t i = 0; i < low.size(); ++i) out[i] = static_cast<int16_t>(std::clamp(low[i] * gain, -32768.0, 32767.0));
    kit::FadeEnds(out, kRate, 0.005);
    return out;
}

// A loop must join without a click: whole periods of its tones, no fades.
Samples Hum(double seconds, double hz, double amplitude, double noise, uint32_t seed) {
    return Add(kit::SynthTone(kRate, seconds, hz, amplitude), kit::SynthNoise(kRate, seconds, noise, 0, seed));
}

// A short tune of equal notes (frequencies in Hz, 0 for a rest).
Samples Tune(const std::vector<double>& notes, double noteSeconds, double amplitude) {
    Samples out;
    for (double hz : notes) out = Then(out, hz > 0 ? Tone(noteSeconds, hz, amplitude) : Silence(noteSeconds));
    return out;
}

// A word-like call: a rising then falling sweep per syllable, pitched by the speaker.
Samples Voice(uint32_t index, bool daduz) {
    double base = daduz ? 160.0 : 220.0;
    Samples out;
    for (uint32_t syllable = 0; syllable < 2 + index % 3; ++syllable) {
        double lift = 40.0 * ((index + syllable) % 4);
        out = Then(out, Chirp(0.12, base + lift, base + lift + 120.0, 0.5));
        out = Then(out, Chirp(0.10, base + lift + 120.0, base + lift, 0.4));
        out = Then(out, Silence(0.05));
    }
    return out;
}

uint32_t Hash(const std::string& s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Each name gets a recipe of its kind, varied by the name so no two sound alike.
Samples SoundFor(const std::string& name, bool loop) {
    uint32_t h = Hash(name);
    double vary = 0.8 + (h % 40) / 100.0;
    if (Contains(name, "MenuMusic"))
        return Tune({262, 330, 392, 523, 392, 330, 294, 349, 440, 587, 440, 349}, 0.3, 0.35);
    if (Contains(name, "InJetEng")) return Hum(1.0, 180, 0.25, 0.12, h);
    if (Contains(name, "Snd_jet.snd")) return Hum(1.0, 1500, 0.15, 0.2, h);
    if (Contains(name, "PropEng") || Contains(name, "PropExt")) return Hum(1.0, 90 * vary, 0.35, 0.08, h);
    if (Contains(name, "Start")) return Chirp(1.5, 100, 1200, 0.4);
    if (Contains(name, "Stop")) return Chirp(1.5, 1200 * vary, 80, 0.4);
    if (Contains(name, "grmbl")) return Hum(1.0, 55 * vary, 0.3, 0.1, h);
    if (Contains(name, "Insideq")) return Hum(1.0, 40, 0.05, 0.05, h);
    if (Contains(name, "Wind")) return Hum(2.0, 30, 0.02, 0.2, h);
    if (Contains(name, "EngBoost")) return Add(Hum(1.0, 120, 0.3, 0.05, h), kit::SynthTone(kRate, 1.0, 240, 0.15));
    if (Contains(name, "MjGun")) return Add(Burst(0.15, 0.8, 0.03 * vary, h), Tone(0.08, 90 * vary, 0.4));
    if (Contains(name, "clck") || Contains(name, "Trigger") || Contains(name, "SatBut")) {
        Samples click = Tone(0.02, 1500 * vary, 0.5);
        return Contains(name, "duel") ? Then(Then(click, Silence(0.05)), click) : click;
    }
    if (Contains(name, "Hitonme") || Contains(name, "HitObj"))
        return Add(Burst(0.3, 0.7, 0.06 * vary, h), Tone(0.1, 200 * vary, 0.3));
    // Near, far (quieter, duller) and big explosions; the streamed ones and the flak likewise.
    if (Contains(name, "ExpCls") || Contains(name, "EXP-NEAR") || Contains(name, "FLAKEXP") ||
        Contains(name, "LDropEXP"))
        return Rumble(1.6, 180 * vary, 0.9, 0.6 * vary, h);
    if (Contains(name, "ExpFar") || Contains(name, "EXP-FAR") || Contains(name, "FLAKFAR"))
        return Rumble(2.0, 110 * vary, 0.45, 0.8 * vary, h);
    if (Contains(name, "ExpBig")) return Rumble(3.0, 140 * vary, 0.95, 1.2 * vary, h);
    if (Contains(name, "Plsma")) return Contains(name, "Rmp") ? Chirp(0.6, 200, 2000, 0.4) : Chirp(0.3, 2000, 400, 0.5);
    if (Contains(name, "DrgnFire")) return Add(Burst(0.5, 0.5, 0.2, h), Chirp(0.5, 800, 200, 0.3));
    if (Contains(name, "music")) {
        double key = Contains(name, "music1") ? 1.122 : Contains(name, "music2") ? 0.891 : 1.0;
        std::vector<double> notes;
        for (double n : {262.0, 330.0, 392.0, 330.0, 294.0, 349.0, 440.0, 349.0, 262.0, 0.0, 392.0, 523.0})
            notes.push_back(n * key);
        return Then(Tune(notes, 0.35, 0.35), Tune(notes, 0.35, 0.3));
    }
    if (loop) return Hum(1.0, 100 * vary, 0.2, 0.05, h);
    // Any other effect: a chirp and a burst of its own.
    return Add(Chirp(0.4, 300 * vary, 900 * vary, 0.35), Burst(0.4, 0.3, 0.1, h));
}

bool Write(const DataKitContext& context, const std::string& gameName, const Samples& samples, bool harrik) {
    std::string relative = gameName;
    std::replace(relative.begin(), relative.end(), '\\', '/');
    kit::SoundFileSpec spec;
    spec.form = harrik ? kit::kSoundFormHarrik : kit::kSoundFormWave;
    spec.samplesPerSec = kRate;
    spec.samples = kit::PcmBytes(samples);
    return kit::WriteSoundFile(context.Out(relative), spec);
}

}  // namespace

bool BuildSounds(const DataKitContext& context) {
    bool ok = true;
    for (const SoundSlotFile& f : kSoundSlotFiles) ok = Write(context, f.name, SoundFor(f.name, f.loop), false) && ok;
    for (const char* const* set : {kJetEngineSet, kPropellerEngineSet})
        for (int slot = 0; slot < 4; ++slot) ok = Write(context, set[slot], SoundFor(set[slot], slot < 2), true) && ok;
    for (const SoundEffectStreamFile& e : kEffectStreamFiles) {
        std::string name = std::string(kEffectStreamPrefix) + e.name;
        ok = Write(context, name, SoundFor(name, false), Contains(name, "music")) && ok;
    }
    // Every computer voice of both sides: a flight may call any of them.
    for (uint32_t i = 0; i < std::size(kVoiceNamesUsa); ++i)
        ok = Write(context, std::string(kVoicePrefixUsa) + kVoiceNamesUsa[i] + ".snd", Voice(i, false), false) && ok;
    for (uint32_t i = 0; i < std::size(kVoiceNamesDaduz); ++i)
        ok = Write(context, std::string(kVoicePrefixDaduz) + kVoiceNamesDaduz[i] + ".snd", Voice(i, true), false) && ok;
    if (!ok) std::fprintf(stderr, "datakit: some sounds could not be written\n");
    return ok;
}

/*
 * Builds RIFF sound files in memory, writes them to disk and generates 16-bit test signals. A
 * typical path runs from a Synth function, perhaps through FadeEnds, to PcmBytes, whose result
 * goes into the samples of a SoundFileSpec for BuildSoundFile or WriteSoundFile. The generators
 * produce one channel and know nothing of the spec, so the caller must give both the same rate.
 */
#include "tools/kit/sound/sound_file_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include "platform/base/atomic_file.h"
#include "tools/kit/byte_writer.h"

namespace kit {
namespace {

constexpr double kPi = 3.14159265358979323846;

int16_t Clip(double v) {
    // Full scale is 32767, so 1.0 and -1.0 give 32767 and -32767. Clamping happens before the cast
    // because converting an out-of-range double to int16_t is undefined.
    double s = std::nearbyint(v * 32767.0);
    if (s > 32767.0) s = 32767.0;
    if (s < -32768.0) s = -32768.0;
    return static_cast<int16_t>(s);
}

}  // namespace

std::vector<uint8_t> BuildSoundFile(const SoundFileSpec& spec) {
    std::vector<uint8_t> file;
    ByteWriter w(file);
    w.Id("RIFF").U32(0);  // the form's size, patched below
    w.U32(spec.form);
    // Bytes per sample frame: one channel of 16 bits gives 2, and at 22050 Hz a byte rate of
    // 44100.
    const uint16_t blockAlign = static_cast<uint16_t>(spec.channels * spec.bitsPerSample / 8);
    w.Id("fmt ").U32(16).U16(spec.formatTag).U16(spec.channels).U32(spec.samplesPerSec);
    w.U32(spec.samplesPerSec * blockAlign).U16(blockAlign).U16(spec.bitsPerSample);
    if (spec.junkBytes) {
        w.Id("LIST").U32(spec.junkBytes).Fill('j', spec.junkBytes);
        // RIFF chunks start on even offsets; the pad byte is not counted in the chunk's own size.
        if (spec.junkBytes & 1) w.U8(0);
    }
    if (!spec.omitData) {
        const uint32_t size = static_cast<uint32_t>(spec.samples.size());
        // A size given in the spec changes only this header field. The bytes written, the padding
        // and the form's size still follow the real sample data.
        w.Id("data").U32(spec.dataSizeField ? spec.dataSizeField : size).Bytes(spec.samples);
        if (size & 1) w.U8(0);
    }
    // The form's size leaves out the first 8 bytes, its id and this field, so it is known only
    // once all chunks are in place.
    w.PatchU32(4, static_cast<uint32_t>(file.size() - 8));
    return file;
}

bool WriteSoundFile(const std::string& path, const SoundFileSpec& spec) {
    std::vector<uint8_t> bytes = BuildSoundFile(spec);
    std::error_code ec;
    std::filesystem::path p(path);
    // A bare file name has no parent to create. The error code is not examined; the write below
    // decides the result.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    if (!platform::WriteFileAtomically(path, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    ByteWriter w(out);
    // The cast keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
    for (int16_t s : samples) w.U16(static_cast<uint16_t>(s));
    return out;
}

std::vector<int16_t> SynthTone(uint32_t rate, double seconds, double hz, double amplitude) {
    return SynthChirp(rate, seconds, hz, hz, amplitude);
}

std::vector<int16_t> SynthChirp(uint32_t rate, double seconds, double fromHz, double toHz, double amplitude) {
    size_t n = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> out(n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // Runs from 0 at the first sample to 1 at the last, so toHz is reached exactly; a single
        // sample would divide by zero and takes 0.
        double t = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        double hz = fromHz + (toHz - fromHz) * t;
        out[i] = Clip(amplitude * std::sin(phase));
        // Summing the phase step by step keeps the wave continuous while the frequency changes.
        // Taking off one turn is enough as long as the frequency does not exceed the rate.
        phase += 2.0 * kPi * hz / rate;
        if (phase > 2.0 * kPi) phase -= 2.0 * kPi;
    }
    return out;
}

std::vector<int16_t> SynthNoise(uint32_t rate, double seconds, double amplitude, double decaySeconds, uint32_t seed) {
    size_t n = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> out(n);
    uint32_t x = seed ? seed : 1;
    for (size_t i = 0; i < n; ++i) {
        // The multiplication wraps modulo 2^32 by design. The low 8 bits, the least random of such
        // a generator, are dropped, and the remaining 24 are scaled to -1 up to just below 1.
        x = x * 1664525u + 1013904223u;
        double white = static_cast<double>(x >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        // After decaySeconds the level has fallen to 1/e, about 0.37 of the start.
        double envelope = decaySeconds > 0 ? std::exp(-static_cast<double>(i) / rate / decaySeconds) : 1.0;
        out[i] = Clip(amplitude * envelope * white);
    }
    return out;
}

void FadeEnds(std::vector<int16_t>& samples, uint32_t rate, double seconds) {
    // At most half the samples, so the two fades never overlap. With n = 4 the gains are 0, 0.25,
    // 0.5 and 0.75 inwards from each end; with n = 0 the loop, and its division, is skipped.
    size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < n; ++i) {
        double g = static_cast<double>(i) / static_cast<double>(n);
        samples[i] = static_cast<int16_t>(samples[i] * g);
        samples[samples.size() - 1 - i] = static_cast<int16_t>(samples[samples.size() - 1 - i] * g);
    }
}

}  // namespace kit

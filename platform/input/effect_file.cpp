/*
 * Turns a line-based text description of a haptic effect into HapticEffectParams. ReadEffectFile
 * loads the whole file and passes it to ParseEffectText, which wants a header first and then one
 * key with its values per line, in any order. The first bad line ends the parse with a message
 * carrying its line number. Values gather in a local copy that reaches the caller only after the
 * final checks, so a failed read leaves the caller's parameters as they were.
 */
#include "platform/input/effect_file.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/base/log.h"

namespace platform {
namespace {

struct WaveName {
    HapticWave wave;
    const char* name;
};
// Both name lookups search this table, so a new wave needs a row here to be readable from a file
// and to be named correctly.
const WaveName kWaveNames[] = {
    {HapticWave::Constant, "constant"},      {HapticWave::Sine, "sine"},
    {HapticWave::Square, "square"},          {HapticWave::Triangle, "triangle"},
    {HapticWave::SawtoothUp, "sawtooth-up"}, {HapticWave::SawtoothDown, "sawtooth-down"},
};

// The whole word must be a decimal number: "12x" stops at the x and is refused. errno is cleared
// first because strtoll sets it on overflow but never resets it. On failure out is untouched.
bool ParseInteger(const std::string& word, long long low, long long high, long long& out) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

// Always returns false, so a caller can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, int line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

}  // namespace

const char* EffectWaveName(HapticWave wave) {
    for (const WaveName& w : kWaveNames)
        if (w.wave == wave) return w.name;
    // A wave without a row in the table is named as constant.
    return "constant";
}

bool EffectWaveFromName(const std::string& name, HapticWave& out) {
    for (const WaveName& w : kWaveNames)
        if (name == w.name) {
            out = w.wave;
            return true;
        }
    return false;
}

bool ParseEffectText(const std::string& text, HapticEffectParams& out, std::string* error) {
    HapticEffectParams params;
    bool header = false, haveWave = false, haveMagnitude = false, haveDuration = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The comment is cut before the split into words, so "gain 5000 # strong" still counts as
        // two words.
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // Blank and comment-only lines are skipped, even before the header, but they have been
        // counted, so reported numbers match the file.
        if (w.empty()) continue;
        const std::string& key = w[0];
        if (!header) {
            if (key != "VZFRC" || w.size() != 2 || w[1] != "1")
                return Fail(error, number, "expected the header \"VZFRC 1\"");
            header = true;
            continue;
        }
        // Demands exactly one value after the key; a missing or extra word fails like a number out
        // of range. A key given twice is no error: the later value wins.
        auto one = [&](long long low, long long high, long long& v) {
            return w.size() == 2 && ParseInteger(w[1], low, high, v);
        };
        long long v = 0;
        if (key == "wave") {
            if (w.size() != 2 || !EffectWaveFromName(w[1], params.wave))
                return Fail(error, number, "unknown wave \"" + (w.size() > 1 ? w[1] : "") + "\"");
            haveWave = true;
        } else if (key == "magnitude") {
            if (!one(-10000, 10000, v)) return Fail(error, number, "magnitude must be -10000 to 10000");
            params.magnitude = static_cast<int32_t>(v);
            haveMagnitude = true;
        } else if (key == "offset") {
            if (!one(-10000, 10000, v)) return Fail(error, number, "offset must be -10000 to 10000");
            params.offset = static_cast<int32_t>(v);
        } else if (key == "phase") {
            if (!one(0, 35999, v)) return Fail(error, number, "phase must be 0 to 35999");
            params.phase = static_cast<uint32_t>(v);
        } else if (key == "period") {
            if (!one(1, 0x7FFFFFFF, v)) return Fail(error, number, "period must be a positive number of microseconds");
            params.periodUs = static_cast<uint32_t>(v);
        } else if (key == "duration") {
            if (w.size() == 2 && w[1] == "infinite") {
                params.durationUs = kHapticInfinite;
            } else {
                if (!one(0, 0x7FFFFFFF, v)) return Fail(error, number, "duration must be microseconds or \"infinite\"");
                params.durationUs = static_cast<uint32_t>(v);
            }
            haveDuration = true;
        } else if (key == "direction") {
            if (!one(0, 35999, v)) return Fail(error, number, "direction must be 0 to 35999");
            params.direction = static_cast<uint32_t>(v);
        } else if (key == "gain") {
            if (!one(0, 10000, v)) return Fail(error, number, "gain must be 0 to 10000");
            params.gain = static_cast<uint32_t>(v);
        } else if (key == "button") {
            if (!one(-1, 31, v)) return Fail(error, number, "button must be -1 to 31");
            params.triggerButton = static_cast<int32_t>(v);
        } else if (key == "envelope") {
            long long e[4];
            bool ok = w.size() == 5;
            // Even places are levels up to 10000, odd places are times up to 0x7FFFFFFF. "envelope
            // 5000 200000 0 100000" passes, while a first value of 200000 fails as a level. A
            // wrong word count leaves ok false, so the loop never reads past w.
            for (int i = 0; ok && i < 4; ++i) ok = ParseInteger(w[i + 1], 0, i % 2 ? 0x7FFFFFFF : 10000, e[i]);
            if (!ok) return Fail(error, number, "envelope needs attack level, attack time, fade level, fade time");
            params.envelope = {static_cast<uint32_t>(e[0]), static_cast<uint32_t>(e[1]), static_cast<uint32_t>(e[2]),
                               static_cast<uint32_t>(e[3])};
        } else {
            return Fail(error, number, "unknown key \"" + key + "\"");
        }
    }
    // Text with nothing but blanks and comments ends here; for wholly empty text the number is
    // still 0.
    if (!header) return Fail(error, number, "empty effect file");
    if (!haveWave || !haveMagnitude || !haveDuration)
        return Fail(error, number, "wave, magnitude and duration are required");
    // This waits until the end because the period may come before or after the wave. The period
    // key refuses 0, so 0 here means it was not given. A constant wave needs none.
    if (params.wave != HapticWave::Constant && params.periodUs == 0)
        return Fail(error, number, "a periodic wave needs a period");
    out = params;
    return true;
}

uint32_t ReadEffectFile(const std::string& path, HapticEffectParams& out) {
    // Binary mode keeps carriage returns, which the split into words then drops as white space, so
    // both kinds of line ending parse alike.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        DebugPrintf("Stick effect file %s cannot be read\n", path.c_str());
        return kHapticFileNotFound;
    }
    std::stringstream text;
    // An empty file puts nothing into the stream, so the parser gets empty text and the result is
    // kHapticBadFile, not kHapticFileNotFound.
    text << in.rdbuf();
    std::string why;
    if (!ParseEffectText(text.str(), out, &why)) {
        DebugPrintf("Stick effect file %s: %s\n", path.c_str(), why.c_str());
        return kHapticBadFile;
    }
    return kHapticOk;
}

}  // namespace platform

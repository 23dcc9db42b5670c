#include "app/sound/sound_tables.h"

#include <algorithm>
#include <iterator>

#include "app/sound/sound_files.h"

namespace {

std::vector<SoundStreamRecord> BuildEffects() {
    std::vector<SoundStreamRecord> table;
    for (const SoundEffectStreamFile& e : kEffectStreamFiles)
        table.push_back({e.id, std::string(kEffectStreamPrefix) + e.name, e.group, e.completionId});
    return table;
}

void AddVoices(std::vector<SoundStreamRecord>& table, int32_t firstId, const char* prefix, const char* const* names,
               size_t count) {
    for (size_t i = 0; i < count; ++i)
        table.push_back({firstId + static_cast<int32_t>(i), std::string(prefix) + names[i] + ".snd", 0, 0});
}

std::vector<SoundStreamRecord> BuildVoices() {
    std::vector<SoundStreamRecord> table;
    AddVoices(table, kFirstVoiceUsa, kVoicePrefixUsa, kVoiceNamesUsa, std::size(kVoiceNamesUsa));
    AddVoices(table, kFirstVoiceDaduz, kVoicePrefixDaduz, kVoiceNamesDaduz, std::size(kVoiceNamesDaduz));
    return table;
}

}  // namespace

const std::vector<SoundStreamRecord>& EffectStreamTable() {
    static const std::vector<SoundStreamRecord> table = BuildEffects();
    return table;
}

const std::vector<SoundStreamRecord>& VoiceStreamTable() {
    static const std::vector<SoundStreamRecord> table = BuildVoices();
    return table;
}

int CompareSoundIds(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

const SoundStreamRecord* FindSoundStream(const std::vector<SoundStreamRecord>& table, int32_t id) {
    auto it = std::lower_bound(table.begin(), table.end(), id, [](const SoundStreamRecord& r, int32_t wanted) {
        return CompareSoundIds(r.id, wanted) < 0;
    });
    return it != table.end() && it->id == id ? &*it : nullptr;
}

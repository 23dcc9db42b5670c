/*
 * Turns sound ids into what to play. Effect and voice streams get one table each, built on first
 * use from the file lists and searched by halving, so their ids must ascend. Ids that act on the
 * static slots are looked up in a small fixed table of id ranges instead.
 */
#include "app/sound/sound_tables.h"

#include <algorithm>
#include <iterator>

#include "app/sound/sound_files.h"

namespace {

// Keeps the order of the file list, which therefore has to be sorted by id for FindSoundStream.
std::vector<SoundStreamRecord> BuildEffects() {
    std::vector<SoundStreamRecord> table;
    for (const SoundEffectStreamFile& e : kEffectStreamFiles)
        table.push_back({e.id, std::string(kEffectStreamPrefix) + e.name, e.group, e.completionId});
    return table;
}

// Ids follow the position in the list: with a first id of 100, the third name gets 102. Inserting
// a name shifts the ids of all that follow. The two zeros are the group and completion id; a
// streamer given group 0 posts no completion.
void AddVoices(std::vector<SoundStreamRecord>& table, int32_t firstId, const char* prefix, const char* const* names,
               size_t count) {
    for (size_t i = 0; i < count; ++i)
        table.push_back({firstId + static_cast<int32_t>(i), std::string(prefix) + names[i] + ".snd", 0, 0});
}

std::vector<SoundStreamRecord> BuildVoices() {
    std::vector<SoundStreamRecord> table;
    // The second range of ids must begin above the end of the first, or the joined table is no
    // longer sorted.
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

// Compares instead of subtracting, since a difference such as -2147483648 - 1 would overflow.
int CompareSoundIds(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

// Finds the first record whose id is not below the wanted one, then checks that it matches, since
// a missing id lands on its successor or the end. The result points into the table and lives only
// as long as it does.
const SoundStreamRecord* FindSoundStream(const std::vector<SoundStreamRecord>& table, int32_t id) {
    auto it = std::lower_bound(table.begin(), table.end(), id, [](const SoundStreamRecord& r, int32_t wanted) {
        return CompareSoundIds(r.id, wanted) < 0;
    });
    return it != table.end() && it->id == id ? &*it : nullptr;
}

namespace {

// Each entry has the first and last id, both included, the action and its slots; -1 marks an
// unused second slot. Slots must stay below kSoundSlots, and ranges must not overlap, as the first
// match wins.
constexpr SlotSoundId kSlotSoundIds[] = {
    {0, 0, SlotAction::Play, 27, -1},       {1, 1, SlotAction::PlayPair, 4, 5},
    {2, 2, SlotAction::StopPair, 4, 5},     {3, 3, SlotAction::PlayPair, 6, 7},
    {4, 4, SlotAction::StopPair, 6, 7},     {8, 8, SlotAction::Play, 12, -1},
    {9, 9, SlotAction::Play, 13, -1},       {15, 15, SlotAction::Play, 26, -1},
    {18, 18, SlotAction::PlayPair, 15, 16}, {19, 19, SlotAction::PlayPair, 10, 11},
    {20, 20, SlotAction::Play, 31, -1},     {25, 25, SlotAction::Play, 30, -1},
    {26, 26, SlotAction::Play, 29, -1},     {27, 32, SlotAction::Play, 20, -1},
    {53, 53, SlotAction::Play, 17, -1},     {56, 56, SlotAction::Stop, 1, -1},
    {69, 69, SlotAction::Play, 34, -1},     {96, 96, SlotAction::Play, 32, -1},
    {97, 97, SlotAction::Play, 33, -1},     {99, 99, SlotAction::StopPair, 15, 16},
    {103, 103, SlotAction::PlayPair, 8, 9}, {104, 104, SlotAction::StopPair, 8, 9},
    {105, 113, SlotAction::Play, 37, -1},   {114, 114, SlotAction::Play, 35, -1},
    {115, 115, SlotAction::Play, 36, -1},   {117, 117, SlotAction::Stop, 28, -1},
    {119, 119, SlotAction::Stop, 46, -1},
};

}  // namespace

// Id 30 falls in 27 to 32 and gives the entry for slot 20; id 5 lies in a gap and gives null.
const SlotSoundId* FindSlotSoundId(uint32_t id) {
    for (const SlotSoundId& entry : kSlotSoundIds)
        if (id >= entry.firstId && id <= entry.lastId) return &entry;
    return nullptr;
}

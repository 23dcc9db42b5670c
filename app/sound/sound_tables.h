#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A sound that is streamed rather than kept in a slot: its id, its file and what to post
// when it has played (group 0: nothing; 4: completionId on group 0x4; 0x4000: the sound's
// own id on group 0x4000).
struct SoundStreamRecord {
    int32_t id;
    std::string fileName;
    uint32_t completionGroup;
    uint32_t completionId;
};

// Both tables are sorted by id.
const std::vector<SoundStreamRecord>& EffectStreamTable();
const std::vector<SoundStreamRecord>& VoiceStreamTable();

// Signed order of two ids, as the tables are sorted.
int CompareSoundIds(int32_t a, int32_t b);
// Binary search; null when the id is not in the table.
const SoundStreamRecord* FindSoundStream(const std::vector<SoundStreamRecord>& table, int32_t id);

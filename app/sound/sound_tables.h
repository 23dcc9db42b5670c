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

// The sound ids that only play or stop slots. A play is PlaySFX (slot, 0, 0, 0); a pair plays
// its first slot full left and its second full right; a stop stops each slot it names.
enum class SlotAction : uint8_t { Play, PlayPair, Stop, StopPair };
struct SlotSoundId {
    uint32_t firstId, lastId;  // a run of ids plays the run of slots from `slot` on
    SlotAction action;
    int slot;
    int second;  // the pair's second slot, else -1
};
// Null for an id that has a case of its own.
const SlotSoundId* FindSlotSoundId(uint32_t id);

#pragma once
#include <cstdint>
#include <string>

#include "app/kernel/process.h"

struct SoundStreamRecord;
struct SlotSoundId;
namespace platform {
class SoundDevice;
class SoundBuffer;
}  // namespace platform

inline constexpr int kSoundSlots = 47;
inline constexpr int kMaxSoundStreams = 8;

// The sound process: owns the sound device, the primary buffer and 47 slots of static
// buffers, and turns the sound ids of group 0x4 and the controls of group 0x800 into slot
// operations or streams. While there is no sound device every operation succeeds silently.
class CSoundObject : public CProcess {
public:
    CSoundObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice);
    ~CSoundObject() override;

    int Run() override;

    int InitDirectSound(void* window);
    int InitSound(void* window);
    int LoadSFX(int slot);
    int HOSE(int slot);
    int ReleaseAllSFX();
    void SoundShutdown();
    int PlaySFX(int slot, int32_t pan, int randomStart, int32_t volume);
    int StopSFX(int slot);
    int Attenuate(int slot, int32_t volume);
    int PanSound(int slot, int32_t pan);
    int SoundPauseAll(int pause);
    int PlayEffectStream(int32_t id);
    int PlayVoiceStream(int32_t id);
    int FindLoadedSlot(int slot, const std::string& name) const;
    // A new static buffer holding the file's samples, or null after the failure's texts.
    platform::SoundBuffer* LoadWaveFile(const std::string& name);

    bool SoundAvailable() const { return soundAvailable_; }
    platform::SoundDevice* DirectSound() const { return directSound_; }
    platform::SoundBuffer* SlotBuffer(int slot) const { return ValidSlot(slot) ? slots_[slot].buffer : nullptr; }
    const std::string& SlotFileName(int slot) const { return slots_[slot].fileName; }
    bool SlotLoops(int slot) const { return slots_[slot].loop != 0; }
    int32_t StoredVolume(int slot) const { return slots_[slot].volume; }
    int32_t StoredPan(int slot) const { return slots_[slot].pan; }
    bool EffectsEnabled() const { return effectsEnabled_; }
    bool VoicesEnabled() const { return voicesEnabled_; }
    int32_t EffectsLevel() const { return effectsLevel_; }
    int32_t VoiceLevel() const { return voiceLevel_; }
    bool EngineSetLoaded() const { return engineSetLoaded_; }

    // The streams count themselves in and out here; voices take turns on one channel.
    int StreamCount() const { return streamCount_; }
    void StreamCreated() { ++streamCount_; }
    void StreamDeleted() { --streamCount_; }
    bool VoicePlaying() const { return voicePlaying_; }
    void SetVoicePlaying(bool playing) { voicePlaying_ = playing; }

private:
    struct Slot {
        platform::SoundBuffer* buffer = nullptr;
        std::string fileName;
        uint32_t loop = 0;
        int32_t volume = -1;
        int32_t pan = 0;
        uint32_t wasPlaying = 0;
    };

    static bool ValidSlot(int slot) { return slot >= 0 && slot < kSoundSlots; }
    void Error(const char* format, int value);
    void ErrorText(const char* format, const char* argument);
    void HandleSound(const PostedMessage& m);
    void PlaySlotSound(const SlotSoundId& entry, uint32_t id);
    // False when the draining of this Run ends with the message.
    bool HandleControl(const PostedMessage& m);
    void PlayPair(int left, int right);
    void LoadEngineSet(const char* const names[4]);
    void StartStream(const SoundStreamRecord& record, int32_t volume, int kind);

    platform::SoundDevice* directSound_ = nullptr;
    platform::SoundBuffer* primary_ = nullptr;
    bool soundAvailable_ = false;
    Slot slots_[kSoundSlots];
    bool effectsEnabled_ = true;
    int32_t effectsLevel_ = 0;
    bool voicesEnabled_ = true;
    int32_t voiceLevel_ = 0;
    bool engineSetLoaded_ = false;
    int streamCount_ = 0;
    bool voicePlaying_ = false;
};

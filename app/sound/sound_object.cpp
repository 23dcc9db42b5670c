/*
 * Runs the game's sound as a process that owns the sound device, the primary buffer and a fixed
 * array of slots with one buffer each. Run reads the posted messages: control messages change
 * levels, pauses and switches, while sound messages go to HandleSound, which plays or stops a slot
 * or starts a stream. Slot sounds are loaded whole, whereas a stream is a separate process that
 * the manager only creates and pauses. Slot volumes are kept relative to effectsLevel_, and a slot
 * must be loaded before it is played, stopped or attenuated. A serious failure sets the error
 * flag, after which Run returns 0.
 */
#include "app/sound/sound_object.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app/kernel/game_world.h"
#include "app/report/message_report.h"
#include "app/sound/sound_files.h"
#include "app/sound/sound_streamer.h"
#include "app/sound/sound_tables.h"
#include "app/sound/wave_file.h"
#include "platform/base/float_convert.h"
#include "platform/base/paths.h"
#include "platform/base/runtime.h"
#include "platform/sound/sound_buffer.h"
#include "platform/sound/sound_device.h"

using platform::SoundBuffer;
using platform::SoundResult;

namespace {

// Takes the low 32 bits with their sign: 0xFFFFFED4 gives -300.
int32_t IntWord(MsgWord w) { return static_cast<int32_t>(static_cast<uint32_t>(w)); }
// Goes through uint32_t so that a negative value is not sign-extended into a wider word; IntWord
// gets the same number back.
MsgWord WordInt(int32_t v) { return static_cast<MsgWord>(static_cast<uint32_t>(v)); }

// A volume worked out from a message's float. Beyond a whole range either way a volume only
// saturates once the effects level is added, so the limits change no sound; a NaN counts as 0.
int32_t Volume(double v) {
    // Positive values are let through because this is an offset, not a final volume: 1000 at an
    // effects level of -3000 gives -2000. Attenuate does the final clamping.
    return platform::TruncateClamped<int32_t>(v, platform::kSoundVolumeSilent, -platform::kSoundVolumeSilent,
                                              platform::kSoundVolumeFull);
}
int32_t FloatVolume(MsgWord w) { return Volume(WordFloat(w)); }

// The engine's frequency for a throttle of p2 (0 to 1), within what a buffer plays; a NaN
// counts as a throttle of 0.
uint32_t EngineFrequency(MsgWord p2) {
    // The extra 0.5 makes the truncation round to the nearest hertz. A throttle of 0 gives 2500,
    // 0.5 gives 6250 and 1 gives 10000.
    constexpr uint32_t kIdleHz = 2500;
    return platform::TruncateClamped<uint32_t>(static_cast<double>(WordFloat(p2)) * 7500.0 + 2500.5,
                                               platform::kSoundFrequencyMin, platform::kSoundFrequencyMax, kIdleHz);
}

// Volumes and pans from messages are any int32: sums are taken wide and clamped to what the
// buffers take, so none overflows.
int32_t ClampedSum(int32_t a, int32_t b, int32_t lo, int32_t hi) {
    // Two values of -2000000000 add up to -4000000000, which fits only in 64 bits, and come out as
    // lo. lo must not be above hi, as std::clamp requires.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(a) + int64_t(b), lo, hi));
}

}  // namespace

// The names and loop flags must be in the slots before InitSound, which loads from them. A machine
// without a sound device is no error here: InitSound returns 1 for it and the manager lives on
// silently.
CSoundObject::CSoundObject(CGameWorld* world, CExecuteList* executeList, CPostOffice* postOffice)
    : CProcess(world, executeList, postOffice, kTypeSoundManager, 0, kGroupInput | kGroupSound | kGroupSoundControl) {
    for (const SoundSlotFile& f : kSoundSlotFiles) {
        for (int slot = f.first; slot <= f.last; ++slot) {
            slots_[slot].fileName = f.name;
            slots_[slot].loop = f.loop ? 1 : 0;
        }
    }
    // The two engine loops are not in kSoundSlotFiles, so their flag is set by hand. It stays when
    // an engine set replaces the file names.
    slots_[0].loop = slots_[1].loop = 1;
    // Seeds the random start positions used by PlaySFX.
    platform::SRand(static_cast<uint32_t>(std::time(nullptr)));
    if (!InitSound(world->mainWindow)) {
        SetErrorFlag();
        MessageReport("926: InitSound FAILED");
    }
}

// The streams are told first, while the manager is still whole; only then are the buffers and the
// device released.
CSoundObject::~CSoundObject() {
    // Streams that outlive the manager must not count themselves out of it.
    PtrList<CProcess> streams;
    World()->CollectObjectsByType(streams, kTypeSoundStream);
    for (CProcess* p : streams) static_cast<CSoundStreamer*>(p)->ForgetManager();
    streams.Clear();
    SoundShutdown();
}

// For failures that should end the process: MessageReport alone only tells the user, while the
// flag makes the next Run return 0. The format may take one int at most; one without a conversion
// ignores the value.
void CSoundObject::Error(const char* format, int value) {
    MessageReport(format, value);
    SetErrorFlag();
}

// The same for a format that takes one string.
void CSoundObject::ErrorText(const char* format, const char* argument) {
    MessageReport(format, argument);
    SetErrorFlag();
}

// A second call finds the device and returns 1 at once. This is the only place that turns
// soundAvailable_ on, and most slot methods return success early while it is off.
int CSoundObject::InitDirectSound(void*) {
    if (directSound_) return 1;
    if (platform::SoundDevice::Create(&directSound_) != SoundResult::Ok) {
        // Leaves no stale pointer for SoundShutdown to release.
        directSound_ = nullptr;
        MessageReport("900: Unable to Create DirectSound Object, Sound Will not be Supported");
        return 0;
    }
    soundAvailable_ = true;
    return 1;
}

// Returns 0 only when a slot or the primary buffer fails. The result of InitDirectSound is not
// used, since soundAvailable_ already tells whether there is a device.
int CSoundObject::InitSound(void* window) {
    InitDirectSound(window);
    if (!soundAvailable_) return 1;
    // Slots 0 to 3 wait for message 44 or 45, which chooses the engine set.
    for (int slot = 4; slot < kSoundSlots; ++slot) {
        if (!LoadSFX(slot)) {
            Error("903: Unable to LOAD Sound #%d", slot);
            return 0;
        }
        // A new buffer knows nothing of the slot's stored volume, so it is applied here.
        Attenuate(slot, slots_[slot].volume);
        PanSound(slot, slots_[slot].pan);
    }
    // The primary buffer is described without size or format; its format is set below.
    platform::SoundBufferDesc desc{platform::kSoundPrimaryBuffer | platform::kSoundCtrlVolume, 0, nullptr};
    if (directSound_->CreateSoundBuffer(desc, &primary_) != SoundResult::Ok) {
        primary_ = nullptr;
        Error("906: Unable to Create DirectSound Primary Buffer", 0);
        return 0;
    }
    // The fields depend on each other: 2 channels of 16 bits make 4 bytes a block, and 22050
    // blocks a second make 88200 bytes. Change them together.
    platform::WaveFormat format;
    format.formatTag = platform::kWaveFormatPcm;
    format.channels = 2;
    format.samplesPerSec = 22050;
    format.avgBytesPerSec = 88200;
    format.blockAlign = 4;
    format.bitsPerSample = 16;
    // Only reported, without the error flag, so the game goes on with the format the device has.
    if (primary_->SetFormat(format) != SoundResult::Ok)
        MessageReport("904: 16Bit sound hardware not present. 8bit sound will be supported");
    if (primary_->Play(platform::kSoundPlayLooping) != SoundResult::Ok) {
        Error("905: Unable to PLAY Primary DS_Buffer", 0);
        // Released and cleared here so that SoundShutdown does not release it again.
        primary_->Release();
        primary_ = nullptr;
        return 0;
    }
    return 1;
}

// Searches only the slots below this one, so the first slot with a file becomes the source of the
// later duplicates: slot 5 finds slot 4. Names must match exactly, including case. Returns -1 when
// the file is new.
int CSoundObject::FindLoadedSlot(int slot, const std::string& name) const {
    for (int i = 0; i < slot && i < kSoundSlots; ++i)
        if (slots_[i].fileName == name) return i;
    return -1;
}

// A return of 1 does not promise a buffer: it also covers no device, no file name, and a file
// LoadWaveFile could not read. Callers that need the buffer must test it.
int CSoundObject::LoadSFX(int slot) {
    if (!soundAvailable_) return 1;
    if (!ValidSlot(slot)) {
        MessageReport("916: Sound Indx is Invalid (%d) in LoadSFX.", slot);
        return 0;
    }
    Slot& s = slots_[slot];
    // Overwriting the pointer would lose the reference it holds, so an occupied slot is refused
    // until HOSE empties it.
    if (s.buffer) {
        MessageReport("917: Sound Buffer exists, Use HOSE before attempting further loads to this location #%d", slot);
        return 0;
    }
    if (s.fileName.empty()) return 1;
    int twin = FindLoadedSlot(slot, s.fileName);
    if (twin < 0) {
        s.buffer = LoadWaveFile(s.fileName);
        return 1;
    }
    // A duplicate has its own position, volume and pan, so two slots with one file can play
    // independently without a second read from disk.
    if (directSound_->DuplicateSoundBuffer(slots_[twin].buffer, &s.buffer) != SoundResult::Ok) {
        s.buffer = nullptr;
        Error("918: Unable to Duplicate Sound Buffer", 0);
        return 0;
    }
    return 1;
}

// Returns a buffer whose one reference passes to the caller, or null on failure. The name is tried
// as given first and then below the data root.
SoundBuffer* CSoundObject::LoadWaveFile(const std::string& name) {
    // Adds the file name to messages that do not contain it, such as 932 and 933.
    const ReportedFile reported(name);
    // Sends the wave reader's own failures through ErrorText, so they set the error flag too.
    auto report = [this](const char* format, const char* argument) { ErrorText(format, argument); };
    WaveFile wave(kSlotWaveTexts, report);
    WaveFile::OpenResult opened = wave.Open(SoundPathAsGiven(name));
    // Only a file that was not found gets a second try. One that exists but cannot be opened as a
    // wave ends the load further down.
    if (opened == WaveFile::OpenResult::NotFound) {
        // Joined without a separator, so dataRoot must end with its own.
        std::string alternative = std::string(World()->dataRoot) + name;
        const std::string tried = SoundPathInDataTree(alternative);
        opened = wave.Open(tried);
        if (opened == WaveFile::OpenResult::NotFound) {
            ErrorText("929: Error Opening Temp Buffer %s", alternative.c_str());
            platform::LogOpenFailure(tried);
            return nullptr;
        }
    }
    if (opened != WaveFile::OpenResult::Opened) return nullptr;
    if (wave.Format().formatTag != platform::kWaveFormatPcm) {
        ErrorText("930: File %s is not a Sound File", name.c_str());
        return nullptr;
    }
    if (!wave.FindDataChunk()) {
        ErrorText("931: Unable to find Data Chunk for Sound File %s", name.c_str());
        return nullptr;
    }
    // Attenuate, PanSound and the engine's SetFrequency each rely on one of these control flags.
    platform::SoundBufferDesc desc{
        platform::kSoundStatic | platform::kSoundCtrlVolume | platform::kSoundCtrlPan | platform::kSoundCtrlFrequency,
        wave.DataSize(), &wave.Format()};
    SoundBuffer* buffer = nullptr;
    if (directSound_->CreateSoundBuffer(desc, &buffer) != SoundResult::Ok) {
        Error("932: Unable to Create Buffer (LoadWaveFile)", 0);
        return nullptr;
    }
    void* data = nullptr;
    uint32_t bytes = 0;
    // Locks the whole buffer from its start, so the range does not wrap round and the second
    // region is not needed.
    if (buffer->Lock(0, wave.DataSize(), &data, &bytes, nullptr, nullptr) != SoundResult::Ok) {
        Error("933: Error in Locking Buffer (LoadWaveFile)", 0);
        buffer->Release();
        return nullptr;
    }
    // From here on the buffer is locked, so a failure is only noted and the release waits until
    // after Unlock.
    bool ok = true;
    if (bytes == 0) {
        Error("935: DS Lock return Zero bytes locked (LoadWaveFile)", 0);
        ok = false;
    } else if (wave.ReadData(data, bytes) < 0) {
        Error("934: Unable to Lock DS Buffer (LoadWaveFile)", 0);
        ok = false;
    }
    buffer->Unlock(data, bytes, nullptr, 0);
    if (!ok) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

// Empties a slot so that it can be loaded again. An invalid or empty slot counts as done, which
// lets callers loop over all slots without checking.
int CSoundObject::HOSE(int slot) {
    if (!soundAvailable_ || !ValidSlot(slot) || !slots_[slot].buffer) return 1;
    uint32_t left = slots_[slot].buffer->Release();
    // Cleared before the reference count is judged, so the slot is empty even when 919 is
    // reported.
    slots_[slot].buffer = nullptr;
    if (left != 0) {
        Error("919: Unable to release Sound Buffer %d", slot);
        return 0;
    }
    return 1;
}

int CSoundObject::ReleaseAllSFX() {
    for (int slot = 0; slot < kSoundSlots; ++slot)
        if (!HOSE(slot)) return 0;
    return 1;
}

// Releases the slot buffers, then the primary buffer, then the device that made them. Each pointer
// is cleared, so a second call does nothing.
void CSoundObject::SoundShutdown() {
    ReleaseAllSFX();
    if (primary_) primary_->Release();
    primary_ = nullptr;
    if (directSound_) directSound_->Release();
    directSound_ = nullptr;
}

// pan is the absolute position wanted, and volume an offset to the effects level. A sound that is
// already playing takes the new pan and volume but is not restarted, so one slot cannot overlap
// with itself.
int CSoundObject::PlaySFX(int slot, int32_t pan, int randomStart, int32_t volume) {
    if (!soundAvailable_) return 1;
    if (slot < 0) {
        MessageReport("907: Sound Indx is Invalid (%d) in PlaySFX", slot);
        return 0;
    }
    // Unlike a negative index, which is only reported, one past the end also sets the error flag.
    if (slot >= kSoundSlots) {
        Error("908: Attemp To access out of bound array element Play_DS", slot);
        return 0;
    }
    Slot& s = slots_[slot];
    if (!directSound_ || !s.buffer) {
        Error("909: Direct Sound Pointer NOT VALID or NULL", slot);
        return 0;
    }
    // The slot's pan is relative: move it by the difference to the pan asked for.
    if (s.pan != pan)
        PanSound(slot, ClampedSum(pan, -s.pan, 2 * platform::kSoundPanLeft, 2 * platform::kSoundPanRight));
    // volume can be any int32, so the sum is taken in 64 bits.
    if (int64_t(effectsLevel_) + volume != s.volume) Attenuate(slot, volume);
    if (randomStart) {
        platform::SoundBufferCaps caps;
        s.buffer->GetCaps(caps);
        // Any byte of the buffer can be the start: a random 50000 in a buffer of 44100 bytes gives
        // 5900. The unsigned cast keeps the remainder from being negative.
        uint32_t at = static_cast<uint32_t>(platform::Rand()) % caps.bufferBytes;
        if (s.buffer->SetCurrentPosition(at) != SoundResult::Ok)
            Error("910: Unable to Set Play Position for DS Buffer", slot);
    }
    uint32_t status = 0;
    if (s.buffer->GetStatus(status) != SoundResult::Ok) return 0;
    // The random position above has been set by now, so a running loop jumps to it even though
    // Play is not called.
    if (status & platform::kSoundStatusPlaying) return 1;
    // Stop leaves the position where it was, so without this a stopped sound would go on from the
    // middle.
    if (!randomStart) s.buffer->SetCurrentPosition(0);
    SoundResult played = s.buffer->Play(s.loop ? platform::kSoundPlayLooping : 0);
    // A lost buffer gets its memory back through Restore, but not its samples. The slot is
    // therefore emptied and loaded again, and the buffer is tested as well because LoadSFX can
    // return 1 without one.
    if (played == SoundResult::BufferLost) {
        if (s.buffer->Restore() != SoundResult::Ok) return 0;
        if (!HOSE(slot) || !LoadSFX(slot) || !s.buffer) {
            Error("912: Lost DS Buffer, Failed Restore", slot);
            Error("913: Failure in Reload Sound Buffer", slot);
            return 0;
        }
        // The loop flag is passed as randomStart, so a reloaded loop comes in at a random place
        // and a single sound at its beginning.
        return PlaySFX(slot, 0, static_cast<int>(s.loop), volume);
    }
    return played == SoundResult::Ok ? 1 : 0;
}

// An empty slot sets the error flag, so code that stops whole ranges tests the buffer first.
int CSoundObject::StopSFX(int slot) {
    if (!soundAvailable_) return 1;
    if (!ValidSlot(slot)) {
        MessageReport("914: Sound Indx is Invalid (%d) in StopSFX", slot);
        return 0;
    }
    if (!directSound_ || !slots_[slot].buffer) {
        Error("915: Not a Valid pointer or NULL for DS Object in Stop_SFX [%d]", slot);
        return 0;
    }
    return slots_[slot].buffer->Stop() == SoundResult::Ok ? 1 : 0;
}

// The one place where a slot's volume reaches its buffer. volume is relative to effectsLevel_, so
// a new effects level is heard only after the next call for that slot.
int CSoundObject::Attenuate(int slot, int32_t volume) {
    if (!soundAvailable_) return 1;
    if (!ValidSlot(slot)) {
        MessageReport("920: Sound Indx is Invalid (%d) in Attenuate", slot);
        return 0;
    }
    Slot& s = slots_[slot];
    if (!directSound_ || !s.buffer) {
        Error("921: Not a Valid pointer or NULL for DS Object in Attenuate [%d]", slot);
        return 0;
    }
    // At an effects level of -2000, an offset of -300 is applied as -2300 and stored as -300. An
    // offset of 5000 would give 3000, is cut to full volume 0, and is stored as 2000.
    const int32_t applied = ClampedSum(volume, effectsLevel_, platform::kSoundVolumeSilent, platform::kSoundVolumeFull);
    s.volume = applied - effectsLevel_;
    if (s.buffer->SetVolume(applied) != SoundResult::Ok) {
        Error("922: Unable to Set Volume for Sound #%d", slot);
        return 0;
    }
    return 1;
}

// pan is a step added to the slot's present pan, not a position. PlaySFX passes the difference: a
// slot at 3000 that should be at -2000 gets -5000.
int CSoundObject::PanSound(int slot, int32_t pan) {
    if (!soundAvailable_) return 1;
    if (!ValidSlot(slot)) {
        MessageReport("923: Sound Indx is Invalid (%d) in PanSound", slot);
        return 0;
    }
    // Comes before the buffer test, so a step of 0 succeeds on an empty slot too.
    if (pan == 0) return 1;
    Slot& s = slots_[slot];
    if (!directSound_ || !s.buffer) {
        Error("924: Not a Valid pointer or NULL for DS Buffer in Pan", slot);
        return 0;
    }
    // The stored pan stays within the buffer's limits, so PlaySFX can negate it without overflow.
    s.pan = ClampedSum(s.pan, pan, platform::kSoundPanLeft, platform::kSoundPanRight);
    if (s.buffer->SetPan(s.pan) != SoundResult::Ok) {
        Error("925: Unable to SetPan for DS Buffer in Pan %d", s.pan);
        return 0;
    }
    return 1;
}

// Stops the playing loops and remembers them, or starts the remembered ones again. Single sounds
// are left to run out. Pauses do not nest: a second one finds the loops stopped and records them
// as not playing.
int CSoundObject::SoundPauseAll(int pause) {
    if (pause && soundAvailable_) {
        for (int slot = 0; slot < kSoundSlots; ++slot) {
            Slot& s = slots_[slot];
            if (!s.loop || !s.buffer) continue;
            // Starts at 0, so a failing GetStatus counts as not playing.
            uint32_t status = 0;
            s.buffer->GetStatus(status);
            if (status & platform::kSoundStatusPlaying) {
                StopSFX(slot);
                s.wasPlaying = 1;
            } else {
                s.wasPlaying = 0;
            }
        }
    } else {
        for (int slot = 0; slot < kSoundSlots; ++slot) {
            Slot& s = slots_[slot];
            if (!s.loop || !s.wasPlaying) continue;
            // Once resumed, a loop is not resumed again by a later resume without a pause.
            s.wasPlaying = 0;
            // Uses the slot's own pan and volume, so the loop sounds as before, but from its
            // beginning.
            PlaySFX(slot, s.pan, 0, s.volume);
        }
    }
    // The streams are told in any case, even without slot sounds, since each handles its own
    // pause.
    PtrList<CProcess> streams;
    World()->CollectObjectsByType(streams, kTypeSoundStream);
    for (CProcess* p : streams) static_cast<CSoundStreamer*>(p)->SetPause(pause ? 1 : 0);
    streams.Clear();
    return 1;
}

void CSoundObject::StartStream(const SoundStreamRecord& record, int32_t volume, int kind) {
    // A ninth stream is never played: it is not made at all.
    if (streamCount_ >= kMaxSoundStreams) return;
    // Chooses what the stream reports when it completes: the record's completion id for the sound
    // group, or the stream's own id for the moving objects group, so a record with id 14 there
    // reports 14. Other groups get 0.
    uint32_t completionId = record.completionGroup == kGroupSound           ? record.completionId
                            : record.completionGroup == kGroupMovingObjects ? static_cast<uint32_t>(record.id)
                                                                            : 0;
    // The new process belongs to the world from here on; the mission launcher deletes it.
    new CSoundStreamer(World(), ExecuteList(), PostOffice(), this, record.fileName.c_str(), volume, kind,
                       record.completionGroup, completionId, 0);
}

// An id without a record does nothing, which lets HandleSound try it as an effect and then as a
// voice.
int CSoundObject::PlayEffectStream(int32_t id) {
    if (const SoundStreamRecord* record = FindSoundStream(EffectStreamTable(), id))
        StartStream(*record, effectsLevel_, kSoundStreamEffect);
    return 0;
}

// Voices have their own switch and level. Since Run drops sound messages while effects are off, a
// voice asked for by message needs both switches on.
int CSoundObject::PlayVoiceStream(int32_t id) {
    if (!voicesEnabled_) return 0;
    if (const SoundStreamRecord* record = FindSoundStream(VoiceStreamTable(), id))
        StartStream(*record, voiceLevel_, kSoundStreamVoice);
    return 0;
}

// Plays one slot hard left and one hard right. It takes two slots because each has just one pan.
void CSoundObject::PlayPair(int left, int right) {
    PlaySFX(left, platform::kSoundPanLeft, 0, 0);
    PlaySFX(right, platform::kSoundPanRight, 0, 0);
}

// All four names are set before the first load, because LoadSFX looks for the same name in lower
// slots. Slot 2 is loaded while slot 1 has a name but no buffer yet, so the names of a set must
// differ. The slots must be empty beforehand.
void CSoundObject::LoadEngineSet(const char* const names[4]) {
    for (int slot = 0; slot < 4; ++slot) slots_[slot].fileName = names[slot];
    for (int slot : {0, 2, 3, 1}) LoadSFX(slot);
}

void CSoundObject::PlaySlotSound(const SlotSoundId& entry, uint32_t id) {
    switch (entry.action) {
        // One entry can cover a run of ids: with firstId 30 and slot 37, id 32 plays slot 39.
        case SlotAction::Play: PlaySFX(entry.slot + static_cast<int>(id - entry.firstId), 0, 0, 0); break;
        case SlotAction::PlayPair: PlayPair(entry.slot, entry.second); break;
        case SlotAction::Stop: StopSFX(entry.slot); break;
        case SlotAction::StopPair:
            StopSFX(entry.slot);
            StopSFX(entry.second);
            break;
    }
}

// The slot sound table is asked first, then the cases below, and what is left goes to the streams.
// An id added to that table therefore hides a case with the same number.
void CSoundObject::HandleSound(const PostedMessage& m) {
    const uint32_t id = m.id;
    if (const SlotSoundId* entry = FindSlotSoundId(id)) return PlaySlotSound(*entry, id);
    auto play = [this](int slot) { PlaySFX(slot, 0, 0, 0); };
    auto stopRange = [this](int from, int to) {
        // Empty slots (an engine set not loaded) are not stopped: there is nothing to stop.
        for (int slot = from; slot <= to; ++slot)
            if (slots_[slot].buffer) StopSFX(slot);
    };
    switch (id) {
        case 10:
            // The two words differ in type: p2 is a float volume for slot 19, p1 an integer one
            // for slot 0.
            PlaySFX(19, 0, 0, FloatVolume(m.p2));
            Attenuate(0, IntWord(m.p1));
            break;
        case 40:
            StopSFX(0);
            StopSFX(1);
            play(19);
            play(3);
            break;
        case 41: break;
        case 42:
            // effectsEnabled_ stays on, which Run needs to handle the 13 sent next.
            voicesEnabled_ = false;
            SendMessage(kGroupSound, 13, 0, 0, 0);
            stopRange(0, kSoundSlots - 1);
            break;
        case 43:
            // The frequency can arrive before an engine set is loaded; without this test PlaySFX
            // would set the error flag. While the engine loop runs, PlaySFX only adjusts its
            // volume.
            if (slots_[0].buffer) {
                slots_[0].buffer->SetFrequency(EngineFrequency(m.p2));
                PlaySFX(0, 0, 0, IntWord(m.p1));
            }
            break;
        case 44:
            // The first of 44 and 45 decides the set. Later ones are ignored until
            // kSoundStopFlight empties the slots, as LoadSFX refuses an occupied one.
            if (!engineSetLoaded_) {
                LoadEngineSet(kJetEngineSet);
                engineSetLoaded_ = true;
            }
            break;
        case 45:
            if (!engineSetLoaded_) {
                LoadEngineSet(kPropellerEngineSet);
                engineSetLoaded_ = true;
            }
            break;
        // Plays with the volume the slot already has, as case 51 does for slot 0.
        case 50: PlaySFX(19, 0, 0, slots_[19].volume); break;
        case 51:
            StopSFX(1);
            PlaySFX(0, 0, 0, slots_[0].volume);
            StopSFX(19);
            break;
        case 52: PlaySFX(19, 0, 0, IntWord(m.p1)); break;
        // Works out to -8 times p2, so a p2 of 100 lowers the engine by 800.
        case 54: Attenuate(0, Volume(static_cast<double>(WordFloat(m.p2)) * 0.004 * -2000.0)); break;
        case 55:
            // These four are ids in kEffectStreamFiles. They are sent as messages and come back
            // through Run.
            for (uint32_t post : {92u, 93u, 94u, 95u}) SendMessage(kGroupSound, post, 0, 0, 0);
            StopSFX(0);
            StopSFX(1);
            break;
        // Also the completion id of streams 91 and 92. It brings in slot 19 at the effects level
        // and puts slot 0 at 300 below it.
        case 57: SendMessage(kGroupSound, 10, WordInt(-300), FloatWord(0.0f), 0); break;
        case 58:
            StopSFX(19);
            // Undoes a lowering such as the one in case 62, so case 50, which reuses the stored
            // volume, starts from 0 again.
            Attenuate(19, 0);
            break;
        case 62: Attenuate(19, -1700); break;
        case 72: break;
        case 98:
            StopSFX(19);
            Attenuate(0, IntWord(m.p1));
            break;
        // Slot 28 is a loop and starts at a random place.
        case 116: PlaySFX(28, 0, 1, 0); break;
        // The volume is a float in p2 here, but an integer in p1 for case 120.
        case 118: PlaySFX(46, 0, 0, FloatVolume(m.p2)); break;
        case 120: Attenuate(46, IntWord(m.p1)); break;
        default:
            PlayEffectStream(static_cast<int32_t>(id));
            PlayVoiceStream(static_cast<int32_t>(id));
            break;
    }
}

// Returns false when Run should stop reading messages for this turn.
bool CSoundObject::HandleControl(const PostedMessage& m) {
    // Used only by the four on and off messages: -8000 becomes -6000, and a positive level becomes
    // 0.
    const int32_t level = std::clamp(IntWord(m.p1), -6000, 0);
    switch (m.id) {
        case kSoundRestoreEngineLevel:
            // No code keeps a saved effects level apart from the effects level: it stays.
            Attenuate(0, -300);
            Attenuate(1, 0);
            break;
        case kSoundStopFlight:
            effectsEnabled_ = voicesEnabled_ = false;
            engineSetLoaded_ = false;
            // Playing buffers are stopped before the engine slots are released below. The other
            // slots stay loaded for the next flight.
            for (int slot = 0; slot < kSoundSlots; ++slot)
                if (slots_[slot].buffer) StopSFX(slot);
            for (int slot = 0; slot < 4; ++slot) {
                HOSE(slot);
                // At an effects level of 0, the next play at volume 0 differs from this -1, so
                // PlaySFX sets the volume on the newly loaded buffer.
                slots_[slot].volume = -1;
            }
            return false;
        case kSoundPause: SoundPauseAll(1); break;
        case kSoundResume: SoundPauseAll(0); break;
        case kSoundEngineVolume:
            // Attenuate reports an error for an empty slot, so this message needs a loaded engine
            // set.
            Attenuate(0, IntWord(m.p1));
            Attenuate(1, IntWord(m.p1));
            Attenuate(19, IntWord(m.p1));
            break;
        case kSoundEffectsOn:
        case kSoundEffectsOff:
            // Both messages carry a level in p1, so switching off changes the level as well.
            effectsEnabled_ = m.id == kSoundEffectsOn;
            effectsLevel_ = level;
            break;
        case kSoundVoicesOn:
        case kSoundVoicesOff:
            voicesEnabled_ = m.id == kSoundVoicesOn;
            voiceLevel_ = level;
            break;
        default: break;
    }
    return true;
}

// Handles the messages posted to this process, up to the one with group 0 that marks the end.
// Returns 0 once the error flag is set and 1 otherwise.
int CSoundObject::Run() {
    if (ErrorFlag()) return 0;
    PostedMessage m;
    if (!soundAvailable_) {
        // Without a device the messages are still read and thrown away, so they do not pile up.
        do GetMessage(m);
        while (m.group != 0);
        return 1;
    }
    for (;;) {
        GetMessage(m);
        if (m.group == 0) break;
        if (m.group == kGroupSound) {
            // Messages that arrive while effects are off are dropped, not kept for later.
            if (effectsEnabled_) HandleSound(m);
        } else if (m.group == kGroupSoundControl) {
            if (!HandleControl(m)) break;
        }
    }
    return 1;
}

/*
 * Checks the software mixer through the samples it produces and the play cursors it moves. The
 * mixer tests use a clock-driven device: advancing the manual clock is what mixes sound, so
 * results are exact to the frame. A test fills a buffer through Lock and Unlock, starts it,
 * advances the clock, and then reads the captured mix or the cursor. Mixed output is interleaved
 * 16-bit stereo at 22050 frames a second, so one millisecond gives 22 frames, with the fraction
 * carried to the next advance. The last tests open real SDL drivers chosen through environment
 * variables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/sound/sound_buffer.h"
#include "platform/sound/sound_device.h"
#include "tests/fixtures/sound_fixture.h"

using namespace platform;

namespace {

// A buffer holding the given 16-bit samples.
SoundBuffer* MakeBuffer(SoundDevice* device, const std::vector<int16_t>& samples, uint16_t channels = 1,
                        uint32_t rate = kSoundMixRate, uint32_t flags = kAllControls) {
    // The caller owns the returned reference and must release it. The static flag is added to the
    // flags passed in, and the size is two bytes a sample, whatever the channel count.
    WaveFormat format = PcmFormat(channels, rate, 16);
    SoundBufferDesc desc{flags | kSoundStatic, static_cast<uint32_t>(samples.size() * 2), &format};
    SoundBuffer* buffer = nullptr;
    EXPECT_EQ(device->CreateSoundBuffer(desc, &buffer), SoundResult::Ok);
    void* p = nullptr;
    uint32_t n = 0;
    // Locking the full size from offset 0 cannot wrap, so the second region is passed as null.
    EXPECT_EQ(buffer->Lock(0, desc.bufferBytes, &p, &n, nullptr, nullptr), SoundResult::Ok);
    std::memcpy(p, samples.data(), n);
    EXPECT_EQ(buffer->Unlock(p, n, nullptr, 0), SoundResult::Ok);
    return buffer;
}

// The value of a sample tells its index, which lets a test see which source frame was mixed. The
// last value, (n - 1) * step, must fit 16 bits: 2000 samples at step 10 end at 19990.
std::vector<int16_t> Ramp(size_t n, int16_t step) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>(i * step);
    return v;
}

// Mixes the given time and returns the stereo frames mixed.
std::vector<int16_t> MixFor(SoundDevice* device, uint32_t ms) {
    // Capture has to be on before the clock moves, because the advance does the mixing, and the
    // result is taken before capture is turned off again.
    device->CaptureMix(true);
    AdvanceManualClock(ms);
    std::vector<int16_t> mix = device->TakeCapturedMix();
    device->CaptureMix(false);
    return mix;
}

// The cursor is a byte offset into the buffer, so callers multiply frames by 2 for mono and by 4
// for stereo 16-bit sound.
uint32_t PlayCursor(SoundBuffer* buffer) {
    uint32_t play = 0, write = 0;
    EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), SoundResult::Ok);
    return play;
}

}  // namespace

TEST(SoundMixer, VolumeAndPanAttenuateByHundredthsOfADecibel) {
    NullSoundDevice sound;
    ASSERT_NE(sound.device, nullptr);
    EXPECT_TRUE(sound.device->ClockDriven());
    // A value v scales a channel by 10^(v / 2000). Volume acts on both channels, while pan acts
    // only on the side it moves away from: with -1000 for both, the left is 10000 * 0.3162 = 3162
    // and the right is scaled a second time, to 1000.
    struct Case {
        int32_t volume, pan;
        int16_t left, right;
    } cases[] = {
        {0, 0, 10000, 10000},       {-600, 0, 5012, 5012},  // 10^-0.3
        {0, 2000, 1000, 10000},                             // the left channel is the far one
        {0, -2000, 10000, 1000},    {0, 10000, 0, 10000},
        {-1000, -1000, 3162, 1000},  // volume and pan multiply on the far side
        {-10000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SoundBuffer* buffer = MakeBuffer(sound.device, std::vector<int16_t>(100, 10000));
        ASSERT_EQ(buffer->SetVolume(c.volume), SoundResult::Ok);
        ASSERT_EQ(buffer->SetPan(c.pan), SoundResult::Ok);
        ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
        std::vector<int16_t> mix = MixFor(sound.device, 1);  // 22 frames
        ASSERT_EQ(mix.size(), 44u);
        // Samples 10 and 11 are the left and right of frame 5, a little way into the sound.
        EXPECT_EQ(mix[10], c.left) << c.volume << " " << c.pan;
        EXPECT_EQ(mix[11], c.right) << c.volume << " " << c.pan;
        // Releasing the buffer here keeps it out of the next case's mix.
        EXPECT_EQ(buffer->Release(), 0u);
    }
}

TEST(SoundMixer, SumsBuffersClipsAndConvertsEightBitStereo) {
    NullSoundDevice sound;
    SoundBuffer* a = MakeBuffer(sound.device, std::vector<int16_t>(50, 30000));
    SoundBuffer* b = MakeBuffer(sound.device, std::vector<int16_t>(50, 30000));
    // Eight-bit samples are unsigned with silence at 128, so 200 becomes (200 - 128) * 256 = 18432
    // and 56 becomes -18432.
    WaveFormat eight = PcmFormat(2, kSoundMixRate, 8);
    // 100 bytes are 50 stereo frames. The two mixes below use 22 each, so this one-shot buffer is
    // still sounding when the other two join it.
    SoundBufferDesc desc{kAllControls, 100, &eight};
    SoundBuffer* c = nullptr;
    ASSERT_EQ(sound.device->CreateSoundBuffer(desc, &c), SoundResult::Ok);
    void* p;
    uint32_t n;
    ASSERT_EQ(c->Lock(0, 100, &p, &n, nullptr, nullptr), SoundResult::Ok);
    for (uint32_t i = 0; i < n; i += 2) {
        static_cast<uint8_t*>(p)[i] = 200;     // +72 steps of 256
        static_cast<uint8_t*>(p)[i + 1] = 56;  // -72 steps
    }
    ASSERT_EQ(c->Unlock(p, n, nullptr, 0), SoundResult::Ok);

    ASSERT_EQ(c->Play(0), SoundResult::Ok);
    std::vector<int16_t> mix = MixFor(sound.device, 1);
    EXPECT_EQ(mix[0], 18432);
    EXPECT_EQ(mix[1], -18432);
    a->Play(0);
    b->Play(0);
    mix = MixFor(sound.device, 1);
    EXPECT_EQ(mix[0], 32767);  // 30000 + 30000 + 18432, clipped
    EXPECT_EQ(mix[1], 32767);  // 60000 - 18432 is still above full scale
    a->Release();
    b->Release();
    c->Release();
}

TEST(SoundMixer, FrequencyResamplesLinearlyAndMovesTheCursor) {
    NullSoundDevice sound;
    SoundBuffer* buffer = MakeBuffer(sound.device, Ramp(2000, 10));
    uint32_t hz = 0;
    ASSERT_EQ(buffer->GetFrequency(hz), SoundResult::Ok);
    EXPECT_EQ(hz, kSoundMixRate);

    // At half the mix rate each output frame moves half a source frame, and the values between two
    // samples are interpolated.
    ASSERT_EQ(buffer->SetFrequency(11025), SoundResult::Ok);
    buffer->Play(0);
    std::vector<int16_t> mix = MixFor(sound.device, 10);  // 220 frames at half speed
    ASSERT_EQ(mix.size(), 440u);                          // 10 ms = 220.5 frames: 220 now
    EXPECT_EQ(mix[0], 0);
    EXPECT_EQ(mix[2], 5);  // halfway between 0 and 10
    EXPECT_EQ(mix[4], 10);
    EXPECT_EQ(mix[6], 15);
    // 220 output frames at half a step are 110 source frames of two bytes.
    EXPECT_EQ(PlayCursor(buffer), 110u * 2);

    ASSERT_EQ(buffer->SetFrequency(44100), SoundResult::Ok);
    mix = MixFor(sound.device, 10);  // the half frame left over is mixed now: 221 frames
    // The step is now two source frames, starting from frame 110: samples 1100, 1120 and so on.
    // After 221 output frames the cursor is at frame 110 + 442 = 552, or byte 1104.
    EXPECT_EQ(mix[0], 1100);
    EXPECT_EQ(mix[2], 1120);
    EXPECT_EQ(PlayCursor(buffer), (110u + 2 * 221) * 2);

    // A rate out of range is refused. The special value then brings back the rate the buffer was
    // created with.
    EXPECT_EQ(buffer->SetFrequency(50), SoundResult::InvalidParam);
    ASSERT_EQ(buffer->SetFrequency(kSoundFrequencyOriginal), SoundResult::Ok);
    buffer->GetFrequency(hz);
    EXPECT_EQ(hz, kSoundMixRate);
    buffer->Release();
}

TEST(SoundMixer, CursorLoopsStopsAndKeepsItsPlace) {
    NullSoundDevice sound;
    SoundBuffer* loop = MakeBuffer(sound.device, std::vector<int16_t>(2000, 1000), 2);  // 1000 stereo frames
    SoundBuffer* once = MakeBuffer(sound.device, std::vector<int16_t>(500, 1000));

    loop->Play(kSoundPlayLooping);
    once->Play(0);
    AdvanceManualClock(100);  // 2205 frames
    // 2205 frames in a loop of 1000 go round twice and end at frame 205, with four bytes a frame.
    EXPECT_EQ(PlayCursor(loop), 205u * 4);
    uint32_t status = 0;
    once->GetStatus(status);
    EXPECT_EQ(status, 0u);  // a one-shot stops at its end and rewinds
    EXPECT_EQ(PlayCursor(once), 0u);
    loop->GetStatus(status);
    EXPECT_EQ(status, kSoundStatusPlaying | kSoundStatusLooping);

    // Time passing while the buffer is stopped must not move the cursor, and a new Play goes on
    // from the same place.
    loop->Stop();
    AdvanceManualClock(100);
    EXPECT_EQ(PlayCursor(loop), 205u * 4);
    loop->Play(kSoundPlayLooping);
    AdvanceManualClock(1);
    EXPECT_EQ(PlayCursor(loop), (205u + 22) * 4);

    // A stereo frame takes four bytes, so 2003 falls back to 2000. Offset 4000 is the buffer's
    // size, one past the last valid position.
    EXPECT_EQ(loop->SetCurrentPosition(2003), SoundResult::Ok);  // rounded down to the block
    EXPECT_EQ(PlayCursor(loop), 2000u);
    EXPECT_EQ(loop->SetCurrentPosition(4000), SoundResult::InvalidParam);
    loop->Release();
    once->Release();
}

TEST(SoundMixer, DuplicatesShareSamplesButNotTheirState) {
    NullSoundDevice sound;
    SoundBuffer* original = MakeBuffer(sound.device, std::vector<int16_t>(1000, 0));
    SoundBuffer* twin = nullptr;
    // The duplicate is made while the samples are still silent. The tone is written to the
    // original afterwards, so hearing it from the twin proves that the memory is shared and not
    // copied.
    ASSERT_EQ(sound.device->DuplicateSoundBuffer(original, &twin), SoundResult::Ok);
    ASSERT_NE(twin, original);

    void* p;
    uint32_t n;
    ASSERT_EQ(original->Lock(0, 2000, &p, &n, nullptr, nullptr), SoundResult::Ok);
    for (uint32_t i = 0; i < n / 2; ++i) static_cast<int16_t*>(p)[i] = 8000;
    original->Unlock(p, n, nullptr, 0);

    // Opposite full pans leave each buffer alone in one channel, so the mix shows which of them is
    // sounding.
    original->SetPan(kSoundPanLeft);
    twin->SetPan(kSoundPanRight);
    original->Play(0);
    // The original gets a 10 ms start, so the cursors differ if each buffer keeps its own.
    AdvanceManualClock(10);
    twin->Play(0);
    std::vector<int16_t> mix = MixFor(sound.device, 1);
    EXPECT_EQ(mix[0], 8000);  // left: the original
    EXPECT_EQ(mix[1], 8000);  // right: the twin plays the same samples
    EXPECT_NE(PlayCursor(original), PlayCursor(twin));

    // The count is 0 although the twin still uses the samples: references to a buffer and the life
    // of its sample memory are separate.
    EXPECT_EQ(original->Release(), 0u);
    mix = MixFor(sound.device, 1);
    EXPECT_EQ(mix[0], 0);
    EXPECT_EQ(mix[1], 8000);  // the twin keeps the samples alive
    EXPECT_EQ(twin->Release(), 0u);
}

TEST(SoundMixer, LockWrapsRoundTheEndAndChecksItsRanges) {
    NullSoundDevice sound;
    SoundBuffer* buffer = MakeBuffer(sound.device, Ramp(8, 1));  // 16 bytes
    void *p1, *p2;
    uint32_t n1, n2;
    // Eight bytes from offset 12 of 16 split in two: bytes 12 to 15, samples 6 and 7, then bytes 0
    // to 3, samples 0 and 1. The writes below therefore reach samples 7 and 0.
    ASSERT_EQ(buffer->Lock(12, 8, &p1, &n1, &p2, &n2), SoundResult::Ok);
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    EXPECT_EQ(static_cast<int16_t*>(p1)[0], 6);  // a lock shows the current samples
    EXPECT_EQ(static_cast<int16_t*>(p2)[0], 0);
    EXPECT_EQ(buffer->Lock(0, 2, &p1, &n1, &p2, &n2), SoundResult::InvalidCall);  // one lock at a time
    static_cast<int16_t*>(p1)[1] = 99;
    static_cast<int16_t*>(p2)[0] = -99;
    // The regions must come back in the order Lock gave them. A refused Unlock leaves the lock
    // held, which is why the correct call after it succeeds.
    EXPECT_EQ(buffer->Unlock(p2, n1, p1, n2), SoundResult::InvalidParam);
    ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), SoundResult::Ok);

    ASSERT_EQ(buffer->Lock(0, 16, &p1, &n1, &p2, &n2), SoundResult::Ok);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(p2, nullptr);
    const int16_t* s = static_cast<int16_t*>(p1);
    EXPECT_EQ(s[0], -99);
    EXPECT_EQ(s[7], 99);
    EXPECT_EQ(s[3], 3);
    buffer->Unlock(p1, n1, nullptr, 0);

    // The offset must be below the size, and the length must be at least 1 and at most the size.
    EXPECT_EQ(buffer->Lock(16, 2, &p1, &n1, &p2, &n2), SoundResult::InvalidParam);
    EXPECT_EQ(buffer->Lock(0, 17, &p1, &n1, &p2, &n2), SoundResult::InvalidParam);
    EXPECT_EQ(buffer->Lock(0, 0, &p1, &n1, &p2, &n2), SoundResult::InvalidParam);
    buffer->Release();
}

TEST(SoundMixer, LostBuffersRefuseToPlayUntilRestored) {
    NullSoundDevice sound;
    SoundBuffer* buffer = MakeBuffer(sound.device, std::vector<int16_t>(100, 5000));
    buffer->Play(kSoundPlayLooping);
    buffer->MarkLost();
    uint32_t status = 0;
    buffer->GetStatus(status);
    // The exact comparison also shows that losing the buffer cleared the playing and looping bits.
    EXPECT_EQ(status, kSoundStatusLost);
    EXPECT_EQ(buffer->Play(0), SoundResult::BufferLost);
    void* p;
    uint32_t n;
    EXPECT_EQ(buffer->Lock(0, 2, &p, &n, nullptr, nullptr), SoundResult::BufferLost);
    EXPECT_EQ(MixFor(sound.device, 1)[0], 0);

    // Restore gives back the memory but not its contents or the playing state, so a caller must
    // fill the buffer again and call Play.
    ASSERT_EQ(buffer->Restore(), SoundResult::Ok);
    ASSERT_EQ(buffer->Play(kSoundPlayLooping), SoundResult::Ok);
    EXPECT_EQ(MixFor(sound.device, 1)[0], 0);  // restored memory is cleared

    // With false the loss cannot be undone yet, and Restore itself reports the buffer as lost.
    buffer->MarkLost(false);
    EXPECT_EQ(buffer->Restore(), SoundResult::BufferLost);
    SoundBuffer* other = MakeBuffer(sound.device, std::vector<int16_t>(10, 1));
    sound.device->LoseAllBuffers();
    EXPECT_EQ(other->Play(0), SoundResult::BufferLost);
    other->Release();
    buffer->Release();
}

TEST(SoundMixer, BuffersHaveOnlyTheControlsTheyAskedFor) {
    NullSoundDevice sound;
    // No control flags are passed, so the caps below hold only the static flag that MakeBuffer
    // adds.
    SoundBuffer* plain = MakeBuffer(sound.device, std::vector<int16_t>(10, 1), 1, kSoundMixRate, 0);
    EXPECT_EQ(plain->SetVolume(-100), SoundResult::ControlUnavailable);
    EXPECT_EQ(plain->SetPan(100), SoundResult::ControlUnavailable);
    EXPECT_EQ(plain->SetFrequency(8000), SoundResult::ControlUnavailable);
    SoundBufferCaps caps;
    plain->GetCaps(caps);
    EXPECT_EQ(caps.bufferBytes, 20u);
    EXPECT_EQ(caps.flags, kSoundStatic);
    plain->Release();

    SoundBuffer* full = MakeBuffer(sound.device, std::vector<int16_t>(10, 1));
    EXPECT_EQ(full->SetVolume(1), SoundResult::InvalidParam);
    EXPECT_EQ(full->SetVolume(-10001), SoundResult::InvalidParam);
    EXPECT_EQ(full->SetPan(10001), SoundResult::InvalidParam);
    full->Release();

    // Each row breaks one field of an otherwise accepted format: the tag, the channel count, the
    // sample width, then a rate too low and one too high.
    struct BadFormat {
        uint16_t tag, channels, bits;
        uint32_t rate;
    } bad[] = {{2, 1, 16, 22050}, {1, 3, 16, 22050}, {1, 1, 12, 22050}, {1, 1, 16, 50}, {1, 1, 16, 200000}};
    for (const BadFormat& b : bad) {
        WaveFormat f = PcmFormat(b.channels, b.rate, b.bits);
        // PcmFormat takes no tag, so the one under test is written over its result.
        f.formatTag = b.tag;
        SoundBufferDesc desc{kSoundStatic, 64, &f};
        SoundBuffer* out = nullptr;
        EXPECT_EQ(sound.device->CreateSoundBuffer(desc, &out), SoundResult::InvalidParam);
        EXPECT_EQ(out, nullptr);
    }
    WaveFormat f = PcmFormat(2, 22050, 16);
    // Two bytes cannot hold a single frame of 16-bit stereo, which takes four.
    SoundBufferDesc tooSmall{kSoundStatic, 2, &f};
    SoundBuffer* out = nullptr;
    EXPECT_EQ(sound.device->CreateSoundBuffer(tooSmall, &out), SoundResult::InvalidParam);
}

TEST(SoundMixer, PrimaryBufferTakesOnlyTheMixFormatAndScalesTheMix) {
    NullSoundDevice sound;
    // The primary buffer stands for the mix itself, so it is described with no size and no format.
    SoundBufferDesc desc{kSoundPrimaryBuffer | kSoundCtrlVolume, 0, nullptr};
    SoundBuffer* primary = nullptr;
    ASSERT_EQ(sound.device->CreateSoundBuffer(desc, &primary), SoundResult::Ok);
    EXPECT_EQ(primary->SetFormat(PcmFormat(2, 22050, 16)), SoundResult::Ok);
    EXPECT_EQ(primary->SetFormat(PcmFormat(2, 22050, 8)), SoundResult::InvalidParam);
    EXPECT_EQ(primary->Play(kSoundPlayLooping), SoundResult::Ok);
    void* p;
    uint32_t n;
    // The primary refuses direct access to samples and cannot be duplicated. Both are reported as
    // invalid calls, not as bad parameters.
    EXPECT_EQ(primary->Lock(0, 4, &p, &n, nullptr, nullptr), SoundResult::InvalidCall);
    SoundBuffer* twin = nullptr;
    EXPECT_EQ(sound.device->DuplicateSoundBuffer(primary, &twin), SoundResult::InvalidCall);

    SoundBuffer* buffer = MakeBuffer(sound.device, std::vector<int16_t>(100, 10000));
    buffer->Play(kSoundPlayLooping);
    // -2000 is a tenth of the amplitude, so 10000 comes out as 1000 although the playing buffer
    // keeps its full volume.
    primary->SetVolume(-2000);
    EXPECT_EQ(MixFor(sound.device, 1)[0], 1000);
    buffer->Release();
    EXPECT_EQ(primary->Release(), 0u);
}

TEST(SoundMixer, TheDeviceLivesUntilItsLastBufferIsReleased) {
    NullSoundDevice sound;
    SoundBuffer* buffer = MakeBuffer(sound.device, std::vector<int16_t>(10, 1));
    // The remaining reference is the buffer's own, which keeps the device alive for the Play
    // below. The pointer is then cleared because the test has given up its share.
    EXPECT_EQ(sound.device->Release(), 1u);
    sound.device = nullptr;
    EXPECT_EQ(buffer->Play(0), SoundResult::Ok);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST(SoundDeviceOpen, FailsWithoutAnAudioDriver) {
    // The driver's name is kept so that later tests find the environment as it was. An empty name
    // counts as unset.
    std::string previous = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Starting from a pointer that is not null shows that a failed Create writes null to it.
    SoundDevice* device = reinterpret_cast<SoundDevice*>(1);
    EXPECT_EQ(SoundDevice::Create(&device), SoundResult::NoDriver);
    EXPECT_EQ(device, nullptr);
    if (previous.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
}

TEST(SoundDeviceOpen, DiskDriverWritesTheClockDrivenMix) {
    std::string path = ::testing::TempDir() + "sound_device_disk.raw";
    // A file left by an earlier run must not be mistaken for this run's output.
    std::remove(path.c_str());
    std::string previous = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // The driver settings and the manual clock are in place before Create, which picks the driver
    // and decides whether the device follows the clock.
    SetManualClock(5000);
    SoundDevice* device = nullptr;
    ASSERT_EQ(SoundDevice::Create(&device), SoundResult::Ok);
    EXPECT_TRUE(device->ClockDriven());

    SoundBuffer* tone = MakeBuffer(device, std::vector<int16_t>(441, 12000));  // 20 ms
    AdvanceManualClock(100);                                                   // 2205 silent frames
    tone->Play(0);
    AdvanceManualClock(100);  // 441 frames of tone, then silence
    tone->Release();
    device->Release();
    // The clock is shared by the whole process, so the real one is put back for the tests that
    // follow.
    UseRealClock();
    if (previous.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);

    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 200 ms are 4410 stereo frames of four bytes. A longer file is accepted, and what follows
    // those frames is not checked.
    ASSERT_GE(bytes.size(), 4410u * 4);
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // The loops count single samples, two a frame: 4410 silent ones, 882 of tone with the mono
    // value in both channels, then silence up to 8820.
    for (size_t i = 0; i < 2205 * 2; ++i) ASSERT_EQ(samples[i], 0) << i;
    for (size_t i = 2205 * 2; i < (2205 + 441) * 2; ++i) ASSERT_EQ(samples[i], 12000) << i;
    for (size_t i = (2205 + 441) * 2; i < 4410 * 2; ++i) ASSERT_EQ(samples[i], 0) << i;
    std::remove(path.c_str());
}

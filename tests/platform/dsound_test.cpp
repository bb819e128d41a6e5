// The DirectSound layer and the software mixer under it, heard through a
// capturing sink on the driven clock.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dsound.h"
#include "platform/mmsystem.h"
#include "platform/sndmix.h"
#include "support/testutil.h"

namespace {
struct Capture : MixSink {
    std::vector<int16_t> samples;  // interleaved
    MixFormat format;
    void Write(const int16_t* f, uint32_t n, const MixFormat& fm) override {
        format = fm;
        samples.insert(samples.end(), f, f + n * fm.channels);
    }
    void FormatChanged(const MixFormat&) override { samples.clear(); }
    // Peak of one channel over frames [from, to).
    int Peak(int ch, size_t from = 0, size_t to = SIZE_MAX) const {
        int p = 0;
        size_t frames = samples.size() / 2;
        for (size_t i = from; i < std::min(to, frames); ++i) p = std::max(p, std::abs(int(samples[2 * i + ch])));
        return p;
    }
};

WAVEFORMATEX Pcm(uint32_t rate, uint16_t ch, uint16_t bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = ch;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<uint16_t>(ch * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

class DSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatDSoundReset();
        PlatClockUseDriven(1000, 0);
        ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
        ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
        DSBUFFERDESC d{sizeof d, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRL3D, 0, 0, nullptr};
        ASSERT_EQ(ds->CreateSoundBuffer(&d, &primary, nullptr), DS_OK);
        WAVEFORMATEX f = Pcm(22050, 2, 16);
        ASSERT_EQ(primary->SetFormat(&f), DS_OK);
        SndMixSetSink(&cap);
    }
    void TearDown() override {
        SndMixSetSink(nullptr);
        primary->Release();
        EXPECT_EQ(ds->Release(), 0u);
        EXPECT_EQ(PlatDSoundLiveBuffers(), 0);
        PlatDSoundReset();
        PlatClockUseReal();
    }
    // A mono 16-bit buffer holding a constant level (easy to measure).
    IDirectSoundBuffer* Constant(int16_t level, uint32_t frames, DWORD flags = 0, uint32_t rate = 22050) {
        WAVEFORMATEX f = Pcm(rate, 1, 16);
        DSBUFFERDESC d{sizeof d, flags | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY, frames * 2, 0,
                       &f};
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
        void *p1, *p2;
        DWORD n1, n2;
        EXPECT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
        for (DWORD i = 0; i < n1 / 2; ++i) static_cast<int16_t*>(p1)[i] = level;
        b->Unlock(p1, n1, p2, n2);
        return b;
    }
    void Advance(uint32_t ms) {
        PlatClockAdvance(ms);
        PlatDSoundPump();
    }
    IDirectSound* ds = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    Capture cap;
};

TEST_F(DSoundTest, PlayedBufferIsHeardAndStopsAtItsEnd) {
    IDirectSoundBuffer* b = Constant(10000, 2205);  // 100 ms
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    DWORD st = 0;
    b->GetStatus(&st);
    EXPECT_EQ(st, DSBSTATUS_PLAYING);
    Advance(50);
    DWORD play = 0;
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_NEAR(play, 1102 * 2, 4);
    Advance(100);
    b->GetStatus(&st);
    EXPECT_EQ(st, 0u);
    EXPECT_EQ(cap.samples.size(), 3307u * 2);  // 150 ms of stereo frames
    EXPECT_NEAR(cap.Peak(0, 0, 2200), 10000, 2);
    EXPECT_NEAR(cap.Peak(1, 0, 2200), 10000, 2);
    EXPECT_EQ(cap.Peak(0, 2206), 0);  // silence after the end
    b->Release();
}

TEST_F(DSoundTest, LoopingBufferKeepsPlaying) {
    IDirectSoundBuffer* b = Constant(8000, 441);  // 20 ms
    b->Play(0, 0, DSBPLAY_LOOPING);
    Advance(500);
    DWORD st = 0;
    b->GetStatus(&st);
    EXPECT_EQ(st, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_NEAR(cap.Peak(0, 10000, 11000), 8000, 2);
    b->Stop();
    Advance(100);
    EXPECT_EQ(cap.Peak(0, 11025 + 22050 * kMixRampMs / 1000 + 1), 0);  // silent once the stop's fade is over
    b->Release();
}

TEST_F(DSoundTest, VolumePanAndMasterScaleTheLevel) {
    struct Case {
        LONG volume, pan, master;
        double left, right;
    } cases[] = {
        {0, 0, 0, 1.0, 1.0},      {-1000, 0, 0, 0.3162, 0.3162},  // -10 dB
        {0, 10000, 0, 0.0, 1.0},                                  // hard right
        {0, -2000, 0, 1.0, 0.1},                                  // 20 dB to the left
        {0, 0, -2000, 0.1, 0.1},                                  // primary volume
        {-10000, 0, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        cap.samples.clear();
        primary->SetVolume(c.master);
        IDirectSoundBuffer* b = Constant(20000, 2205);
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        b->Play(0, 0, 0);
        Advance(50);
        EXPECT_NEAR(cap.Peak(0), 20000 * c.left, 20) << c.volume << " " << c.pan << " " << c.master;
        EXPECT_NEAR(cap.Peak(1), 20000 * c.right, 20) << c.volume << " " << c.pan << " " << c.master;
        b->Release();
        Advance(50);
    }
    primary->SetVolume(0);
}

TEST_F(DSoundTest, FrequencyResamplesAndControlsAreChecked) {
    IDirectSoundBuffer* b = Constant(5000, 2205);  // 100 ms at its own rate
    ASSERT_EQ(b->SetFrequency(44100), DS_OK);
    DWORD f = 0;
    b->GetFrequency(&f);
    EXPECT_EQ(f, 44100u);
    b->Play(0, 0, 0);
    Advance(60);
    DWORD st = 1;
    b->GetStatus(&st);
    EXPECT_EQ(st, 0u);  // twice as fast: over after 50 ms
    EXPECT_EQ(b->SetFrequency(50), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetFrequency(0), DS_OK);
    b->GetFrequency(&f);
    EXPECT_EQ(f, 22050u);
    b->Release();

    WAVEFORMATEX fm = Pcm(22050, 1, 8);
    DSBUFFERDESC d{sizeof d, DSBCAPS_STATIC, 100, 0, &fm};
    IDirectSoundBuffer* plain = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&d, &plain, nullptr), DS_OK);
    EXPECT_EQ(plain->SetVolume(0), DSERR_CONTROLUNAVAIL);
    void* q = nullptr;
    EXPECT_EQ(plain->QueryInterface(IID_IDirectSound3DBuffer, &q), DSERR_NOINTERFACE);
    plain->Release();
}

TEST_F(DSoundTest, LockWrapsIntoASecondRegion) {
    IDirectSoundBuffer* b = Constant(0, 1000);
    void *p1, *p2;
    DWORD n1, n2;
    ASSERT_EQ(b->Lock(1500, 1000, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 500u);
    EXPECT_EQ(n2, 500u);
    EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 1500);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    ASSERT_EQ(b->Lock(0, 100, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 100u);
    EXPECT_EQ(p2, nullptr);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(b->Lock(2000, 10, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->Lock(0, 2001, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    b->Release();
}

TEST_F(DSoundTest, DuplicatesShareSamplesAndLostBuffersAreRestored) {
    IDirectSoundBuffer* a = Constant(1000, 2205);
    IDirectSoundBuffer* dup = nullptr;
    ASSERT_EQ(ds->DuplicateSoundBuffer(a, &dup), DS_OK);
    void *p1, *p2;
    DWORD n1, n2;
    a->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
    for (DWORD i = 0; i < n1 / 2; ++i) static_cast<int16_t*>(p1)[i] = 12000;
    a->Unlock(p1, n1, p2, n2);
    dup->Play(0, 0, 0);
    Advance(20);
    EXPECT_NEAR(cap.Peak(0), 12000, 2);  // the duplicate plays what the original holds

    PlatDSoundLoseBuffers();
    DWORD st = 0;
    dup->GetStatus(&st);
    EXPECT_EQ(st, DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(a->Play(0, 0, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(a->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DSERR_BUFFERLOST);
    EXPECT_EQ(a->Restore(), DS_OK);
    EXPECT_EQ(a->Play(0, 0, 0), DS_OK);
    a->Stop();
    dup->Release();
    a->Release();
}

TEST_F(DSoundTest, DeferredThreeDSettingsWaitForTheCommit) {
    IDirectSound3DListener* lis = nullptr;
    ASSERT_EQ(primary->QueryInterface(IID_IDirectSound3DListener, reinterpret_cast<void**>(&lis)), DS_OK);
    IDirectSoundBuffer* b = Constant(16000, 22050, DSBCAPS_CTRL3D);
    IDirectSound3DBuffer* b3 = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&b3)), DS_OK);
    b->Play(0, 0, DSBPLAY_LOOPING);
    Advance(20);
    EXPECT_NEAR(cap.Peak(0), 16000, 2);  // at the listener: full level both sides
    EXPECT_NEAR(cap.Peak(1), 16000, 2);

    b3->SetPosition(4.0f, 0, 0, DS3D_DEFERRED);  // four times the min distance, to the right
    cap.samples.clear();
    Advance(20);
    EXPECT_NEAR(cap.Peak(0), 16000, 2);  // not yet
    lis->CommitDeferredSettings();
    cap.samples.clear();
    Advance(20);
    const size_t settled = 22050 * kMixRampMs / 1000 + 1;  // the levels move over a few milliseconds
    EXPECT_NEAR(cap.Peak(1, settled), 4000, 4);            // 1/4 by distance, on the right
    EXPECT_EQ(cap.Peak(0, settled), 0);

    lis->SetPosition(4.0f, 0, 0, DS3D_IMMEDIATE);  // listener moves onto the source
    cap.samples.clear();
    Advance(20);
    EXPECT_NEAR(cap.Peak(0), 16000, 2);
    b3->SetMode(DS3DMODE_DISABLE, DS3D_IMMEDIATE);
    lis->SetPosition(100.0f, 0, 0, DS3D_IMMEDIATE);
    cap.samples.clear();
    Advance(20);
    EXPECT_NEAR(cap.Peak(0), 16000, 2);  // disabled: no distance applies
    EXPECT_EQ(b3->SetConeAngles(200, 100, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    EXPECT_EQ(lis->SetDopplerFactor(11.0f, DS3D_IMMEDIATE), DSERR_INVALIDPARAM);
    b3->Release();
    lis->Release();
    b->Release();
}

TEST_F(DSoundTest, PrimaryRefusesFormatsTheDeviceLacks) {
    PlatDSoundConfig().refusedRates[0] = 22050;
    WAVEFORMATEX f = Pcm(22050, 2, 16);
    EXPECT_EQ(primary->SetFormat(&f), DSERR_BADFORMAT);
    f = Pcm(11025, 2, 16);
    EXPECT_EQ(primary->SetFormat(&f), DS_OK);
    WAVEFORMATEX got{};
    DWORD n = 0;
    EXPECT_EQ(primary->GetFormat(&got, sizeof got, &n), DS_OK);
    EXPECT_EQ(got.nSamplesPerSec, 11025u);
    PlatDSoundConfig().capsFlags &= ~DSCAPS_PRIMARYSTEREO;
    f = Pcm(11025, 2, 16);
    EXPECT_EQ(primary->SetFormat(&f), DSERR_BADFORMAT);
    f = Pcm(11025, 3, 16);
    EXPECT_EQ(primary->SetFormat(&f), DSERR_BADFORMAT);
    DSCAPS caps{};
    caps.dwSize = sizeof caps;
    EXPECT_EQ(ds->GetCaps(&caps), DS_OK);
    EXPECT_EQ(caps.dwFlags & DSCAPS_PRIMARYSTEREO, 0u);
    f = Pcm(22050, 2, 16);
    PlatDSoundReset();
    EXPECT_EQ(primary->SetFormat(&f), DS_OK);
}

// The program's recording holds the whole session at its length: before any
// device, while a device is silent with no call made (the master switched
// off), between two devices, and over a stall of the clock; the sound played
// stands where it was played.
TEST(DSoundFile, TheSessionsRecordingHoldsTheWholeSessionWhateverTheDevicesDo) {
    TempDir dir;
    PlatDSoundReset();
    PlatClockUseDriven(0, 0);
    ::setenv("QUENOR_SOUND_OUT", dir.file("out.wav").c_str(), 1);
    PlatSoundRecordingStart();
    uint32_t ms = 0;
    auto frames = [&](uint32_t n, uint32_t step = 20) {
        for (uint32_t i = 0; i < n; ++i) {
            PlatClockAdvance(step);
            ms += step;
            PlatSoundRecordingFrame();
        }
    };
    frames(50);  // no device yet
    uint32_t loudFrom = 0;
    for (int device = 0; device < 2; ++device) {
        IDirectSound* ds = nullptr;
        ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
        ds->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE);
        DSBUFFERDESC pd{sizeof pd, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
        IDirectSoundBuffer* primary = nullptr;
        ASSERT_EQ(ds->CreateSoundBuffer(&pd, &primary, nullptr), DS_OK);
        primary->Play(0, 0, DSBPLAY_LOOPING);
        if (device == 0) {
            WAVEFORMATEX f = Pcm(22050, 2, 16);
            DSBUFFERDESC d{sizeof d, 0, 22050 * 4, 0, &f};
            IDirectSoundBuffer* b = nullptr;
            ASSERT_EQ(ds->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
            void *p1, *p2;
            DWORD n1, n2;
            b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
            for (DWORD i = 0; i < n1 / 2; ++i) static_cast<int16_t*>(p1)[i] = 8000;
            b->Unlock(p1, n1, p2, n2);
            loudFrom = ms;
            b->Play(0, 0, DSBPLAY_LOOPING);
            frames(5);
            b->Stop();
            b->Release();
        }
        primary->Stop();
        frames(50);  // silent, and nothing calls the device
        primary->Release();
        ds->Release();
        frames(25);  // no device
    }
    frames(1, 3000);  // the clock stalls
    frames(10);
    PlatSoundRecordingStop();
    ::unsetenv("QUENOR_SOUND_OUT");
    PlatClockUseReal();

    const std::string w = ReadFile(dir.file("out.wav"));
    ASSERT_GE(w.size(), 44u);
    const size_t bytes = w.size() - 44;
    EXPECT_EQ(bytes, size_t(ms) * 22050 / 1000 * 4) << "of " << ms << " ms, " << bytes / 88.2 << " recorded";
    auto sample = [&](uint32_t atMs) {
        const size_t at = 44 + size_t(atMs) * 22050 / 1000 * 4;
        return at + 1 < w.size() ? int16_t(uint8_t(w[at]) | uint8_t(w[at + 1]) << 8) : int16_t(-1);
    };
    EXPECT_EQ(sample(loudFrom / 2), 0);
    EXPECT_NEAR(sample(loudFrom + 50), 8000, 10) << "the sound where it was played";
    EXPECT_EQ(sample(loudFrom + 500), 0);
    EXPECT_EQ(sample(ms - 100), 0);
}

TEST(DSoundFile, MixedOutputGoesToTheNamedWaveFile) {
    TempDir dir;
    PlatDSoundReset();
    PlatClockUseDriven(0, 0);
    ::setenv("QUENOR_SOUND_OUT", dir.file("out.wav").c_str(), 1);
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ds->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE);
    DSBUFFERDESC pd{sizeof pd, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    IDirectSoundBuffer* primary = nullptr;
    ds->CreateSoundBuffer(&pd, &primary, nullptr);
    WAVEFORMATEX f = Pcm(22050, 1, 8);
    primary->SetFormat(&f);
    DSBUFFERDESC d{sizeof d, 0, 100, 0, &f};
    IDirectSoundBuffer* b = nullptr;
    ds->CreateSoundBuffer(&d, &b, nullptr);
    void *p1, *p2;
    DWORD n1, n2;
    b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
    for (DWORD i = 0; i < n1; ++i) static_cast<uint8_t*>(p1)[i] = 200;
    b->Unlock(p1, n1, p2, n2);
    b->Play(0, 0, 0);
    PlatClockAdvance(10);
    b->Release();
    primary->Release();
    ds->Release();
    ::unsetenv("QUENOR_SOUND_OUT");
    PlatClockUseReal();

    std::string w = ReadFile(dir.file("out.wav"));
    ASSERT_EQ(w.size(), 44u + 220u);  // 10 ms at 22050 Hz, 8-bit mono
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    EXPECT_EQ(uint8_t(w[40]), 220);  // data size
    EXPECT_NEAR(uint8_t(w[44]), 200, 1);
    EXPECT_EQ(uint8_t(w[44 + 150]), 128);  // after the 100 samples: silence
    EXPECT_EQ(SndMixWaveError(), "");
}

// A wave file that cannot be written whole is said, with its name and the
// system's reason, and the recording stops rather than go on cut short.
TEST(DSoundFile, AWaveFileThatCannotBeWrittenIsSaid) {
    TempDir dir;
    struct Case {
        std::string path;
        bool opens;
        const char* reason;
    } cases[] = {
        {"/dev/full", true, "No space left on device"},
        {dir.path(), false, "Is a directory"},
    };
    MixFormat format;
    format.rate = 22050;
    format.channels = 2;
    format.bits = 16;
    const std::vector<int16_t> frames(2 * 512, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<MixSink> sink = SndMixOpenWaveSink(c.path.c_str(), format);
        ASSERT_EQ(sink != nullptr, c.opens);
        if (sink) {
            sink->Write(frames.data(), 512, format);
            sink->Write(frames.data(), 512, format);
            sink.reset();
        }
        EXPECT_EQ(SndMixWaveError(), c.path + ": " + c.reason);
    }
    std::unique_ptr<MixSink> good = SndMixOpenWaveSink(dir.file("good.wav").c_str(), format);
    ASSERT_NE(good, nullptr);
    good->Write(frames.data(), 512, format);
    good.reset();
    EXPECT_EQ(SndMixWaveError(), "");
    EXPECT_EQ(ReadFile(dir.file("good.wav")).size(), 44u + 2048u);
}
}  // namespace

// A voice stopped or its level changed in the middle of a buffer fades over
// a few milliseconds: no step between two samples is larger than the ramp
// allows (full level over the ramp's length), while the stopped buffer keeps
// the position where it stopped.
TEST_F(DSoundTest, StopsAndLevelChangesRampInsteadOfStepping) {
    const int16_t level = 20000;
    const double rampFrames = 22050.0 * kMixRampMs / 1000.0;
    const double allowed = level / rampFrames + 2;  // and rounding
    auto biggestStep = [&](size_t from) {
        double worst = 0;
        for (size_t i = from + 1; i < cap.samples.size() / 2; ++i)
            worst = std::max(worst, std::fabs(double(cap.samples[2 * i]) - cap.samples[2 * (i - 1)]));
        return worst;
    };
    struct Case {
        const char* what;
        void (*change)(IDirectSoundBuffer*);
        int after;  // the level heard once the ramp is over
    } cases[] = {
        {"stop", [](IDirectSoundBuffer* b) { b->Stop(); }, 0},
        {"volume down", [](IDirectSoundBuffer* b) { b->SetVolume(-2000); }, level / 10},
        {"pan right", [](IDirectSoundBuffer* b) { b->SetPan(10000); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IDirectSoundBuffer* b = Constant(level, 22050, 0);
        ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        Advance(7);  // 154 frames: the change comes mid-buffer
        const size_t at = cap.samples.size() / 2;
        EXPECT_NEAR(cap.samples[2 * at - 2], level, 2);
        DWORD before = 0;
        b->GetCurrentPosition(&before, nullptr);
        c.change(b);
        Advance(20);
        EXPECT_LE(biggestStep(at - 1), allowed);
        EXPECT_NEAR(cap.samples[cap.samples.size() - 2], c.after, 2);
        if (c.after == 0 && std::string(c.what) == "stop") {
            DWORD after = 0;
            b->GetCurrentPosition(&after, nullptr);
            EXPECT_EQ(after, before);
        }
        b->Release();
        Advance(5);
        cap.samples.clear();
    }
}

// A match nobody hears mixes nothing, but its sounds must end when they would
// have ended: with no sink the clock-driven mixer only moves the voices on,
// and every voice's position, gains, fade and end match a mixed run's after
// every step (odd steps, a resampled voice, a loop, a stop mid-sound, a
// volume change mid-ramp, a source).
TEST(SndMixSkip, VoicesMoveOnAsTheMixMovesThem) {
    struct Counted : MixSource {
        uint32_t left = 3000;
        uint32_t Read(float* stereo, uint32_t count, uint32_t) override {
            const uint32_t n = std::min(count, left);
            for (uint32_t i = 0; i < 2 * n; ++i) stereo[i] = 0.25f;
            left -= n;
            return n;
        }
    };
    struct State {
        uint64_t position, fadeFrom;
        bool playing;
        int sound;
        float gainL, gainR;
        bool operator==(const State&) const = default;
    };
    auto run = [](bool heard) {
        SndMixReset();
        PlatClockUseDriven(1000, 0);
        Capture cap;
        if (heard) SndMixSetSink(&cap);
        SndMixSetFormat(MixFormat{22050, 2, 16});
        // clang-format off
        struct Voice { uint16_t ch, bits; uint32_t bytes, frequency; bool looping; int32_t volume, pan; };
        const Voice table[] = {
            {1, 16, 2 * 4410, 0, false, 0, 0},          // ends part-way
            {2, 16, 4 * 1000, 33075, true, -600, 0},    // a short loop, resampled up
            {1, 8, 20000, 11025, false, -1200, 3000},  // resampled down, panned
            {2, 8, 2 * 30001, 0, false, 0, -2000},      // odd length, stopped mid-sound
            {1, 16, 2 * 100000, 44100, false, 0, 0},    // its level changed while it plays
        };
        // clang-format on
        std::vector<std::unique_ptr<MixVoice>> voices;
        for (const Voice& t : table) {
            auto v = std::make_unique<MixVoice>();
            v->format = MixFormat{11025, t.ch, t.bits};
            v->mem = std::make_shared<std::vector<uint8_t>>(t.bytes, uint8_t(0x40));
            v->frequency = t.frequency, v->looping = t.looping, v->volume = t.volume, v->pan = t.pan;
            v->playing = true;
            SndMixAddVoice(v.get());
            voices.push_back(std::move(v));
        }
        auto sourced = std::make_unique<MixVoice>();
        sourced->source = std::make_shared<Counted>();
        sourced->playing = true;
        SndMixAddVoice(sourced.get());
        voices.push_back(std::move(sourced));
        std::vector<State> seen;
        uint32_t now = 0;
        SndMixAdvanceTo(now);
        for (uint32_t step : {7u, 13u, 20u, 20u, 1u, 333u, 20u, 1999u, 20u, 20u, 45u}) {
            SndMixAdvanceTo(now += step);
            if (now == 60) SndMixStop(*voices[3]);
            if (now == 61) voices[4]->volume = -3000;
            for (const auto& v : voices)
                seen.push_back({v->position, v->fadeFrom, v->playing, int(v->sound), v->gainL, v->gainR});
        }
        if (heard) {
            EXPECT_GT(cap.Peak(0), 0);
        }
        for (const auto& v : voices) SndMixRemoveVoice(v.get());
        SndMixSetSink(nullptr);
        SndMixReset();
        return seen;
    };
    const std::vector<State> mixed = run(true), moved = run(false);
    ASSERT_EQ(mixed.size(), moved.size());
    for (size_t i = 0; i < mixed.size(); ++i)
        EXPECT_TRUE(mixed[i] == moved[i]) << "step " << i / 6 << " voice " << i % 6;
    // The case table reaches every end: the first voice and the source ended,
    // the stopped one faded out, the loop still plays.
    const size_t last = mixed.size() - 6;
    EXPECT_FALSE(mixed[last + 0].playing);
    EXPECT_TRUE(mixed[last + 1].playing);
    EXPECT_EQ(mixed[last + 3].sound, int(MixVoice::Silent));
    EXPECT_FALSE(mixed[last + 5].playing);
}

// A device that pulls the mix (as a sound card does) and a stall of six
// seconds: the device plays what was queued, then silence; the recording
// holds that silence where it fell, and is the session at its length, the
// device's queue at the end apart. The same with a stall of under two
// seconds (which a clock-driven mix would mix through), and with the
// process stopped, its device's feeder with it, whose queue is then still
// full and never seen dry.
TEST(SndMixPulled, AStallIsRecordedAsTheSilenceTheDevicePlayed) {
    struct Case {
        uint32_t stallMs;
        bool feederStops;
    } cases[] = {{6000, false}, {500, false}, {6000, true}};
    for (const Case& c : cases) {
        const uint32_t stallMs = c.stallMs;
        SCOPED_TRACE(stallMs);
        SCOPED_TRACE(c.feederStops);
        SndMixReset();
        Capture cap;
        SndMixSetSink(&cap);
        SndMixSetFormat(MixFormat{22050, 2, 16});
        MixVoice v;
        v.format = MixFormat{22050, 1, 16};
        v.mem = std::make_shared<std::vector<uint8_t>>(2 * 2205, uint8_t(0x20));  // 0x2020 = 8224
        v.looping = v.playing = true;
        SndMixAddVoice(&v);
        SndMixSetPull(true);
        // The device: a queue kept 40 ms long at every feed, played on the clock.
        const uint32_t lead = 22050 * 40 / 1000;
        uint32_t now = 5000, queued = 0;
        bool started = false;
        std::vector<int16_t> buf;
        SndMixAdvanceTo(now);
        auto frame = [&](uint32_t ms, bool stopped = false) {
            now += ms;
            if (!stopped) queued -= std::min(queued, ms * 22050 / 1000);
            if (started && queued == 0) SndMixRanDry(now);
            buf.resize(size_t(lead) * 2);
            SndMixPull(buf.data(), lead - queued);
            queued = lead;
            started = true;
            SndMixAdvanceTo(now);  // the sound layer's own calls
        };
        for (int i = 0; i < 50; ++i) frame(20);
        frame(stallMs, c.feederStops);
        for (int i = 0; i < 50; ++i) frame(20);
        const size_t session = size_t(now - 5000) * 22050 / 1000;
        EXPECT_NEAR(double(cap.samples.size() / 2), double(session + queued), 2 * 20 * 22.05)
            << "session " << session << " frames";
        auto at = [&](uint32_t ms) { return cap.Peak(0, size_t(ms) * 2205 / 100, size_t(ms + 10) * 2205 / 100); };
        const int loud = at(500);
        EXPECT_GT(loud, 2000);
        // Loud until the queue ran out (40 ms into the stall, less the first
        // frame, before the device began), silent to its end.
        EXPECT_EQ(at(1005), loud);
        EXPECT_EQ(at(1025), 0);
        EXPECT_EQ(at(1000 + stallMs / 2), 0);
        EXPECT_EQ(at(1000 + stallMs - 15), 0);
        EXPECT_EQ(at(1000 + stallMs + 5), loud);
        SndMixRemoveVoice(&v);
        SndMixSetSink(nullptr);
        SndMixReset();
    }
}

// The mixer's samples on an SDL sound device: SDL's disk driver writes what
// the device plays to a file, which must hold the sound the game played.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dsound.h"
#include "platform/sndmix.h"
#include "sdl/sdl_fixture.h"
#include "support/registry_fixture.h"
#include "support/testutil.h"

namespace {
WAVEFORMATEX Pcm(uint32_t rate, uint16_t channels) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = uint16_t(channels * 2);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

int16_t Pattern(size_t i) { return int16_t(1000 + int(i * 37 % 8000)); }
}  // namespace

class SdlAudio : public SdlTest {};

TEST_F(SdlAudio, APlayedSoundReachesTheDeviceAtThePrimaryFormat) {
    TempDir dir;
    ::setenv("SDL_DISKAUDIOFILE", dir.file("device.raw").c_str(), 1);
    Start(true, "dummy", "disk");
    ASSERT_TRUE(PlatSdlAudioOpen());
    HWND wnd = GameWindow();
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ASSERT_EQ(ds->SetCooperativeLevel(wnd, DSSCL_PRIORITY), DS_OK);
    DSBUFFERDESC pd{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&pd, &primary, nullptr), DS_OK);
    WAVEFORMATEX mono = Pcm(22050, 1);
    ASSERT_EQ(primary->SetFormat(&mono), DS_OK);

    constexpr size_t kFrames = 2205;  // 0.1 s
    DSBUFFERDESC sd{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, DWORD(kFrames * 2), 0, &mono};
    IDirectSoundBuffer* sound = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&sd, &sound, nullptr), DS_OK);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    ASSERT_EQ(sound->Lock(0, DWORD(kFrames * 2), &p1, &n1, &p2, &n2, 0), DS_OK);
    ASSERT_EQ(n1, kFrames * 2);
    for (size_t i = 0; i < kFrames; ++i) static_cast<int16_t*>(p1)[i] = Pattern(i);
    sound->Unlock(p1, n1, p2, n2);
    ASSERT_EQ(sound->Play(0, 0, 0), DS_OK);

    // Frames of the game loop until the whole sound went to the device: the
    // buffer played out, and the device's file holding every sample of it
    // (the device writes what was queued at its own pace, which a loaded
    // machine slows down: a deadline, not a pace).
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    DWORD status = DSBSTATUS_PLAYING;
    auto written = [&] {
        const std::string raw = ReadFile(dir.file("device.raw"));
        size_t n = 0;
        for (size_t i = 0; i + 1 < raw.size(); i += 2) n += raw[i] != 0 || raw[i + 1] != 0;
        return n;
    };
    while (((status & DSBSTATUS_PLAYING) || written() < kFrames) && std::chrono::steady_clock::now() < until) {
        DrainMessages();
        sound->GetStatus(&status);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(status & DSBSTATUS_PLAYING) << "the device did not take the sound";
    sound->Release();
    primary->Release();
    ds->Release();
    PlatSdlStop();  // the disk driver closes its file

    const std::string raw = ReadFile(dir.file("device.raw"));
    std::vector<int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    // Mono at 22050 Hz as the primary was set, sample for sample (the mixer
    // may round by one). The device plays silence where a busy machine left
    // its queue empty; the sound itself has no zero sample.
    std::vector<int16_t> heard;
    for (int16_t v : out)
        if (v != 0) heard.push_back(v);
    ASSERT_EQ(heard.size(), kFrames) << "of " << out.size() << " samples on the device";
    size_t same = 0;
    for (size_t i = 0; i < kFrames; ++i)
        if (std::abs(heard[i] - Pattern(i)) <= 1) ++same;
    EXPECT_EQ(same, kFrames);
    ::unsetenv("SDL_DISKAUDIOFILE");
}

TEST_F(SdlAudio, NoSoundDeviceMeansDirectSoundHasNoDriverAndTheGameRunsSilent) {
    Start(true, "dummy", "no-such-audio");
    EXPECT_FALSE(PlatSdlAudioOpen());
    IDirectSound* ds = nullptr;
    EXPECT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(ds, nullptr);
    DrainMessages();  // frames go on
    PlatSdlStop();
    // The headless device is back once the backend is gone.
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ds->Release();
}

// The game in a window with the sound device open and a recording asked for:
// the recording holds the menu's sound, sample for sample what the device
// played (the device may have played silence where its queue ran dry, and
// not yet the last lead queued when the game ended).
TEST(SdlAudioProgram, TheRecordingHoldsWhatTheDevicePlayed) {
#if !QUENOR_HAVE_SDL
    GTEST_SKIP() << "built without SDL";
#endif
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(WriteDefaultData(dir));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + dir.file("device.raw") +
                            "' QUENOR_SOUND_OUT='" + dir.file("out.wav") + "' " + BinaryDir() +
                            "/quenor --backend sdl --windowed --frames 40 --step 16 > '" + dir.file("out.txt") +
                            "' 2>&1";
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile(dir.file("out.txt"));
    const std::string wav = ReadFile(dir.file("out.wav")), raw = ReadFile(dir.file("device.raw"));
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    auto samples = [](const std::string& b, size_t from) {
        std::vector<int16_t> v;
        for (size_t i = from; i + 1 < b.size(); i += 2) {
            const int16_t x = int16_t(uint8_t(b[i]) | uint8_t(b[i + 1]) << 8);
            if (x != 0) v.push_back(x);
        }
        return v;
    };
    const std::vector<int16_t> recorded = samples(wav, 44), played = samples(raw, 0);
    int peak = 0;
    for (int16_t v : played) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 3000) << "the device played no menu sound";
    ASSERT_GE(recorded.size(), played.size());
    size_t same = 0;
    while (same < played.size() && played[same] == recorded[same]) ++same;
    EXPECT_EQ(same, played.size()) << "of " << played.size() << " samples played, " << recorded.size() << " recorded";
}

// The game in a window where no sound device opens, a recording asked for:
// the game runs silent and the recording is still written, the run's
// silence at the run's length (frame by frame on the driven clock).
TEST(SdlAudioProgram, WithoutASoundDeviceTheRecordingIsTheRunsSilence) {
#if !QUENOR_HAVE_SDL
    GTEST_SKIP() << "built without SDL";
#endif
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(WriteDefaultData(dir));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    const std::string cmd =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-audio QUENOR_SOUND_OUT='" + dir.file("out.wav") + "' " +
        BinaryDir() + "/quenor --backend sdl --windowed --frames 60 --step 16 > '" + dir.file("out.txt") + "' 2>&1";
    ASSERT_EQ(RunBounded(cmd), 0) << ReadFile(dir.file("out.txt"));
    EXPECT_NE(ReadFile(dir.file("out.txt")).find("no sound device"), std::string::npos);
    const std::string wav = ReadFile(dir.file("out.wav"));
    ASSERT_GT(wav.size(), 44u) << ReadFile(dir.file("out.txt"));
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    const double seconds = double(wav.size() - 44) / (22050 * 4);
    EXPECT_NEAR(seconds, 60 * 0.016, 2 * 0.016) << "the run's length";
    EXPECT_EQ(wav.find_first_not_of('\0', 44), std::string::npos) << "silence";
}

// The queued lead grows when the device runs dry and falls back to 40 ms
// once the feed keeps up again, rather than staying late for good.
TEST(SdlAudioLead, GrowsOnARunDryAndFallsBackOnceTheFeedKeepsUp) {
    PlatAudioLead lead;
    struct Step {
        bool dry;
        uint32_t elapsed, want;
    } steps[] = {
        {false, 16, 40},   {true, 16, 60},    {true, 16, 80},    {false, 1999, 80}, {false, 1, 70},
        {true, 16, 90},    {false, 1000, 90}, {false, 1000, 80}, {false, 2000, 70}, {false, 2000, 60},
        {false, 2000, 50}, {false, 2000, 40}, {false, 2000, 40},
    };
    int i = 0;
    for (const Step& s : steps) {
        lead.Step(s.dry, s.elapsed);
        EXPECT_EQ(lead.Ms, s.want) << "step " << i++;
    }
    for (int k = 0; k < 20; ++k) lead.Step(true, 16);
    EXPECT_EQ(lead.Ms, PlatAudioLead::kMost);
}

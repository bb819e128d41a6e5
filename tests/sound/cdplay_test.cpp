// The CD-audio player on the disc folder: a closed player, the track table,
// the play modes with repeat and queue, the volume on the auxiliary device,
// and the music in the mixed output.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/timer.h"
#include "platform/dsound.h"
#include "platform/mci.h"
#include "platform/mmsystem.h"
#include "platform/prand.h"
#include "platform/sndmix.h"
#include "sndtest.h"
#include "sound/Cdplay.h"
#include "sound/sndname.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "sound/sndwrite.h"
#include "sound/sound_internal.h"

namespace {
struct Capture : MixSink {
    std::vector<int16_t> s;  // interleaved stereo
    void Write(const int16_t* f, uint32_t n, const MixFormat& fm) override {
        s.insert(s.end(), f, f + n * fm.channels);
    }
    void FormatChanged(const MixFormat&) override { s.clear(); }
    // The levels heard in order, each run of equal non-zero samples once.
    std::vector<int> Levels() const {
        std::vector<int> out;
        for (size_t i = 0; i < s.size(); i += 2) {
            int v = (s[i] + 50) / 100 * 100;
            if (v != 0 && (out.empty() || out.back() != v)) out.push_back(v);
        }
        return out;
    }
};

// Track n of a disc is a constant level of 1000 * n for 0.2 s, so the mixed
// output tells which track played.
class CdPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir.path().c_str());
        GameDrive = 0;
        sounds = dir.path() + "/data/sounds/";
        disc = dir.path() + "/data/cdaudio/";
        ::mkdir((dir.path() + "/data").c_str(), 0755);
        ::mkdir(sounds.c_str(), 0755);
        SndScnWriteTable(0, nullptr);
        SndListWrite((sounds + "sndantbl.slt").c_str(), {});
        PlatDSoundReset();
        PlatMciReset();
        PlatClockUseDriven(1000, 0);
        FrameMs = 0;
    }
    void TearDown() override {
        SndMixSetSink(nullptr);
        SndShutdown();
        PlatMciReset();
        PlatDSoundReset();
        PlatClockUseReal();
        FrameMs = 0;
    }
    // A disc: track 1 data, then the given number of audio tracks.
    void Disc(uint32_t audio, uint32_t frames = 4410) {
        ::mkdir(disc.c_str(), 0755);
        WriteFile(disc + "track01.dat", std::string(2352 * 10, 'd'));
        for (uint32_t t = 2; t < 2 + audio; ++t) {
            std::vector<int16_t> v(frames, static_cast<int16_t>(1000 * t));
            char name[32];
            std::snprintf(name, sizeof name, "track%02u.wav", t);
            SndWavWriteFile((disc + name).c_str(), SndWavMake(SndFormat{1, 22050, 16}, v.data(), frames * 2));
        }
    }
    void Start() {
        ASSERT_EQ(SndStartup(nullptr), 1);
        SndMixSetSink(&cap);
    }
    void Frame(uint32_t ms) {
        PlatClockAdvance(ms);
        FrameMs = static_cast<float>(ms);
        SndTick();
    }
    TempDir dir;
    std::string sounds, disc;
    Capture cap;
};

TEST_F(CdPlayer, WithoutADiscThePlayerIsClosedAndAnswersAtOnce) {
    Start();
    EXPECT_EQ(CdIsOpen(), 0);
    uint32_t queue[] = {0};
    for (uint32_t mode = 0; mode <= 5; ++mode) EXPECT_EQ(CdPlayQueue(mode, 1, 0, queue, 1), 0) << mode;
    EXPECT_EQ(CdStop(), 0);
    EXPECT_EQ(CdTick(), 0);
    EXPECT_EQ(CdStopPlay(), 0);
    EXPECT_EQ(CdIsPlaying(), 0);
    EXPECT_EQ(CdPlayTrack(2), 0);
    EXPECT_EQ(CdSetEnabled(0), 1);
    EXPECT_EQ(CdIsEnabled(), 0);
    EXPECT_EQ(CdSetEnabled(1), 1);
    uint32_t volume = CdGetVolume();
    CdSetVolume(volume == 40 ? 30 : 40);
    EXPECT_EQ(CdGetVolume(), volume);
    DWORD aux = 0;
    auxGetVolume(0, &aux);
    EXPECT_EQ(aux, 0xFFFFFFFFu);  // untouched
}

TEST_F(CdPlayer, NoVolumeControlLeavesItClosedAndTheDeviceShut) {
    Disc(2);
    PlatAuxSetup().volume = false;
    Start();
    EXPECT_EQ(CdIsOpen(), 0);
    // The device was closed again: a new open gets the first id.
    MCI_OPEN_PARMS op{};
    op.lpstrDeviceType = "cdaudio";
    ASSERT_EQ(mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE, reinterpret_cast<DWORD_PTR>(&op)), 0u);
    EXPECT_EQ(op.wDeviceID, 1u);
    mciSendCommand(op.wDeviceID, MCI_CLOSE, 0, 0);
}

TEST_F(CdPlayer, TrackTableStartsAtTheFirstAudioTrack) {
    Disc(7, 22050 * 3 / 2);
    Start();
    ASSERT_EQ(CdIsOpen(), 1);
    ASSERT_EQ(CdTrackCount(), 7u);
    const CdTrack* t = CdTrackTable();
    for (int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(t[i].track, i + 2);
        EXPECT_EQ(t[i].minutes, 0);
        EXPECT_EQ(t[i].seconds, 1);
    }
    EXPECT_EQ(CdIndexValid(6), 1);
    EXPECT_EQ(CdIndexValid(7), 0);
}

TEST_F(CdPlayer, RequestsThatCannotPlayLeaveItIdle) {
    Disc(7);
    Start();
    uint32_t bad[] = {1, 7, 2};
    struct Case {
        uint32_t mode, index;
        const uint32_t* queue;
        uint32_t count;
    } cases[] = {{4, 0, bad, 3},     {4, 0, nullptr, 2}, {0, 7, nullptr, 1},
                 {2, 9, nullptr, 2}, {3, 0, nullptr, 0}, {6, 0, nullptr, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(CdPlayQueue(c.mode, 1, c.index, c.queue, c.count), 0) << c.mode;
        EXPECT_EQ(CdPlayMode, CD_MODE_IDLE) << c.mode;
        EXPECT_EQ(currTQueue, nullptr) << c.mode;
        EXPECT_EQ(CdIsPlaying(), 0) << c.mode;
        EXPECT_EQ(CdTick(), 0) << c.mode;
    }
    // Switched off: no request is taken; the master switch too.
    EXPECT_EQ(CdPlayQueue(0, 0, 1, nullptr, 1), 1);
    EXPECT_EQ(CdIsPlaying(), 1);
    SndGroupEnable(SND_GROUP_CD, 0);
    EXPECT_EQ(CdIsPlaying(), 0);
    EXPECT_EQ(CdPlayQueue(0, 0, 1, nullptr, 1), 0);
    SndGroupEnable(SND_GROUP_CD, 1);
    SndGroupEnable(SND_GROUP_MASTER, 0);
    EXPECT_EQ(CdPlayQueue(0, 0, 1, nullptr, 1), 0);
}

TEST_F(CdPlayer, ADiscWithoutAudioFailsTheRandomModes) {
    Disc(0);
    Start();
    ASSERT_EQ(CdIsOpen(), 1);
    EXPECT_EQ(CdTrackCount(), 0u);
    for (uint32_t mode : {1u, 3u, 0u, 2u}) {
        EXPECT_EQ(CdPlayQueue(mode, 1, 0, nullptr, 2), 0) << mode;
        EXPECT_EQ(CdPlayMode, CD_MODE_IDLE);
    }
}

TEST_F(CdPlayer, VolumeFollowsTheMasterAndTheAuxVolumeIsRestored) {
    Disc(2);
    auxSetVolume(0, 0x40004000u);
    Start();
    SndGroupSetVolume(SND_GROUP_MASTER, 50);
    CdSetVolume(100);
    DWORD aux = 0;
    auxGetVolume(0, &aux);
    EXPECT_EQ(aux, 0x7FFF7FFFu);
    CdSetVolume(250);
    EXPECT_EQ(CdGetVolume(), 100u);
    SndGroupSetVolume(SND_GROUP_MASTER, 100);
    CdSetVolume(10);
    auxGetVolume(0, &aux);
    EXPECT_EQ(aux, 0x19991999u);  // 10 % of 65535 in each channel
    EXPECT_EQ(CdPercentToAux(0), 0u);
    SndShutdown();
    auxGetVolume(0, &aux);
    EXPECT_EQ(aux, 0x40004000u);
}

TEST_F(CdPlayer, AQueuedTrackFollowsTheLastInTheMixedOutput) {
    Disc(7);
    Start();
    uint32_t queue[] = {2, 0};
    ASSERT_EQ(CdPlayQueue(CD_MODE_QUEUE, 0, 0, queue, 2), 1);
    for (int i = 0; i < 40; ++i) Frame(16);
    EXPECT_EQ(cap.Levels(), (std::vector<int>{4000, 2000}));
    // Without repeat the queue ends in silence, still in its mode.
    EXPECT_EQ(CdPlayMode, CD_MODE_QUEUE);
    EXPECT_EQ(CdTick(), 0);
    // A run of tracks, with repeat; the sound tick plays it again.
    cap.s.clear();
    ASSERT_EQ(CdPlayQueue(CD_MODE_RUN, 1, 5, nullptr, 3), 1);  // entries 5, 6: the run stops at the disc's end
    for (int i = 0; i < 100 && cap.Levels().size() < 4; ++i) Frame(16);
    EXPECT_EQ(cap.Levels(), (std::vector<int>{7000, 8000, 7000, 8000}));
    // Halfway through a track the auto-advance switch holds the player.
    CdSetAutoAdvance(0);
    for (int i = 0; i < 30; ++i) Frame(16);
    EXPECT_EQ(CdTick(), 0);
    EXPECT_EQ(CdIsPlaying(), 0);
    CdSetAutoAdvance(1);
    EXPECT_EQ(CdTick(), 1);
}

TEST_F(CdPlayer, RandomModesDrawFromTheGameGenerator) {
    Disc(7);
    Start();
    // A seed whose three draws differ from their neighbours (the queue
    // wraps), so every change of track shows in the current track.
    uint32_t seed = 1, expect[3];
    for (;; ++seed) {
        GameSrand(seed);
        for (uint32_t& e : expect) e = static_cast<uint32_t>(GameRand()) % 7;
        if (expect[0] != expect[1] && expect[1] != expect[2] && expect[2] != expect[0]) break;
    }
    GameSrand(seed);
    ASSERT_EQ(CdPlayQueue(CD_MODE_RANDOM_QUEUE, 1, 0, nullptr, 3), 1);
    ASSERT_NE(currTQueue, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(currTQueue, currTQueue + 3), std::vector<uint32_t>(expect, expect + 3));
    std::vector<uint32_t> tracks;
    for (int i = 0; i < 80; ++i) {
        Frame(16);
        uint32_t t = CdCurrentTrack();
        if (CdIsPlaying() && (tracks.empty() || tracks.back() != t)) tracks.push_back(t);
    }
    // Played in queue order and, with repeat, from the start again.
    ASSERT_GE(tracks.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(tracks[i], expect[i % 3] + 2) << i;
    GameSrand(9);
    uint32_t one = static_cast<uint32_t>(GameRand()) % 7;
    GameSrand(9);
    ASSERT_EQ(CdPlayQueue(CD_MODE_RANDOM, 0, 0, nullptr, 1), 1);
    EXPECT_EQ(CdCurrentTrack(), one + 2);
}
// A track of a constant level at any rate, written straight to its file.
void ConstantTrack(const std::string& path, uint32_t rate, uint32_t frames, int16_t level) {
    std::vector<int16_t> v(frames, level);
    ASSERT_TRUE(SndWavWriteFile(path.c_str(), SndWavMake(SndFormat{1, rate, 16}, v.data(), frames * 2)));
}

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// A run from a 192 kHz track into a long 1 kHz one: played as it goes, so
// neither the start of play nor the change of track holds the tracks in
// memory at the first one's rate (that would be 2 GiB here).
TEST_F(CdPlayer, ARunOfTracksAtAnyRatesIsReadAsItPlays) {
    ::mkdir(disc.c_str(), 0755);
    WriteFile(disc + "track01.dat", std::string(2352 * 10, 'd'));
    ConstantTrack(disc + "track02.wav", 192000, 192000 / 20, 2000);
    ConstantTrack(disc + "track03.wav", 1000, 3000000, 3000);
    Start();
    ASSERT_EQ(CdTrackCount(), 2u);
    EXPECT_EQ(CdTrackTable()[1].minutes, 50);
    const long before = PeakRssKb();
    ASSERT_EQ(CdPlayQueue(CD_MODE_RUN, 0, 0, nullptr, 2), 1);
    for (int i = 0; i < 10; ++i) Frame(16);
    EXPECT_LT(PeakRssKb() - before, 64 * 1024) << "kilobytes more at the peak";
    EXPECT_EQ(cap.Levels(), (std::vector<int>{2000, 3000}));
    EXPECT_EQ(CdCurrentTrack(), 3u);
}

// A track cut short after the disc was opened: said once, the rest of the
// range plays on; a track whose header is damaged does not play at all.
TEST_F(CdPlayer, ADamagedTrackIsSkippedWithAReport) {
    Disc(2, 22050 * 2);
    Start();
    ASSERT_EQ(CdPlayQueue(CD_MODE_RUN, 0, 0, nullptr, 2), 1);
    Frame(16);
    ConstantTrack(disc + "track02.wav", 22050, 100, 2000);  // the file shrinks under the player
    testing::internal::CaptureStderr();
    for (int i = 0; i < 20; ++i) Frame(16);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("track02.wav\" ends early: skipped"), std::string::npos) << said;
    EXPECT_EQ(cap.Levels(), (std::vector<int>{2000, 3000}));

    WriteFile(disc + "track03.wav", "RIFF....WAVEfmt junk");
    SndShutdown();
    cap.s.clear();
    Start();
    ASSERT_EQ(CdTrackCount(), 2u);
    EXPECT_EQ(CdPlayTrack(3), 1);  // the request is taken; nothing sounds
    for (int i = 0; i < 5; ++i) Frame(16);
    EXPECT_TRUE(cap.Levels().empty());
}
}  // namespace

// The sound system from the front end down to the mixed output: start-up and
// its fallbacks, playing and polyphony, handles, groups and fades on the
// sound clock, streams, 3D placement.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/timer.h"
#include "platform/dsound.h"
#include "platform/mmsystem.h"
#include "platform/prand.h"
#include "platform/sndmix.h"
#include "sndtest.h"
#include "sound/sndanim.h"
#include "sound/sndhandle.h"
#include "sound/sndlow.h"
#include "sound/sndname.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndstr.h"
#include "sound/sndsuppl.h"
#include "sound/sndwrite.h"
#include "support/registry_fixture.h"

using sndtest::CatchFatal;

namespace {
struct SystemCapture : MixSink {
    std::vector<int16_t> s;  // interleaved stereo
    void Write(const int16_t* f, uint32_t n, const MixFormat& fm) override {
        s.insert(s.end(), f, f + n * fm.channels);
    }
    void FormatChanged(const MixFormat&) override { s.clear(); }
    int16_t Left(size_t frame) const { return frame * 2 < s.size() ? s[frame * 2] : 0; }
    int Peak(int ch, size_t from, size_t to) const {
        int p = 0;
        for (size_t i = from; i < to && i * 2 + ch < s.size(); ++i) p = std::max(p, std::abs(int(s[i * 2 + ch])));
        return p;
    }
    size_t Frames() const { return s.size() / 2; }
};

// Mono 16-bit wave of n samples: first, first + 1, ...
std::vector<uint8_t> Ramp(uint32_t n, int16_t first) {
    std::vector<int16_t> v(n);
    for (uint32_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>(first + i);
    return SndWavMake(SndFormat{1, 22050, 16}, v.data(), n * 2);
}

// A constant level, so the mixed peak shows the gain.
std::vector<uint8_t> SystemLevel(uint32_t n, int16_t level, uint16_t channels = 1) {
    std::vector<int16_t> v(n * channels, level);
    return SndWavMake(SndFormat{channels, 22050, 16}, v.data(), n * 2 * channels);
}

SndListName Entry(const char* file, const char* context) {
    SndListName e;
    SndNameSet(&e, file, context, "");
    return e;
}

// Scene 1 "fx" (context "game"): 1 tone x3 instances (group 0), 2 long tone
// (group 1, 60 instances), 3 streamed 10 000-byte ramp, 4 3D tone, 5 a
// streamed stereo sound (no pool of its format).
class SoundSystem : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir.path().c_str());
        GameDrive = 0;
        ::mkdir((dir.path() + "/data").c_str(), 0755);
        ::mkdir((dir.path() + "/data/sounds").c_str(), 0755);
        std::string s = dir.path() + "/data/sounds/";
        SndWavWriteFile((s + "tone.wav").c_str(), SystemLevel(2205, 10000));
        SndWavWriteFile((s + "long.wav").c_str(), SystemLevel(22050, 10000));
        SndWavWriteFile((s + "ramp.wav").c_str(), Ramp(5000, 100));
        SndWavWriteFile((s + "wide.wav").c_str(), SystemLevel(2000, 1000, 2));
        SndInfo i3d = SndInfoMake("long", 0, SND_FLAG_3D, 1);
        SndScnWrite("fx", "", "data\\sounds",
                    {SndInfoMake("tone", 0, 0, 3), SndInfoMake("long", 1, 0, 60),
                     SndInfoMake("ramp", 2, SND_FLAG_STREAMED, 1), i3d, SndInfoMake("wide", 2, SND_FLAG_STREAMED, 1)});
        std::vector<SndListName> names = {Entry("fx", "game")};
        SndScnWriteTable(1, names.data());
        SndListWrite((s + "sndantbl.slt").c_str(), {});
        PlatDSoundReset();
        PlatClockUseDriven(1000, 0);
        FrameMs = 0;
    }
    void Start() {
        ASSERT_EQ(SndStartup(nullptr), 1);
        SndMixSetSink(&cap);
        ASSERT_EQ(SndAttach("game"), 1);
        liveBefore = PlatDSoundLiveBuffers();
    }
    void TearDown() override {
        SndMixSetSink(nullptr);
        int32_t live = PlatDSoundLiveBuffers();
        SndShutdown();
        if (liveBefore >= 0) {
            EXPECT_LT(PlatDSoundLiveBuffers(), live);
        }
        EXPECT_EQ(SndLowObjectCount(), 0u);
        PlatDSoundReset();
        PlatClockUseReal();
        FrameMs = 0;
    }
    // One frame of the game: the clock moves, the sound tick runs.
    void Frame(uint32_t ms) {
        PlatClockAdvance(ms);
        FrameMs = static_cast<float>(ms);
        SndTick();
    }
    SndObject* Sound(uint32_t n) { return SndScnGetSound(1, n); }
    TempDir dir;
    SystemCapture cap;
    int32_t liveBefore = -1;
};

TEST(SoundNumbers, DecibelTables) {
    struct {
        uint32_t v;
        int32_t db;
    } vol[] = {{100, 0}, {50, -1000}, {25, -2000}, {0, -10000}, {250, 0}};
    for (auto c : vol) EXPECT_EQ(SndVolumeToDb(c.v), c.db) << c.v;
    struct {
        int32_t p;
        int32_t db;
    } pan[] = {{0, 0}, {50, 1000}, {-50, -1000}, {100, 10000}, {-300, -10000}};
    for (auto c : pan) EXPECT_EQ(SndPanToDb(c.p), c.db) << c.p;
    EXPECT_EQ(SndDbToVolume(-1000), 50u);
    EXPECT_EQ(SndDbToVolume(-10000), 0u);
    EXPECT_EQ(SndDbToVolume(5), 100u);
    EXPECT_EQ(ScaleInt(75, 50, 100), 38);
}

TEST(SoundStartup, RefusedRatesFallBackThenLeaveTheGameSilent) {
    struct Case {
        std::vector<uint32_t> refused;
        int ready;
        uint32_t rate;
    } cases[] = {{{}, 1, 22050}, {{22050}, 1, 11025}, {{22050, 11025}, 1, 8000}, {{22050, 11025, 8000}, 0, 0}};
    for (const Case& c : cases) {
        PlatDSoundReset();
        for (size_t i = 0; i < c.refused.size(); ++i) PlatDSoundConfig().refusedRates[i] = c.refused[i];
        SndLowEnv env;
        SndLowEnvDefaults(&env, nullptr);
        EXPECT_EQ(SndLowInit(&env), c.ready);
        EXPECT_EQ(SndLowIsReady(), c.ready);
        if (c.ready) {
            EXPECT_EQ(env.nSamplesPerSec, c.rate);
            EXPECT_EQ(SndMixGetFormat().rate, c.rate);
            EXPECT_EQ(env.formatResult, 0u);
        }
        SndLowRelease();
    }
    PlatDSoundReset();
}

TEST(SoundStartup, ThreeDBudgetListenerAndMasterSwitch) {
    PlatDSoundReset();
    SndLowEnv env;
    SndLowEnvDefaults(&env, nullptr);
    env.sw3DVoices = 0;  // no hardware 3D and no software voices: budget 0
    ASSERT_EQ(SndLowInit(&env), 1);
    SndGroupsInit();
    EXPECT_EQ(env.use3D, 0u);
    EXPECT_EQ(SndLow3DBudget(), 0u);
    std::vector<uint8_t> w = SystemLevel(100, 1000);
    uint32_t size = 0;
    SndFormat f{};
    SndHwObject* o = SndLowCreateObject(w.data(), static_cast<uint32_t>(w.size()), &size, &f, SND_HW_3D);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->soft3D, 1u);
    EXPECT_EQ(o->buf3D, nullptr);
    EXPECT_EQ(size, 200u);
    // Software attenuation: the object's level up to the min distance, then
    // falling linearly in the squared distance to silence at the max.
    SndProps props{360, 360, 100, 1.0f, 10.0f};
    SndLowSet3DParams(o, &props);
    struct {
        float x;
        LONG db;
    } dist[] = {{0.5f, 0}, {5.0f, -2424}, {10.0f, -10000}, {50.0f, -10000}};
    for (auto c : dist) {
        SndCynem cy{{c.x, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 1}};
        SndLowSet3DPosition(o, &cy);
        LONG db = 1;
        o->base.sndBuf->GetVolume(&db);
        EXPECT_EQ(db, c.db) << c.x;
    }
    SndLowSetVolume(o, 50);  // the level the fall starts from
    SndCynem near{{0.5f, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 1}};
    SndLowSet3DPosition(o, &near);
    LONG db = 0;
    o->base.sndBuf->GetVolume(&db);
    EXPECT_EQ(db, -1000);

    // The master switch: off stops every buffer and refuses plays; on
    // restarts nothing.
    ASSERT_EQ(SndLowPlay(o, 1), 1);
    EXPECT_EQ(SndLowIsPlaying(o), 1);
    SndLowEnable(0);
    EXPECT_EQ(SndLowIsPlaying(o), 0);
    EXPECT_EQ(SndLowPlay(o, 0), 0);
    SndLowEnable(1);
    EXPECT_EQ(SndLowIsPlaying(o), 0);
    SndLowDestroyObject(o);
    SndLowRelease();

    // With 3D: the listener follows the camera, but not for moves below 0.1.
    PlatDSoundReset();
    SndLowEnvDefaults(&env, nullptr);
    ASSERT_EQ(SndLowInit(&env), 1);
    EXPECT_EQ(env.use3D, 1u);
    EXPECT_EQ(env.hw3D, 0u);
    EXPECT_EQ(SndLowGetDopplerFactor(), 0.0f);
    float pos[4] = {0, 0, 0, 1}, front[4] = {0, 0, 1, 1}, top[4] = {0, 1, 0, 1};
    SndLowSetListener(pos, front, top);
    EXPECT_EQ(SndLowUpdateListener(200.0f), 0);
    pos[0] = 0.09f, pos[2] = -0.09f;  // a slow drift: position and speed below 0.1
    EXPECT_EQ(SndLowUpdateListener(1000.0f), 0);
    pos[0] = 5.0f;
    EXPECT_EQ(SndLowUpdateListener(200.0f), 1);
    SndListenerState st;
    SndLowGetListenerState(&st);
    EXPECT_FLOAT_EQ(st.position[0], 5.0f);
    EXPECT_FLOAT_EQ(st.velocity[0], 5.0f * 1000 / 200);
    SndLowRelease();
    PlatDSoundReset();
}

TEST_F(SoundSystem, PolyphonyHandlesAndStaleHandles) {
    Start();
    // Three instances played four times in one frame.
    uint32_t h[4];
    for (uint32_t& x : h) x = SndPlay(Sound(1), 0, nullptr, 100, 0);
    EXPECT_EQ(h[0], 1u);              // slot 0, sequence 1
    EXPECT_EQ(h[1], (1u << 24) + 1);  // slot 1
    EXPECT_EQ(h[2], (2u << 24) + 1);
    EXPECT_EQ(h[3], 0u);
    EXPECT_EQ(SndObjOwnsHandle(Sound(1), h[1]), 1);
    EXPECT_EQ(SndHandleStatus(h[0]), 1);

    // 100 ms later they have ended; the next tick releases them.
    Frame(120);
    EXPECT_EQ(SndHandlesUsed(), 0u);
    EXPECT_EQ(SndHandleStatus(h[0]), 0);
    EXPECT_EQ(SndHandleSetVolume(h[0], 10), 0);
    // Slot 0 is reused: the next handle is sequence 2 of slot 0... after the
    // free list has gone round, so take the slots in order.
    std::vector<uint32_t> again;
    for (int i = 0; i < 50; ++i) again.push_back(SndPlay(Sound(2), 0, nullptr, 100, 0));
    EXPECT_EQ(SndPlay(Sound(2), 0, nullptr, 100, 0), 0u);  // the 51st sound
    EXPECT_EQ(SndHandlesUsed(), 50u);
    int playing = 0;
    for (uint32_t i = 0; i < Sound(2)->nInstances; ++i) playing += SndLowIsPlaying(Sound(2)->instVector[i]);
    EXPECT_EQ(playing, 50);                                             // the refused one never started
    EXPECT_NE(std::find(again.begin(), again.end(), 2u), again.end());  // slot 0, sequence 2

    // A paused sound keeps its slot through the tick and plays on.
    uint32_t p = again[10];
    EXPECT_EQ(SndHandlePause(p), 1);
    EXPECT_EQ(SndHandleStatus(p), 0);
    Frame(20);
    EXPECT_EQ(SndHandlesUsed(), 50u);
    EXPECT_EQ(SndHandleResume(p), 1);
    EXPECT_EQ(SndHandleStatus(p), 1);

    EXPECT_EQ(SndHandleNextSeq(0), 1u);
    EXPECT_EQ(SndHandleNextSeq(0xFFFFFF), 1u);
    EXPECT_EQ(SndHandleNextSeq(7), 8u);

    SndStopAll();
    EXPECT_EQ(SndHandlesUsed(), 0u);
}

TEST_F(SoundSystem, GroupsSwitchAndScaleTheirSounds) {
    Start();
    uint32_t h = SndPlay(Sound(2), 0, nullptr, 100, 0);
    ASSERT_NE(h, 0u);
    SndHwObject* hw = Sound(2)->instVector[0];
    EXPECT_EQ(SndGroupSetVolume(1, 250), 1);
    uint32_t v = 0;
    SndGroupGetVolume(1, &v);
    EXPECT_EQ(v, 100u);
    SndGroupSetVolume(1, 50);  // applied at once to the playing sound
    LONG db = 0;
    hw->base.sndBuf->GetVolume(&db);
    EXPECT_EQ(db, -1000);
    EXPECT_EQ(SndGroupEffectiveVolume(1, 50), 25u);
    EXPECT_EQ(SndGroupEffectiveVolume(9, 250), 100u);
    EXPECT_EQ(SndGroupSetVolume(7, 10), 0);

    SndGroupEnable(1, 0);  // off: its sounds stop, new ones do not start
    EXPECT_EQ(SndHandleStatus(h), 0);
    EXPECT_EQ(SndPlay(Sound(2), 0, nullptr, 100, 0), 0u);
    EXPECT_NE(SndPlay(Sound(1), 0, nullptr, 100, 0), 0u);  // another group still plays
    SndGroupEnable(1, 1);
    EXPECT_NE(SndPlay(Sound(2), 0, nullptr, 100, 0), 0u);

    // The master switch.
    SndGroupEnable(SND_GROUP_MASTER, 0);
    EXPECT_EQ(SndPlay(Sound(1), 0, nullptr, 100, 0), 0u);
    EXPECT_EQ(SndLowIsPlaying(hw), 0);
    EXPECT_EQ(SndGetDirectSound(), nullptr);
    SndGroupEnable(SND_GROUP_MASTER, 1);
    EXPECT_NE(SndGetDirectSound(), nullptr);
}

// A switch turned off and on again: the loops that played sound on as if it
// had never been off (every 0.4 s as loud as before, with the handles they
// had), one-shot sounds stay stopped; a loop waits for the master and its
// group both; stopping every sound stops the held ones too.
TEST_F(SoundSystem, LoopsPlayAgainWhenTheirSoundIsSwitchedBackOn) {
    Start();
    // The left channel's root mean square over each 0.4 s of what was mixed.
    const auto stretches = [this] {
        std::vector<double> rms;
        const size_t n = 22050 * 4 / 10;
        for (size_t from = 0; from + n <= cap.Frames(); from += n) {
            double sum = 0;
            for (size_t i = from; i < from + n; ++i) sum += double(cap.Left(i)) * cap.Left(i);
            rms.push_back(std::sqrt(sum / double(n)));
        }
        return rms;
    };
    const auto play = [this](uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 40) Frame(40);
    };
    const uint32_t loop = SndPlay(Sound(2), SND_PLAY_LOOP, nullptr, 50, 0);
    ASSERT_NE(loop, 0u);
    play(400);
    cap.s.clear();
    play(1200);
    const std::vector<double> control = stretches();
    ASSERT_EQ(control.size(), 3u);
    ASSERT_GT(control[0], 1000);
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> off, on;  // (group, switch) in order
    } cases[] = {
        {"the master", {{SND_GROUP_MASTER, 0}}, {{SND_GROUP_MASTER, 1}}},
        {"its group", {{1, 0}}, {{1, 1}}},
        {"the master, then its group", {{SND_GROUP_MASTER, 0}, {1, 0}}, {{SND_GROUP_MASTER, 1}, {1, 1}}},
        {"its group, then the master", {{1, 0}, {SND_GROUP_MASTER, 0}}, {{1, 1}, {SND_GROUP_MASTER, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A one-shot sound of the same group, playing as the switch goes off.
        ASSERT_NE(SndPlay(Sound(2), 0, nullptr, 50, 0), 0u);
        play(200);
        for (auto [group, on] : c.off) SndGroupEnable(group, on);
        play(400);
        cap.s.clear();
        play(400);
        EXPECT_EQ(cap.Peak(0, 0, cap.Frames()), 0) << "off: silence";
        for (size_t i = 0; i + 1 < c.on.size(); ++i) {
            SndGroupEnable(c.on[i].first, c.on[i].second);
            cap.s.clear();
            play(400);
            EXPECT_EQ(cap.Peak(0, 0, cap.Frames()), 0) << "one switch of two on: still silence";
        }
        SndGroupEnable(c.on.back().first, c.on.back().second);
        cap.s.clear();
        play(2000);
        const std::vector<double> back = stretches();
        ASSERT_EQ(back.size(), 5u);
        for (double r : back) EXPECT_NEAR(r, control[0], control[0] / 10) << "the loop alone, as loud as before";
        EXPECT_EQ(SndHandleStatus(loop), 1);
    }
    // The handle still steers the loop.
    EXPECT_EQ(SndHandleSetVolume(loop, 100), 1);
    cap.s.clear();
    play(400);
    EXPECT_GT(stretches().at(0), control[0] * 2);
    // Every sound stopped while the loop is held: it stays stopped.
    SndGroupEnable(SND_GROUP_MASTER, 0);
    SndStopAll();
    SndGroupEnable(SND_GROUP_MASTER, 1);
    cap.s.clear();
    play(400);
    EXPECT_EQ(cap.Peak(0, 0, cap.Frames()), 0);
    EXPECT_EQ(SndHandleStatus(loop), 0);
    EXPECT_EQ(SndHandlesUsed(), 0u);

    // A looping stream is held as well: it is neither ended nor given to
    // another sound meanwhile, and plays on when the sound is back.
    const uint32_t stream = SndPlay(Sound(3), SND_PLAY_LOOP, nullptr, 100, 0);
    ASSERT_NE(stream, 0u);
    play(400);
    cap.s.clear();
    play(1200);
    const std::vector<double> streamed = stretches();
    ASSERT_GT(streamed.at(0), 1000);
    SndGroupEnable(2, 0);
    play(400);
    const SndStreamPool* pool = SndStrPool(0, 1, 0);
    const SndStream* held = nullptr;
    for (uint32_t i = 0; i < pool->n; ++i)
        if (SndLowGetHandle(pool->vlpss[i]->lpHwSo) == stream) held = pool->vlpss[i];
    ASSERT_NE(held, nullptr);
    const SndFormat mono{1, 22050, 16};
    EXPECT_NE(SndStrGet(0, &mono), held);
    SndGroupEnable(SND_GROUP_MASTER, 0);
    SndGroupEnable(2, 1);
    play(400);
    SndGroupEnable(SND_GROUP_MASTER, 1);
    cap.s.clear();
    play(2000);
    for (double r : stretches()) EXPECT_NEAR(r, streamed[0], streamed[0] / 10);
    EXPECT_EQ(SndHandleStatus(stream), 1);
    // The program ends while the sound is off: its held loops go with it.
    SndGroupEnable(SND_GROUP_MASTER, 0);
}

TEST_F(SoundSystem, PlayedSoundIsHeardWithItsVolumeAndPan) {
    Start();
    cap.s.clear();
    ASSERT_NE(SndPlay(Sound(1), 0, nullptr, 50, 100), 0u);  // half volume, hard right
    Frame(50);
    EXPECT_EQ(cap.Peak(0, 0, cap.Frames()), 0);
    EXPECT_NEAR(cap.Peak(1, 0, cap.Frames()), 10000 * 0.3162, 10);
    cap.s.clear();
    ASSERT_NE(SndPlayEx(Sound(1), 0, nullptr, 100, 0, 44100), 0u);  // twice the rate: over in 50 ms
    Frame(60);
    EXPECT_NEAR(cap.Peak(0, 0, 1000), 10000, 2);
    EXPECT_EQ(cap.Peak(0, 1110, cap.Frames()), 0);
}

TEST_F(SoundSystem, FadesStepOnTheSoundClock) {
    Start();
    struct Case {
        uint32_t duration, frameMs, from, to;
        int steps;  // ticks until the target is reached
        int stepSize;
    } cases[] = {{3000, 101, 0, 100, 34, 3}, {20000, 401, 0, 100, 50, 2}, {0, 16, 80, 20, 1, -60}};
    for (const Case& c : cases) {
        SndGroupSetVolume(0, c.from);
        SndGroupFadeStart(0, c.duration, c.to);
        ASSERT_EQ(SndGroupFadeIsRunning(0), 1);
        int ticks = 0;
        uint32_t v = c.from;
        while (v != c.to && ticks < 1000) {
            Frame(c.frameMs);
            ++ticks;
            uint32_t nv = 0;
            SndGroupGetVolume(0, &nv);
            if (nv != c.to) {
                EXPECT_EQ(static_cast<int>(nv) - static_cast<int>(v), c.stepSize) << ticks;
            }
            v = nv;
        }
        EXPECT_EQ(ticks, c.steps) << c.duration;
        EXPECT_EQ(SndGroupFadeIsRunning(0), 1);
        Frame(c.frameMs);
        EXPECT_EQ(SndGroupFadeIsRunning(0), 0);  // the tick after marks it done
    }
    // A fade only steps when more than its period has passed.
    SndGroupSetVolume(0, 0);
    SndGroupFadeStart(0, 20000, 100);
    Frame(400);
    uint32_t v = 0;
    SndGroupGetVolume(0, &v);
    EXPECT_EQ(v, 0u);
    // A fade on a group that is off does not start.
    SndGroupEnable(0, 0);
    SndGroupFadeStart(0, 1000, 50);
    EXPECT_EQ(SndGroupFadeIsRunning(0), 0);
    SndGroupEnable(0, 1);
    EXPECT_EQ(SndClockNow(), 101u * 35 + 401u * 51 + 16u * 2 + 400u);
}

TEST_F(SoundSystem, MasterFadeRestoresTheSavedVolumeWhenCancelled) {
    Start();
    SndGroupSetVolume(SND_GROUP_MASTER, 80);
    SndMasterFadeOut(500);
    EXPECT_EQ(SndMasterFadeIsRunning(), 1);
    Frame(101);
    Frame(101);
    uint32_t v = 0;
    SndGroupGetVolume(SND_GROUP_MASTER, &v);
    EXPECT_EQ(v, 48u);  // two steps of 16
    SndMasterFadeCancel();
    SndGroupGetVolume(SND_GROUP_MASTER, &v);
    EXPECT_EQ(v, 80u);
    EXPECT_EQ(SndLowGetMasterVolume(), 80u);
    EXPECT_EQ(SndMasterFadeIsRunning(), 0);

    // Fade in: from 0 back up to the saved level.
    SndMasterFadeIn(500);
    SndGroupGetVolume(SND_GROUP_MASTER, &v);
    EXPECT_EQ(v, 0u);
    for (int i = 0; i < 6; ++i) Frame(101);
    SndGroupGetVolume(SND_GROUP_MASTER, &v);
    EXPECT_EQ(v, 80u);

    // While the master is off a fade-in only sets the flags.
    SndGroupEnable(SND_GROUP_MASTER, 0);
    SndMasterFadeIn(500);
    SndGroupGetVolume(SND_GROUP_MASTER, &v);
    EXPECT_EQ(v, 80u);
    SndGroupEnable(SND_GROUP_MASTER, 1);
}

// The hand-over to a video: the fade-out is closed once it is over, and the
// volume saved when it began (not the faded-out 0) waits for the next
// fade-in; a saved volume set while no fade runs is what that fade-in reaches.
TEST_F(SoundSystem, MasterFadeOutHandsTheSavedVolumeToTheNextFadeIn) {
    Start();
    auto master = [] {
        uint32_t v = 0;
        SndGroupGetVolume(SND_GROUP_MASTER, &v);
        return v;
    };
    SndGroupSetVolume(SND_GROUP_MASTER, 80);
    EXPECT_EQ(SndMasterFadeOutFinish(), 0);  // no fade-out to close
    SndMasterFadeOut(500);
    Frame(101);
    EXPECT_EQ(SndMasterFadeOutFinish(), 0);  // still fading
    SndMasterSetSaved(30);                   // ignored while the fade runs
    for (int i = 0; i < 5; ++i) Frame(101);
    EXPECT_EQ(master(), 0u);
    EXPECT_EQ(SndMasterFadeOutFinish(), 1);
    EXPECT_EQ(SndMasterFadeOutFinish(), 0);  // closed once
    EXPECT_EQ(master(), 0u);                 // silent while the video plays
    SndMasterFadeIn(500);
    for (int i = 0; i < 6; ++i) Frame(101);
    EXPECT_EQ(master(), 80u);

    SndMasterSetSaved(250);  // the fade-in is over: its flags go, 100 waits
    SndMasterFadeIn(500);
    EXPECT_EQ(master(), 0u);
    for (int i = 0; i < 6; ++i) Frame(101);
    EXPECT_EQ(master(), 100u);
    SndMasterFadeReset();
}

// Switching 3D off plays placed sounds as they are, on both sides at full
// level; switching it on places them again.
TEST_F(SoundSystem, ThreeDSwitchedOffAndOn) {
    Start();
    float pos[4] = {40.0f, 0, 0, 1};
    uint32_t h = SndPlay(Sound(4), SND_PLAY_LOOP, pos, 100, 0);
    ASSERT_NE(h, 0u);
    struct Step {
        uint32_t on;
        int left, right;
    } steps[] = {{1, 0, 10000 / 40}, {0, 10000, 10000}, {1, 0, 10000 / 40}};
    for (const Step& st : steps) {
        SndLowSet3DEnabled(st.on);
        EXPECT_EQ(SndLowGet3DEnabled(), st.on);
        Frame(20);  // the level moves over a few milliseconds
        cap.s.clear();
        Frame(20);
        EXPECT_NEAR(cap.Peak(0, 0, cap.Frames()), st.left, 3) << st.on;
        EXPECT_NEAR(cap.Peak(1, 0, cap.Frames()), st.right, 3) << st.on;
    }
    SndHandleStop(h);
}

// A random shot of the venue's ambience: sound r of the scene when the draw
// r (below 100 per sound) names one, not kept as the ambient sound, and
// nothing while the ambient sound still sounds.
TEST_F(SoundSystem, AmbientShotPlaysARandomSoundWithoutKeepingIt) {
    Start();
    auto seedFor = [](uint32_t range, bool hit) {
        for (uint32_t seed = 1;; ++seed) {
            GameSrand(seed);
            const uint32_t r = static_cast<uint32_t>(GameRand()) % (5 * range);
            if ((r >= 1 && r <= 5) == hit) return seed;
        }
    };
    GameSrand(seedFor(100, false));
    SndAmbientShot(1);
    EXPECT_EQ(SndHandlesUsed(), 0u);
    SndAmbientShot(0);
    EXPECT_EQ(SndHandlesUsed(), 0u);
    GameSrand(seedFor(100, true));
    SndAmbientShot(1);
    EXPECT_EQ(SndHandlesUsed(), 1u);
    // Not kept: the ambient tick still plays its own.
    GameSrand(seedFor(600, true));
    SndAmbientTick(1);
    EXPECT_EQ(SndHandlesUsed(), 2u);
    // While that one sounds no shot comes.
    GameSrand(seedFor(100, true));
    SndAmbientShot(1);
    EXPECT_EQ(SndHandlesUsed(), 2u);
    SndHandlesStopAll();
}

TEST_F(SoundSystem, StreamPlaysItsDataThenSilenceAndStops) {
    Start();
    const SndStreamPool* pool = SndStrPool(0, 1, 0);
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(pool->n, 4u);  // every pool is made at start-up
    cap.s.clear();
    uint32_t h = SndPlay(Sound(3), 0, nullptr, 100, 0);
    ASSERT_NE(h, 0u);
    SndStream* s = pool->vlpss[0];
    EXPECT_EQ(s->state, SND_STR_ENDING);  // all 10 000 bytes went into half 0
    for (int i = 0; i < 15; ++i) Frame(20);
    ASSERT_GE(cap.Frames(), 6000u);
    for (uint32_t k = 0; k < 5000; k += 499) EXPECT_EQ(cap.Left(k), 100 + int(k)) << k;
    EXPECT_EQ(cap.Left(4999), 100 + 4999);
    EXPECT_EQ(cap.Peak(0, 5000, cap.Frames()), 0);
    EXPECT_EQ(SndHandleStatus(h), 1);  // the silent rest of the half still plays
    for (int i = 0; i < 10; ++i) Frame(20);
    EXPECT_EQ(s->state, SND_STR_CLOSED);
    EXPECT_EQ(SndHandleStatus(h), 0);
    EXPECT_EQ(SndHandlesUsed(), 0u);
}

TEST_F(SoundSystem, LoopingStreamStartsAgainAtTheFirstSample) {
    Start();
    cap.s.clear();
    uint32_t h = SndPlay(Sound(3), SND_PLAY_LOOP, nullptr, 100, 0);
    ASSERT_NE(h, 0u);
    for (int i = 0; i < 60; ++i) Frame(20);  // 1.2 s: several halves refilled
    ASSERT_GE(cap.Frames(), 26000u);
    for (uint32_t lap = 0; lap < 5; ++lap)
        for (uint32_t k : {0u, 1u, 2500u, 4999u}) {
            EXPECT_EQ(cap.Left(lap * 5000 + k), 100 + int(k)) << lap << " " << k;
        }
    EXPECT_EQ(SndHandleStatus(h), 1);
    EXPECT_EQ(SndHandleStop(h), 0);
    Frame(20);
    EXPECT_EQ(SndStrPool(0, 1, 0)->vlpss[0]->state, SND_STR_CLOSED);
}

// Nobody hearing the mix, a stream moves on without reading its wave: its
// halves hold silence, it keeps its place in the loop (heard again, the ramp
// goes on where the time has brought it), and a stream that is not looped
// ends in the same frame as a heard one.
TEST_F(SoundSystem, UnheardStreamMovesOnUnreadAndKeepsItsPlace) {
    Start();
    SndMixSetSink(nullptr);
    uint32_t h = SndPlay(Sound(3), SND_PLAY_LOOP, nullptr, 100, 0);
    ASSERT_NE(h, 0u);
    for (int i = 0; i < 30; ++i) Frame(20);
    cap.s.clear();
    SndMixSetSink(&cap);
    for (int i = 0; i < 60; ++i) Frame(20);
    ASSERT_GE(cap.Frames(), 26000u);
    EXPECT_EQ(cap.Left(0), 0);  // the half filled unheard
    size_t first = 0;
    while (first < cap.Frames() && cap.Left(first) == 0) ++first;
    ASSERT_LT(first, 13000u);
    const int phase = cap.Left(first) - 100 - int(first % 5000);
    size_t ramp = 0;
    for (size_t k = first; k < cap.Frames(); ++k) {
        ASSERT_EQ(cap.Left(k), 100 + int((k + 5000 + phase) % 5000)) << k;
        ++ramp;
    }
    EXPECT_GT(ramp, 12000u);
    EXPECT_EQ(SndHandleStop(h), 0);
    Frame(20);
    SndMixSetSink(nullptr);
    h = SndPlay(Sound(3), 0, nullptr, 100, 0);
    ASSERT_NE(h, 0u);
    for (int i = 0; i < 15; ++i) Frame(20);
    EXPECT_EQ(SndHandleStatus(h), 1);
    for (int i = 0; i < 10; ++i) Frame(20);
    EXPECT_EQ(SndHandleStatus(h), 0);
}

TEST_F(SoundSystem, StreamOfAFormatWithoutPoolPlaysNothing) {
    Start();
    EXPECT_EQ(SndStrPool(1, 1, 0)->n, 4u);
    SndStrRelease(1, 1, 0);
    EXPECT_EQ(CatchFatal([&] { EXPECT_EQ(SndPlay(Sound(5), 0, nullptr, 100, 0), 0u); }), "");
    SndFormat stereo{2, 22050, 16};
    EXPECT_EQ(SndStrGet(0, &stereo), nullptr);
}

TEST_F(SoundSystem, LostBufferIsRestoredAndStopWaitsOnlySoLong) {
    Start();
    PlatDSoundLoseBuffers();
    EXPECT_EQ(SndPlay(Sound(2), 0, nullptr, 100, 0), 0u);  // restores instead
    cap.s.clear();
    uint32_t h = SndPlay(Sound(2), 0, nullptr, 100, 0);
    ASSERT_NE(h, 0u);
    Frame(20);
    EXPECT_NEAR(cap.Peak(0, 0, cap.Frames()), 10000, 2);  // the samples were written again

    // A device that never reports silence: the stop gives up and the slot stays.
    PlatDSoundConfig().stopIgnored = true;
    EXPECT_EQ(SndHandleStop(h), 1);
    PlatDSoundConfig().stopIgnored = false;
    EXPECT_EQ(SndHandleStop(h), 0);
}

TEST_F(SoundSystem, ThreeDSoundFollowsItsSource) {
    Start();
    float pos[4] = {40.0f, 0, 0, 1};  // 40 units to the right: 1/40 of the level, right only
    cap.s.clear();
    uint32_t h = SndPlay(Sound(4), SND_PLAY_LOOP, pos, 100, 0);
    ASSERT_NE(h, 0u);
    Frame(20);
    EXPECT_EQ(cap.Peak(0, 0, cap.Frames()), 0);
    EXPECT_NEAR(cap.Peak(1, 0, cap.Frames()), 10000 / 40, 3);
    pos[0] = 0, pos[2] = 0.5f;  // within the min distance, in front
    Frame(50);
    Frame(60);  // more than 100 ms since the last 3D update: re-read and committed
    cap.s.clear();
    Frame(20);
    EXPECT_NEAR(cap.Peak(0, 0, cap.Frames()), 10000, 2);
    EXPECT_NEAR(cap.Peak(1, 0, cap.Frames()), 10000, 2);
    SndHandleStop(h);
}

TEST(SoundProgram, MenuSoundIsInTheMixedWaveFile) {
    TempDir dir;
    ASSERT_TRUE(CopyDefaultData(dir.path()));
    std::snprintf(DataRoot, sizeof DataRoot, "%s", dir.path().c_str());
    GameDrive = 0;
    PlatDSoundReset();
    PlatClockUseDriven(1000, 0);
    ::setenv("QUENOR_SOUND_OUT", dir.file("out.wav").c_str(), 1);
    ASSERT_EQ(SndStartup(nullptr), 1);
    ASSERT_EQ(SndAttach("menu"), 1);
    EXPECT_EQ(SndPlay(SndScnGetSound(1, 2), 0, nullptr, 100, 0), 1u);
    for (int i = 0; i < 30; ++i) {
        PlatClockAdvance(16);
        FrameMs = 16;
        SndTick();
    }
    SndShutdown();
    ::unsetenv("QUENOR_SOUND_OUT");
    PlatClockUseReal();
    FrameMs = 0;

    std::string w = ReadFile(dir.file("out.wav"));
    ASSERT_GT(w.size(), 44u + 480u * 4 * 22);
    EXPECT_EQ(w.substr(0, 4), "RIFF");
    int peak = 0;
    for (size_t i = 44; i + 1 < w.size(); i += 2)
        peak = std::max(peak, std::abs(int(int16_t(uint8_t(w[i]) | (uint8_t(w[i + 1]) << 8)))));
    EXPECT_GT(peak, 3000);
}

// One venue's scene file is missing: the game still starts and reaches its
// start screen; the file is reported when that venue's scenes are loaded.
TEST(SoundProgram, AMissingVenueSceneIsReportedWhenTheVenueLoads) {
    TempDir dir;
    TestRegistry reg(dir);
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    ASSERT_TRUE(CopyDefaultData(dir.path()));
    ASSERT_EQ(std::remove((dir.path() + "/data/sounds/park.ssl").c_str()), 0);
    const std::string cmd =
        "QUENOR_DEBUG=1 " + BinaryDir() + "/quenor --frames 20 --step 16 > '" + dir.file("out.txt") + "' 2>&1";
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile(dir.file("out.txt"));
    EXPECT_NE(ReadFile(dir.file("out.txt")).find("StartScreen Enter"), std::string::npos)
        << ReadFile(dir.file("out.txt"));

    std::snprintf(DataRoot, sizeof DataRoot, "%s", dir.path().c_str());
    GameDrive = 0;
    PlatDSoundReset();
    ASSERT_EQ(SndStartup(nullptr), 1);
    EXPECT_EQ(SndAttach("menu"), 1);
    const std::string report = CatchFatal([] { SndAttach("park"); });
    EXPECT_NE(report.find("File Error!"), std::string::npos) << report;
    SndShutdown();
    PlatDSoundReset();
}

TEST(SoundProgram, QuenorPlaysTheMenuSoundIntoTheWaveFile) {
    TempDir dir;
    TestRegistry reg(dir);
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path()}});
    ASSERT_TRUE(CopyDefaultData(dir.path()));
    // A click leaves the logo for the main menu, which plays its sound.
    WriteFile(dir.file("click.txt"), "40 mouse down 0\n41 mouse up 0\n");
    const std::string cmd = "QUENOR_SOUND_OUT='" + dir.file("out.wav") + "' " + BinaryDir() +
                            "/quenor --frames 70 --step 16 --script click.txt > out.txt 2>&1";
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile(dir.file("out.txt"));
    std::string w = ReadFile(dir.file("out.wav"));
    ASSERT_GT(w.size(), 44u + 22050u * 4 / 10);
    int peak = 0;
    for (size_t i = 44; i + 1 < w.size(); i += 2)
        peak = std::max(peak, std::abs(int(int16_t(uint8_t(w[i]) | (uint8_t(w[i + 1]) << 8)))));
    EXPECT_GT(peak, 3000);  // the page-opened sound of the main menu
}
}  // namespace

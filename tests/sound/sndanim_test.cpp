// Animation-driven sounds: keys on the animation's time line and on the
// sound clock, the key operations with their fades, re-arming after a step
// back, the table with its contexts, the file checks and the random ambience.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/conv.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "platform/dsound.h"
#include "platform/mmsystem.h"
#include "platform/prand.h"
#include "sndtest.h"
#include "sound/sndanim.h"
#include "sound/sndhandle.h"
#include "sound/sndname.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "sound/sndwrite.h"

using sndtest::CatchFatal;

namespace {
struct Key {
    uint32_t time, op, obj;
    int32_t arg;
};

std::vector<uint8_t> Level(uint32_t n, int16_t level) {
    std::vector<int16_t> v(n, level);
    return SndWavMake(SndFormat{1, 22050, 16}, v.data(), n * 2);
}

// Scene 1 "fx" (context "game"): 1 a long tone (5 s), 2 a short one (0.1 s),
// 3 another long one; scene 2 "amb" (context "venue"): two short sounds.
class SoundAnims : public ::testing::Test {
protected:
    void SetUp() override {
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir.path().c_str());
        GameDrive = 0;
        ::mkdir((dir.path() + "/data").c_str(), 0755);
        ::mkdir((dir.path() + "/data/sounds").c_str(), 0755);
        std::string s = dir.path() + "/data/sounds/";
        SndWavWriteFile((s + "long.wav").c_str(), Level(22050 * 5, 8000));
        SndWavWriteFile((s + "short.wav").c_str(), Level(2205, 8000));
        SndScnWrite("fx", "", "data\\sounds",
                    {SndInfoMake("long", 0, 0, 2), SndInfoMake("short", 0, 0, 1), SndInfoMake("long", 0, 0, 2)});
        SndScnWrite("amb", "", "data\\sounds", {SndInfoMake("short", 4, 0, 1), SndInfoMake("short", 4, 0, 1)});
        std::vector<SndListName> names(2);
        SndNameSet(&names[0], "fx", "game", "");
        SndNameSet(&names[1], "amb", "venue", "");
        SndScnWriteTable(2, names.data());
        PlatDSoundReset();
        PlatClockUseDriven(1000, 0);
        FrameMs = 0;
    }
    void TearDown() override {
        SndShutdown();
        PlatDSoundReset();
        PlatClockUseReal();
        FrameMs = 0;
    }
    // A sound animation file and its table row (ids in the order added).
    void Add(const char* name, const char* context, const char* linked, uint32_t autoStart, uint32_t animDriven,
             std::vector<SndAnimObject> objs, std::vector<Key> keys, uint32_t scene = 1) {
        SndAnimHead head{static_cast<uint32_t>(keys.size()), static_cast<uint32_t>(objs.size()), autoStart, animDriven,
                         scene};
        std::vector<SndAnimKey> k;
        for (const Key& x : keys) k.push_back({x.time, x.op, x.obj, x.arg});
        ASSERT_TRUE(SndAnimWrite(name, head, objs.data(), k.data()));
        SndListName row;
        SndNameSet(&row, name, context, linked);
        rows.push_back(row);
    }
    void Start() {
        SndListWrite((dir.path() + "/data/sounds/sndantbl.slt").c_str(), rows);
        ASSERT_EQ(SndStartup(nullptr), 1);
        ASSERT_EQ(SndAttach("game"), 1);
    }
    // One frame: the clock moves, the sound tick runs.
    void Frame(uint32_t ms) {
        PlatClockAdvance(ms);
        FrameMs = static_cast<float>(ms);
        SndTick();
    }
    static SndAnimObject Obj(uint32_t sound, uint32_t volume = 100, uint32_t target = 100) {
        return SndAnimObjectMake(sound, "", volume, target, 0, 0, 0);
    }
    static bool Sounding(uint32_t h) { return h && SndHandleStatus(h); }
    TempDir dir;
    std::vector<SndListName> rows;
};

TEST_F(SoundAnims, KeysRunWhenReachedAndAStepBackReArmsThem) {
    // Key at 0 plays object 0, key at 500 object 1; a key far ahead keeps the
    // animation playing, as a looping scene animation's would.
    Add("loop", "game", "", 0, 1, {Obj(1), Obj(3)}, {{0, 3, 0, 0}, {500, 3, 1, 0}, {60000, 7, 0, 0}});
    Start();
    SndAnim* sa = SndAnimFind(1);
    ASSERT_NE(sa, nullptr);
    EXPECT_EQ(SndAnimStep(sa, 0), 0);  // not started
    ASSERT_EQ(SndAnimStart(sa), 1);
    EXPECT_EQ(SndAnimStep(sa, 0), 1);
    uint32_t first = sa->vObjProp[0].Handle;
    EXPECT_TRUE(Sounding(first));  // the key at time 0 runs on the very first step
    EXPECT_EQ(sa->vObjProp[1].Handle, 0u);
    SndAnimStep(sa, 600);
    uint32_t second = sa->vObjProp[1].Handle;
    EXPECT_TRUE(Sounding(second));
    // Standing still runs nothing again.
    SndAnimStep(sa, 600);
    EXPECT_EQ(sa->vObjProp[1].Handle, second);
    EXPECT_EQ(sa->vObjProp[0].Handle, first);

    // The owning animation loops: back to 0 re-arms both keys.
    SndHandleStopNow(first);
    SndHandleStopNow(second);
    SndAnimStep(sa, 0);
    EXPECT_TRUE(Sounding(sa->vObjProp[0].Handle));
    EXPECT_NE(sa->vObjProp[0].Handle, first);
    EXPECT_EQ(sa->vObjProp[1].Handle, 0u);
    SndAnimStep(sa, 550);
    EXPECT_TRUE(Sounding(sa->vObjProp[1].Handle));
    EXPECT_NE(sa->vObjProp[1].Handle, second);
    // Back to 300: only the key at 500 is armed again.
    uint32_t h0 = sa->vObjProp[0].Handle;
    SndAnimStep(sa, 300);
    EXPECT_EQ(sa->vKeyRun[0].RunState, SA_RUN_DONE);
    EXPECT_EQ(sa->vKeyRun[1].RunState, SA_RUN_ARMED);
    EXPECT_EQ(sa->vObjProp[0].Handle, h0);

    // Reaching the last key ends it; a halted one is started from scratch.
    SndAnimStep(sa, 60000);
    EXPECT_EQ(sa->State, SA_DONE);
    EXPECT_EQ(SndAnimIsPlaying(sa), 1);  // its sounds still sound
    EXPECT_EQ(SndAnimStep(sa, 60001), 0);
    SndAnimStart(sa);
    EXPECT_EQ(sa->State, SA_PLAYING);
    SndAnimStep(sa, 0);
    SndAnimHalt(sa);
    EXPECT_EQ(sa->State, SA_HALTED);
    EXPECT_EQ(SndAnimIsPlaying(sa), 0);
    EXPECT_EQ(SndAnimStart(nullptr), 0);
    EXPECT_EQ(SndAnimHalt(nullptr), 0);
    EXPECT_EQ(SndAnimStep(nullptr, 0), 0);
}

TEST_F(SoundAnims, OperationsSetVolumePanLoopStopAndPlay) {
    // Object 0 plays at volume 70 (op 3 with 0: no fade), is turned down, panned,
    // and stopped at once by a fade of 0 ms. Object 1 loops.
    Add("ops", "game", "", 0, 1, {Obj(1, 70, 100), Obj(2)},
        {{0, 3, 0, 0},
         {100, 0, 0, 40},
         {100, 1, 0, -60},
         {150, 4, 1, 1},
         {150, 3, 1, 0},
         {200, 2, 0, 0},
         {300, 4, 1, 0},
         {9000, 7, 0, 0}});
    Start();
    SndAnim* sa = SndAnimFind(1);
    SndAnimStart(sa);
    SndAnimStep(sa, 0);
    uint32_t h = sa->vObjProp[0].Handle;
    uint32_t v = 0;
    ASSERT_EQ(SndHandleGetVolume(h, &v), 1);
    EXPECT_EQ(v, 70u);
    SndAnimStep(sa, 100);
    int32_t pan = 0;
    SndHandleGetVolume(h, &v);
    SndHandleGetPan(h, &pan);
    EXPECT_EQ(v, 40u);
    EXPECT_EQ(pan, -60);
    SndAnimStep(sa, 150);
    EXPECT_EQ(sa->vObjProp[1].PlayFlags, SND_PLAY_LOOP);
    EXPECT_TRUE(Sounding(sa->vObjProp[1].Handle));
    SndAnimStep(sa, 200);
    EXPECT_FALSE(Sounding(h));
    EXPECT_EQ(sa->vObjProp[0].Handle, 0u);
    SndAnimStep(sa, 300);
    EXPECT_EQ(sa->vObjProp[1].PlayFlags, 0u);
}

TEST_F(SoundAnims, FadesStepOnTheSoundClockAndWithoutASoundEndAtOnce) {
    // Object 0 fades in over 1000 ms from 0 to 100 (ten steps of 10 every
    // 100 ms), then out to 0 over 500 ms, which stops it. Object 1 never
    // plays: its fade completes on its first step.
    Add("fades", "game", "", 0, 1, {Obj(1, 0, 100), Obj(3, 80, 20)},
        {{0, 3, 0, 1000}, {0, 2, 1, 1000}, {5000, 5, 0, 0}, {5000, 2, 0, 500}, {60000, 7, 0, 0}});
    Start();
    SndAnim* sa = SndAnimFind(1);
    SndAnimStart(sa);
    SndAnimStep(sa, 0);
    uint32_t h = sa->vObjProp[0].Handle;
    ASSERT_TRUE(Sounding(h));
    EXPECT_EQ(sa->vObjProp[0].Volume, 0u);
    EXPECT_EQ(sa->vKeyRun[0].RunState, SA_RUN_RUNNING);
    EXPECT_EQ(sa->vKeyRun[0].FadePeriod, 100u);
    EXPECT_EQ(sa->vKeyRun[0].FadeStep, 10);
    EXPECT_EQ(sa->vKeyRun[1].RunState, SA_RUN_DONE);
    EXPECT_EQ(sa->vObjProp[1].Volume, 20u);
    std::vector<uint32_t> seen;
    for (int i = 0; i < 12; ++i) {
        Frame(50);
        SndAnimStep(sa, 50 * (i + 1));
        seen.push_back(sa->vObjProp[0].Volume);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 60}));
    for (int i = 0; i < 10; ++i) {
        Frame(100);
        SndAnimStep(sa, 600 + 100 * i);
    }
    uint32_t v = 0;
    SndHandleGetVolume(h, &v);
    EXPECT_EQ(v, 100u);
    EXPECT_EQ(sa->vKeyRun[0].RunState, SA_RUN_DONE);
    // Fade out to 0: stopped and forgotten when it gets there.
    for (int i = 0; i < 12 && Sounding(h); ++i) {
        Frame(100);
        SndAnimStep(sa, 5000 + 100 * i);
    }
    EXPECT_FALSE(Sounding(h));
    EXPECT_EQ(sa->vObjProp[0].Handle, 0u);
    EXPECT_EQ(sa->vKeyRun[3].RunState, SA_RUN_DONE);
}

TEST_F(SoundAnims, ChainPlaysTheLinkedObjectOnceTheFirstHasEnded) {
    Add("chain", "game", "", 0, 0, {Obj(2), Obj(1)}, {{0, 3, 0, 0}, {0, 6, 0, 1}});
    Start();
    SndAnim* sa = SndAnimFind(1);
    SndAnimStart(sa);
    Frame(20);
    EXPECT_TRUE(Sounding(sa->vObjProp[0].Handle));
    EXPECT_EQ(sa->vObjProp[1].Handle, 0u);
    EXPECT_EQ(sa->State, SA_PLAYING);  // the chain still waits
    for (int i = 0; i < 10 && !sa->vObjProp[1].Handle; ++i) Frame(50);
    EXPECT_TRUE(Sounding(sa->vObjProp[1].Handle));
    EXPECT_EQ(sa->State, SA_DONE);
}

TEST_F(SoundAnims, ClockDrivenOnesAutoStartAndRestartUntilHalted) {
    Add("auto", "game", "", 1, 0, {Obj(2)}, {{100, 3, 0, 0}, {300, 7, 0, 0}});
    Add("manual", "game", "", 0, 0, {Obj(2)}, {{0, 3, 0, 0}});
    Start();
    SndAnim* sa = SndAnimFind(1);
    SndAnim* manual = SndAnimFind(2);
    EXPECT_EQ(sa->State, SA_IDLE);
    Frame(16);
    EXPECT_EQ(sa->State, SA_PLAYING);
    EXPECT_EQ(manual->State, SA_IDLE);  // no auto-start: waits for a start
    EXPECT_EQ(sa->vObjProp[0].Handle, 0u);
    uint32_t plays = 0, last = 0;
    for (int i = 0; i < 45; ++i) {
        Frame(25);
        if (sa->vObjProp[0].Handle && sa->vObjProp[0].Handle != last) ++plays, last = sa->vObjProp[0].Handle;
    }
    // Done at 300 ms, started again on the next tick: a play every 325 ms.
    EXPECT_EQ(plays, 4u);
    SndAnimHaltAll();
    EXPECT_EQ(sa->State, SA_HALTED);
    Frame(400);
    EXPECT_EQ(sa->State, SA_HALTED);
}

TEST_F(SoundAnims, ContextsAttachWithOneLinkedLevelAndDetachUnloads) {
    Add("a", "game", "", 0, 1, {Obj(1)}, {{0, 7, 0, 0}});
    Add("b", "menu", "far", 0, 1, {Obj(1)}, {{0, 7, 0, 0}});
    Add("c", "far", "", 0, 1, {Obj(1)}, {{0, 7, 0, 0}});
    Add("d", "top", "menu", 0, 1, {Obj(1)}, {{0, 7, 0, 0}});
    Start();
    EXPECT_EQ(SndAnimCount(), 4u);
    EXPECT_NE(SndAnimFind(1), nullptr);  // attached with "game"
    EXPECT_EQ(SndAnimFind(2), nullptr);
    EXPECT_EQ(SndAnimFindByName("c"), 3u);
    EXPECT_EQ(SndAnimFindByName("zz"), 0u);
    EXPECT_EQ(SndAnimFind(0), nullptr);
    EXPECT_EQ(SndAnimFind(5), nullptr);
    EXPECT_EQ(SndAnimAttach(5), 0);
    SndAnimAttachContext("", 1);
    SndAttach("top");  // "top" and its linked "menu", not "menu"'s linked "far"
    EXPECT_NE(SndAnimFind(4), nullptr);
    EXPECT_NE(SndAnimFind(2), nullptr);
    EXPECT_EQ(SndAnimFind(3), nullptr);
    SndDetach("top");
    EXPECT_EQ(SndAnimFind(4), nullptr);
    EXPECT_EQ(SndAnimFind(2), nullptr);
    EXPECT_NE(SndAnimFind(1), nullptr);
    SndUnloadAll();
    EXPECT_EQ(SndAnimFind(1), nullptr);
}

TEST_F(SoundAnims, SourcesFollowTheirSceneFrame) {
    SceneFrame* frame = FrameCreate("flag");
    SndAnimObject o = Obj(1);
    std::strcpy(o.Source, "flag");
    Add("src", "game", "", 0, 1, {o, Obj(2)}, {{0, 7, 0, 0}});
    Add("nosrc", "", "", 0, 1, {SndAnimObjectMake(1, "pole", 100, 100, 0, 0, 0)}, {{0, 7, 0, 0}});
    Start();
    SndAnim* sa = SndAnimFind(1);
    EXPECT_EQ(sa->vObjProp[0].Position, &frame->World[3][0]);
    EXPECT_EQ(sa->vObjProp[1].Position, nullptr);
    EXPECT_NE(CatchFatal([] { SndAnimAttach(2); }).find("Wrong Name For Sound Source:"), std::string::npos);
    FramesReleaseAll();
}

TEST_F(SoundAnims, BadFilesAndKeysAreFatal) {
    Add("good", "", "", 0, 1, {Obj(1)}, {{0, 3, 0, -1}, {0, 9, 0, 0}, {0, 6, 0, 1}});
    Add("head", "", "", 0, 1, {Obj(1)}, {{0, 7, 0, 0}});
    Add("short", "", "", 0, 1, {Obj(1)}, {{0, 7, 0, 0}});
    Add("badobj", "", "", 0, 1, {Obj(1)}, {{0, 7, 3, 0}});
    Add("noscene", "", "", 0, 1, {Obj(1)}, {{0, 7, 0, 0}}, 9);
    Add("missing", "", "", 0, 1, {Obj(1)}, {{0, 7, 0, 0}});
    std::string s = dir.path() + "/data/sounds/";
    std::string head = ReadFile(s + "head.sal");
    head[7] = '2';
    WriteFile(s + "head.sal", head);
    std::string shortFile = ReadFile(s + "short.sal");
    WriteFile(s + "short.sal", shortFile.substr(0, shortFile.size() - 4));
    std::remove((s + "missing.sal").c_str());
    Start();
    struct Case {
        uint32_t id;
        const char* want;
    } cases[] = {{2, "head"}, {3, "File Error!"}, {4, "lpK->Obj<lpsa->head.nObj"}, {5, "bf==1"}, {6, "missing.sal"}};
    for (const Case& c : cases)
        EXPECT_NE(CatchFatal([&] { SndAnimAttach(c.id); }).find(c.want), std::string::npos) << c.id;
    // Keys are checked when they run: a negative argument, an unknown op,
    // a chain to an object the file does not have.
    ASSERT_EQ(SndAnimAttach(1), 1);
    SndAnim* sa = SndAnimFind(1);
    SndAnimStart(sa);
    EXPECT_NE(CatchFatal([&] { SndAnimStep(sa, 0); }).find("lpK->arg1>=0"), std::string::npos);
    sa->vKeyRun[0].RunState = SA_RUN_DONE;
    sa->State = SA_PLAYING;  // the report left it mid-step
    EXPECT_NE(CatchFatal([&] { SndAnimStep(sa, 0); }).find("General Error"), std::string::npos);
    sa->vKeyRun[1].RunState = SA_RUN_DONE;
    sa->State = SA_PLAYING;
    EXPECT_NE(CatchFatal([&] { SndAnimStep(sa, 0); }).find("Range Error"), std::string::npos);
}

TEST_F(SoundAnims, MissingTableStopsTheStartUp) {
    EXPECT_NE(CatchFatal([] { SndStartup(nullptr); }).find("sndantbl.slt"), std::string::npos);
}

TEST_F(SoundAnims, AmbienceDrawsASoundNowAndThenAndWaitsForItToEnd) {
    Start();
    SndAttach("venue");
    // The draws of the generator: the first frame whose draw is 1 or 2 of
    // 0 .. 1199 plays that sound.
    GameSrand(7);
    int expectFrame = -1;
    for (int i = 0; i < 20000 && expectFrame < 0; ++i) {
        uint32_t r = static_cast<uint32_t>(GameRand()) % 1200;
        if (r >= 1 && r <= 2) expectFrame = i;
    }
    ASSERT_GE(expectFrame, 0);
    GameSrand(7);
    uint32_t used = SndHandlesUsed();
    for (int i = 0; i < expectFrame; ++i) SndAmbientTick(2);
    EXPECT_EQ(SndHandlesUsed(), used);
    SndAmbientTick(2);
    ASSERT_EQ(SndHandlesUsed(), used + 1);
    // While it sounds no draw is made; no scene, no draw.
    GameSrand(99);
    SndAmbientTick(2);
    SndAmbientTick(0);
    int32_t next = GameRand();
    GameSrand(99);
    EXPECT_EQ(next, GameRand());
}
}  // namespace

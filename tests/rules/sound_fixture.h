// The match rules with the real sound system on a small sound tree: scenes
// 1-10 in the order the game numbers them (3 effects, 4 the crowd, 10 the
// commentary), every wave a short tone except the crowd loop and commentary
// sound 1, which last 5 s; sound animations 1 and 2 are the chants. Time
// runs on the driven clock, 20 ms a frame.
#pragma once
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/settings.h"
#include "platform/dsound.h"
#include "platform/mmsystem.h"
#include "rules/comment.h"
#include "rules/crowd.h"
#include "rules/rules_fixture.h"
#include "rules/rules_internal.h"
#include "sound/sndanim.h"
#include "sound/sndhandle.h"
#include "sound/sndname.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "sound/sndwrite.h"
#include "support/testutil.h"

class SoundRulesTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        CrowdReset();
        CommentInit();
        PlatDSoundReset();
        PlatClockUseDriven(1000, 0);
    }
    void TearDown() override {
        SndShutdown();
        PlatDSoundReset();
        PlatClockUseReal();
        RulesTest::TearDown();
    }

    // Writes the sound tree and starts the sound system on it.
    void StartSound() {
        std::snprintf(DataRoot, sizeof DataRoot, "%s", dir_.path().c_str());
        GameDrive = 0;
        ::mkdir((dir_.path() + "/data").c_str(), 0755);
        const std::string s = dir_.path() + "/data/sounds/";
        ::mkdir(s.c_str(), 0755);
        SndWavWriteFile((s + "short.wav").c_str(), Tone(2205));
        SndWavWriteFile((s + "long.wav").c_str(), Tone(22050 * 5));
        std::vector<SndListName> names(10);
        for (int n = 1; n <= 10; ++n) {
            std::vector<SndInfo> infos;
            if (n == 4) {
                for (int k = 1; k <= 3; ++k) infos.push_back(SndInfoMake("short", 1, 0, 1));
                infos.push_back(SndInfoMake("long", 1, SND_FLAG_STREAMED, 1));
            } else if (n == 10) {
                infos.push_back(SndInfoMake("long", 2, 0, 1));
                for (int k = 2; k <= 33; ++k) infos.push_back(SndInfoMake("short", 2, 0, 3));
            } else {
                infos = {SndInfoMake("short", 0, 0, 2), SndInfoMake("short", 0, 0, 2)};
            }
            const std::string file = Joined("s", n);
            SndScnWrite(file.c_str(), "", "data\\sounds", infos);
            SndNameSet(&names[n - 1], file.c_str(), "game", "");
        }
        SndScnWriteTable(10, names.data());
        std::vector<SndListName> anims(2);
        for (int a = 0; a < 2; ++a) {
            const char* file = a == 0 ? "chant1" : "chant2";
            const SndAnimHead head{1, 1, 0, 0, 4};
            const SndAnimObject obj = SndAnimObjectMake(uint32_t(a + 1), "", 50, 50, 0, 0, 0);
            const SndAnimKey key{0, SA_OP_PLAY, 0, 0};
            ASSERT_TRUE(SndAnimWrite(file, head, &obj, &key));
            SndNameSet(&anims[a], file, "game", "");
        }
        SndListWrite((s + "sndantbl.slt").c_str(), anims);
        ASSERT_EQ(SndStartup(nullptr), 1);
        ASSERT_EQ(SndAttach("game"), 1);
    }

    // One frame of the crowd and the commentary: the clock and the sound
    // system move on, then the state is no longer new.
    static void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            PlatClockAdvance(20);
            SndTick();
            CrowdFrame();
            CommentFrame();
            MatchFlow.MatchStatePrev = MatchFlow.MatchStateCur;
            MatchTouchEventsClear();
        }
    }
    static bool Sounding(uint32_t h) { return h && SndHandleStatus(h); }

    static std::vector<uint8_t> Tone(uint32_t n) {
        std::vector<int16_t> v(n);
        for (uint32_t i = 0; i < n; ++i) v[i] = int16_t(i % 50 < 25 ? 6000 : -6000);
        return SndWavMake(SndFormat{1, 22050, 16}, v.data(), n * 2);
    }
};

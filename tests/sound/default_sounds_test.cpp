// The default sound set that mkdata writes: every scene loads, and the
// scene and sound numbers that the game plays exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "sndtest.h"
#include "sound/Cdplay.h"
#include "sound/sndanim.h"
#include "sound/sndname.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

TEST(DefaultSounds, EveryCalledSceneAndSoundExists) {
    sndtest::SoundData d;
    ASSERT_TRUE(CopyDefaultData(d.dir.path()));
    ASSERT_EQ(SndScnLoadTable(), 1);
    ASSERT_GE(SndScnTableCount(), 13u);

    // Contexts the screens and viewers attach, with a scene each.
    for (const char* ctx : {"menu", "common", "quenorgard", "port", "park", "street", "airport", "bronx"}) {
        EXPECT_EQ(SndScnLoadByContext(ctx), 1) << ctx;
    }
    for (uint32_t s = 1; s <= SndScnTableCount(); ++s) EXPECT_EQ(SndScnLoad(s), 1) << s;

    struct Need {
        uint32_t scene, sounds;
    } needs[] = {
        {1, 4},   // menu controls (1, 3, 4) and the page-open sound (2)
        {2, 2},   // 3D menu buttons off / on
        {3, 23},  // ball: surfaces 1-15, special shot 2, post 3, kicks 4-6, tackle 17, body 19, whistles 21-23
        {4, 4},   // crowd shouts 1-3 and the loop 4
        {5, 1},   {6, 1}, {7, 1}, {8, 1}, {9, 1},  // venue ambience
        {10, 33},                                  // commentary: every sound the comment table names
        {13, 1},                                   // the bronx scenery crash
    };
    for (const Need& n : needs) {
        EXPECT_GE(SndScnCount(n.scene), n.sounds) << "scene " << n.scene;
        for (uint32_t k = 1; k <= SndScnCount(n.scene); ++k) {
            SndObject* o = SndScnGetSound(n.scene, k);
            ASSERT_NE(o, nullptr) << n.scene << "/" << k;
            SndFormat f;
            float seconds = 0;
            SndObjGetFormat(o, &f, &seconds);
            EXPECT_EQ(f.nSamplesPerSec, 22050u) << o->info.name;
            EXPECT_EQ(f.nChannels, 1) << o->info.name;
            EXPECT_GT(seconds, 0.01f) << o->info.name;
            EXPECT_LT(seconds, 3.0f) << o->info.name;
        }
    }
    // The sound animations: the chants (1, 2) and the referee's whistles
    // (3-8) come with "common", the venue ambience with its venue; every
    // object names a sound that exists.
    ASSERT_EQ(SndAnimLoadTable(), 1);
    ASSERT_GE(SndAnimCount(), 8u);
    SndAnimAttachContext("common", 1);
    for (uint32_t id = 1; id <= 8; ++id) EXPECT_NE(SndAnimFind(id), nullptr) << id;
    for (const char* venue : {"quenorgard", "bronx"}) SndAnimAttachContext(venue, 1);
    for (uint32_t id = 1; id <= SndAnimCount(); ++id) {
        SndAnim* sa = SndAnimFind(id);
        ASSERT_NE(sa, nullptr) << id;
        for (uint32_t o = 0; o < sa->head.nObj; ++o)
            EXPECT_NE(SndScnGetSound(sa->head.Scene, sa->vObj[o].Sound), nullptr) << id << "/" << o;
    }
    // The whistles play whistles; the hard body hit of the ball is not one.
    for (uint32_t id = 3; id <= 8; ++id) {
        SndAnim* sa = SndAnimFind(id);
        ASSERT_NE(sa, nullptr) << id;
        EXPECT_EQ(sa->head.Scene, 3u) << id;
        for (uint32_t o = 0; o < sa->head.nObj; ++o) {
            SndObject* w = SndScnGetSound(3, sa->vObj[o].Sound);
            ASSERT_NE(w, nullptr) << id;
            EXPECT_EQ(std::string(w->info.name).rfind("whis", 0), 0u) << id << ": " << w->info.name;
        }
    }
    ASSERT_NE(SndScnGetSound(3, 19), nullptr);
    EXPECT_EQ(std::string(SndScnGetSound(3, 19)->info.name).rfind("whis", 0), std::string::npos);
    SndAnimTableFree();

    // The music disc: after the data track, the eight audio tracks (disc
    // tracks 2-9) that the music choices name as track-table entries 0-7.
    ASSERT_EQ(CdInit(), 1);
    EXPECT_EQ(CdTrackCount(), 8u);
    EXPECT_EQ(CdTrackTable()[0].track, 2);
    EXPECT_EQ(CdTrackTable()[7].track, 9);
    CdClose();
}

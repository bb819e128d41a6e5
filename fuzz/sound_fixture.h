// The small sound data set of the sound target: a scene table with one
// packed scene, a loose wave, and an animation table with one sound
// animation on that scene. The target replaces one of these files with its
// input; the seed writer starts from the same files.
#pragma once
#include <string>
#include <vector>

#include "engine/settings.h"
#include "sound/sndanim.h"
#include "sound/sndname.h"
#include "sound/sndscene.h"
#include "sound/sndwrite.h"

// The files a sound input can stand for, in the order of its first byte.
inline const char* const kSoundFiles[] = {"sndscntb.slt", "fx.ssl", "sndantbl.slt", "an1.sal"};

// Points DataRoot at root and writes the set under root/data/sounds.
inline void SoundFixtureWrite(const std::string& root) {
    std::snprintf(DataRoot, sizeof DataRoot, "%s", root.c_str());
    GameDrive = 0;
    const std::string dir = root + "/data/sounds/";
    std::vector<int16_t> s(64);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i * 300);
    const std::vector<uint8_t> wave = SndWavMake(SndFormat{1, 22050, 16}, s.data(), 128);
    PkPackWrite((dir + "fx.dat").c_str(), {{"a.wav", wave}, {"b.wav", wave}});
    SndWavWriteFile((dir + "kick.wav").c_str(), wave);
    SndScnWrite("fx", "fx", "data\\sounds", {SndInfoMake("a", 0, 0, 2), SndInfoMake("b", 1, 1, 1)});
    SndScnWrite("loose", "", "data\\sounds", {SndInfoMake("kick", 0, 4, 1)});
    SndListName n[2];
    SndNameSet(&n[0], "fx", "common", "other");
    SndNameSet(&n[1], "loose", "other", "common");
    SndScnWriteTable(2, n);
    SndAnimHead head{3, 2, 1, 0, 1};
    SndAnimObject objs[2] = {SndAnimObjectMake(1, "", 100, 50, 0, 0, 0), SndAnimObjectMake(2, "", 80, 80, 10, 1, 0)};
    SndAnimKey keys[3] = {{0, SA_OP_PLAY, 0, 0}, {10, SA_OP_FADE, 0, 20}, {30, SA_OP_CHAIN, 1, 0}};
    SndAnimWrite("an1", head, objs, keys);
    std::vector<SndListName> rows(1);
    SndNameSet(&rows[0], "an1", "common", "");
    SndListWrite((dir + "sndantbl.slt").c_str(), rows);
}

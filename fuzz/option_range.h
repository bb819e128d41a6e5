// What an options block read from option.dat, or loaded with a saved
// competition, may hold: every value in the range the option pages, the
// match and the unlocks take (shared by the option and save-file targets).
#pragma once
#include "frontend/options.h"
#include "fuzz.h"

inline void FuzzOptionsInRange(const GameOptionBlock& b) {
    FUZZ_CHECK(b.skillLevel >= 0 && b.skillLevel <= 2);
    FUZZ_CHECK(b.matchLength >= 0 && b.matchLength <= 5);
    FUZZ_CHECK(b.radar == 0 || b.radar == 1);
    FUZZ_CHECK(b.levelScoreEnds == 0 || b.levelScoreEnds == 1);
    FUZZ_CHECK(b.goldenGoal == 0 || b.goldenGoal == 1);
    FUZZ_CHECK(b.replayOnGoal == 0 || b.replayOnGoal == 1);
    FUZZ_CHECK(b.referee >= 0 && b.referee <= 3);
    FUZZ_CHECK(MusicChoiceTable[MusicChoiceIndex(b.cdMusic)] == b.cdMusic);
    for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k) {
        FUZZ_CHECK(b.sound[k].id == k);
        FUZZ_CHECK(b.sound[k].on == 0 || b.sound[k].on == 1);
        FUZZ_CHECK(b.sound[k].volume >= 0 && b.sound[k].volume <= 100);
    }
    for (int32_t flag : b.unlock) FUZZ_CHECK(flag == 0 || flag == 1);
}

// The world-cup main page's state that the dispatcher sets.
#include "competitions/worldcup_pages.h"

int32_t WorldCupShownGroup;
int32_t WorldCupShownRound = 1;
int32_t WorldCupMusicRestartFlag;

void WorldCupShowMatch(int32_t round, int32_t group) {
    WorldCupShownRound = round < 1 ? 1 : round > 3 ? 3 : round;
    WorldCupShownGroup = group < 0 ? 7 : group > 7 ? 0 : group;
}

void WorldCupMusicRestart() { WorldCupMusicRestartFlag = 1; }

// The end of a competition won by a human team: a picture that fades in and
// waits for a press, which hands out the competition's reward (unlock flags
// and the bonus screen) when it qualifies, else goes back to the main menu.
// Three members over one body: league, cup tour, world cup.
#pragma once
#include <cstdint>
#include <string>

#include "engine/screen.h"

extern ScreenRecord LeagueEndScreen;
extern ScreenRecord CupTourEndScreen;
extern ScreenRecord WorldCupEndScreen;

// Back to the main menu: down the stack to it when it is there, else it
// becomes the only screen.
void CompReturnToMainMenu();

// The unlock flags the latest reward set, in the order it set them (none
// since the reset: count 0). A reward adds them to the player's own.
// notSaved says why they did not reach option.dat and PlayerUse.dat ("" when
// they did).
struct CompetitionRewardRecord {
    const int32_t* flags = nullptr;
    int32_t count = 0;
    std::string notSaved;
};
extern CompetitionRewardRecord CompetitionReward;

// Back to the start (tests).
void CompetitionEndReset();

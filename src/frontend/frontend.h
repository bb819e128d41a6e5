// The front-end screens the engine starts on, and the frontend folder's one
// reset.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "engine/tmdict.h"

extern ScreenRecord StartScreen;

// The screen a match returns to when it ends (ScreenReturnTo).
extern ScreenRecord* ViewerReturnScreen;

// What a competition hands to the match viewer and takes back: kept here,
// below both the presentation and the competitions, which write and read it
// (competitions/handover.h; CompHandoverReset clears it).
// The screen a competition match returns to when it has ended or was left:
// set only by the competition dispatchers, on every run.
extern ScreenRecord* CompReturnScreen;
// The stage, phase and number of the next competition match, by which the
// match captions pick their texts: the league writes number = its round.
struct CompetitionStageRecord {
    int32_t stage;
    int32_t phase;
    int32_t number;
};
extern CompetitionStageRecord CompetitionStage;
// 1 exactly when a leave was confirmed before the match reached its end:
// the match's leave question writes it, both ways, as it leaves.
extern int32_t MatchLeftEarly;

// What the pages that start a match hand to the viewers: the venue's scene
// file, the 3D texture folder, the player file and the animation list, the
// far value of the viewer's projection.
extern char FileAGT[260];
extern char PathAGTTexture[260];
extern char FileAnim[260];
extern char FileAnimDat[260];
extern int32_t ViewDepth;

// TextureDir (engine/tmdict.h): the directory of every 3D texture.

// The main menu, the venue page and the replay choice set the texture folder (TextureDir holds
// the same text), the player file, the animation list, the far value and
// ModelsDir, from DataRoot, and mark the match's players ready (Footballers.Ready,
// matchstate/host.h).
void ViewerValuesSet();

// The whole folder back to its start (tests): the menu pages, the team, save
// and load pages, the options, the unlocks, the line-up, the footballers'
// profiles, the database tables and what the pages hand to the viewers.
void FrontendReset();

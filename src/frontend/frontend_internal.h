// The frontend folder's state shared between its files and its tests: not
// part of what the folder offers (its other headers say that).
#pragma once
#include "frontend/SuperStar.h"
#include "frontend/frontend.h"
#include "frontend/menus.h"
#include "frontend/save_pages.h"
#include "frontend/save_util.h"
#include "frontend/team_pages.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "frontend/venue.h"

// Behind SuperStar.h.
extern const StarRow StarTable[NUM_STAR_FLAGS];
// The star shown: its place in the list and its flag (-1 with no stars).
extern int32_t SuperStarIndex;
extern int32_t SuperStarFlag;

// Behind frontend.h.
// The venue page also fixes the scene ("%s\%s.agt" of the venue's name,
// which is PitchName, options.h's LiveSetup.venue) and the match's music.
extern int32_t MatchMusic;

// Behind menus.h.
extern ScreenRecord ExhibitionScreen;
// The options as an options page found them, put back by a discard.
extern GameOptionBlock OptionsBackup;
extern int32_t CheatCodeFlags[NUM_CHEAT_CODES];
extern ScreenRecord TeamSelectScreen;
extern int32_t LeftTeam;
extern int32_t RightTeam;

// Behind save_pages.h.
// Lists the sixteen replays and starts the replay viewer on the chosen one.
extern ScreenRecord ReplayChoiceScreen;
// The save page: 1 while a slot's label is edited, and its row (11-15).
extern int32_t SlotEditing;
// The replay page's first listed slot (1-12).
extern int32_t ReplayTopSlot;

// Behind save_util.h.
// The team a team save writes.
extern int32_t SaveTeamIndex;

// Behind team_pages.h.
// The team browser.
extern ScreenRecord Back21Screen;
// The whole team table as the fresh entry found it (cancel brings it back).
extern TeamRecord TeamTableBackup[NUM_TEAMS];
// The star list position in the first star row.
extern int32_t StarScroll;
// 1 when the next enter is a fresh one.
extern int32_t Back21FreshEntry;
// The team shown (0-31).
extern int32_t Back21ShownTeam;
// The match team set-up page.
extern ScreenRecord Back20Screen;
// The side shown, how many sides may be edited, the tactic chosen (1-10).
extern int32_t Back20ShownSide;
extern int32_t Back20EditableSides;
extern int32_t Back20ChosenTactic;

// Behind team_select_util.h (the capability and tactic tables are
// match/teamdb.h's).
// 32 plus one per unlocked hidden team, and how many of those are unlocked.
extern int32_t SelectableTeamCount;
extern int32_t HiddenTeamsUnlocked;
// Per hidden team 32-34: 1 while it is in the selectable list.
extern int32_t HiddenTeamListed[3];

// Behind unlock.h.
extern UnlockListRecord UnlockList;

// Behind venue.h.
extern int32_t VenueIndex;
extern SmackHandle* VenueVideo;
extern int32_t VenueMusicRestart;

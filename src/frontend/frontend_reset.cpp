// The frontend folder's one reset: each module's own reset, and the few
// values that have none. A file of its own because it reaches every module
// of the folder.
#include "frontend/frontend.h"

#include "frontend/frontend_internal.h"
#include "frontend/menus.h"
#include "frontend/options.h"
#include "frontend/save_pages.h"
#include "frontend/save_util.h"
#include "frontend/team_pages.h"
#include "frontend/team_select_util.h"
#include "frontend/unlock.h"
#include "match/lineup.h"
#include "match/profile.h"

void FrontendReset() {
    // The menu pages first: they close their films.
    MenusReset();
    TeamPagesReset();
    SavePagesReset();
    SaveFilesReset();
    // The options as a fresh install has them, with the unlock flags, the
    // game mode and the venue's name.
    GameOptionsReset();
    UnlockReset();
    LineupReset();
    FootballerProfilesReset();
    DbTablesReset();
    SelectableTeamCount = NUM_ORDINARY_TEAMS;
    HiddenTeamsUnlocked = 0;
    for (int32_t& listed : HiddenTeamListed) listed = 0;
    SuperStarIndex = 0;
    SuperStarFlag = -1;
    // What the pages hand to the viewers (the venue's reset forgets the scene
    // file and the return screen).
    PathAGTTexture[0] = FileAnim[0] = FileAnimDat[0] = 0;
    ViewDepth = 160000;
}

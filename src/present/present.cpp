// The presentation: a caption screen over the stopped match naming the kind
// of match, its stage and the two teams; fire fades back to the match.
#include "present/present.h"

#include <cstdio>
#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fade.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/recorder.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "frontend/team_select_util.h"
#include "match/lineup.h"
#include "present/devsel.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "present/myviewer.h"
#include "present/overlay_util.h"
#include "present/present_internal.h"
#include "present/viewer.h"
#include "present/write_3d_util_internal.h"
#include "ui2d/menu_util.h"

static SceneFrame* PresentScene = nullptr;
int32_t PresentLoaded = 0;
TextBox3D PresentText;

namespace {

constexpr float kPresentSceneDepth = 0.8181818f;
constexpr int32_t kPresentLayout = 9;

int32_t gPresentFadeStage = 0;
int32_t gDone = 0;

void Item(int32_t box, int32_t item) { Box3DSetMenuText(&PresentText, box, item); }

// Item n of a table, or an empty box for a stage outside it.
template <size_t N>
void StageItem(int32_t box, const int32_t (&items)[N], int32_t stage, bool withNumber) {
    if (stage < 0 || stage >= int32_t(N)) return;
    char text[MENU_TEXT_BYTES];
    MenuText(items[stage], 1000, text);
    if (!withNumber) {
        Box3DSetText(&PresentText, box, text);
        return;
    }
    char line[MENU_TEXT_BYTES + 16];
    std::snprintf(line, sizeof line, "%s   %d", text, int(CompetitionStage.number));
    Box3DSetText(&PresentText, box, line);
}

// A team's name, empty for an index outside the team table.
const char* TeamName(int32_t side, char* out, size_t size) {
    out[0] = '\0';
    const int32_t team = LineupTeams.MatchTeamIndex[side];
    if (team >= 0 && team < NUM_TEAMS)
        std::snprintf(out, size, "%.*s", int(sizeof TeamTables.TeamTable[team].name), TeamTables.TeamTable[team].name);
    return out;
}

void Names(int32_t box) {
    char a[TEAM_NAME_BYTES + 1], b[TEAM_NAME_BYTES + 1], line[2 * TEAM_NAME_BYTES + 8];
    std::snprintf(line, sizeof line, "%s  %s", TeamName(0, a, sizeof a), TeamName(1, b, sizeof b));
    Box3DSetText(&PresentText, box, line);
}

void Draw() {
    SceneMenuFrameBegin();
    SceneRenderRoot();
    SceneMenuClear();
    if (PresentScene) RenderExtraAdd(PresentScene);
    Text3DDrawBoxes(&PresentText, &Menu3dText);
    SceneMenuFrameEnd();
    SceneMenuRender();
}

void PresentEnter() {
    FadeInStart(500.0f);
    if (Viewer3DActive) RecStop();
    gPresentFadeStage = gDone = 0;
    PresentationDone = 0;
    PresentLoad();
}

void PresentResume() {
    gPresentFadeStage = gDone = 0;
    PresentLoad();
}

void PresentFrame() {
    // Nothing, not even a press, is taken while another screen's set-up owns
    // the match.
    if (ViewerEntryKind != 1) return;
    // Drawn through the fade-out too: the fade darkens the picture shown,
    // and a screen that shows nothing stops the frame clock of a driven run.
    Draw();
    if (!gDone) {
        if (DevSelConfirmPressed()) gDone = PresentationDone = 1;
        return;
    }
    if (gPresentFadeStage == 0) {
        FadeOutStart(500.0f);
        gPresentFadeStage = 1;
    } else if (gPresentFadeStage == 1 && FadeOutDone()) {
        gPresentFadeStage = 2;
        // Back to the match that pushed the presentation.
        if (ScreenDepth > 0) ScreenReturnTo(ScreenStack[ScreenDepth - 1]);
        else ScreenPop(nullptr);
    }
}

void PresentLeave() {
    PlaySuspended = 0;
    PresentationDone = 1;
    ViewerFadeStart(0, 0, 2);
}

}  // namespace

ScreenRecord ScreenPresentation = {-1, PresentFrame, PresentEnter, nullptr, PresentResume, PresentLeave};

void PresentCaptions() {
    static constexpr int32_t kGroupItems[4] = {111, 102, 103, 101};
    static constexpr int32_t kKnockoutItems[4] = {100, 99, 109, 210};
    static constexpr int32_t kTourItems[5] = {100, 99, 98, 97, 96};
    std::memset(&PresentText, 0, sizeof PresentText);
    for (int32_t box = 0; box < 4; ++box) PresentText.Align[box] = 1;
    const int32_t mode = MatchStarted.gameMode;
    const bool shown = mode == GAME_MODE_EXHIBITION || mode == GAME_MODE_WORLD_CUP || mode == GAME_MODE_LEAGUE ||
                       mode == GAME_MODE_CUP_TOUR || mode == GAME_MODE_PENALTY;
    if (shown) {
        if (mode != GAME_MODE_PENALTY) Box3DSetText(&PresentText, 0, "_");
        Names(3);
    }
    switch (mode) {
    case GAME_MODE_EXHIBITION:
        Item(1, 6);
        Box3DSetText(&PresentText, 2, "_");
        break;
    case GAME_MODE_WORLD_CUP:
        Item(1, 7);
        if (CompetitionStage.phase == 0) StageItem(2, kGroupItems, CompetitionStage.stage, true);
        else StageItem(2, kKnockoutItems, CompetitionStage.stage, false);
        break;
    case GAME_MODE_LEAGUE: {
        static constexpr int32_t kMatchday[1] = {86};
        Item(1, 8);
        StageItem(2, kMatchday, 0, true);
        break;
    }
    case GAME_MODE_CUP_TOUR:
        Item(1, 9);
        StageItem(2, kTourItems, CompetitionStage.stage, false);
        break;
    case GAME_MODE_PENALTY:
        Item(1, 11);
        Box3DSetText(&PresentText, 2, "_");
        break;
    default: break;
    }
    // Practice and arcade-tour matches show the scene without captions.
    PresentText.Count = shown ? 4 : 0;
    Box3DScreenKind = kPresentLayout;
    BuildBoxString3D(PresentScene, 3);
}

void PresentLoad() {
    ModelLibSession session;
    Menu3dPointerAndAlphabet();
    if (!PresentLoaded) {
        PresentScene = ModelLoad("Present.AGT");
        if (!PresentScene)
            FatalError("Presentation3DFrame!=NULL", __FILE_NAME__, __LINE__, "Presentation models not loaded", nullptr);
        PresentLoaded = 1;
        FrameSetOnScreen(PresentScene, 0);
        // Exhibition and penalty matches have no stage row.
        if (MatchStarted.gameMode == GAME_MODE_EXHIBITION || MatchStarted.gameMode == GAME_MODE_PENALTY) {
            SceneFrame* slot = Menu3dFindFrame(PresentScene, "Pres_slot_02");
            if (slot && slot->Parent) {
                SceneFrame* parent = slot->Parent;
                FrameRemoveChild(slot, parent);
            }
        }
    }
    // The box layout is shared by the screens: it is laid out again for this
    // one each time it shows.
    PresentCaptions();
    OverlayPlace(PresentScene, kPresentSceneDepth);
    Menu3dClearButtons();
}

void PresentationScreenReset() {
    PresentScene = nullptr;
    PresentLoaded = 0;
    std::memset(&PresentText, 0, sizeof PresentText);
    gPresentFadeStage = gDone = 0;
}

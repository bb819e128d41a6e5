// The 3D confirmation: two buttons, "no" and "yes", under one caption chosen
// by the pending action; "yes" carries the action out, leaving and quitting
// only once the picture has faded out.
#include "present/confirm3d.h"

#include <cstdio>
#include <cstring>

#include "engine/conv.h"
#include "engine/fade.h"
#include "engine/gint.h"
#include "frontend/frontend.h"
#include "input/Totinput.h"
#include "matchstate/match_state.h"
#include "present/confirm3d_internal.h"
#include "present/overlay_util.h"
#include "present/write_3d_util_internal.h"
#include "ui2d/menu_util.h"

// Shows the question each frame, latches a picked button or a back press in gFlags, and turns it
// into the step that Confirm3dAction selects. The screen that pushes the question has to set the
// action, the return screens and the restore block first, because entry clears only the flags and
// button states. Discarding, saving and refusing finish in the frame of the answer. Quitting and
// leaving raise a flag instead, and later frames poll the fade until it ends and the screen can
// change.
int32_t Confirm3dAction = CONFIRM3D_DISCARD;
ScreenRecord* Confirm3dReturnScreen = nullptr;
ScreenRecord* Confirm3dLeaveScreen = nullptr;
GameOptionBlock Confirm3dRestoreBlock;
TextBox3D Confirm3dText;

namespace {

constexpr int32_t kConfirm3dButtons = 2;
const char* const kNames[kConfirm3dButtons] = {"Confirm_Button_01", "Confirm_Button_02"};
constexpr ButtonPicture kConfirm3dPictures[kConfirm3dButtons] = {{"_obk", 2}, {"_ook", 2}};
constexpr ButtonKind kConfirm3dKinds[kConfirm3dButtons] = {{1, 0}, {1, 0}};
constexpr int32_t kNo = 0, kYes = 1;
constexpr int32_t kConfirmLayout = 5;
constexpr float kConfirm3dFadeMs = 500.0f;

int32_t gResults[1] = {-1};
ButtonState gStates[kConfirm3dButtons];

// yes, no and back are answers used up by Answered; quit and leave stay set over many frames while
// their fade runs.
struct Flags {
    int32_t yes, no, quit, leave;
    int32_t quitFade, leaveFade;  // 1 once the fade-out started
    int32_t back;
};
Flags gFlags;

void Confirm3dCaptions(SceneFrame* root) {
    std::memset(&Confirm3dText, 0, sizeof Confirm3dText);
    // Box 0 stays one blank, which is never drawn.
    std::snprintf(Confirm3dText.Text[0], BOX3D_TEXT_BYTES, " ");
    // Quitting and leaving share item 47, as does any other value that is neither discard nor
    // save.
    Box3DSetMenuText(&Confirm3dText, 1,
                     Confirm3dAction == CONFIRM3D_DISCARD ? 45
                     : Confirm3dAction == CONFIRM3D_SAVE  ? 46
                                                          : 47);
    Confirm3dText.Align[0] = Confirm3dText.Align[1] = 1;
    Confirm3dText.Count = 2;
    // The build call takes no layout argument, so the layout is set just before it.
    Box3DScreenKind = kConfirmLayout;
    BuildBoxString3D(root, 1);
}

void ClearPick() {
    PickResultClear();
    PickRequestCancel();
}

void Answered() {
    // Refusal is tested first, so back and "yes" in the same frame count as "no".
    if (gFlags.no || gFlags.back) {
        ClearPick();
        gFlags.no = gFlags.back = 0;
        // Refusing to save goes to the return screen; the other refusals only uncover the screen
        // beneath.
        if (Confirm3dAction == CONFIRM3D_SAVE) ScreenReturnTo(Confirm3dReturnScreen);
        else ScreenPop(nullptr);
        return;
    }
    if (!gFlags.yes) return;
    gFlags.yes = 0;
    switch (Confirm3dAction) {
    case CONFIRM3D_DISCARD:
        ClearPick();
        // The whole block is replaced, so the copy must have been filled before the question was
        // pushed; after a reset it holds zeros.
        std::memcpy(&LiveSetup.options, &Confirm3dRestoreBlock, sizeof LiveSetup.options);
        // Every record, switches included: volumes alone would leave a group
        // switched off while changing still off.
        SoundOptionApply(LiveSetup.options.sound);
        ScreenReturnTo(Confirm3dReturnScreen);
        break;
    case CONFIRM3D_SAVE:
        ClearPick();
        GameOptionWrite(&LiveSetup.options);
        ScreenReturnTo(Confirm3dReturnScreen);
        break;
    // Only marked here: Confirm3dRun tests the flag right after this call, so the fade starts in
    // the same frame.
    case CONFIRM3D_QUIT: gFlags.quit = 1; break;
    case CONFIRM3D_LEAVE: gFlags.leave = 1; break;
    default: break;
    }
}

// The fade-out of a quit or a leave: started once, done at its pulse.
bool Faded(int32_t& stage) {
    // The caller's stage persists between frames: the first call starts the fade and returns
    // false, later calls only ask whether it is done.
    if (stage == 0) {
        FadeOutStart(kConfirm3dFadeMs);
        stage = 1;
        return false;
    }
    return FadeOutDone() != 0;
}

void Confirm3dRun() {
    gFlags.back = InputMenuBackPressed();
    SceneMenuFrameBegin();
    SceneRenderRoot();
    SceneMenuClear();
    Menu3dScreenDraw(&Confirm3dScreen);
    Menu3dProcessButtons(gResults, gStates, kConfirm3dKinds);
    if (gResults[0] == kNo) gFlags.no = 1;
    if (gResults[0] == kYes) gFlags.yes = 1;
    SceneMenuFrameEnd();
    SceneMenuRender();
    // While a fade runs the answer is given.
    if (!gFlags.quit && !gFlags.leave) Answered();
    if (gFlags.quit && Faded(gFlags.quitFade)) {
        // Cleared before the switch, so that no finished quit is left to act on a later visit.
        gFlags = Flags{};
        ScreenSwitch(nullptr);
        return;
    }
    if (gFlags.leave && Faded(gFlags.leaveFade)) {
        gFlags = Flags{};
        TotInputClearAll(0);
        TotInputUpdate();
        // Written both ways, so that a finished match never keeps an old 1.
        MatchLeftEarly = MatchFlow.MatchStateCur != MATCH_END ? 1 : 0;
        ScreenReturnTo(Confirm3dLeaveScreen);
    }
}

void Confirm3dEnter() {
    gFlags = Flags{};
    Menu3dScreenLoad(&Confirm3dScreen);
    std::memset(gStates, 0, sizeof gStates);
}

void Confirm3dLeave() {
    // Brings the picture back after a leave's fade-out, and runs for the other answers too.
    FadeInStart(kConfirm3dFadeMs);
    gFlags.yes = gFlags.no = 0;
}

}  // namespace

Menu3dScreen Confirm3dScreen = {"Conf_3d.AGT",
                                kConfirm3dButtons,
                                kNames,
                                kConfirm3dPictures,
                                1,
                                Confirm3dCaptions,
                                &Confirm3dText,
                                0,
                                nullptr,
                                {},
                                {},
                                gResults,
                                nullptr};
ScreenRecord ScreenConfirm3d = {-1, Confirm3dRun, Confirm3dEnter, nullptr, nullptr, Confirm3dLeave};

void Confirm3dReset() {
    Confirm3dAction = CONFIRM3D_DISCARD;
    Confirm3dReturnScreen = Confirm3dLeaveScreen = nullptr;
    std::memset(&Confirm3dRestoreBlock, 0, sizeof Confirm3dRestoreBlock);
    std::memset(&Confirm3dText, 0, sizeof Confirm3dText);
    std::memset(gStates, 0, sizeof gStates);
    gResults[0] = -1;
    gFlags = Flags{};
    // Loaded and Root are cleared together, so the record never claims a scene it has no root for.
    Confirm3dScreen.Loaded = 0;
    Confirm3dScreen.Root = nullptr;
}

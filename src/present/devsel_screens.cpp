// The device screens: the first shows eight device rows between the two
// sides' flags and lets each device be pushed to a side; the order screen
// shows each side's players and lets each device move to the one it will
// drive. Both come in a pause-menu variant (Escape puts everything back) and
// a set-up variant that the match viewer pushes before play.
#include <cstdio>
#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fade.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/recorder.h"
#include "engine/texanim.h"
#include "frontend/team_select_util.h"
#include "input/Totinput.h"
#include "match/devsel.h"
#include "match/humanctl.h"
#include "match/lineup.h"
#include "present/devsel.h"
#include "present/devsel_screens_internal.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "present/myviewer.h"
#include "present/overlay_util.h"
#include "present/viewer.h"
#include "present/write_3d_util_internal.h"
#include "ui2d/menu_util.h"

// The device pictures ("_Cico": none, joystick, keyboard, mouse) and their
// instances: one per first-screen row, and the base icon's last.
static TexAnimation* DevSelIconAnim = nullptr;
TexAnimation* DevSelSignAnim = nullptr;
TexAnimation* DevSelIconInst[DEVSEL_ENTRIES + 1];
TexAnimation* DevSelSignInst[DEVSEL_ENTRIES + 1];
// The scenes: the first ("SelectD1.AGT"), the order screen's ("SelectD2.AGT")
// and its base icon and sign rectangle, which draw every device in turn.
static SceneFrame* DevSelScene = nullptr;
static SceneFrame* DevSelScene2 = nullptr;
static SceneFrame* DevSelBaseIcon = nullptr;
static SceneFrame* DevSelBaseRect = nullptr;
// One flag for each scene, so each is loaded when its own screen first opens.
int32_t DevSelSceneLoaded = 0, DevSelScene2Loaded = 0;
// The first screen's row frames and its three columns (left, centre, right).
SceneFrame* DevSelDeviceFrames[DEVSEL_ENTRIES];
static SceneFrame* DevSelRectFrames[DEVSEL_ENTRIES];
float DevSelColumnX[3];
float DevSelOrderPos[DEVSEL_ENTRIES][DEVSEL_COLUMNS][2];
// Cleared once a screen is answered, so that frames drawn during the fade move no device; entering
// or resuming a screen sets it again.
int32_t DevSelInputActive = 1;
TextBox3D DevSelText, DevSel2Text;

namespace {

// The order screen as the set-up pages open it (defined below, after its steps).
extern ScreenRecord ScreenDevOrderSetup;

constexpr float kScale = 0.00625f;
constexpr float kSceneDepth = 0.8181818f;
constexpr float kBaseDepth = 0.7272727f;
constexpr int32_t kFirstLayout = 3, kOrderLayout = 4;
constexpr int32_t kTitleItem = 54;
// The two counts also bound the frame numbers, since SetFrame is given count - 1 as the last one.
// kFreeSign is the sign of a row that no device uses.
constexpr int32_t kIcons = 4, kSigns = 8, kFreeSign = 4;

int32_t gIconsMade = 0;
int32_t gFramesBound = 0;
// The set-up variants' leave: 1 once the fade-out started, 2 at its end.
int32_t gLeaving = 0, gFadeStage = 0;

[[noreturn]] void Fatal(const char* expression, const char* message) {
    FatalError(expression, __FILE_NAME__, __LINE__, message, nullptr);
}

// Never returns null, because Fatal does not return; callers read the frame's Local matrix
// straight from the result.
SceneFrame* MustFind(SceneFrame* scene, const char* name, const char* suffix) {
    SceneFrame* f = Menu3dFindFrame(scene, name);
    if (!f) {
        char message[64];
        std::snprintf(message, sizeof message, "%s%s", name, suffix);
        Fatal("ObjFrameInt!=NULL", message);
    }
    return f;
}

// A frame's own visual, else its first child's (the models keep their quads
// one level down).
Visual* VisualOf(SceneFrame* f) {
    if (!f) return nullptr;
    if (f->FirstVisual) return f->FirstVisual;
    return f->FirstChild ? f->FirstChild->FirstVisual : nullptr;
}

void SetFrame(TexAnimation* t, int32_t frame, int32_t last) {
    // Clamps instead of failing: with last = 3, frame -1 becomes 0 and frame 7 becomes 3. A
    // missing instance is skipped.
    if (t) TexAnimationSetFrame(t, frame < 0 ? 0 : frame > last ? last : frame);
}

// Held inputs are latched, so that the press that opened a screen does not
// act on it.
void SettleInput() {
    if (!TotInputCurrent) return;
    TotInputSetModeAll(INPUT_MODE_GAME);
    TotInputClearAll(0);
    TotInputUpdate();
}

// Fills box 0 only. The caller clears the boxes before this and sets Count afterwards.
void Title(TextBox3D& boxes) {
    char text[MENU_TEXT_BYTES];
    MenuText(kTitleItem, 1000, text);
    Box3DSetText(&boxes, 0, text);
    boxes.Align[0] = 1;
}

void FirstCaptions() {
    std::memset(&DevSelText, 0, sizeof DevSelText);
    Title(DevSelText);
    DevSelText.Count = 1;
    Box3DScreenKind = kFirstLayout;
    BuildBoxString3D(DevSelScene, 0);
}

// A squad member's name, empty for a team or place outside the tables.
void MemberName(int32_t side, int32_t place, char* out, size_t size) {
    // Written first, so that every early return below leaves an empty string.
    out[0] = '\0';
    const int32_t team = LineupTeams.MatchTeamIndex[side];
    if (team < 0 || team >= NUM_TEAMS || place < 0 || place >= SQUAD_SIZE) return;
    const int32_t row = TeamTables.TeamTable[team].squad[place];
    if (row < 0 || row >= NUM_PLAYER_RECORDS) return;
    // The precision stops the read at the end of the name field, even when a name fills it without
    // a terminator.
    std::snprintf(out, size, "%.*s", int(sizeof TeamTables.PlayerTable[row].name), TeamTables.PlayerTable[row].name);
}

void OrderCaptions() {
    // The squad place shown in each of a side's six boxes, top index first: side 1 with i = 0
    // gives box 1 + 6 + 0 = 7, which shows place 3.
    static constexpr int32_t kPlaces[6] = {3, 1, 2, 0, 4, 5};
    std::memset(&DevSel2Text, 0, sizeof DevSel2Text);
    Title(DevSel2Text);
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t i = 0; i < 6; ++i) {
            const int32_t box = 1 + side * 6 + i;
            char name[PLAYER_NAME_BYTES + 1];
            MemberName(side, kPlaces[i], name, sizeof name);
            Box3DSetText(&DevSel2Text, box, name);
            // The sides mirror each other, so the second side's names take the opposite alignment.
            DevSel2Text.Align[box] = side == 0 ? 0 : 2;
        }
    // One title and two sides of six names make 13 boxes; the build call below takes the last
    // index, 12.
    DevSel2Text.Count = 13;
    Box3DScreenKind = kOrderLayout;
    BuildBoxString3D(DevSelScene2, 12);
}

// Needs the scene and both animations loaded, since the instances are made from them. Names count
// from 1, so row 0 is "Device_01".
void BindFrames() {
    for (int32_t k = 0; k < DEVSEL_ENTRIES; ++k) {
        char name[24];
        std::snprintf(name, sizeof name, "Device_%02d", int(k + 1));
        DevSelDeviceFrames[k] = MustFind(DevSelScene, name, " not found");
        std::snprintf(name, sizeof name, "RectDevice_%02d", int(k + 1));
        DevSelRectFrames[k] = MustFind(DevSelScene, name, " not found");
        DevSelIconInst[k] = OverlayInstance(DevSelIconAnim, VisualOf(DevSelDeviceFrames[k]), 0);
        DevSelSignInst[k] = OverlayInstance(DevSelSignAnim, VisualOf(DevSelRectFrames[k]), kFreeSign);
    }
    DevSelColumnX[0] = MustFind(DevSelScene, "flag_01", " not found")->Local[3][0];
    // The centre column is where the last row's sign stands in the model. It has to be read before
    // DevSelDrawEntries runs, which overwrites this same x with the column of the row's side.
    DevSelColumnX[1] = DevSelRectFrames[DEVSEL_ENTRIES - 1]->Local[3][0];
    DevSelColumnX[2] = MustFind(DevSelScene, "flag_02", " not found")->Local[3][0];
    // Until this is set DevSelDrawEntries returns at once, so it never touches row frames that are
    // still null.
    gFramesBound = 1;
}

// Gives the single base icon and sign the last instance slot. DevSel2Draw moves this pair from
// cell to cell instead of keeping one model for each device.
void BindBase() {
    SceneFrame* icon = Menu3dFindFrame(DevSelBaseIcon, "Device_Base");
    if (!icon) Fatal("DeviceInput3DFrame!=NULL", "Device_Base not found");
    Visual* iv = VisualOf(icon);
    if (!iv) Fatal("Device2Input[0]!=NULL", "Device_Base not found");
    SceneFrame* rect = Menu3dFindFrame(DevSelBaseRect, "RectDevice_Base");
    if (!rect) Fatal("DeviceInputRect3DFrame!=NULL", "RectDevice_Base not found");
    Visual* rv = VisualOf(rect);
    if (!rv) Fatal("Device2InputRectangle[0]!=NULL", "RectDevice_Base not found");
    DevSelIconInst[DEVSEL_ENTRIES] = OverlayInstance(DevSelIconAnim, iv, 0);
    DevSelSignInst[DEVSEL_ENTRIES] = OverlayInstance(DevSelSignAnim, rv, 0);
    FrameSetOnScreen(DevSelBaseIcon, 0);
    FrameSetOnScreen(DevSelBaseRect, 0);
}

void BindOrderFrames() {
    SceneFrame* flags[2] = {MustFind(DevSelScene2, "D2flag_01", " not found"),
                            MustFind(DevSelScene2, "D2flag_02", " not found")};
    static constexpr float kColumns[DEVSEL_COLUMNS] = {3.0f, 16.0f, 24.0f, 32.0f};
    for (int32_t r = 0; r < DEVSEL_ENTRIES; ++r) {
        char name[32];
        // Rows 0 to 3 belong to the left side and use names 01 to 04; rows 4 to 7 belong to the
        // right and use 07 to 10, so 05 and 06 are skipped.
        std::snprintf(name, sizeof name, "SelectDevice2_%02d", int(r < 4 ? r + 1 : r + 3));
        const float y = MustFind(DevSelScene2, name, " not loaded")->Local[3][1];
        const float x = flags[r < 4 ? 0 : 1]->Local[3][0];
        for (int32_t c = 0; c < DEVSEL_COLUMNS; ++c) {
            // Columns run inward from each side's flag. With flags at x = 10 and x = 90, column 1
            // stands at 10 + 16 = 26 on the left and 90 - 16 = 74 on the right.
            DevSelOrderPos[r][c][0] = r < 4 ? x + kColumns[c] : x - kColumns[c];
            DevSelOrderPos[r][c][1] = y;
        }
    }
}

// Opens a menu frame that FrameEnd must close; the scene, text and devices are added between the
// two.
void FrameBegin() {
    SceneMenuFrameBegin();
    SceneRenderRoot();
    SceneMenuClear();
    PointerPlace();
}

void FrameEnd() {
    PointerDraw();
    SceneMenuFrameEnd();
    SceneMenuRender();
}

void DrawFirst() {
    FrameBegin();
    if (DevSelScene) RenderExtraAdd(DevSelScene);
    Text3DDrawBoxes(&DevSelText, &Menu3dText);
    // Input is stepped before the entries are drawn, so a push shows in the same frame.
    if (DevSelInputActive) DevSelStepInput();
    DevSelDrawEntries();
    FrameEnd();
}

void DrawOrder() {
    FrameBegin();
    if (DevSelScene2) RenderExtraAdd(DevSelScene2);
    Text3DDrawBoxes(&DevSel2Text, &Menu3dText);
    if (DevSelInputActive) DevSel2StepInput();
    DevSel2Draw();
    FrameEnd();
}

// The screen under a record: the one it covers when current, the one below
// it on the stack when stacked.
ScreenRecord* Below(const ScreenRecord* s) {
    // The current screen is not on the stack itself, so the one under it is the top entry. At
    // depth 3 that is index 2, while a stacked screen with index 2 has index 1 below it. The
    // bottom screen, or one that was never stacked, gives null.
    const int32_t i = s == CurScreen ? ScreenDepth - 1 : s->StackIndex - 1;
    return i >= 0 && i < ScreenDepth ? ScreenStack[i] : nullptr;
}

void ReturnTo(ScreenRecord* target) {
    // With no known target, closing just the current screen is the fallback.
    if (target) ScreenReturnTo(target);
    else ScreenPop(nullptr);
}

// The first screen's direct confirm: the rows built, a lone device moved to
// the outfield, and applied.
void ConfirmFirst(bool clearBinding) {
    // The rows must be built before the lone device can be moved within them, and the binding
    // comes last because it depends on both. The set-up screen passes true, the pause menu false.
    DevSelMoveIndex();
    DevSelRowsDefault();
    DevSelLoneToFirstRow();
    if (clearBinding) DevSelClear();
    else DevSelApply();
}

// The order screen's confirm.
void ConfirmOrder(bool byEntry) {
    // The pause variant passes true and the set-up variant false. Either way the rows are rebuilt
    // before they are turned into slots, and the slots are filled before they are applied.
    if (byEntry) DevSelRowsByEntry();
    else DevSelRowsDefault();
    DevSelOrderToSlots();
    DevSelApply();
}

// Builds the rows before the push, because the order screen's entry does not build them. Input
// stays off until that entry turns it on again.
void ToOrder(ScreenRecord* order) {
    DevSelMoveIndex();
    DevSelRowsDefault();
    DevSelInputActive = 0;
    ScreenPush(order);
}

// Counts the set-up leave's fade; at its end, back to the match.
void SetupFade(const ScreenRecord* firstScreen) {
    // Called once a frame while leaving. Stage 0 starts the fade, stage 1 waits for it, and stage
    // 2 does nothing, so the return happens once. The target lies below the first screen, so a
    // confirm on the order screen closes both.
    if (gFadeStage == 0) {
        FadeOutStart(500.0f);
        gFadeStage = 1;
    } else if (gFadeStage == 1 && FadeOutDone()) {
        gFadeStage = 2;
        gLeaving = 0;
        ReturnTo(Below(firstScreen));
    }
}

// ------------------------------------------------------------------ pause-menu variant

void DevSelEnter() {
    FadeInStart(500.0f);
    // Saved before DevSelLoad, which resets the entries when it loads the scene for the first
    // time; saved later, Escape could only bring back the reset ones.
    std::memcpy(DevSel.DevSelSavedEntries, DevSel.DevSelEntries, sizeof DevSel.DevSelEntries);
    DevSelLoad();
    DevSelInputActive = 1;
}

// Takes no new copy: after a visit to the order screen, Escape still restores the assignment from
// when the first screen was opened.
void DevSelResume() {
    DevSelLoad();
    DevSelInputActive = 1;
}

void DevSelFrame() {
    DrawFirst();
    const bool confirm = DevSelConfirmPressed();
    const bool back = InputMenuBackPressed() != 0;
    // A confirm that neither needs the order screen nor finds a valid assignment changes nothing
    // and falls through to the back test.
    if (DevSelInputActive && confirm) {
        if (DevSelNeedsOrder()) {
            ToOrder(&ScreenDevOrderPause);
            return;
        }
        if (DevSelIsValid()) {
            ConfirmFirst(false);
            DevSelInputActive = 0;
            ScreenPop(nullptr);
            return;
        }
    }
    if (back) {
        // Copying the entries back is not enough: the rows derive from them and the binding from
        // the rows, so both are made again before the screen closes.
        std::memcpy(DevSel.DevSelEntries, DevSel.DevSelSavedEntries, sizeof DevSel.DevSelEntries);
        DevSelMoveIndex();
        DevSelRowsDefault();
        if (DevSelIsValid()) DevSelLoneToFirstRow();
        DevSelApply();
        DevSelInputActive = 0;
        ScreenPop(nullptr);
    }
}

void DevSelLeave() {
    FadeInStart(500.0f);
    HumanCtlReadChannels();
    DevSelInputActive = 1;
}

void DevSel2Enter() {
    DevSel2Load();
    DevSelInputActive = 1;
    // Works on the rows that ToOrder built just before pushing this screen.
    DevSelLoneToFirstRow();
}

void DevSel2Frame() {
    DrawOrder();
    // Back is tested first and returns to the first screen; a confirm in the same frame is then
    // not read.
    if (InputMenuBackPressed()) {
        ScreenPop(nullptr);
    } else if (DevSelOrderOk()) {
        ConfirmOrder(true);
        // Goes to the screen under the first one, so a confirmed order closes both device screens
        // together.
        ReturnTo(Below(&ScreenDevSelPause));
    }
}

void DevSel2Leave() {
    HumanCtlReadChannels();
    DevSelInputActive = 1;
    DevSelKeeperFlags();
}

// ------------------------------------------------------------------ set-up variant

void DevSelSetupEnter() {
    FadeInStart(500.0f);
    if (Viewer3DActive) RecStop();
    gLeaving = gFadeStage = 0;
    DevicesAssigned = 0;
    // Each set-up begins with fresh entries, while DevSelSetupResume leaves them alone so that
    // pushes survive a visit to the order screen.
    DevSelResetEntries();
    DevSelLoad();
    DevSelInputActive = 1;
}

void DevSelSetupResume() {
    gLeaving = gFadeStage = 0;
    DevSelLoad();
    DevSelInputActive = 1;
}

void DevSelSetupFrame() {
    // Nothing is drawn and no input is read for any other entry kind, so the screen simply waits.
    if (ViewerEntryKind != 1) return;
    DrawFirst();
    if (!gLeaving) {
        if (DevSelInputActive && DevSelConfirmPressed()) {
            if (DevSelNeedsOrder()) {
                ToOrder(&ScreenDevOrderSetup);
                return;
            }
            if (DevSelIsValid()) {
                ConfirmFirst(true);
                DevicesAssigned = 1;
                DevSelInputActive = 0;
                // The screen stays open and keeps drawing; from the next frame on, only SetupFade
                // decides when it closes.
                gLeaving = 1;
            }
        }
        return;
    }
    SetupFade(&ScreenDevSelSetup);
}

void DevSelSetupLeave() {
    // Set here as well as on confirm, so the flag does not depend on which path closed the screen.
    DevicesAssigned = 1;
    PlaySuspended = 0;
    DevSelInputActive = 1;
    HumanCtlReadChannels();
    ViewerFadeStart(0, 0, 2);
}

// Unlike the pause variant, entry leaves a lone device where the default rows put it.
void DevSel2SetupEnter() {
    gLeaving = gFadeStage = 0;
    DevSel2Load();
    DevSelInputActive = 1;
}

void DevSel2SetupFrame() {
    if (ViewerEntryKind != 1) return;
    DrawOrder();
    if (!gLeaving) {
        if (InputMenuBackPressed()) {
            ScreenPop(nullptr);
        } else if (DevSelOrderOk()) {
            // The player list is emptied before ConfirmOrder fills the slots and applies them;
            // keep this order, since the call belongs to clearing the old state.
            DevSelSetPlayers(nullptr, 0);
            ConfirmOrder(false);
            DevicesAssigned = 1;
            DevSelInputActive = 0;
            gLeaving = 1;
        }
        return;
    }
    // Names the first screen rather than this one, so the end of the fade skips past it back to
    // the match.
    SetupFade(&ScreenDevSelSetup);
}

void DevSel2SetupLeave() {
    HumanCtlReadChannels();
    ViewerFadeStart(0, 0, 2);
    DevSelKeeperFlags();
}

}  // namespace

// Only the two first screens fill the resume slot: the order screen covers them and uncovers them
// again, while the order screens push nothing.
ScreenRecord ScreenDevSelPause = {-1, DevSelFrame, DevSelEnter, nullptr, DevSelResume, DevSelLeave};
ScreenRecord ScreenDevOrderPause = {-1, DevSel2Frame, DevSel2Enter, nullptr, nullptr, DevSel2Leave};
ScreenRecord ScreenDevSelSetup = {-1, DevSelSetupFrame, DevSelSetupEnter, nullptr, DevSelSetupResume, DevSelSetupLeave};
namespace {
ScreenRecord ScreenDevOrderSetup = {-1, DevSel2SetupFrame, DevSel2SetupEnter, nullptr, nullptr, DevSel2SetupLeave};
}  // namespace

void DevSelLoadIcons() {
    // Both load functions call this and whichever runs first makes the pictures. Clearing
    // gIconsMade alone is enough to have both made again.
    if (gIconsMade && DevSelSignAnim && DevSelIconAnim) return;
    gIconsMade = 1;
    DevSelIconAnim = TexAnimationFromFrames("_Cico", kIcons);
    DevSelSignAnim = TexAnimationFromFrames("_csign", kSigns);
}

void DevSelResetFlags() {
    gIconsMade = 0;
    gFramesBound = 0;
}

void DevSelLoad() {
    {
        // Lives only for this block, so the model session has ended before the input is settled.
        ModelLibSession session;
        Menu3dPointerAndAlphabet();
        // The models are loaded and bound once; the captions, placement, buttons and channel scan
        // below are redone on each opening.
        if (!DevSelSceneLoaded) {
            DevSelScene = ModelLoad("SelectD1.AGT");
            if (!DevSelScene) Fatal("SelectDevice3DFrame!=NULL", "Select Device models not loaded");
            DevSelSceneLoaded = 1;
            FrameSetOnScreen(DevSelScene, 0);
            // The pictures must exist before BindFrames, which makes the row instances from them.
            DevSelLoadIcons();
            BindFrames();
            DevSelResetEntries();
        }
        FirstCaptions();
        OverlayPlace(DevSelScene, kSceneDepth);
        Menu3dClearButtons();
        DevSelScanChannels();
    }
    SettleInput();
}

void DevSel2Load() {
    {
        ModelLibSession session;
        Menu3dPointerAndAlphabet();
        if (!DevSelScene2Loaded) {
            DevSelScene2 = ModelLoad("SelectD2.AGT");
            if (!DevSelScene2) Fatal("SelectDevice3DFrame2!=NULL", "Select Device2 models not loaded");
            DevSelBaseIcon = ModelLoad("DImodels.AGT");
            if (!DevSelBaseIcon) Fatal("DeviceInput3DFrame!=NULL", "Device Input models not loaded");
            DevSelBaseRect = ModelLoad("DIRectmo.AGT");
            if (!DevSelBaseRect) Fatal("DeviceInputRect3DFrame!=NULL", "Device Rectangle models not loaded");
            DevSelScene2Loaded = 1;
            FrameSetOnScreen(DevSelScene2, 0);
            DevSelLoadIcons();
            // Comes after DevSelLoadIcons for the same reason as on the first screen: the base
            // instances are made from its animations.
            BindBase();
        }
        OrderCaptions();
        OverlayPlace(DevSelScene2, kSceneDepth);
        OverlayPlace(DevSelBaseIcon, kBaseDepth);
        OverlayPlace(DevSelBaseRect, kBaseDepth);
        Menu3dClearButtons();
        BindOrderFrames();
        // A crowded mark left from an earlier visit would make DevSelOrderOk refuse the first
        // confirm.
        DevSel.DevSelCrowded = 0;
    }
    SettleInput();
}

void DevSelDrawEntries() {
    if (!gFramesBound) return;
    // The devices on no side yet show in the free rows, in channel order, so
    // that the players see what they can push.
    int32_t waiting = 0;
    for (int32_t k = 0; k < DEVSEL_ENTRIES; ++k) {
        const DeviceEntry& e = DevSel.DevSelEntries[k];
        // Any state outside 0 to 2 is drawn in the nearest column.
        const int32_t column = e.State < 0 ? 0 : e.State > 2 ? 2 : e.State;
        int32_t icon = e.Icon;
        if (!e.InUse) {
            icon = 0;
            // The search resumes where the previous free row stopped, so no channel shows twice.
            // With channels 0 to 3 recorded and channel 1 held by row 0, rows 1, 2 and 3 show
            // channels 0, 2 and 3, and row 4 finds none and keeps icon 0.
            for (; waiting < DEVSEL_MAX_CHANNELS; ++waiting) {
                const DevSelChannelInfo& c = DevSel.DevSelChannels[waiting];
                if (c.Recorded && DevSelFindChannel(waiting) < 0) {
                    icon = c.Icon;
                    ++waiting;
                    break;
                }
            }
        }
        DevSelDeviceFrames[k]->Local[3][0] = DevSelColumnX[column];
        DevSelRectFrames[k]->Local[3][0] = DevSelColumnX[column];
        // A row with no device to show is not drawn: empty boxes would
        // offer devices the machine does not have.
        for (SceneFrame* f : {DevSelDeviceFrames[k], DevSelRectFrames[k]}) {
            // A row in use is shown even with icon 0; only a free row can be hidden. The flag is
            // cleared as well as set because the same frames are reused every time.
            if (e.InUse || icon != 0) f->Flags &= ~FRAME_HIDDEN;
            else f->Flags |= FRAME_HIDDEN;
        }
        SetFrame(DevSelIconInst[k], icon, kIcons - 1);
        SetFrame(DevSelSignInst[k], e.InUse ? e.Sign : kFreeSign, kSigns - 1);
    }
}

void DevSel2Draw() {
    // Done before the model check, so the rows are compacted even when there is nothing to draw
    // with.
    DevSel2Compact();
    if (!DevSelBaseIcon || !DevSelBaseRect) return;
    for (int32_t r = 0; r < DEVSEL_ENTRIES; ++r)
        for (int32_t c = 0; c < DEVSEL_COLUMNS; ++c) {
            const OrderRow& o = DevSel.DevSelOrderRows[r];
            if (!o.Occupied[c]) continue;
            // An entry number outside the table falls back to entry 0, which keeps the lookups
            // below in range.
            const int32_t e = o.Entry[c] >= 0 && o.Entry[c] < DEVSEL_ENTRIES ? o.Entry[c] : 0;
            for (SceneFrame* f : {DevSelBaseIcon, DevSelBaseRect}) {
                // Turns screen units into scene units: x = 16 becomes 16 * 0.00625 = 0.1.
                f->Local[3][0] = DevSelOrderPos[r][c][0] * kScale;
                f->Local[3][1] = DevSelOrderPos[r][c][1] * kScale;
            }
            SetFrame(DevSelIconInst[DEVSEL_ENTRIES], DevSel.DevSelEntries[e].Icon, kIcons - 1);
            SetFrame(DevSelSignInst[DEVSEL_ENTRIES], DevSel.DevSelEntries[e].Sign, kSigns - 1);
            RenderExtraAdd(DevSelBaseIcon);
            RenderExtraAdd(DevSelBaseRect);
            // Ends the batch for each device, because the next one moves the same two frames; left
            // until after the loop, every device would take the last one's place and picture.
            SceneMenuFrameEnd();
        }
}

bool DevSelOrderOk() {
    // Read even while a row is crowded, so the press is taken now and not kept for when the
    // crowding ends.
    const bool confirm = DevSelConfirmPressed();
    return confirm && !DevSel.DevSelCrowded;
}

void DevSelScreensReset() {
    DevSelResetFlags();
    DevSelIconAnim = DevSelSignAnim = nullptr;
    DevSelScene = DevSelScene2 = DevSelBaseIcon = DevSelBaseRect = nullptr;
    // Cleared along with the scene pointers: a flag left at 1 would make the next load skip
    // ModelLoad and go on with a null scene.
    DevSelSceneLoaded = DevSelScene2Loaded = 0;
    std::memset(DevSelIconInst, 0, sizeof DevSelIconInst);
    std::memset(DevSelSignInst, 0, sizeof DevSelSignInst);
    std::memset(DevSelDeviceFrames, 0, sizeof DevSelDeviceFrames);
    std::memset(DevSelRectFrames, 0, sizeof DevSelRectFrames);
    std::memset(&DevSelText, 0, sizeof DevSelText);
    std::memset(&DevSel2Text, 0, sizeof DevSel2Text);
    DevSelInputActive = 1;
    gLeaving = gFadeStage = 0;
}

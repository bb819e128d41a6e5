// The save, load and replay choice pages. They share one layout: the tool
// bar of push buttons on the left, a title, five slot rows of hot buttons
// carrying the slots' labels, and the help line at the bottom.
#include "frontend/save_pages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "BallMote/bmpitch.h"
#include "engine/fade.h"
#include "engine/numsettings.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_shared.h"
#include "frontend/options.h"
#include "frontend/page_util.h"
#include "frontend/save_util.h"
#include "frontend/team_select_util.h"
#include "input/Totinput.h"
#include "input/local_input.h"
#include "platform/win32.h"
#include "sound/Cdplay.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/blink.h"
#include "ui2d/control_rows.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/push_button.h"
#include "ui2d/push_hot.h"
#include "ui2d/trasparency.h"
#include "ui2d/write_string2.h"

// Nonzero while a slot's label is being typed. SaveMenuFrame then reads the pointer without the
// hit test, so the page's buttons do not answer until the typing ends.
int32_t SlotEditing = 0;
// The row being typed into, 11 to 15, or -1 before the first edit. It keeps its value after
// EditEnd, because the cancel path still draws that row afterwards.
static int32_t SlotEditRow = -1;
// The slot shown in the first of the five replay rows. ReplayChoiceAct clamps it so that the last
// row never passes REPLAY_SLOTS: with sixteen slots it runs from 1 to 12.
int32_t ReplayTopSlot = 1;
ScreenRecord* ReplayViewerNext = nullptr;

namespace {

// ---------------------------------------------------------------- layout
constexpr int32_t kFirstSlotRow = 11;
constexpr int32_t kSlotX = 388;
constexpr int32_t kSlotY[SAVE_SLOTS] = {181, 245, 309, 374, 438};
// The replay rows start one step higher, at 117, the height that the kind's name takes on the
// other two pages.
constexpr int32_t kReplaySlotY[SAVE_SLOTS] = {117, 181, 245, 309, 374};
constexpr int32_t kKindText[SAVE_KINDS] = {8, 7, 9, 59, 50, 10};
constexpr int32_t kEnter = 28, kBackspace = 14, kEscape = 1;

// The kind's name on its own hot button under the title.
void KindNameDraw(Page2D& p, int32_t kind, SurfaceInt* target) {
    // Created on first use after each opening of a page: the spare button is freed with the rows,
    // so a null surface here means it has to be built again.
    if (!p.spare.first.p) {
        ScreenRect r{388, 117, 0, 0, 0, 0, 0, 0};
        PushHotCreate(3, 1, &p.spare, &r, &p.background);
    }
    PushHotDraw(&p.spare, target, 0, 0);
    char text[MENU_TEXT_BYTES];
    // A kind outside the table takes the text of kind 0 rather than reading past kKindText.
    MenuText(kKindText[kind >= 0 && kind < SAVE_KINDS ? kind : 0], 1000, text);
    ScreenRect r{388, 117, 300, 32, 0, 0, 0, 0};
    RectCentreClamp(&r);
    FillTextSurfaces(&FontSet10, BlendTint{0, 0, 0, 0});
    WriteString2(text, &FontSet10, target, r, nullptr);
}

// Both pages' common tool bar.
const PageButtonSpec kSaveLoadBar[] = {
    {1000, 16, 0, 0, 0, 67, 118, 90},  {1001, 17, 0, 0, 0, 67, 182, 55}, {1002, 2, 0, 0, 0, 67, 246, 185},
    {1003, 9, 0, 0, 0, 67, 310, 187},  {1004, 5, 1, 0, 0, 67, 375, 58},  {1005, 6, 1, 2, 0, 36, 439, 188},
    {1006, 7, 0, 2, 0, 100, 439, 189},
};

// ---------------------------------------------------------------- save page
Page2D gSave;
// The first entry opens the page with fade kind 2, later ones with kind 0.
int32_t gSaveEverEntered = 0;
int32_t gSaveEverRun = 0;
int32_t gTextChannel = -1;
// Each row's label as it was before the typing began, put back when the edit is cancelled or the
// write fails.
char gBackup[SAVE_PAGE_ROWS][128];

// The label with its caret, when the blink shows it.
bool gCaret = false;

// Why the last save on the page failed: it stands on the help line, in the
// help's white, whenever no button's help is there, until the page is
// entered again.
std::string gSaveNotice;
// Set once the notice is drawn, so that it is not drawn again each frame; cleared whenever
// something else has taken the help line.
bool gNoticeShown = false;
TextBox gNoticeBox;

// Shares one line between the hover help and the failure notice, the help going first. When the
// pointer moves onto a button the flag drops; when it leaves, PageHelp restores the line and the
// notice is drawn again in the same frame.
void SaveHelpFrame() {
    PageHelp(gSave, 1000, 1006);
    if (gSave.helpShown) gNoticeShown = false;
    if (gSave.helpShown || gNoticeShown || gSaveNotice.empty()) return;
    PageRestore(gSave, 140, 464, 570, 476);
    SurfaceInt render = PageRender();
    ScreenRect out{};
    WriteTextBoxIn(BlendTint{255, 255, 255, 0}, &gNoticeBox, 388, 471, 1, gSaveNotice.c_str(), &out, &render);
    gNoticeShown = true;
}

// Redraws the edited row from its stored text. The button is drawn first to cover the old letters,
// since a shorter text or a vanished caret would otherwise leave its remains on the surface.
void EditRedraw() {
    SurfaceInt render = PageRender();
    std::string shown = gSave.boxes[SlotEditRow].text;
    // The caret is drawn, not stored: a typed '-' stays a character.
    PushHotDraw(&gSave.hots[SlotEditRow], &render, 1, 0);
    FillTextSurfaces(&FontSet5, BlendTint{0, 0, 0, 0});
    if (gCaret) shown += "-";
    TextBox box{};
    ScreenRect out{};
    WriteTextBox(&box, gSave.rows[SlotEditRow].rect.cx, gSave.rows[SlotEditRow].rect.cy + 1, 1, shown.c_str(), &out,
                 &render);
}

// Ends the typing without touching the label or SlotEditRow; the caller decides whether the text
// is restored, written or left.
void EditEnd() {
    SlotEditing = 0;
    gCaret = false;
}

// Builds the page from nothing on each entry. The texts are pointed at SaveMenuText before the
// rows are made, because SaveGameWrite takes the typed label from that array and not from the
// page.
void SaveMenuLoad() {
    gSave.boxes = SaveMenuText;
    PageOpen(gSave, "back10.ppm", gSaveEverEntered ? 0 : 2, SAVE_PAGE_ROWS);
    gSaveEverEntered = 1;
    // The labels below are scanned by RequestedSaveKind while SaveGameWrite goes by
    // SaveScreenKind, so the two must agree before the page is used.
    SaveScreenKind = RequestedSaveKind;
    PageTitle(gSave, 93);
    for (int32_t i = 0; i < 7; ++i) PageButton(gSave, i, kSaveLoadBar[i]);
    KindNameDraw(gSave, SaveScreenKind, &gSave.background);
    // Slot, row and code run in step: slot 1 is row 11 with code 1051, slot 5 is row 15 with code
    // 1055. SaveGameWrite counts back with row - 10.
    for (int32_t i = 0; i < SAVE_SLOTS; ++i)
        PageHotRow(gSave, kFirstSlotRow + i, 1051 + i, kSlotX, kSlotY[i], SaveSlotsScan(i + 1, RequestedSaveKind));
    BlinkStart(10, 5);
    PageReset(gSave, &SavedPointerPos);
    SlotEditing = 0;
    SlotEditRow = -1;
    gCaret = false;
    PageClickSound();
    FadeInStart(500.0f);
    PendingAction = PENDING_NONE;
    // A negative channel means there is no text input; SaveEditFrame then runs with a null input
    // and can only be ended by the menu's back control.
    gTextChannel = SetKeyboardTextMode(0);
    gSaveNotice.clear();
    gNoticeShown = false;
}

// Coming back rebuilds the whole page, after opening the 2D mode again if it was released
// meanwhile. An unfinished label is dropped, as the slots are scanned afresh.
void SaveScreenResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    SaveMenuLoad();
}

// One frame of typing into the edited label.
void SaveEditFrame() {
    TotInputData* in = gTextChannel >= 0 && TotInputCurrent ? &TotInputCurrent[gTextChannel] : nullptr;
    char* text = gSave.boxes[SlotEditRow].text;
    size_t len = std::strlen(text);
    // Cancelling is tested before any other key, so a character that arrives in the same frame is
    // not added to the restored label.
    if (InputMenuBackPressed() || (in && in->Key == kEscape)) {
        std::snprintf(text, TEXT_BOX_CHARS + 1, "%s", gBackup[SlotEditRow]);
        EditEnd();
        SurfaceInt render = PageRender();
        PageHotDraw(gSave, SlotEditRow, 0, &render);
        if (in) LocalInputLatchChannel(gTextChannel, INPUT_MODE_TEXT);
        return;
    }
    // BlinkStep stands first in the test so that it runs each frame, also while the caret is up.
    // Once shown, the caret stays until a handled key or the end of the typing takes it away.
    if (BlinkStep() && !gCaret) {
        gCaret = true;
        EditRedraw();
    }
    if (in && in->Char) {
        uint8_t c = in->Char;
        if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
        // The range from '-' to '9' takes in '-', '.', '/' and the digits. Small letters were
        // folded to capitals above, so 'a' is stored as 'A'.
        const bool allowed = c == ' ' || (c >= '-' && c <= '9') || (c >= 'A' && c <= 'Z');
        // The caret is also the gate for typing: an accepted character hides it, and the next one
        // must wait until the blink shows it again. The length test leaves room for the terminator
        // written below.
        if (allowed && gCaret && len < size_t(SAVE_LABEL_MAX)) {
            text[len++] = char(c);
            text[len] = 0;
            gCaret = false;
            EditRedraw();
        }
        // Cleared even when the character was refused, so that it is not taken up in a later
        // frame.
        in->Char = 0;
        LocalInputLatchChannel(gTextChannel, INPUT_MODE_TEXT);
    }
    if (in && in->Key == kEnter) {
        // The row is redrawn without the caret before the edit closes, or the '-' would stay on
        // the surface behind the label.
        gCaret = false;
        EditRedraw();
        LocalInputLatchChannel(gTextChannel, INPUT_MODE_TEXT);
        const int32_t row = SlotEditRow;
        EditEnd();
        // An empty label ends the typing and writes no file; the page stays up.
        if (text[0] == 0) return;
        if (!SaveGameWrite(row)) {
            // The slot keeps its old file: the row shows that file's label
            // again, the help line why, and the page stays.
            std::snprintf(text, TEXT_BOX_CHARS + 1, "%s", gBackup[row]);
            SurfaceInt render = PageRender();
            PageHotDraw(gSave, row, 0, &render);
            // The frame goes on to SaveHelpFrame after this return, so with the flag down the
            // reason appears at once unless a button's help holds the line.
            gSaveNotice = SaveFault();
            gNoticeShown = false;
            return;
        }
        // After a good write the rows are freed before the pop. SaveMenuFrame then sees that the
        // screen has changed and draws nothing more.
        ClearMouseBackground(1);
        PageFreeRows(gSave);
        ScreenPop(nullptr);
        return;
    }
    if (in && in->Key == kBackspace) {
        // Gated by the caret like the letters, so holding the key removes at most one character
        // per blink. On an empty label it merely hides the caret.
        if (gCaret) {
            if (len > 0) text[len - 1] = 0;
            gCaret = false;
            EditRedraw();
        }
        LocalInputLatchChannel(gTextChannel, INPUT_MODE_TEXT);
    }
}

// While a fade runs, clicks and typing are skipped, but the help line, cursor and flip go on.
void SaveMenuFrame() {
    if (FadeState == 0) {
        if (!gSaveEverRun) {
            gSaveEverRun = 1;
            LoadBitmap2D("back10.ppm", &gSave.background, -1);
        }
        const int32_t code = PageInput(gSave, !SlotEditing);
        if (code) SaveMenuAct(code);
        // The action may have left for another screen and freed the rows, so the frame must stop
        // before it draws them. The same test follows the typing, which can close the page after a
        // save.
        if (CurScreen != &SaveScreen) return;
        if (SlotEditing) SaveEditFrame();
        if (CurScreen != &SaveScreen) return;
    }
    SaveHelpFrame();
    PageFinish(gSave);
}

// ---------------------------------------------------------------- load page
Page2D gLoad;
int32_t gLoadEverEntered = 0;
// Set when the page is left; the first frame after the next fade then loads the background again.
int32_t gLoadReloadBackground = 0;
int32_t gLoadArrowsEnabled = 1;

// Shows the slots of a newly chosen kind without reopening the page. The scan answers one shared
// buffer that the next scan overwrites, so each label is copied into its row's text box first.
void LoadSlotsRedraw() {
    SurfaceInt render = PageRender();
    KindNameDraw(gLoad, LoadScreenKind, &render);
    for (int32_t i = 0; i < SAVE_SLOTS; ++i) {
        const int32_t row = kFirstSlotRow + i;
        std::snprintf(gLoad.boxes[row].text, sizeof gLoad.boxes[row].text, "%s",
                      SaveSlotsScan(1 + i, RequestedSaveKind));
        PageHotDraw(gLoad, row, 0, &render);
    }
}

// Opens the page with the save page's tool bar, plus two arrows that step through the kinds. The
// slot rows use the same numbering as there.
void LoadMenuLoad() {
    PageOpen(gLoad, "back9.ppm", gLoadEverEntered ? 0 : 2, SAVE_PAGE_ROWS);
    gLoadEverEntered = 1;
    LoadScreenKind = RequestedSaveKind;
    PageTitle(gLoad, 92);
    for (int32_t i = 0; i < 7; ++i) {
        PageButtonSpec b = kSaveLoadBar[i];
        // Changed in a copy, since the save page builds its own disabled button from the same
        // table.
        if (b.code == 1006) b.enabled = 1;
        PageButton(gLoad, i, b);
    }
    // A team load (from the team pages) keeps to teams.
    gLoadArrowsEnabled = RequestedSaveKind != SAVE_KIND_TEAM;
    // The arrows go to rows 8 and 9 to match their codes, because a button's record is found at
    // code - 1000.
    PageButton(gLoad, 8, {1008, 13, gLoadArrowsEnabled, 2, 0, 225, 117, 206});
    PageButton(gLoad, 9, {1009, 12, gLoadArrowsEnabled, 2, 0, 550, 117, 205});
    KindNameDraw(gLoad, LoadScreenKind, &gLoad.background);
    for (int32_t i = 0; i < SAVE_SLOTS; ++i)
        PageHotRow(gLoad, kFirstSlotRow + i, 1051 + i, kSlotX, kSlotY[i], SaveSlotsScan(i + 1, RequestedSaveKind));
    PageReset(gLoad, &SavedPointerPos);
    PageClickSound();
    FadeInStart(500.0f);
    // Cleared on entry, or LoadOutcome would act on the result of an earlier load at the end of
    // the first frame.
    LoadFailed = 0;
    LoadDone = 0;
    PendingAction = PENDING_NONE;
}

void LoadScreenResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    LoadMenuLoad();
}
void LoadScreenSuspend() { LoadFailed = LoadDone = 0; }
void LoadScreenLeave() {
    gLoadReloadBackground = 1;
    LoadFailed = LoadDone = 0;
}

// After a load: a competition goes on through its dispatcher, a team or a
// failed load goes back to the caller.
void LoadOutcome() {
    // LoadGameRead raises one flag and lowers the other, so a click leads to one of these two
    // branches. Before any click both are 0 and the page stays.
    if (LoadDone) {
        LoadDone = 0;
        PageFreeRows(gLoad);
        switch (LoadScreenKind) {
        case SAVE_KIND_LEAGUE:
        case SAVE_KIND_WORLD_CUP:
        case SAVE_KIND_CUP_TOUR:
            // Only a program with the competitions loads one (SaveCompetitions).
            if (SaveCompetitions.Resume) SaveCompetitions.Resume(LoadScreenKind);
            return;
        default: ScreenPop(nullptr); return;
        }
    }
    if (LoadFailed) {
        PageFreeRows(gLoad);
        ScreenPop(nullptr);
    }
}

// A click on a slot reads the file inside LoadMenuAct, which only sets the flags. LoadOutcome acts
// on them last, because it frees the rows that PageHelp and PageFinish still work with.
void LoadMenuFrame() {
    if (FadeState == 0) {
        if (gLoadReloadBackground) {
            LoadBitmap2D("back9.ppm", &gLoad.background, -1);
            gLoadReloadBackground = 0;
        }
        const int32_t code = PageInput(gLoad, true);
        if (code) LoadMenuAct(code);
        if (CurScreen != &LoadScreen) return;
    }
    PageHelp(gLoad, 1000, 1009);
    PageFinish(gLoad);
    LoadOutcome();
}

// ------------------------------------------------------- replay choice page
Page2D gReplay;
int32_t gReplayFirstEntry = 1;
int32_t gReplayReattachSound = 0;
int32_t gReplayChosen = 0;
// Raised by a click on a row and lowered when the viewer starts or the page is loaded again. While
// it is up, ReplayChoiceFrame carries the choice through reading, fading and starting.
int32_t gReplayPending = 0;
// Tells that the chosen file has been read. It keeps the frame from reading it again during the
// fade, and tells ReplayChoiceSuspend that the page is leaving for the viewer.
int32_t gReplayViewerStart = 0;
// Lets the fade-out start once per opening of the page; the frames that wait for its end pass it
// by.
int32_t gReplayFadeArmed = 0;
PointerPos gReplayPointer{192, 190};

void ReplayListRedraw() {
    SurfaceInt render = PageRender();
    for (int32_t i = 0; i < SAVE_SLOTS; ++i) {
        const int32_t row = kFirstSlotRow + i;
        std::snprintf(gReplay.boxes[row].text, sizeof gReplay.boxes[row].text, "%s",
                      ReplaySlotsScan(ReplayTopSlot + i));
        PageHotDraw(gReplay, row, 0, &render);
    }
}

void ReplayChoiceLoad() {
    if (gReplayReattachSound) {
        SndAttach("menu");
        gReplayReattachSound = 0;
    }
    PageOpen(gReplay, "back4.ppm", 2, SAVE_PAGE_ROWS);
    RequestedSaveKind = SAVE_KIND_REPLAY;
    ReplayTopSlot = 1;
    PageTitle(gReplay, 50);
    const PageButtonSpec bar[] = {
        {1000, 1, 1, 0, 0, 67, 118, 90},   {1001, 2, 1, 0, 0, 67, 182, 55},    {1002, 3, 0, 0, 0, 67, 246, 184},
        {1003, 4, 0, 0, 0, 67, 310, 186},  {1004, 5, 1, 0, 0, 67, 375, 58},    {1005, 6, 1, 2, 0, 36, 439, 188},
        {1006, 7, 1, 2, 0, 100, 439, 189}, {1008, 13, 1, 2, 1, 364, 439, 206}, {1009, 12, 1, 2, 1, 418, 439, 205},
    };
    // The list has no code 1007, so entries 7 and 8 move up one row: codes 1008 and 1009 land in
    // rows 8 and 9, where their records are looked for.
    for (int32_t i = 0; i < 9; ++i) PageButton(gReplay, i < 7 ? i : i + 1, bar[i]);
    // The codes begin at 1050 here, one lower than on the save and load pages. ReplayTopSlot has
    // just been set to 1, so row i shows slot i + 1.
    for (int32_t i = 0; i < SAVE_SLOTS; ++i)
        PageHotRow(gReplay, kFirstSlotRow + i, 1050 + i, kSlotX, kReplaySlotY[i], ReplaySlotsScan(i + 1));
    // The first entry places the pointer; later ones keep it where it was
    // (the input bound again after the viewer starts it at the corner).
    const PointerPos first{192, 190};
    PageReset(gReplay, gReplayFirstEntry ? &first : &gReplayPointer);
    gReplayFirstEntry = 0;
    ViewerValuesSet();
    PageClickSound();
    FadeInStart(500.0f);
    gReplayFadeArmed = 1;
    PendingAction = PENDING_NONE;
    gReplayPending = 0;
    gReplayViewerStart = 0;
}

void ReplayChoiceResume() {
    if (!DDraw2D) Graph2DInit(MainWnd);
    // Raised before ReplayChoiceLoad, which attaches the menu sounds when it finds this set.
    gReplayReattachSound = 1;
    gReplayFirstEntry = 0;
    PendingAction = PENDING_NONE;
    ReplayChoiceLoad();
    gReplayViewerStart = 0;
}

void ReplayChoiceSuspend() {
    // For the options pages and the quit question the 2D mode and the input stay as they are; they
    // are given up only on the way to the viewer.
    if (!gReplayViewerStart) return;
    gReplayViewerStart = 0;
    Graph2DRelease();
    TotInputShutdown();
    MenuMouseChannel = SetDeviceInput(ScreenWidth, ScreenHeight, 0);
}

// The chosen replay was read and the page has faded out: the line-up and the
// venue's light come from the replay's set-up, the profiles from the file.
void ReplayViewerStart() {
    // gReplayViewerStart is left at 1 on purpose: the push below needs it when ReplayChoiceSuspend
    // decides whether to release the 2D mode.
    gReplayPending = 0;
    gReplayPointer = {gReplay.pointer.x, gReplay.pointer.y};
    PageFreeRows(gReplay);
    FreeBlearSurfaces();
    FreeOpacityMaps();
    PushButtonReleaseAll();
    FreeFonts();
    ReleaseSurface2D(&gReplay.background);
    SndDetach("menu");
    SndDetach("menu");
    FreeMouseCursor();
    ViewerValuesSet();
    PlayerDbLoad();
    TeamDbLoad();
    TeamCapDbLoad();
    TeamTactDbLoad();
    TeamLineupBuild(ReplaySetup.Teams[0], ReplaySetup.Teams[1], LiveSetup);
    // Copied after the line-up is built, so that the profiles stored with the replay have the last
    // word.
    std::memcpy(Footballers.Profiles, ReplayLoadedProfiles(), sizeof(FootballerProfile) * NUM_FOOTBALLERS);
    std::snprintf(LiveSetup.venue, sizeof LiveSetup.venue, "%s", ReplaySetup.Venue);
    // The settings file lies in a folder of its own name: venue "x" gives "x\x.agt".
    std::snprintf(FileAGT, sizeof FileAGT, "%s\\%s.agt", ReplaySetup.Venue, ReplaySetup.Venue);
    NumSettingsLoad(FileAGT);
    CdStop();
    CdMusicSelect(6);
    ViewerReturnScreen = &ReplayChoiceScreen;
    if (ReplayViewerNext) ScreenPush(ReplayViewerNext);
}

// Handles clicks first, then takes a pending choice one stage further: read the file, start the
// fade-out, wait for its end, start the viewer. Input is skipped during the fade, so the choice
// cannot change under it.
void ReplayChoiceFrame() {
    if (FadeState == 0) {
        const int32_t code = PageInput(gReplay, true);
        if (code) ReplayChoiceAct(code);
        if (CurScreen != &ReplayChoiceScreen) return;
    }
    PageHelp(gReplay, 1000, 1009);
    PageFinish(gReplay);
    if (!gReplayPending) return;
    if (!gReplayViewerStart) {
        // A slot that cannot be read is tried again next frame, until
        // another row or a button is chosen.
        if (ReplayLoad(gReplayChosen)) gReplayViewerStart = 1;
        else return;
    }
    if (gReplayFadeArmed) {
        FillSurface2D(gReplay.background, 0);
        Fade2DRestart(&gReplay.background, 0);
        FadeOutStart(500.0f);
        PageClickSound();
        gReplayFadeArmed = 0;
    }
    if (FadeState == 3) ReplayViewerStart();
}

}  // namespace

// ---------------------------------------------------------------- actions
void SaveMenuAct(int32_t code) {
    switch (code) {
    case 1004: PageQuit(gSave, code, &SaveScreen); return;
    case 1005: PageBack(gSave, code); return;
    case 1051:
    case 1052:
    case 1053:
    case 1054:
    case 1055: {
        // Code 1053 gives row 13, which SaveGameWrite later turns into slot 3.
        SlotEditRow = kFirstSlotRow + code - 1051;
        SlotEditing = 1;
        gCaret = false;
        // The old label must be kept before the next line blanks it; typing starts from an empty
        // text.
        std::snprintf(gBackup[SlotEditRow], sizeof gBackup[SlotEditRow], "%s", gSave.boxes[SlotEditRow].text);
        gSave.boxes[SlotEditRow].text[0] = 0;
        EditRedraw();
        return;
    }
    default:
        // 1000-1003 and 1006 are created disabled: they never answer.
        return;
    }
}

void LoadMenuAct(int32_t code) {
    switch (code) {
    case 1004: PageQuit(gLoad, code, &LoadScreen); return;
    case 1005:
    case 1006: PageBack(gLoad, code); return;
    case 1008:
    case 1009:
        // Disabled arrows (a team load) never answer.
        if (!gLoadArrowsEnabled) return;
        // The kinds go round: back from 0 gives -1 and becomes the team kind, forward from the
        // team kind becomes the league.
        LoadScreenKind += code == 1008 ? -1 : 1;
        if (LoadScreenKind < 0) LoadScreenKind = SAVE_KIND_TEAM;
        if (LoadScreenKind > SAVE_KIND_TEAM) LoadScreenKind = SAVE_KIND_LEAGUE;
        // Kept equal because the redraw scans by RequestedSaveKind while LoadGameRead goes by
        // LoadScreenKind.
        RequestedSaveKind = LoadScreenKind;
        LoadSlotsRedraw();
        return;
    case 1051:
    case 1052:
    case 1053:
    case 1054:
    case 1055: LoadGameRead(kFirstSlotRow + code - 1051, 1); return;
    default: return;
    }
}

void ReplayChoiceAct(int32_t code) {
    switch (code) {
    case 1000:
    case 1001:
        PageLeaveByClick(gReplay, code);
        ScreenPush(code == 1000 ? &GameOptionsScreen : &SoundOptionsScreen);
        ReturnScreen = &ReplayChoiceScreen;
        return;
    case 1004: PageQuit(gReplay, code, &ReplayChoiceScreen); return;
    case 1005:
    case 1006: PageBack(gReplay, code); return;
    case 1008:
    case 1009:
        // 1008 moves down the list here, while on the load page it steps back through the kinds.
        // At either end the clamp leaves the list where it is.
        ReplayTopSlot += code == 1008 ? 1 : -1;
        ValueClamp(&ReplayTopSlot, 1, REPLAY_SLOTS - SAVE_SLOTS + 1);
        ReplayListRedraw();
        return;
    case 1050:
    case 1051:
    case 1052:
    case 1053:
    case 1054:
        LastMenuAction = code;
        // With slot 4 on top, code 1052 chooses slot 6. Nothing is read here; ReplayChoiceFrame
        // does that once the frame is drawn.
        gReplayChosen = ReplayTopSlot + code - 1050;
        gReplayPending = 1;
        gReplayViewerStart = 0;
        return;
    default: return;
    }
}

// Resets the flags and positions only; the three page records and their surfaces are left as they
// are.
void SavePagesReset() {
    SlotEditing = 0;
    SlotEditRow = -1;
    ReplayTopSlot = 1;
    gSaveEverEntered = gSaveEverRun = gLoadEverEntered = 0;
    gLoadReloadBackground = 0;
    gLoadArrowsEnabled = 1;
    gReplayFirstEntry = 1;
    gReplayReattachSound = gReplayPending = gReplayViewerStart = gReplayFadeArmed = 0;
    gReplayChosen = 0;
    gReplayPointer = {192, 190};
    gCaret = false;
    gSaveNotice.clear();
    gNoticeShown = false;
}

// The handlers stand in the order frame, load, suspend, resume and leave; a null entry means the
// page has nothing to do at that step.
ScreenRecord SaveScreen = {-1, SaveMenuFrame, SaveMenuLoad, nullptr, SaveScreenResume, nullptr};
ScreenRecord LoadScreen = {-1, LoadMenuFrame, LoadMenuLoad, LoadScreenSuspend, LoadScreenResume, LoadScreenLeave};
ScreenRecord ReplayChoiceScreen = {-1,     ReplayChoiceFrame, ReplayChoiceLoad, ReplayChoiceSuspend, ReplayChoiceResume,
                                   nullptr};

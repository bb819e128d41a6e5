// The competition team selection screen's one body.
#include "competitions/team_select_body.h"

#include <cstdio>
#include <cstring>

#include "engine/fade.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/options.h"
#include "frontend/shared_pages.h"
#include "frontend/team_select_util.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"

// The labels of the three selection states.
static const char* const TeamSelectLabels[3] = {" ", "PLY", "CPU"};

namespace {

constexpr int32_t kSizeTable[4] = {4, 8, 16, 32};
constexpr int32_t kBoxY[NUM_ITEM_BOX] = {166, 199, 230, 263, 295, 327, 359, 392};
constexpr int32_t kBoxX = 248, kLabelX = 370, kLabelW = 54, kLabelH = 26;
// Push buttons take rows 0 to 11, the team boxes start at row 12 and the film has the last of the
// 22 rows. Rows not filled by the load stay zeroed.
constexpr int32_t kFirstBoxRow = 12, kTelevisionRow = 21;
constexpr int32_t kTelevisionVideo = 13;

// Tells the two drawing targets apart. On the render surface old pixels must first be restored
// from the background. During the load the target is the background itself, so the restore is
// skipped.
bool Rendering(const SurfaceInt* target) { return target && target->p == Surf2DRender; }

int32_t SizeOf(const TeamSelectMember& m) { return *m.size; }

void SetSize(const TeamSelectMember& m, int32_t size) { *m.size = uint16_t(size); }

// The team index doubles as the frame number of the film. ShownTeam is recorded so that the frame
// routine can tell when the pointer has moved to another team.
void Television(TeamSelectState& s, int32_t team) {
    s.ShownTeam = team;
    SmackPlayerShowFrameAt(team, s.Television);
}

// The television and the name box show team t.
void ShowTeam(const TeamSelectMember& m, int32_t team) {
    TeamSelectState& s = *m.state;
    Television(s, team);
    SurfaceInt render = CompRender();
    TeamSelectBodyDrawName(m, 1, team, &render);
}

void Counter(const TeamSelectMember& m) {
    TeamSelectState& s = *m.state;
    SurfaceInt render = CompRender();
    TeamSelectBodyDrawCounter(m, 2, s.ChosenCount, SizeOf(m), &render);
}

// Redraws only the state labels. The team names stay as they are, which is enough when teams were
// dropped but the list did not scroll.
void Labels(const TeamSelectMember& m, SurfaceInt* target) {
    for (int32_t i = 0; i < NUM_ITEM_BOX; ++i) TeamSelectBodyDrawBox(m, i, target);
}

// After a size change: the counter, then the newest teams dropped until the
// selection fits.
void Trim(const TeamSelectMember& m) {
    TeamSelectState& s = *m.state;
    // With 10 teams chosen and a new size of 8 this first writes "10/8". The loop then removes
    // with 10 and 9, and FullRedraw makes the frame routine recount and write the counter again
    // before it presents the page.
    Counter(m);
    bool removed = false;
    while (s.ChosenCount > SizeOf(m)) {
        // The current count names the team to remove, so the count may only go down after the
        // call.
        LeagueTeamRemove(s.ChosenCount);
        --s.ChosenCount;
        removed = true;
    }
    if (removed) s.FullRedraw = 1;
}

void ChangeSize(const TeamSelectMember& m, int32_t direction) {
    TeamSelectState& s = *m.state;
    if (m.sizeTable == 0) {
        // Here the direction is used as it comes: code 1010 passes -1 and takes 10 to 8, code 1011
        // passes 1 and takes 10 to 12. SizeStep holds the size itself, not an index.
        int32_t size = SizeOf(m) + 2 * direction;
        ValueWrap(&size, 4, 20);
        s.SizeStep = size;
        SetSize(m, size);
    } else {
        // 1010 steps to the next entry of the table, 1011 to the previous.
        int32_t step = s.SizeStep - direction;
        // The direction was subtracted, so the sign is the reverse of the other branch. From step
        // 1 (8 teams), code 1010 passes -1 and gives step 2, which is 16 teams.
        ValueWrap(&step, 0, 3);
        s.SizeStep = step;
        SetSize(m, kSizeTable[step]);
    }
    Trim(m);
}

void ScrollList(const TeamSelectMember& m, int32_t direction) {
    TeamSelectState& s = *m.state;
    if (s.ListCount <= 0) return;
    s.InitialTeam += direction;
    // The list is circular: with 20 teams, one step past position 19 gives 0, and one step before
    // 0 gives 19.
    if (s.InitialTeam >= s.ListCount) s.InitialTeam = 0;
    if (s.InitialTeam < 0) s.InitialTeam = s.ListCount - 1;
    SurfaceInt render = CompRender();
    TeamSelectBodyDrawBoxes(m, s.InitialTeam, &render);
}

void ClickBox(const TeamSelectMember& m, int32_t box) {
    TeamSelectState& s = *m.state;
    const int32_t t = s.BoxTeams[box];
    // The team number indexes TeamSelectTable below, so anything outside the table is dropped
    // first.
    if (t < 0 || t >= NUM_TOTAL_TEAM) return;
    SurfaceInt render = CompRender();
    // A full selection takes no new team; a chosen one still cycles.
    if (s.ChosenCount < SizeOf(m) || TeamSelectTable[t].chosen) {
        LeagueTeamToggle(t, s.ChosenCount);
        TeamSelectBodyDrawBox(m, box, &render);
        // ChosenCount is not adjusted here. The flag makes the frame routine take the new count
        // from selCount later in the same frame.
        s.CountChanged = 1;
    }
    // The clicked team is shown even when a full selection refused it.
    ShowTeam(m, t);
    if (!TeamSelectTable[t].chosen) s.CountChanged = 1;
}

void Start(const TeamSelectMember& m) {
    TeamSelectState& s = *m.state;
    const int32_t size = SizeOf(m);
    // The order matters: the list is emptied, then filled for the chosen size, and only then does
    // start build the competition from it.
    LeagueTeamListClear();
    LeagueTeamAdd(TeamSelectTable, CompetitionTeamList, size);
    // A failed start returns before anything is freed, so the page stays up and usable.
    if (!m.start(size)) return;
    // The match set-up, the venue and the pause menu read the mode.
    LiveSetup.gameMode = m.gameMode;
    CompPageLeaveRows(s.Rows, TEAM_SELECT_ROWS);
    s.Television = nullptr;
    *m.entryState = 0;
    ScreenPush(m.dispatcher);
}

// Frees the rows and pushes a page over this one.
void Open(const TeamSelectMember& m, ScreenRecord* page) {
    TeamSelectState& s = *m.state;
    // The rows are freed before the push because coming back through the resume routine builds the
    // whole page anew. The film belongs to one of those rows, so its handle is cleared with them.
    CompPageLeaveRows(s.Rows, TEAM_SELECT_ROWS);
    s.Television = nullptr;
    ScreenPush(page);
}

// Carries out one control code. Several codes free the rows and change the screen, so the caller
// must check that the page is still there before it draws again.
void TeamSelectBodyAct(const TeamSelectMember& m, int32_t code) {
    TeamSelectState& s = *m.state;
    if (code >= 1000 && code <= 1011) CompPageNote(&s.Pointer, code, code <= 1006);
    switch (code) {
    case 1000:
        Open(m, &GameOptionsScreen);
        ReturnScreen = m.screen;
        break;
    case 1001:
        Open(m, &SoundOptionsScreen);
        ReturnScreen = m.screen;
        break;
    case 1003:
        RequestedSaveKind = 3;
        Open(m, &LoadScreen);
        break;
    case 1004:
        PendingAction = 2;
        Open(m, &ConfirmScreen);
        ReturnScreen = m.screen;
        break;
    case 1005:
        CompPageLeaveRows(s.Rows, TEAM_SELECT_ROWS);
        s.Television = nullptr;
        ScreenPop(nullptr);
        break;
    case 1006: Start(m); break;
    case 1008: ScrollList(m, 1); break;
    case 1009: ScrollList(m, -1); break;
    case 1010:
        // A fixed size is refused here as well as by the inactive arrow, so the size cannot change
        // whatever delivers the code.
        if (!m.sizeFixed) ChangeSize(m, -1);
        break;
    case 1011:
        if (!m.sizeFixed) ChangeSize(m, 1);
        break;
    default:
        // Box codes start at 1050, so 1053 is a click on box 3. Codes without a case, such as
        // 1002, do nothing.
        if (code >= 1050 && code < 1050 + NUM_ITEM_BOX) ClickBox(m, code - 1050);
        break;
    }
}

}  // namespace

// Builds the page by drawing everything into the background surface. The databases must be loaded
// before the list is made, and the hot buttons created before the boxes are drawn.
void TeamSelectBodyLoad(const TeamSelectMember& m) {
    TeamSelectState& s = *m.state;
    // Rows a page left without freeing (nothing should) go before new ones.
    MenuFreeControls(s.Rows, TEAM_SELECT_ROWS);
    std::memset(s.Rows, 0, sizeof s.Rows);
    std::memset(s.RowBoxes, 0, sizeof s.RowBoxes);
    s.Television = nullptr;
    CompPageOpen("back15.ppm", &s.Background);
    SurfaceInt* bg = &s.Background;
    CompPageTitle(91, bg);

    PlayerDbLoad();
    TeamDbLoad();
    TeamCapDbLoad();
    TeamTactDbLoad();
    s.ListCount = TeamCountGet();
    // List has room for NUM_TOTAL_TEAM entries, so the count is held to that before the list is
    // handled.
    if (s.ListCount > NUM_TOTAL_TEAM) s.ListCount = NUM_TOTAL_TEAM;
    if (s.ListCount < 0) s.ListCount = 0;
    TeamHideCheck(s.List, s.ListCount);

    // A kept entry takes the size from the competition's record and recounts the selection.
    // Otherwise both start afresh.
    if (s.Kept) {
        const int32_t size = SizeOf(m);
        if (m.sizeTable == 0) {
            s.SizeStep = size;
        } else {
            // Step 3 stands when the recorded size is not in the table. A size of 16 is found at
            // index 2, while 10 would leave 3.
            s.SizeStep = 3;
            for (int32_t k = 0; k < 4; ++k)
                if (kSizeTable[k] == size) s.SizeStep = k;
        }
        s.ChosenCount = m.selCount();
        // The list is rebuilt on each load and may be shorter than before, so an old position past
        // its end goes back to the first team.
        if (s.InitialTeam < 0 || s.InitialTeam >= s.ListCount) s.InitialTeam = 0;
    } else {
        m.selClear();
        m.selInit();
        SetSize(m, m.freshSize);
        // A table member starts at the last step, which agrees with the size only if freshSize is
        // 32.
        s.SizeStep = m.sizeTable == 0 ? m.freshSize : 3;
        s.ChosenCount = 0;
        s.InitialTeam = 0;
    }

    static const struct {
        int32_t set, x, y, kind, code;
    } kPush[12] = {{1, 67, 118, 0, 1000},   {2, 67, 182, 0, 1001},   {3, 67, 246, 0, 1002},   {4, 67, 310, 0, 1003},
                   {5, 67, 375, 0, 1004},   {6, 36, 439, 0, 1005},   {7, 100, 439, 0, 1006},  {0, 0, 0, 0, 0},
                   {13, 203, 448, 1, 1008}, {12, 296, 448, 1, 1009}, {13, 461, 448, 1, 1010}, {12, 595, 448, 1, 1011}};
    for (int32_t r = 0; r < 12; ++r) {
        // A set of 0 marks a gap in the table: row 7 gets no button, and the arrows after it keep
        // rows 8 to 11.
        if (kPush[r].set == 0) continue;
        // Button 1002 is built inactive in every case, the size arrows 1010 and 1011 only when the
        // size is fixed, and the rest active.
        const int32_t enabled = kPush[r].code == 1002 ? 0 : (kPush[r].code >= 1010 ? !m.sizeFixed : 1);
        CompPushRow(&s.Rows[r], &s.Buttons[r], kPush[r].set, enabled, kPush[r].x, kPush[r].y, kPush[r].kind,
                    kPush[r].code, bg);
    }
    char text[MENU_TEXT_BYTES] = {};
    MenuText(27, 1000, text);
    // White over the page's stripes, as the exhibition's side headings.
    WriteTextBoxIn(BlendTint{255, 255, 255, 85}, &s.Boxes[0], 248, 118, 1, text, nullptr, bg);

    for (int32_t i = 0; i < NUM_ITEM_BOX; ++i) {
        ScreenRect r{kBoxX, kBoxY[i], 0, 0, 0, 0, 0, 0};
        PushHotCreate(0, 1, &s.Hots[i], &r, bg);
        // The code carries the box number. The frame routine and the click handling subtract 1050
        // to get it back as an index into BoxTeams.
        s.Rows[kFirstBoxRow + i] = ControlRow{&s.Hots[i], CompPageSounds, 6, 1050 + i, r, {}};
    }
    TeamSelectBodyDrawBoxes(m, s.InitialTeam, bg);

    SurfaceInt render = CompRender();
    ScreenRect tv{527, 280, 0, 0, 0, 0, 0, 0};
    s.Television = SmackPlayerOpenAnim(kTelevisionVideo, 0, 1, &tv, &render);
    // Only a film that does not exist is fatal. If it exists but did not open, the page goes on
    // with an empty row of kind -1.
    if (!s.Television && !SmackPlayerAnimExists(kTelevisionVideo))
        FatalError("Television2!=NULL", m.file, __LINE__, "File Teams not found", "");
    s.Rows[kTelevisionRow] = ControlRow{s.Television, CompPageSounds, s.Television ? 5 : -1, 5100, tv, {}};

    CompPagePointerReset(&s.Pointer);
    SndPlay(SndScnGetSound(1, 2), 0, nullptr, 100, 0);
    s.FirstFrame = 1;
    FadeInStart(500.0f);
    PendingAction = 4;
    SmackPlayerEnable(s.Television, 1);
    s.CountChanged = s.FullRedraw = 0;
    Labels(m, bg);
}

// Runs one frame in a fixed order: read the pointer, finish the first frame, follow the pointer,
// act on the code, redraw what changed, present. Drawing that depends on an action thus shows in
// the same frame.
void TeamSelectBodyFrame(const TeamSelectMember& m) {
    TeamSelectState& s = *m.state;
    const int32_t code = CompPageRead(&s.Pointer, s.Rows, TEAM_SELECT_ROWS, s.RowBoxes);
    // The page's first frame once the fade has brought the composed page
    // up: from then on the background holds the clean picture, from which
    // areas are restored before they are written again.
    if (s.FirstFrame && FadeState == 0) {
        LoadBitmap2D("back15.ppm", &s.Background, -1);
        int32_t team = s.ListCount > 0 ? s.List[s.InitialTeam] : 0;
        if (s.Kept) {
            // A returning player sees the last team chosen. A result of NUM_TOTAL_TEAM or more
            // means none was found, and the team in the first box is shown instead.
            const int32_t last = LeagueTeamFind(s.ChosenCount);
            if (last < NUM_TOTAL_TEAM) team = last;
            Television(s, 0);
        } else {
            team = 0;
        }
        ShowTeam(m, team);
        Counter(m);
        s.FirstFrame = 0;
    }
    // Resting the pointer on a box is enough to show its team. This waits for the first frame to
    // be done, since until then the background still has the names and labels drawn in it and
    // could not erase them.
    if (!s.FirstFrame && s.Pointer.hit.code >= 1050 && s.Pointer.hit.code < 1050 + NUM_ITEM_BOX) {
        const int32_t t = s.BoxTeams[s.Pointer.hit.code - 1050];
        if (t != s.ShownTeam) ShowTeam(m, t);
    }
    if (code) TeamSelectBodyAct(m, code);
    // After a push or pop the rows are freed, so neither the redraw nor the present below may run.
    if (CurScreen != m.screen || !s.Rows[0].object) return;  // the page was left
    // A changed count needs only the counter redrawn. A full redraw, asked for when teams were
    // dropped, also needs the labels, as those teams may be in view.
    if (s.CountChanged || s.FullRedraw) {
        s.ChosenCount = m.selCount();
        Counter(m);
        s.CountChanged = 0;
        if (s.FullRedraw) {
            SurfaceInt render = CompRender();
            Labels(m, &render);
            s.FullRedraw = 0;
        }
    }
    CompPagePresent(&s.Pointer);
}

void TeamSelectBodyResume(const TeamSelectMember& m) {
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = 4;
    // Must be set before the load, which would otherwise clear the selection and reset the size.
    m.state->Kept = 1;
    TeamSelectBodyLoad(m);
}

void TeamSelectBodySuspend(const TeamSelectMember& m) { m.state->Kept = 1; }

void TeamSelectBodyLeave(const TeamSelectMember& m) {
    TeamSelectState& s = *m.state;
    // Clearing this makes the next load start with an empty selection and the fresh size.
    s.Kept = 0;
    // Left from below (a competition given up returns to the main menu): its
    // controls and film go with it.
    MenuFreeControls(s.Rows, TEAM_SELECT_ROWS);
    s.Television = nullptr;
}

void TeamSelectBodyDrawBox(const TeamSelectMember& m, int32_t box, SurfaceInt* target) {
    TeamSelectState& s = *m.state;
    if (box < 0 || box >= NUM_ITEM_BOX) return;
    const int32_t t = s.BoxTeams[box];
    int32_t state = t >= 0 && t < NUM_TOTAL_TEAM ? TeamSelectTable[t].state : 0;
    // The state indexes the three labels, so an unexpected value falls back to 0, the blank one.
    if (state < 0 || state > 2) state = 0;
    const int32_t y = kBoxY[box];
    if (Rendering(target))
        CompRestore(kLabelX - kLabelW / 2, y - kLabelH / 2, kLabelX + kLabelW / 2, y + kLabelH / 2, s.Background);
    WriteTextBoxIn(TEXT_REST_COLOUR, &s.Labels[box], kLabelX, y, 1, TeamSelectLabels[state], nullptr, target);
}

void TeamSelectBodyDrawBoxes(const TeamSelectMember& m, int32_t position, SurfaceInt* target) {
    TeamSelectState& s = *m.state;
    if (s.ListCount <= 0) return;
    // The position wraps after each box, so a short list repeats: 3 teams from position 2 fill the
    // boxes with 2, 0, 1, 2 and so on.
    if (position < 0 || position >= s.ListCount) position = 0;
    for (int32_t i = 0; i < NUM_ITEM_BOX; ++i) {
        const int32_t team = s.List[position];
        PushHot& hot = s.Hots[i];
        if (Rendering(target)) CompRestore(hot.left, hot.top, hot.right, hot.bottom, s.Background);
        PushHotDraw(&hot, target, 0, 0);
        // The name's text box shares its index with the control row, which lets the page code find
        // the text that belongs to a hot button.
        TextBox& box = s.RowBoxes[kFirstBoxRow + i];
        CompUpper(TeamTables.TeamTable[team].name, box.text, sizeof box.text);
        box.font = &FontSet5;
        // The width is reckoned at 9 per character, so a name of 6 letters gets 54. The rectangle
        // starts out as a centre and a size.
        box.rect = ScreenRect{kBoxX, kBoxY[i], 9 * int32_t(std::strlen(box.text)), 32, 0, 0, 0, 0};
        RectCentreClamp(&box.rect);
        box.colour = BlendTint{0, 0, 0, 100};
        WriteString2(box.text, &FontSet5, target, box.rect, &box.colour);
        // Must be set before the label is drawn, because that call looks up the team through
        // BoxTeams.
        s.BoxTeams[i] = team;
        TeamSelectBodyDrawBox(m, i, target);
        position = position + 1 >= s.ListCount ? 0 : position + 1;
    }
}

void TeamSelectBodyDrawName(const TeamSelectMember& m, int32_t box, int32_t team, SurfaceInt* target) {
    TeamSelectState& s = *m.state;
    // The three text boxes are shared out as 0 for the heading, 1 for the team name and 2 for the
    // counter.
    if (box < 0 || box > 2 || team < 0 || team >= NUM_TOTAL_TEAM) return;
    if (Rendering(target)) CompRestore(447, 103, 607, 134, s.Background);
    char name[TEAM_NAME_BYTES + 1];
    CompUpper(TeamTables.TeamTable[team].name, name, sizeof name);
    // White on the dark box, as the exhibition's team names.
    WriteTextBoxIn(BlendTint{255, 255, 255, 85}, &s.Boxes[box], 534, 118, 1, name, nullptr, target);
}

void TeamSelectBodyDrawCounter(const TeamSelectMember& m, int32_t box, int32_t count, int32_t size,
                               SurfaceInt* target) {
    TeamSelectState& s = *m.state;
    if (box < 0 || box > 2) return;
    if (Rendering(target)) CompRestore(483, 428, 574, 465, s.Background);
    char text[24];
    // The buffer fits any two values: 11 characters each at the longest, the slash and the closing
    // zero make 24.
    std::snprintf(text, sizeof text, "%d/%d", count, size);
    WriteTextBoxIn(TEXT_REST_COLOUR, &s.Boxes[box], 534, 448, 1, text, nullptr, target);
}

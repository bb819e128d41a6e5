// The venue choice: one of six venues on a video panel under its caption;
// "play" fades out, frees the page, fixes the venue, its music and film for
// the match and pushes the film-then-match page. After the match the page
// is resumed and rebuilds its input and itself.
#include "frontend/venue.h"

#include <cstdio>

#include "engine/fade.h"
#include "engine/numsettings.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_page.h"
#include "frontend/menus.h"
#include "frontend/shared_pages.h"
#include "input/Totinput.h"
#include "platform/win32.h"
#include "sound/Cdplay.h"
#include "sound/sndsuppl.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/func_mouse.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/smack_func.h"
#include "ui2d/trasparency.h"
#include "ui2d/video_pages.h"

// Runs the venue page as one screen record: VenueLoad builds the toolbar, film panel and caption,
// and VenueFrame reads input each frame and hands its code to VenueAction. VenueIndex picks the
// table row, the caption and the panel's film frame alike, so the rows must stay in the order of
// that film's frames. Choosing play only sets Playing; Play then runs each frame until the fade is
// over, releases the page and pushes the match.
static const VenueRecord VenueTable[NUM_VENUES] = {
    {"airport", 16, 6, 4}, {"bronx", 17, 7, 5},  {"park", 14, 4, 2},
    {"port", 13, 3, 1},    {"street", 15, 5, 3}, {"quenorgard", 12, 2, 6},
};

ScreenRecord* ViewerReturnScreen = nullptr;
ScreenRecord* CompReturnScreen = nullptr;
CompetitionStageRecord CompetitionStage;
int32_t MatchLeftEarly = 0;
char FileAGT[260] = "";
int32_t MatchMusic = 0;
int32_t VenueIndex = 2;
SmackHandle* VenueVideo = nullptr;
// One-shot latch: Play starts the fade only while this is 1 and clears it, so later frames just
// wait. VenueLoad and VenueReset set it again.
static int32_t VenueArmed = 1;
// Asks VenueFrame for one drawing of panel and caption, held back until FadeState is 0.
static int32_t VenueRedraw = 1;
// Set by Play in the friendly modes; the next VenueLoad then attaches the menu sounds and starts
// the CD track again, and clears it.
int32_t VenueMusicRestart = 0;

namespace {
MenuPage VenuePage;
ScreenRect CaptionBox{};
int32_t Playing = 0;  // "play" was chosen: the fade-out runs until the page is left
// The venue's name is the pitch the match is played on.
char (&PitchName)[32] = LiveSetup.venue;
constexpr BlendTint kVenueWhite{255, 255, 255, 85};

// Asked in three places that must agree: the music restart, the look of button 1003 and whether
// that button opens the load or the save page.
bool FriendlyMode() {
    return LiveSetup.gameMode == GAME_MODE_PRACTICE || LiveSetup.gameMode == GAME_MODE_EXHIBITION ||
           LiveSetup.gameMode == GAME_MODE_ARCADE_TOUR || LiveSetup.gameMode == GAME_MODE_PENALTY;
}

void Caption(SurfaceInt* target) {
    WriteString2(MenuItem(VenueTable[VenueIndex].caption), &FontSet5, target, CaptionBox, &kVenueWhite);
}

// The panel and the caption for a new venue: the caption box is put back
// and a fresh hot-button frame drawn under the caption.
void ShowVenue() {
    if (VenueVideo) SmackPlayerShowFrameAt(VenueIndex, VenueVideo);
    SurfaceInt render = PageRender();
    BlitRect(CaptionBox.left, CaptionBox.top, CaptionBox.right, CaptionBox.bottom, VenuePage.background, &render);
    PushHot frame{};
    ScreenRect r{388, 439, 0, 0, 0, 0, 0, 0};
    PushHotCreate(3, 1, &frame, &r, &render);
    PushHotDraw(&frame, &render, 0, 0);
    Caption(&render);
    PushHotFree(&frame);
}

// Releasing the page also closes the film held in its row. The pointer is cleared so that
// VenueReset does not close it a second time.
void VenuePush(ScreenRecord* screen) {
    MenuPageRelease(VenuePage);
    VenueVideo = nullptr;
    ScreenPush(screen);
}

// The first call starts the fade and picks the sound; the calls after it return early until
// FadeState reaches 3. Only then are the page's resources freed, since the fade still draws with
// them.
void Play() {
    if (VenueArmed) {
        FillSurface2D(VenuePage.background, 0);
        Fade2DRestart(&VenuePage.background, 0);
        FadeOutStart(500.0f);
        VenueArmed = 0;
        VenueMusicRestart = FriendlyMode() ? 1 : 0;
        MenuSound(2);
    }
    if (FadeState != 3) return;
    Playing = 0;
    MenuPageRelease(VenuePage);
    VenueVideo = nullptr;
    FreeBlearSurfaces();
    FreeOpacityMaps();
    PushButtonReleaseAll();
    FreeFonts();
    // The fade was given the background's address above, so it is handed null before that surface
    // is released.
    Fade2DStart(nullptr, 0);
    ReleaseSurface2D(&VenuePage.background);
    SndDetach("menu");
    // With VenueIndex 2 the row is park: FileAGT becomes park\park.agt, MatchMusic 14 and
    // AnimPageVideo 4.
    const VenueRecord& v = VenueTable[VenueIndex];
    ViewDepth = 160000;
    std::snprintf(PitchName, sizeof PitchName, "%s", v.name);
    std::snprintf(FileAGT, sizeof FileAGT, "%s\\%s.agt", v.name, v.name);
    NumSettingsLoad(FileAGT);
    CdStop();
    ViewerReturnScreen = &VenueScreen;
    CdMusicSelect(uint32_t(v.music));
    MatchMusic = v.music;
    AnimPageVideo = v.video;
    ScreenPush(&VideoMatchScreen);
}

void VenueLoad() {
    if (VenueMusicRestart) {
        SndAttach("menu");
        CdPlayQueue(CD_MODE_TRACK, 1, 1, nullptr, 1);
        VenueMusicRestart = 0;
    }
    MenuPageOpen(VenuePage, 11, "back3.ppm", 2);
    MenuPageTitle(VenuePage, 89);
    // Button 3 sends 1003 either way; only its look follows the mode here, and VenueAction repeats
    // the test to choose the page.
    const bool load = FriendlyMode();
    const MenuButton toolbar[] = {
        {0, 1000, 1, 0, 0, 67, 118, 90},    {1, 1001, 2, 1, 0, 67, 182, 55},
        {2, 1002, 3, 0, 0, 67, 246, 185},   {3, 1003, load ? 4 : 9, 0, 0, 67, 310, load ? 186 : 187},
        {4, 1004, 5, 1, 0, 67, 375, 58},    {5, 1005, 6, 1, 2, 36, 439, 188},
        {6, 1006, 7, 1, 2, 100, 439, 189},  {7, 1008, 13, 0, 2, 225, 439, 208},
        {8, 1009, 12, 0, 2, 550, 439, 207},
    };
    for (const MenuButton& b : toolbar) MenuPageButton(VenuePage, b);
    ScreenRect panel{388, 272, 0, 0, 0, 0, 0, 0};
    SurfaceInt render = PageRender();
    VenueVideo = SmackPlayerOpenAnim(11, 0, 1, &panel, &render);
    // Without its film the page works without pictures.
    VenuePage.rows[10] = ControlRow{VenueVideo, nullptr, VenueVideo ? 5 : -1, 5000, panel, {}};
    PushHot frame{};
    // At first the box holds only a position for PushHotCreate. The frame that comes back supplies
    // the real edges, which are copied below before PushHotFree.
    CaptionBox = ScreenRect{388, 439, 0, 0, 0, 0, 0, 0};
    PushHotCreate(3, 1, &frame, &CaptionBox, &VenuePage.background);
    PushHotDraw(&frame, &VenuePage.background, 0, 0);
    CaptionBox = ScreenRect{
        388, 439, frame.right - frame.left, frame.bottom - frame.top, frame.left, frame.top, frame.right, frame.bottom};
    PushHotFree(&frame);
    MenuPagePointer(SavedPointerPos.x, SavedPointerPos.y);
    MenuPageReset(VenuePage, 600.0f);
    ViewerValuesSet();
    // Each load starts at park again, including the one VenueResume makes after a match, so an
    // earlier choice is not kept.
    VenueIndex = 2;
    VenueArmed = 1;
    Playing = 0;
    char trace[48];
    std::snprintf(trace, sizeof trace, "Control selezionato %d\n", LastMenuAction);
    OutputDebugString(trace);
}

void VenueResume() {
    // The 2D mode must be open before VenueLoad draws; it is started again only if it was closed
    // meanwhile.
    if (!DDraw2D) Graph2DInit(MainWnd);
    VenueRedraw = 1;
    PendingAction = PENDING_NONE;
    // The match set the input up its own way.
    TotInputShutdown();
    MenuMouseChannel = SetDeviceInput(640, 480, 0);
    VenueLoad();
}

void VenueLeave() { VenueRedraw = 1; }

void VenueFrame() {
    if (FadeState == 0 && VenueRedraw) {
        if (VenueVideo) SmackPlayerShowFrameAt(VenueIndex, VenueVideo);
        SurfaceInt render = PageRender();
        Caption(&render);
        VenueRedraw = 0;
    }
    const int32_t code = MenuPageInput(VenuePage);
    if (code) VenueAction(code);
    if (Playing) Play();
    // The action or Play may have changed the screen and released the page, so nothing more may be
    // drawn on it.
    if (CurScreen != &VenueScreen) return;
    MenuPageHelpStrip(VenuePage, 1009);
    MenuPageEnd(VenuePage);
}
}  // namespace

// Codes below 1000 are not toolbar buttons and are dropped. Options and quit are tried first by
// the shared handler; the switch sees only what it leaves.
void VenueAction(int32_t code) {
    if (code < 1000) return;
    MenuPageStore(VenuePage, code);
    if (MenuPageOptionsOrQuit(VenuePage, code, &VenueScreen, false)) {
        VenueVideo = nullptr;  // closed with its row
        return;
    }
    switch (code) {
    case 1002: VenuePush(&Back20Screen); break;
    case 1003:
        if (FriendlyMode()) {
            VenuePush(&LoadScreen);
        } else if (GameModeIsCompetition(LiveSetup.gameMode)) {
            // League, world cup and cup tour records.
            RequestedSaveKind = LiveSetup.gameMode == GAME_MODE_LEAGUE      ? 0
                                : LiveSetup.gameMode == GAME_MODE_WORLD_CUP ? 1
                                                                            : 2;
            VenuePush(&SaveScreen);
        }
        break;
    case 1005:
        VenueRedraw = 1;
        MenuPageRelease(VenuePage);
        VenueVideo = nullptr;
        ScreenPop(nullptr);
        break;
    // No page is left here: VenueFrame sees the flag straight after this call and runs Play in the
    // same frame.
    case 1006: Playing = 1; break;
    case 1008:
    case 1009:
        // Stepping back adds 5 instead of subtracting 1, which keeps the remainder from going
        // negative: 0 becomes 5, and 2 becomes 7 % 6 = 1. Stepping on from 5 wraps to 0.
        VenueIndex = (VenueIndex + (code == 1008 ? NUM_VENUES - 1 : 1)) % NUM_VENUES;
        ShowVenue();
        break;
    default: break;
    }
}

ScreenRecord VenueScreen = {-1, VenueFrame, VenueLoad, nullptr, VenueResume, VenueLeave};

void VenueReset() {
    if (VenueVideo) SmackPlayerClose(VenueVideo);
    MenuPageClear(VenuePage);
    VenueIndex = 2;
    VenueVideo = nullptr;
    VenueArmed = 1;
    VenueRedraw = 1;
    VenueMusicRestart = 0;
    Playing = 0;
    FileAGT[0] = 0;
    MatchMusic = 0;
    ViewerReturnScreen = nullptr;
}

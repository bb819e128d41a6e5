// The match viewer. Its set-up builds the 3D device, the venue, the players,
// the overlays and the sounds; each main-loop pass then runs one match frame
// in a fixed order and hands over to the screens that lie on the match: the
// device assignment, the presentation, the pause menu, the statistics, the
// instant replay and the replay after a goal (the replay screens are in
// replayviewer.cpp). The rules talk to it only through the request flags
// below.
#include "present/myviewer.h"

#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fade.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/numsettings.h"
#include "engine/recorder.h"
#include "engine/setgraph.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/winmain.h"
#include "frontend/frontend.h"
#include "frontend/options.h"
#include "input/Totinput.h"
#include "match/camera.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "match/playermodel.h"
#include "match/playerscene.h"
#include "matchstate/match_state.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "present/camangle.h"
#include "present/confirm3d.h"
#include "present/devsel.h"
#include "present/fpscnt.h"
#include "present/hud.h"
#include "present/matchstats.h"
#include "present/menu3d.h"
#include "present/myviewer_internal.h"
#include "present/pausemenu.h"
#include "present/present.h"
#include "present/radar.h"
#include "present/slider.h"
#include "present/soundopt3d.h"
#include "present/timebanner.h"
#include "present/viewer.h"
#include "rules/driver.h"
#include "simulation/simulation.h"
#include "sound/Cdplay.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"

uint8_t Viewer3DActive = 0;
int32_t DevicesAssigned = 0;
int32_t PresentationDone = 0;
int32_t ViewerEntryKind = 0;
// This frame's escape.
static int32_t BackPressed = 0;
int32_t EscapeLatch = 0;
int32_t EndFadeStage = 0;
int32_t RecordingWanted = 0;
int32_t& FirstMatchFrame = AnimResetFlag;
// The camera the viewer selects at set-up and goes back to after the
// camera-angle screen.
static int32_t RememberedCamera = 2;
int32_t ReplayRememberedCamera = 2;
// The pause screen: the choice being acted on (-1 none), its leave fade
// stage, whether the menu may be used, whether the choice stands.
static int32_t PauseMenuPending = -1, PauseLeaveStage = 0, PauseMenuReady = 0, PauseConfirmed = 0;
// The item the pause menu reports (its result entry 0), -1 none.
static int32_t& PauseMenuChoice = PauseMenuResults[0];
int32_t GoalReplayCount = 0;
int32_t GoalReplaySkipAsked = 0;

namespace {

// The point the cameras look at when no players are loaded: the centre spot.
float ViewerLookAt[3] = {0.0f, 0.0f, 0.0f};

}  // namespace

// ---------------------------------------------------------------- set-up

// What both viewers do first: the 3D device, checked before anything uses
// it, the scene started, the venue's lights and the projection.
void Viewer3DStart(const char* source) {
    Viewer3DActive = 1;
    const int32_t setObjs = Graph3DInit(MainWnd);
    if (!setObjs) FatalError("setObjs!=FALSE", source, __LINE__, "Unable to initialize 3d card", nullptr);
    Graph3DClearBuffers();
    SceneStart();
}

// The viewers' own start over the one every watcher makes (MatchViewStart):
// the projection and the lighting of what they draw, and the camera the
// camera screen remembers. The cameras move their target in place (clamped
// to the pitch, high balls lowered): they follow the ball's camera target,
// not the ball.
void ViewerViewStart() {
    ProjectionSet(50.0f, float(ViewDepth), 0.25f);
    LightFlagSet();
    RememberedCamera = 2;
    MatchViewStart(Footballers.Ready ? CameraHost.Target : ViewerLookAt);
}

void ViewerChecks(const char* source) {
    if (std::strlen(FileAGT) == 0)
        FatalError("strlen(FileAGT)!=0", source, __LINE__, "No Input File Supplied", nullptr);
    if (std::strlen(PathAGTTexture) == 0)
        FatalError("strlen(PathAGTTexture)!=0", source, __LINE__, "No Texture Directory Supplied", nullptr);
    if (!Footballers.Ready) return;
    if (std::strlen(FileAnim) == 0)
        FatalError("strlen(FileAnim)!=0", source, __LINE__, "No Player File Supplied", nullptr);
    if (std::strlen(FileAnimDat) == 0)
        FatalError("strlen(FileAnimDat)!=0", source, __LINE__, "No Animation File Supplied", nullptr);
}

void ViewerSoundsUp() { SndScnLoad(kMenu3dSounds); }

void ViewerPlayQueue() {
    CdPlayQueue(CdPlayRequest.mode, CdPlayRequest.repeat, CdPlayRequest.track, CdPlayRequest.queue,
                CdPlayRequest.count);
}

// What both viewers' leave does, in order.
void ViewerTearDown() {
    // The 2D screens come back in their own mode.
    if (DDraw3D) DDraw3D->SetDisplayMode(640, 480, 16, 0, 0);
    SceneFreeToBase();
    Graph3DRelease();
    SndStopAll();
    SndMasterFadeCancel();
    SndScnUnload(kMenu3dSounds);
    MatchEnd();
    FpsLogWrite();
    DevicesAssigned = PresentationDone = 0;
}

namespace {

// ---------------------------------------------------------------- the match frame

// The rules' and the pause menu's statistics: the viewer hands over after
// its end fade, with the recording stopped (it would record the 3D screens).
void PushStatistics() {
    RecStop();
    ScreenPush(&ScreenMatchStats);
}

// Step 20: the one-frame flags, also after an early end.
void MatchFrameDone() {
    FirstMatchFrame = 0;
    AnimPlayersHold = 0;
}

}  // namespace

// The match's own frame (MatchSimulationFrame, simulation/frame.cpp, which says
// the order of its steps), then, when live, the overlays: the pointer
// channel given back, the time banner, the radar and the power bars.
void MatchFrameStep(bool live) {
    MatchSimulationFrame(live);
    if (!live) return;
    PointerChannelRelease(0);
    TimeBannerUpdate();
    if (MatchStarted.options.radar) RadarDraw();
    PowerBarDraw();
}

namespace {

// One frame of the match viewer. While the match waits (devices not yet
// assigned, the presentation not yet shown) only the still venue is drawn.
// A playing frame reads the back key, plays the match frame
// (MatchFrameStep), draws it with SceneRecordFrame and pushes the screens it
// asked for.
void MatchRun() {
    if (FadeInDone()) {
        ViewerRequests.FadeInFinished = 1;
        PlaySuspended = 0;
    }
    if (ViewerRequests.FadeInFinished == 1) {
        if (DevicesAssigned == 0 && !PlaySuspended) {
            PlaySuspended = 1;
            ViewerRequests.FadeInFinished = 0;
            ScreenPush(&ScreenDevSelSetup);
            return MatchFrameDone();
        }
        if (MatchStarted.gameMode == GAME_MODE_EXHIBITION || GameModeIsCompetition(MatchStarted.gameMode)) {
            if (PresentationDone == 0 && !PlaySuspended) {
                PlaySuspended = 1;
                ViewerRequests.FadeInFinished = 0;
                ScreenPush(&ScreenPresentation);
                return MatchFrameDone();
            }
        } else {
            PresentationDone = 1;
        }
    }
    if (!(DevicesAssigned == 1 && PresentationDone == 1)) {
        // The still stadium is shown while the match waits: the fade-in that
        // ends the wait is seen, and a presented frame is what moves a
        // driven clock.
        SceneMenuFrameBegin();
        SceneRenderRoot();
        SceneRecordFrame();
        return MatchFrameDone();
    }

    if (Viewer3DActive) {
        if (ViewerRequests.RecordStartRequest) {
            RecordingWanted = 1;
            ViewerRequests.RecordStartRequest = 0;
            RecInit();
            RecStart();
        }
        if (ViewerRequests.RecordStopRequest) {
            RecordingWanted = 0;
            ViewerRequests.RecordStopRequest = 0;
            RecStop();
        }
    }
    if (!HudBannerDone()) {
        if (RadarVisible()) RadarSetVisible(0);
    } else {
        if (!RadarVisible()) RadarSetVisible(1);
        if (ViewerRequests.PauseAllowed && EscapeLatch && !PlaySuspended && !ViewerRequests.StatsRequest) {
            ScreenPush(&PauseScreen);
            return MatchFrameDone();
        }
    }
    BackPressed = InputMenuBackPressed();
    // Between the goal and its replay ("GOAL" shows) Space and Enter are
    // taken for the replay that is to follow, as on the replay itself.
    if (MatchFlow.MatchStateCur == MATCH_GOAL) {
        if (MatchStarted.options.replayOnGoal && !PlaySuspended && InputMenuOwnerConfirm()) GoalReplaySkipAsked = 1;
    } else if (!ViewerRequests.ReplayOnGoalRequest) {
        GoalReplaySkipAsked = 0;
    }
    if (ViewerRequests.FadeInFinished && BackPressed) {
        EscapeLatch = 1;
        PowerBarSetLabelsOn(1);
    }
    MatchFrameStep(true);
    if (ViewerRequests.StatsRequest && !PlaySuspended && !EndFadeStage && !EscapeLatch) ViewerEndRequest();
    if (ViewerRequests.EndRequest && EndFadeStage == 0) {
        FadeOutStart(kFadeMs);
        EndFadeStage = 1;
        ViewerRequests.EndRequest = 0;
        ViewerRequests.Run = 0;
    }
    if (EndFadeStage && FadeOutDone() && ++EndFadeStage == 2) {
        EndFadeStage = 0;
        ViewerRequests.Run = 1;
    }
    SceneRecordFrame();
    if (ViewerRequests.Run && ViewerRequests.StatsRequest && !PlaySuspended) {
        ViewerEntryKind = 2;
        PushStatistics();
        ViewerRequests.StatsRequest = 0;
    }
    if (ViewerRequests.Run && ViewerRequests.ReplayOnGoalRequest && !PlaySuspended) {
        ViewerEntryKind = 2;
        OutputDebugString("ReplayOnGoal Process");
        // Recording on, the replay's camera steps would write into the ring
        // it plays from.
        RecStop();
        ScreenPush(&GoalReplayScreen);
        ViewerRequests.ReplayOnGoalRequest = 0;
    }
    FpsCount();
    MatchFrameDone();
}

// A screen pushed over the match returns: the overlays are loaded again.
void MatchResume() {
    TimeBannerLoad();
    RadarLoad();
    PowerBarDrawLabels();
}

// ---------------------------------------------------------------- pause screen

// The rows the menu offers at this moment of the match. The build makes
// every row live, so each arrival, the first or a return from a screen the
// menu opened, takes away the same ones: after full time only the
// statistics and the way out, and never the replay's save.
void PauseItemsSet() {
    if (MatchFlow.MatchStateCur == MATCH_END) {
        for (int32_t item : {0, 1, 2, 4, 5, 6}) PauseMenuSetItem(item, 0);
        PauseMenuSetItem(3, 1);
    }
    PauseMenuSetItem(6, 0);
}

void PauseEnterCommon() {
    PlaySuspended = 1;
    CamInput.CamInputRequest = 0;
    PauseLeaveStage = 0;
    PauseMenuReady = 0;
    RecStop();
    PauseMenuBuild();
    PauseItemsSet();
    PauseMenuPending = -1;
}

void PauseEnter() {
    PauseEnterCommon();
    CdSetAutoAdvance(1);
}

void PauseLeave() {
    PlaySuspended = 0;
    CamInput.CamInputRequest = 0;
    if (Viewer3DActive && RecordingWanted) RecStart();
}

// The modes whose matches go back to the viewer's return screen; the
// competitions' go back to their own screen.
bool ReturnsToViewerScreen() {
    return MatchStarted.gameMode == GAME_MODE_PRACTICE || MatchStarted.gameMode == GAME_MODE_EXHIBITION ||
           MatchStarted.gameMode == GAME_MODE_ARCADE_TOUR || MatchStarted.gameMode == GAME_MODE_PENALTY;
}

}  // namespace

void PauseMenuAction(int32_t choice) {
    switch (choice) {
    case 1:
        ViewerEntryKind = 0;
        ScreenPush(&InstantReplayScreen);
        break;
    case 2:
        if (!CamInput.CamHoldView) {
            RememberedCamera = CameraHost.Current;
            ScreenPush(&ScreenCamAngle);
        }
        break;
    case 3:
        ViewerEntryKind = 0;
        PushStatistics();
        break;
    case 4:
        ViewerEntryKind = 0;
        ScreenPush(&ScreenDevSelPause);
        break;
    case 5:
        ViewerEntryKind = 0;
        Confirm3dReturnScreen = &PauseScreen;
        ScreenPush(&ScreenSoundOpt3d);
        break;
    case 7:
        if (MatchFlow.MatchStateCur == MATCH_END) {
            // A match that is over is left without a question, back to the
            // competition or to the screen the match came from, with what is
            // still held latched as the confirmed leave does.
            MatchLeftEarly = 0;
            TotInputClearAll(0);
            TotInputUpdate();
            ScreenReturnTo(ReturnsToViewerScreen() ? ViewerReturnScreen : CompReturnScreen);
        } else {
            // The confirmation marks a leave before the end.
            if (!ReturnsToViewerScreen()) MatchLeftEarly = 0;
            Confirm3dAction = CONFIRM3D_LEAVE;
            Confirm3dLeaveScreen = ReturnsToViewerScreen() ? ViewerReturnScreen : CompReturnScreen;
            ScreenPush(&ScreenConfirm3d);
        }
        break;
    case 8:
        Confirm3dAction = CONFIRM3D_QUIT;
        ScreenPush(&ScreenConfirm3d);
        break;
    default: break;
    }
    PauseConfirmed = 0;
}

namespace {

void PauseRun() {
    if (FadeInDone()) PauseMenuReady = 1;
    if (EscapeLatch == 1) {
        EscapeLatch = 0;
        PauseMenuReady = 1;
        ViewerRequests.FadeInFinished = 1;
    }
    PauseConfirmed = 0;
    BackPressed = InputMenuBackPressed();
    const bool ended = MatchFlow.MatchStateCur == MATCH_END;
    if (ended) {
        BackPressed = 0;
        PauseMenuSetItem(0, 0);
        PauseMenuSetItem(7, 1);
    }
    if (BackPressed && PauseLeaveStage == 0) return ScreenPop(nullptr);

    // The frozen match: play stays suspended, so nothing moves.
    MatchFrameStep(false);
    PauseMenuDraw();
    SceneMenuRender();

    if (PauseMenuReady) {
        if (ended) {
            PauseMenuSetItem(0, 0);
            // The one step out of a match that is over: the first row, Space
            // or Enter lead where the quit row leads.
            if (PauseLeaveStage == 0 && (PauseMenuChoice == 0 || InputMenuOwnerConfirm())) PauseMenuChoice = 7;
        } else {
            if (!CamInput.CamHoldView) PauseMenuSetItem(2, 1);
            // Space or Enter choose the first row, as over a match that is over.
            if (PauseLeaveStage == 0 && (PauseMenuChoice == 0 || InputMenuOwnerConfirm())) return ScreenPop(nullptr);
        }
    }
    PauseConfirmed = PauseMenuItemEnabled() || (PauseLeaveStage >= 1 && PauseMenuChoice == -1);
    const int32_t choice = PauseMenuChoice;
    if (choice == 7) {
        // Before the end the question comes at once; after it the picture
        // fades out first, then the match is left.
        if (!ended) {
            if (PauseLeaveStage == 0) return PauseMenuAction(7);
        } else {
            PauseConfirmed = 1;
        }
    } else if (choice == 8) {
        if (PauseLeaveStage == 0) return PauseMenuAction(8);
    } else if (choice == 6) {
        PauseMenuChoice = -1;
    }
    if (!PauseConfirmed) return;
    if (PauseMenuPending == -1 && PauseMenuChoice != -1 && PauseLeaveStage == 0) {
        FadeOutStart(kFadeMs);
        PauseLeaveStage = 1;
        PauseMenuPending = PauseMenuChoice;
    }
    if (PauseLeaveStage && FadeOutDone() && ++PauseLeaveStage == 2) {
        PauseLeaveStage = 0;
        const int32_t action = PauseMenuPending;
        PauseMenuChoice = PauseMenuPending = -1;
        PauseMenuAction(action);
    }
}

}  // namespace

// ---------------------------------------------------------------- requests

int32_t ViewerReplayOnGoalWanted() {
    if (!MatchStarted.options.replayOnGoal) return 0;
    if (ViewerRequests.ReplayOnGoalPending) {
        ViewerRequests.ReplayOnGoalPending = 0;
        return 1;
    }
    return ViewerRequests.ReplayOnGoalRequest && !RecAtLastFrame() ? 1 : 0;
}

void ViewerSetRequest() { EscapeLatch = 1; }

// ---------------------------------------------------------------- set-up and tear-down

namespace {

// The loading slider through the venue's load: started once the model
// library is open, then at 0.1, 0.2 and 0.3.
void LoadStep(int32_t step) {
    if (step == 0) LoadingSliderStart();
    LoadingSliderSet(0.1f * float(step + 1));
}

// The venue the front end chose, with its footballers when it has them.
void ViewerVenue(MatchSetup& setup) {
    MatchVenueSet(setup, LiveSetup.venue, FileAGT, Footballers.Ready ? FileAnim : "");
}

}  // namespace

MatchSetup ViewerMatchSetup(MatchDevices devices) {
    // Each match draws its random stream from the clock as it starts.
    MatchSetup setup = LiveSetup;
    setup.seed = timeGetTime();
    ViewerVenue(setup);
    setup.devices.from = devices;
    return setup;
}

void ViewerLoadStadium(const char* source) {
    GameDrive = FileAnimDat[0];
    MatchSetup load;
    ViewerVenue(load);
    if (!MatchLoad(load, LoadStep))
        FatalError("PlayerModelLoad(FileAnim)!=NULL", source, __LINE__, "Cannot Load The Players:", FileAnim);
}

void MatchViewerInit() {
    Viewer3DStart("myviewer");
    ViewerViewStart();
    RecInit();
    ViewerChecks("myviewer");
    ViewerLoadStadium("myviewer");
    DevSelResetFlags();
    TimeBannerLoad();
    RadarLoad();
    RadarSetVisible(1);
    PowerBarInit();
    LoadingSliderSet(0.5f);
    ViewerSoundsUp();
    LoadingSliderSet(0.6f);
    InputReadAllForViewer();
    // The match's own start, the same as the headless runner's, with the
    // devices as the device screens left them (the device screen binds them
    // anew before play).
    MatchStart(ViewerMatchSetup(MatchDevices::AsChosen));
    LoadingSliderSet(0.7f);
    FpsReset();
    ViewerStartPlayClock();
    EscapeLatch = ViewerRequests.StatsRequest = 0;
    ViewerEventViewRequest(1);
    BackPressed = 0;
    ViewerPlayQueue();
    LoadingSliderSet(1.0f);
    DevicesAssigned = PresentationDone = 0;
    ViewerEntryKind = 1;
    ViewerRequests.FadeInFinished = ViewerRequests.EndRequest = EndFadeStage = 0;
    ViewerRequests.Run = 1;
    ViewerRequests.RecordStartRequest = 1;
    ViewerRequests.RecordStopRequest = 0;
    RecordingWanted = 1;
    ViewerRequests.ReplayOnGoalPending = ViewerRequests.ReplayOnGoalRequest = 0;
    Graph3DClearBuffers();
}

void MatchViewerExit() { ViewerTearDown(); }

void ViewerReset() {
    ViewerRequestsReset();
    Viewer3DActive = 0;
    DevicesAssigned = PresentationDone = 0;
    ViewerEntryKind = 0;
    BackPressed = EscapeLatch = 0;
    EndFadeStage = 0;
    RecordingWanted = 0;
    CamInput.CamHoldView = CamInput.CamInputRequest = 0;
    FirstMatchFrame = 0;
    RememberedCamera = ReplayRememberedCamera = 2;
    PauseMenuPending = -1;
    PauseLeaveStage = PauseMenuReady = PauseConfirmed = 0;
    PauseMenuChoice = -1;
    GoalReplayCount = GoalReplaySkipAsked = 0;
    ReplayViewersReset();
}

void ViewerStartPlayClock() {
    FirstMatchFrame = 1;
    // The frame clock starts again: the load's time is not the first frame's.
    FrameTimeDelta();
    PlaySuspended = 0;
    LoadingSliderSet(0.8f);
    FrameMs = 33.33f;
    FadeInStart(kFadeMs);
    SndMasterFadeIn(500);
    LoadingSliderSet(0.9f);
}

void MatchViewerReset() { ViewerReset(); }

ScreenRecord MatchViewerScreen = {-1, MatchRun, MatchViewerInit, nullptr, MatchResume, MatchViewerExit};
ScreenRecord PauseScreen = {-1, PauseRun, PauseEnter, nullptr, PauseEnterCommon, PauseLeave};

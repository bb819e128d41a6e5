// The replay screens: the instant replay and the replay after a goal, which
// the match viewer pushes over the match, and the replay viewer that plays a
// saved replay on the stadium set up as for a match.
#include "engine/fade.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/recorder.h"
#include "engine/setgraph.h"
#include "engine/timer.h"
#include "frontend/frontend.h"
#include "input/Totinput.h"
#include "match/camera.h"
#include "match/match.h"
#include "platform/mmsystem.h"
#include "platform/win32.h"
#include "present/confirm3d.h"
#include "present/loadrep.h"
#include "present/myviewer.h"
#include "present/myviewer_internal.h"
#include "present/replaysteps.h"
#include "present/slider.h"
#include "present/viewer.h"
#include "rules/driver.h"
#include "simulation/simulation.h"
#include "sound/sndsuppl.h"
#include "ui2d/blink.h"

namespace {

// ---------------------------------------------------------------- instant replay

ReplaySteps gInstantSteps;
int32_t gInstantStage = 0;

void InstantEnter() {
    ReplayRememberedCamera = CameraHost.Current;
    ReplayMenuLoad();
    PlaySuspended = 0;
    CamInput.CamInputRequest = 1;
    gInstantStage = 0;
    gInstantSteps = ReplaySteps{};
    FadeInStart(kFadeMs);
    RecSetReplayMode(1);
}

// The fade-out that ends a replay screen; true when it is over and the
// still frame has been drawn once more.
bool ReplayLeaveFade(ReplaySteps& s, int32_t& stage, bool leave) {
    if (leave && stage == 0) {
        FadeOutStart(kFadeMs);
        stage = 1;
    }
    if (stage && FadeOutDone() && ++stage == 2) {
        ReplayStillFrame(s);
        return true;
    }
    return false;
}

void InstantRun() {
    ReplayDispatch(gInstantSteps);
    if (ReplayLeaveFade(gInstantSteps, gInstantStage, gInstantSteps.Back != 0)) ScreenPop(nullptr);
}

void InstantLeave() {
    FadeInStart(kFadeMs);
    RecSetReplayMode(0);
    PlaySuspended = 1;
    CamInput.CamInputRequest = 0;
    CamSwitch(ReplayRememberedCamera, CameraHost.Target);
}

// ---------------------------------------------------------------- goal replay

struct GoalReplayState {
    ReplaySteps Steps;
    int32_t Skip, Done, Stage, Started;
} gGoal;

// One frame of the replay at the given speed, with the blinking caption.
void GoalReplayFrame(float factor) {
    RecPlayStep();
    ReplayPacingWait(factor);
    SceneMenuFrameBegin();
    gGoal.Steps.Back = InputMenuBackPressed();
    gGoal.Steps.SavedMs = FrameMs;
    FrameMs = ReplayFrameMs;
    RecPlayFrame(1);
    if (!ReplayEnded) AnimStepAll();
    SceneRenderRoot();
    SceneMenuClear();
    CamStep();
    if (BlinkStep()) ReplayCaptionDraw();
    SceneMenuFrameEnd();
    SceneMenuRender();
    FrameMs = gGoal.Steps.SavedMs;
}

void GoalReplayInput() {
    // Space or Enter skip the replay, as they skip the presentation and close
    // the statistics: the screen fades back to play as after Escape. Read
    // every frame, the one the fade-in ends in too.
    if (!gGoal.Skip && InputMenuOwnerConfirm()) {
        OutputDebugString("\nPremuto SPACEBAR\n");
        gGoal.Skip = 1;
    }
    if (FadeInDone() && !gGoal.Started) gGoal.Started = 1;
    else GoalReplayFrame(1.0f);
    if (!gGoal.Started || gGoal.Done || !RecAtLastFrame()) return;
    // The goal is shown three times.
    if (++GoalReplayCount < 3) {
        ReplayMenuSetActive(1);
        ReplayMenuApplyCommand();
        RecRewind();
    } else {
        ReplayMenuSetActive(0);
        gGoal.Done = 1;
    }
}

void GoalEnter() {
    ReplayRememberedCamera = CameraHost.Current;
    gGoal = GoalReplayState{};
    gGoal.Skip = GoalReplaySkipAsked;
    GoalReplaySkipAsked = 0;
    if (gGoal.Skip) OutputDebugString("\nPremuto SPACEBAR\n");
    GoalReplayCount = 0;
    ReplayMenuLoad();
    PlaySuspended = 0;
    CamInput.CamInputRequest = 1;
    ReplayMenuReset();
    BlinkStart(10, 6);
    ViewerFadeStart(0, 0, 0);
    RecSetReplayMode(1);
}

void GoalRun() {
    GoalReplayInput();
    const bool leave = gGoal.Done || gGoal.Steps.Back || gGoal.Skip;
    if (ReplayLeaveFade(gGoal.Steps, gGoal.Stage, leave)) ScreenPop(nullptr);
}

void GoalLeave() {
    RecSetReplayMode(0);
    CamInput.CamInputRequest = 0;
    BlinkStop();
    CamSwitch(ReplayRememberedCamera, CameraHost.Target);
}

// ---------------------------------------------------------------- replay viewer

ReplaySteps gReplaySteps;

void ReplayRun() {
    ReplayDispatch(gReplaySteps);
    if (!gReplaySteps.Back) return;
    gReplaySteps.Back = 0;
    Confirm3dAction = CONFIRM3D_LEAVE;
    Confirm3dLeaveScreen = ViewerReturnScreen;
    ScreenPush(&ScreenConfirm3d);
}

void ReplayResume() {
    ReplayMenuLoad();
    CamInput.CamInputRequest = 1;
    RecSetReplayMode(1);
}

void ReplayLeave() {
    RecSetReplayMode(0);
    ViewerTearDown();
}

}  // namespace

void ReplayViewerInit() {
    Viewer3DStart("myviewerReplay");
    ViewerViewStart();
    ViewerChecks("myviewerReplay");
    ViewerLoadStadium("myviewerReplay");
    LoadingSliderSet(0.5f);
    ViewerSoundsUp();
    LoadingSliderSet(0.6f);
    // The match's start, as the match viewer's: the bodies answer to their
    // slots as at the kick-off, and the recorded records then place them; no
    // device is read.
    MatchStart(ViewerMatchSetup(MatchDevices::None));
    LoadingSliderSet(0.7f);
    ViewerStartPlayClock();
    ViewerEventViewRequest(1);
    gReplaySteps = ReplaySteps{};
    ViewerPlayQueue();
    LoadingSliderSet(1.0f);
    DevicesAssigned = PresentationDone = 0;
    ViewerEntryKind = 1;
    Graph3DClearBuffers();
    ReplayMenuLoad();
    PlaySuspended = 0;
    CamInput.CamInputRequest = 1;
    FadeInStart(kFadeMs);
    RecSetReplayMode(1);
}

void ReplayViewersReset() {
    gInstantSteps = gReplaySteps = ReplaySteps{};
    gInstantStage = 0;
    gGoal = GoalReplayState{};
}

ScreenRecord InstantReplayScreen = {-1, InstantRun, InstantEnter, nullptr, nullptr, InstantLeave};
ScreenRecord GoalReplayScreen = {-1, GoalRun, GoalEnter, nullptr, nullptr, GoalLeave};
ScreenRecord ReplayViewerScreen = {-1, ReplayRun, ReplayViewerInit, nullptr, ReplayResume, ReplayLeave};

// The playback steps of the replays. A frame is paced to its recorded time,
// played with the recorder's handlers, and drawn with the replay menu over
// it.
#include "present/replaysteps.h"

#include <cmath>

#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/recorder.h"
#include "engine/screen.h"
#include "engine/timer.h"
#include "input/Totinput.h"
#include "match/camera.h"
#include "platform/mmsystem.h"
#include "present/loadrep.h"
#include "present/loadrep_internal.h"
#include "present/savereplay.h"
#include "present/savereplay_internal.h"

namespace {

void Render() {
    SceneRenderRoot();
    SceneMenuClear();
    CamStep();
    ReplayMenuPoll();
    SceneMenuFrameEnd();
    SceneMenuRender();
}

void Begin(ReplaySteps& s) {
    SceneMenuFrameBegin();
    s.Back = InputMenuBackPressed();
}

// One moving frame, five still ones, then a moving frame every other call.
void Slow(ReplaySteps& s, SlowState& st, int32_t (*move)(ReplaySteps&, float)) {
    if (!st.Active) {
        st.Hold = st.Phase = 0;
        move(s, 1.0f);
    } else if (st.Phase == 0) {
        ReplayStillFrame(s);
        if (st.Hold >= 4) {
            st.Phase = 1;
            st.Toggle = 1;
        } else {
            ++st.Hold;
        }
    } else {
        if (st.Toggle) move(s, 1.0f);
        else ReplayStillFrame(s);
        st.Toggle ^= 1;
    }
    st.Active = 1;
}

}  // namespace

void ReplayPacingWait(float factor) {
    const float due = factor * ReplayFrameMs;
    if (!(FrameMs < due)) return;
    // The driven clock moves only when told: it is moved to the due time.
    if (PlatClockIsDriven()) PlatClockAdvance(uint32_t(std::ceil(due - FrameMs)));
    while (FrameMs < due) {
        const uint32_t d = FrameTimeDelta();
        FrameMs += float(d);
        if (d == 0 && PlatClockIsDriven()) PlatClockAdvance(1);
    }
}

int32_t ReplayForwardFrame(ReplaySteps& s, float factor) {
    const int32_t going = RecPlayStep();
    ReplayPacingWait(factor);
    Begin(s);
    s.SavedMs = FrameMs;
    FrameMs = ReplayFrameMs;
    RecPlayFrame(1);
    if (ReplayEnded) ReplayMenuSetStill();
    else AnimStepAll();
    Render();
    FrameMs = s.SavedMs;
    return going;
}

int32_t ReplayReverseFrame(ReplaySteps& s, float factor) {
    RecStepBack();
    const int32_t moved = RecStepBack();
    RecPlayStep();
    ReplayPacingWait(factor);
    Begin(s);
    s.SavedMs = FrameMs;
    // Animations step backwards.
    FrameMs = -ReplayFrameMs;
    if (!moved) {
        RecPlayFrame(1);
        ReplayMenuSetStill();
    } else {
        AnimStepAll();
        RecPlayFrame(1);
    }
    Render();
    FrameMs = s.SavedMs;
    return 0;
}

void ReplayStillFrame(ReplaySteps& s) {
    Begin(s);
    RecStepBack();
    RecPlayFrame(1);
    Render();
}

void ReplaySlowForward(ReplaySteps& s) { Slow(s, s.SlowForward, ReplayForwardFrame); }
void ReplaySlowReverse(ReplaySteps& s) { Slow(s, s.SlowReverse, ReplayReverseFrame); }

void ReplayDispatch(ReplaySteps& s) {
    if (InputMenuOwnerConfirm()) ReplayMenuPlayOrHold();
    const int32_t command = ReplayMenuResult[1];
    if (command != 6) s.SlowReverse.Active = 0;
    if (command != 7) s.SlowForward.Active = 0;
    switch (command) {
    // The reverse frame's own two steps back go one frame back a shown
    // frame: a third here would skip every other frame.
    case 2: ReplayReverseFrame(s, 1.0f); break;
    case 4: ReplayForwardFrame(s, 1.0f); break;
    case 5:
        RecPlayFrame(0);  // one recorded frame skipped
        ReplayForwardFrame(s, 1.0f);
        break;
    case 6: ReplaySlowReverse(s); break;
    case 7: ReplaySlowForward(s); break;
    case 8:
        RecRewind();
        ReplayStillFrame(s);
        break;
    case 9:
        // Record has no playback meaning: it opens the save-replay screen
        // over the still picture.
        ReplayStillFrame(s);
        ScreenPush(&ScreenSaveReplay);
        break;
    case 10:
        ReplayStillFrame(s);
        s.Back = 1;
        break;
    default: ReplayStillFrame(s); break;
    }
    // One press of a camera button steps one camera from the one the replay
    // shows (the panel's command follows it); it must be released before
    // the next.
    const int32_t button = ReplayMenuResult[0];
    if (button == -1) {
        s.CamArmed = 1;
    } else if (s.CamArmed && (button == 0 || button == 1)) {
        ReplayCameraCommand += button == 0 ? -1 : 1;
        if (ReplayCameraCommand < 0) ReplayCameraCommand = 7;
        if (ReplayCameraCommand > 7) ReplayCameraCommand = 0;
        ReplayCameraPending = 1;
        s.CamArmed = 0;
    }
    ReplayMenuUpdateProgress();
    ReplayMenuApplyCommand();
}

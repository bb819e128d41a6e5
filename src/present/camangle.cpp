// The camera-angle screen: seven cameras on buttons, the match live behind
// them (players and ball move, the clock stands), the free-camera input, and
// back, OK and default.
#include "present/camangle.h"

#include <cstring>

#include "BallMote/BControl.h"
#include "engine/fade.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "frontend/frontend.h"
#include "input/Totinput.h"
#include "match/camera.h"
#include "match/match.h"
#include "present/camangle_internal.h"
#include "present/myviewer.h"
#include "present/overlay_util.h"
#include "present/radar.h"
#include "present/write_3d_util_internal.h"

// The camera active when the screen opened and the one chosen on it.
int32_t CamAngleEntry = 0;
static int32_t CamAngleChosen = 0;
// A fade-out is under way or asked for; its stage (1 started, 2 done); OK
// or back was chosen.
static int32_t CamAngleLeaving = 0, CamAngleFadeStage = 0, CamAngleConfirmed = 0, CamAngleCancelled = 0;
// The index of the button pressed, as Menu3dProcessButtons reports it; -1 stands for none, since 0
// is the first camera.
int32_t CamAngleResults[1] = {-1};
static ButtonState CamAngleStates[CAM_ANGLE_BUTTONS];
static TextBox3D CamAngleText;

namespace {
// The order is the meaning: a pressed index picks from this table, kPictures and kKinds alike, and
// CamAngleRun compares it with the constants below. Entries 0 to 6 are cameras, then back, OK and
// default.
const char* const kButtons[CAM_ANGLE_BUTTONS] = {"Camera_01",        "Camera_02",       "Camera_03", "Camera_04",
                                                 "Camera_05",        "Camera_06",       "Camera_07", "Camera_Button_01",
                                                 "Camera_Button_02", "Camera_Button_03"};
constexpr ButtonPicture kSlot = {"_oslot", 2};
constexpr ButtonPicture kPictures[CAM_ANGLE_BUTTONS] = {kSlot, kSlot, kSlot,       kSlot,       kSlot,
                                                        kSlot, kSlot, {"_obk", 2}, {"_ook", 2}, {"_odf", 2}};
constexpr ButtonKind kMomentary = {1, 0};
constexpr ButtonKind kKinds[CAM_ANGLE_BUTTONS] = {kMomentary, kMomentary, kMomentary, kMomentary, kMomentary,
                                                  kMomentary, kMomentary, kMomentary, kMomentary, kMomentary};
constexpr int32_t kLayout = 1;
// Back shares the value 7 with the camera count because it is the first button after cameras 0 to
// 6.
constexpr int32_t kCameras = 7, kCamangleBack = 7, kOk = 8, kDefault = 9;
constexpr float kCamangleFadeMs = 500.0f;

void Caption(int32_t box, int32_t item, int32_t align) {
    Box3DSetMenuText(&CamAngleText, box, item);
    CamAngleText.Align[box] = align;
}

void Captions(SceneFrame* root) {
    std::memset(&CamAngleText, 0, sizeof CamAngleText);
    Caption(0, 67, 1);
    // Boxes 1 to 7 take items 60 to 66; box 0 is already filled, hence a count of 8.
    for (int32_t i = 0; i < kCameras; ++i) Caption(i + 1, 60 + i, 0);
    CamAngleText.Count = kCameras + 1;
    Box3DScreenKind = kLayout;
    BuildBoxString3D(root, kCameras);
}

void CamAngleEnter() {
    // Both start at the current camera, so leaving without a pick saves and keeps that one.
    CamAngleEntry = CamAngleChosen = CameraHost.Current;
    CamInput.CamInputRequest = 1;
    FadeInStart(kCamangleFadeMs);
    CamAngleLeaving = CamAngleFadeStage = CamAngleConfirmed = CamAngleCancelled = 0;
    Menu3dScreenLoad(&CamAngleMenu);
    std::memset(CamAngleStates, 0, sizeof CamAngleStates);
}

// Runs once a frame. CamAngleLeaving is set afresh each time, so an exit in progress is carried
// from frame to frame by CamAngleFadeStage and the confirmed or cancelled flag, not by it.
void CamAngleRun() {
    CamAngleLeaving = InputMenuBackPressed();
    // The match goes on moving behind the screen, but its rules do not run.
    MatchFrameStep(false);
    SceneMenuClear();
    Menu3dScreenDraw(&CamAngleMenu);
    Menu3dProcessButtons(CamAngleResults, CamAngleStates, kKinds);
    SceneMenuRender();
    const int32_t pressed = CamAngleResults[0];
    if (pressed >= 0 && pressed < kCameras) {
        CamInput.CamInputRequest = 1;
        // Button 0 is camera 2, so the seven buttons reach cameras 2 to 8; the third button, index
        // 2, gives camera 4.
        CamAngleChosen = pressed + 2;
        CamSwitch(CamAngleChosen, CameraHost.Target);
    } else if (pressed == kCamangleBack) {
        CamAngleLeaving = CamAngleCancelled = 1;
    } else if (pressed == kOk) {
        CamAngleLeaving = CamAngleConfirmed = 1;
    } else if (pressed == kDefault) {
        // Places the chosen camera again and stays on the screen, with no fade.
        CamPlace(CamAngleChosen, CameraHost.Target);
    } else if (!CamAngleLeaving && InputMenuOwnerConfirm()) {
        // Space or Enter keep the lit camera, as OK does.
        CamAngleLeaving = CamAngleConfirmed = 1;
    }
    // The back key sets only CamAngleLeaving, so it becomes a cancel here. An OK from an earlier
    // frame is still recorded, and back pressed during its fade does not undo it.
    if (CamAngleLeaving && !CamAngleConfirmed) CamAngleCancelled = 1;
    // The stage test starts the fade-out once, however many times a leaving button is pressed
    // while it runs.
    if (CamAngleLeaving && CamAngleFadeStage == 0) {
        FadeOutStart(kCamangleFadeMs);
        CamAngleFadeStage = 1;
    }
    if (CamAngleFadeStage == 1 && FadeOutDone()) CamAngleFadeStage = 2;
    if (CamAngleFadeStage == 2) {
        CamAngleLeaving = CamAngleFadeStage = 0;
        ScreenPop(nullptr);
    }
}

void CamAngleLeave() {
    // The view is saved under the chosen camera on both ways out, and before a cancel switches to
    // the entry camera.
    CamSaveView(CamAngleChosen);
    FadeInStart(kCamangleFadeMs);
    CamInput.CamInputRequest = 0;
    CamAngleConfirmed = 0;
    if (CamAngleCancelled) {
        CamSwitch(CamAngleEntry, CameraHost.Target);
        // The radar has to follow whichever camera stays active: the entry one after a cancel, the
        // chosen one otherwise.
        RadarTurnForCamera(CamAngleEntry);
        CamAngleCancelled = 0;
    } else {
        RadarTurnForCamera(CamAngleChosen);
    }
}
}  // namespace

Menu3dScreen CamAngleMenu = {"CamAngle.AGT",
                             CAM_ANGLE_BUTTONS,
                             kButtons,
                             kPictures,
                             1,
                             Captions,
                             &CamAngleText,
                             0,
                             nullptr,
                             {},
                             {},
                             CamAngleResults,
                             nullptr};

// CamAngleEnter has to come before the first CamAngleRun, since it loads the menu that the run
// step draws and clears the fade stage left by an earlier visit.
ScreenRecord ScreenCamAngle = {-1, CamAngleRun, CamAngleEnter, nullptr, nullptr, CamAngleLeave};

void CamAngleReset() {
    CamAngleEntry = CamAngleChosen = 0;
    CamAngleLeaving = CamAngleFadeStage = CamAngleConfirmed = CamAngleCancelled = 0;
    // Not 0, which would read as a press of the first camera button.
    CamAngleResults[0] = -1;
    std::memset(CamAngleStates, 0, sizeof CamAngleStates);
    std::memset(&CamAngleText, 0, sizeof CamAngleText);
    CamAngleMenu.Loaded = 0;
    CamAngleMenu.Root = nullptr;
}

// The free view. Yaw and pitch turn the view about the position; the target
// lies ahead of it, and moving keys walk the target or the position along
// the view's axes.
#include "present/pointer3d.h"

#include <cmath>
#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fatal.h"
#include "engine/maths.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "input/Totinput.h"
#include "input/kbread.h"
#include "input/local_input.h"
#include "present/pointer3d_internal.h"

// Steers a look-at camera by mouse and keyboard, with all its state in FreeView. FreeViewStart
// finds the input channels, loads the pointer and takes position, target and projection from the
// current camera, so it has to run before the first step. Each FreeViewStep then handles the menu
// keys, collects an earlier pick, moves the pointer, applies the held keys and hands the result to
// the camera. Position and Target decide where the camera looks, while Yaw, Pitch and the View
// built from them supply the axes the keys move along.
FreeViewState FreeView;
SceneFrame* PointerFrame = nullptr;

namespace {

constexpr float kPointerScale = 0.0005f;
constexpr float kPointer3dPointerDepth = 0.8181818f;
// 2 pi / 3000: a full turn in 3 s at full deflection.
constexpr float kTurnRate = 0.0020943952f;

constexpr uint8_t kMask1 = 1, kMask2 = 2, kMask4 = 4, kMask8 = 8, kMask16 = 16;

void PlacePointer(float x, float y) {
    FreeView.PointerX = x;
    FreeView.PointerY = y;
    if (!PointerFrame) return;
    // Overlays are drawn with neither view nor projection: the pointer's
    // place is its point on the picture itself (the width spans -1 to 1),
    // whatever the camera's field; the depth only orders the overlays.
    PointerFrame->Local[3][0] = x;
    PointerFrame->Local[3][1] = y;
    PointerFrame->Local[3][2] = kPointer3dPointerDepth;
}

int32_t FirstOfKind(uint8_t kind) {
    for (int32_t i = 0; vTotInpChn && i < TotInputChannelCount(); ++i)
        if (vTotInpChn[i].Kind == kind) return i;
    return -1;
}

// A device that was not found has index -1 and gives null here, which makes the step that reads it
// do nothing.
const TotInputData* Channel(int32_t i) {
    return (i >= 0 && i < nTotChn && TotInputCurrent) ? &TotInputCurrent[i] : nullptr;
}

// Has to follow every change of Yaw or Pitch: KeyStep takes its axes from the rows of View, x at
// 0, y at 4 and z at 8.
void BuildView() {
    MatrixRotationY(FreeView.RotY, FreeView.Yaw);
    MatrixRotationX(FreeView.RotX, FreeView.Pitch);
    MatrixMultiply(FreeView.RotY, FreeView.RotX, FreeView.View);
}

// Yaw and pitch that look along (target - position).
void AnglesFromTarget() {
    float d[3] = {FreeView.Target[0] - FreeView.Position[0], FreeView.Target[1] - FreeView.Position[1],
                  FreeView.Target[2] - FreeView.Position[2]};
    const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Target and position coincide, so there is no direction to take and the old angles stay; the
    // negated test also catches a NaN length.
    if (!(l > 0.0f)) return;
    for (float& c : d) c /= l;
    // Row 2 of RotY(yaw) x RotX(pitch) is (sin yaw, -cos yaw sin pitch, cos yaw cos pitch).
    FreeView.Yaw = std::asin(std::fmax(-1.0f, std::fmin(1.0f, d[0])));
    FreeView.Pitch = std::atan2(-d[1], d[2]);
    BuildView();
}

void Pointer3dMove(float* point, const float* axis, float amount) {
    for (int k = 0; k < 3; ++k) point[k] += axis[k] * amount;
}

void PointerStep() {
    const TotInputData* mouse = Channel(FreeView.MouseChannel);
    if (!mouse) return;
    const float w = float(ScreenWidth > 0 ? ScreenWidth : 640);
    const float h = float(ScreenHeight > 0 ? ScreenHeight : 480);
    // Both coordinates are divided by the width, so a pixel measures the same each way. On a 640 x
    // 480 screen the mouse at (0, 0) gives (-1, 0.75) and at (320, 240) gives (0, 0).
    PlacePointer(2.0f * float(mouse->X) / w - 1.0f, -(2.0f * float(mouse->Y) - h) / w);
    if (PointerFrame) RenderExtraAdd(PointerFrame);
    if (mouse->Action & (kMask1 | kMask2)) {
        // With both buttons down the first wins, and the pick is for the target. The request reads
        // the mouse record before the clear, since mouse points into the live records.
        FreeView.PickPhase = (mouse->Action & kMask1) ? 1 : 2;
        PickRequest(mouse->X, mouse->Y);
        TotInputClearAll(INPUT_MODE_MENU);
    }
}

void TakePick() {
    if (!FreeView.PickPhase) return;
    const int32_t phase = FreeView.PickPhase;
    // Cleared before the result is looked at, so a pick that hit nothing is dropped and not tried
    // again.
    FreeView.PickPhase = 0;
    if (!PickResultTake()) return;
    float c[3];
    PickedObjectCenter(c);
    if (phase == 1) {
        std::memcpy(FreeView.Target, c, sizeof c);
        // The angles are worked out again so that later turns start from the new direction.
        AnglesFromTarget();
    } else {
        std::memcpy(FreeView.Position, c, sizeof c);
    }
}

void KeyStep() {
    const TotInputData* keys = Channel(FreeView.GameChannel);
    if (!keys) return;
    const float ms = FrameMs, x = float(keys->X), y = float(keys->Y);
    const float* axisX = &FreeView.View[0];
    const float* axisY = &FreeView.View[4];
    const float* axisZ = &FreeView.View[8];
    const float* side = FreeView.Axis ? axisZ : axisX;
    const uint8_t a = keys->Action;
    // One action applies per frame, and the lowest bit set wins; plain turning needs all five
    // clear. Distances scale with the frame time: 30 ms with x at 1 moves the target 5 units.
    if (a & kMask1) {
        Pointer3dMove(FreeView.Target, side, ms / 6.0f * x);
        Pointer3dMove(FreeView.Target, axisY, -ms / 6.0f * y);
    } else if (a & kMask2) {
        Pointer3dMove(FreeView.Position, side, ms / 6.0f * x);
        // Height changes along the world's y axis, not the view's, so a tilted view still moves
        // the position straight up or down.
        FreeView.Position[1] += -ms / 6.0f * y;
    } else if (a & kMask4) {
        FreeView.Proj[2] += ms / 3000.0f * y;
    } else if (a & kMask8) {
        FreeView.Proj[1] -= ms * 2.0f * y;
    } else if (a & kMask16) {
        FreeView.Proj[0] -= ms * 2.0f * y;
    } else if (x != 0.0f || y != 0.0f) {
        // A 30 ms frame with x at 1 turns the view by about 0.063 radians, or 3.6 degrees.
        FreeView.Yaw -= ms * kTurnRate * x;
        FreeView.Pitch -= ms * kTurnRate * y;
        BuildView();
        // The target stays ahead of the position at its distance.
        float d = 0.0f;
        for (int k = 0; k < 3; ++k)
            d += (FreeView.Target[k] - FreeView.Position[k]) * (FreeView.Target[k] - FreeView.Position[k]);
        d = std::sqrt(d);
        // axisZ points into View, which BuildView has just rewritten, so this is the new
        // direction, while d was measured to the old target.
        for (int k = 0; k < 3; ++k) FreeView.Target[k] = FreeView.Position[k] + axisZ[k] * d;
    }
}

}  // namespace

void Pointer3DLoad() {
    ModelLibOpen();
    ModelLoad("Pointer.AGT");
    ModelLibClose();
    PointerFrame = FrameFind("MouseF");
    if (!PointerFrame) FatalError("lpMouseFrame!=NULL", "pointer3d", __LINE__, "Wrong FrameName:", "MouseF");
    // PointerStep adds the frame to the extra drawing itself, on frames where there is a mouse
    // record.
    FrameSetOnScreen(PointerFrame, 0);
    std::memset(PointerFrame->Local, 0, sizeof PointerFrame->Local);
    PointerFrame->Local[0][0] = PointerFrame->Local[1][1] = PointerFrame->Local[2][2] = kPointerScale;
    PointerFrame->Local[3][3] = 1.0f;
    // Comes after the matrix is cleared, because it fills the translation row that the clearing
    // wipes.
    PlacePointer(0.0f, 0.0f);
}

void FreeViewStart() {
    FreeView = FreeViewState{};
    FreeView.MenuChannel = FirstOfKind(CHN_KEYBOARD);
    FreeView.GameChannel = FirstOfKind(CHN_KEYBOARD_GAME);
    FreeView.MouseChannel = FirstOfKind(CHN_MOUSE);
    if (FreeView.MenuChannel >= 0) TotInputSetChannelMode(FreeView.MenuChannel, INPUT_MODE_MENU);
    if (FreeView.GameChannel >= 0) TotInputSetChannelMode(FreeView.GameChannel, INPUT_MODE_GAME);
    if (FreeView.MouseChannel >= 0) TotInputSetChannelMode(FreeView.MouseChannel, INPUT_MODE_MENU);
    BuildView();
    Pointer3DLoad();
    const RepeatSettingsT repeat = {1, 10, RepeatTimerMs};
    LocalInputSetRepeat(&repeat);
    float matrix[16];
    float a, b, c;
    CameraGetState(matrix, FreeView.Position, &a, &b, &c);
    ProjectionGet(&FreeView.Proj[0], &FreeView.Proj[1], &FreeView.Proj[2]);
    // The target one unit ahead of the camera, along its view direction.
    for (int k = 0; k < 3; ++k) FreeView.Target[k] = FreeView.Position[k] + matrix[4 * k + 2];
    AnglesFromTarget();
    FreeView.Axis = 0;
}

int32_t FreeViewFrame() {
    TotInputUpdate();
    return FreeViewStep();
}

int32_t FreeViewStep() {
    if (const TotInputData* menu = Channel(FreeView.MenuChannel)) {
        // Leaving returns before the camera and projection are set, so they stay as the previous
        // step left them.
        if (menu->Action & kMask2) {
            TotInputClearAll(INPUT_MODE_MENU);
            return 1;
        }
        if (menu->Action & kMask1) {
            TotInputClearAll(INPUT_MODE_MENU);
            FreeView.Axis ^= 1;
        }
    }
    // Runs before PointerStep, so a pick asked for in this step is collected in the next one, not
    // at once.
    TakePick();
    PointerStep();
    KeyStep();
    float dir[3] = {FreeView.Target[0] - FreeView.Position[0], FreeView.Target[1] - FreeView.Position[1],
                    FreeView.Target[2] - FreeView.Position[2]};
    // With the target on the position the difference has no direction, so the view's own z axis
    // stands in for it.
    if (dir[0] == 0.0f && dir[1] == 0.0f && dir[2] == 0.0f) std::memcpy(dir, &FreeView.View[8], sizeof dir);
    CameraLookAt(FreeView.Position, 0.0f, 0.0f, 0.0f, dir);
    ProjectionSet(FreeView.Proj[0], FreeView.Proj[1], FreeView.Proj[2]);
    return 0;
}

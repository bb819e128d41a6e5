// The cameras: a registry of camera behaviours, one of which is active and
// drives the engine's view every frame, and the eight behaviours themselves
// (a free camera, two side, two end, two corner cameras and an overhead one)
// that follow one target point with a smoothed look-at point.
//
// Call order: CamRegisterAll once per viewer set-up, before the first
// CamSelect; then CamStep once per frame of every screen that shows the
// match. A camera's enter keeps the target pointer it was given and moves the
// target in place (clamps, lowers high balls) on every step, so the target
// must be a scratch point such as CameraHost.Target, never the ball's own
// position.
#pragma once
#include <cstdint>

#include "matchstate/host.h"

// One registered camera. A null callback is skipped.
struct CameraControl {
    int32_t (*Enter)(float* target);  // result ignored
    int8_t (*Step)();                 // sign-extended by CamStep
    void (*Leave)();
    void (*Place)(float* point);  // default angles and distance around point
    float HalfField;              // radians: half the field given to CamRegister
    int32_t Reserved;             // -1, not read
};

constexpr int32_t MAXCAMERAS = 10;
// The active camera (-1 none), CameraHost.Current, is the match's (matchstate/host.h);
// the registry's next free index starts at 1 (index 0 is never used).

// The free-camera input. A screen that lets the user move the camera sets
// CamInputRequest and clears it when it leaves; the next camera step takes
// the input channels (CamInputActive) or gives them back. CamHoldView keeps
// the view's angles and distance as they were when it was set; the last
// frame's value tells when it began.
struct CameraInputState {
    int32_t CamInputRequest = 0, CamInputActive = 0, CamHoldView = 0, CamHoldViewLast = 0;
};
extern CameraInputState CamInput;

// The point the cameras follow (CameraHost.Target, written by ball control every
// frame) is the match's: matchstate/host.h. Every step follows it.

// Registry.
void CamRegisterAll();
void CamRegister(int32_t (*enter)(float*), int8_t (*step)(), void (*leave)(), void (*place)(float*), float field,
                 int32_t reserved);
// Makes a camera active without its saved view; a negative index places it
// first. The active camera again runs nothing.
void CamSelect(int32_t camera, float* target);
// Makes a camera active from its own saved view (the active one is entered
// again without a leave).
void CamSwitch(int32_t camera, float* target);
void CamSaveView(int32_t camera);
void CamPlace(int32_t camera, float* point);
void CamApplyProjection(int32_t camera);
int32_t CamStep();
float CamHalfField();

// A camera's saved view: the engine's view matrix, position and three
// parameters; Saved 0 until CamSaveView stores one.
struct CameraView {
    float Matrix[16];
    float Position[3];
    float Params[3];
    int32_t Saved;
};

// The behaviours' shared state: only the active camera writes it.
struct CameraState {
    float* Target;
    float LookAt[3];
    float PrevTarget[3];
    float Yaw, Pitch;
    float Distance;  // negative: behind the look-at point
    float FarLimit, NearLimit;
    float LowPitch, HighPitch;
    int32_t MayZoom, MayTilt, MayTurn;
    float Margin;  // the height margin h; high balls are capped at 1.5 h
    float UsedDistance;
    int32_t Frozen;   // the look-at stops following the target
    int32_t PastEnd;  // the target passed an end line since it was last inside
    float HalfTan;
    // The view at enter.
    float EnterMatrix[16];
    float EnterPosition[3];
    float EnterParams[3];
    float Front, Back, Field;
    // The corner cameras' constants.
    float CornerSn, CornerCs, CornerLatZ, CornerDepth;
};
extern CameraState Cam;

// The eight behaviours in the order CamRegisterAll registers them (index
// 1-8); the free camera has no place.
struct CameraBehaviour {
    int32_t (*Enter)(float* target);
    int8_t (*Step)();
    void (*Place)(float* point);
};

// No camera registered, none active, no input taken, the target on the
// centre spot (tests, and each match the match viewer or the headless runner
// plays).
void CameraReset();

// The 3D mouse pointer and the free view: the pointer and two keyboard
// channels walk a look-at camera round the scene.
#pragma once
#include <cstdint>

struct SceneFrame;

struct FreeViewState {
    // Channels: kind 1 (menu read mode), kind 2 (game read mode), the mouse
    // (menu read mode); -1 absent.
    int32_t MenuChannel, GameChannel, MouseChannel;
    float Target[3];
    float Position[3];
    float Yaw, Pitch;
    float RotY[16], RotX[16], View[16];  // View = RotY x RotX
    float Proj[3];                       // front plane, back plane, field value
    int32_t Axis;                        // the view axis the sideways moves follow: 0 x, 1 z
    int32_t PickPhase;                   // 0 none, 1 a target pick pending, 2 a position pick
    float PointerX, PointerY;
};

// Loads "Pointer.AGT" and places its frame "MouseF" at the screen's centre.
void Pointer3DLoad();
// Enters the free view from the current camera.
void FreeViewStart();
// One frame: input update, then FreeViewStep. 1 when the view is left.
int32_t FreeViewFrame();
// One frame on this frame's input records.
int32_t FreeViewStep();

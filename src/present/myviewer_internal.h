// The viewers' shared steps: what the match viewer (myviewer.cpp) and the
// replay screens (replayviewer.cpp) both do. Not part of what present
// offers; only those two files include it.
#pragma once
#include <cstdint>

// The length of every viewer fade, ms.
constexpr float kFadeMs = 500.0f;

// What both viewers do first: the 3D device, checked before anything uses
// it, the scene started, the venue's lights and the projection. source
// names the viewer in a fatal report.
void Viewer3DStart(const char* source);
void ViewerLights();
// The viewers' camera: camera 2 on the ball's camera target (the centre
// spot without players).
void ViewerSelectCamera();
// The file names a viewer needs, checked: a fatal report naming source.
void ViewerChecks(const char* source);
void ViewerSoundsUp();
// The last load steps of both viewers: the first frame flagged, the frame
// clock started again, play not suspended, the picture and the sound faded
// in (the slider at 0.8, then 0.9).
void ViewerStartPlayClock();
void ViewerPlayQueue();
// What both viewers' leave does, in order.
void ViewerTearDown();
// The steps both viewers take to load the stadium: the match's records, the
// footballers when the venue has them, the bars and the venue's scene, with
// the loading slider at 0.1, 0.2 and 0.3.
void ViewerLoadStadium();
// Slot i takes its footballer's body, and the body answers to slot i.
void BindFootballer(int32_t i);

// The replay screens' state back to none (ViewerReset).
void ReplayViewersReset();

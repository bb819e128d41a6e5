// The engine's entry into the model-file library: an AGT file loaded and
// built as a frame tree under a parent, as an animation set, or as one mesh
// builder. Each call frees the loaded scene before it returns; a file that
// does not load ends the program through the fatal report. Calls run while
// the library's heap exists (AgtHeapCreate ... AgtHeapDestroy).
#pragma once
#include "platform/d3drm.h"

// Builds the file's frames under parent (any object that is a frame) at
// their static transforms; an animation the file holds is let go.
void AgtLoadModel(IDirect3DRM* rm, IDirect3DRMObject* parent, const char* fileName);

// Builds the file's frames under parent and answers their animation set
// (null when the file has no animation); the caller owns the set. The three
// floats receive the frame total and the last and first frame numbers when
// the file has an Animation section and are left alone otherwise.
IDirect3DRMAnimationSet* AgtLoadAnimation(IDirect3DRM* rm, IDirect3DRMObject* parent, const char* fileName,
                                          float* frameTotal, float* lastFrame, float* firstFrame);
// AgtLoadAnimation with the build flag cleared.
IDirect3DRMAnimationSet* AgtLoadAnimationDefault(IDirect3DRM* rm, IDirect3DRMObject* parent, const char* fileName,
                                                 float* frameTotal, float* lastFrame, float* firstFrame);
// AgtLoadAnimation with the build flag set, so that the build also makes the
// camera list (its nodes stay on the library heap).
IDirect3DRMAnimationSet* AgtLoadAnimationCameras(IDirect3DRM* rm, IDirect3DRMObject* parent, const char* fileName,
                                                 float* frameTotal, float* lastFrame, float* firstFrame);

// The mesh builder of the file's first node (empty when that node has no
// mesh), or null when the file yields no node; the caller owns it.
IDirect3DRMMeshBuilder2* AgtLoadMesh(IDirect3DRM* rm, const char* fileName);

// The retained-mode scene builder: a scene read by AgtLoad becomes frames,
// mesh builders, faces, textures and (for an animated scene) one animation
// per animated node collected in an animation set, under a parent frame.
// Every coordinate of the file passes through one change of axes (y and z
// swap), and faces take their vertices in reverse order to keep their side.
// Warnings go to a de-duplicated message queue; the build never prints.
#pragma once
#include <cstddef>
#include <cstdint>

#include "agt/agt.h"
#include "platform/d3drm.h"

// One camera of a built scene (handed out when the build flag is set). The
// nodes live on the library heap until it is destroyed; the frame is not
// referenced by the node (the frame tree holds it).
struct AgtCameraNode {
    IDirect3DRMFrame* frame;
    float fieldOfView;  // radians
    int32_t animated;   // 1 when the camera's node has tracks
    AgtCameraNode* next;
};

// Filled by the caller; the out fields are addresses of the caller's
// variables (null ones are not written).
struct AgtBuildContext {
    IDirect3DRM* rm;
    IDirect3DRMFrame* parent;
    IDirect3DRMAnimationSet** animationSet;  // receives the set when the scene has animation
    AgtCameraNode** cameras;                 // receives the cameras when the build flag is set
    float* frameTotal;
    float* lastFrame;
    float* firstFrame;
};

// 1 makes the next AgtSceneBuild also hand out the camera list.
void AgtSetBuildFlag(uint8_t flag);
uint8_t AgtGetBuildFlag();

// Builds the scene under ctx->parent: 1 on success, 0 on failure. The
// caller keeps the scene (AgtSceneFree) and receives referenced objects
// through the context. The texture callback registered with AgtHeapCreate
// stores an IDirect3DRMTexture* through its third argument.
int AgtSceneBuild(AgtScene* scene, const char* textureDir, AgtBuildContext* ctx);

// One node with its children and its later siblings under parent: 1 when
// all of them were built.
int AgtBuildNode(IDirect3DRM* rm, IDirect3DRMFrame* parent, IDirect3DRMAnimationSet* set, QLLMeshAG* node);

// Texture handling of a build.
int AgtTextureDirSet(const char* dir);
int AgtTextureOpen(const char* name);
void AgtTextureLoad(IDirect3DRM* rm, QLLMeshAG* node);

// The message queue: warnings of the last build, newest first, each text
// once.
void AgtMsgClear();
// Copies the newest message into buffer (cut to size) and drops it; 0 when
// the queue is empty.
int AgtMsgPop(char* buffer, std::size_t size);
int AgtMsgPending();
void AgtMsgQueue(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A DirectDraw, Direct3D or retained-mode result as text.
const char* DDErrorText(HRESULT code);

// Size of one queued message block, the terminating zero included.
constexpr std::size_t AGT_MSG_SIZE = 260;

// Drawing the 3D scene: the render lists filled once per frame from the
// root frames, the visibility test, the view camera and projection, the
// render-state switches used around the lists, the scene light and its
// alternative set, the planar shadow projection, pick requests, the frame
// and visual marks that steer drawing, freeing a whole scene, the draw pass
// and the collision ray pick.
#pragma once
#include <cstdint>

#include "engine/conv.h"
#include "platform/d3d.h"

// ---------------------------------------------------------------- render lists
constexpr int32_t MAX_BACK = 100;
constexpr int32_t MAX_M_BACK = 100;
constexpr int32_t MAX_SCREEN_VISUALS = 50;
constexpr int32_t MAX_RENDER_ROOTS = 640;
constexpr int32_t MAX_COLLIDE = 640;

// Marks read by the render walk beyond those of conv.h.
constexpr uint32_t VIS_WORLD_BOX = 0x20;       // keep the box in world terms (in Words)
constexpr uint32_t VIS_BILLBOARD = 0x80;       // faces the camera
constexpr uint32_t VIS_BILLBOARD_YAW = 0x100;  // upright, turned towards the camera
constexpr uint32_t VIS_CULLED = 0x10000;       // not visible this frame
constexpr uint32_t VIS_NEAR_CULL = 0x20000;    // hidden when it reaches past the near plane
constexpr uint32_t VIS_NEAR_CULLED = 0x40000;  // it did: its copy bodies hide too
constexpr uint32_t VIS_NO_DRAW = 0x400000;     // collides but is not drawn (same bit as VIS_ATAT)
constexpr uint32_t VIS_SCREEN_POS = 0x800000;  // reports its screen position

// One listed visual.
struct RenderEntry {
    float Depth;
    float* Matrix;  // the frame's World, or null
    Visual* Vis;
    int32_t Clip;   // 1 inside the view, 3 crossing its edges (drawn clipped)
    int32_t Order;  // filed n-th (on-screen: of its group's two lists); orders equal depths
};

extern int32_t NZBuffer, NTZBuffer;

// Called for a visual with VIS_SCREEN_POS during its visibility test with its
// screen position (x, y) and 1 when it is behind the camera.
using VisualScreenCallback = void (*)(Visual* visual, float x, float y, int32_t behind);
extern VisualScreenCallback ScreenPosCallback;

void RenderFrameBegin();
void RenderExtraAdd(SceneFrame* frame);
void RenderListsBuildAll();
void RenderListsBuild(SceneFrame* root);
void RenderTreeCollect(SceneFrame* frame);
int32_t VisualClipTest(Visual* visual, RenderEntry* entry);
void RenderListSort(RenderEntry* list, int32_t count, int32_t ascending);
// Whether a flat on-screen entry is drawn before another: farther first, at
// equal depth the one filed first (the scene's tree order).
bool ScreenEntryBefore(const RenderEntry& a, const RenderEntry& b);

// ---------------------------------------------------------------- view camera
extern float ViewMatrix[4][4];
extern float CamPos[3];
extern float ProjMatrix[4][4];
extern float NearZ, ProjScale;

float* CameraSetAngles(float pitch, float yaw);
void CameraLookAt(const float* position, float a, float b, float c, float* direction);
void CameraSetState(const float* position, float a, float b, float c);
void CameraGetState(float* matrix, float* position, float* a, float* b, float* c);
void ProjectionSet(float nearZ, float farZ, float scale);
void ProjectionGet(float* nearZ, float* farZ, float* scale);
void CameraYawMatrix(float* out);
void CameraDirToWorld(const float* dir2, float* out);

// ---------------------------------------------------------------- render-state switches
void RenderColourKeyOn();
void RenderColourKeyOff();
void RenderBlendOn();
void RenderBlendOff();
void RenderStippleOn();
void RenderStippleOff();
// Chooses the translucency pair by the device's blending.
void RenderModeHook();

// ---------------------------------------------------------------- lights and marks
extern IDirect3DLight* SceneLight;

void AmbientLightSet(int32_t r, int32_t g, int32_t b, int32_t a);
void DirectionalLightCreate(float r, float g, float b, float a, float dx, float dy, float dz, IDirect3DLight** slot);
void LightEnable(int32_t on, int32_t force);
void LightRelease(IDirect3DLight* light);
void LightFlagSet();
void LightRefresh();
void LightAmbientAltSet(int32_t r, int32_t g, int32_t b, int32_t a);
void LightDirectionalAltSet(float r, float g, float b, float a, float dx, float dy, float dz);
void LightAltUse(int32_t on);
void ShadowMatrixSet(float lx, float ly, float lz, float h);
// The shadow projection has been given (frames drawn through it are skipped before).
bool ShadowMatrixReady();

void PickRequest(int32_t x, int32_t y);
Visual* PickResultTake();
void PickedObjectCenter(float* out);

void FrameSetOnScreen(SceneFrame* frame, int32_t second);
void FrameSetOnScreen3D(SceneFrame* frame, int32_t second);
void SceneFrameSetCollide(int32_t on, int32_t index);
void VisualSetFlag8(Visual* visual);
void VisualModeA(Visual* visual);
void VisualModeB(Visual* visual);
void FrameAttachMarked(SceneFrame* parent, SceneFrame* child);
SceneFrame* VisualShareSkeleton(float scale, Visual* visual, SceneFrame* frame);

void SceneFreeAll();
void SceneFreeKeepBase();
void SceneShutdown();

// ---------------------------------------------------------------- draw pass
void SceneDraw();
void RenderListDraw(RenderEntry* list, int32_t count);
void SceneRenderStatesInit();

// ---------------------------------------------------------------- collision pick
// Tries this many times to lock an execute buffer before giving up a pick.
constexpr int32_t PICK_LOCK_TRIES = 64;

// rayMatrix maps world space into the ray's frame (z along the ray). The
// triangle comes back in the ray's frame: rows 0-2 of outPositions are its
// corners (w = 1), of outNormals their normals (w = 0), row 3 zero. Returns 1
// on a hit; on none the outputs are untouched.
int32_t CollisionPick(float radius, const float* rayMatrix, float* outPositions, float* outNormals, int32_t* outSurface,
                      Visual** outVisual);
// The same for one visual at one world matrix, its joints posed first;
// outJoint receives the index of the joint hit (-1 for the visual's own).
int32_t PlayerPick(Visual* visual, const float* world, float radius, const float* rayMatrix, float* outPositions,
                   float* outNormals, int32_t* outSurface, int32_t* outJoint);
// A ball against a posed body: the part (joint index, -1 for the visual's
// own geometry) whose limb a sphere of the radius at centre touches, the
// nearest when several do; 0 when none does. world is the body frame's World.
// The point is the nearest point of that limb, the normal the unit direction
// from it to the centre (straight up when the centre lies inside it).
int32_t PlayerSphereHit(Visual* visual, const float* world, const float* centre, float radius, float* outPoint,
                        float* outNormal, int32_t* outJoint);
// A body's pose of the frame before: its world matrix and the joint block of
// the key it then showed (nJoints matrices after the root's), or no joints
// for a body without them.
struct LimbPose {
    const float* world = nullptr;
    const float* joints = nullptr;
    int32_t nJoints = 0;
};
// A ball of the radius moving from `from` to `to` against a posed body: the
// part whose limb it touches first, 0 when it touches none (or a move or
// radius is not a number). With the body's pose of the frame before, each
// limb first sweeps from that pose to this one against the ball where it
// starts, however fast it moves (the frame poses the bodies before the ball
// moves), and then the ball's move is taken relative to each limb's move
// from that pose to this one; a body
// whose world origin moved more than a frame of play allows was put there
// and is taken as standing. outT receives the moment of the touch along the
// ball's move (0 when a limb came onto it, or it already overlaps a limb at
// the start), outArrived 1 when a limb's sweep met it, the point the limb's
// nearest point to the ball's centre then, the normal the unit direction from
// it to the centre, outLimbMove how far that point of the limb moved over the
// frame. A limb the ball already touches at the start and that moves off it,
// or that the ball moves off, is passed over. A limb that holds the centre
// itself is met at the start whichever way the ball moves: the point is then
// on the limb's nearest face, the normal that face's, and outInside is set
// to 1.
// Whether the segment from a to b comes within margin of the box lo..hi (the
// part of it inside the three slabs of the box grown by margin is not empty).
bool SegmentNearBox(const float* lo, const float* hi, const float* a, const float* b, float margin);
int32_t PlayerSweptHit(Visual* visual, const float* world, const float* from, const float* to, float radius,
                       float* outT, float* outPoint, float* outNormal, int32_t* outJoint,
                       const LimbPose* before = nullptr, float* outLimbMove = nullptr, int32_t* outInside = nullptr,
                       int32_t* outArrived = nullptr);
// Reads the picked triangle out of the buffer; its first vertex index, or -1
// when the buffer cannot be locked or the record points outside it.
int32_t PickTriangle(float* outPositions, float* outNormals, const D3DPICKRECORD* record,
                     IDirect3DExecuteBuffer* buffer, uint32_t base);

// The render lists, the visibility test, the view camera and the render-state
// switches used around the lists.
//
// Once per drawn frame the callers name root frames; the walk goes down each
// tree with the device's world matrix as its transform stack, tests every
// visual against the view and files it into one of eight fixed lists by its
// marks; the lists are then sorted by depth for the draw pass. The same walk
// gathers what the ball can hit.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/convbuild_internal.h"
#include "engine/convdraw_internal.h"
#include "engine/convlight_internal.h"
#include "engine/convrender.h"
#include "engine/convrender_internal.h"
#include "engine/fatal.h"
#include "engine/maths.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"

#define RENDER_FATAL(expr, message) FatalError(expr, "conv.cpp", __LINE__, message, "")

RenderEntry ZBufferList[MAX_VISUALS];
RenderEntry TZBufferList[MAX_VISUALS];
RenderEntry TZBufferListB[MAX_BACK];
RenderEntry TZBufferListM[MAX_M_BACK];
RenderEntry SZBufferList[MAX_SCREEN_VISUALS];
RenderEntry TSZBufferList[MAX_SCREEN_VISUALS];
RenderEntry SZBufferList3d[MAX_SCREEN_VISUALS];
RenderEntry TSZBufferList3d[MAX_SCREEN_VISUALS];
int32_t NZBuffer, NTZBuffer, NTZBufferB, NTZBufferM, NSZBuffer, NTSZBuffer, NSZBuffer3d, NTSZBuffer3d;

SceneFrame* RenderRoots[MAX_RENDER_ROOTS];
int32_t NRenderRoots;

Visual* CollideVisuals[MAX_COLLIDE];
float* CollideMatrices[MAX_COLLIDE];
int32_t NCollide;

static int32_t ScreenGroup, ScreenNoClip, Screen3D, CollideWalk, FirstTransform;
VisualScreenCallback ScreenPosCallback = nullptr;

float ViewMatrix[4][4];
float CamPos[3];
static float CamOffsetX, CamOffsetY, CamOffsetZ;
float BillboardFull[4][4];
static float BillboardYaw[4][4];
float ProjMatrix[4][4];
float NearZ, ProjScale;
static float FarZ;

int32_t BlendBothSrcAlpha = 0;

namespace {

float ProjGiven = 1.0f;  // the scale as given to ProjectionSet

// The walk's current world matrix; kept loaded on the device so that the
// visibility test transforms through it.
float CurWorld[16];

void ConvrenderLoadWorld() {
    if (D3DDevice2) D3DDevice2->SetTransform(D3DTRANSFORMSTATE_WORLD, reinterpret_cast<const D3DMATRIX*>(CurWorld));
}

// Keying state as last sent: -1 unknown (the next switch always sends).
int32_t ColourKeyState = -1;

// The render states the blend switch changed, with the values they had
// before, for the switch back.
struct SavedRS {
    uint32_t State, Value;
};
SavedRS BlendSaved[6];
int32_t NBlendSaved = 0;

void SetSavedRS(uint32_t state, uint32_t value) {
    if (!D3DDevice2) return;
    bool saved = false;
    for (int32_t i = 0; i < NBlendSaved; ++i) saved = saved || BlendSaved[i].State == state;
    uint32_t old = 0;
    if (!saved && NBlendSaved < 6 && D3DDevice2->GetRenderState(state, &old) == D3D_OK)
        BlendSaved[NBlendSaved++] = {state, old};
    D3DDevice2->SetRenderState(state, value);
}

bool FilterLinear() {
    const D3DDEVICEDESC& d = Dev3DHardware ? D3DDeviceList.HardwareDesc : D3DDeviceList.SoftwareDesc;
    return (d.dpcTriCaps.dwTextureFilterCaps & D3DPTFILTERCAPS_LINEAR) != 0;
}

void SetRS(uint32_t state, uint32_t value) {
    if (D3DDevice2) D3DDevice2->SetRenderState(state, value);
}

void LoadView() {
    if (D3DDevice && ViewMatrixHandle)
        D3DDevice->SetMatrix(ViewMatrixHandle, reinterpret_cast<const D3DMATRIX*>(ViewMatrix));
}

// The view translation from the camera position and offsets. Column 1 of
// the rotations built here has no y component, so its y term is left out.
void ViewTranslation() {
    const float* p = CamPos;
    ViewMatrix[3][0] = -CamOffsetX - (p[0] * ViewMatrix[0][0] + p[2] * ViewMatrix[2][0]);
    ViewMatrix[3][1] = -CamOffsetY - (p[0] * ViewMatrix[0][1] + p[1] * ViewMatrix[1][1] + p[2] * ViewMatrix[2][1]);
    ViewMatrix[3][2] = -CamOffsetZ - (p[0] * ViewMatrix[0][2] + p[1] * ViewMatrix[1][2] + p[2] * ViewMatrix[2][2]);
}

float WrapAngle(float a) {
    if (std::fabs(a) >= MathTwoPi) a = std::fmod(a, MathTwoPi);
    if (a > MathPi) a -= MathTwoPi;
    if (a < -MathPi) a += MathTwoPi;
    return a;
}

RenderEntry* Append(RenderEntry* list, int32_t* count, int32_t limit, const char* expr, const char* message) {
    if (*count >= limit) RENDER_FATAL(expr, message);
    return &list[*count];
}

// Files a scene visual into its list, after the visibility test.
void FileSceneVisual(Visual* v, SceneFrame* f) {
    RenderEntry* e;
    int32_t* count;
    const uint32_t fl = v->Flags;
    if (!(fl & VIS_TRANSPARENT)) {
        e = Append(ZBufferList, &NZBuffer, MAX_VISUALS, "NZBuffer<MAX_VISUALS", "Maximum number of objects reached");
        count = &NZBuffer;
    } else if (fl & VIS_BACK0) {
        e = Append(TZBufferListB, &NTZBufferB, MAX_BACK, "NTZBufferB<MAX_BACK", "Maximum number of objects reached");
        count = &NTZBufferB;
    } else if (fl & VIS_BACK1) {
        e = Append(TZBufferListM, &NTZBufferM, MAX_M_BACK, "NTZBufferM<MAX_M_BACK",
                   "Maximum number of objects reached");
        count = &NTZBufferM;
    } else {
        e = Append(TZBufferList, &NTZBuffer, MAX_VISUALS, "NTZBuffer<MAX_VISUALS", "Maximum number of objects reached");
        count = &NTZBuffer;
    }
    int32_t clip = VisualClipTest(v, e);
    if ((fl & VIS_WORLD_BOX) && v->Large) {
        float lo[4] = {v->Box.min.x, v->Box.min.y, v->Box.min.z, 1.0f};
        float hi[4] = {v->Box.max.x, v->Box.max.y, v->Box.max.z, 1.0f};
        float wlo[4], whi[4];
        VectorTransform(lo, &f->World[0][0], wlo);
        VectorTransform(hi, &f->World[0][0], whi);
        float box[6] = {wlo[0], wlo[1], wlo[2], whi[0], whi[1], whi[2]};
        static_assert(sizeof box == sizeof v->Words);
        std::memcpy(v->Words, box, sizeof box);
    }
    if (clip == 2) {
        v->Flags |= VIS_CULLED;
        return;
    }
    v->Flags &= ~VIS_CULLED;
    e->Matrix = &f->World[0][0];
    e->Vis = v;
    e->Clip = clip;
    e->Order = *count;
    ++*count;
}

void FileScreenVisual(Visual* v, SceneFrame* f) {
    // The screen's four lists, by 3D and transparency, each with its report
    // when full.
    struct ScreenList {
        RenderEntry* entries;
        int32_t* count;
        const char* expr;
        const char* message;
    };
    static const ScreenList kLists[2][2] = {
        {{SZBufferList, &NSZBuffer, "NSZBuffer<MAX_SCREEN_VISUALS", "Too Many Object On Screen"},
         {TSZBufferList, &NTSZBuffer, "NTSZBuffer<MAX_SCREEN_VISUALS", "Too Many Object On Screen"}},
        {{SZBufferList3d, &NSZBuffer3d, "NSZBuffer3d<MAX_SCREEN_VISUALS", "Too Many 3d Objects On Screen"},
         {TSZBufferList3d, &NTSZBuffer3d, "NTSZBuffer3d<MAX_SCREEN_VISUALS", "Too Many3d  Objects On Screen"}},
    };
    const ScreenList& list = kLists[Screen3D ? 1 : 0][(v->Flags & VIS_TRANSPARENT) != 0 ? 1 : 0];
    RenderEntry* e = Append(list.entries, list.count, MAX_SCREEN_VISUALS, list.expr, list.message);
    int32_t* count = list.count;
    e->Depth = f->World[3][2];
    e->Matrix = &f->World[0][0];
    e->Vis = v;
    e->Clip = ScreenNoClip ? 1 : 3;
    e->Order = Screen3D ? NSZBuffer3d + NTSZBuffer3d : NSZBuffer + NTSZBuffer;
    ++*count;
}

// World = World x billboard with World's translation kept.
void ApplyBillboard(SceneFrame* f, const float (*b)[4]) {
    float t[3] = {f->World[3][0], f->World[3][1], f->World[3][2]};
    float r[16];
    MatrixMultiply(&f->World[0][0], &b[0][0], r);
    std::memcpy(f->World, r, sizeof r);
    f->World[3][0] = t[0];
    f->World[3][1] = t[1];
    f->World[3][2] = t[2];
    std::memcpy(CurWorld, f->World, sizeof CurWorld);
    ConvrenderLoadWorld();
}

// An on-screen group's children in the order they were added (the list
// keeps the newest first): a loaded model's roots in the order of its file,
// so that an overlay's later items come after the plate they lie on.
void CollectInAddedOrder(SceneFrame* c) {
    if (!c) return;
    CollectInAddedOrder(c->NextSibling);
    RenderTreeCollect(c);
}

// A depth as a sort key: a depth that is no number sorts as the farthest, so
// that the order stays a strict one.
float SortDepth(const RenderEntry& e) { return std::isnan(e.Depth) ? HUGE_VALF : e.Depth; }

// By depth, and at equal depth in filing order whichever way the depths go.
int CompareAscending(const void* a, const void* b) {
    const auto& x = *static_cast<const RenderEntry*>(a);
    const auto& y = *static_cast<const RenderEntry*>(b);
    const float dx = SortDepth(x), dy = SortDepth(y);
    if (dx != dy) return dx < dy ? -1 : 1;
    return x.Order < y.Order ? -1 : (x.Order > y.Order ? 1 : 0);
}
int CompareDescending(const void* a, const void* b) {
    const auto& x = *static_cast<const RenderEntry*>(a);
    const auto& y = *static_cast<const RenderEntry*>(b);
    const float dx = SortDepth(x), dy = SortDepth(y);
    if (dx != dy) return dx > dy ? -1 : 1;
    return x.Order < y.Order ? -1 : (x.Order > y.Order ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------- lists

void RenderFrameBegin() {
    NZBuffer = NTZBuffer = NTZBufferB = NTZBufferM = 0;
    NSZBuffer = NTSZBuffer = NSZBuffer3d = NTSZBuffer3d = 0;
    NRenderRoots = 0;
    ForceMatrixLoad = 1;
    ColourKeyState = -1;
    NBlendSaved = 0;
    RenderModeHook();
}

void RenderModeHook() {
    if (CapAlphaBlend) {
        TransparentOnHook = RenderBlendOn;
        TransparentOffHook = RenderBlendOff;
    } else {
        TransparentOnHook = RenderStippleOn;
        TransparentOffHook = RenderStippleOff;
    }
}

void RenderExtraAdd(SceneFrame* frame) {
    if (NRenderRoots >= MAX_RENDER_ROOTS)
        RENDER_FATAL("NRenderRoots<MAX_RENDER_ROOTS", "Maximum number of render roots reached");
    RenderRoots[NRenderRoots++] = frame;
}

void RenderListsBuildAll() {
    NCollide = 0;
    for (int32_t i = 0; i < NRenderRoots; ++i) RenderListsBuild(RenderRoots[i]);
    RenderListSort(ZBufferList, NZBuffer, 1);
    RenderListSort(TZBufferList, NTZBuffer, 0);
    RenderListSort(TZBufferListB, NTZBufferB, 0);
    RenderListSort(TZBufferListM, NTZBufferM, 0);
    RenderListSort(SZBufferList, NSZBuffer, 0);
    RenderListSort(TSZBufferList, NTSZBuffer, 0);
    RenderListSort(SZBufferList3d, NSZBuffer3d, 0);
    RenderListSort(TSZBufferList3d, NTSZBuffer3d, 0);
}

void RenderListsBuild(SceneFrame* root) {
    if (!root) return;
    ScreenGroup = (root->Flags & FRAME_ONSCREEN) ? 1 : 0;
    ScreenNoClip = ScreenGroup && (root->Flags & FRAME_NOCLIP) ? 1 : 0;
    Screen3D = ScreenGroup && (root->Flags & FRAME_ONSCREEN3D) ? 1 : 0;
    CollideWalk = (root->Flags & FRAME_COLLIDE) ? 1 : 0;
    FirstTransform = 1;
    RenderTreeCollect(root);
}

void RenderTreeCollect(SceneFrame* f) {
    if (!f || (f->Flags & FRAME_HIDDEN)) return;
    if (f->Flags & FRAME_SHOW_ONCE) f->Flags |= FRAME_HIDDEN;

    float saved[16];
    std::memcpy(saved, CurWorld, sizeof saved);

    if (f->Flags & FRAME_SHADOW) {
        if (!ShadowMatrixReady()) return;
        if (FirstTransform) std::memcpy(CurWorld, ShadowMatrix, sizeof CurWorld);
        else MatrixMultiply(CurWorld, &ShadowMatrix[0][0], CurWorld);
    } else if (FirstTransform) {
        std::memcpy(CurWorld, f->Local, sizeof CurWorld);
    } else {
        MatrixMultiply(&f->Local[0][0], CurWorld, CurWorld);
    }
    FirstTransform = 0;

    if (f->Flags & FRAME_GROUND_SHADOW) {
        // Flattened onto the ground under the parent: its own rotation and
        // scale, the projected position at height 1.
        float t[16];
        MatrixMultiply(CurWorld, &ShadowMatrix[0][0], t);
        std::memcpy(t, f->Local, 12 * sizeof(float));
        t[13] = 1.0f;
        std::memcpy(CurWorld, t, sizeof CurWorld);
    }
    ConvrenderLoadWorld();
    std::memcpy(f->World, CurWorld, sizeof f->World);

    // A flat overlay already faces the viewer: turning it by the match
    // camera would squash it (the 3D menus' "UpS0_01" and "OkS0" carry the
    // upright-billboard name mark).
    const bool flatOverlay = ScreenGroup && !Screen3D;
    for (Visual* v = f->FirstVisual; v; v = v->NextVisual) {
        if (flatOverlay)
            ;
        else if (v->Flags & VIS_BILLBOARD) ApplyBillboard(f, BillboardFull);
        else if (v->Flags & VIS_BILLBOARD_YAW) ApplyBillboard(f, BillboardYaw);
        if (ScreenGroup) {
            FileScreenVisual(v, f);
            continue;
        }
        if (!(v->Flags & VIS_NO_DRAW)) FileSceneVisual(v, f);
        if (CollideWalk && !(v->Name && v->Name[0] == 'C' && v->Name[1] == '1')) {
            if (NCollide >= MAX_COLLIDE)
                RENDER_FATAL("NCollide<MAX_COLLIDE", "Maximum number of collision objects reached");
            CollideVisuals[NCollide] = v;
            CollideMatrices[NCollide] = &f->World[0][0];
            ++NCollide;
        }
    }
    if (ScreenGroup) CollectInAddedOrder(f->FirstChild);
    else
        for (SceneFrame* c = f->FirstChild; c; c = c->NextSibling) RenderTreeCollect(c);

    std::memcpy(CurWorld, saved, sizeof CurWorld);
    ConvrenderLoadWorld();
}

int32_t VisualClipTest(Visual* v, RenderEntry* entry) {
    if (!v) return 2;
    if (v->Flags & VIS_SHARES_JOINTS) {
        SceneFrame* f = v->Frame;
        Visual* body = (f && f->Parent) ? f->Parent->FirstVisual : nullptr;
        if (body && (body->Flags & VIS_NEAR_CULLED)) {
            body->Flags &= ~VIS_NEAR_CULLED;
            return 2;
        }
    }
    if ((v->Flags & VIS_SCREEN_POS) && v->Frame) {
        float p[4] = {v->Frame->World[3][0], v->Frame->World[3][1], v->Frame->World[3][2], 1.0f};
        float q[4];
        VectorTransform(p, &ViewMatrix[0][0], q);
        float x = q[0], y = q[1], z = q[2];
        if (z < NearZ) {
            x = std::fabs(z) > std::fabs(x) ? x / z : (x < 0 ? -1.0f : 1.0f);
            y = std::fabs(z) > std::fabs(y) ? y / z : (y < 0 ? -1.0f : 1.0f);
            if (ScreenPosCallback) ScreenPosCallback(v, x, y, 1);
        } else {
            x *= ProjScale / z;
            y *= ProjScale / z;
            if (ScreenPosCallback) ScreenPosCallback(v, x, y, 0);
        }
    }
    if (!v->Large || !Viewport3D2) {
        // Sorted by its frame's position, not by what the entry held before.
        if (entry && v->Frame) {
            const float* w = &v->Frame->World[3][0];
            float p[4] = {w[0], w[1], w[2], 1.0f}, q[4], r[4];
            VectorTransform(p, &ViewMatrix[0][0], q);
            VectorTransform(q, &ProjMatrix[0][0], r);
            entry->Depth = r[2];
        }
        return 3;
    }

    const D3DRMBOX& b = v->Box;
    D3DVECTOR in[8];
    for (int i = 0; i < 8; ++i)
        in[i] = {(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
    D3DTLVERTEX out[8];
    D3DHVERTEX h[8];
    D3DTRANSFORMDATA td{};
    td.dwSize = sizeof td;
    td.lpIn = in;
    td.dwInSize = sizeof(D3DVECTOR);
    td.lpOut = out;
    td.dwOutSize = sizeof(D3DTLVERTEX);
    td.lpHOut = h;
    uint32_t offscreen = 0;
    Viewport3D2->TransformVertices(8, &td, D3DTRANSFORM_CLIPPED, &offscreen);
    if (offscreen) return 2;
    if ((v->Flags & VIS_NEAR_CULL) && (td.dwClipUnion & D3DCLIP_FRONT)) {
        v->Flags |= VIS_NEAR_CULLED;
        return 2;
    }
    float sum = 0;
    for (const D3DHVERTEX& hv : h) sum += hv.hz;
    if (entry) entry->Depth = 0.125f * sum;
    return td.dwClipUnion ? 3 : 1;
}

bool ScreenEntryBefore(const RenderEntry& a, const RenderEntry& b) { return CompareDescending(&a, &b) < 0; }

// Entries of equal depth keep the order the walk filed them in, the scene's
// tree order: a flat overlay's items stand at the depth of the plate they
// lie on and are drawn after it.
void RenderListSort(RenderEntry* list, int32_t count, int32_t ascending) {
    if (!list || count < 2) return;
    std::qsort(list, size_t(count), sizeof(RenderEntry), ascending ? CompareAscending : CompareDescending);
}

// ---------------------------------------------------------------- camera

float* CameraSetAngles(float pitch, float yaw) {
    pitch = WrapAngle(pitch);
    yaw = WrapAngle(yaw);
    float ry[16], rx[16];
    MatrixRotationY(ry, yaw);
    MatrixRotationX(rx, pitch);
    MatrixMultiply(ry, rx, &ViewMatrix[0][0]);
    ViewMatrix[3][0] = ViewMatrix[3][1] = ViewMatrix[3][2] = 0.0f;
    ViewMatrix[3][3] = 1.0f;
    LoadView();
    MatrixTranspose(&ViewMatrix[0][0], &BillboardFull[0][0]);
    MatrixTranspose(ry, &BillboardYaw[0][0]);
    LightRefresh();
    return &ViewMatrix[0][0];
}

namespace {
// The camera's position and its three offsets, as both ways of placing it
// take them.
void CameraPlace(const float* position, float a, float b, float c) {
    for (int k = 0; k < 3; ++k) CamPos[k] = position[k];  // position may be CamPos itself
    CamOffsetX = a;
    CamOffsetY = b;
    CamOffsetZ = c;
}
}  // namespace

void CameraSetState(const float* position, float a, float b, float c) {
    CameraPlace(position, a, b, c);
    ViewTranslation();
    LoadView();
}

void CameraGetState(float* matrix, float* position, float* a, float* b, float* c) {
    if (matrix) {
        if (D3DDevice && ViewMatrixHandle) D3DDevice->GetMatrix(ViewMatrixHandle, reinterpret_cast<D3DMATRIX*>(matrix));
        else std::memcpy(matrix, ViewMatrix, sizeof ViewMatrix);
    }
    if (position) std::memcpy(position, CamPos, sizeof CamPos);
    if (a) *a = CamOffsetX;
    if (b) *b = CamOffsetY;
    if (c) *c = CamOffsetZ;
}

void CameraLookAt(const float* position, float a, float b, float c, float* d) {
    CameraPlace(position, a, b, c);
    TabNormalize3D(d);
    const float h = TabLength2D(d[0], d[2]);
    std::memset(ViewMatrix, 0, sizeof ViewMatrix);
    ViewMatrix[3][3] = 1.0f;
    if (h != 0.0f) {
        ViewMatrix[0][0] = d[2] / h;
        ViewMatrix[0][1] = -d[1] * d[0] / h;
        ViewMatrix[0][2] = d[0];
        ViewMatrix[1][1] = h;
        ViewMatrix[1][2] = d[1];
        ViewMatrix[2][0] = -d[0] / h;
        ViewMatrix[2][1] = -d[1] * d[2] / h;
        ViewMatrix[2][2] = d[2];
    } else {
        // Straight up or down: the limit of the rows above for a direction
        // leaning towards +z, instead of a division by zero.
        ViewMatrix[0][0] = 1.0f;
        ViewMatrix[1][2] = d[1];
        ViewMatrix[2][1] = -d[1];
    }
    ViewTranslation();
    LoadView();
    MatrixTranspose(&ViewMatrix[0][0], &BillboardFull[0][0]);
    BillboardFull[0][3] = BillboardFull[1][3] = BillboardFull[2][3] = 0.0f;
    float rx[16];
    MatrixRotationX(rx, TabHeading(h, ViewMatrix[1][2]));
    MatrixMultiply(rx, &BillboardFull[0][0], &BillboardYaw[0][0]);
    if (LightFlag) {
        MainLight.dvDirection.x = h != 0.0f ? ViewMatrix[0][2] * LightHorizLen / h : 0.0f;
        MainLight.dvDirection.z = h != 0.0f ? ViewMatrix[2][2] * LightHorizLen / h : 0.0f;
    }
    LightRefresh();
}

void ProjectionSet(float nearZ, float farZ, float s) {
    NearZ = nearZ;
    FarZ = farZ;
    std::memset(ProjMatrix, 0, sizeof ProjMatrix);
    ProjMatrix[0][0] = ProjMatrix[1][1] = 1.0f / s;
    ProjMatrix[2][2] = farZ / (farZ - nearZ);
    ProjMatrix[3][2] = -nearZ * ProjMatrix[2][2];
    ProjMatrix[2][3] = 1.0f;
    ProjScale = 1.0f / s;
    ProjGiven = s;
    if (D3DDevice && ProjMatrixHandle)
        D3DDevice->SetMatrix(ProjMatrixHandle, reinterpret_cast<const D3DMATRIX*>(ProjMatrix));
}

void ProjectionGet(float* nearZ, float* farZ, float* scale) {
    if (nearZ) *nearZ = NearZ;
    if (farZ) *farZ = FarZ;
    if (scale) *scale = ProjGiven;
}

void CameraYawMatrix(float* out) {
    float v[16];
    if (D3DDevice && ViewMatrixHandle) D3DDevice->GetMatrix(ViewMatrixHandle, reinterpret_cast<D3DMATRIX*>(v));
    else std::memcpy(v, ViewMatrix, sizeof v);
    const float c = v[0], s = v[8];
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = c;
    out[2] = s;
    out[5] = 1.0f;
    out[8] = -s;
    out[10] = c;
    out[15] = 1.0f;
}

void CameraDirToWorld(const float* dir, float* out) {
    float m[16];
    CameraYawMatrix(m);
    float v[4] = {dir[0], 0.0f, dir[1], 0.0f};
    VectorTransform(v, m, out);
}

// ---------------------------------------------------------------- render-state switches

void RenderColourKeyOn() {
    if (ColourKeyState == 1) return;
    ColourKeyState = 1;
    SetRS(D3DRENDERSTATE_COLORKEYENABLE, 1);
    SetRS(D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_NEAREST);
    SetRS(D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_NEAREST);
}

void RenderColourKeyOff() {
    if (ColourKeyState == 0) return;
    ColourKeyState = 0;
    SetRS(D3DRENDERSTATE_COLORKEYENABLE, 0);
    if (FilterLinear()) {
        SetRS(D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_LINEAR);
        SetRS(D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR);
    }
}

void RenderBlendOn() {
    SetSavedRS(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    if (BlendBothSrcAlpha) {
        SetSavedRS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_BOTHSRCALPHA);
    } else {
        SetSavedRS(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
        SetSavedRS(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    if (CapAlphaTest) {
        SetSavedRS(D3DRENDERSTATE_ALPHATESTENABLE, 1);
        SetSavedRS(D3DRENDERSTATE_ALPHAREF, 6);
        SetSavedRS(D3DRENDERSTATE_ALPHAFUNC, D3DCMP_GREATER);
    }
}

// Everything the blend switch changed goes back, the alpha test included:
// left on, it would follow the opaque lists of every later frame.
void RenderBlendOff() {
    SetRS(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    for (int32_t i = NBlendSaved - 1; i >= 0; --i) SetRS(BlendSaved[i].State, BlendSaved[i].Value);
    NBlendSaved = 0;
}
void RenderStippleOn() { SetRS(D3DRENDERSTATE_STIPPLEDALPHA, 1); }
void RenderStippleOff() { SetRS(D3DRENDERSTATE_STIPPLEDALPHA, 0); }

// Small services of the 3D scene between loading and drawing: the scene's
// directional light and ambient colour with a second set used around the
// on-screen lists, the planar shadow projection, pick requests answered by
// the next draw pass, the marks that send a frame's visuals to particular
// lists, copy bodies that share another visual's joints, and freeing a whole
// scene.
#include <cstdlib>
#include <cstring>

#include "engine/anim.h"
#include "engine/convanim_internal.h"
#include "engine/convbuild_internal.h"
#include "engine/convlight_internal.h"
#include "engine/convrender.h"
#include "engine/convrender_internal.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/material.h"
#include "engine/maths.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"
#include "engine/texanim.h"
#include "engine/tmdict.h"

// Keeps two sets of light settings, main and alternate, and sends one of them to the single
// SceneLight when LightAltUse switches; SceneLightOn records whether that light is attached to the
// viewport. The remaining functions mostly leave state for other passes to read: a shadow matrix,
// a pick rectangle, flag bits on frames and visuals, a joint map. FreeScene releases the scene's
// objects and resets the light and pick state, so pointers to visuals, frames or the light
// obtained earlier must not be used after it.
D3DLIGHT2 MainLight;
static D3DLIGHT2 AltLight;
IDirect3DLight* SceneLight = nullptr;
int32_t SceneLightOn = 0;
static uint32_t AmbientColour = 0, AmbientColourAlt = 0;
int32_t LightAltOn = 0;
int32_t LightFlag = 0;
float LightHorizLen = 0;

namespace {

// Gives 0xAARRGGBB, the order D3D expects: 255, 128, 0 with alpha 255 becomes 0xFFFF8000. Channels
// are masked, not clamped, so 256 wraps to 0.
uint32_t PackColour(int32_t r, int32_t g, int32_t b, int32_t a) {
    return uint32_t(a & 0xFF) << 24 | uint32_t(r & 0xFF) << 16 | uint32_t(g & 0xFF) << 8 | uint32_t(b & 0xFF);
}

void FillDirectional(D3DLIGHT2& l, float r, float g, float b, float a, float dx, float dy, float dz) {
    std::memset(&l, 0, sizeof l);
    l.dwSize = D3DLIGHT_SIZE_V1;
    l.dltType = D3DLIGHT_DIRECTIONAL;
    l.dcvColor = {r, g, b, a};
    l.dvDirection = {dx, dy, dz};
    l.dvAttenuation0 = 1.0f;
}

}  // namespace

// ---------------------------------------------------------------- lights

void AmbientLightSet(int32_t r, int32_t g, int32_t b, int32_t a) {
    // Stored as well as sent, so that LightAltUse(0) can put it back.
    AmbientColour = PackColour(r, g, b, a);
    if (D3DDevice2) D3DDevice2->SetLightState(D3DLIGHTSTATE_AMBIENT, AmbientColour);
}

// The first light created becomes SceneLight; a later one reaches only its slot. No reference is
// added for either pointer, so when both hold the same light, the one release in FreeScene ends it
// for both. The slot receives null if no light could be made.
void DirectionalLightCreate(float r, float g, float b, float a, float dx, float dy, float dz, IDirect3DLight** slot) {
    FillDirectional(MainLight, r, g, b, a, dx, dy, dz);
    IDirect3DLight* light = nullptr;
    if (D3D) D3D->CreateLight(&light, nullptr);
    if (light) light->SetLight(&MainLight);
    if (slot) *slot = light;
    if (!SceneLight) SceneLight = light;
    LightEnable(1, 1);
    LightFlag = 0;
    LightHorizLen = TabLength2D(dx, dz);
}

void LightEnable(int32_t on, int32_t force) {
    // Forcing sets the flag to the opposite of the request, so the matching branch below runs even
    // when the flag already agreed.
    if (force) SceneLightOn = on ? 0 : 1;
    if (!SceneLight || !Viewport3D2) return;
    if (on && !SceneLightOn) {
        Viewport3D2->AddLight(SceneLight);
        SceneLightOn = 1;
    } else if (!on && SceneLightOn) {
        Viewport3D2->DeleteLight(SceneLight);
        SceneLightOn = 0;
    }
}

// Detaches the light from the viewport before dropping the reference. It resets no globals, so
// callers clear SceneLight themselves.
void LightRelease(IDirect3DLight* light) {
    if (!light) return;
    if (Viewport3D2) Viewport3D2->DeleteLight(light);
    light->Release();
}

void LightFlagSet() { LightFlag = 1; }

// Sends MainLight again after its fields have changed. While the alternate set is in use nothing
// is sent, since LightAltUse(0) sends MainLight anyway.
void LightRefresh() {
    if (!LightAltOn && SceneLight) SceneLight->SetLight(&MainLight);
}

void LightAmbientAltSet(int32_t r, int32_t g, int32_t b, int32_t a) { AmbientColourAlt = PackColour(r, g, b, a); }

// Only stores the values: they reach the device at the next switch to the alternate set.
void LightDirectionalAltSet(float r, float g, float b, float a, float dx, float dy, float dz) {
    FillDirectional(AltLight, r, g, b, a, dx, dy, dz);
}

void LightAltUse(int32_t on) {
    // Reduced to 0 or 1 so that any nonzero request compares equal to the stored state.
    on = on ? 1 : 0;
    if (LightAltOn == on) return;
    LightAltOn = on;
    if (SceneLight) SceneLight->SetLight(on ? &AltLight : &MainLight);
    if (D3DDevice2) D3DDevice2->SetLightState(D3DLIGHTSTATE_AMBIENT, on ? AmbientColourAlt : AmbientColour);
}

// ---------------------------------------------------------------- shadow

void ShadowMatrixSet(float lx, float ly, float lz, float h) {
    // A light with no downward part casts no shadow on the ground plane:
    // keep the projection already in force.
    if (ly == 0.0f) return;
    // Sideways shift per unit of height along the light's direction. A light of (1, -2, 0) gives a
    // = 0.5, so with h = 0 a point at height 10 moves 5 along x.
    const float a = -lx / ly, b = -lz / ly;
    std::memset(ShadowMatrix, 0, sizeof ShadowMatrix);
    ShadowMatrix[0][0] = 1.0f;
    ShadowMatrix[1][0] = a;
    // A hundredth of the height is kept, so the flattened shape still has its higher points above
    // its lower ones.
    ShadowMatrix[1][1] = 0.01f;
    ShadowMatrix[1][2] = b;
    ShadowMatrix[2][2] = 1.0f;
    // Cancels the shift at height h, so points on the plane keep their x and z.
    ShadowMatrix[3][0] = -a * h;
    ShadowMatrix[3][1] = h;
    ShadowMatrix[3][2] = -b * h;
    ShadowMatrix[3][3] = 1.0f;
}

// The scene reset leaves only the last element set; a projection always
// keeps x.
bool ShadowMatrixReady() { return ShadowMatrix[0][0] != 0.0f; }

// ---------------------------------------------------------------- picking

void PickRequest(int32_t x, int32_t y) {
    // Only one request is held: a newer one replaces the rectangle of an older one still waiting.
    PickPending = 1;
    PickRect = {x, y, x, y};
}

// Clears the hit as it is read, so each is handed out once; null means there is none.
Visual* PickResultTake() {
    Visual* v = PickHit;
    PickHit = nullptr;
    return v;
}

// Works from PickedVisual, not PickHit, so taking the result does not affect it. Without a picked
// visual, out is left untouched.
void PickedObjectCenter(float* out) {
    Visual* v = PickedVisual;
    if (!v || !out) return;
    float c[4] = {(v->Box.min.x + v->Box.max.x) * 0.5f, (v->Box.min.y + v->Box.max.y) * 0.5f,
                  (v->Box.min.z + v->Box.max.z) * 0.5f, 1.0f};
    if (v->Frame) VectorTransform(c, &v->Frame->World[0][0], out);
    else std::memcpy(out, c, 3 * sizeof(float));
}

// ---------------------------------------------------------------- marks

void FrameSetOnScreen(SceneFrame* frame, int32_t second) {
    if (!frame) return;
    frame->Flags |= FRAME_ONSCREEN;
    // The bit is only ever added here: a later call with a nonzero second does not remove it.
    if (second == 0) frame->Flags |= FRAME_NOCLIP;
}

void FrameSetOnScreen3D(SceneFrame* frame, int32_t second) {
    FrameSetOnScreen(frame, second);
    if (frame) frame->Flags |= FRAME_ONSCREEN3D;
}

void SceneFrameSetCollide(int32_t on, int32_t index) {
    if (index < 0 || index >= NRFrames || !RFrames[index]) return;
    if (on) RFrames[index]->Flags |= FRAME_COLLIDE;
    else RFrames[index]->Flags &= ~FRAME_COLLIDE;
}

void VisualSetFlag8(Visual* visual) {
    if (visual) visual->Flags |= VIS_PICKABLE;
}

// Neither this nor VisualModeB clears the other's flag, so a visual given both carries both.
void VisualModeA(Visual* visual) {
    if (!visual) return;
    visual->Flags |= VIS_BILLBOARD;
    visual->Large = 0;
}

void VisualModeB(Visual* visual) {
    if (!visual) return;
    visual->Flags |= VIS_BILLBOARD_YAW;
    visual->Large = 0;
}

void FrameAttachMarked(SceneFrame* parent, SceneFrame* child) {
    if (!child) return;
    child->Flags |= FRAME_GROUND_SHADOW;
    FrameAddChild(child, parent);
}

// Hangs the visual on a new frame below the body's frame and matches its joints by name. The body
// must already be the first visual of that frame, and each joint of the copy needs a namesake
// there, or FatalError is called.
SceneFrame* VisualShareSkeleton(float scale, Visual* visual, SceneFrame* frame) {
    if (!visual || !frame) FatalError("found", "conv", __LINE__, "", "");
    SceneFrame* copy = FrameCreate(visual->Name ? visual->Name : "");
    FrameAddChild(copy, frame);
    FrameAddVisual(visual, copy);
    copy->Flags |= FRAME_SHADOW;
    // CollisionPick skips visuals with this flag, so the copy is not hit as well as the body.
    visual->Flags |= VIS_SHARES_JOINTS;
    // Its own joint handles give way to the body's.
    if ((visual->Owns & OWN_MATRIX_HANDLES) && D3DDevice && visual->MatrixSerial == Device3DSerial)
        for (int32_t i = 0; i < visual->NMatrices; ++i)
            if (visual->Matrices[i]) D3DDevice->DeleteMatrix(visual->Matrices[i]);
    visual->Owns &= ~OWN_MATRIX_HANDLES;
    copy->Local[0][0] = scale;
    // Each of the copy's joints takes the body's joint of the same name: the
    // draw pass loads the body's pose into the copy's own matrix handles.
    Visual* body = frame->FirstVisual;
    // A visual shared before still has its old map, sized for itself alone; without joints the map
    // stays null.
    std::free(visual->JointMap);
    visual->JointMap = nullptr;
    if (visual->NMatrices > 0) {
        visual->JointMap = static_cast<int32_t*>(std::calloc(size_t(visual->NMatrices), sizeof(int32_t)));
        if (!visual->JointMap) FatalError("JointMap!=NULL", "conv", __LINE__, "Out of Memory Error", "");
    }
    for (int32_t i = 0; i < visual->NMatrices; ++i) {
        bool found = false;
        for (int32_t j = 0; body && visual->MatrixNames && j < body->NMatrices && !found; ++j) {
            if (visual->MatrixNames[i] && body->MatrixNames && body->MatrixNames[j] &&
                std::strcmp(visual->MatrixNames[i], body->MatrixNames[j]) == 0) {
                // Copy joints hip, knee against body joints root, hip, knee give the map 1, 2.
                // With duplicate names in the body the first one wins.
                visual->JointMap[i] = j;
                found = true;
            }
        }
        if (!found) FatalError("found", "conv", __LINE__, "", "");
    }
    return copy;
}

// ---------------------------------------------------------------- freeing

namespace {

// The argument is passed on as the place from which animations are freed, so 0 keeps none.
void FreeScene(int32_t keepAnimations) {
    SceneModeWord = 0;
    TexAnimationFreeAll();
    AnimationFreeFrom(keepAnimations);
    TexturesFreeAll();
    MaterialsFreeAll();
    VisualsReleaseAll();
    FramesReleaseAll();
    if (SceneLight) {
        LightRelease(SceneLight);
        SceneLight = nullptr;
    }
    SceneLightOn = 0;
    // Left at 1, the next LightAltUse(1) would return early and the new light would never get the
    // alternate settings.
    LightAltOn = 0;
    // Nothing may keep pointing at the freed visuals and frames.
    PickHit = PickedVisual = nullptr;
    PickPending = 0;
    RenderFrameBegin();
    // CollisionPick walks its list up to this count, so zero keeps it off the freed visuals.
    NCollide = 0;
}

}  // namespace

void SceneFreeAll() { FreeScene(0); }
void SceneFreeKeepBase() { FreeScene(NAllAnimationsBase); }

// Clearing the pointer after the release makes FreeScene pass over its own release, so the light
// is released once.
void SceneShutdown() {
    if (SceneLight) {
        LightRelease(SceneLight);
        SceneLight = nullptr;
    }
    SceneFreeAll();
}

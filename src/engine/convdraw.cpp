// The draw pass: every listed visual executed through the device, list by
// list, with its world and joint matrices loaded, its texture substitutions
// and texture-animation frames swapped in for the call, its light switched,
// and a pending pick answered.
#include <cstring>

#include "engine/convbuild_internal.h"
#include "engine/convdraw_internal.h"
#include "engine/convrender.h"
#include "engine/convrender_internal.h"
#include "engine/gint.h"
#include "engine/gint_internal.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"
#include "engine/texanim.h"

static float* LastWorldMatrix = nullptr;
uint8_t ForceMatrixLoad = 1;
void (*TransparentOnHook)() = RenderBlendOn;
void (*TransparentOffHook)() = RenderBlendOff;

namespace {

void Execute(IDirect3DExecuteBuffer* buffer, uint32_t flags) {
    if (buffer && D3DDevice && Viewport3D) D3DDevice->Execute(buffer, Viewport3D, flags);
}

void SetMatrix(D3DMATRIXHANDLE h, const float* m) {
    if (h && m && D3DDevice) D3DDevice->SetMatrix(h, reinterpret_cast<const D3DMATRIX*>(m));
}

void SwapHandles(D3DTEXTUREHANDLE a, D3DTEXTUREHANDLE b) {
    if (!D3DDevice2 || a == b) return;
    D3DDevice2->SwapTextureHandles(D3DTextureFromHandle(a), D3DTextureFromHandle(b));
}

void SwapSubstitutions(Visual* v) {
    if (!D3DDevice2) return;
    for (int32_t i = 0; i < v->NVariableTextures; ++i)
        D3DDevice2->SwapTextureHandles(v->VariableTextures[i].Variable, v->VariableTextures[i].Replacement);
}

bool ShowsFrame(const TexAnimation* t) { return t->CurFrame > 0 && t->CurFrame < t->NFrames && t->Frames; }

// Texture-animation frames in (forward) or back out.
void SwapAnimationFrames(Visual* v, bool forward) {
    for (TexAnimation* t = v->TexAnimations; t; t = t->Next) {
        if (!ShowsFrame(t)) continue;
        SwapHandles(t->Frames[0], t->Frames[t->CurFrame]);
        if (forward && t->NCues > 0 && t->Cues) {
            // The first cue past the frame shown, searched again from the
            // start when the frame went back.
            if (t->CueIndex < 0 || t->CueIndex >= t->NCues || t->Cues[t->CueIndex] >= t->CurFrame) t->CueIndex = 0;
            while (t->CueIndex < t->NCues && t->Cues[t->CueIndex] <= t->CurFrame) ++t->CueIndex;
        }
    }
}

// Joint j of the key block (12 floats: three rotation rows and the
// translation) into the visual's matrix handle of that joint; record 0 is the
// frame's own transform.
void LoadJoints(Visual* v) {
    if (!v->CurrentJoints || !v->Matrices || !D3DDevice) return;
    const float* block = static_cast<const float*>(v->CurrentJoints);
    for (int32_t j = 1; j <= v->NMatrices; ++j) {
        // A copy body reads its body's joint of the same name.
        const float* r = block + 12 * (v->JointMap ? v->JointMap[j - 1] + 1 : j);
        D3DMATRIX m{r[0], r[1], r[2], 0.0f, r[3], r[4], r[5], 0.0f, r[6], r[7], r[8], 0.0f, r[9], r[10], r[11], 1.0f};
        if (v->Matrices[j - 1]) D3DDevice->SetMatrix(v->Matrices[j - 1], &m);
    }
}

void PickVisual(Visual* v) {
    if (!D3DDevice || !Viewport3D) return;
    if (D3DDevice->Pick(v->ExecBuffer, Viewport3D, 0, &PickRect) != D3D_OK) return;
    uint32_t n = 0;
    D3DDevice->GetPickRecords(&n, nullptr);
    if (n == 0) return;
    D3DPICKRECORD first{};
    uint32_t one = 1;
    D3DDevice->GetPickRecords(&one, &first);
    PickHit = PickedVisual = v;
    PickDepth = first.dvZ * 2.0f;
    PickPending = 0;
}

void TransparentList(RenderEntry* list, int32_t count) {
    if (count <= 0) return;
    if (TransparentOnHook) TransparentOnHook();
    RenderListDraw(list, count);
    if (TransparentOffHook) TransparentOffHook();
}

// The flat on-screen lists, drawn with no depth test, so their order is the
// picture: both lists as one, farthest first and equal depths in the order
// they were filed, each run of transparent entries between the transparent
// hooks. A button blended over its plate at the plate's depth thus shows.
void ScreenListsDraw(RenderEntry* t, int32_t nt, RenderEntry* o, int32_t no) {
    int32_t i = 0, j = 0;
    while (i < nt || j < no) {
        if (j >= no || (i < nt && ScreenEntryBefore(t[i], o[j]))) {
            int32_t k = i + 1;
            while (k < nt && (j >= no || ScreenEntryBefore(t[k], o[j]))) ++k;
            TransparentList(t + i, k - i);
            i = k;
        } else {
            int32_t k = j + 1;
            while (k < no && (i >= nt || ScreenEntryBefore(o[k], t[i]))) ++k;
            RenderListDraw(o + j, k - j);
            j = k;
        }
    }
}

}  // namespace

void RenderListDraw(RenderEntry* list, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        RenderEntry& e = list[i];
        Visual* v = e.Vis;
        if (!v) continue;
        if (e.Matrix) {
            if (ForceMatrixLoad || e.Matrix != LastWorldMatrix) {
                LastWorldMatrix = e.Matrix;
                SetMatrix(WorldHandleA, e.Matrix);
                SetMatrix(WorldHandleB, e.Matrix);
                ForceMatrixLoad = 0;
            } else {
                SetMatrix(WorldHandleB, e.Matrix);
            }
        }
        if (v->Flags & VIS_COLOURKEY) RenderColourKeyOn();
        else RenderColourKeyOff();
        LightEnable((v->Flags & VIS_UNLIT) ? 0 : 1, 0);
        SwapSubstitutions(v);
        SwapAnimationFrames(v, true);
        LoadJoints(v);
        if (v->CallbackA) v->CallbackA(v);
        if (!(v->Flags & VIS_HIDDEN) && v->ExecBuffer) {
            Execute(v->ExecBuffer, e.Clip == 3 ? D3DEXECUTE_CLIPPED : D3DEXECUTE_UNCLIPPED);
            v->ExecBuffer->GetExecuteData(&v->ExecData);
            if (PickPending && (v->Flags & VIS_PICKABLE)) PickVisual(v);
        }
        SwapAnimationFrames(v, false);
        SwapSubstitutions(v);
        if (v->CallbackB) {
            SetMatrix(WorldHandleB, LastWorldMatrix);
            v->CallbackB(v);
        }
    }
}

void SceneDraw() {
    if (D3DDevice2) {
        D3DSTATUS zero{};
        D3DDevice2->SetClipStatus(&zero);
    }
    Execute(TransformExecBuffer, D3DEXECUTE_UNCLIPPED);
    RenderListDraw(ZBufferList, NZBuffer);
    // The frame's extra roots were filed into the lists above; only the
    // keying switches remain of their own pass.
    RenderColourKeyOn();
    RenderColourKeyOff();
    TransparentList(TZBufferListB, NTZBufferB);
    TransparentList(TZBufferListM, NTZBufferM);
    TransparentList(TZBufferList, NTZBuffer);

    const bool screen = NSZBuffer || NTSZBuffer || NSZBuffer3d || NTSZBuffer3d;
    if (screen) {
        Execute(IdentityExecBuffer, D3DEXECUTE_UNCLIPPED);
        LightAltUse(1);
    }
    if (NSZBuffer3d || NTSZBuffer3d) {
        if (Viewport3D) Viewport3D->Clear(1, &ViewportRect, D3DCLEAR_ZBUFFER);
        TransparentList(TSZBufferList3d, NTSZBuffer3d);
        RenderListDraw(SZBufferList3d, NSZBuffer3d);
    }
    if (NSZBuffer || NTSZBuffer) {
        if (D3DDevice2) D3DDevice2->SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
        ScreenListsDraw(TSZBufferList, NTSZBuffer, SZBufferList, NSZBuffer);
        if (D3DDevice2) D3DDevice2->SetRenderState(D3DRENDERSTATE_ZENABLE, 1);
    }
    if (screen) {
        LightAltUse(0);
        Execute(TransformExecBuffer, D3DEXECUTE_UNCLIPPED);
    }
}

void SceneRenderStatesInit() {
    if (!D3DDevice2) return;
    const D3DDEVICEDESC& d = Dev3DHardware ? D3DDeviceList.HardwareDesc : D3DDeviceList.SoftwareDesc;
    const D3DPRIMCAPS& tri = d.dpcTriCaps;
    if (Dev3DHardware) {
        BlendBothSrcAlpha = (tri.dwSrcBlendCaps & D3DPBLENDCAPS_BOTHSRCALPHA) ? 1 : 0;
        RenderModeHook();
    }
    auto rs = [](uint32_t s, uint32_t v) { D3DDevice2->SetRenderState(s, v); };
    if (tri.dwTextureFilterCaps & D3DPTFILTERCAPS_LINEAR) {
        rs(D3DRENDERSTATE_TEXTUREMIN, D3DFILTER_LINEAR);
        rs(D3DRENDERSTATE_TEXTUREMAG, D3DFILTER_LINEAR);
    }
    rs(D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1);
    rs(D3DRENDERSTATE_ZENABLE, 1);
    if (tri.dwZCmpCaps & D3DPCMPCAPS_LESS) rs(D3DRENDERSTATE_ZFUNC, D3DCMP_LESS);
    if (tri.dwRasterCaps & D3DPRASTERCAPS_ANTIALIASSORTINDEPENDENT)
        rs(D3DRENDERSTATE_ANTIALIAS, D3DANTIALIAS_SORTINDEPENDENT);
    if (tri.dwRasterCaps & D3DPRASTERCAPS_SUBPIXEL) rs(D3DRENDERSTATE_SUBPIXEL, 1);
    else if (tri.dwRasterCaps & D3DPRASTERCAPS_SUBPIXELX) rs(D3DRENDERSTATE_SUBPIXELX, 1);
    if (tri.dwTextureBlendCaps & D3DPTBLENDCAPS_DECAL) rs(D3DRENDERSTATE_TEXTUREMAPBLEND, D3DTBLEND_MODULATE);
}

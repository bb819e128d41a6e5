// The trail effect.
#include "engine/mblare.h"

#include <cstdlib>
#include <cstring>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/convbuild_internal.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/mblare_internal.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"
#include "engine/timer.h"
#include "engine/tmdict.h"

// Reports without testing: each caller checks the condition itself, and expr is only its text.
#define MBLARE_FATAL(expr, message, detail) FatalError(expr, "mblare.cpp", __LINE__, message, detail)

// Only the first NPendingMBlare entries are in use.
MBlareTextureEntry MBlareTextures[MAX_MBLARE_TEXTURES];
int32_t NPendingMBlare = 0;
Visual* DefaulTMBlareObj = nullptr;
// Scratch space that each Draw call refills.
static uint16_t MBlareIndices[MBLARE_INDICES];

namespace {

// Without a device the result is a zero matrix, so callers never read uninitialised floats.
void GetMatrix(D3DMATRIXHANDLE handle, float* out) {
    D3DMATRIX m{};
    if (D3DDevice) D3DDevice->GetMatrix(handle, &m);
    std::memcpy(out, &m, sizeof m);
}

// The sampled point in world space: through the joint's matrix when the
// trail has a joint, then the visual's world matrix.
void SamplePoint(const MBlareRecord* r, float* out) {
    float world[16], m[16];
    GetMatrix(WorldHandleB, world);
    if (r->Joint) {
        float joint[16];
        GetMatrix(r->Joint, joint);
        MatrixMultiply(joint, world, m);
    } else {
        std::memcpy(m, world, sizeof m);
    }
    // The fourth component 1 makes VectorTransform add the translation row.
    const float p[4] = {r->Point[0], r->Point[1], r->Point[2], 1.0f};
    float w[4];
    VectorTransform(p, m, w);
    out[0] = w[0];
    out[1] = w[1];
    out[2] = w[2];
}

// Writes only the offset from the strip's centre line. AddSegment adds the position afterwards
// with MoveVertex, so one offset can serve two pairs.
void SetVertex(D3DLVERTEX& v, const float* side, float scale, uint32_t colour) {
    v.x = side[0] * scale;
    v.y = side[1] * scale;
    v.z = side[2] * scale;
    v.color = colour;
    v.specular = 0;
}

void MoveVertex(D3DLVERTEX& v, const float* p) {
    v.x += p[0];
    v.y += p[1];
    v.z += p[2];
}

// Writes the vertex pair at index VertexCount for the new sample p. The caller checks beforehand
// that there is room and raises VertexCount afterwards.
void AddSegment(MBlareRecord* r, const float* view, const float* p) {
    const int32_t c = r->VertexCount;
    float d1[3], d2[3], n[3];
    for (int i = 0; i < 3; ++i) {
        d1[i] = r->CurPoint[i] - r->PrevPoint[i];
        d2[i] = p[i] - r->CurPoint[i];
    }
    if (r->CameraFacing) {
        // The third column of the view matrix is the viewing axis in world space, so the strip
        // widens across the line of sight. Otherwise the normal of the plane through the last two
        // segments is used.
        n[0] = view[2];
        n[1] = view[6];
        n[2] = view[10];
    } else {
        VectorCross(d2, d1, n);
    }
    // Nearly collinear samples keep the last widening direction.
    if (TabLength3D(n) >= TabLength3D(d1) * TabLength3D(d2) * 0.01f) {
        float side[3];
        VectorCross(d2, n, side);
        TabNormalize3D(side);
        std::memcpy(r->Side, side, sizeof side);
    }
    SetVertex(r->Vertices[c], r->Side, r->Width, r->Colour);
    SetVertex(r->Vertices[c + 1], r->Side, -r->Width, r->Colour);
    // The first segment also fills the pair reserved at 0 and 1, placed at the oldest sample. The
    // copy has to come before the new pair is moved to p, while it still holds bare offsets.
    if (c == 2) {
        r->Vertices[0] = r->Vertices[c];
        r->Vertices[1] = r->Vertices[c + 1];
        MoveVertex(r->Vertices[0], r->PrevPoint);
        MoveVertex(r->Vertices[1], r->PrevPoint);
    }
    MoveVertex(r->Vertices[c], p);
    MoveVertex(r->Vertices[c + 1], p);
}

// Runs from the newest pair back to the oldest, so the texture start stays at the moving end. With
// VStep 0.1, FirstVertex 0 and six vertices, the pairs get 0, 0.1 and 0.2.
void TextureCoordinates(MBlareRecord* r) {
    float v = static_cast<float>(r->FirstVertex / 2) * r->VStep;
    for (int32_t i = r->VertexCount - 2; i >= r->FirstVertex; i -= 2) {
        r->Vertices[i].tu = 0.05f;
        r->Vertices[i].tv = v;
        r->Vertices[i + 1].tu = 0.95f;
        r->Vertices[i + 1].tv = v;
        v += r->VStep;
    }
}

void Draw(MBlareRecord* r) {
    const int32_t n = r->VertexCount - r->FirstVertex;
    if (n < 3 || D3DDevice == nullptr || D3DDevice2 == nullptr) return;
    static const D3DMATRIX identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The vertices are already in world space, so a world matrix left in place would transform
    // them a second time.
    D3DDevice->SetMatrix(WorldHandleB, &identity);
    // Forward and back again: the strip shows from both sides.
    for (int32_t i = 0; i < n; ++i) MBlareIndices[i] = static_cast<uint16_t>(i);
    // For n = 4 the list is 0 1 2 3 2 1 0, which is 2n - 1 indices. They count from FirstVertex,
    // because the vertex pointer passed below starts there.
    for (int32_t i = 0; i < n - 1; ++i) MBlareIndices[n + i] = static_cast<uint16_t>(n - 2 - i);
    D3DDevice2->SetRenderState(D3DRENDERSTATE_TEXTUREHANDLE, r->Texture);
    D3DDevice2->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, D3DVT_LVERTEX, &r->Vertices[r->FirstVertex],
                                     static_cast<uint32_t>(n), MBlareIndices, static_cast<uint32_t>(2 * n - 1),
                                     D3DDP_DONOTUPDATEEXTENTS);
}

}  // namespace

void MBlareCreate(Visual* visual) {
    if (visual == nullptr || visual->MBlare != nullptr) return;
    visual->MBlare = static_cast<MBlareRecord*>(std::calloc(1, sizeof(MBlareRecord)));
    if (visual->MBlare == nullptr) MBLARE_FATAL("lpOb->MBlare!=NULL", "Out of Memory Error", "");
    const char* name = visual->Name ? visual->Name : "";
    const size_t len = std::strlen(name);
    // The fifth character of the name picks the callback slot and the sixth the camera-facing
    // mode, each by a '<'. A name such as "abcd<<" selects both; the length tests keep short names
    // from being read past their end.
    if (len > 4 && name[4] == '<') VisualSetCallbackA(visual, MBlareUpdate);
    else VisualSetCallbackB(visual, MBlareUpdate);
    if (len > 5 && name[5] == '<') visual->MBlare->CameraFacing = 1;
}

void MBlareFree(Visual* visual) {
    if (visual == nullptr) return;
    // Freed with its visual, the default trail visual is gone as well.
    if (visual == DefaulTMBlareObj) DefaulTMBlareObj = nullptr;
    std::free(visual->MBlare);
    visual->MBlare = nullptr;
}

void MBlareSetDefaultObj(Visual* visual) { DefaulTMBlareObj = visual; }

// Stores the trail settings in the animation; MBlareAnimStep copies them to a visual when a trail
// starts. A count of 0 is accepted and leaves the trail off.
void MBlareStripAdd(Animation* an, float start, float end, int32_t nStrips, D3DMATRIXHANDLE joint, uint32_t colour,
                    D3DTEXTUREHANDLE texture, float width, const float* point) {
    if (nStrips >= MAX_STRIPS) MBLARE_FATAL("NStrips<MAX_STRIPS", "Too many MBlare strips", "");
    if (nStrips < 0) MBLARE_FATAL("NStrips>=0", "Wrong number of MBlare strips", "");
    const float first = an->InitKey;
    // Time of the last key: 11 keys spaced 2 apart from 0 end at 20, so a requested end of 25
    // becomes 20.
    const float last = static_cast<float>(an->NKeys - 1) * an->KeyTime + an->InitKey;
    an->TrailStart = start < first ? first : start;
    an->TrailEnd = end > last ? last : end;
    an->TrailStrips = nStrips;
    an->TrailParamA = colour;
    an->TrailParamB = texture;
    an->TrailParamC = joint;
    an->TrailParamD = width;
    an->TrailData[0] = point[0];
    an->TrailData[1] = point[1];
    an->TrailData[2] = point[2];
    an->TrailData[3] = 1.0f;
}

void MBlareTextureQueue(Animation* an, const char* textureName, const char* jointName) {
    // A repeated request is dropped before the capacity check, so it is harmless even when the
    // queue is full. The comparison stops at the stored length, so a name cut short on entry still
    // matches itself.
    for (int32_t i = 0; i < NPendingMBlare; ++i) {
        const MBlareTextureEntry& e = MBlareTextures[i];
        if (e.An == an && std::strncmp(e.Name, textureName, sizeof e.Name - 1) == 0 &&
            std::strncmp(e.Joint, jointName, sizeof e.Joint - 1) == 0)
            return;
    }
    if (NPendingMBlare >= MAX_MBLARE_TEXTURES)
        MBLARE_FATAL("NPendingMBlare<MAX_MBLARE_TEXTURES", "Maximum MBlare texture exceeded", "");
    MBlareTextureEntry& e = MBlareTextures[NPendingMBlare++];
    std::memset(&e, 0, sizeof e);
    std::strncpy(e.Name, textureName, sizeof e.Name - 1);
    std::strncpy(e.Joint, jointName, sizeof e.Joint - 1);
    e.An = an;
}

D3DTEXTUREHANDLE MBlareTextureLoad(const char* name) {
    IDirectDrawSurface* surface = nullptr;
    IDirect3DTexture2* texture = nullptr;
    return TextureDictAdd(name, &surface, &texture);
}

// Overwrites the texture and joint of each queued animation, so the default visual must be set
// first, even for entries without a joint. Entries stay queued afterwards.
void MBlareTexturesResolve() {
    if (NPendingMBlare > MAX_MBLARE_TEXTURES)
        MBLARE_FATAL("NPendingMBlare<=MAX_MBLARE_TEXTURES", "Maximum MBlare texture exceeded", "");
    for (int32_t i = 0; i < NPendingMBlare; ++i) {
        MBlareTextureEntry& e = MBlareTextures[i];
        e.An->TrailParamB = MBlareTextureLoad(e.Name);
        if (DefaulTMBlareObj == nullptr) MBLARE_FATAL("DefaulTMBlareObj!=NULL", "Invalid Obj for MBlare", "");
        // A leading '%' means no joint: the zero handle makes SamplePoint use the world matrix
        // alone.
        if (e.Joint[0] == '%') {
            e.An->TrailParamC = 0;
        } else {
            e.An->TrailParamC = VisualFindMatrix(e.Joint, DefaulTMBlareObj);
            if (e.An->TrailParamC == 0)
                MBLARE_FATAL("MBlareTextures[i].An->Joint!=NULL", "Invalid joint for MBlare", e.Joint);
        }
    }
}

// Closes the gaps in place and keeps the order. Entries hold bare animation pointers that
// MBlareTexturesResolve writes through, so an animation must be removed here before it is freed.
void MBlareForget(Animation* an) {
    int32_t kept = 0;
    for (int32_t i = 0; i < NPendingMBlare; ++i)
        if (MBlareTextures[i].An != an) MBlareTextures[kept++] = MBlareTextures[i];
    NPendingMBlare = kept;
}

void MBlareReset() {
    NPendingMBlare = 0;
    DefaulTMBlareObj = nullptr;
}

// Decides when a trail starts and stops; MBlareUpdate does the sampling and drawing.
void MBlareAnimStep(Animation* an, Visual* visual, float t) {
    if (an->TrailStrips <= 0 || visual == nullptr || visual->MBlare == nullptr || !(visual->Flags & VIS_TRAIL)) return;
    MBlareRecord* r = visual->MBlare;
    // Time running backwards, as when an animation loops, ends the old trail; the same call may
    // then start a new one.
    if (t < r->Time || t < an->TrailStart) r->State = MBLARE_IDLE;
    r->Time = t;
    if (an->TrailEnd != 0.0f) r->Driven = 1;
    if (r->State == MBLARE_IDLE && an->TrailStart <= t && t < an->TrailEnd) {
        r->State = MBLARE_STARTING;
        r->NextSample = t;
        // A window from 10 to 20 with 5 strips gives a Step of 2 and a VStep of 0.2.
        r->Step = (an->TrailEnd - an->TrailStart) / static_cast<float>(an->TrailStrips);
        r->Joint = an->TrailParamC;
        r->Colour = an->TrailParamA;
        r->Texture = an->TrailParamB;
        r->Width = an->TrailParamD;
        // Points into the animation instead of copying, so the animation must outlive the running
        // trail.
        r->Point = an->TrailData;
        r->VStep = 1.0f / static_cast<float>(an->TrailStrips);
    } else if (r->State == MBLARE_RUNNING && t > an->TrailEnd) {
        r->State = MBLARE_IDLE;
    }
}

void MBlareUpdate(Visual* visual) {
    if (visual == nullptr || visual->MBlare == nullptr) return;
    // Returns before Driven is cleared, so a trail is held as it is rather than ended.
    if (PlaySuspended || ReplayMode) return;
    MBlareRecord* r = visual->MBlare;
    float view[16];
    GetMatrix(ViewMatrixHandle, view);
    switch (r->State) {
    case MBLARE_IDLE: break;
    // Two samples are needed before a segment has a direction, so the first two updates only
    // record points.
    case MBLARE_STARTING:
        SamplePoint(r, r->PrevPoint);
        r->State = MBLARE_SECOND;
        r->FirstVertex = 0;
        // Fallback widening direction, used if the first samples are nearly collinear.
        r->Side[0] = 0.0f;
        r->Side[1] = 1.0f;
        r->Side[2] = 0.0f;
        if (!r->Driven) r->State = MBLARE_IDLE;
        break;
    case MBLARE_SECOND:
        SamplePoint(r, r->CurPoint);
        r->State = MBLARE_RUNNING;
        // Reserves the first pair, which AddSegment fills with the first segment. Until then Draw
        // sees fewer than three vertices and returns.
        r->VertexCount = 2;
        r->Segments = 0;
        if (!r->Driven) r->State = MBLARE_IDLE;
        break;
    case MBLARE_RUNNING:
        r->FadeClock = static_cast<int32_t>(TimeNow());
        if (r->Time <= r->NextSample || !r->Driven) {
            r->State = MBLARE_IDLE;
        } else if (r->Time - r->NextSample >= r->Step && r->VertexCount + 2 <= MBLARE_VERTICES) {
            float p[3];
            SamplePoint(r, p);
            AddSegment(r, view, p);
            r->Segments += 1;
            r->VertexCount += 2;
            // Must follow the new VertexCount, since the newest pair is found from it.
            TextureCoordinates(r);
            r->NextSample += r->Step;
            std::memcpy(r->PrevPoint, r->CurPoint, sizeof p);
            std::memcpy(r->CurPoint, p, sizeof p);
        }
        Draw(r);
        break;
    default:
        // The fading states have no way in: a trail ends at once.
        r->State = MBLARE_IDLE;
        break;
    }
    // MBlareAnimStep has to set this again before the next update, so a trail ends when its
    // animation is no longer stepped.
    r->Driven = 0;
}

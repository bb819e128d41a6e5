// Our retained-mode layer: the object that models are loaded into before the
// engine turns them into execute buffers. It holds frames (name, transform,
// children, visuals, application data), mesh builders (vertices, normals,
// per-vertex texture coordinates and colours, faces), faces, materials,
// textures that carry only their name, and animations with their keys
// collected in animation sets. Nothing here draws.
//
// Interfaces are classes with reference counts (AddRef and Release answer the
// new count; an object goes away at 0). A parent frame holds one reference on
// each child and each visual, a mesh builder on each face, a face on its
// texture and material, an array on each element, an animation on its frame
// and an animation set on each animation. Results are 0 (D3DRM_OK) or one of
// the D3DRMERR_ codes below.
//
// Matrices are row-major and used with row vectors (v' = v x M, translation
// in the fourth row), as the engine's own matrices.
#pragma once
#include <cstdint>

#include "platform/d3d.h"
#include "platform/ddraw.h"

// ---------------------------------------------------------------- results
constexpr HRESULT D3DRM_OK = 0;
constexpr HRESULT D3DRMERR_BADOBJECT = static_cast<HRESULT>(0x8876030Du);
constexpr HRESULT D3DRMERR_BADTYPE = static_cast<HRESULT>(0x8876030Eu);
constexpr HRESULT D3DRMERR_BADALLOC = static_cast<HRESULT>(0x8876030Fu);
constexpr HRESULT D3DRMERR_FACEUSED = static_cast<HRESULT>(0x88760310u);
constexpr HRESULT D3DRMERR_NOTFOUND = static_cast<HRESULT>(0x88760311u);
constexpr HRESULT D3DRMERR_NOTDONEYET = static_cast<HRESULT>(0x88760312u);
constexpr HRESULT D3DRMERR_FILENOTFOUND = static_cast<HRESULT>(0x88760313u);
constexpr HRESULT D3DRMERR_BADFILE = static_cast<HRESULT>(0x88760314u);
constexpr HRESULT D3DRMERR_BADDEVICE = static_cast<HRESULT>(0x88760315u);
constexpr HRESULT D3DRMERR_BADVALUE = static_cast<HRESULT>(0x88760316u);
constexpr HRESULT D3DRMERR_BADMAJORVERSION = static_cast<HRESULT>(0x88760317u);
constexpr HRESULT D3DRMERR_BADMINORVERSION = static_cast<HRESULT>(0x88760318u);
constexpr HRESULT D3DRMERR_UNABLETOEXECUTE = static_cast<HRESULT>(0x88760319u);

// ---------------------------------------------------------------- types
using D3DRMMATRIX4D = D3DVALUE[4][4];

struct D3DRMBOX {
    D3DVECTOR min, max;
};
static_assert(sizeof(D3DRMBOX) == 24);

// A rotation by angle t about the unit axis a: s = cos(t/2), v = a sin(t/2).
// It turns in the same sense as AddRotation with that axis and angle.
struct D3DRMQUATERNION {
    D3DVALUE s;
    D3DVECTOR v;
};

enum D3DRMCOMBINETYPE : uint32_t {
    D3DRMCOMBINE_REPLACE = 0,
    D3DRMCOMBINE_BEFORE = 1,  // the new transform acts first: M = new x M
    D3DRMCOMBINE_AFTER = 2,   // the new transform acts last:  M = M x new
};

// Animation options.
using D3DRMANIMATIONOPTIONS = DWORD;
constexpr DWORD D3DRMANIMATION_OPEN = 0x01;
constexpr DWORD D3DRMANIMATION_CLOSED = 0x02;
constexpr DWORD D3DRMANIMATION_LINEARPOSITION = 0x04;
constexpr DWORD D3DRMANIMATION_SPLINEPOSITION = 0x08;
constexpr DWORD D3DRMANIMATION_SCALEANDROTATION = 0x10;
constexpr DWORD D3DRMANIMATION_POSITION = 0x20;

// One key of an animation, as GetKeys hands it back.
constexpr DWORD D3DRMANIMATION_ROTATEKEY = 1;
constexpr DWORD D3DRMANIMATION_SCALEKEY = 2;
constexpr DWORD D3DRMANIMATION_POSITIONKEY = 3;
struct D3DRMANIMATIONKEY {
    DWORD dwKeyType;
    D3DVALUE dvTime;
    D3DRMQUATERNION dqRotateKey;  // rotate keys
    D3DVECTOR dvKey;              // scale and position keys
};

// Colours are 0xAARRGGBB.
constexpr D3DCOLOR D3DRMColorFromBytes(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// ---------------------------------------------------------------- identifiers
extern const IID IID_IDirect3DRM;
extern const IID IID_IDirect3DRM2;
extern const IID IID_IDirect3DRMObject;
extern const IID IID_IDirect3DRMVisual;
extern const IID IID_IDirect3DRMFrame;
extern const IID IID_IDirect3DRMFrame2;
extern const IID IID_IDirect3DRMMeshBuilder;
extern const IID IID_IDirect3DRMMeshBuilder2;
extern const IID IID_IDirect3DRMFace;
extern const IID IID_IDirect3DRMTexture;
extern const IID IID_IDirect3DRMTexture2;
extern const IID IID_IDirect3DRMMaterial;
extern const IID IID_IDirect3DRMAnimation;
extern const IID IID_IDirect3DRMAnimationSet;
extern const IID IID_IDirect3DRMFrameArray;
extern const IID IID_IDirect3DRMVisualArray;
extern const IID IID_IDirect3DRMFaceArray;

// ---------------------------------------------------------------- interfaces
// What every retained-mode object has: a name and one word of application
// data.
struct IDirect3DRMObject : IUnknown {
    virtual HRESULT SetName(const char* name) = 0;
    // size: in, the buffer's size; out, the bytes written including the
    // terminating zero (with a null buffer, the size the whole name needs).
    // A name longer than the buffer is cut to fit.
    virtual HRESULT GetName(DWORD* size, char* name) = 0;
    virtual HRESULT SetAppData(DWORD data) = 0;
    virtual DWORD GetAppData() = 0;

protected:
    ~IDirect3DRMObject() = default;
};

// Anything a frame can show: mesh builders, textures, frames.
struct IDirect3DRMVisual : IDirect3DRMObject {
protected:
    ~IDirect3DRMVisual() = default;
};

struct IDirect3DRMFrame;
struct IDirect3DRMFrame2;
struct IDirect3DRMMeshBuilder;
struct IDirect3DRMMeshBuilder2;
struct IDirect3DRMFace;
struct IDirect3DRMTexture;
struct IDirect3DRMTexture2;
struct IDirect3DRMMaterial;
struct IDirect3DRMAnimation;
struct IDirect3DRMAnimationSet;

struct IDirect3DRMFrameArray : IDirect3DRMObject {
    virtual DWORD GetSize() = 0;
    virtual HRESULT GetElement(DWORD index, IDirect3DRMFrame** out) = 0;

protected:
    ~IDirect3DRMFrameArray() = default;
};

struct IDirect3DRMVisualArray : IDirect3DRMObject {
    virtual DWORD GetSize() = 0;
    virtual HRESULT GetElement(DWORD index, IDirect3DRMVisual** out) = 0;

protected:
    ~IDirect3DRMVisualArray() = default;
};

struct IDirect3DRMFaceArray : IDirect3DRMObject {
    virtual DWORD GetSize() = 0;
    virtual HRESULT GetElement(DWORD index, IDirect3DRMFace** out) = 0;

protected:
    ~IDirect3DRMFaceArray() = default;
};

// Both frame interfaces are one object.
struct IDirect3DRMFrame : IDirect3DRMVisual {
    // Adding a frame that has a parent moves it; adding a frame below itself
    // is refused (D3DRMERR_BADOBJECT).
    virtual HRESULT AddChild(IDirect3DRMFrame* child) = 0;
    virtual HRESULT DeleteChild(IDirect3DRMFrame* child) = 0;
    // Children in the order they were added.
    virtual HRESULT GetChildren(IDirect3DRMFrameArray** out) = 0;
    // Null (and D3DRM_OK) for a root.
    virtual HRESULT GetParent(IDirect3DRMFrame** out) = 0;
    virtual HRESULT AddVisual(IDirect3DRMVisual* visual) = 0;
    virtual HRESULT DeleteVisual(IDirect3DRMVisual* visual) = 0;
    // Visuals in the order they were added.
    virtual HRESULT GetVisuals(IDirect3DRMVisualArray** out) = 0;
    virtual HRESULT AddTransform(D3DRMCOMBINETYPE combine, const D3DRMMATRIX4D matrix) = 0;
    virtual HRESULT AddRotation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta) = 0;
    virtual HRESULT AddTranslation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
    virtual HRESULT AddScale(D3DRMCOMBINETYPE combine, D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) = 0;
    // The local transform (relative to the parent).
    virtual HRESULT GetTransform(D3DRMMATRIX4D out) = 0;

protected:
    ~IDirect3DRMFrame() = default;
};

struct IDirect3DRMFrame2 : IDirect3DRMFrame {
    // The box around every mesh builder shown by this frame and by the frames
    // below it, in this frame's own coordinates (its transform not applied).
    // All zero when nothing below has a vertex.
    virtual HRESULT GetHierarchyBox(D3DRMBOX* box) = 0;

protected:
    ~IDirect3DRMFrame2() = default;
};

// Both mesh-builder interfaces are one object. Texture coordinates and
// colours belong to vertices; normals to the corners of the faces.
struct IDirect3DRMMeshBuilder : IDirect3DRMVisual {
    // Colour of every face and vertex so far, and of faces made later.
    virtual HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;
    virtual HRESULT SetColor(D3DCOLOR color) = 0;
    // Answer the new element's index.
    virtual int AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
    virtual int AddNormal(D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
    virtual HRESULT CreateFace(IDirect3DRMFace** out) = 0;
    virtual HRESULT SetVertexColor(DWORD index, D3DCOLOR color) = 0;
    virtual D3DCOLOR GetVertexColor(DWORD index) = 0;
    virtual HRESULT SetTextureCoordinates(DWORD index, D3DVALUE u, D3DVALUE v) = 0;
    virtual HRESULT GetTextureCoordinates(DWORD index, D3DVALUE* u, D3DVALUE* v) = 0;
    virtual HRESULT SetPerspective(BOOL on) = 0;
    virtual BOOL GetPerspective() = 0;
    // All zero for a mesh without vertices.
    virtual HRESULT GetBox(D3DRMBOX* box) = 0;
    // Counts are in/out: with a null array only the count is written; with an
    // array the count in must be large enough (else D3DRMERR_BADVALUE).
    // Face data: per face its corner count, then (vertex, normal) index
    // pairs; a 0 ends the list.
    virtual HRESULT GetVertices(DWORD* vertexCount, D3DVECTOR* vertices, DWORD* normalCount, D3DVECTOR* normals,
                                DWORD* faceDataSize, DWORD* faceData) = 0;
    virtual HRESULT GetFaces(IDirect3DRMFaceArray** out) = 0;
    virtual int GetFaceCount() = 0;
    virtual int GetVertexCount() = 0;
    virtual int GetNormalCount() = 0;

protected:
    ~IDirect3DRMMeshBuilder() = default;
};

struct IDirect3DRMMeshBuilder2 : IDirect3DRMMeshBuilder {
    virtual HRESULT GetFace(DWORD index, IDirect3DRMFace** out) = 0;

protected:
    ~IDirect3DRMMeshBuilder2() = default;
};

// A face of a mesh builder; its corners refer to the builder's vertices and
// normals by index.
struct IDirect3DRMFace : IDirect3DRMObject {
    virtual HRESULT AddVertexAndNormalIndexed(DWORD vertex, DWORD normal) = 0;
    virtual HRESULT SetColor(D3DCOLOR color) = 0;
    virtual HRESULT SetColorRGB(D3DVALUE red, D3DVALUE green, D3DVALUE blue) = 0;
    virtual D3DCOLOR GetColor() = 0;
    // Null takes the texture off.
    virtual HRESULT SetTexture(IDirect3DRMTexture* texture) = 0;
    // Null when the face has none.
    virtual HRESULT GetTexture(IDirect3DRMTexture** out) = 0;
    virtual HRESULT SetTextureTopology(BOOL wrapU, BOOL wrapV) = 0;
    virtual HRESULT GetTextureTopology(BOOL* wrapU, BOOL* wrapV) = 0;
    // Of the builder vertex at corner `corner` of this face.
    virtual HRESULT SetTextureCoordinates(DWORD corner, D3DVALUE u, D3DVALUE v) = 0;
    virtual HRESULT GetTextureCoordinates(DWORD corner, D3DVALUE* u, D3DVALUE* v) = 0;
    virtual HRESULT SetMaterial(IDirect3DRMMaterial* material) = 0;
    virtual HRESULT GetMaterial(IDirect3DRMMaterial** out) = 0;
    virtual int GetVertexCount() = 0;
    // -1 for a corner the face does not have.
    virtual int GetVertexIndex(DWORD corner) = 0;
    virtual int GetNormalIndex(DWORD corner) = 0;
    virtual HRESULT GetVertex(DWORD corner, D3DVECTOR* position, D3DVECTOR* normal) = 0;

protected:
    ~IDirect3DRMFace() = default;
};

// A texture carries the name it was loaded by; no image is read here (the
// engine's texture dictionary loads the pictures).
struct IDirect3DRMTexture : IDirect3DRMVisual {
protected:
    ~IDirect3DRMTexture() = default;
};
struct IDirect3DRMTexture2 : IDirect3DRMTexture {
protected:
    ~IDirect3DRMTexture2() = default;
};

struct IDirect3DRMMaterial : IDirect3DRMObject {
    virtual HRESULT SetPower(D3DVALUE power) = 0;
    virtual D3DVALUE GetPower() = 0;
    virtual HRESULT SetSpecular(D3DVALUE r, D3DVALUE g, D3DVALUE b) = 0;
    virtual HRESULT GetSpecular(D3DVALUE* r, D3DVALUE* g, D3DVALUE* b) = 0;
    virtual HRESULT SetEmissive(D3DVALUE r, D3DVALUE g, D3DVALUE b) = 0;
    virtual HRESULT GetEmissive(D3DVALUE* r, D3DVALUE* g, D3DVALUE* b) = 0;

protected:
    ~IDirect3DRMMaterial() = default;
};

struct IDirect3DRMAnimation : IDirect3DRMObject {
    virtual HRESULT SetOptions(D3DRMANIMATIONOPTIONS options) = 0;
    virtual D3DRMANIMATIONOPTIONS GetOptions() = 0;
    // The frame the animation drives (null lets it go).
    virtual HRESULT SetFrame(IDirect3DRMFrame* frame) = 0;
    virtual HRESULT GetFrame(IDirect3DRMFrame** out) = 0;
    virtual HRESULT AddPositionKey(D3DVALUE time, D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
    virtual HRESULT AddScaleKey(D3DVALUE time, D3DVALUE x, D3DVALUE y, D3DVALUE z) = 0;
    virtual HRESULT AddRotateKey(D3DVALUE time, const D3DRMQUATERNION* q) = 0;
    // Keys in the order they were added (count in/out as GetVertices).
    virtual HRESULT GetKeys(DWORD* count, D3DRMANIMATIONKEY* keys) = 0;

protected:
    ~IDirect3DRMAnimation() = default;
};

struct IDirect3DRMAnimationSet : IDirect3DRMObject {
    virtual HRESULT AddAnimation(IDirect3DRMAnimation* animation) = 0;
    virtual HRESULT DeleteAnimation(IDirect3DRMAnimation* animation) = 0;
    virtual DWORD GetAnimationCount() = 0;
    virtual HRESULT GetAnimation(DWORD index, IDirect3DRMAnimation** out) = 0;

protected:
    ~IDirect3DRMAnimationSet() = default;
};

// Both interfaces of the retained-mode object are one object.
struct IDirect3DRM : IUnknown {
    // parent may be null (a root frame).
    virtual HRESULT CreateFrame(IDirect3DRMFrame* parent, IDirect3DRMFrame** out) = 0;
    virtual HRESULT CreateFrame(IDirect3DRMFrame* parent, IDirect3DRMFrame2** out) = 0;
    virtual HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder** out) = 0;
    virtual HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder2** out) = 0;
    virtual HRESULT CreateMaterial(D3DVALUE power, IDirect3DRMMaterial** out) = 0;
    virtual HRESULT CreateAnimation(IDirect3DRMAnimation** out) = 0;
    virtual HRESULT CreateAnimationSet(IDirect3DRMAnimationSet** out) = 0;
    // The texture is named by the file name; the file is not read.
    virtual HRESULT LoadTexture(const char* fileName, IDirect3DRMTexture** out) = 0;
    virtual HRESULT LoadTexture(const char* fileName, IDirect3DRMTexture2** out) = 0;
    // The first live object (in creation order) with exactly this name.
    virtual HRESULT GetNamedObject(const char* name, IDirect3DRMObject** out) = 0;

protected:
    ~IDirect3DRM() = default;
};

struct IDirect3DRM2 : IDirect3DRM {
protected:
    ~IDirect3DRM2() = default;
};

HRESULT Direct3DRMCreate(IDirect3DRM** out);

// ---------------------------------------------------------------- headless backend
// Failures that tests can make the next call of a kind answer.
enum D3DRMFailPoint {
    RMFAIL_CREATEFRAME,
    RMFAIL_CREATEMESHBUILDER,
    RMFAIL_CREATEANIMATIONSET,
    RMFAIL_LOADTEXTURE,
    RMFAIL_SETTEXTURE,  // IDirect3DRMFace::SetTexture
    RMFAIL_COUNT
};
void PlatD3DRMFailNext(D3DRMFailPoint point, HRESULT result);
// Forgets injected failures.
void PlatD3DRMReset();
// Retained-mode objects alive (the retained-mode object itself included),
// for leak checks in tests.
int32_t PlatD3DRMLiveObjects();

// The retained-mode layer on plain memory (see d3drm.h).
#include "platform/d3drm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Keeps a scene graph of frames, mesh builders, faces, textures, materials and animations as
// reference-counted objects in memory, without drawing anything. Direct3DRMCreate hands out the
// root object, which makes most of the others; a new object's first reference belongs to its
// creator. Frames, builders and animation sets hold a further reference on what is put in them and
// give it back on removal or when they die. Objects also join a global live list on construction,
// which serves lookups by name and the leak count. A global table of pending results lets the Plat
// functions make chosen calls fail once.
const IID IID_IDirect3DRM = {0x51a0e001, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x01}};
const IID IID_IDirect3DRM2 = {0x51a0e002, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x02}};
const IID IID_IDirect3DRMObject = {0x51a0e003, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x03}};
const IID IID_IDirect3DRMVisual = {0x51a0e004, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x04}};
const IID IID_IDirect3DRMFrame = {0x51a0e005, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x05}};
const IID IID_IDirect3DRMFrame2 = {0x51a0e006, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x06}};
const IID IID_IDirect3DRMMeshBuilder = {0x51a0e007, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x07}};
const IID IID_IDirect3DRMMeshBuilder2 = {0x51a0e008, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x08}};
const IID IID_IDirect3DRMFace = {0x51a0e009, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x09}};
const IID IID_IDirect3DRMTexture = {0x51a0e00a, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x0a}};
const IID IID_IDirect3DRMTexture2 = {0x51a0e00b, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x0b}};
const IID IID_IDirect3DRMMaterial = {0x51a0e00c, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x0c}};
const IID IID_IDirect3DRMAnimation = {0x51a0e00d, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x0d}};
const IID IID_IDirect3DRMAnimationSet = {0x51a0e00e, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x0e}};
const IID IID_IDirect3DRMFrameArray = {0x51a0e00f, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x0f}};
const IID IID_IDirect3DRMVisualArray = {0x51a0e010, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x10}};
const IID IID_IDirect3DRMFaceArray = {0x51a0e011, 0x7e10, 0x4c2a, {0x9d, 0x30, 0, 0, 0, 0, 0, 0x11}};

namespace {

// A list of objects each held by one reference: added with one taken, and
// deleted with it given back.
template <class T>
HRESULT HoldIn(std::vector<T*>& list, T* item) {
    if (!item) return D3DRMERR_BADOBJECT;
    item->AddRef();
    // Duplicates are not checked for: an item added twice is listed twice and held by two
    // references.
    list.push_back(item);
    return D3DRM_OK;
}
// The held object handed out with a reference of the caller's own.
template <class T, class U>
HRESULT Share(T* held, U** out) {
    if (!out) return D3DRMERR_BADVALUE;
    *out = held;
    // A null held object still counts as success, so GetParent on a root frame returns D3DRM_OK
    // with a null result.
    if (held) held->AddRef();
    return D3DRM_OK;
}
// The list's object at index, shared as above; none past the list's end.
template <class T, class U>
HRESULT ShareAt(const std::vector<T*>& list, DWORD index, U** out) {
    if (!out) return D3DRMERR_BADVALUE;
    *out = nullptr;
    // The output is already null at this point, so a bad index never leaves the caller's old
    // pointer in place. With three items, index 3 is refused.
    if (index >= list.size()) return D3DRMERR_BADVALUE;
    return Share(list[index], out);
}
// Removes the first matching entry, so an item added twice needs two calls. The entry leaves the
// list before Release, because that call may destroy the item and the list must not still point to
// it.
template <class T>
HRESULT DropFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return D3DRMERR_NOTFOUND;
    list.erase(it);
    item->Release();
    return D3DRM_OK;
}

// One pending result for each failure point. Zero is D3DRM_OK, so nothing fails until
// PlatD3DRMFailNext stores something else.
HRESULT gFail[RMFAIL_COUNT] = {};

// Reads and clears the pending result together, so an injected failure hits one call and the next
// one goes through. Callers use the result directly as a condition, which works because D3DRM_OK
// is zero.
HRESULT TakeFailure(D3DRMFailPoint point) {
    HRESULT r = gFail[point];
    gFail[point] = D3DRM_OK;
    return r;
}

// Book-keeping shared by every object: the reference count and the list of
// live objects in creation order (for named lookups and leak checks), linked
// through the objects themselves so that making and freeing stay cheap.
struct RmCore;
// Both ends are null while the list is empty. The count is kept beside them so that the leak check
// needs no walk.
struct LiveObjects {
    RmCore* first = nullptr;
    RmCore* last = nullptr;
    int32_t count = 0;
};
LiveObjects gLive;

struct RmCore {
    // Starts at 1 for whoever called new, so a creator passes its pointer on without AddRef and
    // adds a reference just when a second holder keeps the object too.
    ULONG Refs = 1;
    RmCore* LivePrev = nullptr;
    RmCore* LiveNext = nullptr;
    RmCore() {
        // Appends at the tail, which keeps creation order. An empty list has no tail, so the
        // conditional picks gLive.first as the slot to fill; otherwise it picks the old tail's
        // LiveNext. gLive.last may move only after that write.
        LivePrev = gLive.last;
        (gLive.last ? gLive.last->LiveNext : gLive.first) = this;
        gLive.last = this;
        ++gLive.count;
    }
    // Unlinks in constant time through the object's own links. A missing neighbour means the
    // object was at that end, so the list's first or last pointer is patched instead. With A, B
    // and C live, deleting B sets A's LiveNext to C and C's LivePrev to A.
    virtual ~RmCore() {
        (LivePrev ? LivePrev->LiveNext : gLive.first) = LiveNext;
        (LiveNext ? LiveNext->LivePrev : gLive.last) = LivePrev;
        --gLive.count;
    }
    // A copy would carry the original's links without being in the list, and its destructor would
    // then relink the original's neighbours and lower the count wrongly.
    RmCore(const RmCore&) = delete;
    RmCore& operator=(const RmCore&) = delete;
    // The object's named face, null for the retained-mode object itself.
    virtual IDirect3DRMObject* AsObject() { return nullptr; }
    // Null makes GetNamedObject pass over the object. A class that returns a name here must return
    // a non-null AsObject as well, since the lookup uses that without a check.
    virtual const std::string* NameOf() { return nullptr; }
};

// IUnknown and IDirect3DRMObject for an interface I.
template <class I>
struct RmObj : I, RmCore {
    std::string Name;
    DWORD AppData = 0;

    ULONG AddRef() override { return ++Refs; }
    // The delete reaches the concrete class's destructor because RmCore's is virtual, and that is
    // where held references are given back. The new count is copied to a local first, since Refs
    // no longer exists after the delete.
    ULONG Release() override {
        if (Refs == 0) return 0;
        ULONG r = --Refs;
        if (r == 0) delete this;
        return r;
    }
    // The interfaces this object answers besides IDirect3DRMObject.
    virtual void* Query(REFIID iid) = 0;
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return D3DRMERR_BADVALUE;
        *out = nullptr;
        // The cast to the interface has to come before the pointer turns into void*, so that it
        // addresses that interface's part of the object. Query in the derived classes must cast in
        // the same way.
        void* p = iid == IID_IDirect3DRMObject ? static_cast<IDirect3DRMObject*>(this) : Query(iid);
        if (!p) return E_NOINTERFACE;
        // Counted after the match, so a refused query leaves the reference count alone.
        AddRef();
        *out = p;
        return D3DRM_OK;
    }
    HRESULT SetName(const char* name) override {
        // Null clears the name; a std::string can't be assigned from a null pointer.
        Name = name ? name : "";
        return D3DRM_OK;
    }
    // With a null buffer this reports the room needed, terminator included. With a buffer, size is
    // its capacity on entry and the bytes written on return. A short buffer gets a cut name and
    // still D3DRM_OK: for "wheel" and a size of 4, three characters and a zero are written and
    // size stays 4. To notice the cut, a caller compares with the size that the null-buffer call
    // gives.
    HRESULT GetName(DWORD* size, char* name) override {
        if (!size) return D3DRMERR_BADVALUE;
        if (!name) {
            *size = DWORD(Name.size() + 1);
            return D3DRM_OK;
        }
        // Zero has to be refused before the next line, where *size - 1 would wrap round to a huge
        // unsigned value and the terminator would land outside the buffer.
        if (*size == 0) return D3DRMERR_BADVALUE;
        size_t n = std::min<size_t>(Name.size(), *size - 1);
        std::memcpy(name, Name.data(), n);
        name[n] = 0;
        *size = DWORD(n + 1);
        return D3DRM_OK;
    }
    HRESULT SetAppData(DWORD data) override {
        AppData = data;
        return D3DRM_OK;
    }
    DWORD GetAppData() override { return AppData; }
    IDirect3DRMObject* AsObject() override { return static_cast<IDirect3DRMObject*>(this); }
    const std::string* NameOf() override { return &Name; }
};

// Clears the pointer after giving back its reference, so a second call on the same slot does
// nothing.
template <class T>
void SafeRelease(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// Takes the new reference before dropping the old one. If value already sits in the slot and that
// is its last reference, the other order would destroy it just before storing it again. A null
// value empties the slot.
template <class T>
void Assign(T*& slot, T* value) {
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

// ---------------------------------------------------------------- matrices
using Mat = D3DVALUE[4][4];

void D3drmIdentity(Mat m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
}

// Computes a x b, which for row vectors applies a first and then b. The product is built in a
// local and copied at the end, because Combine passes Local both as an operand and as the output.
void Multiply(const Mat a, const Mat b, Mat out) {
    Mat r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Summing in double means the four products are rounded to D3DVALUE once, at the end,
            // which slows the drift when many transforms are combined.
            double s = 0;
            for (int k = 0; k < 4; ++k) s += double(a[i][k]) * b[k][j];
            r[i][j] = D3DVALUE(s);
        }
    std::memcpy(out, r, sizeof(Mat));
}

// Treats v as a row vector with a fourth component of 1, so row 3 of m is the translation. The
// fourth column is not read and nothing is divided by w, so m is taken to be affine.
D3DVECTOR D3drmTransform(const D3DVECTOR& v, const Mat m) {
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0],
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2]};
}

// Rotation for row vectors: v x M turns v by theta about the axis, the same
// sense as the quaternion (cos(theta/2), axis sin(theta/2)).
bool RotationMatrix(D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta, Mat m) {
    double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // The axis may have any length but zero, as it is scaled to unit length below. A zero axis has
    // no direction, so m is left unwritten and the caller must not use it.
    if (len <= 0) return false;
    double ax = x / len, ay = y / len, az = z / len;
    double c = std::cos(theta), s = std::sin(theta), t = 1 - c;
    D3drmIdentity(m);
    // Column-vector rotation R, stored transposed.
    double r[3][3] = {{t * ax * ax + c, t * ax * ay - s * az, t * ax * az + s * ay},
                      {t * ax * ay + s * az, t * ay * ay + c, t * ay * az - s * ax},
                      {t * ax * az - s * ay, t * ay * az + s * ax, t * az * az + c}};
    // Swapping the indices turns R into its row-vector form. A quarter turn about z has R[1][0] =
    // 1, which is stored in m[0][1], so (1, 0, 0) goes to (0, 1, 0).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = D3DVALUE(r[j][i]);
    return true;
}

// Grows a box around the points given to it. With no points the box stays all zero, and that is
// what GetBox and GetHierarchyBox report for empty geometry.
struct BoxAcc {
    bool Any = false;
    D3DRMBOX Box = {};
    void Add(const D3DVECTOR& p) {
        // The first point sets both corners. Growing from the zero box instead would pull the
        // origin in, so a lone point at (5, 5, 5) would give a box from 0 to 5.
        if (!Any) {
            Box.min = Box.max = p;
            Any = true;
            return;
        }
        Box.min.x = std::min(Box.min.x, p.x);
        Box.min.y = std::min(Box.min.y, p.y);
        Box.min.z = std::min(Box.min.z, p.z);
        Box.max.x = std::max(Box.max.x, p.x);
        Box.max.y = std::max(Box.max.y, p.y);
        Box.max.z = std::max(Box.max.z, p.z);
    }
};

// Clamps each channel to 0..1, then scales and rounds to the nearest byte: 0.5 gives 127.5 and so
// 128, 1.5 gives 255 and -0.2 gives 0.
D3DCOLOR ColourFromRGBA(double r, double g, double b, double a) {
    auto c = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return D3DRMColorFromBytes(c(r), c(g), c(b), c(a));
}

// ---------------------------------------------------------------- arrays
template <class IArr, class IElem>
struct RmArray final : RmObj<IArr> {
    std::vector<IElem*> Items;
    // The array is a snapshot with references of its own. Its elements stay alive if the container
    // drops them, and later additions to the container don't show up here.
    explicit RmArray(std::vector<IElem*> items) : Items(std::move(items)) {
        for (auto* p : Items) p->AddRef();
    }
    ~RmArray() override {
        for (auto* p : Items) p->Release();
    }
    void* Query(REFIID) override { return nullptr; }
    DWORD GetSize() override { return DWORD(Items.size()); }
    HRESULT GetElement(DWORD index, IElem** out) override { return ShareAt(Items, index, out); }
};
using FrameArray = RmArray<IDirect3DRMFrameArray, IDirect3DRMFrame>;
using VisualArray = RmArray<IDirect3DRMVisualArray, IDirect3DRMVisual>;
using FaceArray = RmArray<IDirect3DRMFaceArray, IDirect3DRMFace>;

// ---------------------------------------------------------------- textures, materials
struct TextureObj final : RmObj<IDirect3DRMTexture2> {
    void* Query(REFIID iid) override {
        // The Texture2 interface derives from the Texture one, so a single pointer answers both
        // ids.
        if (iid == IID_IDirect3DRMTexture || iid == IID_IDirect3DRMTexture2)
            return static_cast<IDirect3DRMTexture2*>(this);
        if (iid == IID_IDirect3DRMVisual) return static_cast<IDirect3DRMVisual*>(this);
        return nullptr;
    }
};

struct MaterialObj final : RmObj<IDirect3DRMMaterial> {
    D3DVALUE Power = 0;
    D3DVALUE Specular[3] = {1, 1, 1};
    D3DVALUE Emissive[3] = {0, 0, 0};
    void* Query(REFIID iid) override {
        return iid == IID_IDirect3DRMMaterial ? static_cast<IDirect3DRMMaterial*>(this) : nullptr;
    }
    HRESULT SetPower(D3DVALUE p) override {
        Power = p;
        return D3DRM_OK;
    }
    D3DVALUE GetPower() override { return Power; }
    static HRESULT Get3(const D3DVALUE* c, D3DVALUE* r, D3DVALUE* g, D3DVALUE* b) {
        // All three pointers are checked before the first write, so a failed call changes none of
        // them.
        if (!r || !g || !b) return D3DRMERR_BADVALUE;
        *r = c[0];
        *g = c[1];
        *b = c[2];
        return D3DRM_OK;
    }
    HRESULT SetSpecular(D3DVALUE r, D3DVALUE g, D3DVALUE b) override {
        Specular[0] = r, Specular[1] = g, Specular[2] = b;
        return D3DRM_OK;
    }
    HRESULT GetSpecular(D3DVALUE* r, D3DVALUE* g, D3DVALUE* b) override { return Get3(Specular, r, g, b); }
    HRESULT SetEmissive(D3DVALUE r, D3DVALUE g, D3DVALUE b) override {
        Emissive[0] = r, Emissive[1] = g, Emissive[2] = b;
        return D3DRM_OK;
    }
    HRESULT GetEmissive(D3DVALUE* r, D3DVALUE* g, D3DVALUE* b) override { return Get3(Emissive, r, g, b); }
};

// ---------------------------------------------------------------- meshes and faces
// The vertex data of a mesh builder; faces keep it alive so that a face
// handed out stays readable after its builder is gone.
struct MeshData {
    // Vertices, U, V and Colours run in parallel: AddVertex extends all four together. Normals has
    // its own length and numbering. Nothing shrinks these vectors, so an index that was valid once
    // stays valid.
    std::vector<D3DVECTOR> Vertices;
    std::vector<D3DVECTOR> Normals;
    std::vector<D3DVALUE> U, V;
    std::vector<D3DCOLOR> Colours;
};

struct FaceObj final : RmObj<IDirect3DRMFace> {
    std::shared_ptr<MeshData> Mesh;
    // Indices into the shared MeshData, checked when the corner is added. Since the mesh only
    // grows, the methods below need to check the corner number but not these indices again.
    struct Corner {
        DWORD Vertex, Normal;
    };
    std::vector<Corner> Corners;
    D3DCOLOR Colour = 0xFFFFFFFFu;
    IDirect3DRMTexture* Texture = nullptr;
    IDirect3DRMMaterial* Material = nullptr;
    BOOL WrapU = FALSE, WrapV = FALSE;

    explicit FaceObj(std::shared_ptr<MeshData> mesh, D3DCOLOR colour) : Mesh(std::move(mesh)), Colour(colour) {}
    ~FaceObj() override {
        SafeRelease(Texture);
        SafeRelease(Material);
    }
    void* Query(REFIID iid) override {
        return iid == IID_IDirect3DRMFace ? static_cast<IDirect3DRMFace*>(this) : nullptr;
    }
    HRESULT AddVertexAndNormalIndexed(DWORD vertex, DWORD normal) override {
        // The vertex and normal must already be in the builder, so AddVertex and AddNormal come
        // before this call. On failure no corner is added.
        if (vertex >= Mesh->Vertices.size() || normal >= Mesh->Normals.size()) return D3DRMERR_BADVALUE;
        Corners.push_back({vertex, normal});
        return D3DRM_OK;
    }
    HRESULT SetColor(D3DCOLOR c) override {
        Colour = c;
        return D3DRM_OK;
    }
    HRESULT SetColorRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) override { return SetColor(ColourFromRGBA(r, g, b, 1)); }
    D3DCOLOR GetColor() override { return Colour; }
    HRESULT SetTexture(IDirect3DRMTexture* t) override {
        // A pending failure returns before Assign, so the face keeps the texture it had and no
        // reference changes hands.
        if (HRESULT f = TakeFailure(RMFAIL_SETTEXTURE)) return f;
        Assign(Texture, t);
        return D3DRM_OK;
    }
    HRESULT GetTexture(IDirect3DRMTexture** out) override { return Share(Texture, out); }
    HRESULT SetTextureTopology(BOOL u, BOOL v) override {
        WrapU = u, WrapV = v;
        return D3DRM_OK;
    }
    HRESULT GetTextureTopology(BOOL* u, BOOL* v) override {
        if (!u || !v) return D3DRMERR_BADVALUE;
        *u = WrapU, *v = WrapV;
        return D3DRM_OK;
    }
    HRESULT SetTextureCoordinates(DWORD corner, D3DVALUE u, D3DVALUE v) override {
        // Coordinates belong to the mesh vertex, not to the corner. Setting them here also changes
        // them for other faces that use the same vertex and for the builder. A vertex that needs
        // two sets of coordinates has to be added twice.
        if (corner >= Corners.size()) return D3DRMERR_BADVALUE;
        Mesh->U[Corners[corner].Vertex] = u;
        Mesh->V[Corners[corner].Vertex] = v;
        return D3DRM_OK;
    }
    HRESULT GetTextureCoordinates(DWORD corner, D3DVALUE* u, D3DVALUE* v) override {
        if (!u || !v || corner >= Corners.size()) return D3DRMERR_BADVALUE;
        *u = Mesh->U[Corners[corner].Vertex];
        *v = Mesh->V[Corners[corner].Vertex];
        return D3DRM_OK;
    }
    HRESULT SetMaterial(IDirect3DRMMaterial* m) override {
        Assign(Material, m);
        return D3DRM_OK;
    }
    HRESULT GetMaterial(IDirect3DRMMaterial** out) override { return Share(Material, out); }
    int GetVertexCount() override { return int(Corners.size()); }
    // There is no result code here, so -1 stands for a corner out of range.
    int GetVertexIndex(DWORD corner) override { return corner < Corners.size() ? int(Corners[corner].Vertex) : -1; }
    int GetNormalIndex(DWORD corner) override { return corner < Corners.size() ? int(Corners[corner].Normal) : -1; }
    HRESULT GetVertex(DWORD corner, D3DVECTOR* position, D3DVECTOR* normal) override {
        if (corner >= Corners.size()) return D3DRMERR_BADVALUE;
        // Either output may be null when the caller wants just the other one.
        if (position) *position = Mesh->Vertices[Corners[corner].Vertex];
        if (normal) *normal = Mesh->Normals[Corners[corner].Normal];
        return D3DRM_OK;
    }
};

struct MeshBuilderObj final : RmObj<IDirect3DRMMeshBuilder2> {
    std::shared_ptr<MeshData> Mesh = std::make_shared<MeshData>();
    // Holds one reference on each face. The element type is FaceObj rather than the interface
    // because SetColor and the face data code reach into its fields.
    std::vector<FaceObj*> Faces;
    D3DCOLOR Colour = 0xFFFFFFFFu;
    BOOL Perspective = FALSE;

    ~MeshBuilderObj() override {
        // A face that someone else still holds lives on after this, and keeps the vertex data
        // alive through its share of Mesh.
        for (auto* f : Faces) f->Release();
    }
    void* Query(REFIID iid) override {
        if (iid == IID_IDirect3DRMMeshBuilder || iid == IID_IDirect3DRMMeshBuilder2)
            return static_cast<IDirect3DRMMeshBuilder2*>(this);
        if (iid == IID_IDirect3DRMVisual) return static_cast<IDirect3DRMVisual*>(this);
        return nullptr;
    }
    // Repaints everything made so far, replacing colours set on single faces or through
    // SetVertexColor. Later vertices and faces pick up the new colour from Colour.
    HRESULT SetColor(D3DCOLOR c) override {
        Colour = c;
        for (auto* f : Faces) f->Colour = c;
        std::fill(Mesh->Colours.begin(), Mesh->Colours.end(), c);
        return D3DRM_OK;
    }
    HRESULT SetColorRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) override { return SetColor(ColourFromRGBA(r, g, b, 1)); }
    // The returned index is the one that AddVertexAndNormalIndexed takes. U, V and Colours must
    // get their entry here too: SetTextureCoordinates checks an index against U alone and then
    // writes V as well.
    int AddVertex(D3DVALUE x, D3DVALUE y, D3DVALUE z) override {
        Mesh->Vertices.push_back({x, y, z});
        Mesh->U.push_back(0);
        Mesh->V.push_back(0);
        Mesh->Colours.push_back(Colour);
        return int(Mesh->Vertices.size() - 1);
    }
    int AddNormal(D3DVALUE x, D3DVALUE y, D3DVALUE z) override {
        Mesh->Normals.push_back({x, y, z});
        return int(Mesh->Normals.size() - 1);
    }
    HRESULT CreateFace(IDirect3DRMFace** out) override {
        if (!out) return D3DRMERR_BADVALUE;
        // The reference from new belongs to Faces and the added one to the caller, so the caller's
        // Release leaves the face in the builder. The face starts with no corners and with the
        // builder's current colour.
        auto* f = new FaceObj(Mesh, Colour);
        Faces.push_back(f);
        f->AddRef();
        *out = f;
        return D3DRM_OK;
    }
    HRESULT SetVertexColor(DWORD index, D3DCOLOR c) override {
        if (index >= Mesh->Colours.size()) return D3DRMERR_BADVALUE;
        Mesh->Colours[index] = c;
        return D3DRM_OK;
    }
    D3DCOLOR GetVertexColor(DWORD index) override { return index < Mesh->Colours.size() ? Mesh->Colours[index] : 0; }
    HRESULT SetTextureCoordinates(DWORD index, D3DVALUE u, D3DVALUE v) override {
        if (index >= Mesh->U.size()) return D3DRMERR_BADVALUE;
        Mesh->U[index] = u;
        Mesh->V[index] = v;
        return D3DRM_OK;
    }
    HRESULT GetTextureCoordinates(DWORD index, D3DVALUE* u, D3DVALUE* v) override {
        if (!u || !v || index >= Mesh->U.size()) return D3DRMERR_BADVALUE;
        *u = Mesh->U[index];
        *v = Mesh->V[index];
        return D3DRM_OK;
    }
    HRESULT SetPerspective(BOOL on) override {
        Perspective = on ? TRUE : FALSE;
        return D3DRM_OK;
    }
    BOOL GetPerspective() override { return Perspective; }
    // Scans the vertices afresh on each call, counting those that no face uses. The box is in the
    // mesh's own space, with no frame transform applied.
    HRESULT GetBox(D3DRMBOX* box) override {
        if (!box) return D3DRMERR_BADVALUE;
        BoxAcc acc;
        for (auto& v : Mesh->Vertices) acc.Add(v);
        *box = acc.Box;
        return D3DRM_OK;
    }
    // Counts the DWORDs GetVertices writes: a corner count and two indices per corner for each
    // face, plus one closing zero. A triangle and a quad need 1 + (1 + 6) + (1 + 8) = 17.
    DWORD FaceDataSize() const {
        DWORD n = 1;
        for (auto* f : Faces) n += 1 + 2 * DWORD(f->Corners.size());
        return n;
    }
    HRESULT GetVertices(DWORD* vcount, D3DVECTOR* vertices, DWORD* ncount, D3DVECTOR* normals, DWORD* fsize,
                        DWORD* fdata) override {
        auto copy = [](DWORD* count, D3DVECTOR* out, const std::vector<D3DVECTOR>& src) {
            // A null count skips this part altogether, even if an output array is given. A null
            // array with a count just reports the size.
            if (!count) return true;
            if (out) {
                if (*count < src.size()) return false;
                std::copy(src.begin(), src.end(), out);
            }
            *count = DWORD(src.size());
            return true;
        };
        // The capacities of all three parts are tested before anything is copied, so one short
        // buffer fails the call with every output untouched. A caller would first ask with null
        // arrays to learn the sizes.
        if ((vcount && vertices && *vcount < Mesh->Vertices.size()) ||
            (ncount && normals && *ncount < Mesh->Normals.size()) || (fsize && fdata && *fsize < FaceDataSize()))
            return D3DRMERR_BADVALUE;
        copy(vcount, vertices, Mesh->Vertices);
        copy(ncount, normals, Mesh->Normals);
        if (fsize) {
            if (fdata) {
                // Faces are written one after another as a corner count followed by vertex and
                // normal index pairs. A single triangle gives 3, v, n, v, n, v, n, 0, which is 8
                // entries.
                DWORD* p = fdata;
                for (auto* f : Faces) {
                    *p++ = DWORD(f->Corners.size());
                    for (auto& c : f->Corners) {
                        *p++ = c.Vertex;
                        *p++ = c.Normal;
                    }
                }
                *p = 0;
            }
            *fsize = FaceDataSize();
        }
        return D3DRM_OK;
    }
    // The face pointers are copied into a vector of interface pointers because the two vector
    // types don't convert. The array takes its own references, and its first reference goes to the
    // caller.
    HRESULT GetFaces(IDirect3DRMFaceArray** out) override {
        if (!out) return D3DRMERR_BADVALUE;
        *out = new FaceArray(std::vector<IDirect3DRMFace*>(Faces.begin(), Faces.end()));
        return D3DRM_OK;
    }
    int GetFaceCount() override { return int(Faces.size()); }
    int GetVertexCount() override { return int(Mesh->Vertices.size()); }
    int GetNormalCount() override { return int(Mesh->Normals.size()); }
    HRESULT GetFace(DWORD index, IDirect3DRMFace** out) override {
        if (!out) return D3DRMERR_BADVALUE;
        *out = nullptr;
        if (index >= Faces.size()) return D3DRMERR_BADVALUE;
        Faces[index]->AddRef();
        *out = Faces[index];
        return D3DRM_OK;
    }
};

// ---------------------------------------------------------------- frames
struct FrameObj final : RmObj<IDirect3DRMFrame2> {
    // Not counted, since a counted link would keep parent and child alive for ever. It stays valid
    // because Unlink and the parent's destructor both clear it. Null for a root.
    FrameObj* Parent = nullptr;
    std::vector<FrameObj*> Children;
    std::vector<IDirect3DRMVisual*> Visuals;
    // Takes points from this frame's space to its parent's, as row vectors. The array type has no
    // initial value, so the constructor has to fill it.
    Mat Local;

    FrameObj() { D3drmIdentity(Local); }
    ~FrameObj() override {
        for (auto* c : Children) {
            // A child held elsewhere outlives this frame, so its parent pointer is cleared before
            // the reference is given back.
            c->Parent = nullptr;
            c->Release();
        }
        for (auto* v : Visuals) v->Release();
    }
    void* Query(REFIID iid) override {
        if (iid == IID_IDirect3DRMFrame || iid == IID_IDirect3DRMFrame2) return static_cast<IDirect3DRMFrame2*>(this);
        if (iid == IID_IDirect3DRMVisual) return static_cast<IDirect3DRMVisual*>(this);
        return nullptr;
    }
    // Gives null both for a null pointer and for a frame that is not a FrameObj, so callers cover
    // the two cases with one test.
    static FrameObj* From(IDirect3DRMFrame* f) { return dynamic_cast<FrameObj*>(f); }

    // Unlinks a child without releasing it; false when it is not ours.
    bool Unlink(FrameObj* c) {
        auto it = std::find(Children.begin(), Children.end(), c);
        if (it == Children.end()) return false;
        Children.erase(it);
        c->Parent = nullptr;
        return true;
    }
    HRESULT AddChild(IDirect3DRMFrame* child) override {
        FrameObj* c = From(child);
        if (!c) return D3DRMERR_BADOBJECT;
        // Walks from this frame up to the root. If the child turns up, it is this frame or one of
        // its ancestors, and linking it would close a loop: the references would never reach zero
        // and Gather would recurse without end.
        for (FrameObj* p = this; p; p = p->Parent)
            if (p == c) return D3DRMERR_BADOBJECT;
        // A child that is already here keeps its place in the list and its reference count.
        if (c->Parent == this) return D3DRM_OK;
        // Taken before the old parent's reference is dropped; otherwise a child held by that
        // parent alone would be destroyed in the middle of the move. Its count then goes 1, 2, 1.
        c->AddRef();
        if (c->Parent) {
            c->Parent->Unlink(c);
            c->Release();
        }
        Children.push_back(c);
        // The child's Local is not adjusted, so after a move it is read relative to the new
        // parent.
        c->Parent = this;
        return D3DRM_OK;
    }
    HRESULT DeleteChild(IDirect3DRMFrame* child) override {
        FrameObj* c = From(child);
        if (!c || !Unlink(c)) return D3DRMERR_NOTFOUND;
        c->Release();
        return D3DRM_OK;
    }
    HRESULT GetChildren(IDirect3DRMFrameArray** out) override {
        if (!out) return D3DRMERR_BADVALUE;
        *out = new FrameArray(std::vector<IDirect3DRMFrame*>(Children.begin(), Children.end()));
        return D3DRM_OK;
    }
    HRESULT GetParent(IDirect3DRMFrame** out) override { return Share(Parent, out); }
    HRESULT AddVisual(IDirect3DRMVisual* visual) override { return HoldIn(Visuals, visual); }
    HRESULT DeleteVisual(IDirect3DRMVisual* visual) override { return DropFrom(Visuals, visual); }
    HRESULT GetVisuals(IDirect3DRMVisualArray** out) override {
        if (!out) return D3DRMERR_BADVALUE;
        *out = new VisualArray(Visuals);
        return D3DRM_OK;
    }
    // BEFORE applies m ahead of the present transform and AFTER applies it behind. If Local moves
    // by 10 in x and m scales by 2, the point x = 1 goes to 2 and then 12 with BEFORE, but to 11
    // and then 22 with AFTER. An unknown combine type leaves Local unchanged.
    HRESULT Combine(D3DRMCOMBINETYPE combine, const Mat m) {
        switch (combine) {
        case D3DRMCOMBINE_REPLACE: std::memcpy(Local, m, sizeof(Mat)); return D3DRM_OK;
        case D3DRMCOMBINE_BEFORE: Multiply(m, Local, Local); return D3DRM_OK;
        case D3DRMCOMBINE_AFTER: Multiply(Local, m, Local); return D3DRM_OK;
        }
        return D3DRMERR_BADVALUE;
    }
    HRESULT AddTransform(D3DRMCOMBINETYPE combine, const D3DRMMATRIX4D m) override {
        if (!m) return D3DRMERR_BADVALUE;
        return Combine(combine, m);
    }
    HRESULT AddRotation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta) override {
        Mat r;
        // A zero axis returns here, before Combine could read the unfilled matrix.
        if (!RotationMatrix(x, y, z, theta, r)) return D3DRMERR_BADVALUE;
        return Combine(combine, r);
    }
    HRESULT AddTranslation(D3DRMCOMBINETYPE combine, D3DVALUE x, D3DVALUE y, D3DVALUE z) override {
        Mat t;
        D3drmIdentity(t);
        // Row 3 holds the translation, which is where D3drmTransform reads it.
        t[3][0] = x, t[3][1] = y, t[3][2] = z;
        return Combine(combine, t);
    }
    HRESULT AddScale(D3DRMCOMBINETYPE combine, D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) override {
        Mat s;
        D3drmIdentity(s);
        s[0][0] = sx, s[1][1] = sy, s[2][2] = sz;
        return Combine(combine, s);
    }
    HRESULT GetTransform(D3DRMMATRIX4D out) override {
        if (!out) return D3DRMERR_BADVALUE;
        std::memcpy(out, Local, sizeof(Mat));
        return D3DRM_OK;
    }
    // Adds the mesh vertices of this frame and its descendants to acc. toRoot takes this frame's
    // space to that of the frame the box was asked for. A child's points go through its own Local
    // first, then toRoot: a child moved by 1 in x with a grandchild moved by 2 puts the
    // grandchild's origin at x = 3.
    void Gather(const Mat toRoot, BoxAcc& acc) {
        // Visuals that are not mesh builders add nothing to the box.
        for (auto* v : Visuals)
            if (auto* mb = dynamic_cast<MeshBuilderObj*>(v))
                for (auto& p : mb->Mesh->Vertices) acc.Add(D3drmTransform(p, toRoot));
        for (auto* c : Children) {
            Mat m;
            Multiply(c->Local, toRoot, m);
            c->Gather(m, acc);
        }
    }
    HRESULT GetHierarchyBox(D3DRMBOX* box) override {
        if (!box) return D3DRMERR_BADVALUE;
        Mat id;
        // Starting from the identity leaves out this frame's own Local, so the box is in the
        // frame's own space and not in its parent's.
        D3drmIdentity(id);
        BoxAcc acc;
        Gather(id, acc);
        *box = acc.Box;
        return D3DRM_OK;
    }
};

// ---------------------------------------------------------------- animations
struct AnimationObj final : RmObj<IDirect3DRMAnimation> {
    D3DRMANIMATIONOPTIONS Options = D3DRMANIMATION_CLOSED | D3DRMANIMATION_LINEARPOSITION;
    IDirect3DRMFrame* Frame = nullptr;
    // Keys stay in the order they were added, with no sorting by time. Position, scale and
    // rotation keys share this list and are told apart by dwKeyType.
    std::vector<D3DRMANIMATIONKEY> Keys;

    ~AnimationObj() override { SafeRelease(Frame); }
    void* Query(REFIID iid) override {
        return iid == IID_IDirect3DRMAnimation ? static_cast<IDirect3DRMAnimation*>(this) : nullptr;
    }
    HRESULT SetOptions(D3DRMANIMATIONOPTIONS o) override {
        Options = o;
        return D3DRM_OK;
    }
    D3DRMANIMATIONOPTIONS GetOptions() override { return Options; }
    HRESULT SetFrame(IDirect3DRMFrame* f) override {
        Assign(Frame, f);
        return D3DRM_OK;
    }
    HRESULT GetFrame(IDirect3DRMFrame** out) override { return Share(Frame, out); }
    HRESULT AddVectorKey(DWORD type, D3DVALUE time, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
        // Zeroed first, so the parts of the key that a position or scale doesn't fill have a
        // defined value when GetKeys copies it out.
        D3DRMANIMATIONKEY k = {};
        k.dwKeyType = type;
        k.dvTime = time;
        k.dvKey = {x, y, z};
        Keys.push_back(k);
        return D3DRM_OK;
    }
    HRESULT AddPositionKey(D3DVALUE t, D3DVALUE x, D3DVALUE y, D3DVALUE z) override {
        return AddVectorKey(D3DRMANIMATION_POSITIONKEY, t, x, y, z);
    }
    HRESULT AddScaleKey(D3DVALUE t, D3DVALUE x, D3DVALUE y, D3DVALUE z) override {
        return AddVectorKey(D3DRMANIMATION_SCALEKEY, t, x, y, z);
    }
    HRESULT AddRotateKey(D3DVALUE t, const D3DRMQUATERNION* q) override {
        if (!q) return D3DRMERR_BADVALUE;
        D3DRMANIMATIONKEY k = {};
        k.dwKeyType = D3DRMANIMATION_ROTATEKEY;
        k.dvTime = t;
        k.dqRotateKey = *q;
        Keys.push_back(k);
        return D3DRM_OK;
    }
    // With null keys this reports how many there are. Otherwise count is the capacity on entry,
    // and if it is too small the call fails with nothing copied and count unchanged.
    HRESULT GetKeys(DWORD* count, D3DRMANIMATIONKEY* keys) override {
        if (!count) return D3DRMERR_BADVALUE;
        if (keys) {
            if (*count < Keys.size()) return D3DRMERR_BADVALUE;
            std::copy(Keys.begin(), Keys.end(), keys);
        }
        *count = DWORD(Keys.size());
        return D3DRM_OK;
    }
};

struct AnimationSetObj final : RmObj<IDirect3DRMAnimationSet> {
    std::vector<IDirect3DRMAnimation*> Animations;
    ~AnimationSetObj() override {
        for (auto* a : Animations) a->Release();
    }
    void* Query(REFIID iid) override {
        return iid == IID_IDirect3DRMAnimationSet ? static_cast<IDirect3DRMAnimationSet*>(this) : nullptr;
    }
    HRESULT AddAnimation(IDirect3DRMAnimation* a) override { return HoldIn(Animations, a); }
    HRESULT DeleteAnimation(IDirect3DRMAnimation* a) override { return DropFrom(Animations, a); }
    DWORD GetAnimationCount() override { return DWORD(Animations.size()); }
    HRESULT GetAnimation(DWORD index, IDirect3DRMAnimation** out) override { return ShareAt(Animations, index, out); }
};

// ---------------------------------------------------------------- the retained-mode object
struct RetainedObj final : IDirect3DRM2, RmCore {
    // The counting is written out again because this object is not an IDirect3DRMObject: it has no
    // name or application data, so RmObj doesn't fit it.
    ULONG AddRef() override { return ++Refs; }
    ULONG Release() override {
        if (Refs == 0) return 0;
        ULONG r = --Refs;
        if (r == 0) delete this;
        return r;
    }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return D3DRMERR_BADVALUE;
        *out = nullptr;
        if (iid != IID_IDirect3DRM && iid != IID_IDirect3DRM2) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IDirect3DRM2*>(this);
        return D3DRM_OK;
    }
    HRESULT NewFrame(IDirect3DRMFrame* parent, FrameObj** out) {
        if (!out) return D3DRMERR_BADVALUE;
        *out = nullptr;
        // Comes before the parent check, so a pending failure is used up even when the parent
        // would have been refused.
        if (HRESULT f = TakeFailure(RMFAIL_CREATEFRAME)) return f;
        FrameObj* p = nullptr;
        if (parent && !(p = FrameObj::From(parent))) return D3DRMERR_BADOBJECT;
        auto* f = new FrameObj;
        // A frame with a parent ends up with two references, one for the parent's list and one for
        // the caller. Without a parent it has just the caller's, so releasing that destroys it.
        if (p) {
            p->Children.push_back(f);
            f->Parent = p;
            f->AddRef();
        }
        *out = f;
        return D3DRM_OK;
    }
    HRESULT CreateFrame(IDirect3DRMFrame* parent, IDirect3DRMFrame** out) override {
        // NewFrame needs a FrameObj pointer to fill, which the caller's interface pointer is not.
        // A null out is passed on for NewFrame to refuse. On failure f is still null, so the
        // caller's pointer ends up null too.
        FrameObj* f = nullptr;
        HRESULT r = NewFrame(parent, out ? &f : nullptr);
        if (out) *out = f;
        return r;
    }
    HRESULT CreateFrame(IDirect3DRMFrame* parent, IDirect3DRMFrame2** out) override {
        FrameObj* f = nullptr;
        HRESULT r = NewFrame(parent, out ? &f : nullptr);
        if (out) *out = f;
        return r;
    }
    HRESULT NewMesh(MeshBuilderObj** out) {
        if (!out) return D3DRMERR_BADVALUE;
        *out = nullptr;
        if (HRESULT f = TakeFailure(RMFAIL_CREATEMESHBUILDER)) return f;
        *out = new MeshBuilderObj;
        return D3DRM_OK;
    }
    HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder** out) override {
        MeshBuilderObj* m = nullptr;
        HRESULT r = NewMesh(out ? &m : nullptr);
        if (out) *out = m;
        return r;
    }
    HRESULT CreateMeshBuilder(IDirect3DRMMeshBuilder2** out) override {
        MeshBuilderObj* m = nullptr;
        HRESULT r = NewMesh(out ? &m : nullptr);
        if (out) *out = m;
        return r;
    }
    HRESULT CreateMaterial(D3DVALUE power, IDirect3DRMMaterial** out) override {
        if (!out) return D3DRMERR_BADVALUE;
        auto* m = new MaterialObj;
        m->Power = power;
        *out = m;
        return D3DRM_OK;
    }
    HRESULT CreateAnimation(IDirect3DRMAnimation** out) override {
        if (!out) return D3DRMERR_BADVALUE;
        *out = new AnimationObj;
        return D3DRM_OK;
    }
    HRESULT CreateAnimationSet(IDirect3DRMAnimationSet** out) override {
        if (!out) return D3DRMERR_BADVALUE;
        *out = nullptr;
        if (HRESULT f = TakeFailure(RMFAIL_CREATEANIMATIONSET)) return f;
        *out = new AnimationSetObj;
        return D3DRM_OK;
    }
    // No image is read: the texture is just an object with a name, so a name that matches no file
    // is accepted as well.
    HRESULT NewTexture(const char* name, TextureObj** out) {
        if (!out) return D3DRMERR_BADVALUE;
        *out = nullptr;
        // Refused before TakeFailure, so a null name leaves a pending failure in place for the
        // next call.
        if (!name) return D3DRMERR_BADVALUE;
        if (HRESULT f = TakeFailure(RMFAIL_LOADTEXTURE)) return f;
        auto* t = new TextureObj;
        t->Name = name;
        *out = t;
        return D3DRM_OK;
    }
    HRESULT LoadTexture(const char* name, IDirect3DRMTexture** out) override {
        TextureObj* t = nullptr;
        HRESULT r = NewTexture(name, out ? &t : nullptr);
        if (out) *out = t;
        return r;
    }
    HRESULT LoadTexture(const char* name, IDirect3DRMTexture2** out) override {
        TextureObj* t = nullptr;
        HRESULT r = NewTexture(name, out ? &t : nullptr);
        if (out) *out = t;
        return r;
    }
    HRESULT GetNamedObject(const char* name, IDirect3DRMObject** out) override {
        if (!out || !name) return D3DRMERR_BADVALUE;
        *out = nullptr;
        // Goes from the oldest object to the newest, so of two with the same name the one created
        // first is found. The match is exact, and the search covers live objects made through any
        // root object.
        for (RmCore* c = gLive.first; c; c = c->LiveNext) {
            const std::string* n = c->NameOf();
            if (n && *n == name) {
                // Can't be null here, because RmObj overrides NameOf and AsObject together.
                IDirect3DRMObject* o = c->AsObject();
                o->AddRef();
                *out = o;
                return D3DRM_OK;
            }
        }
        return D3DRMERR_NOTFOUND;
    }
};

}  // namespace

// Separate calls give separate root objects, but these share the live list and the pending
// failures, which are global. The caller owns the one reference.
HRESULT Direct3DRMCreate(IDirect3DRM** out) {
    if (!out) return D3DRMERR_BADVALUE;
    *out = new RetainedObj;
    return D3DRM_OK;
}

// Holds one result per point, so a second call replaces a failure not yet used, and passing
// D3DRM_OK cancels it. A point outside the table is ignored.
void PlatD3DRMFailNext(D3DRMFailPoint point, HRESULT result) {
    if (point >= 0 && point < RMFAIL_COUNT) gFail[point] = result;
}

// Clears the pending failures and nothing else; live objects stay alive and counted.
void PlatD3DRMReset() {
    for (auto& f : gFail) f = D3DRM_OK;
}

// Includes arrays handed out by the getters and the root object itself, so those must be released
// too before this comes back to zero.
int32_t PlatD3DRMLiveObjects() { return gLive.count; }

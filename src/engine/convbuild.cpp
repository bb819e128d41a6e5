// Model building: retained-mode meshes (one, or a frame tree of them) become
// the execute buffer of one visual. Vertices are shared wherever position,
// normal, colour, material and texture coordinates agree; vertices are
// grouped by colour and material so that each group is transformed and lit
// with one material state; faces are grouped by texture, opaque textures
// first, so that one triangle instruction draws each texture run.
//
// The build is one pass over fixed work arrays, restarted for every visual.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/conv_internal.h"
#include "engine/convanim_internal.h"
#include "engine/convbuild_internal.h"
#include "engine/fatal.h"
#include "engine/material.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"
#include "engine/settings.h"
#include "engine/tmdict.h"
#include "engine/tmdict_internal.h"

// ---------------------------------------------------------------- state
D3DMATRIXHANDLE WorldHandleB = 0, WorldHandleA = 0, ViewMatrixHandle = 0, ProjMatrixHandle = 0;
IDirect3DExecuteBuffer* TransformExecBuffer = nullptr;
// Sets view and projection to one identity matrix, where TransformExecBuffer binds world, view and
// projection to the scene's handles. TransformBuffersRelease expects to drop the last reference to
// each.
IDirect3DExecuteBuffer* IdentityExecBuffer = nullptr;
static D3DMATRIXHANDLE IdentityMatrixHandle = 0;
// Borrowed from whoever installs it, so it must stay alive while installed; a scene reset drops
// the pointer without freeing it.
CentreQuery* CentreQueryList = nullptr;

int32_t PickPending = 0;
Visual* PickHit = nullptr;
Visual* PickedVisual = nullptr;
float PickDepth = 0;
D3DRECT PickRect{};
float ShadowMatrix[4][4]{};
uint32_t SceneModeWord = 0;

// Each object takes a stretch of this array: one base vertex per mesh position first, then the
// extra vertices made where corners at one position differ.
static BuildVertex BuildVerts[MAX_VERTEXES];
static BuildFace BuildFaces[MAX_FACES];
static VertexGroup VGroups[MAX_GOUPS];
static FaceGroup FGroups[MAX_GOUPS];
static int32_t FGroupOrder[MAX_GOUPS];  // face groups in drawing order
BuildObject BuildObjs[MAX_OBJS];
int32_t NObjs = 0;
// Displacement is the first vertex of the current object, NVertex the end of its base vertices and
// NVertexExt the end of its extras. An object with 8 positions and 3 extras leaves 0, 8 and 11,
// and the next one starts at 11.
static int32_t NVertex = 0, NVertexExt = 0, Displacement = 0;
int32_t NFaces = 0, NGroups = 0, NVGroups = 0;
int32_t BuildTransparent = 0, BuildColourKeyed = 0;
// Compared by identity only, to recognise the frame whose own transform is left out; no reference
// is held.
static IDirect3DRMFrame* BuildRootFrame = nullptr;

namespace {
// First face, face group and vertex group of the object being added.
int32_t ObjFirstFace = 0, ObjFirstFGroup = 0, ObjFirstVGroup = 0;

D3DMATRIX IdentityMatrix() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// world = local x parent (row vectors).
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
    const float(*x)[4] = reinterpret_cast<const float(*)[4]>(&a);
    const float(*y)[4] = reinterpret_cast<const float(*)[4]>(&b);
    D3DMATRIX r{};
    float(*z)[4] = reinterpret_cast<float(*)[4]>(&r);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += x[i][k] * y[k][j];
            z[i][j] = s;
        }
    return r;
}

void ConvbuildReadName(IDirect3DRMObject* object, char (&name)[40]) {
    DWORD size = sizeof name;
    name[0] = 0;
    // A failed read gives an empty name, so the prefix tests that follow see a terminator and not
    // stale characters.
    if (object->GetName(&size, name) != D3DRM_OK) name[0] = 0;
}

// The E0/E1 colour modes of the material dictionary follow the name of the
// mesh or frame being built.
void ColourModeFromName(const char* name) {
    // Both flags are written on every call, so a name with neither prefix switches off a mode set
    // by an earlier one.
    MatEmissiveOnly = (name[0] == 'E' && name[1] == '0') ? 1 : 0;
    MatEmissive = (name[0] == 'E' && name[1] == '1') ? 1 : 0;
}

void ReleaseObjectNames() {
    // Walks the whole array rather than NObjs entries, because ModelBuildReset has already set
    // NObjs to 0 when it calls this.
    for (int32_t i = 0; i < MAX_OBJS; ++i) {
        std::free(BuildObjs[i].Name);
        BuildObjs[i].Name = nullptr;
    }
}

// Puts vertex v into a vertex group of the object being added.
void JoinVertexGroup(int32_t v) {
    BuildVertex& bv = BuildVerts[v];
    bv.GroupLink = -1;
    // The search starts at the current object's first group, so a group does not span two objects.
    // Objects may have different matrices, and a group's vertices are transformed in one stretch.
    for (int32_t g = ObjFirstVGroup; g < NVGroups; ++g) {
        const BuildVertex& head = BuildVerts[VGroups[g].Head];
        if (head.Colour == bv.Colour && head.Material == bv.Material) {
            BuildVerts[VGroups[g].Tail].GroupLink = v;
            VGroups[g].Tail = v;
            VGroups[g].Count++;
            return;
        }
    }
    if (NVGroups >= MAX_GOUPS) CONV_FATAL("NVGroups<MAX_GOUPS", "Maximum number of groups reached", "");
    // Head and tail are both v. The material handle stays 0 until BuildMaterialsTextures fills it.
    VGroups[NVGroups] = {v, v, 1, 0};
    NVGroups++;
}

bool SameAttributes(const BuildVertex& a, const BuildVertex& b) {
    auto near = [](float x, float y) { return (x > y ? x - y : y - x) < 1e-8f; };
    // Position is left out because the caller only compares vertices of one position's chain.
    // Materials are compared by pointer, so two separate materials with equal values keep their
    // vertices apart.
    return a.Colour == b.Colour && a.Material == b.Material && near(a.Nx, b.Nx) && near(a.Ny, b.Ny) &&
           near(a.Nz, b.Nz) && near(a.U, b.U) && near(a.V, b.V);
}

// Finds or makes the build vertex for one corner of a face: the position's
// chain of vertices is searched for one with the same attributes.
int32_t ResolveVertex(int32_t start, const BuildVertex& attrs) {
    int32_t j = start;
    for (;;) {
        BuildVertex& cur = BuildVerts[j];
        // The first corner to reach a position takes its base vertex in place. Position and chain
        // link are saved first, since copying the attributes overwrites the whole record.
        if (!cur.Used) {
            float x = cur.X, y = cur.Y, z = cur.Z;
            int32_t chain = cur.Chain;
            cur = attrs;
            cur.X = x, cur.Y = y, cur.Z = z;
            cur.Chain = chain;
            cur.Used = 1;
            JoinVertexGroup(j);
            return j;
        }
        if (SameAttributes(cur, attrs)) return j;
        // Extras have indices from NVertex up, so a link below NVertex, or -1, ends the chain.
        // With four positions, vertex 0 starts linked to 1; a second normal there makes extra 4
        // and the chain 0, 4, 1, and a third makes 0, 4, 5, 1.
        int32_t next = cur.Chain;
        if (next < NVertex) {  // the next position's base vertex, or the end
            if (NVertexExt > MAX_VERTEXES - 1)
                CONV_FATAL("NVertexExt<MAX_VERTEXES", "Maximum number vertices reached", "");
            int32_t e = NVertexExt++;
            BuildVertex& ext = BuildVerts[e];
            ext = attrs;
            ext.X = cur.X, ext.Y = cur.Y, ext.Z = cur.Z;
            ext.Used = 1;
            // The new vertex inherits the link that marked the end, so the chain still ends in the
            // same way.
            ext.Chain = next;
            cur.Chain = e;
            JoinVertexGroup(e);
            return e;
        }
        j = next;
    }
}

// ---------------------------------------------------------------- execute buffer writing
// Writes into the buffer, never past the size computed before it was made.
struct ExecWriter {
    uint8_t* Buf;
    uint32_t Size;
    uint32_t Pos;
    void Put(const void* p, uint32_t n) {
        // Pos stays at or below Size, so the subtraction cannot wrap. Reaching this error means
        // ExecBufferSize and the writing code no longer agree.
        if (n > Size - Pos) CONV_FATAL("Pos+n<=ExecSize", "Execute buffer size exceeded", "");
        std::memcpy(Buf + Pos, p, n);
        Pos += n;
    }
    // An instruction header is 4 bytes: the opcode, the size of one operand and the number of
    // operands that follow.
    void Op(uint8_t op, uint8_t size, uint16_t count) {
        D3DINSTRUCTION i{op, size, count};
        Put(&i, sizeof i);
    }
    void State(uint32_t state, uint32_t value) {
        D3DSTATE s{};
        s.dwState = state;
        s.dwArg = value;
        Put(&s, sizeof s);
    }
    void Process(uint32_t flags, int32_t start, int32_t count) {
        Op(D3DOP_PROCESSVERTICES, sizeof(D3DPROCESSVERTICES), 1);
        // Source and destination start are the same, so a vertex keeps its index after processing
        // and triangles can use list positions directly. MAX_VERTEXES keeps those within 16 bits.
        D3DPROCESSVERTICES p{flags, static_cast<uint16_t>(start), static_cast<uint16_t>(start),
                             static_cast<uint32_t>(count), 0};
        Put(&p, sizeof p);
    }
    void MatrixMultiply(D3DMATRIXHANDLE m) {
        Op(D3DOP_MATRIXMULTIPLY, sizeof(D3DMATRIXMULTIPLY), 1);
        // Destination first: the product of the object's matrix and WorldHandleA goes into
        // WorldHandleB, the handle TransformExecBuffer binds as the world transform. Each product
        // replaces the last and holds for the vertices processed after it.
        D3DMATRIXMULTIPLY mm{WorldHandleB, m, WorldHandleA};
        Put(&mm, sizeof mm);
    }
    void Material(D3DMATERIALHANDLE m) {
        Op(D3DOP_STATELIGHT, sizeof(D3DSTATE), 1);
        State(D3DLIGHTSTATE_MATERIAL, m);
    }
};

// Counts what the vertex section writes: material states (the first
// included) and vertex-processing runs.
void CountVertexSection(int32_t& materialStates, int32_t& processRuns) {
    // Must take the same decisions as the vertex section of ExecBufferFill, because the buffer
    // size rests on these counts.
    materialStates = processRuns = 0;
    if (NVGroups == 0) return;
    materialStates = 1;
    processRuns = 1;
    D3DMATERIALHANDLE current = VGroups[0].Material;
    int32_t nextObj = 1;
    while (nextObj < NObjs && BuildObjs[nextObj].FirstVGroup <= 0) nextObj++;
    for (int32_t g = 1; g < NVGroups; ++g) {
        bool changed = false;
        if (VGroups[g].Material != current) {
            current = VGroups[g].Material;
            materialStates++;
            processRuns++;
            changed = true;
        }
        bool boundary = false;
        // A loop, because objects that gave no vertices share their first group with the object
        // after them.
        while (nextObj < NObjs && BuildObjs[nextObj].FirstVGroup <= g) {
            boundary = true;
            nextObj++;
        }
        // A material change has already ended the run. With materials A, A, B and objects starting
        // at groups 1 and 2, group 1 adds a run for its object and group 2 one for its material: 2
        // states and 3 runs.
        if (boundary && !changed) processRuns++;
    }
}

// Counts the texture runs of the sorted face groups and the wrap states
// written where the texture changes.
void CountTriangleSection(int32_t& runs, int32_t& wrapChanges) {
    runs = wrapChanges = 0;
    if (NGroups == 0) return;
    runs = 1;
    const FaceGroup* cur = &FGroups[FGroupOrder[0]];
    for (int32_t i = 1; i < NGroups; ++i) {
        const FaceGroup& g = FGroups[FGroupOrder[i]];
        // The reference group moves on only when the handle changes, so differing wrap flags
        // inside one run are neither counted nor written. ExecBufferFill compares in the same way.
        if (g.Handle == cur->Handle) continue;
        runs++;
        wrapChanges += (g.WrapU != cur->WrapU) + (g.WrapV != cur->WrapV);
        cur = &g;
    }
}

int32_t BufferVertexCount() {
    // Counts grouped vertices only; a mesh position that no face corner uses joins no group and
    // takes no room in the buffer.
    int32_t n = 0;
    for (int32_t g = 0; g < NVGroups; ++g) n += VGroups[g].Count;
    return n;
}

int32_t DrawnFaceCount() {
    int32_t n = 0;
    for (int32_t g = 0; g < NGroups; ++g) n += FGroups[g].Count;
    return n;
}

IDirect3DExecuteBuffer* CreateBuffer(uint32_t size) {
    D3DEXECUTEBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = D3DDEB_BUFSIZE;
    desc.dwBufferSize = size;
    IDirect3DExecuteBuffer* buffer = nullptr;
    // A missing device is treated like a failed creation, so both end in the same report.
    HRESULT Res = D3DDevice ? D3DDevice->CreateExecuteBuffer(&desc, &buffer, nullptr) : D3DERR_EXECUTE_CREATE_FAILED;
    if (Res != D3D_OK || !buffer) CONV_FATAL("Res==D3D_OK", "Can not create execute buffer", "");
    return buffer;
}

// Locks a buffer, retrying while the device is still drawing from it.
uint8_t* LockBuffer(IDirect3DExecuteBuffer* buffer, D3DEXECUTEBUFFERDESC& desc) {
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    HRESULT Res;
    do Res = buffer->Lock(&desc);
    while (Res == DDERR_WASSTILLDRAWING);
    if (Res != D3D_OK || !desc.lpData) CONV_FATAL("Res==D3D_OK", "Can not lock execute buffer", "");
    return static_cast<uint8_t*>(desc.lpData);
}

// A state buffer: one STATETRANSFORM with the given states and an exit.
IDirect3DExecuteBuffer* TransformBuffer(const uint32_t* states, const D3DMATRIXHANDLE* handles, int count) {
    // One header, 8 bytes for each state and the exit instruction: three states take 4 + 24 + 4 =
    // 32 bytes.
    uint32_t size = 4 + 8 * count + 4;
    IDirect3DExecuteBuffer* buffer = CreateBuffer(size);
    D3DEXECUTEBUFFERDESC desc;
    ExecWriter w{LockBuffer(buffer, desc), size, 0};
    w.Op(D3DOP_STATETRANSFORM, sizeof(D3DSTATE), static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) w.State(states[i], handles[i]);
    w.Op(D3DOP_EXIT, 0, 0);
    buffer->Unlock();
    D3DEXECUTEDATA data{};
    data.dwSize = sizeof data;
    data.dwInstructionOffset = 0;
    data.dwInstructionLength = w.Pos;
    buffer->SetExecuteData(&data);
    return buffer;
}
}  // namespace

// ---------------------------------------------------------------- scene engine
D3DMATRIXHANDLE DeviceMatrixCreate() {
    D3DMATRIXHANDLE h = 0;
    // Returns 0 without a device or on failure, and the build reads a 0 handle as no matrix.
    if (!D3DDevice || D3DDevice->CreateMatrix(&h) != D3D_OK) return 0;
    return h;
}

void TransformBuffersRelease() {
    // The scene engine's matrix handles live as long as its buffers.
    for (D3DMATRIXHANDLE* h :
         {&WorldHandleB, &WorldHandleA, &ProjMatrixHandle, &ViewMatrixHandle, &IdentityMatrixHandle}) {
        if (*h && D3DDevice) D3DDevice->DeleteMatrix(*h);
        *h = 0;
    }
    if (TransformExecBuffer) {
        // The count after Release must be 0; any other holder would keep the buffer alive while
        // its matrix handles are already deleted.
        uint32_t X = TransformExecBuffer->Release();
        if (X != 0) CONV_FATAL("X==0", nullptr, nullptr);
        TransformExecBuffer = nullptr;
    }
    if (IdentityExecBuffer) {
        uint32_t X = IdentityExecBuffer->Release();
        if (X != 0) CONV_FATAL("X==0", nullptr, nullptr);
        IdentityExecBuffer = nullptr;
    }
}

void SceneEngineReset() {
    MatPlayerRef = 0;
    MatEmissive = 0;
    std::memset(ShadowMatrix, 0, sizeof ShadowMatrix);
    // Leaves a matrix of zeros with only the last diagonal element set.
    ShadowMatrix[3][3] = 1.0f;
    CentreQueryList = nullptr;
    PickPending = 0;
    SceneModeWord = 0;

    // A second scene start on the same device replaces the state buffers and
    // handles of the first rather than losing them.
    TransformBuffersRelease();
    // The handles must exist before the buffers are made, since their values are written into the
    // buffers' instructions.
    WorldHandleB = DeviceMatrixCreate();
    WorldHandleA = DeviceMatrixCreate();
    ProjMatrixHandle = DeviceMatrixCreate();
    ViewMatrixHandle = DeviceMatrixCreate();
    const uint32_t worldStates[3] = {D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_PROJECTION};
    const D3DMATRIXHANDLE worldHandles[3] = {WorldHandleB, ViewMatrixHandle, ProjMatrixHandle};
    TransformExecBuffer = TransformBuffer(worldStates, worldHandles, 3);
    if (D3DDevice && D3DDevice->BeginScene() == D3D_OK) {
        // Executed once so that the device's world, view and projection states name these handles;
        // after that, setting a matrix through its handle is enough.
        D3DDevice->Execute(TransformExecBuffer, Viewport3D, D3DEXECUTE_UNCLIPPED);
        D3DDevice->EndScene();
    }
    IdentityMatrixHandle = DeviceMatrixCreate();
    D3DMATRIX identity = IdentityMatrix();
    if (IdentityMatrixHandle) D3DDevice->SetMatrix(IdentityMatrixHandle, &identity);
    const uint32_t screenStates[2] = {D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_PROJECTION};
    const D3DMATRIXHANDLE screenHandles[2] = {IdentityMatrixHandle, IdentityMatrixHandle};
    IdentityExecBuffer = TransformBuffer(screenStates, screenHandles, 2);

    // Only the counts go back and nothing is freed here, so visuals and frames have to be released
    // beforehand. Animations return to the permanent ones.
    NAllObjs = 0;
    NAllFrames = 0;
    NAllAnimations = NAllAnimationsBase;
    TexDictReset();
    // An empty rectangle at the screen's centre: on a 640 by 480 screen, both corners are (320,
    // 240).
    PickRect = {ScreenWidth / 2, ScreenHeight / 2, ScreenWidth / 2, ScreenHeight / 2};
}

// ---------------------------------------------------------------- the build
void ModelBuildReset() {
    Displacement = NVertex = NVertexExt = NFaces = NGroups = NVGroups = NObjs = 0;
    ObjFirstFace = ObjFirstFGroup = ObjFirstVGroup = 0;
    BuildTransparent = BuildColourKeyed = 0;
    ReleaseObjectNames();
    // Must follow the freeing of the names, whose pointers it wipes. Matrix handles in the records
    // are forgotten here, not deleted.
    std::memset(BuildObjs, 0, sizeof BuildObjs);
}

// Appends one mesh to the work arrays in three passes: faces into texture groups, positions into
// base vertices, then corners into finished vertices. The caller fills Matrix and Name of
// BuildObjs[NObjs] beforehand, because NObjs goes up only at the end.
void ModelBuildObject(IDirect3DRMMeshBuilder2* mesh) {
    if (NObjs >= MAX_OBJS) CONV_FATAL("NObjs<MAX_OBJS", "Maximun number of component objects reached", "");
    ObjFirstFace = NFaces;
    NVertex = NVertexExt = Displacement;

    // Faces, grouped by texture.
    IDirect3DRMFaceArray* faces = nullptr;
    if (mesh->GetFaces(&faces) != D3DRM_OK) faces = nullptr;
    int32_t faceCount = faces ? static_cast<int32_t>(faces->GetSize()) : 0;
    // Tested before anything is stored. With 2900 faces already taken, there is room for 3000 - 1
    // - 2900 = 99 more.
    if (faceCount > MAX_FACES - 1 - NFaces) {
        if (faces) faces->Release();
        CONV_FATAL("NFaces<MAX_FACES", "Maximum number of vertices reached", "");
    }
    NFaces += faceCount;
    // The faces stay referenced until the corner pass below has used them; releaseFaces gives them
    // back on every way out.
    std::vector<IDirect3DRMFace*> faceList(faceCount, nullptr);
    for (int32_t i = 0; i < faceCount; ++i) {
        IDirect3DRMFace* face = nullptr;
        faces->GetElement(i, &face);
        faceList[i] = face;
        BuildFace& bf = BuildFaces[ObjFirstFace + i];
        bf = BuildFace{};
        bf.GroupLink = -1;
        if (!face) continue;
        BOOL wu = 0, wv = 0;
        face->GetTextureTopology(&wu, &wv);
        bf.WrapU = wu ? 1 : 0;
        bf.WrapV = wv ? 1 : 0;
        IDirect3DRMTexture* texture = nullptr;
        // The reference is dropped at once and only the pointer kept. BuildMaterialsTextures uses
        // that pointer again, so the model must stay loaded until then.
        if (face->GetTexture(&texture) == D3DRM_OK && texture) texture->Release();
        bf.Texture = texture;
        // A face of fewer than three corners draws nothing: it counts
        // against the limit but joins no group.
        if (face->GetVertexCount() < 3) {
            bf.Skip = 1;
            continue;
        }
        int32_t f = ObjFirstFace + i;
        bool grouped = false;
        // Only the current object's groups are searched, by texture alone; the wrap flags of a
        // group's first face later stand for the whole group.
        for (int32_t g = ObjFirstFGroup; g < NGroups; ++g)
            if (BuildFaces[FGroups[g].Head].Texture == bf.Texture) {
                BuildFaces[FGroups[g].Tail].GroupLink = f;
                FGroups[g].Tail = f;
                FGroups[g].Count++;
                grouped = true;
                break;
            }
        if (!grouped) {
            if (NGroups >= MAX_GOUPS) CONV_FATAL("NGroups<MAX_GOUPS", "Maximum number of vertices reached", "");
            FGroups[NGroups] = FaceGroup{};
            FGroups[NGroups].Head = FGroups[NGroups].Tail = f;
            FGroups[NGroups].Count = 1;
            NGroups++;
        }
    }
    auto releaseFaces = [&] {
        for (IDirect3DRMFace* f : faceList)
            if (f) f->Release();
        if (faces) faces->Release();
    };

    // Positions: one base vertex each, chained to the next.
    DWORD count = 0;
    // The first call asks only for the count, the second fills an array of that size.
    mesh->GetVertices(&count, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<D3DVECTOR> positions(count);
    if (count) mesh->GetVertices(&count, positions.data(), nullptr, nullptr, nullptr, nullptr);
    for (DWORD i = 0; i < count; ++i) {
        if (NVertex > MAX_VERTEXES - 1) {
            releaseFaces();
            CONV_FATAL("NVertex<MAX_VERTEXES", "Maimumm number of vertices reached", "");
        }
        BuildVertex& v = BuildVerts[NVertex];
        v = BuildVertex{};
        v.X = positions[i].x, v.Y = positions[i].y, v.Z = positions[i].z;
        v.Used = 0;
        // Links each base vertex to the next one. ResolveVertex reads a link to a base vertex as
        // the end of the chain.
        v.Chain = NVertex + 1;
        v.GroupLink = -1;
        NVertex++;
        NVertexExt = NVertex;
    }
    // The last base vertex would otherwise link to index NVertex, which is the first extra's
    // place, and the search would run into a vertex of another position or one not yet made.
    if (NVertex > Displacement && BuildVerts[NVertex - 1].Chain == NVertex) BuildVerts[NVertex - 1].Chain = -1;

    // Corners: each resolves to a shared or a new build vertex.
    for (int32_t i = 0; i < faceCount; ++i) {
        IDirect3DRMFace* face = faceList[i];
        BuildFace& bf = BuildFaces[ObjFirstFace + i];
        if (!face || bf.Skip) continue;
        int32_t corners = face->GetVertexCount();
        if (corners > VxPF) {
            releaseFaces();
            CONV_FATAL("NVertices<= VxPF", nullptr, nullptr);
        }
        D3DCOLOR colour = face->GetColor();
        IDirect3DRMMaterial* material = nullptr;
        // Released at once like the texture: the pointer separates vertex groups now and is read
        // again by BuildMaterialsTextures.
        if (face->GetMaterial(&material) == D3DRM_OK && material) material->Release();
        bf.NVerts = corners;
        for (int32_t c = 0; c < corners; ++c) {
            BuildVertex attrs{};
            D3DVECTOR pos{}, normal{};
            face->GetVertex(c, &pos, &normal);
            attrs.Nx = normal.x, attrs.Ny = normal.y, attrs.Nz = normal.z;
            face->GetTextureCoordinates(c, &attrs.U, &attrs.V);
            attrs.Colour = colour;
            attrs.Material = material;
            int32_t index = face->GetVertexIndex(c);
            // Face corners count from the mesh's own first vertex, so the limit is this object's
            // number of base vertices, without the extras.
            if (index < 0 || index >= NVertex - Displacement) {
                releaseFaces();
                CONV_FATAL("Index<NVertex", "Face corner outside the mesh's vertices", "");
            }
            // Shifts the mesh's index to its place in the work array: with Displacement 11, corner
            // index 3 starts its search at vertex 14.
            int32_t j = ResolveVertex(Displacement + index, attrs);
            if (j < Displacement) {
                releaseFaces();
                CONV_FATAL("j>=Displacement", "NVertexExt-1>=Displacement", "");
            }
            bf.Vert[c] = j;
        }
    }

    // Close the object.
    Displacement = NVertexExt;
    // An object that added no vertices records the same first group as the one after it, which the
    // run counting allows for.
    BuildObjs[NObjs].FirstVGroup = ObjFirstVGroup;
    // Moving both starts past the existing groups closes them, so the next object opens its own.
    ObjFirstFGroup = NGroups;
    ObjFirstVGroup = NVGroups;
    NObjs++;

    // Centre query.
    if (CentreQueryList) {
        char name[40];
        ConvbuildReadName(mesh, name);
        for (int32_t q = 0; q < CentreQueryList->Count && q < MAX_CENTRE_QUERIES; ++q)
            if (CentreQueryList->Names[q] && std::strcmp(CentreQueryList->Names[q], name) == 0) {
                D3DRMBOX box{};
                mesh->GetBox(&box);
                // The middle of the box in the mesh's own coordinates, without any frame
                // transform: -1 and 3 give 1. The search stops at the first match, so a name
                // listed twice is filled once.
                CentreQueryList->Centres[q][0] = (box.min.x + box.max.x) * 0.5f;
                CentreQueryList->Centres[q][1] = (box.min.y + box.max.y) * 0.5f;
                CentreQueryList->Centres[q][2] = (box.min.z + box.max.z) * 0.5f;
                break;
            }
    }
    releaseFaces();
}

void ModelBuildFromFrame(IDirect3DRMFrame2* frame) {
    // Must be set before the walk, which leaves out the transform of this one frame.
    BuildRootFrame = frame;
    ModelBuildReset();
    ModelBuildFrameTree(frame, IdentityMatrix());
}

void ModelBuildFrameTree(IDirect3DRMFrame2* frame, const D3DMATRIX& parentWorld) {
    char name[40];
    ConvbuildReadName(frame, name);
    ColourModeFromName(name);
    // Leaves before the children are visited, so a name starting with "_0" drops the whole branch.
    if (name[0] == '_' && name[1] == '0') return;

    bool root = static_cast<IDirect3DRMFrame*>(frame) == BuildRootFrame;
    D3DMATRIX world = parentWorld;
    // The root's transform is left out, so the geometry is built in the root's space. Below it
    // each world matrix is local times parent, passed down the recursion.
    if (!root) {
        D3DMATRIX local;
        frame->GetTransform(reinterpret_cast<D3DVALUE(*)[4]>(&local));
        world = Multiply(local, parentWorld);
    }

    IDirect3DRMVisualArray* visuals = nullptr;
    if (frame->GetVisuals(&visuals) == D3DRM_OK && visuals) {
        bool first = true;
        for (DWORD i = 0; i < visuals->GetSize(); ++i) {
            IDirect3DRMVisual* v = nullptr;
            if (visuals->GetElement(i, &v) != D3DRM_OK || !v) continue;
            IDirect3DRMMeshBuilder2* mesh = nullptr;
            if (v->QueryInterface(IID_IDirect3DRMMeshBuilder2, reinterpret_cast<void**>(&mesh)) == D3DRM_OK && mesh) {
                // A mesh without faces makes no object and leaves first set, so the frame's matrix
                // goes to its next mesh that has some.
                if (mesh->GetFaceCount() >= 1) {
                    if (NObjs >= MAX_OBJS) {
                        mesh->Release();
                        v->Release();
                        visuals->Release();
                        CONV_FATAL("NObjs<MAX_OBJS", "Maximun number of component objects reached", "");
                    }
                    BuildObject& obj = BuildObjs[NObjs];
                    std::free(obj.Name);
                    obj.Name = nullptr;
                    obj.Matrix = 0;
                    // Only a frame's first object carries the matrix; the others follow directly
                    // and reuse it. The root's own meshes need none, because they are visited
                    // before any child writes a matrix product.
                    if (first && !root) {
                        obj.Matrix = DeviceMatrixCreate();
                        if (obj.Matrix) D3DDevice->SetMatrix(obj.Matrix, &world);
                        obj.Name = strdup(name);
                    }
                    first = false;
                    ModelBuildObject(mesh);
                }
                mesh->Release();
            }
            v->Release();
        }
        visuals->Release();
    }

    IDirect3DRMFrameArray* children = nullptr;
    if (frame->GetChildren(&children) == D3DRM_OK && children) {
        for (DWORD i = 0; i < children->GetSize(); ++i) {
            IDirect3DRMFrame* child = nullptr;
            if (children->GetElement(i, &child) != D3DRM_OK || !child) continue;
            IDirect3DRMFrame2* child2 = nullptr;
            if (child->QueryInterface(IID_IDirect3DRMFrame2, reinterpret_cast<void**>(&child2)) == D3DRM_OK && child2) {
                // Children come after the frame's own meshes, which gives the objects, and the
                // matrix products in the buffer, parent-first order.
                ModelBuildFrameTree(child2, world);
                child2->Release();
            }
            child->Release();
        }
        children->Release();
    }
}

void BuildMaterialsTextures() {
    for (int32_t g = 0; g < NVGroups; ++g) {
        // All members of a group share colour and material, so the first vertex speaks for the
        // group.
        const BuildVertex& head = BuildVerts[VGroups[g].Head];
        // A colour such as 0x80FF0000 has alpha 128 and marks the whole visual. It does not move a
        // face group in the drawing order, which depends on the texture alone.
        if ((head.Colour >> 24) != 255) BuildTransparent = 1;
        if (!head.Material) {
            VGroups[g].Material = MaterialDictAdd(head.Colour, 0, 0, 0, 0, 0, 0, 0);
        } else {
            D3DVALUE sr = 0, sg = 0, sb = 0, er = 0, eg = 0, eb = 0;
            head.Material->GetSpecular(&sr, &sg, &sb);
            head.Material->GetEmissive(&er, &eg, &eb);
            VGroups[g].Material = MaterialDictAdd(head.Colour, sr, sg, sb, er, eg, eb, head.Material->GetPower());
        }
    }
    for (int32_t g = 0; g < NGroups; ++g) {
        FaceGroup& fg = FGroups[g];
        const BuildFace& head = BuildFaces[fg.Head];
        // Cleared first because untextured groups leave below with handle 0 and no wrapping.
        fg.WrapU = fg.WrapV = 0;
        fg.Handle = 0;
        fg.Transparent = 0;
        fg.Variant = 0;
        if (!head.Texture) continue;
        fg.WrapU = head.WrapU;
        fg.WrapV = head.WrapV;
        IDirectDrawSurface* surface = nullptr;
        IDirect3DTexture2* texture = nullptr;
        const char* name = nullptr;
        fg.Handle = TextureFromConversion(head.Texture, &surface, &texture, &name);
        if (surface) {
            DDPIXELFORMAT pf{};
            pf.dwSize = sizeof pf;
            // A pixel format with an alpha channel is enough to put the group in the second pass;
            // the pixels themselves are not examined.
            if (surface->GetPixelFormat(&pf) == DD_OK && (pf.dwFlags & DDPF_ALPHAPIXELS)) {
                fg.Transparent = 1;
                BuildTransparent = 1;
            }
        }
        if (name && (name[0] == '_' || (name[0] >= '0' && name[0] <= '9')) && (name[1] == 'T' || name[1] == 't') &&
            CapColourKey)
            BuildColourKeyed = 1;
        fg.Variant = TextureVariantByHandle(fg.Handle);
    }
    // Opaque groups first, then the rest; each group taken brings the later
    // groups of its texture directly behind it.
    bool taken[MAX_GOUPS] = {};
    // Example: groups with handles 5, 7, 5 and 9, where only 7 has alpha, come out in the order 0,
    // 2, 3, 1. The two groups of handle 5 then form one run.
    int32_t n = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t g = 0; g < NGroups; ++g) {
            if (taken[g] || FGroups[g].Transparent != pass) continue;
            taken[g] = true;
            FGroupOrder[n++] = g;
            for (int32_t h = g + 1; h < NGroups; ++h)
                if (!taken[h] && FGroups[h].Transparent == pass && FGroups[h].Handle == FGroups[g].Handle) {
                    taken[h] = true;
                    FGroupOrder[n++] = h;
                }
        }
}

uint32_t ExecBufferSize() {
    int32_t objectsWithMatrix = 0;
    for (int32_t i = 0; i < NObjs; ++i)
        if (BuildObjs[i].Matrix) objectsWithMatrix++;
    int32_t materialStates, processRuns, runs, wrapChanges;
    CountVertexSection(materialStates, processRuns);
    CountTriangleSection(runs, wrapChanges);
    // An upper bound for ExecBufferFill. The 20 bytes per texture run are a state header, the
    // texture state, a triangle header and one padding instruction that is not always written. For
    // 24 vertices, one material, 12 faces and one texture without a matrix: 768 + 12 + 20 + 20 +
    // 96 + 4 = 920, plus 16 below.
    uint32_t size = 32u * BufferVertexCount() + 16u * objectsWithMatrix + 12u * materialStates + 20u * processRuns +
                    20u * runs + 8u * DrawnFaceCount() + 4u;
    // The first run writes both wrap states whatever their values; later runs write only those
    // that change.
    if (runs) size += 8u * (2 + wrapChanges);
    return size;
}

void ExecBufferFill(uint8_t* buffer, uint32_t size, D3DEXECUTEDATA* executeData, Visual* visual) {
    // Clears the bytes left after the exit instruction too, since the size is an upper bound.
    std::memset(buffer, 0, size);
    ExecWriter w{buffer, size, 0};

    // Vertex list: groups in order, each group's vertices in joining order.
    int32_t vertexCount = 0;
    for (int32_t g = 0; g < NVGroups; ++g)
        for (int32_t v = VGroups[g].Head; v >= 0; v = BuildVerts[v].GroupLink) {
            BuildVertex& bv = BuildVerts[v];
            // The triangles below refer to vertices by this index, so the list has to be written
            // first. Writing group by group also makes each group a contiguous range that a start
            // and a count can describe.
            bv.BufIndex = vertexCount++;
            D3DVERTEX out{bv.X, bv.Y, bv.Z, bv.Nx, bv.Ny, bv.Nz, bv.U, bv.V};
            w.Put(&out, sizeof out);
        }
    uint32_t instructionStart = w.Pos;

    // Vertex section: one matrix product per object with a matrix, one
    // material state per material change, transform runs between them.
    for (int32_t i = 0; i < NObjs; ++i) BuildObjs[i].FirstVertex = 0;
    if (NVGroups > 0) {
        // s is the first vertex still to be processed and c the number gathered since; a flush
        // writes them and moves s forward by c.
        int32_t s = 0, c = 0;
        // Object 0 starts at the first group (and so does any object after
        // it whose faces gave no vertices).
        int32_t nextObj = 0;
        for (; nextObj < NObjs && (nextObj == 0 || BuildObjs[nextObj].FirstVGroup <= 0); ++nextObj) {
            BuildObjs[nextObj].FirstVertex = 0;
            if (BuildObjs[nextObj].Matrix) w.MatrixMultiply(BuildObjs[nextObj].Matrix);
        }
        D3DMATERIALHANDLE current = VGroups[0].Material;
        w.Material(current);
        c += VGroups[0].Count;
        for (int32_t g = 1; g < NVGroups; ++g) {
            bool changed = false;
            if (VGroups[g].Material != current) {
                // The vertices gathered so far belong to the old material, so they are processed
                // before the new state is written.
                w.Process(D3DPROCESSVERTICES_TRANSFORMLIGHT, s, c);
                s += c;
                c = 0;
                current = VGroups[g].Material;
                w.Material(current);
                changed = true;
            }
            bool flushed = changed;
            while (nextObj < NObjs && BuildObjs[nextObj].FirstVGroup <= g) {
                if (!flushed) {
                    // The transform and light operation has the value 0, so this flag alone still
                    // transforms and lights, and updates the extents as well.
                    w.Process(D3DPROCESSVERTICES_UPDATEEXTENTS, s, c);
                    s += c;
                    c = 0;
                    flushed = true;
                }
                // With groups of 4, 4 and 6 vertices in one material and an object starting at
                // group 2, the flush covers 0 to 7 and the object starts at vertex 8.
                BuildObjs[nextObj].FirstVertex = s;
                if (BuildObjs[nextObj].Matrix) w.MatrixMultiply(BuildObjs[nextObj].Matrix);
                nextObj++;
            }
            c += VGroups[g].Count;
        }
        w.Process(D3DPROCESSVERTICES_TRANSFORMLIGHT, s, c);
        // Objects at the end that gave no vertices start just past the last one, and their
        // matrices are not written.
        for (; nextObj < NObjs; ++nextObj) BuildObjs[nextObj].FirstVertex = s + c;
    }

    // Triangle section: one triangle instruction per texture run.
    int32_t runs, wrapChanges;
    CountTriangleSection(runs, wrapChanges);
    if (visual) {
        visual->NRuns = 0;
        // The run arrays become the visual's own, which VisualBuildExecBuffer records with
        // OWN_GEOMETRY. Without a visual the buffer is filled in the same way, but no run is
        // recorded.
        visual->RunEnds = runs ? static_cast<int32_t*>(std::calloc(runs, sizeof(int32_t))) : nullptr;
        visual->RunFlags = runs ? static_cast<uint8_t*>(std::calloc(runs, 1)) : nullptr;
        if (runs && (!visual->RunEnds || !visual->RunFlags)) CONV_FATAL("RunEnds!=NULL", "Out of Memory Error", "");
    }
    if (NGroups > 0) {
        const FaceGroup* cur = &FGroups[FGroupOrder[0]];
        w.Op(D3DOP_STATERENDER, sizeof(D3DSTATE), 3);
        w.State(D3DRENDERSTATE_TEXTUREHANDLE, cur->Handle);
        w.State(D3DRENDERSTATE_WRAPU, cur->WrapU);
        w.State(D3DRENDERSTATE_WRAPV, cur->WrapV);
        int32_t runStart = 0;  // position in FGroupOrder
        auto endRun = [&](int32_t runEnd) {
            int32_t faces = 0;
            for (int32_t i = runStart; i < runEnd; ++i) faces += FGroups[FGroupOrder[i]].Count;
            // An instruction header is 4 bytes, so an empty triangle instruction is put in front
            // when needed to start the triangles on a multiple of 8. From 800 it gives 804, then
            // 808; from 828 the header alone reaches 832.
            if (w.Pos % 8 == 0) w.Op(D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), 0);
            w.Op(D3DOP_TRIANGLE, sizeof(D3DTRIANGLE), static_cast<uint16_t>(faces));
            for (int32_t i = runStart; i < runEnd; ++i)
                for (int32_t f = FGroups[FGroupOrder[i]].Head; f >= 0; f = BuildFaces[f].GroupLink) {
                    const BuildFace& bf = BuildFaces[f];
                    D3DTRIANGLE t{static_cast<uint16_t>(BuildVerts[bf.Vert[0]].BufIndex),
                                  static_cast<uint16_t>(BuildVerts[bf.Vert[1]].BufIndex),
                                  static_cast<uint16_t>(BuildVerts[bf.Vert[2]].BufIndex), 0};
                    w.Put(&t, sizeof t);
                }
            if (visual && visual->NRuns < runs) {
                // A byte position from the start of the buffer, just behind the run's last
                // triangle.
                visual->RunEnds[visual->NRuns] = static_cast<int32_t>(w.Pos);
                visual->RunFlags[visual->NRuns] = FGroups[FGroupOrder[runStart]].Variant;
                visual->NRuns++;
            }
            runStart = runEnd;
        };
        for (int32_t i = 1; i < NGroups; ++i) {
            const FaceGroup& g = FGroups[FGroupOrder[i]];
            if (g.Handle == cur->Handle) continue;
            // The finished run goes out before the new texture state, or its triangles would be
            // drawn with the next texture.
            endRun(i);
            int states = 1 + (g.WrapU != cur->WrapU) + (g.WrapV != cur->WrapV);
            w.Op(D3DOP_STATERENDER, sizeof(D3DSTATE), static_cast<uint16_t>(states));
            w.State(D3DRENDERSTATE_TEXTUREHANDLE, g.Handle);
            if (g.WrapU != cur->WrapU) w.State(D3DRENDERSTATE_WRAPU, g.WrapU);
            if (g.WrapV != cur->WrapV) w.State(D3DRENDERSTATE_WRAPV, g.WrapV);
            cur = &g;
        }
        // The loop ends a run only at a change of texture, so the last one is closed here.
        endRun(NGroups);
    }
    w.Op(D3DOP_EXIT, 0, 0);

    std::memset(executeData, 0, sizeof *executeData);
    executeData->dwSize = sizeof(D3DEXECUTEDATA);
    executeData->dwVertexOffset = 0;
    executeData->dwVertexCount = static_cast<uint32_t>(vertexCount);
    // Instructions begin right behind the vertices: after 24 vertices of 32 bytes, at 768.
    executeData->dwInstructionOffset = instructionStart;
    executeData->dwInstructionLength = w.Pos - instructionStart;
    executeData->dwHVertexOffset = 0;
}

void VisualBuildExecBuffer(Visual* visual) {
    // BuildMaterialsTextures must have run before this, because the size and the fill depend on
    // the material handles, texture handles and drawing order it sets.
    uint32_t size = ExecBufferSize();
    IDirect3DExecuteBuffer* buffer = CreateBuffer(size);
    D3DEXECUTEBUFFERDESC desc;
    uint8_t* data = LockBuffer(buffer, desc);
    if (desc.dwBufferSize < size) CONV_FATAL("desc.dwBufferSize>=Size", "Execute buffer size exceeded", "");
    visual->ExecBuffer = buffer;
    ExecBufferFill(data, size, &visual->ExecData, visual);
    buffer->Unlock();
    buffer->SetExecuteData(&visual->ExecData);
    visual->Owns |= OWN_GEOMETRY;
    // Comes after the fill, which is the step that sets each object's FirstVertex.
    ObjAllocMatrices(visual);
    VisualNameFlags(visual);
}

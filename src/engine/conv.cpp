// Visual records and their table, the conversion of a loaded retained-mode
// model into scene frames and visuals by its frame names, the
// reference-counted frame tree and the loading of model files.
//
// Ownership: every block has one owner. A visual owns its name; a visual
// built from geometry owns its buffer and arrays; an instance borrows its
// source's geometry and joint names and keeps a link on the source, so the
// source outlives it; a visual built with a reference's matrices borrows
// them the same way.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Lib_Conv/convAGT_X.h"
#include "agt/agt.h"
#include "engine/conv.h"
#include "engine/conv_internal.h"
#include "engine/convbuild_internal.h"
#include "engine/fatal.h"
#include "engine/material.h"
#include "engine/mblare.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"
#include "engine/settings.h"
#include "engine/tmdict.h"
#include "engine/tmdict_internal.h"

// Turns retained-mode frame trees into scene frames and visuals, and manages how long both live. A
// load fills a temporary frame, the conversion walks it by name prefix, and each visual is built
// through shared build state such as BuildObjs and NObjs, so one build must end before the next
// begins. New objects enter a registry that holds their first link; a place in a frame's list or
// use as a Source adds another. A block is freed when its last link goes, which in turn gives back
// the links it held on others.
Visual* AllObjs[MAX_VISUALS];
int32_t NAllObjs = 0;
// Entries stand in creation order. Each one accounts for the link FrameCreate sets, so taking an
// entry out must go with one FrameRelease.
static SceneFrame* AllFrames[MAX_FRAMES];
int32_t NAllFrames = 0;
// Steers the build in progress: VisualBuildFromFrame and ObjAllocMatrices read it together with
// MatrixShareRef. LoadWithReference sets both for one load and then resets them.
int32_t MatrixShare = SHARE_OFF;
Visual* MatrixShareRef = nullptr;

namespace {
// These count allocated blocks, not registry entries: an unregistered visual that a frame still
// links leaves NAllObjs but stays counted here.
int32_t LiveVisuals = 0, LiveFrames = 0;

// Null becomes an empty string, so names can be compared without a null test. The copy is the
// caller's to free.
char* CopyString(const char* s) {
    if (!s) s = "";
    char* copy = strdup(s);
    if (!copy) CONV_FATAL("MyObj!=NULL", "Out of Memory Error", "");
    return copy;
}

// A name that cannot be read, for instance one too long for the buffer, ends up empty, and the
// frame is then converted by the general rule.
void ReadName(IDirect3DRMObject* object, char (&name)[40]) {
    DWORD size = sizeof name;
    name[0] = 0;
    if (object->GetName(&size, name) != D3DRM_OK) name[0] = 0;
}

void SetIdentity(float (&m)[4][4]) {
    std::memset(m, 0, sizeof m);
    m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

// When the transform cannot be read, Local keeps what it held before.
void CopyLocal(SceneFrame* to, IDirect3DRMFrame2* from) {
    D3DRMMATRIX4D local;
    if (from->GetTransform(local) == D3DRM_OK) std::memcpy(to->Local, local, sizeof to->Local);
}

// Each mesh builder with at least one face among the frame's visuals.
template <class Fn>
void ForEachMesh(IDirect3DRMFrame2* frame, Fn fn) {
    // GetVisuals, GetElement and QueryInterface each hand over a reference, and each is released
    // here. The mesh is lent to fn for the call; to keep it longer, fn would need a reference of
    // its own.
    IDirect3DRMVisualArray* visuals = nullptr;
    if (frame->GetVisuals(&visuals) != D3DRM_OK || !visuals) return;
    for (DWORD i = 0; i < visuals->GetSize(); ++i) {
        IDirect3DRMVisual* v = nullptr;
        if (visuals->GetElement(i, &v) != D3DRM_OK || !v) continue;
        IDirect3DRMMeshBuilder2* mesh = nullptr;
        if (v->QueryInterface(IID_IDirect3DRMMeshBuilder2, reinterpret_cast<void**>(&mesh)) == D3DRM_OK && mesh) {
            if (mesh->GetFaceCount() >= 1) fn(mesh);
            mesh->Release();
        }
        v->Release();
    }
    visuals->Release();
}

template <class Fn>
void ForEachChild(IDirect3DRMFrame2* frame, Fn fn) {
    IDirect3DRMFrameArray* children = nullptr;
    if (frame->GetChildren(&children) != D3DRM_OK || !children) return;
    for (DWORD i = 0; i < children->GetSize(); ++i) {
        IDirect3DRMFrame* child = nullptr;
        if (children->GetElement(i, &child) != D3DRM_OK || !child) continue;
        // The child is asked for its newer interface, which is a second reference beside the
        // first. Both are dropped after fn, so fn must not keep the pointer.
        IDirect3DRMFrame2* child2 = nullptr;
        if (child->QueryInterface(IID_IDirect3DRMFrame2, reinterpret_cast<void**>(&child2)) == D3DRM_OK && child2) {
            fn(child2);
            child2->Release();
        }
        child->Release();
    }
    children->Release();
}

// Reads the vertex count and the flags left by the build just done, so it must follow the exec
// buffer build. 30 vertices give Large 0, 31 give 1. Flags are added to those already set.
void FinishFlags(Visual* visual) {
    visual->Large = visual->ExecData.dwVertexCount >= 31 ? 1 : 0;
    if (BuildTransparent) visual->Flags |= VIS_TRANSPARENT;
    if (BuildColourKeyed) visual->Flags |= VIS_COLOURKEY;
}

// The model file's path: the models folder on the game's drive.
void ModelPath(const char* name, char (&path)[260]) {
    std::snprintf(path, sizeof path, "%s", ModelsDir);
    // Only the drive letter is replaced: "C:\models\" with drive D becomes "D:\models\". The name
    // is then appended with no separator put between, so the folder string has to bring its own.
    if (path[0] && GameDrive) path[0] = GameDrive;
    size_t n = std::strlen(path);
    std::snprintf(path + n, sizeof path - n, "%s", name ? name : "");
}

// The frame has no parent and belongs to the caller, who releases it after the conversion.
IDirect3DRMFrame2* TemporaryFrame() {
    IDirect3DRMFrame2* frame = nullptr;
    if (!D3DRM2 || D3DRM2->CreateFrame(nullptr, &frame) != D3DRM_OK || !frame)
        CONV_FATAL("D3DRM2!=NULL", "Can not create a frame to load into", "");
    return frame;
}
}  // namespace

int32_t ConvLiveVisuals() { return LiveVisuals; }
int32_t ConvLiveFrames() { return LiveFrames; }

// ---------------------------------------------------------------- visuals
Visual* VisualCreate(const char* name) {
    if (NAllObjs >= MAX_VISUALS) CONV_FATAL("NAllObjs<MAX_VISUALS", "Maximum number of objects reached", "");
    // Zeroed memory matters: VisualRelease frees or tests these pointers and ownership bits, and a
    // visual may be released before it gets any geometry.
    auto* MyObj = static_cast<Visual*>(std::calloc(1, sizeof(Visual)));
    if (!MyObj) CONV_FATAL("MyObj!=NULL", "Out of Memory Error", "");
    MyObj->Name = CopyString(name);
    // This link belongs to the AllObjs entry and is given back by VisualUnregister or
    // VisualsReleaseAll. A caller that keeps the pointer has no link of its own.
    MyObj->Links = 1;
    LiveVisuals++;
    AllObjs[NAllObjs++] = MyObj;
    return MyObj;
}

Visual* VisualFromMesh(IDirect3DRMMeshBuilder2* mesh) {
    if (!mesh) return nullptr;
    char name[40];
    ReadName(mesh, name);
    // Both globals are set anew for each mesh, so one mesh's setting does not carry over to the
    // next. "E0lamp" gives 1 and 0, "E1lamp" gives 0 and 1, and any other name clears both.
    MatEmissiveOnly = (name[0] == 'E' && name[1] == '0') ? 1 : 0;
    MatEmissive = (name[0] == 'E' && name[1] == '1') ? 1 : 0;
    Visual* visual = VisualCreate(name);
    VisualBuildFromMesh(visual, mesh);
    return visual;
}

Visual* VisualFromFrame(IDirect3DRMFrame2* frame, const char* name) {
    if (!frame) return nullptr;
    Visual* visual = VisualCreate(name);
    VisualBuildFromFrame(visual, frame);
    return visual;
}

void VisualBuildFromFrame(Visual* visual, IDirect3DRMFrame2* frame) {
    ModelBuildFromFrame(frame);
    BuildMaterialsTextures();
    // The binding needs BuildObjs filled and rewrites the handles in it, so it stands after the
    // model build and before the exec buffer is made.
    if (MatrixShare != SHARE_OFF) VisualBindMatricesByName(MatrixShareRef);
    VisualBuildExecBuffer(visual);
    FinishFlags(visual);
    frame->GetHierarchyBox(&visual->Box);
}

void VisualBuildFromMesh(Visual* visual, IDirect3DRMMeshBuilder2* mesh) {
    ModelBuildReset();
    ModelBuildObject(mesh);
    // A single mesh has no joint to follow. With handle 0 the object is passed over by
    // ObjAllocMatrices, which counts nonzero handles.
    BuildObjs[0].Matrix = 0;
    BuildMaterialsTextures();
    VisualBuildExecBuffer(visual);
    FinishFlags(visual);
    mesh->GetBox(&visual->Box);
}

// Swaps each build object's matrix for the reference's matrix of the same name. With reference
// names "hip" and "knee" and handles 7 and 9, an object "knee" built with handle 15 ends with
// Matrix 9 and OwnMatrix 15. Objects without a matrix are skipped; a name the reference lacks, or
// a null reference, is fatal.
void VisualBindMatricesByName(Visual* reference) {
    for (int32_t i = 0; i < NObjs; ++i) {
        BuildObject& obj = BuildObjs[i];
        // The handle made by the build is kept, since ObjAllocMatrices stores it in OMatrices when
        // the visual has matrices of its own.
        obj.OwnMatrix = obj.Matrix;
        if (!obj.Matrix) continue;
        bool found = false;
        for (int32_t k = 0; reference && k < reference->NMatrices; ++k)
            if (reference->MatrixNames[k] && obj.Name && std::strcmp(reference->MatrixNames[k], obj.Name) == 0) {
                obj.Matrix = reference->Matrices[k];
                found = true;
                break;
            }
        if (!found) CONV_FATAL("found", nullptr, nullptr);
        // Without own matrices the handle made by the build has no use left.
        if (MatrixShare == SHARE_MATRICES && D3DDevice) {
            D3DDevice->DeleteMatrix(obj.OwnMatrix);
            obj.OwnMatrix = 0;
        }
    }
}

// Gives the visual its matrix tables from the build objects: own tables normally, the reference's
// when sharing. Needs the handles in their final state, so any binding by name comes first.
void ObjAllocMatrices(Visual* visual) {
    int32_t n = 0;
    for (int32_t i = 0; i < NObjs; ++i)
        if (BuildObjs[i].Matrix) n++;
    // Without matrices the tables stay null and, even in a shared build, no link is taken on the
    // reference.
    if (n == 0) return;
    if (MatrixShare == SHARE_OFF) {
        auto* Matrices = static_cast<D3DMATRIXHANDLE*>(std::calloc(n, sizeof(D3DMATRIXHANDLE)));
        if (!Matrices) CONV_FATAL("Ob->Matrices!=NULL", "Out of Memory Error", "");
        visual->Matrices = Matrices;
        visual->MatrixNames = static_cast<char**>(std::calloc(n, sizeof(char*)));
        visual->MatrixFirstVertex = static_cast<int32_t*>(std::calloc(n, sizeof(int32_t)));
        if (!visual->MatrixNames || !visual->MatrixFirstVertex)
            CONV_FATAL("Ob->Matrices!=NULL", "Out of Memory Error", "");
        // The name array and its strings have separate bits because an instance owns a copy of the
        // array but borrows the strings.
        visual->Owns |= OWN_MATRICES | OWN_MATRIX_NAMES | OWN_MATRIX_STRINGS | OWN_MATRIX_HANDLES;
        // Ties the handles to the device open now. VisualRelease deletes them only if the serial
        // still matches.
        visual->MatrixSerial = Device3DSerial;
        // k counts only objects with a matrix, so the tables have no gaps: handles 0, 5, 0, 8 give
        // {5, 8} at slots 0 and 1.
        int32_t k = 0;
        for (int32_t i = 0; i < NObjs; ++i) {
            if (!BuildObjs[i].Matrix) continue;
            visual->Matrices[k] = BuildObjs[i].Matrix;
            visual->MatrixNames[k] = CopyString(BuildObjs[i].Name);
            visual->MatrixFirstVertex[k] = BuildObjs[i].FirstVertex;
            k++;
        }
        visual->NMatrices = n;
        return;
    }
    Visual* reference = MatrixShareRef;
    // This is the reference's count, which can differ from n. Loops over Matrices go by NMatrices,
    // loops over OMatrices by NOMatrices.
    visual->NMatrices = reference->NMatrices;
    visual->Matrices = reference->Matrices;
    visual->MatrixNames = reference->MatrixNames;
    // The reference lends its tables: it stays alive while this visual does.
    if (!visual->Source) {
        visual->Source = reference;
        // Counted once per visual; VisualRelease gives it back through Source.
        reference->Links++;
    }
    if (MatrixShare == SHARE_OWN_MATRICES) {
        visual->MatrixFirstVertex = static_cast<int32_t*>(std::calloc(n, sizeof(int32_t)));
        auto* OMatrices = static_cast<D3DMATRIXHANDLE*>(std::calloc(n, sizeof(D3DMATRIXHANDLE)));
        if (!OMatrices || !visual->MatrixFirstVertex) CONV_FATAL("Ob->OMatrices!=NULL", "Out of Memory Error", "");
        visual->OMatrices = OMatrices;
        visual->NOMatrices = n;
        // The bit covers the device handles alone. The OMatrices array itself is freed with the
        // geometry.
        visual->Owns |= OWN_OMATRIX_HANDLES;
        visual->MatrixSerial = Device3DSerial;
        int32_t k = 0;
        // Slots follow the order of the build objects, not the order of the reference's table, so
        // an index into OMatrices does not fit Matrices.
        for (int32_t i = 0; i < NObjs; ++i) {
            if (!BuildObjs[i].Matrix) continue;
            visual->OMatrices[k] = BuildObjs[i].OwnMatrix;
            visual->MatrixFirstVertex[k] = BuildObjs[i].FirstVertex;
            k++;
        }
    }
}

// Reads marks at fixed places in the name: "A1S1" sets VIS_S1 and "A1<0" sets VIS_BACK0. The
// length tests keep the reads inside the string. FinishFlags writes Large afresh, so the zero set
// here lasts only if no FinishFlags follows.
void VisualNameFlags(Visual* visual) {
    const char* name = visual->Name;
    size_t len = std::strlen(name);
    if (len > 3) {
        if (name[2] == 'S' && name[3] == '1') {
            visual->Flags |= VIS_S1;
            visual->Large = 0;
        }
        if (name[2] == 'S' && name[3] == '0') {
            visual->Flags |= VIS_S0;
            visual->Large = 0;
        }
    }
    if (len >= 2 && name[0] == '@' && name[1] == '@') visual->Flags |= VIS_ATAT;
    if (len > 3 && name[2] == '<') {
        if (name[3] == '0') visual->Flags |= VIS_BACK0;
        if (name[3] == '1') visual->Flags |= VIS_BACK1;
    }
}

// Packs two numbers into one code: a=5 gives 10005 for b=-1, 20005 for b=0 and 305 for b=3. For
// the pair to come back from ObjCodeUnpack, a must lie within 0 to 99 and a positive b must keep
// the code below 10000.
void ObjCodePack(int32_t* out, int32_t a, int32_t b) {
    if (b == -1) *out = a + 10000;
    else if (b == 0) *out = a + 20000;
    else *out = b * 100 + a;
}

// Reverses ObjCodePack by range, highest first: 20005 gives 5 and 0, 10005 gives 5 and -1, and 305
// gives b = 3 and a = |300 - 305| = 5.
void ObjCodeUnpack(int32_t code, int32_t* outA, int32_t* outB) {
    if (code >= 20000) {
        *outA = code - 20000;
        *outB = 0;
    } else if (code >= 10000) {
        *outA = code - 10000;
        *outB = -1;
    } else {
        *outB = code / 100;
        *outA = std::abs(*outB * 100 - code);
    }
    // A bare small number counts as having no second part: 42 gives 42 and -1, the same as 10042.
    // The limit is 98; 99 still gives 99 and 0.
    if (code < 99) {
        *outA = code;
        *outB = -1;
    }
}

void PickResultClear() { PickHit = nullptr; }
void PickRequestCancel() { PickPending = 0; }

// ---------------------------------------------------------------- conversion
SceneFrame* ModelConvertTree(IDirect3DRMFrame2* root) { return ModelConvertFrame(root, root); }

// Converts one frame and what lies below it, choosing by the first letters of the name. Returns
// null when nothing below yields a visual, so empty branches leave no frame. The result carries
// just its registry link until a parent adds another.
SceneFrame* ModelConvertFrame(IDirect3DRMFrame2* frame, IDirect3DRMFrame2* root) {
    if (!frame) return nullptr;
    char name[40];
    ReadName(frame, name);
    // This prefix drops the frame together with its children.
    if (name[0] == '_' && name[1] == '0') return nullptr;
    // The root's transform is not copied: in every branch below, Local of the frame made for it
    // stays as FrameCreate left it.
    bool isRoot = frame == root;

    // One visual for the whole subtree.
    if ((name[0] == 'A' && std::isdigit(static_cast<unsigned char>(name[1]))) || (frame->GetAppData() & 1)) {
        // The visual is built from the frame with its whole subtree, so the children must not be
        // walked again; hence the early return.
        SceneFrame* scene = FrameCreate(name);
        FrameAddVisual(VisualFromFrame(frame, name), scene);
        if (!isRoot) CopyLocal(scene, frame);
        return scene;
    }
    // A post: an identity B frame over the named frame with the visual.
    if (name[0] == 'C' && name[1] == '1') {
        // "C1post" gives a parent "B1post" with an identity matrix and a child "C1post" that holds
        // the visual and the file's transform. The parent is what the caller links into the tree.
        char bname[40];
        std::memcpy(bname, name, sizeof bname);
        bname[0] = 'B';
        SceneFrame* b = FrameCreate(bname);
        SetIdentity(b->Local);
        SceneFrame* c = FrameCreate(name);
        FrameAddChild(c, b);
        FrameAddVisual(VisualFromFrame(frame, name), c);
        if (!isRoot) CopyLocal(c, frame);
        return b;
    }
    // Any other frame: one visual per mesh, children by these same rules.
    SceneFrame* scene = nullptr;
    // The frame is made at the first mesh or converted child, not before, so that a frame without
    // content takes no registry slot.
    ForEachMesh(frame, [&](IDirect3DRMMeshBuilder2* mesh) {
        if (!scene) scene = FrameCreate(name);
        FrameAddVisual(VisualFromMesh(mesh), scene);
    });
    ForEachChild(frame, [&](IDirect3DRMFrame2* child) {
        SceneFrame* converted = ModelConvertFrame(child, root);
        if (!converted) return;
        if (!scene) scene = FrameCreate(name);
        // FrameAddChild inserts at the head, so children a, b, c of the model are listed as c, b,
        // a.
        FrameAddChild(converted, scene);
    });
    if (scene && !isRoot) CopyLocal(scene, frame);
    return scene;
}

// ---------------------------------------------------------------- frames
SceneFrame* FrameCreate(const char* name) {
    if (NAllFrames >= MAX_FRAMES) CONV_FATAL("NAllFrames<MAX_FRAMES", "Maximum number of frames reached", "");
    auto* MyObj = static_cast<SceneFrame*>(std::calloc(1, sizeof(SceneFrame)));
    if (!MyObj) CONV_FATAL("MyObj!=NULL", "Out of Memory Error", "");
    MyObj->Name = CopyString(name);
    // The registry's link, given back by FrameUnregister or FramesReleaseAll.
    MyObj->Links = 1;
    LiveFrames++;
    AllFrames[NAllFrames++] = MyObj;
    return MyObj;
}

void FrameAddChild(SceneFrame* child, SceneFrame* parent) {
    // A frame that is in a list already stays where it is: linking it into a
    // second list would join the two lists.
    if (!child || !parent || child->NextSibling || child->Parent || child == parent) return;
    // Walks up from the parent to find the child among its ancestors, which would close a loop of
    // links.
    for (SceneFrame* up = parent->Parent; up; up = up->Parent)
        if (up == child) return;  // a frame under itself would never be freed
    child->NextSibling = parent->FirstChild;
    parent->FirstChild = child;
    // The parent's link comes on top of the registry's: a new frame goes from 1 to 2, so it
    // survives the loss of either one.
    child->Links++;
    child->Parent = parent;
}

void FrameAddVisual(Visual* visual, SceneFrame* frame) {
    // A visual sits in one frame's list at a time, since it has a single NextVisual. To move it,
    // take it out with FrameRemoveVisual first.
    if (!visual || !frame || visual->NextVisual || visual->Frame) return;
    visual->NextVisual = frame->FirstVisual;
    frame->FirstVisual = visual;
    visual->Links++;
    visual->Frame = frame;
}

// Takes the child out and gives back the parent's link. Returns the links left, 0 when that freed
// the child, or -1 for a null argument; after 0 the pointer is dead.
int32_t FrameRemoveChild(SceneFrame* child, SceneFrame* parent) {
    if (!child || !parent) return -1;
    child->Parent = nullptr;
    // Walking the address of each link lets the first child be unhooked the same way as a later
    // one.
    for (SceneFrame** at = &parent->FirstChild; *at; at = &(*at)->NextSibling)
        if (*at == child) {
            *at = child->NextSibling;
            // Cleared before the release because the child may live on, and FrameAddChild refuses
            // a frame whose NextSibling is set.
            child->NextSibling = nullptr;
            return FrameRelease(child);
        }
    return child->Links;
}

// Works as FrameRemoveChild does, for the visual list.
int32_t FrameRemoveVisual(Visual* visual, SceneFrame* frame) {
    if (!visual || !frame) return -1;
    visual->Frame = nullptr;
    for (Visual** at = &frame->FirstVisual; *at; at = &(*at)->NextVisual)
        if (*at == visual) {
            *at = visual->NextVisual;
            visual->NextVisual = nullptr;
            return VisualRelease(visual);
        }
    return visual->Links;
}

// Drops one link and, at zero, frees the frame and gives back its links on visuals and children;
// those with other links live on, detached. AllFrames is not touched here, so the registry's link
// must be released through the registry functions, or a dead pointer stays in the table.
int32_t FrameRelease(SceneFrame* frame) {
    if (!frame) return 0;
    if (frame->Links > 0) frame->Links--;
    if (frame->Links >= 1) return frame->Links;
    for (Visual* v = frame->FirstVisual; v;) {
        // The next pointer is read first, as the release may free v.
        Visual* next = v->NextVisual;
        v->NextVisual = nullptr;
        v->Frame = nullptr;
        VisualRelease(v);
        v = next;
    }
    frame->FirstVisual = nullptr;
    for (SceneFrame* c = frame->FirstChild; c;) {
        SceneFrame* next = c->NextSibling;
        c->NextSibling = nullptr;
        c->Parent = nullptr;
        FrameRelease(c);
        c = next;
    }
    frame->FirstChild = nullptr;
    std::free(frame->Name);
    std::free(frame);
    LiveFrames--;
    return 0;
}

int32_t FrameLinkCount(SceneFrame* frame) { return frame ? frame->Links : 0; }

// The oldest frame wins when names repeat. Unregistered frames are not found, even while still
// linked in a tree.
SceneFrame* FrameFind(const char* name) {
    if (!name) return nullptr;
    for (int32_t i = 0; i < NAllFrames; ++i)
        if (AllFrames[i] && std::strcmp(AllFrames[i]->Name, name) == 0) return AllFrames[i];
    return nullptr;
}

// Gives back the registry's links, newest first. With parent P in slot 0 and child C in slot 1, C
// falls from 2 to 1, then P falls to 0 and its release frees C. Frames with further links outlive
// the call.
void FramesReleaseAll() {
    for (int32_t i = NAllFrames - 1; i >= 0; --i) {
        FrameRelease(AllFrames[i]);
        AllFrames[i] = nullptr;
    }
    NAllFrames = 0;
}

// Frees visuals that have no other link. One still in a frame's list, or still the source of
// another visual, stays until that link goes too.
void VisualsReleaseAll() {
    for (int32_t i = NAllObjs - 1; i >= 0; --i) {
        VisualRelease(AllObjs[i]);
        AllObjs[i] = nullptr;
    }
    NAllObjs = 0;
}

int32_t FrameUnregister(SceneFrame* frame) {
    for (int32_t i = 0; frame && i < NAllFrames; ++i)
        if (AllFrames[i] == frame) {
            // Closes the gap and keeps the order: with 5 frames and i = 1, three entries move
            // down. This precedes the release, so the table holds no entry for a frame that may be
            // freed.
            std::memmove(&AllFrames[i], &AllFrames[i + 1], sizeof(AllFrames[0]) * (NAllFrames - i - 1));
            AllFrames[--NAllFrames] = nullptr;
            return FrameRelease(frame);
        }
    return 0;
}

// Works as FrameUnregister does. A result of 0 means either that the visual was freed or that it
// was not in the table.
int32_t VisualUnregister(Visual* visual) {
    for (int32_t i = 0; visual && i < NAllObjs; ++i)
        if (AllObjs[i] == visual) {
            std::memmove(&AllObjs[i], &AllObjs[i + 1], sizeof(AllObjs[0]) * (NAllObjs - i - 1));
            AllObjs[--NAllObjs] = nullptr;
            return VisualRelease(visual);
        }
    return 0;
}

// ---------------------------------------------------------------- visual life cycle
int32_t VisualRelease(Visual* visual) {
    if (!visual) return 0;
    // At zero links the visual's parts are freed as the Owns bits tell; borrowed parts are left to
    // their owner. As with frames, the AllObjs entry is not cleared here.
    if (visual->Links > 0) visual->Links--;
    if (visual->Links >= 1) return visual->Links;
    std::free(visual->Name);
    // The device handles made for this visual go with it, while the device
    // they were made on is open (a closed device took them along).
    if (D3DDevice && visual->MatrixSerial == Device3DSerial) {
        // Handles are deleted before the arrays that list them are freed. Zero entries are passed
        // over.
        if ((visual->Owns & OWN_MATRIX_HANDLES) && visual->Matrices)
            for (int32_t i = 0; i < visual->NMatrices; ++i)
                if (visual->Matrices[i]) D3DDevice->DeleteMatrix(visual->Matrices[i]);
        if ((visual->Owns & OWN_OMATRIX_HANDLES) && visual->OMatrices)
            for (int32_t i = 0; i < visual->NOMatrices; ++i)
                if (visual->OMatrices[i]) D3DDevice->DeleteMatrix(visual->OMatrices[i]);
    }
    // A copy body owns its tables like any visual; it only reads the body's pose.
    if ((visual->Owns & OWN_MATRIX_STRINGS) && visual->MatrixNames)
        for (int32_t i = 0; i < visual->NMatrices; ++i) std::free(visual->MatrixNames[i]);
    // The array goes after its strings, which were reached through it.
    if (visual->Owns & OWN_MATRIX_NAMES) std::free(visual->MatrixNames);
    if (visual->Owns & OWN_MATRICES) std::free(visual->Matrices);
    std::free(visual->JointMap);
    // An instance holds the same pointers as its source but lacks this bit, so the geometry is
    // freed once, with the visual that owns it.
    if (visual->Owns & OWN_GEOMETRY) {
        std::free(visual->MatrixFirstVertex);
        std::free(visual->OMatrices);
        std::free(visual->RunEnds);
        std::free(visual->RunFlags);
        if (visual->ExecBuffer) visual->ExecBuffer->Release();
    }
    std::free(visual->VariableTextures);
    MBlareFree(visual);
    // Source is read before the block is freed and released after it, so borrowed data outlives
    // the borrower. The call can run down a chain: an instance of an instance may free both
    // sources.
    Visual* source = visual->Source;
    std::free(visual);
    LiveVisuals--;
    VisualRelease(source);
    return 0;
}

Visual* VisualFindByName(const char* name) {
    if (!name) return nullptr;
    for (int32_t i = 0; i < NAllObjs; ++i)
        if (AllObjs[i] && std::strcmp(AllObjs[i]->Name, name) == 0) return AllObjs[i];
    return nullptr;
}

void VisualSetCallbackA(Visual* visual, VisualCallback fn) {
    if (visual) visual->CallbackA = fn;
}

void VisualSetCallbackB(Visual* visual, VisualCallback fn) {
    if (visual) visual->CallbackB = fn;
}

// Returns 0 when the name is unknown, the value the build objects use for having no matrix.
D3DMATRIXHANDLE VisualFindMatrix(const char* name, Visual* visual) {
    if (!name || !visual) return 0;
    for (int32_t i = 0; i < visual->NMatrices; ++i)
        if (visual->MatrixNames && visual->MatrixNames[i] && std::strcmp(visual->MatrixNames[i], name) == 0)
            return visual->Matrices[i];
    return 0;
}

// Makes a visual that shares the source's geometry but has its own matrix table, name table and
// texture replacements. It starts as a copy of the whole struct; each pointer that VisualRelease
// would free is then replaced, cleared or left without its Owns bit.
Visual* VisualInstance(Visual* source, const char* name) {
    if (!source) return nullptr;
    Visual* visual = VisualCreate(name);
    // The struct copy overwrites Name, so the new string is set aside first and put back after it.
    char* ownName = visual->Name;
    *visual = *source;
    // The instance's own parts; the rest is the source's.
    visual->Name = ownName;
    visual->Links = 1;
    visual->Flags |= VIS_INSTANCE;
    visual->Frame = nullptr;
    visual->NextVisual = nullptr;
    // The copied bits would make two visuals free the same blocks. Bits are set again below just
    // for the arrays allocated here.
    visual->Owns = 0;
    visual->Matrices = nullptr;
    visual->MatrixNames = nullptr;
    visual->VariableTextures = nullptr;
    visual->MBlare = nullptr;
    // VisualRelease frees JointMap without looking at an Owns bit, so the source's pointer must
    // not stay here.
    visual->JointMap = nullptr;
    if (source->NMatrices > 0 && source->Matrices) {
        visual->Matrices = static_cast<D3DMATRIXHANDLE*>(std::calloc(source->NMatrices, sizeof(D3DMATRIXHANDLE)));
        if (!visual->Matrices) CONV_FATAL("Ob->Matrices!=NULL", "Out of Memory Error", "");
        // Handles are copied, not the matrices behind them. An entry can be changed here without
        // touching the source's table, and with no OWN_MATRIX_HANDLES bit the release leaves the
        // device matrices alone.
        std::memcpy(visual->Matrices, source->Matrices, sizeof(D3DMATRIXHANDLE) * source->NMatrices);
        visual->Owns |= OWN_MATRICES;
    }
    if (source->NMatrices > 0 && source->MatrixNames) {
        visual->MatrixNames = static_cast<char**>(std::calloc(source->NMatrices, sizeof(char*)));
        if (!visual->MatrixNames) CONV_FATAL("Ob->Matrices!=NULL", "Out of Memory Error", "");
        // The pointers are copied and the strings stay the source's, which the link taken below
        // keeps alive.
        std::memcpy(visual->MatrixNames, source->MatrixNames, sizeof(char*) * source->NMatrices);
        visual->Owns |= OWN_MATRIX_NAMES;
    }
    if (source->NVariableTextures > 0 && source->VariableTextures) {
        visual->VariableTextures =
            static_cast<VariableTexture*>(std::calloc(source->NVariableTextures, sizeof(VariableTexture)));
        if (!visual->VariableTextures) CONV_FATAL("lpOb->VariableTextures!=NULL", "Out of Memory Error", "");
        // With its own array, VisualChangeTexture on the instance leaves the source's replacements
        // as they are, and the other way round.
        std::memcpy(visual->VariableTextures, source->VariableTextures,
                    sizeof(VariableTexture) * source->NVariableTextures);
    }
    if (source->MBlare) MBlareCreate(visual);
    // Replaces the Source that came with the struct copy, for which no link was counted. If the
    // source itself borrows from a third visual, that one is held through the source.
    visual->Source = source;
    source->Links++;
    return visual;
}

// Pairs textures of the model with first replacements, textures[i] with names[i]. Allowed once per
// visual; later changes go through VisualChangeTexture. Both arrays need NText entries.
void VisualSetVariableTextures(Visual* visual, int32_t NText, const char (*textures)[260], const char (*names)[260]) {
    Visual* lpOb = visual;
    if (!lpOb) CONV_FATAL("lpOb!=NULL", "Wrong Obj Selected for Texture Change", "");
    if (lpOb->VariableTextures)
        CONV_FATAL("lpOb->VariableTextures==NULL", "Texture Changes Already Selected in:", lpOb->Name);
    if (NText < 1) CONV_FATAL("NText>0", "Wrong Number of texture Changes in:", lpOb->Name);
    lpOb->VariableTextures = static_cast<VariableTexture*>(std::calloc(NText, sizeof(VariableTexture)));
    if (!lpOb->VariableTextures) CONV_FATAL("lpOb->VariableTextures!=NULL", "Out of Memory Error", lpOb->Name);
    lpOb->NVariableTextures = NText;
    for (int32_t i = 0; i < NText; ++i) {
        IDirectDrawSurface* surface = nullptr;
        IDirect3DTexture2* texture = nullptr;
        TextureDictAdd(names[i], &surface, &texture);
        lpOb->VariableTextures[i].Replacement = texture;
        // The model's texture is looked up by name and stored as the key that VisualChangeTexture
        // compares against. It must already be known, or the call is fatal.
        lpOb->VariableTextures[i].Variable = TextureByName(textures[i]);
        if (!lpOb->VariableTextures[i].Variable)
            CONV_FATAL("lpOb->VariableTextures[i].Variable!=NULL", "Wrong Name For Texture To Change in:", lpOb->Name);
    }
}

void VisualChangeTexture(Visual* visual, const char* modelTexture, const char* newName) {
    Visual* lpOb = visual;
    if (!lpOb) CONV_FATAL("lpOb!=NULL", "Wrong Obj Selected for Texture Update", "");
    if (!lpOb->VariableTextures)
        CONV_FATAL("lpOb->VariableTextures!=NULL", "Texture Changes NOT Already Selected in:", lpOb->Name);
    IDirect3DTexture2* variable = TextureByName(modelTexture);
    // An unknown texture name skips the loop and ends in the same fatal error as a texture that is
    // not in the visual's list.
    for (int32_t i = 0; variable && i < lpOb->NVariableTextures; ++i)
        if (lpOb->VariableTextures[i].Variable == variable) {
            IDirectDrawSurface* surface = nullptr;
            IDirect3DTexture2* texture = nullptr;
            TextureDictAdd(newName, &surface, &texture);
            lpOb->VariableTextures[i].Replacement = texture;
            return;
        }
    CONV_FATAL("FALSE", "Wrong Name For Texture To Change in:", lpOb->Name);
}

// ---------------------------------------------------------------- model loading
namespace {
int32_t LibOpen = 0;
}  // namespace

void ModelLibOpen() {
    // TextureNameConvert is handed over as a callback. LibOpen is set only after the heap exists,
    // so ModelLibIsOpen does not report a failed open.
    int res = AgtHeapCreate(TextureNameConvert);
    if (!res) CONV_FATAL("res", nullptr, nullptr);
    LibOpen = 1;
}

void ModelLibClose() {
    AgtHeapDestroy();
    LibOpen = 0;
}

int32_t ModelLibIsOpen() { return LibOpen; }

SceneFrame* ModelLoad(const char* name) {
    char path[260];
    ModelPath(name, path);
    IDirect3DRMFrame2* frame = TemporaryFrame();
    AgtLoadModel(D3DRM, frame, path);
    // Passing the temporary frame as root keeps its transform out of the result. The root can be
    // null when the file gave no mesh with faces.
    SceneFrame* root = ModelConvertTree(frame);
    frame->Release();
    return root;
}

Visual* ModelLoadVisual(const char* file, const char* visualName) {
    char path[260];
    ModelPath(file, path);
    IDirect3DRMFrame2* frame = TemporaryFrame();
    AgtLoadModel(D3DRM, frame, path);
    // The whole file becomes one visual, whatever its frames are called; the name prefixes play no
    // part here.
    Visual* visual = VisualFromFrame(frame, visualName);
    frame->Release();
    return visual;
}

namespace {
// Sets the sharing globals for a single load and resets them afterwards, so that later loads build
// their own tables again. The matrix names in the file must all occur in the reference.
Visual* LoadWithReference(const char* file, const char* visualName, Visual* reference, int32_t mode) {
    MatrixShare = mode;
    MatrixShareRef = reference;
    Visual* visual = ModelLoadVisual(file, visualName);
    MatrixShare = SHARE_OFF;
    MatrixShareRef = nullptr;
    return visual;
}
}  // namespace

// The visual uses the reference's matrices alone; the handles its own build made are deleted
// during the binding.
Visual* ModelLoadVisualShared(const char* file, const char* visualName, Visual* reference) {
    return LoadWithReference(file, visualName, reference, SHARE_MATRICES);
}

// As above, but the handles from the build are kept as well, in OMatrices, and are deleted with
// the visual.
Visual* ModelLoadVisualOwnMatrices(const char* file, const char* visualName, Visual* reference) {
    return LoadWithReference(file, visualName, reference, SHARE_OWN_MATRICES);
}

Visual* ModelLoadMesh(const char* file) {
    char path[260];
    ModelPath(file, path);
    IDirect3DRMMeshBuilder2* mesh = AgtLoadMesh(D3DRM, path);
    // The mesh's own name becomes the visual's name and also chooses the emissive mode, as in a
    // tree conversion.
    if (!mesh) return nullptr;
    Visual* visual = VisualFromMesh(mesh);
    mesh->Release();
    return visual;
}

// The scene engine's drawable objects: loaded retained-mode meshes built into
// one execute buffer per visual (shared vertices, vertex groups by colour and
// material, face groups by texture with opaque runs first), the visual
// records and their table, the conversion of a loaded model into scene
// frames and visuals by the rules its frame names carry, and the
// reference-counted frame tree with its table and model loading.
#pragma once
#include <cstdint>

#include "platform/d3d.h"
#include "platform/d3drm.h"

struct Visual;
struct SceneFrame;
struct MBlareRecord;
struct TexAnimation;

// ---------------------------------------------------------------- limits
constexpr int32_t MAX_VERTEXES = 3000;
constexpr int32_t MAX_FACES = 3000;
constexpr int32_t MAX_GOUPS = 500;
constexpr int32_t MAX_OBJS = 100;
constexpr int32_t VxPF = 5;
constexpr int32_t MAX_VISUALS = 640;
constexpr int32_t MAX_FRAMES = 640;
constexpr int32_t MAX_CENTRE_QUERIES = 100;

// ---------------------------------------------------------------- visuals
// Marks of Visual::Flags.
constexpr uint32_t VIS_INSTANCE = 0x1;
constexpr uint32_t VIS_TRANSPARENT = 0x2;
constexpr uint32_t VIS_COLOURKEY = 0x4;
constexpr uint32_t VIS_PICKABLE = 0x8;
constexpr uint32_t VIS_S1 = 0x80;
constexpr uint32_t VIS_S0 = 0x100;
constexpr uint32_t VIS_SHARES_JOINTS = 0x200;
constexpr uint32_t VIS_HIDDEN = 0x1000;
constexpr uint32_t VIS_BACK0 = 0x4000;
constexpr uint32_t VIS_BACK1 = 0x8000;
constexpr uint32_t VIS_UNLIT = 0x100000;
constexpr uint32_t VIS_ATAT = 0x400000;
constexpr uint32_t VIS_TRAIL = 0x1000000;

using VisualCallback = void (*)(Visual* visual);

// A texture substitution: while the visual is drawn, Variable shows
// Replacement (both from the texture dictionary).
struct VariableTexture {
    IDirect3DTexture2* Variable;
    IDirect3DTexture2* Replacement;
};

struct Visual {
    VisualCallback CallbackA;  // before the visual is executed
    VisualCallback CallbackB;  // after, with the frame's world matrix reloaded
    uint32_t Flags;
    char* Name;
    void* CurrentJoints;  // key block of the animation key last applied
    IDirect3DExecuteBuffer* ExecBuffer;
    D3DEXECUTEDATA ExecData;
    int32_t NMatrices;
    D3DMATRIXHANDLE* Matrices;
    char** MatrixNames;
    int32_t* MatrixFirstVertex;
    int32_t NOMatrices;
    D3DMATRIXHANDLE* OMatrices;
    int32_t Large;
    D3DRMBOX Box;
    int32_t Words[6];  // kept for the draw pass and the render lists
    int32_t Links;
    SceneFrame* Frame;
    Visual* NextVisual;
    TexAnimation* TexAnimations;
    VariableTexture* VariableTextures;
    int32_t NVariableTextures;
    MBlareRecord* MBlare;
    int32_t NRuns;
    int32_t* RunEnds;
    uint8_t* RunFlags;
    int32_t PlayerSlot;

    // Ownership of the shared parts, so that every block has one owner: an
    // instance borrows its source's geometry (and holds a link on it), a
    // visual built with a reference's matrices borrows them.
    uint32_t Owns;
    Visual* Source;         // the visual an instance copies, linked while it lives
    uint32_t MatrixSerial;  // Device3DSerial when its own matrix handles were made
    // A copy body (shadow) that shares another visual's pose: for each of its
    // matrices, the index of the body's joint whose transform it takes. Its
    // own matrix handles stay, since its execute buffer names them.
    int32_t* JointMap;
};

// Visual::Owns bits.
constexpr uint32_t OWN_MATRICES = 0x1;          // the Matrices array
constexpr uint32_t OWN_MATRIX_NAMES = 0x2;      // the MatrixNames array
constexpr uint32_t OWN_MATRIX_STRINGS = 0x4;    // the strings in it
constexpr uint32_t OWN_GEOMETRY = 0x8;          // buffer, first vertices, OMatrices, run arrays
constexpr uint32_t OWN_MATRIX_HANDLES = 0x10;   // the device handles in Matrices were made for it
constexpr uint32_t OWN_OMATRIX_HANDLES = 0x20;  // the device handles in OMatrices were made for it

extern int32_t NAllObjs;

// Matrix-sharing mode of the build (set by the model loaders around one load).
enum MatrixShareMode : int32_t { SHARE_OFF = 0, SHARE_MATRICES = 1, SHARE_OWN_MATRICES = 2 };

Visual* VisualCreate(const char* name);
Visual* VisualFromMesh(IDirect3DRMMeshBuilder2* mesh);
Visual* VisualFromFrame(IDirect3DRMFrame2* frame, const char* name);
void VisualBuildFromFrame(Visual* visual, IDirect3DRMFrame2* frame);
void VisualBuildFromMesh(Visual* visual, IDirect3DRMMeshBuilder2* mesh);
SceneFrame* ModelConvertTree(IDirect3DRMFrame2* root);
SceneFrame* ModelConvertFrame(IDirect3DRMFrame2* frame, IDirect3DRMFrame2* root);
void ObjAllocMatrices(Visual* visual);
void VisualBindMatricesByName(Visual* reference);
void VisualNameFlags(Visual* visual);

// Object codes of the animation files: one integer names an object and joint.
void ObjCodePack(int32_t* out, int32_t a, int32_t b);
void ObjCodeUnpack(int32_t code, int32_t* outA, int32_t* outB);

// ---------------------------------------------------------------- picking and scene state
void PickResultClear();
void PickRequestCancel();

// ---------------------------------------------------------------- model building
// Centre query: while installed, building a mesh whose name is listed
// stores the centre of its box in the entry.
struct CentreQuery {
    int32_t Count;
    const char* Names[MAX_CENTRE_QUERIES];
    float Centres[MAX_CENTRE_QUERIES][3];
};

void SceneEngineReset();
D3DMATRIXHANDLE DeviceMatrixCreate();
void TransformBuffersRelease();
void ModelBuildReset();
void ModelBuildObject(IDirect3DRMMeshBuilder2* mesh);
void ModelBuildFromFrame(IDirect3DRMFrame2* frame);
void ModelBuildFrameTree(IDirect3DRMFrame2* frame, const D3DMATRIX& parentWorld);
void BuildMaterialsTextures();
void VisualBuildExecBuffer(Visual* visual);
uint32_t ExecBufferSize();
void ExecBufferFill(uint8_t* buffer, uint32_t size, D3DEXECUTEDATA* executeData, Visual* visual);

// What the build holds between its steps (read by the visual code and tests).
struct BuildObject {
    int32_t FirstVGroup;
    D3DMATRIXHANDLE Matrix;     // 0: shares the previous object's matrix
    D3DMATRIXHANDLE OwnMatrix;  // the handle the build made, when bound to a reference's
    int32_t FirstVertex;
    char* Name;  // frame name, for objects with a matrix
};
extern int32_t NObjs;
extern int32_t NFaces;

// ---------------------------------------------------------------- scene frames
constexpr uint32_t FRAME_ONSCREEN = 0x10;
constexpr uint32_t FRAME_NOCLIP = 0x40;
constexpr uint32_t FRAME_SHADOW = 0x200;
constexpr uint32_t FRAME_HIDDEN = 0x800;
constexpr uint32_t FRAME_REGISTERED = 0x2000;
constexpr uint32_t FRAME_GROUND_SHADOW = 0x80000;
constexpr uint32_t FRAME_COLLIDE = 0x200000;
constexpr uint32_t FRAME_ONSCREEN3D = 0x2000000;
constexpr uint32_t FRAME_SHOW_ONCE = 0x4000000;

struct SceneFrame {
    uint32_t Flags;
    char* Name;
    float Local[4][4];
    float World[4][4];
    Visual* FirstVisual;
    SceneFrame* Parent;
    SceneFrame* FirstChild;
    SceneFrame* NextSibling;
    int32_t Links;
};

extern int32_t NAllFrames;

SceneFrame* FrameCreate(const char* name);
void FrameAddChild(SceneFrame* child, SceneFrame* parent);
void FrameAddVisual(Visual* visual, SceneFrame* frame);
int32_t FrameRemoveChild(SceneFrame* child, SceneFrame* parent);
int32_t FrameRemoveVisual(Visual* visual, SceneFrame* frame);
int32_t FrameRelease(SceneFrame* frame);
int32_t FrameLinkCount(SceneFrame* frame);
SceneFrame* FrameFind(const char* name);
void FramesReleaseAll();
void VisualsReleaseAll();
int32_t FrameUnregister(SceneFrame* frame);
int32_t VisualUnregister(Visual* visual);

int32_t VisualRelease(Visual* visual);
Visual* VisualFindByName(const char* name);
void VisualSetCallbackA(Visual* visual, VisualCallback fn);
void VisualSetCallbackB(Visual* visual, VisualCallback fn);
D3DMATRIXHANDLE VisualFindMatrix(const char* name, Visual* visual);
Visual* VisualInstance(Visual* source, const char* name);
// textures: the model's texture names; names: what is drawn in their place.
void VisualSetVariableTextures(Visual* visual, int32_t NText, const char (*textures)[260], const char (*names)[260]);
void VisualChangeTexture(Visual* visual, const char* modelTexture, const char* newName);

// Visuals and frames allocated and not yet freed (tests check releases).
int32_t ConvLiveVisuals();
int32_t ConvLiveFrames();

// ---------------------------------------------------------------- model loading
void ModelLibOpen();
void ModelLibClose();
// 1 between ModelLibOpen and ModelLibClose: a screen that loads models opens
// the library only when nobody has.
int32_t ModelLibIsOpen();
SceneFrame* ModelLoad(const char* name);
Visual* ModelLoadVisual(const char* file, const char* visualName);
Visual* ModelLoadVisualShared(const char* file, const char* visualName, Visual* reference);
Visual* ModelLoadVisualOwnMatrices(const char* file, const char* visualName, Visual* reference);
Visual* ModelLoadMesh(const char* file);

// Conversion of AGT files into retained-mode objects (see convAGT_X.h).
#include "Lib_Conv/convAGT_X.h"

#include "agt/agt.h"
#include "agt/agtbuild.h"
#include "platform/fatal.h"

namespace {

const char* const kSource = "convAGT_X";
// Where textures are looked for when no texture callback is registered.
const char* const kTextureDir = "d:\\temp\\zoz2\\";

// The parent's frame interface, without keeping a reference on it.
IDirect3DRMFrame* FrameOf(IDirect3DRMObject* parent) {
    IDirect3DRMFrame* frame = nullptr;
    if (!parent || parent->QueryInterface(IID_IDirect3DRMFrame, reinterpret_cast<void**>(&frame)) != D3DRM_OK)
        return nullptr;
    // The pointer stays good only while the caller keeps parent alive, because the reference that
    // QueryInterface added is dropped here. A null parent or an object that is no frame gives
    // null.
    frame->Release();
    return frame;
}

// FatalError ends the program, so the callers use the scene unchecked. __LINE__ is taken here, so
// the reported line is the same for each caller and only the message and file name tell them
// apart.
AgtScene* LoadOrDie(const char* fileName, const char* message) {
    AgtScene* scene = AgtLoad(fileName);
    if (!scene) FatalError("myModel!=NULL", kSource, __LINE__, message, fileName);
    return scene;
}

}  // namespace

void AgtLoadModel(IDirect3DRM* rm, IDirect3DRMObject* parent, const char* fileName) {
    AgtSetBuildFlag(0);
    AgtScene* scene = LoadOrDie(fileName, "Can not load model in file:");
    IDirect3DRMAnimationSet* set = nullptr;
    AgtCameraNode* cameras = nullptr;
    float frameTotal = 0, lastFrame = 0, firstFrame = 0;
    // The context holds the addresses of these locals, so they have to live until AgtSceneBuild
    // returns. The three floats only give the build somewhere to write and are dropped here.
    AgtBuildContext ctx = {rm, FrameOf(parent), &set, &cameras, &frameTotal, &lastFrame, &firstFrame};
    AgtSceneBuild(scene, kTextureDir, &ctx);
    AgtSceneFree(&scene);
    if (set) set->Release();
}

// Sets no build flag itself: the build runs with the value the last AgtSetBuildFlag call left,
// which is why the two wrappers below set it first.
IDirect3DRMAnimationSet* AgtLoadAnimation(IDirect3DRM* rm, IDirect3DRMObject* parent, const char* fileName,
                                          float* frameTotal, float* lastFrame, float* firstFrame) {
    AgtScene* scene = LoadOrDie(fileName, "Can not load animation from:");
    IDirect3DRMAnimationSet* set = nullptr;
    AgtCameraNode* cameras = nullptr;
    AgtBuildContext ctx = {rm, FrameOf(parent), &set, &cameras, frameTotal, lastFrame, firstFrame};
    AgtSceneBuild(scene, kTextureDir, &ctx);
    AgtSceneFree(&scene);
    return set;
}

IDirect3DRMAnimationSet* AgtLoadAnimationDefault(IDirect3DRM* rm, IDirect3DRMObject* parent, const char* fileName,
                                                 float* frameTotal, float* lastFrame, float* firstFrame) {
    AgtSetBuildFlag(0);
    return AgtLoadAnimation(rm, parent, fileName, frameTotal, lastFrame, firstFrame);
}

IDirect3DRMAnimationSet* AgtLoadAnimationCameras(IDirect3DRM* rm, IDirect3DRMObject* parent, const char* fileName,
                                                 float* frameTotal, float* lastFrame, float* firstFrame) {
    // Nothing here clears the flag afterwards, so a later direct AgtLoadAnimation call must not
    // count on it being 0.
    AgtSetBuildFlag(1);
    return AgtLoadAnimation(rm, parent, fileName, frameTotal, lastFrame, firstFrame);
}

// Builds into a temporary root frame without a parent, takes the first visual of the root's first
// child and lets the root go.
IDirect3DRMMeshBuilder2* AgtLoadMesh(IDirect3DRM* rm, const char* fileName) {
    AgtSetBuildFlag(0);
    AgtScene* scene = LoadOrDie(fileName, "Can not load mesh from");
    IDirect3DRMFrame* root = nullptr;
    if (rm->CreateFrame(nullptr, &root) != D3DRM_OK || !root) {
        // The scene is already loaded here, so this early return has to free it too.
        AgtSceneFree(&scene);
        return nullptr;
    }
    IDirect3DRMAnimationSet* set = nullptr;
    AgtCameraNode* cameras = nullptr;
    float frameTotal = 0, lastFrame = 0, firstFrame = 0;
    AgtBuildContext ctx = {rm, root, &set, &cameras, &frameTotal, &lastFrame, &firstFrame};
    AgtSceneBuild(scene, kTextureDir, &ctx);
    AgtSceneFree(&scene);

    IDirect3DRMMeshBuilder2* mesh = nullptr;
    IDirect3DRMFrameArray* children = nullptr;
    if (root->GetChildren(&children) == D3DRM_OK && children) {
        IDirect3DRMFrame* child = nullptr;
        if (children->GetSize() > 0 && children->GetElement(0, &child) == D3DRM_OK && child) {
            IDirect3DRMVisualArray* visuals = nullptr;
            if (child->GetVisuals(&visuals) == D3DRM_OK && visuals) {
                IDirect3DRMVisual* visual = nullptr;
                if (visuals->GetSize() > 0 && visuals->GetElement(0, &visual) == D3DRM_OK && visual) {
                    // QueryInterface adds a reference of its own, the one handed to the caller. It
                    // keeps the mesh builder alive when the visual, the child and the root are
                    // released below.
                    visual->QueryInterface(IID_IDirect3DRMMeshBuilder2, reinterpret_cast<void**>(&mesh));
                    visual->Release();
                    // A first visual that is no mesh builder is fatal, while a missing child or
                    // visual just leaves mesh null.
                    if (!mesh) FatalError("lpMeshBuilder2!=NULL", kSource, __LINE__, nullptr, nullptr);
                }
                visuals->Release();
            }
            child->Release();
        }
        children->Release();
    }
    if (set) set->Release();
    root->Release();
    return mesh;
}

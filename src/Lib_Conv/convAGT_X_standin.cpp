// Provisional: the conversion of AGT files into retained-mode objects
// replaces this. Nothing is built: models stay empty and no mesh loads.
#include "Lib_Conv/convAGT_X.h"

void AgtLoadModel(IDirect3DRM*, IDirect3DRMObject*, const char*) {}

IDirect3DRMAnimationSet* AgtLoadAnimation(IDirect3DRM*, IDirect3DRMObject*, const char*, float*, float*, float*) {
    return nullptr;
}
IDirect3DRMAnimationSet* AgtLoadAnimationDefault(IDirect3DRM*, IDirect3DRMObject*, const char*, float*, float*,
                                                 float*) {
    return nullptr;
}
IDirect3DRMAnimationSet* AgtLoadAnimationCameras(IDirect3DRM*, IDirect3DRMObject*, const char*, float*, float*,
                                                 float*) {
    return nullptr;
}
IDirect3DRMMeshBuilder2* AgtLoadMesh(IDirect3DRM*, const char*) { return nullptr; }

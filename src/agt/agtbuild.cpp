// The retained-mode scene builder (see agtbuild.h).
#include "agt/agtbuild.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platfile.h"

namespace {

// ---------------------------------------------------------------- message queue
// The messages outlive a build and may outlive the library heap, so their
// blocks come from the process heap.
struct AgtMessage {
    // Longer texts are cut to this size by AgtMsgQueue, and the duplicate check compares the cut
    // texts.
    char text[AGT_MSG_SIZE];
    AgtMessage* next;
};
// Head of the list and the newest message: AgtMsgQueue pushes here and AgtMsgPop takes from here.
AgtMessage* gMessages = nullptr;

// ---------------------------------------------------------------- builder state
struct BuiltTexture {
    // The key is the address of a mesh's own texture record, not the file name, so two meshes
    // naming the same file get an entry each.
    SLLTextureAG* record;
    // One reference, released by FreeBuildState, so a registered callback has to hand over a
    // reference of its own. It stays null when nothing was loaded.
    IDirect3DRMTexture* texture;
    BuiltTexture* next;
};

// Ties a scene node to its frame so that AgtSceneBuild can find camera frames afterwards. The
// frame pointer holds no reference: BuildOneNode releases its own and the frame tree keeps the
// frame alive.
struct NodeFrame {
    QLLMeshAG* node;
    IDirect3DRMFrame* frame;
    NodeFrame* next;
};

// State shared by the functions of one build. There is a single copy, so two builds cannot run at
// the same time.
struct BuildState {
    char* textureDir = nullptr;
    BuiltTexture* textures = nullptr;
    NodeFrame* frames = nullptr;
    float frameTotal = 0;
    float firstFrame = 0;
    // Borrowed from the scene; FreeBuildState only drops the pointer.
    CameraAG* cameras = nullptr;
    // Set by AgtSceneBuild before the first node and left as it is by FreeBuildState. AgtBuildNode
    // relies on it being filled.
    float axes[9] = {};
};
BuildState gBuild;
uint8_t gBuildFlag = 0;

// Values of u and v closer than this are one texture coordinate.
constexpr float MERGE_EPSILON = 1.1920929e-07f;
constexpr int32_t MERGE_MISSING = 65535;
constexpr float QUARTER_TURN = 1.5707964f;

// Output vertices of one node: its points as read, then one copy per further
// texture coordinate a point is used with. Entries are kept per point, so a
// lookup only looks at the coordinates of that one point.
struct VertexMerge {
    // One texture coordinate a point is used with, and the output vertex that stands for the pair.
    struct Entry {
        float u, v;
        int32_t index;
    };
    std::vector<std::vector<Entry>> byPoint;
    // Entry i is output vertex pointCount + i. With 100 points, a second coordinate on point 7
    // makes extras[0] = 7 and vertex 100. BuildMesh has to add the copies in this order.
    std::vector<int32_t> extras;  // point index of each extra vertex

    // Gives the output vertex for a point and coordinate pair, or MERGE_MISSING when the point is
    // out of range or the pair was not registered by Prepare.
    int32_t Find(int32_t point, float u, float v) const {
        if (point < 0 || std::size_t(point) >= byPoint.size()) return MERGE_MISSING;
        for (const Entry& e : byPoint[std::size_t(point)])
            if (std::fabs(e.u - u) < MERGE_EPSILON && std::fabs(e.v - v) < MERGE_EPSILON) return e.index;
        return MERGE_MISSING;
    }
    // Walks the polygons in file order and gives each new pair an index. It has to run before
    // BuildMesh, which takes its extra vertices from here, and it expects extras to be empty at
    // the start.
    void Prepare(const QLLMeshAG* node) {
        byPoint.assign(node->pointCount, {});
        for (int i = 0; i < node->polygonCount; ++i) {
            const SLLPolygon3AG& poly = node->polygons[i];
            for (int k = 0; k < poly.vertexCount; ++k) {
                const PolyVert3AG& pv = poly.vertices[k];
                if (pv.point < 0 || pv.point >= node->pointCount) continue;
                if (Find(pv.point, pv.u, pv.v) != MERGE_MISSING) continue;
                auto& entries = byPoint[std::size_t(pv.point)];
                int32_t index = pv.point;  // the first use keeps the point's own index
                if (!entries.empty()) {
                    index = int32_t(node->pointCount) + int32_t(extras.size());
                    extras.push_back(pv.point);
                }
                entries.push_back({pv.u, pv.v, index});
            }
        }
    }
};

D3DCOLOR Colour(const PolyVert3AG& v) { return D3DRMColorFromBytes(v.r, v.g, v.b, 255); }

// Takes a file coordinate to the retained-mode axes. With the basis of AgtSceneBuild, (1, 2, 3)
// becomes (1, 3, 2).
Point3AG Axes(float x, float y, float z) {
    Point3AG in = {x, y, z}, out;
    ChangeOfBasisPoint(&in, gBuild.axes, &out);
    return out;
}

BuiltTexture* FindBuilt(const SLLTextureAG* record) {
    for (BuiltTexture* b = gBuild.textures; b; b = b->next)
        if (b->record == record) return b;
    return nullptr;
}

// Null when the node failed to build or its link could not be allocated; the camera list then
// leaves it out.
IDirect3DRMFrame* FrameOfNode(const QLLMeshAG* node) {
    for (NodeFrame* n = gBuild.frames; n; n = n->next)
        if (n->node == node) return n->frame;
    return nullptr;
}

bool IsCameraNode(const QLLMeshAG* node) {
    for (CameraAG* c = gBuild.cameras; c; c = c->next)
        if (c->node == node) return true;
    return false;
}

// Answers only whether there is a flip, so two flip keys on one frame count as one sign change in
// BuildAnimation.
bool HasFlipAt(const QLLMeshAG* node, int32_t frame) {
    for (TrackAG* t = node->tracks; t; t = t->next)
        if (t->kind == AGT_FLIP)
            for (int i = 0; i < t->keyCount; ++i)
                if (t->frames[i] == frame) return true;
    return false;
}

// Runs at both ends of a build. It may be called on an empty state, and it leaves the axes and
// frame numbers alone.
void FreeBuildState() {
    AgtFree(gBuild.textureDir);
    gBuild.textureDir = nullptr;
    while (NodeFrame* n = gBuild.frames) {
        gBuild.frames = n->next;
        AgtFree(n);
    }
    while (BuiltTexture* b = gBuild.textures) {
        gBuild.textures = b->next;
        // An entry is kept even when its texture failed to load, hence the null test.
        if (b->texture) b->texture->Release();
        AgtFree(b);
    }
    gBuild.cameras = nullptr;
}

// One polygon: a face from the polygon's vertices 0, 2 and 1 (the axis
// change mirrors the model, so the order turns to keep the visible side).
void AgtBuildFace(IDirect3DRMMeshBuilder* mesh, const SLLPolygon3AG& poly, const VertexMerge& merge) {
    if (poly.vertexCount < 3) return;
    IDirect3DRMFace* face = nullptr;
    if (mesh->CreateFace(&face) != D3DRM_OK || !face) return;
    if (poly.texture) {
        if (BuiltTexture* b = FindBuilt(poly.texture)) {
            HRESULT r = face->SetTexture(b->texture);
            // A refused texture is only a warning; the face is still built with its colours.
            if (r != D3DRM_OK)
                AgtMsgQueue("Texture %s not used. Size not power of 2\n%s", poly.texture->name, DDErrorText(r));
        }
    }
    // The face as a whole takes the colour of its first vertex; the loop below sets the vertex
    // colours one by one.
    face->SetColor(Colour(poly.vertices[0]));
    static const int order[3] = {0, 2, 1};
    for (DWORD pos = 0; pos < 3; ++pos) {
        const PolyVert3AG& pv = poly.vertices[order[pos]];
        // The same lookup that Prepare used, so a point with several coordinates leads to the copy
        // made for this one.
        int32_t index = merge.Find(pv.point, pv.u, pv.v);
        if (face->AddVertexAndNormalIndexed(DWORD(index), DWORD(pv.normalIndex)) != D3DRM_OK) continue;
        face->SetTextureCoordinates(pos, pv.u, pv.v);
        mesh->SetVertexColor(DWORD(pv.point), Colour(pv));
    }
    face->Release();
}

IDirect3DRMMeshBuilder* BuildMesh(IDirect3DRM* rm, QLLMeshAG* node, const VertexMerge& merge) {
    IDirect3DRMMeshBuilder* mesh = nullptr;
    if (rm->CreateMeshBuilder(&mesh) != D3DRM_OK || !mesh) return nullptr;
    mesh->SetColorRGB(1, 1, 1);
    // The points go in first and the extras after them, because the indices in VertexMerge count
    // the vertices in that order.
    for (int i = 0; i < node->pointCount; ++i) {
        Point3AG p = Axes(node->points[i].x, node->points[i].y, node->points[i].z);
        mesh->AddVertex(p.x, p.y, p.z);
    }
    for (int32_t point : merge.extras) {
        Point3AG p = Axes(node->points[point].x, node->points[point].y, node->points[point].z);
        mesh->AddVertex(p.x, p.y, p.z);
    }
    // List order is the order normalIndex counts in, including a zero normal that linking may have
    // put at the end.
    for (SLLVector3AG* n = node->normals; n; n = n->next) {
        Point3AG p = Axes(n->x, n->y, n->z);
        mesh->AddNormal(p.x, p.y, p.z);
    }
    // The faces look their textures up with FindBuilt, so the loading has to come before them.
    // Records that already have an entry are passed over.
    AgtTextureLoad(rm, node);
    for (int i = 0; i < node->polygonCount; ++i) AgtBuildFace(mesh, node->polygons[i], merge);
    return mesh;
}

// The node's baked matrix track becomes position, scale and rotation keys.
void BuildAnimation(IDirect3DRM* rm, IDirect3DRMAnimationSet* set, QLLMeshAG* node, IDirect3DRMFrame* frame) {
    IDirect3DRMAnimation* anim = nullptr;
    if (rm->CreateAnimation(&anim) != D3DRM_OK || !anim) return;
    anim->SetOptions(D3DRMANIMATION_OPEN | D3DRMANIMATION_LINEARPOSITION | D3DRMANIMATION_SCALEANDROTATION |
                     D3DRMANIMATION_POSITION);
    anim->SetFrame(frame);
    TrackAG* track = nullptr;
    for (TrackAG* t = node->tracks; t; t = t->next)
        if (t->kind == AGT_MATRIX_TRACK) track = t;
    if (!track) {
        anim->Release();
        return;
    }
    const bool camera = IsCameraNode(node);
    // Carried from key to key. With keys at 0, 10 and 20 and flips at 10 and 20, the signs are +1,
    // -1 and +1. The keys must therefore be visited in frame order.
    float sign = 1.0f;
    for (int i = 0; i < track->keyCount; ++i) {
        float m[16];
        // Sixteen floats per key, row by row, with the translation in elements 3, 7 and 11. The
        // copy keeps the track itself unchanged.
        std::memcpy(m, static_cast<const float*>(track->values) + 16 * i, sizeof m);
        if (HasFlipAt(node, track->frames[i])) sign = -sign;
        // A flip mirrors the scale; turning the sign back on the rotation
        // part leaves a proper rotation to take apart. The translation
        // keeps its sign.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[4 * r + c] *= sign;
        // The frame of a camera node gets a quarter turn about X in BuildOneNode. Animation keys
        // set the frame's placement anew, so the turn has to be part of them too.
        if (camera) {
            float rx[9], r4[16];
            Matrix3X3RotationX(rx, -QUARTER_TURN);
            Matrix4X4Compose(rx, nullptr, nullptr, r4);
            Matrix4X4Multiply(m, r4, m);
        }
        float upper[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
        Point3AG position = Axes(m[3], m[7], m[11]);
        Point3AG scaleIn, scale;
        // The scale is taken from the matrix before the rotation is split off, and then goes
        // through the same axis change as a point.
        Matrix3X3Scale(upper, &scaleIn);
        ChangeOfBasisPoint(&scaleIn, gBuild.axes, &scale);
        Quaternion3AG q;
        float rot[9], rotConv[9];
        Matrix3X3ToQuaternion(upper, &q);
        // The axis change works on matrices, so the rotation goes from quaternion to matrix,
        // through the new axes, and back to a quaternion.
        QuaternionToMatrix3X3(&q, rot);
        ChangeOfBasisMatrix3X3(rot, gBuild.axes, rotConv);
        Matrix3X3ToQuaternion(rotConv, &q);
        // Key times count from the first frame of the range: with firstFrame 10, a key at frame 25
        // gets time 15.
        float time = float(track->frames[i]) - gBuild.firstFrame;
        D3DRMQUATERNION rq = {q.w, {q.x, q.y, q.z}};
        anim->AddPositionKey(time, position.x, position.y, position.z);
        anim->AddScaleKey(time, scale.x, scale.y, scale.z);
        anim->AddRotateKey(time, &rq);
    }
    set->AddAnimation(anim);
    anim->Release();
}

int BuildOneNode(IDirect3DRM* rm, IDirect3DRMFrame* parent, IDirect3DRMAnimationSet* set, QLLMeshAG* node);

}  // namespace

// One node, then its children under its frame and its later siblings under
// the same parent. Siblings are walked in a loop so that a long list of
// roots does not deepen the stack.
// A node that fails does not stop its siblings: the rest of the tree is
// still built, and the answer reports the failure.
int AgtBuildNode(IDirect3DRM* rm, IDirect3DRMFrame* parent, IDirect3DRMAnimationSet* set, QLLMeshAG* node) {
    int ok = 1;
    for (; node; node = node->next)
        if (!BuildOneNode(rm, parent, set, node)) ok = 0;
    return ok;
}

namespace {

int BuildOneNode(IDirect3DRM* rm, IDirect3DRMFrame* parent, IDirect3DRMAnimationSet* set, QLLMeshAG* node) {
    VertexMerge merge;
    merge.Prepare(node);

    IDirect3DRMFrame* frame = nullptr;
    // On failure nothing below this node is built; AgtBuildNode goes on with its siblings.
    if (rm->CreateFrame(parent, &frame) != D3DRM_OK || !frame) return 0;
    frame->SetName(node->name);

    // The file's column-vector matrix in the retained-mode axes, transposed
    // into the row-vector layout.
    Point3AG t = {node->translation[0], node->translation[1], node->translation[2]};
    float m[16], conv[16];
    Matrix4X4Compose(node->matrix, &t, nullptr, m);
    ChangeOfBasisMatrix4X4(m, gBuild.axes, conv);
    D3DRMMATRIX4D rmm;
    // The file's form has the translation in the last column, conv[3], conv[7] and conv[11]; after
    // the swap of row and column it is in rmm[3][0] to rmm[3][2].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) rmm[r][c] = conv[4 * c + r];
    if (frame->AddTransform(D3DRMCOMBINE_REPLACE, rmm) != D3DRM_OK) {
        frame->Release();
        return 0;
    }
    // BEFORE applies the turn ahead of the node's own transform, so only the camera's viewing
    // direction changes and not its place.
    if (IsCameraNode(node)) frame->AddRotation(D3DRMCOMBINE_BEFORE, 1, 0, 0, QUARTER_TURN);

    AgtTextureLoad(rm, node);
    IDirect3DRMMeshBuilder* mesh = BuildMesh(rm, node, merge);
    if (!mesh) {
        frame->Release();
        return 0;
    }
    mesh->SetName(node->name);
    IDirect3DRMVisual* visual = nullptr;
    if (mesh->QueryInterface(IID_IDirect3DRMVisual, reinterpret_cast<void**>(&visual)) == D3DRM_OK) {
        frame->AddVisual(visual);
        // The frame holds its own reference to the visual from AddVisual on.
        visual->Release();
    }
    if (set && node->tracks) BuildAnimation(rm, set, node, frame);
    mesh->SetPerspective(TRUE);

    int ok = 1;
    // Without this link a camera on the node would be missing from the camera list, so a failed
    // allocation is reported, but the node and its children are still built.
    auto* link = static_cast<NodeFrame*>(AgtAlloc(1, sizeof(NodeFrame)));
    if (link) {
        *link = {node, frame, gBuild.frames};
        gBuild.frames = link;
    } else {
        ok = 0;
    }
    // Child transforms are relative to this frame. The recursion goes as deep as the hierarchy
    // does.
    if (node->child && !AgtBuildNode(rm, frame, set, node->child)) ok = 0;
    mesh->Release();
    frame->Release();
    return ok;
}

}  // namespace

void AgtSetBuildFlag(uint8_t flag) { gBuildFlag = flag; }
uint8_t AgtGetBuildFlag() { return gBuildFlag; }

int AgtTextureDirSet(const char* dir) {
    AgtFree(gBuild.textureDir);
    gBuild.textureDir = nullptr;
    if (!dir) dir = "";
    std::size_t n = std::strlen(dir);
    bool slash = n > 0 && dir[n - 1] == '\\';
    // Room for an added backslash and the terminator. The block comes zeroed, so no terminator is
    // written: "maps" becomes "maps\" and "maps\" stays as it is.
    auto* copy = static_cast<char*>(AgtAlloc(n + 2, 1));
    if (!copy) {
        AgtMsgQueue("Couldn't allocate memory for the texture directory.");
        return 0;
    }
    std::memcpy(copy, dir, n);
    if (!slash) copy[n] = '\\';
    gBuild.textureDir = copy;
    return 1;
}

// Only tests that the file can be opened for reading, so that a missing texture gives a message of
// its own before any loading.
int AgtTextureOpen(const char* name) {
    const char* dir = gBuild.textureDir ? gBuild.textureDir : "";
    std::vector<char> path(std::strlen(dir) + std::strlen(name) + 1);
    std::snprintf(path.data(), path.size(), "%s%s", dir, name);
    FILE* f = PlatFileOpen(path.data(), "r");
    if (!f) return 0;
    std::fclose(f);
    return 1;
}

void AgtTextureLoad(IDirect3DRM* rm, QLLMeshAG* node) {
    AgtTextureCallback callback = AgtTextureCallbackGet();
    for (SLLTextureAG* t = node->textures; t; t = t->next) {
        const char* name = t->name ? t->name : "";
        std::size_t n = std::strlen(name);
        char ext[4] = {};
        // Takes the last three characters in upper case and does not look at the dot: "wall.ppm"
        // gives PPM. A name shorter than three leaves ext empty and is reported as invalid.
        for (std::size_t i = 0; i < 3 && n >= 3; ++i)
            ext[i] = char(std::toupper(static_cast<unsigned char>(name[n - 3 + i])));
        if (std::strcmp(ext, "PPM") != 0 && std::strcmp(ext, "BMP") != 0) {
            AgtMsgQueue("Invalid texture file %s", name);
            continue;
        }
        if (FindBuilt(t)) continue;
        const char* dir = gBuild.textureDir ? gBuild.textureDir : "";
        // With a callback no file is looked for here: finding the texture is then the callback's
        // business.
        if (!callback && !AgtTextureOpen(name)) {
            AgtMsgQueue("Couldn't open texture %s in directory %s", name, dir);
            continue;
        }
        auto* b = static_cast<BuiltTexture*>(AgtAlloc(1, sizeof(BuiltTexture)));
        if (!b) {
            AgtMsgQueue("Couldn't allocate memory for texture file Node. %s", name);
            continue;
        }
        b->record = t;
        if (!callback) {
            std::vector<char> path(std::strlen(dir) + n + 1);
            std::snprintf(path.data(), path.size(), "%s%s", dir, name);
            // The entry is zeroed, so a failed load leaves the texture null. It is linked anyway,
            // and the file is not tried again for this record.
            rm->LoadTexture(path.data(), &b->texture);
        } else {
            void* texture = nullptr;
            callback(t->name, nullptr, &texture);
            b->texture = static_cast<IDirect3DRMTexture*>(texture);
        }
        b->next = gBuild.textures;
        gBuild.textures = b;
    }
}

int AgtSceneBuild(AgtScene* scene, const char* textureDir, AgtBuildContext* ctx) {
    if (!scene || !ctx || !ctx->rm) return 0;
    FreeBuildState();
    // Has to follow FreeBuildState, which frees the directory. The queue is cleared only
    // afterwards, so the message of a failed call here can still be read.
    if (!AgtTextureDirSet(textureDir)) return 0;
    AgtMsgClear();
    // The images of the three axes: x stays, y goes to z and z to y.
    Point3AG x = {1, 0, 0}, y = {0, 0, 1}, z = {0, 1, 0};
    ChangeOfBasisMatrix(&x, &y, &z, gBuild.axes);
    gBuild.cameras = scene->cameras;
    gBuild.frameTotal = 0;
    gBuild.firstFrame = 0;

    IDirect3DRMAnimationSet* set = nullptr;
    if (scene->range) {
        gBuild.frameTotal = float(scene->range->frameTotal);
        if (ctx->frameTotal) *ctx->frameTotal = gBuild.frameTotal;
        if (scene->range->frameTotal > 0) {
            if (ctx->rm->CreateAnimationSet(&set) != D3DRM_OK || !set) {
                FreeBuildState();
                return 0;
            }
            // From here the reference is the caller's, even if a node fails later and the result
            // is 0.
            if (ctx->animationSet) *ctx->animationSet = set;
            gBuild.firstFrame = float(scene->range->firstFrame);
        }
    }

    // A scene without nodes counts as built.
    int result = scene->root ? AgtBuildNode(ctx->rm, ctx->parent, set, scene->root) : 1;

    if (scene->range) {
        if (ctx->lastFrame) *ctx->lastFrame = float(scene->range->lastFrame);
        if (ctx->firstFrame) *ctx->firstFrame = float(scene->range->firstFrame);
    }
    // Without a place to hand it to, the set would be lost: give it back.
    if (set && !ctx->animationSet) set->Release();

    // The flag is not reset here, so it holds for later builds until AgtSetBuildFlag changes it.
    if (gBuildFlag && ctx->cameras) {
        for (CameraAG* c = scene->cameras; c; c = c->next) {
            IDirect3DRMFrame* frame = FrameOfNode(c->node);
            if (!frame) continue;  // a camera whose node was not built
            // New nodes go in front of what *ctx->cameras already holds, so the caller must set
            // that variable beforehand, to null or to a list. The order comes out reversed from
            // the scene's.
            auto* n = static_cast<AgtCameraNode*>(AgtAlloc(1, sizeof(AgtCameraNode)));
            if (!n) {
                result = 0;
                break;
            }
            *n = {frame, c->fieldOfView, c->node->tracks ? 1 : 0, *ctx->cameras};
            *ctx->cameras = n;
        }
    }
    // Must come after the camera loop, which looks frames up in the list freed here.
    FreeBuildState();
    return result;
}

// ---------------------------------------------------------------- message queue
void AgtMsgClear() {
    while (AgtMessage* m = gMessages) {
        gMessages = m->next;
        std::free(m);
    }
}

int AgtMsgPop(char* buffer, std::size_t size) {
    AgtMessage* m = gMessages;
    if (!m) return 0;
    gMessages = m->next;
    // A null buffer or size 0 drops the message without copying it.
    if (buffer && size) std::snprintf(buffer, size, "%s", m->text);
    std::free(m);
    return 1;
}

int AgtMsgPending() { return gMessages != nullptr; }

void AgtMsgQueue(const char* format, ...) {
    auto* m = static_cast<AgtMessage*>(std::calloc(1, sizeof(AgtMessage)));
    // Out of memory, the message is lost silently; the callers do not depend on it.
    if (!m) return;
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(m->text, sizeof m->text, format, ap);
    va_end(ap);
    // A text already queued keeps its place, and the new copy is thrown away.
    for (AgtMessage* q = gMessages; q; q = q->next)
        if (std::strcmp(q->text, m->text) == 0) {
            std::free(m);
            return;
        }
    m->next = gMessages;
    gMessages = m;
}

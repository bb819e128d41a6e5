// The scene interface.
#include "engine/gint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/convanim_internal.h"
#include "engine/convrender.h"
#include "engine/convrender_internal.h"
#include "engine/fatal.h"
#include "engine/gint_internal.h"
#include "engine/hanim.h"
#include "engine/hanim_internal.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "engine/recorder.h"
#include "engine/setgraph.h"
#include "engine/settings.h"
#include "engine/texanim.h"
#include "engine/timer.h"
#include "platform/mmsystem.h"
#include "platform/prand.h"
#include "sound/sndanim.h"
#include "sound/sndlow.h"

// Frames are addressed by their position here, and records and handles keep those positions, so
// entries are appended and not moved. A reset only drops NRFrames and leaves old pointers behind,
// so test an index against the count before reading its entry.
SceneFrame* RFrames[MAX_RFRAMES];
int32_t NRFrames = 0;
D3DRECT ViewportRect{};
SceneFrame* SceneRoot = nullptr;
int32_t SceneRootIndex = 0;
int32_t BallFrameIndex = 0;
int32_t SceneStarted = 0;
int32_t UpdateSlot = 0;
int32_t PlaySuspended = 0;
int32_t ReplayMode = 0;
ScenePlayerHooks ScenePlayers{};
int32_t PlayerHitPartHead = -1, PlayerHitPartChest = -1;
CollEntry TabColl[MAX_COLL_FUN];
int32_t NCollFun = 0;
// Base marks: what survives freeing a match scene.
static int32_t BasePlayerObjects = 0;
// Counts noted by SceneMarkBase. Entries below them outlive a scene; SceneFreeToBase sets the
// running counts back to them.
int32_t BaseHAnimations = 0, BasePAnimations = 0;
float SceneCameraVector[3];
TexAnimation* TexAnimEntries[MAX_TEXANIM_ENTRIES];
int32_t NTexAnimEntries = 0;

namespace {

// The default player orientation: no turn about Y.
float DefaultOrientation[16];

// Declared noreturn because callers go straight on to use the pointer or index they have just
// tested, with no return of their own after the call.
[[noreturn]] void Fail(const char* expr, int line, const char* message, const char* detail) {
    FatalError(expr, "gint", line, message, detail);
}

Animation* PlayerObjectAt(int32_t i, bool entering = false) { return ScenePlayerObjectAt(i, entering); }
SceneFrame* FrameAt(int32_t index) { return SceneFrameAt(index); }

// The part a hit on a joint of the player model reports: 3 head, 2 chest, 1 any other.
int32_t PartOfJoint(int32_t joint) {
    // The joint >= 0 test matters because both part joints are -1 when the model has none. A hit
    // that names no joint (-1) would otherwise equal them and be reported as the head instead of
    // 1.
    if (joint >= 0 && joint == PlayerHitPartHead) return 3;
    if (joint >= 0 && joint == PlayerHitPartChest) return 2;
    return 1;
}

// The slot's player record, from the match's bodies.
const SceneRecord& PlayerRecord(int32_t slot) {
    // The hook is tested along with the range: in a program without the match Record is null, and
    // asking for a player there ends in the fatal report instead of a call through a null pointer.
    if (slot < 0 || slot >= SCENE_PLAYER_SLOTS || !ScenePlayers.Record)
        Fail("slot<8", __LINE__, "Wrong Player Slot", nullptr);
    return *ScenePlayers.Record(slot);
}

void GintSetIdentity(float m[4][4]) {
    std::memset(m, 0, sizeof(float) * 16);
    m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

// Clears the base marks together with the counts, so a later SceneFreeToBase goes back to nothing
// until SceneMarkBase runs again. NAllAnimations and NCollFun are left to the callers.
void SceneZeroCounts() {
    NPlayerObjects = 0;
    NHAnimations = 0;
    NPAnimations = 0;
    NHTAnimations = 0;
    NTexAnimGroups = 0;
    NRFrames = 0;
    NTexAnimEntries = 0;
    BasePlayerObjects = BaseHAnimations = BasePAnimations = 0;
    NAllAnimationsBase = 0;
    SceneStarted = 0;
}

// Type 2: a texture animation shown at a time.
void TexAnimRecordHandler(void* object) {
    const auto* rec = static_cast<const TexAnimRecord*>(object);
    if (rec->TexAnim >= NTexAnimEntries || !TexAnimEntries[rec->TexAnim])
        Fail("TexAnim<NTexAnimEntries", __LINE__, "Wrong Animation Index", nullptr);
    TexAnimationStep(TexAnimEntries[rec->TexAnim], rec->Time);
}

// Type 3: an animated object posed at a time, or hidden.
void AnimRecordHandler(void* object) {
    const auto* rec = static_cast<const AnimRecord*>(object);
    SceneFrame* f = FrameAt(rec->Frame);
    // A negative time is the recorded form of "not shown": -1 sets the hidden flag and leaves the
    // pose alone. The object stays hidden until a record with a time of 0 or more clears the flag
    // and binds the animation again.
    if (rec->Time < 0.0f) {
        f->Flags |= FRAME_HIDDEN;
        return;
    }
    f->Flags &= ~FRAME_HIDDEN;
    AnimationBind(PlayerObjectAt(rec->Anim), f, rec->Time);
}

// Type 4: an object placed by position and angles (the ball).
void PoseRecordHandler(void* object) {
    const auto* rec = static_cast<const PoseRecord*>(object);
    if (rec->Frame >= uint32_t(NRFrames)) Fail("Frame<NRFrames", __LINE__, "Wrong Frame Index", nullptr);
    SceneFrame* f = FrameAt(int32_t(rec->Frame));
    // The angles give the rotation, then row 3 receives the position. Matrices here keep the
    // translation in their last row, as SceneSetFramePos and the world positions also assume.
    MatrixFromEuler(&f->Local[0][0], rec->Angles);
    f->Local[3][0] = rec->Pos[0];
    f->Local[3][1] = rec->Pos[1];
    f->Local[3][2] = rec->Pos[2];
    f->Local[3][3] = 1.0f;
    RenderExtraAdd(f);
}

// Type 6: the camera vector of the camera controllers.
void CameraVectorHandler(void* object) { std::memcpy(SceneCameraVector, object, sizeof SceneCameraVector); }

// ---- what a recorded record must hold to be played (see RecRegisterCheck).
// At load no scene is built: a record is refused for what it alone tells,
// and for differing from the same record of frame 0 where the writers keep
// it (the ball's frame, a handle's animation and frame). Against the scene
// loaded, every index must name what the handlers above reach.

bool Finite(const float* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// The checks return null for an acceptable record and otherwise the reason as text. `first` is the
// same record in frame 0, so a recording that switches animation halfway is refused.
const char* TexAnimRecordLoadCheck(const void* object, const void* first) {
    const auto* r = static_cast<const TexAnimRecord*>(object);
    if (!Finite(&r->Time, 1)) return "a texture-animation record holds a time that is not a number";
    if (r->TexAnim != static_cast<const TexAnimRecord*>(first)->TexAnim)
        return "a texture-animation record names another animation than in frame 0";
    return nullptr;
}
// The index must belong to a handle flagged as recorded and also reach a filled table entry. That
// covers the conditions on which TexAnimRecordHandler would end the program.
const char* TexAnimRecordSceneCheck(const void* object, const void*) {
    const auto* r = static_cast<const TexAnimRecord*>(object);
    for (int32_t h = 0; h < NHTAnimations; ++h)
        if ((TexAnimHandles[h].Flags & HANIM_RECORDED) && TexAnimHandles[h].TexAnim == r->TexAnim &&
            r->TexAnim < NTexAnimEntries && TexAnimEntries[r->TexAnim])
            return nullptr;
    return "a texture-animation record names no recorded texture animation of the scene";
}

// A negative time passes, because it is how a hidden object is recorded; only NaN and infinities
// are refused.
const char* AnimRecordLoadCheck(const void* object, const void* first) {
    const auto* r = static_cast<const AnimRecord*>(object);
    const auto* f = static_cast<const AnimRecord*>(first);
    if (!Finite(&r->Time, 1)) return "an animation record holds a time that is not a number";
    if (r->Anim != f->Anim || r->Frame != f->Frame) return "an animation record names another handle than in frame 0";
    return nullptr;
}
const char* AnimRecordSceneCheck(const void* object, const void*) {
    const auto* r = static_cast<const AnimRecord*>(object);
    for (int32_t h = 0; h < NHAnimations; ++h) {
        const AnimHandle& a = AnimHandles[h];
        // Animation and frame must match on the same handle. With handles (4, 7) and (5, 8), a
        // record of (4, 8) is refused although both numbers are in use.
        if ((a.Flags & HANIM_RECORDED) && a.Anim == r->Anim && a.Frame == r->Frame && r->Frame < NRFrames &&
            RFrames[r->Frame] && r->Anim < NPlayerObjects && PlayerObjects[r->Anim])
            return nullptr;
    }
    return "an animation record names no recorded animation of the scene";
}

const char* PoseRecordLoadCheck(const void* object, const void* first) {
    const auto* r = static_cast<const PoseRecord*>(object);
    if (!Finite(r->Pos, 3) || !Finite(r->Angles, 3)) return "a ball record holds a value that is not a number";
    // At load NRFrames says nothing about the scene to come, so the index is held against the
    // table's capacity. PoseRecordSceneCheck later holds it against the frames really entered.
    if (r->Frame >= uint32_t(MAX_RFRAMES) || r->Frame != static_cast<const PoseRecord*>(first)->Frame)
        return "a ball record names another frame than in frame 0";
    return nullptr;
}
const char* PoseRecordSceneCheck(const void* object, const void*) {
    const auto* r = static_cast<const PoseRecord*>(object);
    if (r->Frame >= uint32_t(NRFrames) || !RFrames[r->Frame]) return "a ball record names no frame of the scene";
    return nullptr;
}

// Takes no account of frame 0, as the camera vector may differ from frame to frame. It names no
// index either, which is why SceneInit registers it without a scene check.
const char* CameraRecordLoadCheck(const void* object, const void*) {
    float v[3];
    std::memcpy(v, object, sizeof v);
    return Finite(v, 3) ? nullptr : "a camera record holds a value that is not a number";
}

// The length of an animation in keys. A non-spline animation with milestones ends at the From of
// its last one: milestones at 0, 10 and 24 give 24, whatever NKeys holds. Others use NKeys.
int32_t MileStoneCount(const Animation* a) {
    if (a->NMileStones > 0 && a->MileStones && !(a->Flags & ANIM_SPLINE)) return a->MileStones[a->NMileStones - 1].From;
    return a->NKeys;
}

}  // namespace

SceneFrame* SceneFrameAt(int32_t index) {
    if (index < 0 || index >= NRFrames || !RFrames[index])
        Fail("Index<NRFrames", __LINE__, "Wrong Frame Index", nullptr);
    return RFrames[index];
}

Animation* ScenePlayerObjectAt(int32_t i, bool entering) {
    // With 5 animations counted, index 4 is open to everyone, 5 only to a loader that passes
    // entering, and 6 to nobody. The MAX_ANIMATIONS test comes before the array read because, with
    // the table full, the entering index would lie one past its end.
    if (i < 0 || i >= MAX_ANIMATIONS || i > NPlayerObjects || (i == NPlayerObjects && !entering) || !PlayerObjects[i])
        Fail("i<NPlayerObjects", __LINE__, "Wrong Animation Index", nullptr);
    return PlayerObjects[i];
}

// ------------------------------------------------------------------ start-up and teardown

void SceneInit() {
    // Seeded from the millisecond clock, so runs started at different moments draw different
    // random sequences.
    GameSrand(timeGetTime());
    ViewportRect = {0, 0, ScreenWidth, ScreenHeight};
    MathTablesInit();
    EulerScratchInit();
    // The trail-texture queue lives from here: the player animations loaded
    // at start-up queue into it and every scene load resolves it.
    MBlareReset();
    // The number given with each type is its record size in bytes: 28 is SceneRecord, 36 is
    // PoseRecord, 12 the three camera floats. Changing a record means changing its size here.
    RecInit();
    RecRegisterType(0, nullptr, 5304);
    // The hook's value is copied at this call, so the match must have filled ScenePlayers before
    // SceneInit runs. A hook set later would not reach the recorder.
    RecRegisterType(1, ScenePlayers.Update, 28);
    RecRegisterType(2, TexAnimRecordHandler, 8);
    RecRegisterType(3, AnimRecordHandler, 8);
    RecRegisterType(4, PoseRecordHandler, 36);
    RecRegisterType(6, CameraVectorHandler, 12);
    RecRegisterCheck(1, ScenePlayers.LoadCheck, ScenePlayers.SceneCheck);
    RecRegisterCheck(2, TexAnimRecordLoadCheck, TexAnimRecordSceneCheck);
    RecRegisterCheck(3, AnimRecordLoadCheck, AnimRecordSceneCheck);
    RecRegisterCheck(4, PoseRecordLoadCheck, PoseRecordSceneCheck);
    RecRegisterCheck(6, CameraRecordLoadCheck, nullptr);
    MatrixRotationY(DefaultOrientation, 0.0f);
    SceneZeroCounts();
    NCollFun = 0;
}

// To be called once everything that must outlive a scene is loaded and before the first scene adds
// its own. With 60 player animations at the mark and 8 more from a scene, SceneFreeToBase brings
// the count from 68 back to 60.
void SceneMarkBase() {
    BasePlayerObjects = NPlayerObjects;
    BaseHAnimations = NHAnimations;
    BasePAnimations = NPAnimations;
    NAllAnimationsBase = NAllAnimations;
}

// SceneShutdown comes first so that it still finds the real counts; zeroed earlier, the tables
// would look empty to it. Here the base goes too, unlike in SceneFreeToBase.
void SceneExit() {
    SceneShutdown();
    SceneZeroCounts();
    NAllAnimations = 0;
    // The root went with the scene: a frame drawn after it must not reach it.
    SceneRoot = nullptr;
}

// The freeing runs before the counts fall, for the same reason as in SceneExit. Frames and texture
// animations have no base mark, so they return to 0 and their indices from the old scene mean
// nothing afterwards. The collision table is not touched; SceneCollisionClear empties it.
void SceneFreeToBase() {
    SceneFreeKeepBase();
    NPlayerObjects = BasePlayerObjects;
    NHAnimations = BaseHAnimations;
    NPAnimations = BasePAnimations;
    NRFrames = 0;
    NTexAnimEntries = 0;
    NHTAnimations = 0;
    NTexAnimGroups = 0;
    SceneStarted = 0;
    SceneRoot = nullptr;
}

void SceneStart() {
    SceneStarted = 1;
    SceneEngineReset();
    SceneRenderStatesInit();
    SndLowSetListener(BillboardFull[3], BillboardFull[2], BillboardFull[1]);
}

// ------------------------------------------------------------------ loading and lookup

void SceneListName(const char* name, const char* ext, char* out, size_t size) {
    std::snprintf(out, size, "%s", name);
    char* dot = std::strchr(out, '.');
    // The kept part includes the dot, so "arena.AGT" with "anf" keeps 6 characters and becomes
    // "arena.anf". Without a dot the extension is joined directly: "arena" gives "arenaanf". The
    // first snprintf leaves at least one byte for the second, provided size is not 0; a long name
    // is cut.
    const size_t keep = dot ? size_t(dot - out + 1) : std::strlen(out);
    std::snprintf(out + keep, size - keep, "%s", ext);
}

void SceneLoad(const char* name) {
    char buffer[100];
    std::snprintf(buffer, sizeof buffer, "%s", name);
    SceneRoot = ModelLoad(buffer);
    if (!SceneRoot) Fail("SceneRoot!=NULL", __LINE__, "Cannot Load Scene:", buffer);
    // The root is entered before the lists are loaded, so a frame registered by the list loaders
    // gets a higher index than the root.
    if (NRFrames >= MAX_RFRAMES)
        Fail("NRFrames<MAX_RFRAMES", __LINE__, "Maximum number of scene frames reached", nullptr);
    SceneRoot->Flags |= FRAME_REGISTERED;
    SceneRootIndex = NRFrames;
    RFrames[NRFrames++] = SceneRoot;
    // Replaces whatever transform the model file gave the root, so the venue's own coordinates are
    // world coordinates unless the root is moved later.
    GintSetIdentity(SceneRoot->Local);

    char list[100];
    SceneListName(buffer, "anf", list, sizeof list);
    AnimLoadKeyList(list);
    SceneListName(buffer, "taf", list, sizeof list);
    TexAnimLoadList(list);

    // Tested again because loading the lists may have entered more frames since the first test.
    if (NRFrames >= MAX_RFRAMES)
        Fail("NRFrames<MAX_RFRAMES", __LINE__, "Maximum number of scene frames reached", nullptr);
    SceneFrame* ball = ModelLoad("palla.AGT");
    SceneFrame* shadow = ModelLoad("ballshad.AGT");
    RFrames[NRFrames] = ball;
    if (!RFrames[NRFrames]) Fail("RFrames[NRFrames]", __LINE__, "No Ball Found", nullptr);
    // The shadow is optional, while a missing ball is fatal. As a child of the ball it follows the
    // ball's frame without an entry of its own in RFrames.
    if (shadow) {
        FrameAttachMarked(ball, shadow);
        GintSetIdentity(shadow->Local);
        // Mirrors the shadow model in Y: a point at height 3 in its model lies at -3 in the ball's
        // space.
        shadow->Local[1][1] = -1.0f;
    }
    BallFrameIndex = NRFrames;
    ++NRFrames;
    MBlareTexturesResolve();
}

// Asking twice for the same name gives the same index: the flag says the frame has been entered,
// and the search then finds its place. When the flag is set but no entry carries that name, the
// frame is entered as if new.
int32_t SceneFindFrame(const char* name) {
    SceneFrame* f = FrameFind(name);
    if (!f) Fail("lpTFrame!=NULL", __LINE__, "Wrong FrameName:", name);
    if (f->Flags & FRAME_REGISTERED) {
        for (int32_t i = 0; i < NRFrames; ++i)
            if (RFrames[i] && RFrames[i]->Name && std::strcmp(RFrames[i]->Name, name) == 0) return i;
    }
    if (NRFrames >= MAX_RFRAMES) Fail("NRFrames<MAX_RFRAMES", __LINE__, "Maximum number of scene frames reached", name);
    f->Flags |= FRAME_REGISTERED;
    RFrames[NRFrames] = f;
    return NRFrames++;
}

// Does no search by name, so frames sharing a name each get their own index. Passing the same
// frame twice enters it twice.
int32_t SceneRegisterFrame(SceneFrame* frame) {
    if (!frame) Fail("lpTFrame!=NULL", __LINE__, "Wrong Frame", nullptr);
    if (NRFrames >= MAX_RFRAMES)
        Fail("NRFrames<MAX_RFRAMES", __LINE__, "Maximum number of scene frames reached", frame->Name);
    frame->Flags |= FRAME_REGISTERED;
    RFrames[NRFrames] = frame;
    return NRFrames++;
}

// Hands out a pointer into the frame's world matrix, not a copy, so the sound follows the frame as
// it moves. The pointer must be dropped before the scene is freed.
void SceneFindSoundSource(const char* name, float** out) {
    SceneFrame* f = FrameFind(name);
    if (!f) Fail("lpTFrame!=NULL", __LINE__, "Wrong Name For Sound Source:", name);
    *out = f->World[3];
}

void SceneSetFramePos(int32_t index, const float* position) {
    SceneFrame* f = FrameAt(index);
    f->Local[3][0] = position[0];
    f->Local[3][1] = position[1];
    f->Local[3][2] = position[2];
}

void SceneRenderRoot() {
    if (SceneRoot) RenderExtraAdd(SceneRoot);
}

void SceneCollisionClear() { NCollFun = 0; }

// The visual is looked up by name here, so the scene must already be loaded. The count rises only
// once the visual is found, so every counted entry has one.
void SceneRegisterCollision(const char* name, CollFn fn) {
    if (NCollFun >= MAX_COLL_FUN) Fail("NCollFun<MAX_COLL_FUN", __LINE__, "Maximum number of collisions reached", name);
    Visual* v = VisualFindByName(name);
    if (!v) Fail("TabColl[NCollFun].CollOb!=NULL", __LINE__, "Wrong Obj For Collisions", name);
    TabColl[NCollFun++] = {v, fn};
}

// ------------------------------------------------------------------ frame brackets

void SceneMenuFrameBegin() {
    PickResultClear();
    RenderFrameBegin();
    RecWriteFrameTime();
}

void SceneMenuClear() {
    if (Viewport3D) Viewport3D->Clear(1, &ViewportRect, D3DCLEAR_ZBUFFER);
    if (D3DDevice) D3DDevice->BeginScene();
}

void SceneMenuFrameEnd() {
    RenderListsBuildAll();
    SceneDraw();
    RenderFrameBegin();
}

void SceneMenuRender() {
    if (D3DDevice) D3DDevice->EndScene();
    Graph3DFlip();
    RecBeginFrame();
}

// Without a viewport or device the matching calls are left out, but the lists are still built, the
// flip made and the recorder's frame closed.
void SceneRecordFrame() {
    RenderListsBuildAll();
    if (Viewport3D) Viewport3D->Clear(1, &ViewportRect, D3DCLEAR_ZBUFFER);
    if (D3DDevice) D3DDevice->BeginScene();
    SceneDraw();
    if (D3DDevice) D3DDevice->EndScene();
    Graph3DFlip();
    RecBeginFrame();
}

void SceneFrameClose() {
    // Of the walk that drawing does, the next frame's logic reads only what
    // it gathers for the ball to strike, and it gathers that only under a
    // root that asks for it: the walk is skipped otherwise.
    bool collide = false;
    for (int32_t i = 0; i < NRenderRoots; ++i) collide |= RenderRoots[i] && (RenderRoots[i]->Flags & FRAME_COLLIDE);
    // Without a walk, the list still holds what the last walk gathered, and the ball could strike
    // it again; zeroing the count empties it.
    if (collide) RenderListsBuildAll();
    else NCollide = 0;
    PlatClockStep();
    RecBeginFrame();
}

// ------------------------------------------------------------------ queries

float ScenePlayerAnimDuration(int32_t i) {
    const Animation* a = PlayerObjectAt(i, true);
    return a->KeyTime * float(MileStoneCount(a));
}

float ScenePlayerAnimLastKeyTime(int32_t i) {
    const Animation* a = PlayerObjectAt(i, true);
    return a->KeyTime * float(MileStoneCount(a) - 1);
}

float SceneObjAnimLastKeyTime(int32_t i) {
    // The loader asks while it enters the animation, before counting it.
    if (i < 0 || i >= MAX_TEXANIM_ENTRIES || i > NTexAnimEntries || !TexAnimEntries[i])
        Fail("i<NTexAnimEntries", __LINE__, "Wrong Animation Index", nullptr);
    const TexAnimation* t = TexAnimEntries[i];
    // The first frame stands at time 0, so 16 frames of 40 ms put the last at 600.
    return t->DeltaT * float(t->NFrames - 1);
}

// The mark is doubled to give a key number: a mark of 12 with 20 ms keys gives 480 ms. Unlike the
// duration queries, this one refuses an animation not yet counted.
float ScenePlayerAnimLength(int32_t i) {
    const Animation* a = PlayerObjectAt(i);
    return 2.0f * float(a->KeyMarkA) * a->KeyTime;
}

float ScenePlayerAnimLength2(int32_t i) {
    const Animation* a = PlayerObjectAt(i);
    return 2.0f * float(a->KeyMarkB) * a->KeyTime;
}

// Only X and Z are taken from the record; the frame's height and rotation stay as they are.
void ScenePlayerPlaceFrame(int32_t slot) {
    const SceneRecord& r = PlayerRecord(slot);
    SceneFrame* f = FrameAt(r.FrameIndex);
    f->Local[3][0] = r.X;
    f->Local[3][2] = r.Z;
}

void ScenePlayerSetAnim(int32_t slot, int32_t on) {
    const SceneRecord& r = PlayerRecord(slot);
    // Any value but 0 or 1 is fatal here, whereas ScenePlayerSetTrail hands `on` over untested.
    if (on != 0 && on != 1) Fail("on<2", __LINE__, "Wrong Player Look", nullptr);
    // The special-shot look of the model is its trail.
    SceneFrame* f = FrameAt(r.FrameIndex);
    if (f->FirstChild && f->FirstChild->FirstVisual) VisualSetTrail(f->FirstChild->FirstVisual, on);
}

void ScenePlayerSetTrail(int32_t slot, int32_t on) {
    SceneFrame* f = FrameAt(PlayerRecord(slot).FrameIndex);
    if (f->FirstChild && f->FirstChild->FirstVisual) VisualSetTrail(f->FirstChild->FirstVisual, on);
}

// A player put on a spot by the rules: his frame goes with his record, or the
// next update of a non-root-moving animation would take his position back
// from the frame and undo the placement.
void ScenePlayerPlaced(int32_t slot) {
    const SceneRecord& rec = PlayerRecord(slot);
    SceneFrame* f = FrameAt(rec.FrameIndex);
    f->Local[3][0] = rec.X;
    f->Local[3][2] = rec.Z;
}

// On success returns `out`, filled with a copy. Returns null and leaves `out` alone when the
// animation gives no reference at that time.
float* SceneObjectQuery(int32_t i, float time, float* out) {
    const float* ref = AnimationRefAt(PlayerObjectAt(i), time);
    if (!ref) return nullptr;
    out[0] = ref[0];
    out[1] = ref[1];
    out[2] = ref[2];
    return out;
}

// The matrix of the model under the frame, while SceneObjectData gives that of the frame itself.
// Both return the live matrix, so writing through the pointer moves the object.
float* SceneObjectMatrix(int32_t i) {
    SceneFrame* f = FrameAt(i);
    if (!f->FirstChild) Fail("lpFrame->FirstChild!=NULL", __LINE__, "Bad Model", f->Name);
    return &f->FirstChild->Local[0][0];
}

float* SceneObjectData(int32_t i) { return &FrameAt(i)->Local[0][0]; }

// Reads the heading from the model's rotation, not the frame's own, and gives 0 when there is no
// model.
float FrameHeading(SceneFrame* frame) {
    if (!frame || !frame->FirstChild) return 0.0f;
    const float(*m)[4] = frame->FirstChild->Local;
    return TabHeading(m[2][2], -m[0][2]);
}

// Each transform is 12 floats, so with 10 keys of 20 transforms the last key starts at float 9 *
// 20 * 12 = 2160. Elements 8 and 2 are [2][2] and [0][2] of the rotation, the pair FrameHeading
// reads. An animation without keys or data gives a zero position and heading 0.
float ScenePlayerAnimEndPose(float* out, int32_t i) {
    const Animation* a = PlayerObjectAt(i);
    if (a->NKeys < 1 || !a->Data) {
        out[0] = out[1] = out[2] = 0.0f;
        return 0.0f;
    }
    // Transform 0 of the last key: three rotation rows, then the translation.
    const float* t = a->Data + size_t(a->NKeys - 1) * size_t(a->NMatrices) * 12;
    out[0] = t[9];
    out[1] = t[10];
    out[2] = t[11];
    return TabHeading(t[8], -t[2]);
}

int32_t ScenePlayerHitTest(int32_t slot, float x, float y, float z) {
    SceneFrame* f = FrameAt(PlayerRecord(slot).FrameIndex);
    if (!f->FirstChild || !f->FirstChild->FirstVisual) return -1;
    // The ball (radius 5.5) centred on the point touches a limb of the posed
    // body: the nearest limb it touches is the part struck.
    const float centre[3] = {x, y, z};
    float point[3], normal[3];
    int32_t joint = -1;
    if (!PlayerSphereHit(f->FirstChild->FirstVisual, &f->FirstChild->World[0][0], centre, 5.5f, point, normal, &joint))
        return -1;
    return PartOfJoint(joint);
}

// The outputs are written only on a touch. With the centre at height 10 and the nearest point
// straight below at 6, the distance is 4, inside the radius of 5.5.
int32_t ScenePlayerBallNearest(int32_t slot, const float* centre, float* outPoint, float* outDist) {
    SceneFrame* f = FrameAt(PlayerRecord(slot).FrameIndex);
    if (!centre || !f->FirstChild || !f->FirstChild->FirstVisual) return 0;
    float point[3], normal[3];
    int32_t joint = -1;
    if (!PlayerSphereHit(f->FirstChild->FirstVisual, &f->FirstChild->World[0][0], centre, 5.5f, point, normal, &joint))
        return 0;
    const float d[3] = {centre[0] - point[0], centre[1] - point[1], centre[2] - point[2]};
    if (outPoint) std::memcpy(outPoint, point, sizeof point);
    if (outDist) *outDist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return 1;
}

// On a miss returns -1 before any output is written, so the caller's variables keep their old
// values. Each output pointer may be null.
int32_t ScenePlayerHitTest(int32_t slot, const float* from, const float* to, float* outT, float* outPoint,
                           float* outNormal, const LimbPose* before, float* outLimbMove, int32_t* outInside,
                           int32_t* outArrived) {
    SceneFrame* f = FrameAt(PlayerRecord(slot).FrameIndex);
    if (!from || !to || !f->FirstChild || !f->FirstChild->FirstVisual) return -1;
    constexpr float kRadius = 5.5f;
    float t = 0.0f, normal[3], move[3] = {0, 0, 0}, face[3];
    int32_t joint = -1, inside = 0, arrived = 0;
    if (!PlayerSweptHit(f->FirstChild->FirstVisual, &f->FirstChild->World[0][0], from, to, kRadius, &t, face, normal,
                        &joint, before, move, &inside, &arrived))
        return -1;
    if (outArrived) *outArrived = arrived;
    // A fraction of the move, not a time: going from x = 0 to 20 with t = 0.25, the centre touches
    // at x = 5. For a centre inside a limb whose face is at x = 3 with its normal along +x,
    // outPoint gets 3 + 5.5 = 8.5 instead.
    if (outT) *outT = t;
    // A centre inside a limb is put out of it, one radius off its face.
    if (outPoint)
        for (int a = 0; a < 3; ++a)
            outPoint[a] = inside ? face[a] + normal[a] * kRadius : from[a] + (to[a] - from[a]) * t;
    if (outInside) *outInside = inside;
    if (outNormal)
        for (int a = 0; a < 3; ++a) outNormal[a] = normal[a];
    if (outLimbMove)
        for (int a = 0; a < 3; ++a) outLimbMove[a] = move[a];
    return PartOfJoint(joint);
}

int32_t ScenePlayerReachTest(int32_t slot, const float* from, const float* to, float reach, float* outT) {
    SceneFrame* f = FrameAt(PlayerRecord(slot).FrameIndex);
    if (!from || !to || !f->FirstChild || !f->FirstChild->FirstVisual) return -1;
    Visual* v = f->FirstChild->FirstVisual;
    const float* world = &f->FirstChild->World[0][0];
    // t keeps this 0 when the point starts within reach, because the swept test is then skipped.
    float t = 0.0f, normal[3];
    int32_t joint = -1;
    // Within reach at the start whichever way it goes; else the first
    // moment along the move.
    if (!PlayerSphereHit(v, world, from, reach, nullptr, nullptr, &joint) &&
        !PlayerSweptHit(v, world, from, to, reach, &t, nullptr, normal, &joint))
        return -1;
    if (outT) *outT = t;
    return PartOfJoint(joint);
}

// The world matrix is copied before the joints are looked at, so it is already overwritten when
// too many joints make the result -1. Act on the result, not on the buffer.
int32_t ScenePlayerPoseCopy(int32_t slot, float* world, float* joints, int32_t maxJoints) {
    SceneFrame* f = FrameAt(PlayerRecord(slot).FrameIndex);
    if (!world || !f->FirstChild || !f->FirstChild->FirstVisual) return -1;
    const Visual* v = f->FirstChild->FirstVisual;
    std::memcpy(world, &f->FirstChild->World[0][0], 16 * sizeof(float));
    if (!v->CurrentJoints || v->NMatrices <= 0) return 0;
    if (!joints || v->NMatrices > maxJoints) return -1;
    // The root's block comes on top of the joints, so the buffer needs room for maxJoints + 1
    // blocks: 20 joints take 21 * 12 = 252 floats.
    std::memcpy(joints, v->CurrentJoints, size_t(v->NMatrices + 1) * 12 * sizeof(float));
    return v->NMatrices;
}

bool ScenePlayerBounds(int32_t slot, float* lo, float* hi) {
    SceneFrame* f = FrameAt(PlayerRecord(slot).FrameIndex);
    if (!lo || !hi || !f->FirstChild || !f->FirstChild->FirstVisual) return false;
    const D3DRMBOX& box = f->FirstChild->FirstVisual->Box;
    // A model whose clips carry no boxes tells nothing of its reach.
    if (!(box.min.x < box.max.x && box.min.y < box.max.y && box.min.z < box.max.z)) return false;
    const float* m = &f->FirstChild->World[0][0];
    // The eight corners of the model's box, each into the world.
    for (int c = 0; c < 8; ++c) {
        // The low three bits of c choose max or min for x, y and z: c = 5 takes max x, min y, max
        // z. All eight are needed because, after a rotation, any corner may be the outermost.
        const float p[4] = {(c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                            (c & 4) ? box.max.z : box.min.z, 1.0f};
        float w[4];
        VectorTransform(p, m, w);
        for (int a = 0; a < 3; ++a) {
            if (!std::isfinite(w[a])) return false;
            // The first corner seeds both bounds, so the caller need not prepare lo and hi. If a
            // later corner is not finite they are left half done, and only a true result makes
            // them usable.
            lo[a] = c == 0 ? w[a] : std::min(lo[a], w[a]);
            hi[a] = c == 0 ? w[a] : std::max(hi[a], w[a]);
        }
    }
    return true;
}

// An index out of range is ignored here instead of ending the program as the checked lookups do.
// SndAnim 0 means the animation has no sound; SceneTexAnimSoundStart keeps the same rules.
void SceneAnimSoundStart(int32_t i) {
    if (i < 0 || i >= NPlayerObjects || !PlayerObjects[i]) return;
    if (PlayerObjects[i]->SndAnim) SndAnimStart(SndAnimFind(uint32_t(PlayerObjects[i]->SndAnim)));
}

void SceneTexAnimSoundStart(int32_t i) {
    if (i < 0 || i >= NTexAnimEntries || !TexAnimEntries[i]) return;
    if (TexAnimEntries[i]->SndAnim) SndAnimStart(SndAnimFind(uint32_t(TexAnimEntries[i]->SndAnim)));
}

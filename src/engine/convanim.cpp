// Keyframe animations: the ".spa" reader, posing a frame at an animation
// time with milestones and root displacement, boxes, trails and the
// reference points.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/convanim_internal.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/gint_internal.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "engine/mblare_internal.h"
#include "engine/settings.h"
#include "platform/platfile.h"
#include "sound/sndanim.h"

#define ANIM_FATAL(expr, message, detail) FatalError(expr, "conv", __LINE__, message, detail)

static Animation* AllAnimations[MAX_ANIMATIONS];
int32_t NAllAnimations = 0;
int32_t NAllAnimationsBase = 0;
// Borrowed pointers, addressed by index. The index is handed out when an animation handle is
// created, so a freed animation leaves a null slot behind and the later entries keep their places.
Animation* PlayerObjects[MAX_ANIMATIONS];
int32_t NPlayerObjects = 0;
float AnimFrac = 0.0f;
// The root's step from the posed key towards the next, scaled by AnimFrac. The frame's Local holds
// the whole key only, and the next keyed bind overwrites both values, so they have to be read
// before it.
float AnimDeltaX = 0.0f, AnimDeltaZ = 0.0f;

namespace {

// Keys beyond this are taken as a broken file; it also keeps every key
// product inside 32 bits.
constexpr uint32_t MAX_SPA_KEYS = 1u << 20;
// A model frame and its joints: a visual holds at most one matrix per
// component object.
constexpr uint32_t MAX_SPA_MATRICES = 1024;

// Reads a whole file; fatal when it cannot be opened.
std::vector<uint8_t> ReadAll(const char* path) {
    FILE* p = PlatFileOpen(path, "rb");
    if (p == nullptr) ANIM_FATAL("p!=NULL", "Cannot Load Animation", path);
    std::vector<uint8_t> bytes;
    // Room for the whole file at once: grown a block at a time, its bytes
    // were copied into fresh memory at every growth.
    if (std::fseek(p, 0, SEEK_END) == 0) {
        const long size = std::ftell(p);
        // A failed ftell gives -1, which as a size_t would ask for an enormous reservation; the
        // test keeps that out.
        if (size > 0) bytes.reserve(static_cast<size_t>(size));
        // The seek left the position at the end, so without this the loop below would read
        // nothing.
        std::rewind(p);
    }
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(p);
    return bytes;
}

// Sequential reader over the loaded bytes. It holds a reference to the vector, which must
// therefore outlive it.
struct Cursor {
    const std::vector<uint8_t>& bytes;
    size_t pos;
    const char* path;
    void Take(void* out, size_t size) {
        // Compared by subtraction because pos + size could wrap. pos starts at 0 and moves only
        // after this test, so bytes.size() - pos does not go below zero.
        if (size > bytes.size() - pos) ANIM_FATAL("read<=FileSize", "Cannot Load Animation", path);
        std::memcpy(out, bytes.data() + pos, size);
        pos += size;
    }
};

// The name fields have a fixed size and need not be terminated, so the terminator is added here;
// out must have room for inSize + 1 characters.
void CopyName(char* out, const char* in, size_t inSize) {
    std::memcpy(out, in, inSize);
    out[inSize] = 0;
}

}  // namespace

// ---------------------------------------------------------------- milestones
int32_t MileStoneWalk(const MileStonePair* ms, int32_t n, int32_t* cur, int32_t k, int32_t hold) {
    // The cursor is kept between calls, so a key that moves forward resumes at its last milestone.
    // It goes back to 0 when it is out of range or when time has moved back before that milestone.
    if (*cur < 0 || *cur >= n || ms[*cur].From > k) *cur = 0;
    int32_t m = *cur;
    while (m < n && ms[m].From <= k) ++m;
    if (m == n) {
        *cur = n - 1;
        // At or past the last milestone the caller's value is returned. AnimationBind passes
        // NKeys, which it later clamps to the last key, so the animation stays on its end pose.
        return hold;
    }
    if (m == 0) return k;  // before the first milestone (refused at load)
    *cur = m - 1;
    // Wide arithmetic: a file may hold any From below the key.
    const int64_t span = static_cast<int64_t>(ms[m].Loop) - ms[m - 1].Loop;
    // Between two milestones the keys from one Loop up to the next repeat. With {From 1, Loop 0}
    // and {From 21, Loop 8}, key 12 gives a span of 8 and 0 + (12 - 1) % 8 = 3.
    return static_cast<int32_t>(ms[m - 1].Loop + (static_cast<int64_t>(k) - ms[m - 1].From) % span);
}

// Checks what MileStoneWalk relies on. With firstFromMax 1, every key from 1 up has reached entry
// 0, so the walk can step back one entry. Rising Loop values keep its divisor above zero. A Loop
// equal to limit is allowed because the remainder stays below it: Loops 0 and 10 yield keys 0 to
// 9.
bool MileStonesValid(const MileStonePair* ms, int32_t n, int32_t firstFromMax, int32_t limit) {
    if (n <= 0) return true;
    if (ms[0].From > firstFromMax || ms[0].Loop < 0 || ms[0].Loop > limit) return false;
    for (int32_t m = 1; m < n; ++m) {
        if (ms[m].From <= ms[m - 1].From) return false;
        if (ms[m].Loop <= ms[m - 1].Loop || ms[m].Loop > limit) return false;
    }
    return true;
}

// ---------------------------------------------------------------- records
Animation* AnimationCreate() {
    if (NAllAnimations >= MAX_ANIMATIONS)
        ANIM_FATAL("NAllAnimations<MAX_ANIMATIONS", "Maximum number of animations reached", "");
    // Zeroed memory matters: AnimationFree can then release a record whose loading got only part
    // of the way, and the milestone cursor starts at 0.
    auto* an = static_cast<Animation*>(std::calloc(1, sizeof(Animation)));
    if (an == nullptr) ANIM_FATAL("MyObj!=NULL", "Out of Memory Error", "");
    AllAnimations[NAllAnimations++] = an;
    return an;
}

// Leaves AllAnimations and PlayerObjects untouched; AnimationFreeFrom clears both before it calls
// here. A visual posed from this record still has CurrentJoints pointing into Data, and that
// pointer is dead afterwards.
void AnimationFree(Animation* an) {
    if (!an) return;
    // The queue outlives scenes: a freed animation must not be resolved.
    MBlareForget(an);
    std::free(an->MileStones);
    std::free(an->Data);
    std::free(an->Ref);
    std::free(an->BBoxes);
    std::free(an);
}

// Keeps the first n records and frees the rest from the top down. With five loaded and n = 3,
// records 4 and 3 go and the count becomes 3; an n at or above the count changes nothing.
void AnimationFreeFrom(int32_t n) {
    if (n < 0) n = 0;
    for (int32_t i = NAllAnimations - 1; i >= n; --i) {
        Animation* an = AllAnimations[i];
        AllAnimations[i] = nullptr;
        // A player object freed with its scene must not be posed again.
        for (int32_t p = 0; p < NPlayerObjects; ++p)
            if (PlayerObjects[p] == an) PlayerObjects[p] = nullptr;
        AnimationFree(an);
    }
    if (n < NAllAnimations) NAllAnimations = n;
}

void AnimReset() {
    // Has to come before the counts are cleared, since it uses them to find the records and their
    // player slots. The permanent animations go too.
    AnimationFreeFrom(0);
    NAllAnimations = NAllAnimationsBase = 0;
    NPlayerObjects = 0;
    std::memset(PlayerObjects, 0, sizeof PlayerObjects);
    AnimFrac = AnimDeltaX = AnimDeltaZ = 0.0f;
}

// ---------------------------------------------------------------- loading
void AnimationLoad(Animation* an, const char* name) {
    if (an == nullptr) ANIM_FATAL("lpAn!=NULL", nullptr, nullptr);
    // The extension runs from the first dot, so "walk.spa" is read here, while "walk.a.spa" gives
    // ".a.spa" and goes to the spline loader.
    const char* ext = std::strchr(name, '.');
    if (ext == nullptr || std::strcmp(ext, ".spa") != 0) {
        SplineAnimationLoad(an, name);
        return;
    }
    char path[600];
    std::snprintf(path, sizeof path, "%s%s", ModelsDir, name);
    // Replaces the first character of the path, so ModelsDir must begin with a drive letter
    // whenever GameDrive is set.
    if (ModelsDir[0] && GameDrive) path[0] = GameDrive;

    const std::vector<uint8_t> bytes = ReadAll(path);
    Cursor in{bytes, 0, path};
    SpaHeader h;
    in.Take(&h, sizeof h);
    an->InitKey = h.InitKey;
    // The time lookups subtract InitKey, but AnimationBind computes the shown key's time as k *
    // KeyTime without it; the two agree only when it is 0.
    if (an->InitKey != 0.0f) ANIM_FATAL("(An->InitKey)==0.0", "PIPPO", "PIPPO2");

    // The whole file is checked against its counts before anything is made
    // of it: a broken file is refused, never read past its end.
    const bool hier = h.Hierarchical != 0;
    // Bytes per key: 12 floats for each matrix, 6 for the box and, when present, 12 for four
    // reference vectors. Ten matrices with references take 480 + 24 + 48 = 552.
    const uint64_t perKey = static_cast<uint64_t>(h.NMatrices) * 48 + 24 + (h.HasRef ? 48 : 0);
    const uint64_t need = sizeof h + (hier ? SPA_HIER_BYTES : 4) + (h.HasTrail ? sizeof(SpaTrailBlock) : 0) +
                          static_cast<uint64_t>(h.NMileStones) * 8 + perKey * h.NKeys;
    if (need > bytes.size()) ANIM_FATAL("FileSize>=NeededSize", "Cannot Load Animation", path);
    // These limits also keep the counts positive once cast to int32_t, and at least one key means
    // posing can fall back on key 0.
    if (h.NKeys < 1 || h.NKeys > MAX_SPA_KEYS || h.NMatrices < 1 || h.NMatrices > MAX_SPA_MATRICES)
        ANIM_FATAL("NKeys>0&&NMatrices>0", "Wrong Animation File", path);
    // Written as a negated comparison so that NaN fails as well; KeyTime divides every time
    // lookup.
    if (!(h.KeyTime > 0.0f) || !std::isfinite(h.KeyTime)) ANIM_FATAL("(An->KeyTime)>0.0", "Wrong Animation File", path);

    an->KeyTime = h.KeyTime;
    an->NKeys = static_cast<int32_t>(h.NKeys);
    an->NMatrices = static_cast<int32_t>(h.NMatrices);
    an->Tag = static_cast<int32_t>(h.Tag);
    an->NMileStones = static_cast<int32_t>(h.NMileStones);
    ObjCodeUnpack(static_cast<int32_t>(h.ObjCode), &an->KeyMarkA, &an->KeyMarkB);

    SpaHierBlock hb{};
    char frameName[31] = "";
    if (hier) {
        in.Take(&hb, SPA_HIER_BYTES);
        CopyName(frameName, hb.FrameName, sizeof hb.FrameName);
        an->SndAnim = static_cast<int32_t>(hb.SndAnim);
        an->LengthMode = static_cast<int32_t>(hb.LengthMode);
        if (an->SndAnim != 0) {
            SndAnimAttach(static_cast<uint32_t>(an->SndAnim));
            SndAnimStart(SndAnimFind(static_cast<uint32_t>(an->SndAnim)));
        }
    } else {
        uint32_t rootMoves;
        in.Take(&rootMoves, 4);
        an->RootMoves = static_cast<int32_t>(rootMoves);
    }

    if (h.HasTrail) {
        SpaTrailBlock tb;
        in.Take(&tb, sizeof tb);
        char joint[31], texture[31];
        CopyName(joint, tb.Joint, sizeof tb.Joint);
        CopyName(texture, tb.Texture, sizeof tb.Texture);
        // Opaque alpha with the low byte of each channel: red 255, green 128, blue 0 gives
        // 0xFFFF8000.
        const uint32_t colour = 0xFF000000u | (tb.Red & 0xFF) << 16 | (tb.Green & 0xFF) << 8 | (tb.Blue & 0xFF);
        Visual* owner = hier ? VisualFindByName(frameName) : DefaulTMBlareObj;
        if (SceneStarted) {
            if (owner == nullptr) {
                SceneFrame* tfr = FrameFind(frameName);
                if (tfr == nullptr) ANIM_FATAL("TFr!=NULL", "Invalid Obj", frameName);
                if (tfr->FirstChild == nullptr || tfr->FirstChild->FirstVisual == nullptr)
                    ANIM_FATAL("FALSE", "Invalid Obj", frameName);
                owner = tfr->FirstChild->FirstVisual;
            }
            if (owner == nullptr) ANIM_FATAL("lpOb!=NULL", "Invalid Obj", frameName);
            MBlareCreate(owner);
            VisualSetTrail(owner, 1);
            D3DMATRIXHANDLE jointHandle = 0;
            // A joint name beginning with '%' means no joint and keeps handle 0. It is tested
            // first because a 0 from the lookup is treated as an error.
            if (joint[0] != '%') {
                jointHandle = VisualFindMatrix(joint, owner);
                if (jointHandle == 0) ANIM_FATAL("Joint!=NULL", "Invalid Child", joint);
            }
            MBlareStripAdd(an, tb.Start, tb.End, tb.NStrips, jointHandle, colour, MBlareTextureLoad(texture), tb.Width,
                           tb.Point);
        } else {
            // Before a scene has started, the strip is made with zero handles, and the texture and
            // joint names are queued under this record instead.
            MBlareStripAdd(an, tb.Start, tb.End, tb.NStrips, 0, colour, 0, tb.Width, tb.Point);
            MBlareTextureQueue(an, texture, joint);
        }
    }

    if (an->NMileStones > 0) {
        an->MileStones = static_cast<MileStonePair*>(std::calloc(an->NMileStones, sizeof(MileStonePair)));
        if (an->MileStones == nullptr) ANIM_FATAL("An->MileStones!=NULL", "Out of Memory Error", "");
        in.Take(an->MileStones, sizeof(MileStonePair) * an->NMileStones);
        // The walk steps back from the first milestone above the key and
        // divides by the difference of two Loop values.
        if (!MileStonesValid(an->MileStones, an->NMileStones, 1, an->NKeys))
            ANIM_FATAL("MileStonesInOrder", "Wrong Animation MileStones", path);
    }

    if (hier) {
        if (NPlayerObjects >= MAX_ANIMATIONS)
            ANIM_FATAL("NPlayerObjects<MAX_ANIMATIONS", "Maximum number of animations reached", "");
        const int32_t index = NPlayerObjects;
        // The slot is filled before the length is asked for, because the length functions receive
        // only the index.
        PlayerObjects[index] = an;
        const float length = hb.LengthMode == 1 ? ScenePlayerAnimLastKeyTime(index) : ScenePlayerAnimDuration(index);
        AnimHandleCreate(static_cast<int32_t>(hb.HierA), static_cast<int32_t>(hb.HierB), static_cast<int32_t>(hb.HierC),
                         length, static_cast<int32_t>(hb.LengthMode), index, SceneFindFrame(frameName));
        ++NPlayerObjects;
    } else if (h.PlayerWeight > 0.001f) {
        if (NPlayerObjects >= MAX_ANIMATIONS)
            ANIM_FATAL("NPlayerObjects<MAX_ANIMATIONS", "Maximum number of animations reached", "");
        PlayerObjects[NPlayerObjects++] = an;
    }

    const size_t nk = static_cast<size_t>(an->NKeys);
    const size_t perKeyFloats = static_cast<size_t>(an->NMatrices) * 12;
    // Stored key after key, 12 floats a matrix, with the root's matrix first. With 10 matrices,
    // key 3 starts at float 360.
    an->Data = static_cast<float*>(std::calloc(nk * perKeyFloats, sizeof(float)));
    if (an->Data == nullptr) ANIM_FATAL("An->Data!=NULL", "Out of Memory Error", "");
    an->BBoxes = static_cast<float*>(std::calloc(nk * 6, sizeof(float)));
    if (an->BBoxes == nullptr) ANIM_FATAL("An->BBoxes!=NULL", "Out of Memory Error", "");
    if (h.HasRef) {
        an->Ref = static_cast<float*>(std::calloc(nk * 12, sizeof(float)));
        if (an->Ref == nullptr) ANIM_FATAL("An->Ref!=NULL", "Out of Memory Error", "");
    }
    // The file interleaves matrices, box and reference block for each key; the reads must keep
    // that order while they fill three arrays.
    for (size_t k = 0; k < nk; ++k) {
        in.Take(an->Data + k * perKeyFloats, perKeyFloats * sizeof(float));
        in.Take(an->BBoxes + k * 6, 6 * sizeof(float));
        if (an->Ref) in.Take(an->Ref + k * 12, 12 * sizeof(float));
    }
}

// ---------------------------------------------------------------- posing
int32_t AnimationKeyAt(const Animation* an, float time) {
    const float u = (time - an->InitKey) / an->KeyTime;
    // Plain time to key, without milestones. NaN and early times give key 0, and the upper bound
    // is tested as a float, before the conversion. With KeyTime 0.5 and ten keys, time 1.7 gives
    // 3.4 and so key 3.
    if (!(u > 0.0f)) return 0;
    if (u >= static_cast<float>(an->NKeys - 1)) return an->NKeys - 1;
    return static_cast<int32_t>(std::floor(u));
}

void AnimationBind(Animation* an, SceneFrame* frame, float time) {
    if (an == nullptr) ANIM_FATAL("lpAn!=NULL", nullptr, nullptr);
    if (frame == nullptr) ANIM_FATAL("lpFrame!=NULL", nullptr, nullptr);
    Visual* ob = frame->FirstVisual;
    // A frame without a visual of its own poses its first child's visual, but the root transform
    // still goes into the frame passed in.
    if (ob == nullptr) {
        if (frame->FirstChild == nullptr) ANIM_FATAL("lpFrame!=NULL", nullptr, nullptr);
        ob = frame->FirstChild->FirstVisual;
    }
    if (an->Flags & ANIM_SPLINE) {
        SplineAnimationBind(an, frame, time);
        return;
    }
    if (ob == nullptr) ANIM_FATAL("lpOb!=NULL", "Bad Model", "");
    // The file holds one matrix more than the model has joints: the first is the root transform
    // that goes into the frame's Local.
    if (an->NMatrices != ob->NMatrices + 1)
        ANIM_FATAL("lpAn->NMatrices==(lpOb->NMatrices+1)", "Animation not compatible with model", ob->Name);

    // Key and fraction. A time before key 0 shows key 0; far times are held
    // in range before they become integers.
    float u = (time - an->InitKey) / an->KeyTime;
    int32_t k;
    if (!(u >= 0.0f)) {
        k = 0;
        AnimFrac = 0.0f;
    } else {
        if (u > 1.0e9f) u = 1.0e9f;
        const float fk = std::floor(u);
        k = static_cast<int32_t>(fk);
        // Milestones below move the key by whole steps only, so this fraction stays right for the
        // remapped key.
        AnimFrac = u - fk;
    }

    if (an->NMileStones > 0 && k > 0)
        k = MileStoneWalk(an->MileStones, an->NMileStones, &an->CurMileStone, k, an->NKeys);

    // Runs before the clamp, so the sound side can receive a key past the last one, such as NKeys
    // after the final milestone.
    if (an->SndAnim) SndAnimStep(SndAnimFind(static_cast<uint32_t>(an->SndAnim)), static_cast<uint32_t>(k));

    if (k > an->NKeys - 1) k = an->NKeys - 1;
    if (k < 0) k = 0;
    int32_t next = k + 1;
    if (next == an->NKeys) next = 0;
    const float keyTime = static_cast<float>(k) * an->KeyTime;

    MBlareAnimStep(an, ob, keyTime);

    const float* key = an->Data + static_cast<size_t>(k) * an->NMatrices * 12;
    float* m = &frame->Local[0][0];
    for (int r = 0; r < 3; ++r) {
        m[4 * r + 0] = key[3 * r + 0];
        m[4 * r + 1] = key[3 * r + 1];
        m[4 * r + 2] = key[3 * r + 2];
        m[4 * r + 3] = 0.0f;
    }
    m[12] = key[9];
    m[13] = key[10];
    m[14] = key[11];
    m[15] = 1.0f;
    // Points at the whole key block, root matrix included, inside the animation's Data; nothing is
    // copied.
    ob->CurrentJoints = const_cast<float*>(key);

    if (next == 0) {
        // From the last key the next is key 0, and a plain difference would throw the root back
        // over the whole path. For a moving root, key 0's own X and Z serve as the step instead.
        if (an->RootMoves) {
            AnimDeltaX = an->Data[9] * AnimFrac;
            AnimDeltaZ = an->Data[11] * AnimFrac;
        } else {
            AnimDeltaX = AnimDeltaZ = 0.0f;
        }
    } else {
        const float* nk = an->Data + static_cast<size_t>(next) * an->NMatrices * 12;
        // If X is 2.0 at this key and 3.0 at the next, an AnimFrac of 0.25 gives 0.25.
        AnimDeltaX = (nk[9] - m[12]) * AnimFrac;
        AnimDeltaZ = (nk[11] - m[14]) * AnimFrac;
    }

    const float* box = an->BBoxes + static_cast<size_t>(k) * 6;
    std::memcpy(&ob->Box, box, sizeof ob->Box);
    // A shadow or copy body shares the pose, with the box scaled about its
    // centre by the copy's scale.
    for (SceneFrame* c = frame->FirstChild; c != nullptr; c = c->NextSibling) {
        if (!(c->Flags & FRAME_SHADOW) || c->FirstVisual == nullptr) continue;
        Visual* copy = c->FirstVisual;
        copy->CurrentJoints = ob->CurrentJoints;
        const float s = c->Local[0][0];
        float out[6];
        for (int a = 0; a < 3; ++a) {
            // For a side from 0 to 4 and a scale of 0.5 this gives 1 and 3: the centre stays at 2
            // and the half width drops from 2 to 1.
            out[a] = ((1.0f + s) * box[a] + (1.0f - s) * box[3 + a]) * 0.5f;
            out[3 + a] = ((1.0f - s) * box[a] + (1.0f + s) * box[3 + a]) * 0.5f;
        }
        std::memcpy(&copy->Box, out, sizeof copy->Box);
        break;
    }
}

void VisualSetTrail(Visual* visual, int32_t on) {
    if (!visual) return;
    if (on) visual->Flags |= VIS_TRAIL;
    else visual->Flags &= ~VIS_TRAIL;
}

// ---------------------------------------------------------------- reference points
const float* AnimationRefAt(const Animation* an, float time) {
    // The result points at 12 floats inside the record, four vectors of three, and lasts as long
    // as the animation does.
    if (an == nullptr || an->Ref == nullptr || an->NKeys <= 0 || (an->Flags & ANIM_SPLINE)) return nullptr;
    return an->Ref + static_cast<size_t>(AnimationKeyAt(an, time)) * 12;
}

namespace {

const Animation* PlayerObject(int32_t i) {
    // A null slot belongs to an animation that was freed, so an index below the count is not
    // enough by itself.
    if (i < 0 || i >= NPlayerObjects || PlayerObjects[i] == nullptr)
        ANIM_FATAL("i<NPlayerObjects", "Wrong Player Animation", "");
    return PlayerObjects[i];
}

// Point (vector v of the key's reference block) transformed by the key's
// root transform: w = 1 as a point, w = 0 only turned. Each query writes its
// own buffer, so one answer is not overwritten by the other's; the answer is
// a point (x, y, z, 1) either way.
const float* RefPoint(const Animation* an, int64_t key, int32_t vector, float w, float* out) {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    if (an->Ref == nullptr || an->Data == nullptr || (an->Flags & ANIM_SPLINE)) return out;
    // The key arrives as 64 bits because callers double a 32-bit mark; it is narrowed only by this
    // clamp.
    if (key > an->NKeys - 1) key = an->NKeys - 1;
    if (key < 0) key = 0;
    const float* t = an->Data + static_cast<size_t>(key) * an->NMatrices * 12;  // key now 0 .. NKeys - 1
    float m[16] = {t[0], t[1], t[2], 0.0f, t[3], t[4], t[5], 0.0f, t[6], t[7], t[8], 0.0f, t[9], t[10], t[11], 1.0f};
    const float* p = an->Ref + static_cast<size_t>(key) * 12 + 3 * vector;
    const float v[4] = {p[0], p[1], p[2], w};
    VectorTransform(v, m, out);
    out[3] = 1.0f;
    return out;
}

// The queries return pointers to these, so a later call of the same query, for whichever player,
// changes an answer still being held.
float RefPointABuffer[4], RefPointBBuffer[4], RefPointBAtBuffer[4];

}  // namespace

const float* PlayerAnimRefPointA(int32_t i) {
    const Animation* an = PlayerObject(i);
    return RefPoint(an, 2 * static_cast<int64_t>(an->KeyMarkA), 2, 0.0f, RefPointABuffer);
}

const float* PlayerAnimRefPointB(int32_t i) {
    const Animation* an = PlayerObject(i);
    return RefPoint(an, 2 * static_cast<int64_t>(an->KeyMarkA), 3, 1.0f, RefPointBBuffer);
}

const float* PlayerAnimRefPointBAt(int32_t i, float time) {
    const Animation* an = PlayerObject(i);
    // Here missing reference data gives a null pointer, while the two queries above answer with
    // the point (0, 0, 0, 1).
    if (an->Ref == nullptr || (an->Flags & ANIM_SPLINE)) return nullptr;
    return RefPoint(an, AnimationKeyAt(an, time), 3, 1.0f, RefPointBAtBuffer);
}

// Texture animations: ".tan" files, instances shared between visuals, and
// the frame shown at a time.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/gint_internal.h"
#include "engine/hanim.h"
#include "engine/settings.h"
#include "engine/texanim.h"
#include "engine/tmdict.h"
#include "platform/platfile.h"
#include "sound/sndanim.h"

// Builds texture animations from text descriptions or numbered images and picks the frame each one
// shows at a given time. Each record is entered in one table, where the final clean-up finds it,
// and is linked into the list of the visual it animates. Further visuals get instances: copies
// that share the frame and milestone tables but keep their own current frame and milestone.
// Loading fills those tables before it makes instances, since a copy takes the pointers as they
// stand. Code after a TANIM_FATAL relies on it not returning.
#define TANIM_FATAL(expr, message, detail) FatalError(expr, "conv", __LINE__, message, detail)

TexAnimation* AllTAnimations[MAX_TANIMATIONS];
int32_t NAllTAnimations = 0;

namespace {

// Counts beyond these are taken as a broken file.
constexpr int32_t MAX_TAN_FRAMES = 1000;
constexpr int32_t MAX_TAN_MILESTONES = 1000;
constexpr int32_t MAX_TAN_USERS = 200;

D3DTEXTUREHANDLE FrameTexture(const char* base, uint32_t number) {
    // The number is padded to at least two digits: base "fire" gives "fire07.ppm" for 7 and
    // "fire123.ppm" for 123. Only the texture handle is kept.
    char name[300];
    std::snprintf(name, sizeof name, "%s%02u.ppm", base, number);
    IDirectDrawSurface* surface = nullptr;
    IDirect3DTexture2* texture = nullptr;
    return TextureDictAdd(name, &surface, &texture);
}

// Enters an animation in the scene's texture-animation table and gives it a
// handle.
void AddHandle(TexAnimation* t, int32_t a, int32_t b, int32_t start, int32_t c, int32_t groupCount) {
    if (NTexAnimEntries >= MAX_TEXANIM_ENTRIES)
        TANIM_FATAL("NTexAnimEntries<MAX_TEXANIM_ENTRIES", "Maximum number of Texture animations reached", "");
    // The record is stored before the calls that take its index, and the count goes up only after
    // them.
    const int32_t index = NTexAnimEntries;
    TexAnimEntries[index] = t;
    TexAnimHandleCreate(a, b, static_cast<float>(start), SceneObjAnimLastKeyTime(index), c, index, groupCount);
    ++NTexAnimEntries;
}

}  // namespace

TexAnimation* TexAnimationCreate() {
    if (NAllTAnimations >= MAX_TANIMATIONS)
        TANIM_FATAL("NAllTAnimations<MAX_TANIMATIONS", "Maximum number of Texture animations reached", "");
    // Zeroed memory gives the defaults the rest relies on: no owner, no milestones, frame 0 and a
    // DeltaT of 0.
    auto* t = static_cast<TexAnimation*>(std::calloc(1, sizeof(TexAnimation)));
    if (t == nullptr) TANIM_FATAL("MyObj!=NULL", "Out of Memory Error", "");
    AllTAnimations[NAllTAnimations++] = t;
    return t;
}

TexAnimation* TexAnimationLoad(const char* name) {
    // The frames take the base name (without extension and without any
    // folder before the first backslash).
    char base[260];
    std::snprintf(base, sizeof base, "%s", name);
    // The cut is at the first dot, so "fx\fire.tan" becomes "fx\fire", and its frames are then
    // named from "fire".
    if (char* dot = std::strchr(base, '.')) *dot = 0;
    const char* frameBase = base;
    if (const char* slash = std::strchr(base, '\\')) frameBase = slash + 1;

    char path[600];
    std::snprintf(path, sizeof path, "%s%s%s", TextureDir, name, std::strchr(name, '.') ? "" : ".tan");
    // The first character is a drive letter only when TextureDir supplies it; with an empty
    // directory it would belong to the file name.
    if (TextureDir[0] && GameDrive) path[0] = GameDrive;
    FILE* tan = PlatFileOpen(path, "r");
    // Closed however the load ends: a frame image, a handle or a sound
    // animation refused on the way reports from below.
    const PlatFileGuard closer(tan);
    TexAnimation* t = TexAnimationCreate();
    if (tan == nullptr)
        TANIM_FATAL("Tan!=NULL", "Can not find Texture Animation File:", PlatFileOpenDetail(path).c_str());

    int nFrames = 0, unused = 0, sndAnim = 0, users = 0;
    float deltaT = 0.0f;
    int nMileStones = 0, handleFlag = 0, a = 0, b = 0, c = 0;
    bool ok = std::fscanf(tan, "%d %d %d %d %E", &nFrames, &unused, &sndAnim, &users, &deltaT) == 5 &&
              std::fscanf(tan, "%d %d", &nMileStones, &handleFlag) == 2;
    // The three handle values are in the file only when the flag is set, so reading them
    // regardless would swallow the numbers that follow.
    if (ok && handleFlag) ok = std::fscanf(tan, "%d %d %d", &a, &b, &c) == 3;
    // Zero or fewer users counts as one, so at least one user line is expected at the end of the
    // file.
    if (users < 1) users = 1;
    // Counts out of reason, and several users without the handle values
    // that their handles need, are refused.
    if (!ok || nFrames < 1 || nFrames > MAX_TAN_FRAMES || nMileStones < 0 || nMileStones > MAX_TAN_MILESTONES ||
        users > MAX_TAN_USERS || (users > 1 && !handleFlag)) {
        TANIM_FATAL("TanHeaderValid", "Wrong Texture Animation File:", path);
    }

    t->SndAnim = sndAnim;
    if (sndAnim != 0) {
        SndAnimAttach(static_cast<uint32_t>(sndAnim));
        SndAnimStart(SndAnimFind(static_cast<uint32_t>(sndAnim)));
    }
    t->DeltaT = deltaT;
    t->NFrames = nFrames;

    t->NMileStones = nMileStones;
    if (nMileStones > 0) {
        t->MileStones = static_cast<MileStonePair*>(std::calloc(nMileStones, sizeof(MileStonePair)));
        if (t->MileStones == nullptr) TANIM_FATAL("lpTAn->MileStones!=NULL", "Out of Memory Error", "");
        for (int i = 0; i < nMileStones; ++i) {
            if (std::fscanf(tan, "%d %d", &t->MileStones[i].From, &t->MileStones[i].Loop) != 2) {
                TANIM_FATAL("Result==2", "Wrong Texture Animation File:", path);
            }
        }
        // Frame 0 is walked as well, so the first milestone starts at 0.
        if (!MileStonesValid(t->MileStones, nMileStones, 0, nFrames)) {
            TANIM_FATAL("MileStonesInOrder", "Wrong Texture Animation File:", path);
        }
    }

    if (handleFlag) AddHandle(t, a, b, 0, c, users);

    // Written as a negation so that a DeltaT that is not a number is refused along with zero and
    // negative ones.
    if (!(t->DeltaT > 0.0f)) {
        TANIM_FATAL("DeltaT>0", nullptr, nullptr);
    }
    t->Frames = static_cast<D3DTEXTUREHANDLE*>(std::calloc(nFrames, sizeof(D3DTEXTUREHANDLE)));
    if (t->Frames == nullptr) TANIM_FATAL("lpTAn->Frames!=NULL", "Out of Memory Error", "");
    for (int i = 0; i < nFrames; ++i) {
        int number = 0;
        if (std::fscanf(tan, "%d", &number) != 1) {
            TANIM_FATAL("Result==1", "Wrong Texture Animation File:", path);
        }
        t->Frames[i] = FrameTexture(frameBase, static_cast<uint32_t>(number));
    }

    for (int u = 0; u < users; ++u) {
        int start = 0;
        char visualName[64];
        if (std::fscanf(tan, "%d %63s", &start, visualName) != 2) {
            TANIM_FATAL("Result==2", "Wrong Texture Animation File:", path);
        }
        Visual* visual = VisualFindByName(visualName);
        // The first user takes the loaded record itself, whose handle was already made above with
        // start 0; only later users pass on the start from their line.
        if (u == 0) {
            TexAnimationAttach(t, visual);
            continue;
        }
        TexAnimation* inst = TexAnimationInstance(t);
        TexAnimationAttach(inst, visual);
        AddHandle(inst, a, b, start, c, 0);
    }
    return t;
}

// DeltaT stays 0 here, so TexAnimationStep does not advance the series and the caller picks frames
// with TexAnimationSetFrame. Images count from 1: n = 3 loads 01, 02 and 03.
TexAnimation* TexAnimationFromFrames(const char* baseName, int32_t n) {
    if (n < 1) TANIM_FATAL("n>0", "Wrong Texture Animation", baseName);
    TexAnimation* t = TexAnimationCreate();
    t->NFrames = n;
    t->Frames = static_cast<D3DTEXTUREHANDLE*>(std::calloc(n, sizeof(D3DTEXTUREHANDLE)));
    if (t->Frames == nullptr) TANIM_FATAL("lpTAn->Frames!=NULL", "Out of Memory Error", "");
    for (int32_t i = 0; i < n; ++i) t->Frames[i] = FrameTexture(baseName, static_cast<uint32_t>(i + 1));
    return t;
}

TexAnimation* TexAnimationInstance(TexAnimation* t) {
    if (t == nullptr) return nullptr;
    TexAnimation* inst = TexAnimationCreate();
    *inst = *t;
    inst->Flags |= TANIM_INSTANCE;
    // The copied links belong to the source's place in its visual's list; with Owner still set,
    // TexAnimationAttach would ignore the instance.
    inst->Owner = nullptr;
    inst->Next = nullptr;
    return inst;
}

void TexAnimationAttach(TexAnimation* t, Visual* visual) {
    // A record has a single Next link, so it can be in only one visual's list; one that already
    // has an owner is left where it is.
    if (t == nullptr || visual == nullptr || t->Owner != nullptr) return;
    t->Owner = visual;
    t->Next = visual->TexAnimations;
    visual->TexAnimations = t;
}

void TexAnimationSetFrame(TexAnimation* t, int32_t i) {
    if (t == nullptr) return;
    if (i > t->NFrames - 1) i = t->NFrames - 1;
    // The lower limit comes last, so a record with no frames ends at 0 and not at -1.
    t->CurFrame = i < 0 ? 0 : i;
}

void TexAnimationStep(TexAnimation* t, float time) {
    if (t == nullptr) return;
    // Also catches a time that is not a number. It comes before the DeltaT test, so a user-driven
    // series goes back to frame 0 too.
    if (!(time >= 0.0f)) {
        t->CurFrame = 0;
        return;
    }
    // A series without a frame time is driven by its user.
    if (!(t->DeltaT > 0.0f)) return;
    float u = time / t->DeltaT;
    // Keeps the conversion to int32_t below in range.
    if (u > 1.0e9f) u = 1.0e9f;
    int32_t f = static_cast<int32_t>(std::floor(u));
    // The walk gets the address of this record's own CurMileStone, so instances sharing one
    // milestone table keep separate places in it.
    if (t->NMileStones > 0) f = MileStoneWalk(t->MileStones, t->NMileStones, &t->CurMileStone, f, t->NFrames);
    // Without milestones the animation holds its last frame: time 950 at DeltaT 100 gives f = 9,
    // and with 4 frames frame 3 is shown. The sound step below still gets 9.
    t->CurFrame = f < t->NFrames - 1 ? f : t->NFrames - 1;
    if (t->CurFrame < 0) t->CurFrame = 0;
    if (t->SndAnim) SndAnimStep(SndAnimFind(static_cast<uint32_t>(t->SndAnim)), static_cast<uint32_t>(f));
}

void TexAnimationFree(TexAnimation* t) {
    if (t == nullptr) return;
    // The tables belong to the record the instances were copied from.
    if (!(t->Flags & TANIM_INSTANCE)) {
        std::free(t->Cues);
        std::free(t->Frames);
        std::free(t->MileStones);
    }
    std::free(t);
}

void TexAnimationFreeAll() {
    // Instances come later in the table than their source, so going backwards frees them before
    // the tables they share.
    for (int32_t i = NAllTAnimations - 1; i >= 0; --i) {
        TexAnimation* t = AllTAnimations[i];
        AllTAnimations[i] = nullptr;
        if (t == nullptr) continue;
        // Writes to the owner, so the visuals must still exist when this runs. Clearing the head
        // drops the visual's whole list at once, and its other records are freed in their own
        // turn.
        if (t->Owner) t->Owner->TexAnimations = nullptr;
        TexAnimationFree(t);
    }
    NAllTAnimations = 0;
}

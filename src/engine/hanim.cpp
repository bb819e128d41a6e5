// Animation handle tables and the player animation step.
#include "engine/hanim.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/hanim_internal.h"
#include "engine/maths.h"
#include "engine/recorder.h"
#include "engine/settings.h"
#include "engine/texanim.h"
#include "engine/timer.h"
#include "platform/platfile.h"
#include "platform/prand.h"
#include "platform/win32.h"

AnimHandle AnimHandles[MAX_H_ANIMATIONS];
int32_t NHAnimations = 0;
TexAnimHandle TexAnimHandles[MAX_HT_ANIMATIONS];
int32_t NHTAnimations = 0;
static TexAnimGroup TexAnimGroups[MAX_TA_GROUPS];
int32_t NTexAnimGroups = 0;
PlayerAnim PlayerAnims[MAX_P_ANIMATIONS];
int32_t NPAnimations = 0;
int32_t PlayerAnimsLoaded = 0;
int32_t AnimResetFlag = 0;
int32_t AnimPlayersHold = 0;

namespace {

void CheckHandle(int32_t h) {
    if (h < 0 || h >= NHAnimations) FatalError("x<NHAnimations", "hanim", __LINE__, "Wrong Animation Handle", nullptr);
}
void CheckTexHandle(int32_t h) {
    if (h < 0 || h >= NHTAnimations)
        FatalError("x<NHTAnimations", "hanim", __LINE__, "Wrong Animation Handle", nullptr);
}

SceneFrame* RFrameAt(int32_t index) {
    if (index < 0 || index >= NRFrames || !RFrames[index])
        FatalError("Frame<NRFrames", "hanim", __LINE__, "Wrong Frame Index", nullptr);
    return RFrames[index];
}

// Copies a name and replaces one of its characters.
void NameWithChar(char* out, size_t size, const char* name, size_t at, char c) {
    std::snprintf(out, size, "%s", name);
    if (std::strlen(out) > at) out[at] = c;
}

}  // namespace

int32_t FrameCopyForHandle(int32_t frame, int32_t n) {
    SceneFrame* given = RFrameAt(frame);
    const char* name = given->Name ? given->Name : "";
    char copy[100];
    if (name[0] == 'A') {
        // Numbered copies already in the model: A0..., A1..., ...
        NameWithChar(copy, sizeof copy, name, 1, char(0x2F + n));
        return SceneFindFrame(copy);
    }
    if (n <= 1) return frame;
    SceneFrame* parent = given->Parent;
    if (!parent || !parent->Name || !parent->FirstChild)
        FatalError("lpFrame->Parent!=NULL", "hanim", __LINE__, "Wrong Frame For Copy:", name);
    char parentName[100];
    NameWithChar(parentName, sizeof parentName, parent->Name, 1, char('0' + n));
    SceneFrame* newParent = FrameCreate(parentName);
    std::memcpy(newParent->Local, parent->Local, sizeof newParent->Local);
    std::snprintf(copy, sizeof copy, "%s", parentName);
    copy[0] = name[0];
    SceneFrame* child = FrameCreate(copy);
    SceneFrame* model = parent->FirstChild;
    std::memcpy(child->Local, model->Local, sizeof child->Local);
    FrameAddChild(child, newParent);
    if (parent->Parent) FrameAddChild(newParent, parent->Parent);
    if (model->FirstVisual) FrameAddVisual(VisualInstance(model->FirstVisual, model->FirstVisual->Name), child);
    return SceneFindFrame(copy);
}

int32_t AnimHandleCreate(int32_t visibleWhenStopped, int32_t recorded, int32_t copies, float length, int32_t state,
                         int32_t anim, int32_t frame) {
    const int32_t count = copies > 0 ? copies : 1;
    // The count comes from a file: compared with the room left, so a huge one
    // cannot wrap past the check.
    if (count > MAX_H_ANIMATIONS - NHAnimations)
        FatalError("NHAnimations<MAX_H_ANIMATIONS", "hanim", __LINE__, "Maximum number of animation handles reached",
                   nullptr);
    // The replay record keeps the animation in one byte.
    if (anim < 0 || anim > 255) FatalError("Anim<256", "hanim", __LINE__, "Wrong Animation Index", nullptr);
    const int32_t first = NHAnimations;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t f = copies > 0 ? FrameCopyForHandle(frame, i) : frame;
        AnimHandle& h = AnimHandles[NHAnimations];
        h = AnimHandle{};
        h.Length = length;
        h.State = state;
        h.Anim = anim;
        h.Frame = f;
        h.Time = 0.0f;
        if (copies > 0 && !recorded) h.Time = float(GameRand() % 99) * length * 0.01f;
        if (visibleWhenStopped) h.Flags = HANIM_VISIBLE;
        else RFrameAt(f)->Flags |= FRAME_SHOW_ONCE;
        if (recorded) h.Flags |= HANIM_RECORDED;
        ++NHAnimations;
    }
    return first;
}

int32_t TexAnimHandleCreate(int32_t visibleWhenStopped, int32_t recorded, float time, float length, int32_t state,
                            int32_t texAnim, int32_t groupCount) {
    if (NHTAnimations >= MAX_HT_ANIMATIONS)
        FatalError("NHTAnimations<MAX_HT_ANIMATIONS", "hanim", __LINE__,
                   "Maximum number of texture animation handles reached", nullptr);
    if (texAnim < 0 || texAnim > 255) FatalError("TexAnim<256", "hanim", __LINE__, "Wrong Animation Index", nullptr);
    if (groupCount > 0) {
        if (NTexAnimGroups >= MAX_TA_GROUPS)
            FatalError("NTexAnimGroups<MAX_TA_GROUPS", "hanim", __LINE__,
                       "Maximum number of texture animation groups reached", nullptr);
        TexAnimGroups[NTexAnimGroups++] = {NHTAnimations, groupCount};
    }
    TexAnimHandle& h = TexAnimHandles[NHTAnimations];
    h = TexAnimHandle{};
    h.Flags = uint8_t((visibleWhenStopped ? HANIM_VISIBLE : 0) | (recorded ? HANIM_RECORDED : 0));
    h.Time = time;
    h.Length = length;
    h.State = state;
    h.TexAnim = texAnim;
    return NHTAnimations++;
}

int32_t AnimTrigger(int32_t h) {
    CheckHandle(h);
    if (AnimHandles[h].State != HANIM_STOPPED) return 0;
    AnimHandles[h].State = HANIM_START;
    return 1;
}
int32_t TexAnimTrigger(int32_t h) {
    CheckTexHandle(h);
    if (TexAnimHandles[h].State != HANIM_STOPPED) return 0;
    TexAnimHandles[h].State = HANIM_START;
    return 1;
}
void AnimStart(int32_t h) {
    CheckHandle(h);
    AnimHandles[h].State = HANIM_START;
}
void TexAnimStart(int32_t h) {
    CheckTexHandle(h);
    TexAnimHandles[h].State = HANIM_START;
}
void AnimStop(int32_t h) {
    CheckHandle(h);
    AnimHandles[h].State = HANIM_STOPPED;
    AnimHandles[h].Time = 0.0f;
}
void TexAnimStop(int32_t h) {
    CheckTexHandle(h);
    TexAnimHandles[h].State = HANIM_STOPPED;
    TexAnimHandles[h].Time = 0.0f;
}

void TexAnimGroupSetState(int32_t group, int32_t state) {
    if (group < 0 || group >= NTexAnimGroups)
        FatalError("Group<NTexAnimGroups", "hanim", __LINE__, "Wrong Animation Group", nullptr);
    const TexAnimGroup& g = TexAnimGroups[group];
    for (int32_t i = g.First; i < g.First + g.Count && i < NHTAnimations; ++i) {
        TexAnimHandles[i].State = state;
        TexAnimHandles[i].Time = 0.0f;
    }
}

void AnimHandleSetPosition(int32_t h, const float* position) {
    CheckHandle(h);
    SceneSetFramePos(AnimHandles[h].Frame, position);
}

void AnimResetPlayers() {
    if (ScenePlayers.Reset) ScenePlayers.Reset();
    NHAnimations = 0;
    NHTAnimations = 0;
    NPAnimations = 0;
    NTexAnimGroups = 0;
    PlayerAnimsLoaded = 0;
}

int32_t AnimAddPlayerAnimation(const char* name) {
    if (NPAnimations >= MAX_P_ANIMATIONS)
        FatalError("NPAnimations<MAX_P_ANIMATIONS", "hanim", __LINE__, "Maximum Number of Players Animation reached",
                   nullptr);
    const int32_t before = NPlayerObjects;
    Animation* an = AnimationCreate();
    AnimationLoad(an, name);
    // A file that does not make a player object cannot be played by a player.
    if (NPlayerObjects <= before || PlayerObjects[NPlayerObjects - 1] != an)
        FatalError("NPlayerObjects>Before", "hanim", __LINE__, "Not a Player Animation:", name);
    const int32_t row = NPAnimations;
    const int32_t index = NPlayerObjects - 1;
    // These three rows never move the player's root.
    if (row >= 48 && row <= 50) an->Tag = 0;
    PlayerAnim& p = PlayerAnims[row];
    p.Anim = index;
    p.LengthMode = an->LengthMode;
    p.Duration = p.LengthMode != 0 ? ScenePlayerAnimLastKeyTime(index) : ScenePlayerAnimDuration(index);
    p.RootMode = int8_t(an->Tag & 0xFF);
    return NPAnimations++;
}

namespace {

// Reads whitespace-separated tokens; false at the end of the file.
bool NextToken(FILE* f, char* token) { return std::fscanf(f, "%259s", token) == 1; }

void LoadAnimationFile(const char* name) {
    Animation* an = AnimationCreate();
    AnimationLoad(an, name);
}

// Each whitespace-separated entry of a list of files, by the list's name
// under folder: each(file, entry, the list's path), where an entry may read
// values of its own after it. A list with no name is the fatal report
// noName; a list that is not there is the fatal report missing, or (null)
// nothing to load.
template <typename Each>
void ListEach(const char* folder, const char* name, const char* noName, const char* missing, Each&& each) {
    if (!name || std::strlen(name) == 0) FatalError("strlen(Name)!=0", "hanim", __LINE__, noName, nullptr);
    char full[520];
    std::snprintf(full, sizeof full, "%s%s", folder, name);
    FILE* f = PlatFileOpen(full, "r");
    if (!f && missing) FatalError("pf!=NULL", "hanim", __LINE__, missing, PlatFileOpenDetail(full).c_str());
    if (!f) return;
    const PlatFileGuard closer(f);  // an entry refused by a report must not keep the list open
    char token[260];
    while (NextToken(f, token)) each(f, token, full);
}

}  // namespace

void AnimLoadList(const char* path) {
    ListEach("", path, "No Valid Name For Animation List", "Cannot Find Animation List",
             [](FILE*, const char* token, const char*) { AnimAddPlayerAnimation(token); });
    PlayerAnimsLoaded = 1;
}

void AnimLoadKeyList(const char* name) {
    ListEach(ModelsDir, name, "No Valid Name For Animation List", nullptr,
             [](FILE* f, const char* token, const char* full) {
                 if (token[0] != '_') {
                     LoadAnimationFile(token);
                     return;
                 }
                 const int32_t before = NHAnimations;
                 LoadAnimationFile(token + 1);
                 float pauseMin = 0.0f, pauseMax = 0.0f;
                 if (std::fscanf(f, "%f %f", &pauseMin, &pauseMax) != 2)
                     FatalError("fscanf==2", "hanim", __LINE__, "Wrong Pause In Animation List", full);
                 // The pause goes to the handle this animation made; one that
                 // made none has nothing to pause.
                 if (NHAnimations <= before) {
                     OutputDebugString("Animation without handle in list: ");
                     OutputDebugString(token);
                     OutputDebugString("\n");
                     return;
                 }
                 AnimHandle& h = AnimHandles[NHAnimations - 1];
                 h.PauseMin = pauseMin;
                 h.PauseMax = pauseMax;
                 h.Flags |= HANIM_PAUSED;
                 h.State = HANIM_STOPPED;
                 h.Countdown = (pauseMin + pauseMax) * 0.5f;
             });
}

void TexAnimLoadList(const char* name) {
    ListEach(ModelsDir, name, "No Valid Name For Texture Animation List", nullptr,
             [](FILE*, const char* token, const char*) { TexAnimationLoad(token); });
}

namespace {

// What the two kinds of handle do apart in the one state machine below: a
// model animation may wait a random pause between plays and is hidden in a
// replay whenever it is not shown; a texture animation only when stopped.
bool HiddenInReplay(const AnimHandle& h) { return !(h.Flags & HANIM_VISIBLE); }
bool HiddenInReplay(const TexAnimHandle& h) { return h.State == HANIM_STOPPED && !(h.Flags & HANIM_VISIBLE); }

void PauseTick(AnimHandle& h) {
    if (h.Flags & HANIM_PAUSED) {
        h.Countdown -= FrameMs;
        if (h.Countdown < 0.0f) h.State = HANIM_START;
    }
}
void PauseTick(TexAnimHandle&) {}

void PauseStart(AnimHandle& h) {
    if (h.Flags & HANIM_PAUSED) h.Countdown = h.PauseMin + float(GameRand() % 100) * (h.PauseMax - h.PauseMin) * 0.01f;
}
void PauseStart(TexAnimHandle&) {}

void SoundStart(const AnimHandle& h) { SceneAnimSoundStart(h.Anim); }
void SoundStart(const TexAnimHandle& h) { SceneTexAnimSoundStart(h.TexAnim); }

// The frame's record of a handle: written for the replay when it is
// recorded, else handed to the type's handler (types 3 and 2).
void WriteRecord(const AnimHandle& h) {
    AnimRecord rec{h.Time, uint8_t(h.Anim), uint8_t(h.Frame), {0, 0}};
    if (h.Flags & HANIM_RECORDED) RecWriteObjectOfType(&rec, 3);
    else RecCallTypeHandler(&rec, 3);
}
void WriteRecord(const TexAnimHandle& h) {
    TexAnimRecord rec{h.Time, uint8_t(h.TexAnim), {0, 0, 0}};
    if (h.Flags & HANIM_RECORDED) RecWriteObjectOfType(&rec, 2);
    else RecCallTypeHandler(&rec, 2);
}

// One frame of a handle: stopped (waiting out a pause), started, playing
// once, or looping.
template <class Handle>
void StepHandle(Handle& h) {
    if (ReplayMode) {
        if (h.Flags & HANIM_RECORDED) return;
        if (HiddenInReplay(h)) {
            h.Time = -1.0f;
            return;
        }
    }
    if (AnimResetFlag) h.Time = 0.0f;
    bool write = true;
    switch (h.State) {
    case HANIM_STOPPED:
        if (!(h.Flags & HANIM_VISIBLE)) h.Time = -1.0f;
        PauseTick(h);
        break;
    case HANIM_START:
        h.Time = 0.0f;
        h.State = HANIM_ONCE;
        SoundStart(h);
        break;
    case HANIM_ONCE:
        h.Time += FrameMs;
        if (!(h.Time >= 0.0f && h.Time < h.Length)) {
            h.State = HANIM_STOPPED;
            PauseStart(h);
            if (!(h.Flags & HANIM_VISIBLE)) h.Time = -1.0f;
            if (!(h.Flags & HANIM_RECORDED)) write = false;
        }
        break;
    default:
        h.Time += FrameMs;
        if (h.Time >= h.Length) {
            h.Time -= h.Length;
            SoundStart(h);
        } else if (h.Time < 0.0f) {
            h.Time += h.Length;
        }
        break;
    }
    if (write) WriteRecord(h);
}

}  // namespace

void AnimStepAll() {
    const float savedMs = FrameMs;
    if (PlaySuspended) FrameMs = 0.0f;
    for (int32_t i = 0; i < NHAnimations; ++i) StepHandle(AnimHandles[i]);
    for (int32_t i = 0; i < NHTAnimations; ++i) StepHandle(TexAnimHandles[i]);
    if (!ReplayMode && ScenePlayers.Step) ScenePlayers.Step();
    FrameMs = savedMs;
}

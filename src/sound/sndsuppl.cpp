/*
 * Turns game-level sound requests into calls on the layers below it. The group table is the shared
 * state: a volume or switch is stored there first and then passed to the layer that plays the
 * group, and a timed fade is a series of volume changes on its group. SndTick moves the clock once
 * a frame before the work that reads it. The master fade wraps the master group's own fade and
 * remembers the volume to come back to. Ticks, group fades and scene loading do nothing until
 * SndStartup has succeeded.
 */
#include "sound/sndsuppl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/frametime.h"
#include "sound/Cdplay.h"
#include "sound/sndanim.h"
#include "sound/sndhandle.h"
#include "sound/sndlow.h"
#include "sound/sndscene.h"
#include "sound/sndstr.h"

namespace {
SndGroup gGroups[SND_GROUPS];
uint32_t gStarted = 0;
uint32_t gClock = 0;
// The two direction flags can stay set after a master fade has ended. gSaved is the master volume
// to return to, and gSavedPending marks it as given by SndMasterSetSaved, so that the next save
// keeps it.
uint32_t gFadingIn = 0, gFadingOut = 0, gSaved = 0, gSavedPending = 0;
SndWinDsEnv* SndEnv = nullptr;

constexpr uint32_t kStreamsPerPool = 4;

// Every stream pool, four streams each (32 buffers of 32 KiB, made silent and
// stopped): a streamed sound of any format and kind then finds its pool. The
// scenes are not opened for this: a scene is read only when it is loaded, so a
// missing or damaged one is reported when its venue asks for it.
void CreateStreamPools() {
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t b = 0; b < 2; ++b)
            for (uint32_t t = 0; t < 2; ++t) SndStrInit(c, b, t, kStreamsPerPool);
}
}  // namespace

// ------------------------------------------------------------ helpers and clock
int RoundToInt(float value) { return static_cast<int>(std::lround(value)); }

// Gives a * b / c rounded to the nearest integer, worked in double so that the intermediate
// product cannot overflow an int. ScaleInt(50, 80, 100) is 40.
int ScaleInt(int a, int b, int c) {
    if (c == 0) return 0;
    return static_cast<int>(std::lround(static_cast<double>(a) / c * b));
}

void SndClockReset() { gClock = 0; }
void SndClockAdvance() { gClock += static_cast<uint32_t>(std::max(RoundToInt(FrameMs), 0)); }
uint32_t SndClockNow() { return gClock; }

// ------------------------------------------------------------ fades
void SndFadeInit(SndFade* fade, uint32_t group) {
    *fade = SndFade{};
    fade->group = group;
}

// Splits a volume change into 50 steps, or into steps 100 ms apart when 50 would come faster than
// that. From 100 to 0 in 10000 ms gives a period of 200 and a step of -2; in 2000 ms it gives 100
// and -5.
void SndFadeComputeStep(uint32_t* period, int32_t* step, uint32_t duration, uint32_t from, uint32_t to) {
    int32_t diff = static_cast<int32_t>(to) - static_cast<int32_t>(from);
    if (diff == 0) {
        *period = 0, *step = 0;
        return;
    }
    if (duration == 0) {
        *period = 0, *step = diff;
        return;
    }
    uint32_t steps = 50;
    *period = duration / 50;
    if (*period < 100) {
        *period = 100;
        steps = duration / 100;
    }
    *step = steps == 0 ? diff : diff / static_cast<int32_t>(steps);
    // Integer division loses small changes: 30 points over 50 steps give 0, which would never
    // reach the target, so the step becomes one point in the right direction.
    if (*step == 0) *step = from < to ? 1 : -1;
}

// Stops at the target instead of passing it: 97 with step 5 and target 100 gives 100. The signed
// 64-bit sum can go below zero without wrapping.
uint32_t SndFadeStepValue(uint32_t value, int32_t step, uint32_t target) {
    int64_t next = static_cast<int64_t>(value) + step;
    if (step >= 1) return next < target ? static_cast<uint32_t>(next) : target;
    if (step < 0) return next > target ? static_cast<uint32_t>(next) : target;
    return value;
}

// Leaves the fade idle when sound or the group is off, or when the volume is already at the
// target, so a caller waiting on SndFadeIsRunning is not held up.
void SndFadeStart(SndFade* fade, uint32_t duration, uint32_t target) {
    fade->state = SND_FADE_IDLE;
    if (!gStarted || fade->group >= SND_GROUPS || !gGroups[fade->group].on) return;
    fade->startVolume = gGroups[fade->group].volume;
    target = std::min<uint32_t>(target, 100);
    if (fade->startVolume == target) return;
    SndFadeComputeStep(&fade->period, &fade->step, duration, fade->startVolume, target);
    fade->target = target;
    fade->state = SND_FADE_RUNNING;
    fade->lastStep = SndClockNow();
}

// Makes at most one step a call, even after a long frame, and works from the group's present
// volume, so a change made elsewhere is carried on from. The tick that reaches the target still
// reports running; a later one, past another period, finds the two equal and ends the fade.
int SndFadeTick(SndFade* fade) {
    if (fade->state != SND_FADE_RUNNING) return 0;
    uint32_t now = SndClockNow();
    if (now - fade->lastStep > fade->period) {
        fade->lastStep = now;
        uint32_t v = 0;
        SndGroupGetVolume(fade->group, &v);
        if (v != fade->target) SndGroupSetVolume(fade->group, SndFadeStepValue(v, fade->step, fade->target));
        else fade->state = SND_FADE_DONE;
    }
    return fade->state == SND_FADE_RUNNING ? 1 : 0;
}

int SndFadeIsRunning(const SndFade* fade) { return fade->state == SND_FADE_RUNNING ? 1 : 0; }

void SndFadeStop(SndFade* fade, uint32_t restore) {
    if (fade->state == SND_FADE_IDLE) return;
    if (restore) SndGroupSetVolume(fade->group, fade->startVolume);
    fade->state = SND_FADE_IDLE;
}

// ------------------------------------------------------------ groups
void SndGroupsInit() {
    for (uint32_t g = 0; g < SND_GROUPS; ++g) {
        gGroups[g] = SndGroup{1, 100, 100, {}};
        SndFadeInit(&gGroups[g].fade, g);
    }
    for (uint32_t g = 0; g < SND_GROUPS; ++g) {
        SndGroupSetVolume(g, gGroups[g].volume);
        SndGroupEnable(g, gGroups[g].on);
    }
    SndMasterFadeReset();
}

int SndGroupSetVolume(uint32_t group, uint32_t volume) {
    if (group >= SND_GROUPS) return 0;
    volume = std::min<uint32_t>(volume, 100);
    gGroups[group].volume = volume;
    if (group == SND_GROUP_MASTER) return SndLowSetMasterVolume(volume);
    if (group == SND_GROUP_CD) CdSetVolume(SndGroupEffectiveVolume(SND_GROUP_CD, volume));
    else SndHandlesApplyGroupVolume(static_cast<int32_t>(group));
    return 1;
}

int SndGroupGetVolume(uint32_t group, uint32_t* volume) {
    if (group >= SND_GROUPS || !volume) return 0;
    *volume = gGroups[group].volume;
    return 1;
}

// Loops are held before anything is stopped, so that for the master the stop that follows can
// spare them. The CD group returns early because its switch goes straight to the CD layer.
int SndGroupEnable(uint32_t group, uint32_t on) {
    if (group >= SND_GROUPS) return 0;
    gGroups[group].on = on ? 1 : 0;
    if (group == SND_GROUP_CD) return CdSetEnabled(on);
    // Loops wait for the switch to come on again; other sounds stop.
    if (!on) SndHandlesHoldLoops(group == SND_GROUP_MASTER ? -1 : static_cast<int32_t>(group));
    if (group == SND_GROUP_MASTER) {
        // The layer below stops the buffers it lists; the copies of a
        // sound's buffer that play its other voices are the handles'.
        if (!on) SndHandlesStopUnheld();
        SndLowEnable(on);
    } else if (!on) {
        SndGroupStopSounds(group);
    }
    if (on) SndHandlesRestartHeld();
    return 1;
}

int SndGroupIsEnabled(uint32_t group, uint32_t* on) {
    if (group >= SND_GROUPS || !on) return 0;
    *on = gGroups[group].on;
    return 1;
}

int SndGroupStopSounds(uint32_t group) {
    if (group >= SND_GROUPS) return 0;
    if (group == SND_GROUP_MASTER) SndLowStopAll();
    else if (group == SND_GROUP_CD) CdStop();
    else SndHandlesStopGroup(static_cast<int32_t>(group));
    return 1;
}

// Scales a sound's own volume by its group's: 80 in a group at volume 50 and scale 100 gives 40.
// An unknown group only gets the cut to 100.
uint32_t SndGroupEffectiveVolume(uint32_t group, uint32_t volume) {
    volume = std::min<uint32_t>(volume, 100);
    if (group >= SND_GROUPS) return volume;
    const SndGroup& g = gGroups[group];
    return static_cast<uint32_t>(
        ScaleInt(static_cast<int>(volume), ScaleInt(static_cast<int>(g.volume), static_cast<int>(g.scale), 100), 100));
}

void SndGroupFadeStart(uint32_t group, uint32_t duration, uint32_t target) {
    if (group < SND_GROUPS) SndFadeStart(&gGroups[group].fade, duration, target);
}
int SndGroupFadeTick(uint32_t group) { return group < SND_GROUPS ? SndFadeTick(&gGroups[group].fade) : 0; }
void SndGroupFadesTick() {
    for (uint32_t g = 0; g < SND_GROUPS; ++g) SndGroupFadeTick(g);
}
void SndGroupFadeStop(uint32_t group, uint32_t restore) {
    if (group < SND_GROUPS) SndFadeStop(&gGroups[group].fade, restore);
}
int SndGroupFadeIsRunning(uint32_t group) { return group < SND_GROUPS ? SndFadeIsRunning(&gGroups[group].fade) : 0; }

// ------------------------------------------------------------ master fade
void SndMasterFadeIn(uint32_t duration) {
    if (gStarted && gGroups[SND_GROUP_MASTER].on) {
        SndMasterSaveVolume();
        gFadingIn = 1, gFadingOut = 0;
        SndGroupSetVolume(SND_GROUP_MASTER, 0);
        SndGroupFadeStart(SND_GROUP_MASTER, duration, gSaved);
    } else {
        gFadingIn = 1, gFadingOut = 0;
    }
}

void SndMasterFadeOut(uint32_t duration) {
    if (gStarted && gGroups[SND_GROUP_MASTER].on) {
        SndMasterSaveVolume();
        gFadingIn = 0, gFadingOut = 1;
        SndGroupFadeStart(SND_GROUP_MASTER, duration, 0);
    } else {
        gFadingIn = 0, gFadingOut = 1;
    }
}

void SndMasterFadeCancel() {
    if (!gFadingOut) return;
    gFadingOut = 0;
    // No restore here: a fade-out begun in the middle of a fade-in has a partial volume as its
    // start, while gSaved still holds the full one.
    SndGroupFadeStop(SND_GROUP_MASTER, 0);
    SndGroupSetVolume(SND_GROUP_MASTER, gSaved);
}

// Keeps the old value while a master fade runs, since the present volume is then only a point on
// the way. A pending value is used once: a fade-out from 80 ends at 0, SndMasterFadeOutFinish
// marks 80 as pending, and the next fade-in keeps 80 instead of saving 0.
void SndMasterSaveVolume() {
    if (SndGroupFadeIsRunning(SND_GROUP_MASTER) && (gFadingIn || gFadingOut)) return;
    if (gSavedPending) {
        gSavedPending = 0;
        return;
    }
    gSaved = gGroups[SND_GROUP_MASTER].volume;
}

void SndMasterSetSaved(uint32_t volume) {
    if (!gFadingIn && !gFadingOut) {
        gSaved = std::min<uint32_t>(volume, 100);
        gSavedPending = 1;
        return;
    }
    if (SndGroupFadeIsRunning(SND_GROUP_MASTER)) return;
    gFadingIn = gFadingOut = 0;
    gSaved = std::min<uint32_t>(volume, 100);
    gSavedPending = 1;
}

// Can be polled: it gives 1 once, on the first call after a fade-out has ended. With sound or the
// master off there is no fade to wait for, so a requested fade-out finishes at once.
int SndMasterFadeOutFinish() {
    if (gStarted && gGroups[SND_GROUP_MASTER].on) {
        if (!gFadingOut || SndGroupFadeIsRunning(SND_GROUP_MASTER)) return 0;
        gFadingOut = 0;
        SndMasterSetSaved(gSaved);
        return 1;
    }
    if (gFadingOut) {
        gFadingOut = 0;
        return 1;
    }
    return 0;
}

int SndMasterFadeIsRunning() { return SndGroupFadeIsRunning(SND_GROUP_MASTER) && (gFadingIn || gFadingOut) ? 1 : 0; }

void SndMasterFadeReset() { gFadingIn = gFadingOut = gSavedPending = 0; }

// ------------------------------------------------------------ life cycle
int SndStartup(HWND window) {
    if (gStarted) return 1;
    gStarted = 1;
    SndClockReset();
    SndLowEnv env;
    SndLowEnvDefaults(&env, window);
    // A failure only clears gStarted; the remaining set-up calls still run, and SndShutdown then
    // undoes them together.
    if (!SndLowInit(&env)) gStarted = 0;
    SndFormat videoFormat{2, 22050, 16};
    SndEnv = SndLowCreateEnv(window, &videoFormat);
    if (!SndScnLoadTable()) gStarted = 0;
    if (!SndAnimLoadTable()) gStarted = 0;
    // The music: the disc's audio tracks, when there is a disc.
    CdInit();
    SndGroupsInit();
    SndStrClearTable();
    SndHandlesInit();
    if (gStarted) CreateStreamPools();
    if (!gStarted) SndShutdown();
    return static_cast<int>(gStarted);
}

void SndShutdown() {
    // Streams hold buffers of the layer below, so they are released before SndLowRelease.
    SndStrReleaseAll();
    SndAnimTableFree();
    SndScnFreeTable();
    CdClose();
    SndLowReleaseEnv(SndEnv);
    SndEnv = nullptr;
    SndLowRelease();
    gStarted = 0;
}

int SndIsStarted() { return static_cast<int>(gStarted); }

bool (*SndAmbientScene)(uint32_t* scene) = nullptr;

void SndTick() {
    if (!gStarted) return;
    SndClockAdvance();
    SndAnimTick();
    SndHandlesTick();
    CdTick();
    uint32_t ambient = 0;
    if (SndAmbientScene && SndAmbientScene(&ambient)) SndAmbientTick(ambient);
    SndGroupFadesTick();
}

void SndStopAll() {
    if (!gStarted) return;
    CdStop();
    SndAnimHaltAll();
    SndHandlesStopAll();
    SndLowPrimaryStop();
}

int SndAttach(const char* context) {
    if (!gStarted) return 0;
    SndScnLoadByContext(context);
    return SndAnimAttachContext(context, 1);
}

void SndDetach(const char* context) {
    if (!gStarted) return;
    SndAnimDetachContext(context, 1);
    SndScnUnloadByContext(context);
}

void SndUnloadAll() {
    if (!gStarted) return;
    SndScnUnloadAll();
    SndAnimUnloadAll();
}

// Null while the master is off, even though the object still exists, so callers must test the
// result.
SndWinDsEnv* SndGetDirectSound() { return gGroups[SND_GROUP_MASTER].on ? SndEnv : nullptr; }

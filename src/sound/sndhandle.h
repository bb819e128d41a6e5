// Playing handles: every successful play returns a 32-bit handle (slot in the
// top 8 bits, a sequence number in the low 24) that stays safe to use after
// the sound ended, because a reused slot gets a new sequence number. 0 is
// never a handle.
#pragma once
#include <cstdint>

struct SndHwObject;

constexpr uint32_t SND_MAX_HANDLES = 50;

struct SndPlayHandle {
    SndHwObject* hw;  // null while free
    uint32_t seq;     // 24 bits used
    uint32_t index;
    uint32_t paused;
    uint32_t held;  // a loop paused while its sound was switched off
    SndPlayHandle* next;
    SndPlayHandle* prev;
};

void SndHandlesInit();
// The sequence number after seq: 1 after 0 and after 0xFFFFFF, never 0.
uint32_t SndHandleNextSeq(uint32_t seq);
uint32_t SndHandleAlloc(SndHwObject* hw);
int SndHandleDecode(uint32_t handle, uint32_t* index);
int SndHandleRelease(uint32_t index);
int SndHandleStopNow(uint32_t handle);
int SndHandleStop(uint32_t handle);
int SndHandlePause(uint32_t handle);
int SndHandleResume(uint32_t handle);
int SndHandleSetVolume(uint32_t handle, uint32_t volume);
int SndHandleGetVolume(uint32_t handle, uint32_t* volume);
int SndHandleSetPan(uint32_t handle, int32_t pan);
int SndHandleGetPan(uint32_t handle, int32_t* pan);
int SndHandleStatus(uint32_t handle);
void SndHandlesStopAll();
void SndHandlesStopGroup(int32_t group);
void SndHandlesApplyGroupVolume(int32_t group);
void SndHandlesReleaseAll();
// A switch turned off: every looping sound of the group (-1: of every group)
// that plays now, streamed or not, is paused and keeps its handle, where a
// one-shot sound stops. SndHandlesRestartHeld plays each again once the
// master and its group are on, so a loop switched off and on again sounds
// as one never switched off.
void SndHandlesHoldLoops(int32_t group);
void SndHandlesRestartHeld();
// Every sound a handle plays stops, duplicates of a sound's buffer too,
// except the held loops.
void SndHandlesStopUnheld();
void SndHandlesTick();
// Frees every slot that still names hw, playing or not (hw is going away).
void SndHandlesForget(const SndHwObject* hw);

// Slots in use (tests).
uint32_t SndHandlesUsed();
// How many status polls a stop waits for silence before it gives up.
constexpr int SND_STOP_POLLS = 100;

// The sound front end: the one place through which the game starts, drives
// and stops the sound system. Seven sound groups (5 is the master, 6 the CD
// audio) with a switch, a volume and a timed fade each; the sound clock; the
// per-frame tick; loading sound scenes by context name.
#pragma once
#include <cstdint>

#include "platform/win32.h"

struct SndWinDsEnv;

constexpr uint32_t SND_GROUPS = 7;
constexpr uint32_t SND_GROUP_MASTER = 5;
constexpr uint32_t SND_GROUP_CD = 6;

constexpr uint32_t SND_FADE_IDLE = 0;
constexpr uint32_t SND_FADE_RUNNING = 1;
constexpr uint32_t SND_FADE_DONE = 3;

struct SndFade {
    uint32_t state;
    uint32_t startVolume;
    uint32_t target;
    uint32_t period;  // ms between two steps
    int32_t step;
    uint32_t lastStep;  // sound-clock time
    uint32_t group;
};

struct SndGroup {
    uint32_t on;
    uint32_t volume;
    uint32_t scale;
    SndFade fade;
};

// Life cycle.
int SndStartup(HWND window);
void SndShutdown();
void SndTick();
// The venue's ambience that SndTick keeps playing: true, with its sound
// scene, while a match is in normal play on a venue outside a shoot-out.
// The simulation's registration sets it (SimulationRegister,
// simulation/simulation.h, through the rules' MatchAmbientRegister); null,
// as in a program that has not registered it, there is no ambience.
extern bool (*SndAmbientScene)(uint32_t* scene);
int SndIsStarted();
void SndStopAll();
int SndAttach(const char* context);
void SndDetach(const char* context);
void SndUnloadAll();
SndWinDsEnv* SndGetDirectSound();

// Groups.
void SndGroupsInit();
int SndGroupSetVolume(uint32_t group, uint32_t volume);
int SndGroupGetVolume(uint32_t group, uint32_t* volume);
int SndGroupEnable(uint32_t group, uint32_t on);
int SndGroupIsEnabled(uint32_t group, uint32_t* on);
int SndGroupStopSounds(uint32_t group);
uint32_t SndGroupEffectiveVolume(uint32_t group, uint32_t volume);
void SndGroupFadeStart(uint32_t group, uint32_t duration, uint32_t target);
int SndGroupFadeTick(uint32_t group);
void SndGroupFadesTick();
void SndGroupFadeStop(uint32_t group, uint32_t restore);
int SndGroupFadeIsRunning(uint32_t group);

// The master fade.
void SndMasterFadeIn(uint32_t duration);
void SndMasterFadeOut(uint32_t duration);
void SndMasterFadeCancel();
void SndMasterSaveVolume();
void SndMasterSetSaved(uint32_t volume);
int SndMasterFadeOutFinish();
int SndMasterFadeIsRunning();
void SndMasterFadeReset();

// Fades.
void SndFadeInit(SndFade* fade, uint32_t group);
void SndFadeStart(SndFade* fade, uint32_t duration, uint32_t target);
int SndFadeTick(SndFade* fade);
int SndFadeIsRunning(const SndFade* fade);
void SndFadeStop(SndFade* fade, uint32_t restore);
void SndFadeComputeStep(uint32_t* period, int32_t* step, uint32_t duration, uint32_t from, uint32_t to);
uint32_t SndFadeStepValue(uint32_t value, int32_t step, uint32_t target);

// The sound clock (milliseconds, advanced once per tick).
void SndClockReset();
void SndClockAdvance();
uint32_t SndClockNow();

int RoundToInt(float value);
int ScaleInt(int a, int b, int c);

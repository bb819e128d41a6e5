// The DirectSound layer: the only code that talks to DirectSound. It starts
// the device with a format it accepts, holds the 3D listener and the
// hardware sound objects (one secondary buffer each), and converts the
// game's volumes (0-100) and pans (-100-100) into hundredths of a decibel.
#pragma once
#include <cstdint>

#include "platform/dsound.h"
#include "sound/sndtypes.h"

// The request that SndLowEnvDefaults fills and SndLowInit completes.
struct SndLowEnv {
    HWND window;
    uint32_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t wBitsPerSample;
    uint32_t use3D;         // cleared when no 3D listener can be had
    uint32_t sw3DVoices;    // 3D voices mixed in software
    uint32_t formatResult;  // 0 as asked, 1 another format, 2 unreadable or emulated
    uint32_t hw3D;          // the card places buffers in 3D itself
};

struct SndProps {
    uint32_t coneInside;         // degrees
    uint32_t coneOutside;        // degrees
    uint32_t coneOutsideVolume;  // 0-100
    float minDistance;
    float maxDistance;
};

// Position, velocity and cone orientation of a source (homogeneous).
struct SndCynem {
    float position[4];
    float velocity[4];
    float coneDir[4];
};

// The listener: four homogeneous vectors (64 bytes).
struct SndListenerState {
    float position[4];
    float velocity[4];
    float front[4];
    float top[4];
};
static_assert(sizeof(SndListenerState) == 64);

struct SndHwBase {
    IDirectSoundBuffer* sndBuf;
    SndFormat fmt;
    uint32_t size;  // sample bytes
};

// Flags of SndLowCreateObject.
constexpr uint32_t SND_HW_3D = 1;
constexpr uint32_t SND_HW_SOFTWARE = 2;
constexpr uint32_t SND_HW_STREAMED = 4;

struct SndHwObject {
    SndHwBase base;
    uint32_t reserved;
    uint32_t lost;
    uint32_t inHardware;
    uint32_t playFlags;  // bit 0 loop
    uint32_t volume;     // 0-100
    int32_t pan;         // -100-100
    SndProps props;
    SndCynem cynem;
    const float* source;  // the caller's position the sound follows, or null
    uint32_t mode;        // 0 normal, 1 head-relative, 2 3D disabled
    uint32_t soft3D;      // 3D without a 3D buffer: attenuated here
    IDirectSound3DBuffer* buf3D;
    uint32_t group;
    uint32_t handle;  // playing handle, 0 none
    uint32_t flags;   // as created (SND_HW_*)
    uint32_t held;    // a loop paused while its sound is switched off: SndLowStopAll keeps its place
};

struct SndWinDsEnv {
    IDirectSound* ds;
    IDirectSoundBuffer* primary;
    uint32_t shared;  // the objects are the main environment's
};

// Environment and master.
void SndLowEnvDefaults(SndLowEnv* env, HWND window);
int SndLowInit(SndLowEnv* env);
void SndLowRelease();
// Every sound object destroyed, DirectSound released and the layer's state
// (master volume, listener, factors, tables) as at start-up (tests).
void SndLowReset();
int SndLowIsReady();
IDirectSound* SndLowGetDirectSound();
uint32_t SndLow3DBudget();
int SndLowSetMasterVolume(uint32_t volume);
uint32_t SndLowGetMasterVolume();
int SndLowEnable(uint32_t on);
int SndLowIsEnabled();
void SndLowPrimaryStop();
void SndLowPrimaryPlay();
void SndLowStopAll();

// Listener.
void SndLowSetListener(const float* position, const float* front, const float* top);
int SndLowUpdateListener(float elapsedMs);
int SndLowSetListenerState(const SndListenerState* state);
void SndLowGetListenerState(SndListenerState* state);
void SndLowSetDistanceFactor(float f);
void SndLowSetFactor2(float f);
void SndLowSetDopplerFactor(float f);
float SndLowGetDopplerFactor();
void SndLowSet3DEnabled(uint32_t on);
uint32_t SndLowGet3DEnabled();
int SndLowCommit3D();

// Hardware sound objects. image: a whole wave image of imageSize bytes, or
// null for an empty streaming buffer of *size bytes in *format.
SndHwObject* SndLowCreateObject(const uint8_t* image, uint32_t imageSize, uint32_t* size, SndFormat* format,
                                uint32_t flags);
SndHwObject* SndLowDuplicate(SndHwObject* object);
void SndLowDestroyObject(SndHwObject* object);
int SndLowRefillObject(SndHwObject* object, const uint8_t* image, uint32_t imageSize);
int SndLowPlay(SndHwObject* object, uint32_t playFlags);
int SndLowResume(SndHwObject* object);
int SndLowStop(SndHwObject* object);
int SndLowPause(SndHwObject* object);
int SndLowIsPlaying(SndHwObject* object);
int SndLowIsLost(const SndHwObject* object);
int SndLowIs3D(const SndHwObject* object);
int SndLowSetVolume(SndHwObject* object, uint32_t volume);
int SndLowApplyVolume(SndHwObject* object);
int SndLowGetVolume(const SndHwObject* object, uint32_t* volume);
int SndLowSetPan(SndHwObject* object, int32_t pan);
int SndLowGetPan(const SndHwObject* object, int32_t* pan);
int SndLowSetFrequency(SndHwObject* object, uint32_t hertz);
void SndLowSetGroup(SndHwObject* object, uint32_t group);
int32_t SndLowGetGroup(const SndHwObject* object);
void SndLowSetHandle(SndHwObject* object, uint32_t handle);
uint32_t SndLowGetHandle(const SndHwObject* object);
void SndLowSetPosition(SndHwObject* object, const float* position);
int SndLowSet3DParams(SndHwObject* object, const SndProps* props);
int SndLowGet3DParams(const SndHwObject* object, SndProps* props);
int SndLowSet3DPosition(SndHwObject* object, const SndCynem* cynem);
int SndLowGet3DPosition(const SndHwObject* object, SndCynem* cynem);
int SndLowUpdate3D(SndHwObject* object, float elapsedMs, int changed);
// Objects on the list (duplicates are not listed).
uint32_t SndLowObjectCount();

// The video player's environment.
SndWinDsEnv* SndLowCreateEnv(HWND window, const SndFormat* format);
void SndLowReleaseEnv(SndWinDsEnv* env);

// Conversions to hundredths of a decibel and back.
int32_t SndLevelToDb(uint32_t value, uint32_t range);
int32_t SndVolumeToDb(uint32_t volume);
int32_t SndPanToDb(int32_t pan);
uint32_t SndDbToVolume(int32_t db);

// Format helpers of the start-up.
int SndFitToCaps(WAVEFORMATEX* wfx, const DSCAPS* caps);
int SndLowerRate(SndLowEnv* env);

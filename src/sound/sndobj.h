// Sound objects: one loaded sound of a sound scene, with a fixed set of
// buffers (instances) that may sound at once, and the one operation through
// which the game makes a sound.
#pragma once
#include <cstdint>

#include "sound/sndtypes.h"

// A new object for the sound described by info, its wave taken from the
// archive packName (empty: loose files) in directory; null while DirectSound
// is not up.
SndObject* SndObjLoad(const SndInfo* info, const char* packName, const char* directory);
// Frees the object and what it holds; 0 for null.
int SndObjFree(SndObject* object);
// The object's format and duration in seconds; either output may be null.
int SndObjGetFormat(const SndObject* object, SndFormat* format, float* duration);
int SndObjOwnsHandle(const SndObject* object, uint32_t handle);

// Bits of playFlags.
constexpr uint32_t SND_PLAY_LOOP = 1;

// Plays the object: volume 0-100 (scaled by its group), pan -100 (left) to
// 100 (right); position (x, y, z, w) is followed by 3D sounds and must stay
// alive while the sound plays. Answers the playing handle, or 0.
uint32_t SndPlay(SndObject* object, uint32_t playFlags, const float* position, uint32_t volume, int32_t pan);
// The same at a given playback rate in Hz (0: the wave's own).
uint32_t SndPlayEx(SndObject* object, uint32_t playFlags, const float* position, uint32_t volume, int32_t pan,
                   uint32_t frequency);
void SndPlayFreqSet(uint32_t frequency);
void SndPlayFreqClear();

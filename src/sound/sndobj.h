// Sound objects: one loaded sound of a sound scene.
#pragma once
#include "sound/sndtypes.h"

// A new object for the sound described by info, its wave taken from the
// archive packName (empty: loose files) in directory; null while DirectSound
// is not up.
SndObject* SndObjLoad(const SndInfo* info, const char* packName, const char* directory);
// Frees the object and what it holds; 0 for null.
int SndObjFree(SndObject* object);
// The object's format and duration in seconds; either output may be null.
int SndObjGetFormat(const SndObject* object, SndFormat* format, float* duration);

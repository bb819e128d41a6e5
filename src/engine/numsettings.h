// The lighting of a venue, read from the small text file beside its model,
// and the face texture names of the player models.
#pragma once
#include <cstdint>

extern int32_t VenueAmbient[3];  // ambient red, green, blue (0-255)
extern float VenueLight[6];      // direction x, y, z, colour red, green, blue (0-1)
extern float VenueShadow[6];     // direction of the planar shadows; the last three are unused

void NumSettingsLoad(const char* modelName);
void NumSettingsRead(const char* path);
void NumSettingsDefault();

// "_CfacNN.ppm" in one static buffer that the next call overwrites.
const char* FaceTextureName(uint32_t face);

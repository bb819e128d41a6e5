// Venue light files and the player name operations.
#include "engine/numsettings.h"

#include <cstdio>
#include <cstring>

#include "engine/fatal.h"
#include "engine/settings.h"
#include "platform/platfile.h"

int32_t VenueAmbient[3];
float VenueLight[6];
float VenueShadow[6];

void NumSettingsDefault() {
    for (int32_t& a : VenueAmbient) a = 255;
    for (float& v : VenueLight) v = 1.0f;
    for (float& v : VenueShadow) v = 1.0f;
}

void NumSettingsRead(const char* path) {
    FILE* f = PlatFileOpen(path, "r");
    if (!f) return;
    // A line with fewer numbers leaves the rest as they were.
    if (std::fscanf(f, "%d %d %d\n", &VenueAmbient[0], &VenueAmbient[1], &VenueAmbient[2]) == 3 &&
        std::fscanf(f, "%f %f %f %f %f %f\n", &VenueLight[0], &VenueLight[1], &VenueLight[2], &VenueLight[3],
                    &VenueLight[4], &VenueLight[5]) == 6) {
        (void)std::fscanf(f, "%f %f %f %f %f %f", &VenueShadow[0], &VenueShadow[1], &VenueShadow[2], &VenueShadow[3],
                          &VenueShadow[4], &VenueShadow[5]);
    }
    std::fclose(f);
}

void NumSettingsLoad(const char* modelName) {
    // A name too short to carry an extension has no light file of its own.
    const size_t len = modelName ? std::strlen(modelName) : 0;
    if (len < 3) {
        NumSettingsDefault();
        return;
    }
    char name[260];
    std::snprintf(name, sizeof name, "%.*slgt", int(len - 3), modelName);
    char path[520];
    std::snprintf(path, sizeof path, "%s%s", ModelsDir, name);
    FILE* f = PlatFileOpen(path, "r");
    if (!f) {
        NumSettingsDefault();
        return;
    }
    std::fclose(f);
    NumSettingsRead(path);
}

const char* FaceTextureName(uint32_t face) {
    static char buffer[32];
    std::snprintf(buffer, sizeof buffer, "_Cfac%02u.ppm", face);
    return buffer;
}

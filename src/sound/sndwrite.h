// Writers of the sound data formats: wave images, pack archives and sound
// scenes (lists are written with SndNameOpenList/SndNameWrite). The default
// data tree and the tests make their files with these.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sound/sndtypes.h"

// A canonical 44-byte-header PCM wave image of the given samples (an odd
// data length gets its pad byte).
std::vector<uint8_t> SndWavMake(const SndFormat& format, const void* samples, uint32_t bytes);
bool SndWavWriteFile(const char* path, const std::vector<uint8_t>& image);

struct PkMemberData {
    std::string name;  // stored upper case; at most 15 characters
    std::vector<uint8_t> data;
};
// Writes a "PACK02W" archive with its index sorted by name. False when a
// name is too long, two names are equal, there is no member or the file
// cannot be written.
bool PkPackWrite(const char* path, std::vector<PkMemberData> members);

SndInfo SndInfoMake(const char* name, uint32_t group, uint32_t flags, int32_t maxInstances);
// Writes the scene file fileName + ".ssl" in "data\sounds" (under DataRoot).
void SndScnWrite(const char* fileName, const char* pack, const char* directory, const std::vector<SndInfo>& infos);
// Writes a sound-name list of the given entries at path.
struct SndListName;
void SndListWrite(const char* path, const std::vector<SndListName>& entries);

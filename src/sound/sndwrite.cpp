/*
 * Builds wave images, pack archives, scene files and name lists. Waves and packs are assembled in
 * a byte vector by the Put helpers, low byte first whatever the machine's byte order, and reach
 * the disk in a single write. Scenes and lists instead go record by record through a stream that
 * is opened with the record count, filled, then closed.
 */
#include "sound/sndwrite.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/platfile.h"
#include "sound/Unpack.h"
#include "sound/sndfail.h"
#include "sound/sndname.h"
#include "sound/sndscene.h"

namespace {
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void PutTag(std::vector<uint8_t>& v, const char* tag) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<uint8_t> SndWavMake(const SndFormat& f, const void* samples, uint32_t bytes) {
    std::vector<uint8_t> v;
    // Chunks are padded to an even length. The pad counts in the RIFF size but not in the data
    // size: 5 sample bytes give a data size of 5, a RIFF size of 42 and an image of 50 bytes.
    uint32_t pad = bytes & 1;
    v.reserve(44 + bytes + pad);
    // Bytes per sample frame: 2 channels of 16 bits give 4, and at 22050 Hz a byte rate of 88200.
    uint16_t align = static_cast<uint16_t>(f.nChannels * f.wBitsPerSample / 8);
    PutTag(v, "RIFF");
    Put32(v, 36 + bytes + pad);
    PutTag(v, "WAVE");
    PutTag(v, "fmt ");
    Put32(v, 16);
    Put16(v, 1);
    Put16(v, f.nChannels);
    Put32(v, f.nSamplesPerSec);
    Put32(v, align * f.nSamplesPerSec);
    Put16(v, align);
    Put16(v, f.wBitsPerSample);
    PutTag(v, "data");
    Put32(v, bytes);
    const uint8_t* s = static_cast<const uint8_t*>(samples);
    if (bytes) v.insert(v.end(), s, s + bytes);
    if (pad) v.push_back(0);
    return v;
}

bool SndWavWriteFile(const char* path, const std::vector<uint8_t>& image) {
    FILE* f = PlatFileOpen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(image.data(), 1, image.size(), f) == image.size();
    // fclose comes first so that the file is closed even after a short write; it can itself fail
    // when buffered bytes are flushed.
    return std::fclose(f) == 0 && ok;
}

// All checks come before the file is opened, so refused members leave an existing file untouched.
// The list is a copy, which the upper-casing and sorting may change.
bool PkPackWrite(const char* path, std::vector<PkMemberData> members) {
    if (members.empty()) return false;
    for (auto& m : members) {
        if (m.name.empty() || m.name.size() >= PK_NAME_LEN) return false;
        for (char& c : m.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::sort(members.begin(), members.end(), [](const PkMemberData& a, const PkMemberData& b) {
        return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
    });
    // Sorting put equal names side by side; "a" and "A" also clash, being upper case by now.
    for (size_t i = 1; i < members.size(); ++i) {
        if (members[i].name == members[i - 1].name) return false;
    }
    std::vector<uint8_t> out;
    static constexpr char kMagic[8] = "PACK02W";  // its closing zero is the eighth byte
    out.insert(out.end(), kMagic, kMagic + sizeof kMagic);
    Put32(out, static_cast<uint32_t>(members.size()));
    // Data starts after the 12-byte header and 24 bytes per index entry: with two members the
    // first lies at 60 and, if 100 bytes long, the second at 160.
    uint64_t offset = 12 + 24 * members.size();
    for (const auto& m : members) {
        char name[PK_NAME_LEN] = {};
        std::memcpy(name, m.name.data(), m.name.size());
        out.insert(out.end(), name, name + PK_NAME_LEN);
        Put32(out, static_cast<uint32_t>(m.data.size()));
        Put32(out, static_cast<uint32_t>(offset));
        offset += m.data.size();
        // Offsets are stored in 32 bits, so a larger archive is refused.
        if (offset > 0xFFFFFFFFu) return false;
    }
    for (const auto& m : members) out.insert(out.end(), m.data.begin(), m.data.end());
    FILE* f = PlatFileOpen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

SndInfo SndInfoMake(const char* name, uint32_t group, uint32_t flags, int32_t maxInstances) {
    // Zeroed first, so the copied name ends in a zero.
    SndInfo info{};
    SND_CHECK(std::strlen(name) < sizeof info.name, "strlen(info->name)<12", "Scene Name not correct", name);
    std::memcpy(info.name, name, std::strlen(name));
    info.group = group;
    info.flags = flags;
    info.maxInstances = maxInstances;
    info.coneInside = 360;
    info.coneOutside = 360;
    info.coneOutsideVolume = 100;
    info.minDistance = 1.0f;
    info.maxDistance = 1.0e9f;
    info.overrideMask = 0;
    return info;
}

void SndScnWrite(const char* fileName, const char* pack, const char* directory, const std::vector<SndInfo>& infos) {
    FILE* pf = SndScnCreate(fileName, static_cast<uint32_t>(infos.size()), pack, directory);
    for (const SndInfo& i : infos) SndInfoWrite(pf, &i);
    SndScnClose(pf);
}

void SndListWrite(const char* path, const std::vector<SndListName>& entries) {
    uint32_t n = static_cast<uint32_t>(entries.size());
    FILE* pf = SndNameOpenList(path, &n, 'w');
    for (const SndListName& e : entries) SndNameWrite(pf, &e);
    SndNameCloseList(pf);
}

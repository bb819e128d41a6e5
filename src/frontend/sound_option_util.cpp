// The seven sound channels of the options block and the CD-music choice:
// their defaults, how they reach the sound groups and the CD request.
#include "frontend/options.h"
#include "sound/Cdplay.h"
#include "sound/sndsuppl.h"

const int32_t MusicChoiceTable[NUM_MUSIC_CHOICES] = {100, 101, 102, 2, 3, 4, 5, 6, 7};

namespace {
constexpr int32_t kMasterGroup = 5;
// The groups after the master, in the order they are set.
constexpr int32_t kGroupOrder[] = {6, 0, 1, 2, 3, 4};
// A switched-off group keeps a trace of level rather than none.
constexpr uint32_t kOffVolume = 1;

constexpr uint32_t kQueueMixed[6] = {3, 4, 6, 2, 7, 5};
constexpr uint32_t kQueueInOrder[6] = {2, 3, 4, 5, 6, 7};

uint32_t LevelOf(const SoundChannelRecord& r) { return r.on ? uint32_t(r.volume) : kOffVolume; }
}  // namespace

void SoundOptionApply(const SoundChannelRecord* records) {
    SndGroupSetVolume(kMasterGroup, LevelOf(records[kMasterGroup]));
    for (int32_t g : kGroupOrder) {
        SndGroupSetVolume(uint32_t(g), LevelOf(records[g]));
        SndGroupEnable(uint32_t(g), uint32_t(records[g].on));
    }
}

void SoundChannelToggle(SoundChannelRecord* record) {
    if (record->on) {
        SndGroupSetVolume(uint32_t(record->id), kOffVolume);
        record->on = 0;
    } else {
        SndGroupSetVolume(uint32_t(record->id), uint32_t(record->volume));
        record->on = 1;
    }
    SndGroupEnable(uint32_t(record->id), uint32_t(record->on));
}

int32_t MusicChoiceIndex(int32_t value) {
    for (int32_t i = 0; i < NUM_MUSIC_CHOICES; ++i)
        if (MusicChoiceTable[i] == value) return i;
    return 0;
}

int32_t MusicChoiceValue(int32_t* index) {
    ValueClamp(index, 0, NUM_MUSIC_CHOICES - 1);
    return MusicChoiceTable[*index];
}

void CdMusicSelect(uint32_t track) {
    const int32_t choice = LiveSetup.options.cdMusic;
    if ((choice >= 2 && choice <= 7) || choice == 100) {
        CdPlayRequest = {CD_MODE_TRACK, 1, choice == 100 ? track : uint32_t(choice), nullptr, 1};
    } else if (choice == 101) {
        CdPlayRequest = {CD_MODE_QUEUE, 1, 0, kQueueMixed, 6};
    } else if (choice == 102) {
        CdPlayRequest = {CD_MODE_QUEUE, 1, 0, kQueueInOrder, 6};
    }
}

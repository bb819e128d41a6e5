// The CD-audio player: the audio tracks of the game disc played as music
// through the "cdaudio" device, its level set on the auxiliary CD device.
// Screens ask for one track, a random track, a run of tracks or a queue; the
// sound tick repeats or advances; the CD sound group switches it and sets its
// volume. Until CdInit succeeds every request answers as a closed player.
#pragma once
#include <cstdint>

// One audio track of the disc (the track table).
struct CdTrack {
    int32_t track;    // disc track number
    int32_t minutes;  // length, whole minutes
    int32_t seconds;  // and seconds (frames dropped)
};
static_assert(sizeof(CdTrack) == 12);

// Play modes.
constexpr uint32_t CD_MODE_TRACK = 0;
constexpr uint32_t CD_MODE_RANDOM = 1;
constexpr uint32_t CD_MODE_RUN = 2;
constexpr uint32_t CD_MODE_RANDOM_QUEUE = 3;
constexpr uint32_t CD_MODE_QUEUE = 4;
constexpr uint32_t CD_MODE_IDLE = 5;

// The request the front end's music choice fills and screens pass on.
struct CdPlayRequestRec {
    uint32_t mode;
    uint32_t repeat;
    uint32_t track;         // track-table index
    const uint32_t* queue;  // track-table indices (mode 4)
    uint32_t count;
};
extern CdPlayRequestRec CdPlayRequest;

int CdInit();
void CdClose();
int CdPlayQueue(uint32_t mode, uint32_t repeat, uint32_t index, const uint32_t* queue, uint32_t count);
int CdStop();
int CdTick();
void CdSetAutoAdvance(uint32_t on);
int CdSetEnabled(uint32_t on);
void CdSetVolume(uint32_t percentage);
uint32_t CdGetVolume();
int CdPlayTracks(uint32_t first, uint32_t count);
int CdPlayTrack(uint32_t track);
int CdIsPlaying();
int CdStopPlay();

// Auxiliary volume word of a percentage: both channels at p% of full level.
uint32_t CdPercentToAux(uint32_t p);

// Queries and controls the game does not use.
uint32_t CdCurrentTrack();
int CdIsOpen();
int CdIsEnabled();
const CdTrack* CdTrackTable();
uint32_t CdTrackCount();
int CdIndexValid(uint32_t index);

// The folder that is the disc: DataRoot + "\data\cdaudio".
constexpr const char* CD_DISC_DIR = "data\\cdaudio";

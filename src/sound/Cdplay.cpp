/*
 * Plays the audio tracks of a disc through MCI and sets their level on an auxiliary device. CdInit
 * opens both and builds the track table; CdPlayQueue records a request and starts its first track;
 * CdTick, called repeatedly, polls the device and repeats or advances once it falls silent.
 * Requests name table indices, which PlayEntry and PlayRun turn into disc track numbers for
 * CdPlayTracks. CdClose gives back what CdInit took.
 */
#include "sound/Cdplay.h"

#include <algorithm>
#include <cstdlib>

#include "platform/dataroot.h"
#include "platform/mci.h"
#include "platform/prand.h"
#include "platform/win32.h"
#include "sound/myutil.h"
#include "sound/sndfail.h"
#include "sound/sndlow.h"
#include "sound/sndtypes.h"
#include "sound/sound_internal.h"

CdPlayRequestRec CdPlayRequest = {};
uint32_t CdPlayMode = CD_MODE_IDLE;
// Built by BuildTrackTable and freed by CdClose; null also for a disc without audio tracks.
static CdTrack* trackTabCDA = nullptr;
// The player's own copy of the queue, in table indices, so the caller's array may go once
// CdPlayQueue returns.
uint32_t* currTQueue = nullptr;

namespace {
uint32_t gOpen = 0;
int32_t gAuxId = -1;
int32_t gMciId = -1;
uint32_t gVolume = 0;
uint32_t gNumTracks = 0;
uint32_t gAudioCount = 0;
uint32_t gEnabled = 1;
uint32_t gPending = 0;
uint32_t gAutoAdvance = 0;
uint32_t gSavedAux = 0;
uint32_t gSavedAuxValid = 0;
// The last request, kept so that CdTick can start it again; gIndex also holds the entry drawn in
// random mode.
uint32_t gRepeat = 0, gIndex = 0, gCount = 0;
uint32_t gQueuePos = 0;
uint32_t gPaused = 0, gEndTrack = 0;

MCIDEVICEID Mci() { return static_cast<MCIDEVICEID>(gMciId); }

// Waits for the device's answer. Zero means success; *out is written either way, so test the
// result before using it.
uint32_t Status(DWORD item, DWORD track, DWORD flags, DWORD* out) {
    MCI_STATUS_PARMS sp{};
    sp.dwItem = item;
    sp.dwTrack = track;
    uint32_t err =
        mciSendCommand(Mci(), MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT | flags, reinterpret_cast<DWORD_PTR>(&sp));
    *out = static_cast<DWORD>(sp.dwReturn);
    return err;
}

// The table holds the first audio track of the disc and every track after it.
int BuildTrackTable() {
    uint32_t first = 0;
    for (uint32_t t = 1; t <= gNumTracks; ++t) {
        DWORD type = 0;
        if (Status(MCI_CDA_STATUS_TYPE_TRACK, t, MCI_TRACK, &type) == 0 && type == MCI_CDA_TRACK_AUDIO) {
            first = t;
            break;
        }
    }
    // Tracks count from 1, so a first of 0 means none was found. With 12 tracks and the first
    // audio one at 2, the table has 12 - 2 + 1 = 11 entries.
    gAudioCount = first ? gNumTracks - first + 1 : 0;
    if (gAudioCount == 0) return 1;
    trackTabCDA = static_cast<CdTrack*>(std::calloc(gAudioCount, sizeof(CdTrack)));
    SND_CHECK(trackTabCDA != nullptr, "trackTabCDA", "Fatal Error!", "Out Of Memory");
    for (uint32_t i = 0; i < gAudioCount; ++i) {
        trackTabCDA[i].track = static_cast<int32_t>(first + i);
        DWORD len = 0;
        if (Status(MCI_STATUS_LENGTH, first + i, MCI_TRACK, &len) != 0) return 0;
        trackTabCDA[i].minutes = static_cast<int32_t>(MCI_MSF_MINUTE(len));
        trackTabCDA[i].seconds = static_cast<int32_t>(MCI_MSF_SECOND(len));
    }
    return 1;
}

void FreeQueue() {
    std::free(currTQueue);
    currTQueue = nullptr;
}

int PlayEntry(uint32_t index) {
    if (index >= gAudioCount) return 0;
    return CdPlayTrack(static_cast<uint32_t>(trackTabCDA[index].track));
}

// A run that starts past the table would read past its end: it fails.
int PlayRun(uint32_t index, uint32_t count) {
    if (index >= gAudioCount) return 0;
    return CdPlayTracks(static_cast<uint32_t>(trackTabCDA[index].track), count);
}
}  // namespace

// Stopping at 100 keeps each half within 16 bits. 50 gives 50 * 65535 / 100 = 32767, or 0x7FFF, in
// both halves: 0x7FFF7FFF.
uint32_t CdPercentToAux(uint32_t p) {
    if (p >= 100) return 0xFFFFFFFFu;
    uint32_t v = p * 65535u / 100u;
    return v | v << 16;
}

int CdInit() {
    if (gOpen) return 1;
    gAuxId = -1;
    UINT n = auxGetNumDevs();
    for (UINT i = 0; i < n; ++i) {
        AUXCAPS caps{};
        if (auxGetDevCaps(i, &caps, sizeof caps) == MMSYSERR_NOERROR && (caps.dwSupport & AUXCAPS_VOLUME)) {
            gAuxId = static_cast<int32_t>(i);
            break;
        }
    }
    // There is no drive: the disc is the data tree's disc folder.
    char disc[SND_MAX_PATH];
    MakeFileName(disc, CD_DISC_DIR, "", GameDrive, "");
    MCI_OPEN_PARMS op{};
    op.lpstrDeviceType = "cdaudio";
    op.lpstrElementName = disc;
    gMciId = -1;
    if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&op)) ==
        0) {
        gMciId = static_cast<int32_t>(op.wDeviceID);
        MCI_SET_PARMS sp{};
        // TMSF positions carry a track number, which CdPlayTracks relies on when it builds its
        // from and to values.
        sp.dwTimeFormat = MCI_FORMAT_TMSF;
        if (mciSendCommand(Mci(), MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&sp)) != 0) {
            mciSendCommand(Mci(), MCI_CLOSE, MCI_WAIT, 0);
            gMciId = -1;
        }
    }
    gOpen = gAuxId >= 0 && gMciId >= 0 ? 1 : 0;
    if (!gOpen) {
        if (gMciId >= 0) mciSendCommand(Mci(), MCI_CLOSE, MCI_WAIT, 0);
        gAuxId = gMciId = -1;
    } else {
        DWORD v = 0;
        auxGetVolume(static_cast<UINT>(gAuxId), &v);
        gSavedAux = v;
        gSavedAuxValid = 1;
        // One percentage stands for two channels, so the louder one counts: 0x8000 gives 32768 *
        // 100 / 65535 = 50.
        uint32_t louder = std::max(v & 0xFFFFu, v >> 16);
        gVolume = louder >= 65535 ? 100 : louder * 100 / 65535;
        DWORD tracks = 0;
        if (Status(MCI_STATUS_NUMBER_OF_TRACKS, 0, 0, &tracks) != 0) tracks = 0;
        gNumTracks = tracks;
        gOpen = gNumTracks == 0 ? 0 : BuildTrackTable();
        if (gOpen) {
            gEnabled = 1;
            gPending = 0;
        } else {
            CdClose();
        }
    }
    gAutoAdvance = 1;
    return static_cast<int>(gOpen);
}

// CdStop comes first, while the device is still open. The rest does not depend on gOpen, so CdInit
// can call this to undo a failed start, and a second call finds nothing to free or close.
void CdClose() {
    CdStop();
    FreeQueue();
    CdPlayMode = CD_MODE_IDLE;
    std::free(trackTabCDA);
    trackTabCDA = nullptr;
    if (gAuxId >= 0 && gSavedAuxValid) auxSetVolume(static_cast<UINT>(gAuxId), gSavedAux);
    gSavedAuxValid = 0;
    if (gMciId >= 0) mciSendCommand(Mci(), MCI_CLOSE, MCI_WAIT, 0);
    gAuxId = gMciId = -1;
    gOpen = 0;
    gNumTracks = gAudioCount = 0;
    gPending = 0;
    gPaused = 0;
}

// Takes a disc track number, not a table index. The end is the start of the track after the run:
// of 10 tracks, first 3 and count 2 stop at track 5. First 9 and count 2 would need track 11, so
// no end is given and the disc plays out.
int CdPlayTracks(uint32_t first, uint32_t count) {
    if (!gOpen) return 0;
    if (!SndLowIsEnabled() || !gEnabled || first > gNumTracks) {
        gPending = 0;
        return 0;
    }
    MCI_PLAY_PARMS pp{};
    pp.dwFrom = MCI_MAKE_TMSF(first, 0, 0, 0);
    DWORD flags = MCI_FROM;
    gEndTrack = 0;
    if (first + count <= gNumTracks) {
        pp.dwTo = MCI_MAKE_TMSF(first + count, 0, 0, 0);
        flags |= MCI_TO;
        gEndTrack = first + count;
    }
    mciSendCommand(Mci(), MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&pp));
    gPending = 0;
    gPaused = 0;
    return 1;
}

int CdPlayTrack(uint32_t track) { return CdPlayTracks(track, 1); }

int CdIsPlaying() {
    if (!gOpen) return 0;
    if (gPaused || gPending) return 1;
    DWORD mode = 0;
    return Status(MCI_STATUS_MODE, 0, 0, &mode) == 0 && mode == MCI_MODE_PLAY ? 1 : 0;
}

// Silences the device but keeps CdPlayMode and the queue, so a later CdTick may start the next
// entry; CdStop also ends the request.
int CdStopPlay() {
    if (!gOpen) return 0;
    mciSendCommand(Mci(), MCI_STOP, MCI_WAIT, 0);
    gPaused = 0;
    gPending = 0;
    return 1;
}

// Stops the device just when a mode is active: a track started straight through CdPlayTracks in
// idle mode plays on.
int CdStop() {
    if (!gOpen) return 0;
    int r = 1;
    if (CdPlayMode != CD_MODE_IDLE) {
        r = CdStopPlay();
        CdPlayMode = CD_MODE_IDLE;
    }
    FreeQueue();
    return r;
}

int CdPlayQueue(uint32_t mode, uint32_t repeat, uint32_t index, const uint32_t* queue, uint32_t count) {
    if (!gOpen || !gEnabled || !SndLowIsEnabled()) return 0;
    if (CdPlayMode != CD_MODE_IDLE) CdStop();
    gRepeat = repeat;
    gIndex = index;
    gCount = count;
    // CD_MODE_IDLE lands here too: it ends the current request and returns 0.
    if (mode > CD_MODE_QUEUE) {
        CdPlayMode = CD_MODE_IDLE;
        return 0;
    }
    CdPlayMode = mode;
    int ok = 0;
    switch (mode) {
    case CD_MODE_TRACK: ok = PlayEntry(index); break;
    case CD_MODE_RANDOM:
        // A disc without audio tracks has nothing to draw from.
        if (gAudioCount == 0) break;
        // Kept in gIndex, so a repeat plays the same drawn track again.
        gIndex = static_cast<uint32_t>(GameRand()) % gAudioCount;
        ok = PlayEntry(gIndex);
        break;
    case CD_MODE_RUN: ok = PlayRun(index, count); break;
    default: {
        // An empty queue has no first entry to play.
        if (count == 0 || (mode == CD_MODE_RANDOM_QUEUE && gAudioCount == 0)) break;
        if (mode == CD_MODE_QUEUE && !queue) break;
        currTQueue = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
        SND_CHECK(currTQueue != nullptr, "currTQueue", "Fatal Error!", "Out Of Memory");
        bool bad = false;
        for (uint32_t i = 0; i < count; ++i) {
            if (mode == CD_MODE_RANDOM_QUEUE) {
                currTQueue[i] = static_cast<uint32_t>(GameRand()) % gAudioCount;
            } else if (queue[i] >= gAudioCount) {
                // One index outside the table refuses the whole queue; CdStop below frees the part
                // copied so far.
                bad = true;
                break;
            } else {
                currTQueue[i] = queue[i];
            }
        }
        if (bad) {
            CdStop();
            break;
        }
        gQueuePos = 0;
        ok = PlayEntry(currTQueue[0]);
        break;
    }
    }
    if (!ok) {
        CdPlayMode = CD_MODE_IDLE;
        return 0;
    }
    return 1;
}

int CdTick() {
    if (!gOpen || CdPlayMode == CD_MODE_IDLE || !gAutoAdvance) return 0;
    if (CdIsPlaying()) return 1;
    switch (CdPlayMode) {
    case CD_MODE_TRACK:
    case CD_MODE_RANDOM: return gRepeat ? PlayEntry(gIndex) : 0;
    case CD_MODE_RUN: return gRepeat ? PlayRun(gIndex, gCount) : 0;
    default:
        if (!currTQueue || gCount == 0) return 0;
        // With 3 entries the position goes 0, 1, 2, 3. Without repeat it rests at 3 and later
        // ticks stay silent; with repeat 3 turns back to 0.
        if (gQueuePos < gCount) ++gQueuePos;
        if (gQueuePos >= gCount) {
            if (!gRepeat) return 0;  // the queue is over: silent, still in its mode
            gQueuePos = 0;
        }
        return PlayEntry(currTQueue[gQueuePos]);
    }
}

void CdSetAutoAdvance(uint32_t on) { gAutoAdvance = on; }

// Switching off drops the request, so switching on again does not resume it.
int CdSetEnabled(uint32_t on) {
    gEnabled = on;
    if (!on) CdStop();
    return 1;
}

void CdSetVolume(uint32_t percentage) {
    if (!gOpen) return;
    gVolume = std::min<uint32_t>(percentage, 100);
    // gVolume keeps the unscaled value and the device gets the product: 80 with a master of 50
    // gives 40.
    auxSetVolume(static_cast<UINT>(gAuxId), CdPercentToAux(gVolume * SndLowGetMasterVolume() / 100));
}

uint32_t CdGetVolume() { return gVolume; }

uint32_t CdCurrentTrack() {
    if (!gOpen) return 0;
    DWORD t = 0;
    return Status(MCI_STATUS_CURRENT_TRACK, 0, 0, &t) == 0 ? t : 0;
}

int CdIsOpen() { return static_cast<int>(gOpen); }
int CdIsEnabled() { return static_cast<int>(gEnabled); }

const CdTrack* CdTrackTable() { return trackTabCDA; }
uint32_t CdTrackCount() { return gAudioCount; }
int CdIndexValid(uint32_t index) { return index < gAudioCount ? 1 : 0; }

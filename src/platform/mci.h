// The media control interface for CD audio and the auxiliary audio devices.
//
// There is no CD drive here. The "cdaudio" device is opened with the folder
// that plays the disc as its element (MCI_OPEN_ELEMENT): the files
// "track01" ... "trackNN" in it are the disc's tracks, a ".wav" one an audio
// track and any other extension a data track; the tracks run up to the first
// number with no file. Without an element, or with a folder that holds no
// track 1, the drive is empty. Opening reads the tracks' headers only; play
// reads each track's samples a block at a time as the mixer reaches them
// (a track that cannot be read then is reported on standard error and
// skipped). Audio plays through the software mixer as a voice of its own
// whose level is the auxiliary CD device's volume (the CD line does not pass
// through the DirectSound master level).
#pragma once
#include <cstdint>

#include "platform/win32.h"

using MCIDEVICEID = uint32_t;
using MCIERROR = uint32_t;
using MMRESULT = uint32_t;
using DWORD_PTR = uintptr_t;
using UINT_PTR = uintptr_t;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

// Commands.
constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;

// Command flags.
constexpr DWORD MCI_NOTIFY = 0x1;
constexpr DWORD MCI_WAIT = 0x2;
constexpr DWORD MCI_FROM = 0x4;
constexpr DWORD MCI_TO = 0x8;
constexpr DWORD MCI_TRACK = 0x10;
constexpr DWORD MCI_OPEN_TYPE = 0x2000;
constexpr DWORD MCI_OPEN_ELEMENT = 0x200;
constexpr DWORD MCI_STATUS_ITEM = 0x100;
constexpr DWORD MCI_SET_TIME_FORMAT = 0x400;

// Status items.
constexpr DWORD MCI_STATUS_LENGTH = 0x1;
constexpr DWORD MCI_STATUS_POSITION = 0x2;
constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 0x3;
constexpr DWORD MCI_STATUS_MODE = 0x4;
constexpr DWORD MCI_STATUS_MEDIA_PRESENT = 0x5;
constexpr DWORD MCI_STATUS_CURRENT_TRACK = 0x8;
constexpr DWORD MCI_CDA_STATUS_TYPE_TRACK = 0x4001;

// Modes and track types.
constexpr DWORD MCI_MODE_NOT_READY = 524;
constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;
constexpr DWORD MCI_MODE_OPEN = 530;
constexpr DWORD MCI_CDA_TRACK_AUDIO = 1088;
constexpr DWORD MCI_CDA_TRACK_OTHER = 1089;

// Time formats.
constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
constexpr DWORD MCI_FORMAT_MSF = 2;
constexpr DWORD MCI_FORMAT_TMSF = 10;

// Errors (0 is success).
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_HARDWARE = 262;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = 276;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_FILE_READ = 348;

// Positions: tracks-minutes-seconds-frames (track in the low byte) and
// minutes-seconds-frames (75 frames a second).
constexpr DWORD MCI_MAKE_TMSF(uint32_t t, uint32_t m, uint32_t s, uint32_t f) {
    return (t & 0xFF) | (m & 0xFF) << 8 | (s & 0xFF) << 16 | (f & 0xFF) << 24;
}
constexpr DWORD MCI_MAKE_MSF(uint32_t m, uint32_t s, uint32_t f) {
    return (m & 0xFF) | (s & 0xFF) << 8 | (f & 0xFF) << 16;
}
constexpr uint32_t MCI_TMSF_TRACK(DWORD p) { return p & 0xFF; }
constexpr uint32_t MCI_TMSF_MINUTE(DWORD p) { return p >> 8 & 0xFF; }
constexpr uint32_t MCI_TMSF_SECOND(DWORD p) { return p >> 16 & 0xFF; }
constexpr uint32_t MCI_TMSF_FRAME(DWORD p) { return p >> 24 & 0xFF; }
constexpr uint32_t MCI_MSF_MINUTE(DWORD p) { return p & 0xFF; }
constexpr uint32_t MCI_MSF_SECOND(DWORD p) { return p >> 8 & 0xFF; }
constexpr uint32_t MCI_MSF_FRAME(DWORD p) { return p >> 16 & 0xFF; }

struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};
struct MCI_OPEN_PARMS {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;  // out
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
};
struct MCI_SET_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
};
struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;  // out
    DWORD dwItem;
    DWORD dwTrack;
};
struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param);

// Auxiliary audio devices. Volumes: left in the low word, right in the high
// word, 0 to 0xFFFF each.
constexpr DWORD AUXCAPS_CDAUDIO = 1;
constexpr DWORD AUXCAPS_VOLUME = 0x1;
constexpr DWORD AUXCAPS_LRVOLUME = 0x2;

struct AUXCAPS {
    WORD wMid;
    WORD wPid;
    DWORD vDriverVersion;
    char szPname[32];
    WORD wTechnology;
    WORD wReserved1;
    DWORD dwSupport;
};

UINT auxGetNumDevs();
MMRESULT auxGetDevCaps(UINT_PTR device, AUXCAPS* caps, UINT size);
MMRESULT auxSetVolume(UINT device, DWORD volume);
MMRESULT auxGetVolume(UINT device, DWORD* volume);

// The machine's auxiliary devices (tests): how many there are and whether
// they take a volume. The default is one CD-audio device with left and right
// volume at full level.
struct PlatAuxConfig {
    UINT devices = 1;
    bool volume = true;
};
PlatAuxConfig& PlatAuxSetup();
// Closes every device, stops CD play and restores the default machine.
void PlatMciReset();

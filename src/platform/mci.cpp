#include "platform/mci.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dsound.h"
#include "platform/platfile.h"
#include "platform/sndmix.h"

namespace {
constexpr uint32_t kCdFramesPerSecond = 75;
constexpr uint32_t kCdBytesPerFrame = 2352;  // raw sector of a data track
constexpr uint32_t kMaxTracks = 99;

struct Track {
    bool audio = false;
    std::string path;
    uint32_t cdFrames = 0;  // length in 1/75 s
};

// The part of the playing buffer that one track fills.
struct Segment {
    uint32_t track;
    uint32_t first;      // first sample frame of the buffer
    uint32_t frames;     // sample frames in the buffer
    uint32_t skipped;    // sample frames of the track before the buffer starts
};

struct CdDevice {
    bool disc = false;
    std::vector<Track> tracks;  // tracks[0] is track 1
    DWORD timeFormat = MCI_FORMAT_MSF;
    MixVoice voice;
    std::vector<Segment> segments;
    uint32_t rate = 0;
    DWORD stoppedAt = 0;  // TMSF where play last stopped
};

std::vector<std::unique_ptr<CdDevice>> gDevices;  // id = index + 1
PlatAuxConfig gAux;
DWORD gAuxVolume = 0xFFFFFFFFu;

CdDevice* Device(MCIDEVICEID id) {
    if (id == 0 || id > gDevices.size()) return nullptr;
    return gDevices[id - 1].get();
}

uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

std::vector<uint8_t> ReadAll(const std::string& path, bool* ok) {
    std::vector<uint8_t> data;
    *ok = false;
    FILE* f = PlatFileOpen(path.c_str(), "rb");
    if (!f) return data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    *ok = std::ferror(f) == 0;
    std::fclose(f);
    return data;
}

struct Pcm {
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    uint32_t Frames() const { return bytes / (channels * bits / 8u); }
};

// A PCM wave image (8 or 16 bits, mono or stereo); false for anything else.
bool ParseWave(const std::vector<uint8_t>& img, Pcm* pcm) {
    if (img.size() < 12 || std::memcmp(img.data(), "RIFF", 4) != 0 || std::memcmp(img.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFmt = false;
    size_t at = 12;
    while (at + 8 <= img.size()) {
        uint32_t size = Get32(&img[at + 4]);
        size_t body = at + 8;
        size_t avail = img.size() - body;
        if (std::memcmp(&img[at], "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            if (Get16(&img[body]) != 1) return false;
            pcm->channels = Get16(&img[body + 2]);
            pcm->rate = Get32(&img[body + 4]);
            pcm->bits = Get16(&img[body + 14]);
            haveFmt = true;
        } else if (std::memcmp(&img[at], "data", 4) == 0) {
            if (!haveFmt) return false;
            pcm->data = &img[body];
            pcm->bytes = static_cast<uint32_t>(std::min<size_t>(size, avail));
            return (pcm->channels == 1 || pcm->channels == 2) && (pcm->bits == 8 || pcm->bits == 16) &&
                   pcm->rate >= 1000 && pcm->rate <= 192000;
        }
        if (size > avail) return false;
        at = body + size + (size & 1);
    }
    return false;
}

float Sample(const Pcm& p, uint32_t frame, int ch) {
    if (p.channels == 1) ch = 0;
    uint32_t i = frame * p.channels + static_cast<uint32_t>(ch);
    if (p.bits == 8) return (static_cast<int>(p.data[i]) - 128) / 128.0f;
    return static_cast<int16_t>(Get16(p.data + 2 * i)) / 32768.0f;
}

// Appends the track's frames [from, to) as 16-bit stereo at rate.
void AppendPcm(std::vector<uint8_t>& out, const Pcm& p, uint32_t rate, uint32_t from, uint32_t to) {
    uint32_t frames = p.Frames();
    if (frames == 0 || from >= to) return;
    double step = static_cast<double>(p.rate) / rate;
    for (double src = from; src < to; src += step) {
        uint32_t i = static_cast<uint32_t>(src);
        uint32_t j = std::min(i + 1, frames - 1);
        float frac = static_cast<float>(src - i);
        for (int c = 0; c < 2; ++c) {
            float v = Sample(p, i, c) + (Sample(p, j, c) - Sample(p, i, c)) * frac;
            int16_t s = static_cast<int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            out.push_back(static_cast<uint8_t>(s & 0xFF));
            out.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
        }
    }
}

void ApplyAuxVolume(MixVoice& v) {
    auto toDb = [](uint32_t level) {
        if (level == 0) return -10000;
        return std::max(-10000, static_cast<int>(std::lrint(2000.0 * std::log10(level / 65535.0))));
    };
    int32_t l = toDb(gAuxVolume & 0xFFFF), r = toDb(gAuxVolume >> 16);
    v.volume = std::max(l, r);
    v.pan = std::clamp(r - l, -10000, 10000);
}

// Reads the disc folder: track files numbered from 1 until one is missing.
void ScanDisc(CdDevice& d, const std::string& folder) {
    d.tracks.clear();
    std::string base = folder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    for (uint32_t n = 1; n <= kMaxTracks; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "track%02u.wav", n);
        Track t;
        std::string wav = base + name;
        bool ok = false;
        if (PlatFileExists(wav.c_str())) {
            t.audio = true;
            t.path = wav;
            std::vector<uint8_t> img = ReadAll(wav, &ok);
            Pcm p;
            if (ok && ParseWave(img, &p))
                t.cdFrames = static_cast<uint32_t>(static_cast<uint64_t>(p.Frames()) * kCdFramesPerSecond / p.rate);
        } else {
            std::snprintf(name, sizeof name, "track%02u.dat", n);
            std::string dat = base + name;
            if (!PlatFileExists(dat.c_str())) break;
            t.path = dat;
            std::vector<uint8_t> img = ReadAll(dat, &ok);
            t.cdFrames = static_cast<uint32_t>(img.size() / kCdBytesPerFrame);
        }
        d.tracks.push_back(std::move(t));
    }
    d.disc = !d.tracks.empty();
}

DWORD Msf(uint32_t cdFrames) {
    uint32_t s = cdFrames / kCdFramesPerSecond;
    return MCI_MAKE_MSF(s / 60, s % 60, cdFrames % kCdFramesPerSecond);
}

// Offset of a TMSF position inside its track, in 1/75 s.
uint32_t TmsfOffset(DWORD p) {
    return (MCI_TMSF_MINUTE(p) * 60 + MCI_TMSF_SECOND(p)) * kCdFramesPerSecond + MCI_TMSF_FRAME(p);
}

bool Playing(CdDevice& d) {
    PlatDSoundPump();  // the mixer moves the voice on only when it is pumped
    return d.voice.playing;
}

// Where play is now (or where it stopped), in TMSF.
DWORD Position(CdDevice& d) {
    if (!Playing(d)) return d.stoppedAt;
    uint32_t at = static_cast<uint32_t>(d.voice.position >> 32);
    for (const Segment& s : d.segments) {
        if (at < s.first + s.frames) {
            uint64_t inTrack = static_cast<uint64_t>(at - s.first) + s.skipped;
            uint32_t cd = static_cast<uint32_t>(inTrack * kCdFramesPerSecond / d.rate);
            uint32_t sec = cd / kCdFramesPerSecond;
            return MCI_MAKE_TMSF(s.track, sec / 60, sec % 60, cd % kCdFramesPerSecond);
        }
    }
    return d.stoppedAt;
}

void StopVoice(CdDevice& d) {
    DWORD pos = Position(d);
    d.voice.playing = false;
    d.stoppedAt = pos;
}

MCIERROR Play(CdDevice& d, DWORD flags, const MCI_PLAY_PARMS* p) {
    if (!d.disc) return MCIERR_DEVICE_NOT_READY;
    if ((flags & (MCI_FROM | MCI_TO)) && !p) return MCIERR_MISSING_PARAMETER;
    if (d.timeFormat != MCI_FORMAT_TMSF) return MCIERR_BAD_TIME_FORMAT;
    const uint32_t n = static_cast<uint32_t>(d.tracks.size());
    DWORD from = (flags & MCI_FROM) ? p->dwFrom : Position(d);
    if (MCI_TMSF_TRACK(from) == 0) from = MCI_MAKE_TMSF(1, 0, 0, 0);
    DWORD to = (flags & MCI_TO) ? p->dwTo : MCI_MAKE_TMSF(n + 1, 0, 0, 0);
    uint32_t ft = MCI_TMSF_TRACK(from), tt = MCI_TMSF_TRACK(to);
    if (ft > n || tt == 0 || tt > n + 1 || (tt == n + 1 && TmsfOffset(to) != 0)) return MCIERR_OUTOFRANGE;
    if (tt < ft || (tt == ft && TmsfOffset(to) <= TmsfOffset(from))) return MCIERR_OUTOFRANGE;

    StopVoice(d);
    auto mem = std::make_shared<std::vector<uint8_t>>();
    d.segments.clear();
    d.rate = 0;
    for (uint32_t t = ft; t <= std::min(tt, n); ++t) {
        const Track& tr = d.tracks[t - 1];
        if (!tr.audio) continue;
        bool ok = false;
        std::vector<uint8_t> img = ReadAll(tr.path, &ok);
        Pcm pcm;
        if (!ok || !ParseWave(img, &pcm)) return MCIERR_FILE_READ;
        if (d.rate == 0) d.rate = pcm.rate;
        uint32_t frames = pcm.Frames();
        auto toFrames = [&](uint32_t cd) {
            return static_cast<uint32_t>(std::min<uint64_t>(frames, static_cast<uint64_t>(cd) * pcm.rate / kCdFramesPerSecond));
        };
        uint32_t a = t == ft ? toFrames(TmsfOffset(from)) : 0;
        uint32_t b = t == tt ? toFrames(TmsfOffset(to)) : frames;
        uint32_t before = static_cast<uint32_t>(mem->size() / 4);
        AppendPcm(*mem, pcm, d.rate, a, b);
        uint32_t added = static_cast<uint32_t>(mem->size() / 4) - before;
        uint32_t skipped = static_cast<uint32_t>(static_cast<uint64_t>(a) * d.rate / pcm.rate);
        if (added) d.segments.push_back({t, before, added, skipped});
    }
    d.stoppedAt = from;
    if (mem->empty()) return 0;  // nothing audible in the range: play ends at once
    d.voice.mem = mem;
    d.voice.format = MixFormat{d.rate, 2, 16};
    d.voice.frequency = 0;
    d.voice.position = 0;
    d.voice.looping = false;
    ApplyAuxVolume(d.voice);
    d.voice.ownLevel = true;
    d.voice.playing = true;
    SndMixAddVoice(&d.voice);
    return 0;
}

MCIERROR Status(CdDevice& d, DWORD flags, MCI_STATUS_PARMS* p) {
    if (!p || !(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
    const uint32_t n = static_cast<uint32_t>(d.tracks.size());
    auto track = [&](uint32_t* t) -> MCIERROR {
        if (!(flags & MCI_TRACK)) return MCIERR_MISSING_PARAMETER;
        if (p->dwTrack == 0 || p->dwTrack > n) return MCIERR_OUTOFRANGE;
        *t = p->dwTrack;
        return 0;
    };
    uint32_t t = 0;
    switch (p->dwItem) {
        case MCI_STATUS_MEDIA_PRESENT: p->dwReturn = d.disc ? 1 : 0; return 0;
        case MCI_STATUS_MODE:
            p->dwReturn = !d.disc ? MCI_MODE_OPEN : Playing(d) ? MCI_MODE_PLAY : MCI_MODE_STOP;
            return 0;
        default: break;
    }
    if (!d.disc) return MCIERR_DEVICE_NOT_READY;
    switch (p->dwItem) {
        case MCI_STATUS_NUMBER_OF_TRACKS: p->dwReturn = n; return 0;
        case MCI_STATUS_LENGTH: {
            if (flags & MCI_TRACK) {
                if (MCIERROR e = track(&t)) return e;
                p->dwReturn = Msf(d.tracks[t - 1].cdFrames);
                return 0;
            }
            uint32_t all = 0;
            for (const Track& tr : d.tracks) all += tr.cdFrames;
            p->dwReturn = Msf(all);
            return 0;
        }
        case MCI_CDA_STATUS_TYPE_TRACK:
            if (MCIERROR e = track(&t)) return e;
            p->dwReturn = d.tracks[t - 1].audio ? MCI_CDA_TRACK_AUDIO : MCI_CDA_TRACK_OTHER;
            return 0;
        case MCI_STATUS_POSITION:
            if (flags & MCI_TRACK) {
                if (MCIERROR e = track(&t)) return e;
                p->dwReturn = MCI_MAKE_TMSF(t, 0, 0, 0);
                return 0;
            }
            p->dwReturn = Position(d);
            return 0;
        case MCI_STATUS_CURRENT_TRACK: {
            uint32_t cur = MCI_TMSF_TRACK(Position(d));
            p->dwReturn = cur ? cur : 1;
            return 0;
        }
        default: return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

MCIERROR Open(DWORD flags, MCI_OPEN_PARMS* p) {
    if (!p) return MCIERR_MISSING_PARAMETER;
    if (!(flags & MCI_OPEN_TYPE) || !p->lpstrDeviceType) return MCIERR_MISSING_PARAMETER;
    std::string type = p->lpstrDeviceType;
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (type != "cdaudio") return MCIERR_INVALID_DEVICE_NAME;
    auto d = std::make_unique<CdDevice>();
    if ((flags & MCI_OPEN_ELEMENT) && p->lpstrElementName && p->lpstrElementName[0]) ScanDisc(*d, p->lpstrElementName);
    gDevices.push_back(std::move(d));
    p->wDeviceID = static_cast<MCIDEVICEID>(gDevices.size());
    return 0;
}
}  // namespace

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param) {
    DWORD f = static_cast<DWORD>(flags);
    if (message == MCI_OPEN) return Open(f, reinterpret_cast<MCI_OPEN_PARMS*>(param));
    CdDevice* d = Device(device);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
        case MCI_CLOSE:
            d->voice.playing = false;
            SndMixRemoveVoice(&d->voice);
            gDevices[device - 1].reset();
            while (!gDevices.empty() && !gDevices.back()) gDevices.pop_back();
            return 0;
        case MCI_SET: {
            auto* p = reinterpret_cast<MCI_SET_PARMS*>(param);
            if (!(f & MCI_SET_TIME_FORMAT)) return 0;
            if (!p) return MCIERR_MISSING_PARAMETER;
            if (p->dwTimeFormat != MCI_FORMAT_TMSF && p->dwTimeFormat != MCI_FORMAT_MSF &&
                p->dwTimeFormat != MCI_FORMAT_MILLISECONDS)
                return MCIERR_BAD_TIME_FORMAT;
            d->timeFormat = p->dwTimeFormat;
            return 0;
        }
        case MCI_STATUS: return Status(*d, f, reinterpret_cast<MCI_STATUS_PARMS*>(param));
        case MCI_PLAY: return Play(*d, f, reinterpret_cast<const MCI_PLAY_PARMS*>(param));
        case MCI_STOP:
            if (!d->disc) return MCIERR_DEVICE_NOT_READY;
            StopVoice(*d);
            return 0;
        default: return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

BOOL mciGetErrorString(MCIERROR error, LPSTR text, UINT size) {
    const char* s = nullptr;
    switch (error) {
        case 0: s = "The specified command was carried out."; break;
        case MCIERR_INVALID_DEVICE_ID: s = "Invalid MCI device ID."; break;
        case MCIERR_UNRECOGNIZED_COMMAND: s = "The driver cannot recognize the specified command."; break;
        case MCIERR_HARDWARE: s = "There is a problem with your media device."; break;
        case MCIERR_INVALID_DEVICE_NAME: s = "The specified device is not open or is not recognized."; break;
        case MCIERR_OUTOFRANGE: s = "The specified parameter is out of range."; break;
        case MCIERR_BAD_TIME_FORMAT: s = "The specified time format is invalid."; break;
        case MCIERR_DEVICE_NOT_READY: s = "The device is not ready: there is no disc in the drive."; break;
        case MCIERR_MISSING_PARAMETER: s = "The specified command requires a parameter."; break;
        case MCIERR_FILE_READ: s = "A track of the disc could not be read."; break;
        default: break;
    }
    if (text && size) {
        std::snprintf(text, size, "%s", s ? s : "Unknown MCI error.");
    }
    return s ? 1 : 0;
}

UINT auxGetNumDevs() { return gAux.devices; }

MMRESULT auxGetDevCaps(UINT_PTR device, AUXCAPS* caps, UINT size) {
    if (device >= gAux.devices) return MMSYSERR_BADDEVICEID;
    if (!caps || size < sizeof(AUXCAPS)) return MMSYSERR_INVALPARAM;
    *caps = AUXCAPS{};
    std::snprintf(caps->szPname, sizeof caps->szPname, "CD Audio");
    caps->wTechnology = static_cast<WORD>(AUXCAPS_CDAUDIO);
    caps->dwSupport = gAux.volume ? AUXCAPS_VOLUME | AUXCAPS_LRVOLUME : 0;
    return MMSYSERR_NOERROR;
}

MMRESULT auxSetVolume(UINT device, DWORD volume) {
    if (device >= gAux.devices) return MMSYSERR_BADDEVICEID;
    if (!gAux.volume) return MMSYSERR_INVALPARAM;
    gAuxVolume = volume;
    for (auto& d : gDevices)
        if (d) ApplyAuxVolume(d->voice);
    return MMSYSERR_NOERROR;
}

MMRESULT auxGetVolume(UINT device, DWORD* volume) {
    if (device >= gAux.devices) return MMSYSERR_BADDEVICEID;
    if (!volume || !gAux.volume) return MMSYSERR_INVALPARAM;
    *volume = gAuxVolume;
    return MMSYSERR_NOERROR;
}

PlatAuxConfig& PlatAuxSetup() { return gAux; }

void PlatMciReset() {
    for (auto& d : gDevices) {
        if (!d) continue;
        d->voice.playing = false;
        SndMixRemoveVoice(&d->voice);
    }
    gDevices.clear();
    gAux = PlatAuxConfig{};
    gAuxVolume = 0xFFFFFFFFu;
}

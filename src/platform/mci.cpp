/*
 * Plays CD audio from a folder of track files behind the MCI command and auxiliary volume calls.
 * Opening a device scans the folder and reads the wave headers; Play turns a track range into
 * parts and gives the mixer a CdStream, which reads samples block by block as the mixer asks for
 * them. The device shares that stream with its voice, so the play position is worked out from how
 * far the mixer has read. Devices live in a table indexed by id, and the mixer holds the address
 * of a device's voice, so a voice must leave the mixer before its device is destroyed.
 */
#include "platform/mci.h"

#include <algorithm>
#include <cctype>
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
constexpr uint32_t kBlockFrames = 4096;  // read from a track file at a time

// Where a track's samples lie in its wave file, read from its header alone.
struct Pcm {
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    uint64_t offset = 0;  // of the first sample in the file
    uint32_t frames = 0;  // whole frames the file holds
    // Bytes of one frame over all channels, 4 for 16-bit stereo. Worked out from the two fields,
    // not taken from the header's own entry.
    uint32_t BlockAlign() const { return uint32_t(channels) * bits / 8u; }
};

// One track of the disc. A data track has audio false. An audio track that could not be understood
// keeps its place in the numbering with readable false and a length of 0.
struct Track {
    bool audio = false;
    bool readable = false;  // an audio track whose header was understood
    std::string path;
    Pcm pcm;
    uint32_t cdFrames = 0;  // length in 1/75 s
};

// Little-endian, as wave files store numbers. The top byte is widened to unsigned first, so that
// shifting it by 24 does not run into the sign bit of an int.
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Reads the chunk headers of a PCM wave file (8 or 16 bits, mono or
// stereo) up to its data; false for anything else. A data chunk that claims
// more than the file holds is cut to what is there, and said so.
bool ReadWaveHeader(FILE* f, const std::string& path, Pcm* pcm) {
    if (std::fseek(f, 0, SEEK_END) != 0) return false;
    const long end = std::ftell(f);
    if (end < 12 || std::fseek(f, 0, SEEK_SET) != 0) return false;
    const uint64_t size = static_cast<uint64_t>(end);
    uint8_t head[12];
    if (std::fread(head, 1, 12, f) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    bool haveFmt = false;
    uint64_t at = 12;
    // Walks the chunks from just after the 12-byte RIFF header. at is 64 bits wide, so adding a
    // chunk length near 4 GiB cannot wrap it back into the file.
    while (at + 8 <= size) {
        uint8_t ck[8];
        if (std::fseek(f, static_cast<long>(at), SEEK_SET) != 0 || std::fread(ck, 1, 8, f) != 8) return false;
        const uint32_t len = Get32(ck + 4);
        const uint64_t body = at + 8, avail = size - body;
        if (std::memcmp(ck, "fmt ", 4) == 0 && len >= 16 && avail >= 16) {
            uint8_t fmt[16];
            // Format tag 1 is plain PCM; any other encoding is refused.
            if (std::fread(fmt, 1, 16, f) != 16 || Get16(fmt) != 1) return false;
            pcm->channels = Get16(fmt + 2);
            pcm->rate = Get32(fmt + 4);
            pcm->bits = Get16(fmt + 14);
            haveFmt = true;
        } else if (std::memcmp(ck, "data", 4) == 0) {
            // The format must come before the data. These limits also keep BlockAlign and the rate
            // from being zero, and both are divided by later.
            if (!haveFmt || (pcm->channels != 1 && pcm->channels != 2) || (pcm->bits != 8 && pcm->bits != 16) ||
                pcm->rate < 1000 || pcm->rate > 192000)
                return false;
            if (len > avail)
                std::fprintf(stderr, "quenor: the CD track \"%s\" is cut short (%llu of %u bytes)\n", path.c_str(),
                             static_cast<unsigned long long>(avail), len);
            pcm->offset = body;
            // A partial frame at the end is dropped: 10 bytes of 16-bit stereo hold 2 frames.
            pcm->frames = static_cast<uint32_t>(std::min<uint64_t>(len, avail) / pcm->BlockAlign());
            return true;
        }
        // Only the data chunk may be cut short. Any other chunk that runs past the end leaves
        // nothing behind it to find.
        if (len > avail) return false;
        // Chunks are padded to an even length, so one of 5 bytes takes up 6.
        at = body + len + (len & 1);
    }
    return false;
}

// A range of a disc's tracks played as it goes: each track's file is opened
// when play reaches it and read a block at a time, resampled to the output
// rate on the way. Memory stays one block whatever the tracks' rates and
// lengths.
class CdStream final : public MixSource {
public:
    // The stretch from..to of one track, to excluded. Play adds only parts with from < to, which
    // Read needs for to - 1 to be a frame of the part.
    struct Part {
        uint32_t track;
        std::string path;
        Pcm pcm;
        uint32_t from, to;  // frames of the track played
    };
    explicit CdStream(std::vector<Part> parts) : parts_(std::move(parts)) {
        if (!parts_.empty()) pos_ = static_cast<uint64_t>(parts_[0].from) << 32;
    }
    ~CdStream() override { CloseFile(); }

    // Fills out with up to count stereo frames at outRate and returns how many it wrote; fewer
    // than count means the whole range is over. One call can run across several tracks without a
    // gap.
    uint32_t Read(float* out, uint32_t count, uint32_t outRate) override {
        uint32_t i = 0;
        while (i < count && cur_ < parts_.size()) {
            const Part& p = parts_[cur_];
            // How far play moves in the track for each output frame, in 32.32 fixed point: a 22050
            // Hz track played at 44100 Hz gives 0x80000000, half a frame.
            const uint64_t step = (static_cast<uint64_t>(p.pcm.rate) << 32) / outRate;
            while (i < count) {
                const uint32_t idx = static_cast<uint32_t>(pos_ >> 32);
                if (idx >= p.to) break;
                // The last frame has no successor inside the part, so it is blended with itself.
                const uint32_t nxt = std::min(idx + 1, p.to - 1);
                if (!Have(idx, nxt)) break;
                // The low 32 bits as a fraction of a frame. Position 2.5 gives idx 2 and frac 0.5,
                // the midpoint between frames 2 and 3.
                const float frac = static_cast<float>(pos_ & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
                const float* a = &block_[size_t(idx - blockStart_) * 2];
                const float* b = &block_[size_t(nxt - blockStart_) * 2];
                out[2 * i] = a[0] + (b[0] - a[0]) * frac;
                out[2 * i + 1] = a[1] + (b[1] - a[1]) * frac;
                ++i;
                pos_ += step;
            }
            // Room left in the output means that the track is finished or its file failed, and
            // both lead on to the next part. When the buffer fills exactly at the track's end, the
            // change happens in the next call.
            if (i < count) Next();
        }
        return i;
    }

    // Where play is: the track and the frame within it (false once ended).
    bool Where(uint32_t* track, uint32_t* frame, uint32_t* rate) const {
        if (cur_ >= parts_.size()) return false;
        *track = parts_[cur_].track;
        *frame = static_cast<uint32_t>(pos_ >> 32);
        *rate = parts_[cur_].pcm.rate;
        return true;
    }

private:
    void CloseFile() {
        if (file_) std::fclose(file_);
        file_ = nullptr;
    }
    void Next() {
        CloseFile();
        // The block is known by frame numbers alone, and the next track uses the same numbers.
        // Without this, Have could serve it samples of the track before.
        blockFrames_ = 0;
        if (++cur_ < parts_.size()) pos_ = static_cast<uint64_t>(parts_[cur_].from) << 32;
    }
    // Frames a and b (a <= b) of the current track in the block, reading the
    // block from a when they are not. False when the file cannot give them.
    bool Have(uint32_t a, uint32_t b) {
        // Both frames must be in the block. At idx 4095 of a block holding 0-4095, frame 4096 is
        // missing, so a new block is read starting from 4095.
        if (blockFrames_ && a >= blockStart_ && b < blockStart_ + blockFrames_) return true;
        const Part& p = parts_[cur_];
        if (!file_) {
            file_ = PlatFileOpen(p.path.c_str(), "rb");
            if (!file_) return Fail("cannot be opened");
        }
        const uint32_t align = p.pcm.BlockAlign();
        // Never reads beyond the part's end. a is below p.to, so n is at least 1.
        const uint32_t n = std::min(kBlockFrames, p.to - a);
        raw_.resize(size_t(n) * align);
        if (std::fseek(file_, static_cast<long>(p.pcm.offset + static_cast<uint64_t>(a) * align), SEEK_SET) != 0)
            return Fail("cannot be read");
        const uint32_t got = static_cast<uint32_t>(std::fread(raw_.data(), 1, raw_.size(), file_) / align);
        // A short read is good enough as long as it reaches frame b; only when it does not is the
        // track given up.
        if (got == 0 || a + got <= b) return Fail("ends early");
        block_.resize(size_t(got) * 2);
        for (uint32_t k = 0; k < got; ++k)
            for (uint32_t c = 0; c < 2; ++c) {
                // A mono track feeds its one channel to both sides.
                const uint32_t ch = p.pcm.channels == 1 ? 0 : c;
                const uint8_t* s = &raw_[size_t(k) * align + ch * (p.pcm.bits / 8u)];
                // 8-bit samples are unsigned around 128 and 16-bit ones signed; both end up in -1
                // to just under 1.
                block_[size_t(k) * 2 + c] = p.pcm.bits == 8 ? (static_cast<int>(s[0]) - 128) / 128.0f
                                                            : static_cast<int16_t>(Get16(s)) / 32768.0f;
            }
        blockStart_ = a;
        blockFrames_ = got;
        return true;
    }
    // A track that stops giving samples is said once and left: play goes on
    // with the next one.
    bool Fail(const char* why) {
        std::fprintf(stderr, "quenor: the CD track \"%s\" %s: skipped\n", parts_[cur_].path.c_str(), why);
        CloseFile();
        return false;
    }

    std::vector<Part> parts_;
    size_t cur_ = 0;
    uint64_t pos_ = 0;  // 32.32 frames within the current track
    FILE* file_ = nullptr;
    std::vector<uint8_t> raw_;
    std::vector<float> block_;  // stereo frames from blockStart_
    uint32_t blockStart_ = 0, blockFrames_ = 0;
};

// One opened device. The time format starts as MSF, so a caller must set TMSF before Play accepts
// a range. stoppedAt starts at 0, whose track number 0 Play turns into the start of track 1.
struct CdDevice {
    bool disc = false;
    std::vector<Track> tracks;  // tracks[0] is track 1
    DWORD timeFormat = MCI_FORMAT_MSF;
    MixVoice voice;
    std::shared_ptr<CdStream> stream;
    DWORD stoppedAt = 0;  // TMSF where play last stopped
};

// Closing a device empties its slot and does not move the others, so the remaining ids stay valid;
// a null entry is a closed device.
std::vector<std::unique_ptr<CdDevice>> gDevices;  // id = index + 1
PlatAuxConfig gAux;
// Left level in the low word, right level in the high word, 0xFFFF being full volume.
DWORD gAuxVolume = 0xFFFFFFFFu;

CdDevice* MciDevice(MCIDEVICEID id) {
    if (id == 0 || id > gDevices.size()) return nullptr;
    return gDevices[id - 1].get();
}

// Turns the two linear levels into a volume and a pan in hundredths of a decibel. The louder side
// sets the volume and the difference becomes the pan: left 0xFFFF and right 0x8000 give 0 and
// -602, so volume 0 and pan -602.
void ApplyAuxVolume(MixVoice& v) {
    auto toDb = [](uint32_t level) {
        // The logarithm of 0 is not finite, so silence gets the lowest value directly.
        if (level == 0) return -10000;
        return std::max(-10000, static_cast<int>(std::lrint(2000.0 * std::log10(level / 65535.0))));
    };
    int32_t l = toDb(gAuxVolume & 0xFFFF), r = toDb(gAuxVolume >> 16);
    v.volume = std::max(l, r);
    v.pan = std::clamp(r - l, -10000, 10000);
}

// Reads the disc folder: track files numbered from 1 until one is missing.
// Only the wave headers are read (and a data track's size), never the samples.
void ScanDisc(CdDevice& d, const std::string& folder) {
    d.tracks.clear();
    std::string base = folder;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    for (uint32_t n = 1; n <= kMaxTracks; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "track%02u.wav", n);
        Track t;
        std::string wav = base + name;
        // A wave file wins over a data file of the same number.
        if (PlatFileExists(wav.c_str())) {
            t.audio = true;
            t.path = wav;
            // If the file cannot be opened or understood the track is still added, so later tracks
            // keep their numbers and Play can report the bad one.
            if (FILE* f = PlatFileOpen(wav.c_str(), "rb")) {
                t.readable = ReadWaveHeader(f, wav, &t.pcm);
                std::fclose(f);
            }
            if (t.readable)
                t.cdFrames =
                    static_cast<uint32_t>(static_cast<uint64_t>(t.pcm.frames) * kCdFramesPerSecond / t.pcm.rate);
        } else {
            std::snprintf(name, sizeof name, "track%02u.dat", n);
            std::string dat = base + name;
            // The first number with neither file ends the disc: with files 1, 2 and 4 there are
            // two tracks.
            if (!PlatFileExists(dat.c_str())) break;
            t.path = dat;
            if (FILE* f = PlatFileOpen(dat.c_str(), "rb")) {
                if (std::fseek(f, 0, SEEK_END) == 0) {
                    const long size = std::ftell(f);
                    if (size > 0) t.cdFrames = static_cast<uint32_t>(static_cast<uint64_t>(size) / kCdBytesPerFrame);
                }
                std::fclose(f);
            }
        }
        d.tracks.push_back(std::move(t));
    }
    d.disc = !d.tracks.empty();
}

// Splits a length into minutes, seconds and frames: 4580 is 61 seconds and 5 frames, so 1:01:05.
DWORD Msf(uint32_t cdFrames) {
    uint32_t s = cdFrames / kCdFramesPerSecond;
    return MCI_MAKE_MSF(s / 60, s % 60, cdFrames % kCdFramesPerSecond);
}

// Offset of a TMSF position inside its track, in 1/75 s.
uint32_t TmsfOffset(DWORD p) {
    // 2:03:10 gives 123 * 75 + 10 = 9235.
    return (MCI_TMSF_MINUTE(p) * 60 + MCI_TMSF_SECOND(p)) * kCdFramesPerSecond + MCI_TMSF_FRAME(p);
}

bool Playing(CdDevice& d) {
    PlatDSoundPump();  // the mixer moves the voice on only when it is pumped
    return d.voice.playing;
}

// Where play is now (or where it stopped), in TMSF.
DWORD Position(CdDevice& d) {
    uint32_t track = 0, frame = 0, rate = 0;
    // The stream is asked only while the voice plays; otherwise, or when the stream has run out,
    // the stored position stands.
    if (!Playing(d) || !d.stream || !d.stream->Where(&track, &frame, &rate)) return d.stoppedAt;
    // The frame counts at the track's own rate, so dividing by that rate gives time whatever rate
    // the mixer runs at.
    const uint32_t cd = static_cast<uint32_t>(static_cast<uint64_t>(frame) * kCdFramesPerSecond / rate);
    const uint32_t sec = cd / kCdFramesPerSecond;
    return MCI_MAKE_TMSF(track, sec / 60, sec % 60, cd % kCdFramesPerSecond);
}

void StopVoice(CdDevice& d) {
    // Read before the voice is stopped: afterwards Position would answer the old stoppedAt.
    DWORD pos = Position(d);
    SndMixStop(d.voice);
    d.stoppedAt = pos;
}

// Play starts at once: the tracks' headers were read when the disc was
// opened, and the samples are read as the mixer reaches them.
MCIERROR Play(CdDevice& d, DWORD flags, const MCI_PLAY_PARMS* p) {
    if (!d.disc) return MCIERR_DEVICE_NOT_READY;
    if ((flags & (MCI_FROM | MCI_TO)) && !p) return MCIERR_MISSING_PARAMETER;
    if (d.timeFormat != MCI_FORMAT_TMSF) return MCIERR_BAD_TIME_FORMAT;
    const uint32_t n = static_cast<uint32_t>(d.tracks.size());
    // Without MCI_FROM play carries on from the current or last stopped position.
    DWORD from = (flags & MCI_FROM) ? p->dwFrom : Position(d);
    if (MCI_TMSF_TRACK(from) == 0) from = MCI_MAKE_TMSF(1, 0, 0, 0);
    // The default end is the start of a track one past the last, which means the end of the disc.
    DWORD to = (flags & MCI_TO) ? p->dwTo : MCI_MAKE_TMSF(n + 1, 0, 0, 0);
    uint32_t ft = MCI_TMSF_TRACK(from), tt = MCI_TMSF_TRACK(to);
    // That track past the end is valid only as an end with offset 0, as nothing lies beyond it.
    if (ft > n || tt == 0 || tt > n + 1 || (tt == n + 1 && TmsfOffset(to) != 0)) return MCIERR_OUTOFRANGE;
    if (tt < ft || (tt == ft && TmsfOffset(to) <= TmsfOffset(from))) return MCIERR_OUTOFRANGE;

    std::vector<CdStream::Part> parts;
    // From track 2 at 0:30 to the start of track 4: track 2 is taken from 30 seconds on and track
    // 3 whole, while track 4 gets an empty stretch and is not added.
    for (uint32_t t = ft; t <= std::min(tt, n); ++t) {
        const Track& tr = d.tracks[t - 1];
        // Data tracks inside the range are passed over in silence.
        if (!tr.audio) continue;
        // All the refusals come before StopVoice, so a command that fails leaves the current play
        // running.
        if (!tr.readable) return MCIERR_FILE_READ;
        const Pcm& pcm = tr.pcm;
        auto toFrames = [&](uint32_t cd) {
            return static_cast<uint32_t>(
                std::min<uint64_t>(pcm.frames, static_cast<uint64_t>(cd) * pcm.rate / kCdFramesPerSecond));
        };
        const uint32_t a = t == ft ? toFrames(TmsfOffset(from)) : 0;
        const uint32_t b = t == tt ? toFrames(TmsfOffset(to)) : pcm.frames;
        if (a < b) parts.push_back({t, tr.path, pcm, a, b});
    }
    StopVoice(d);
    // Replaces the position StopVoice has just stored. Position falls back to this start once the
    // range has played out, or at once when nothing in it is audible.
    d.stoppedAt = from;
    d.stream.reset();
    if (parts.empty()) return 0;  // nothing audible in the range: play ends at once
    d.stream = std::make_shared<CdStream>(std::move(parts));
    d.voice.mem.reset();
    d.voice.source = d.stream;
    d.voice.format = MixFormat{44100, 2, 16};  // the mixer asks the stream for its own rate
    d.voice.frequency = 0;
    d.voice.position = 0;
    d.voice.looping = false;
    // The voice gets the volume at every start; auxSetVolume also updates it in between.
    ApplyAuxVolume(d.voice);
    d.voice.ownLevel = true;
    d.voice.playing = true;
    SndMixAddVoice(&d.voice);
    return 0;
}

MCIERROR Status(CdDevice& d, DWORD flags, MCI_STATUS_PARMS* p) {
    if (!p || !(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
    const uint32_t n = static_cast<uint32_t>(d.tracks.size());
    // Checks the track argument and stores it; 0 means success, so callers return any other value
    // as their own error.
    auto track = [&](uint32_t* t) -> MCIERROR {
        if (!(flags & MCI_TRACK)) return MCIERR_MISSING_PARAMETER;
        if (p->dwTrack == 0 || p->dwTrack > n) return MCIERR_OUTOFRANGE;
        *t = p->dwTrack;
        return 0;
    };
    uint32_t t = 0;
    switch (p->dwItem) {
    // Presence and mode are answered even without a disc; every item after the check below needs
    // one.
    case MCI_STATUS_MEDIA_PRESENT: p->dwReturn = d.disc ? 1 : 0; return 0;
    case MCI_STATUS_MODE: p->dwReturn = !d.disc ? MCI_MODE_OPEN : Playing(d) ? MCI_MODE_PLAY : MCI_MODE_STOP; return 0;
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
        // Data tracks count towards the length of the disc.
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
        // Track 0 means that nothing has been played yet; the disc then stands at track 1.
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
    // Without a folder name the device still opens, but with no disc in it.
    if ((flags & MCI_OPEN_ELEMENT) && p->lpstrElementName && p->lpstrElementName[0]) ScanDisc(*d, p->lpstrElementName);
    // Added at the end even when an earlier slot is empty, so the new id is the size of the table.
    gDevices.push_back(std::move(d));
    p->wDeviceID = static_cast<MCIDEVICEID>(gDevices.size());
    return 0;
}
}  // namespace

MCIERROR mciSendCommand(MCIDEVICEID device, UINT message, DWORD_PTR flags, DWORD_PTR param) {
    DWORD f = static_cast<DWORD>(flags);
    // Handled before the lookup, since the id is only handed out by the open itself.
    if (message == MCI_OPEN) return Open(f, reinterpret_cast<MCI_OPEN_PARMS*>(param));
    CdDevice* d = MciDevice(device);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    switch (message) {
    case MCI_CLOSE:
        d->voice.playing = false;
        // The mixer still has the voice's address, so it must let go before reset frees the
        // device.
        SndMixRemoveVoice(&d->voice);
        gDevices[device - 1].reset();
        while (!gDevices.empty() && !gDevices.back()) gDevices.pop_back();
        return 0;
    case MCI_SET: {
        auto* p = reinterpret_cast<MCI_SET_PARMS*>(param);
        // A set command without a time format is accepted and changes nothing.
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
    // Kept for devices that start playing later; the loop brings the open ones up to date at once.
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
        // Every voice leaves the mixer before clear destroys the devices that hold them.
        SndMixRemoveVoice(&d->voice);
    }
    gDevices.clear();
    gAux = PlatAuxConfig{};
    gAuxVolume = 0xFFFFFFFFu;
}

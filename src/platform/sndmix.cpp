#include "platform/sndmix.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/platfile.h"

namespace {
MixFormat gFormat;
std::vector<MixVoice*> gVoices;
int32_t gMaster = 0;
MixListener gListener;
MixSink* gSndmixSink = nullptr;
bool gPull = false;
bool gClockStarted = false;
uint32_t gLastMs = 0;
uint64_t gPendingUnits = 0;  // ms x rate not yet turned into whole frames
// Pulled: the frames the sink was given less the frames the clock let pass
// since the device began pulling. It stays at about what the device holds
// queued; below nought, the device played silence for that long.
int64_t gPulledAhead = 0;

constexpr uint32_t kChunk = 512;
// How far the frames a device pulled may fall behind the clock before the
// recording is given the difference as silence.
constexpr uint32_t kPullSlackMs = 40;

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Length(const float* a) { return std::sqrt(Dot(a, a)); }

void Cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

bool Normalise(float* v) {
    float l = Length(v);
    if (!(l > 1e-12f)) return false;
    v[0] /= l, v[1] /= l, v[2] /= l;
    return true;
}

// Sample of channel c (0 or 1) at frame i, in -1 .. 1.
template <int Ch, int Bits>
inline float Fetch(const uint8_t* mem, uint32_t i, int c) {
    if constexpr (Bits == 16) {
        int16_t s;
        std::memcpy(&s, mem + (static_cast<size_t>(i) * Ch + (Ch == 2 ? c : 0)) * 2, 2);
        return s * (1.0f / 32768.0f);
    } else {
        return (static_cast<int>(mem[static_cast<size_t>(i) * Ch + (Ch == 2 ? c : 0)]) - 128) * (1.0f / 128.0f);
    }
}

// Gains of a voice placed in 3D: distance roll-off, cone, and a left/right
// balance from the source's side of the listener.
void Gains3D(const MixVoice& v, float& gl, float& gr) {
    const Mix3D& p = v.applied3D;
    gl = gr = 1.0f;
    if (p.mode == 2) return;
    float rel[3], x, d;
    float toListener[3];
    if (p.mode == 1) {
        std::memcpy(rel, p.position, sizeof rel);
        d = Length(rel);
        x = d > 0 ? rel[0] / d : 0.0f;
    } else {
        for (int k = 0; k < 3; ++k) rel[k] = p.position[k] - gListener.position[k];
        float front[3], top[3], right[3];
        std::memcpy(front, gListener.front, sizeof front);
        std::memcpy(top, gListener.top, sizeof top);
        if (!Normalise(front)) front[0] = 0, front[1] = 0, front[2] = 1;
        Cross(top, front, right);
        if (!Normalise(right)) right[0] = 1, right[1] = 0, right[2] = 0;
        d = Length(rel);
        x = d > 0 ? Dot(rel, right) / d : 0.0f;
    }
    for (int k = 0; k < 3; ++k) toListener[k] = -rel[k];

    float g = 1.0f;
    float mn = std::max(p.minDistance, 1e-6f), mx = std::max(p.maxDistance, mn);
    if (d > mn) {
        if (v.muteAtMax && d >= mx) return void(gl = gr = 0.0f);
        float dd = std::min(d, mx);
        g = mn / (mn + gListener.rolloffFactor * (dd - mn));
    }
    if ((p.coneInside < 360 || p.coneOutside < 360) && d > 0) {
        float dir[3];
        std::memcpy(dir, p.coneDir, sizeof dir);
        if (Normalise(dir)) {
            float c = std::clamp(Dot(dir, toListener) / d, -1.0f, 1.0f);
            float angle = 2.0f * std::acos(c) * 180.0f / 3.14159265f;  // as a full cone angle
            float in = static_cast<float>(p.coneInside),
                  out = static_cast<float>(std::max(p.coneOutside, p.coneInside));
            float mb = 0.0f;
            if (angle >= out) mb = static_cast<float>(p.coneOutsideVolume);
            else if (angle > in) mb = p.coneOutsideVolume * (angle - in) / (out - in);
            g *= SndMixGain(static_cast<int32_t>(mb));
        }
    }
    x = std::clamp(x, -1.0f, 1.0f);
    gl = g * std::min(1.0f, std::sqrt(1.0f - x));
    gr = g * std::min(1.0f, std::sqrt(1.0f + x));
}

// A voice's gains on their way to their targets: each frame moves them by at
// most step, so a volume change or a stop never jumps.
struct Slew {
    float l, r, tl, tr, step;
    static float Toward(float c, float t, float s) { return c < t ? std::min(c + s, t) : std::max(c - s, t); }
    void Next() {
        if (l != tl) l = Toward(l, tl, step);
        if (r != tr) r = Toward(r, tr, step);
    }
    // n frames of Next(), stopping early once both gains are home.
    void Skip(uint32_t n) {
        for (uint32_t i = 0; i < n && (l != tl || r != tr); ++i) Next();
    }
};

inline void Put(float* acc, uint32_t i, int outCh, float sl, float sr, const Slew& g) {
    if (outCh == 2) {
        acc[2 * i] += sl * g.l;
        acc[2 * i + 1] += sr * g.r;
    } else {
        acc[i] += 0.5f * (sl * g.l + sr * g.r);
    }
}

// Mixes up to count frames of the voice's memory from pos (32.32 frames);
// answers whether the data ended (pos then is at or past the end).
// The step of a memory voice's position per output frame (32.32 frames).
uint64_t MemoryStep(const MixVoice& v) {
    uint32_t rate = v.frequency ? v.frequency : v.format.rate;
    return (static_cast<uint64_t>(rate) << 32) / gFormat.rate;
}

// Moves a memory voice on by up to count frames exactly as MixMemory does,
// reading no sample: a voice nobody hears ends in the same frame as one that
// is mixed. Answers whether the data ended.
bool SkipMemory(const MixVoice& v, uint64_t& pos, uint32_t count, Slew& g) {
    const uint32_t frames = v.Frames();
    if (frames == 0) return true;
    const uint64_t step = MemoryStep(v);
    const uint64_t end = static_cast<uint64_t>(frames) << 32;
    if (pos >= end) pos = v.looping ? pos % end : end;
    if (pos >= end) return true;
    uint64_t taken = count;
    if (v.looping) {
        pos = (pos + taken * step) % end;  // each step wraps alone in the mix; the sum wraps the same
    } else if (step > 0) {
        taken = std::min<uint64_t>(count, (end - pos + step - 1) / step);  // frames up to and over the end
        pos += taken * step;
    }
    g.Skip(static_cast<uint32_t>(taken));
    return pos >= end;
}

template <int Ch, int Bits>
bool MixMemory(const MixVoice& v, uint64_t& pos, float* acc, uint32_t count, int outCh, Slew& g, bool downmix) {
    const uint8_t* mem = v.mem->data();
    uint32_t frames = v.Frames();
    if (frames == 0) return true;
    uint64_t step = MemoryStep(v);
    const uint64_t end = static_cast<uint64_t>(frames) << 32;
    if (pos >= end) pos = v.looping ? pos % end : end;
    for (uint32_t i = 0; i < count; ++i) {
        if (pos >= end) break;
        uint32_t idx = static_cast<uint32_t>(pos >> 32);
        float frac = static_cast<float>(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        uint32_t nxt = idx + 1 < frames ? idx + 1 : (v.looping ? 0 : idx);
        float l0 = Fetch<Ch, Bits>(mem, idx, 0), l1 = Fetch<Ch, Bits>(mem, nxt, 0);
        float sl = l0 + (l1 - l0) * frac, sr = sl;
        if constexpr (Ch == 2) {
            float r0 = Fetch<Ch, Bits>(mem, idx, 1), r1 = Fetch<Ch, Bits>(mem, nxt, 1);
            sr = r0 + (r1 - r0) * frac;
            if (downmix) sl = sr = 0.5f * (sl + sr);
        }
        g.Next();
        Put(acc, i, outCh, sl, sr, g);
        pos += step;
        if (pos >= end && v.looping) pos -= end * (pos / end);
    }
    return pos >= end;
}

// The same for a voice whose samples come from a source.
bool MixSourced(MixVoice& v, float* acc, uint32_t count, int outCh, Slew& g, bool downmix) {
    float in[kChunk * 2];
    const uint32_t got = v.source->Read(in, std::min(count, kChunk), gFormat.rate);
    if (!acc) {  // read all the same: a source moves on only as it is read
        g.Skip(got);
        return got < count;
    }
    for (uint32_t i = 0; i < got; ++i) {
        float sl = in[2 * i], sr = in[2 * i + 1];
        if (downmix) sl = sr = 0.5f * (sl + sr);
        g.Next();
        Put(acc, i, outCh, sl, sr, g);
    }
    return got < count;
}

// Mixes count frames of the voice into acc, or with no acc only moves it on
// as mixing would.
bool MixAny(MixVoice& v, uint64_t& pos, float* acc, uint32_t count, int outCh, Slew& g, bool downmix, bool* bad) {
    if (v.source) return MixSourced(v, acc, count, outCh, g, downmix);
    const int kind = v.format.channels * 100 + v.format.bits;
    if (kind != 116 && kind != 216 && kind != 108 && kind != 208) {
        *bad = true;
        return true;
    }
    if (!acc) return SkipMemory(v, pos, count, g);
    switch (kind) {
    case 116: return MixMemory<1, 16>(v, pos, acc, count, outCh, g, downmix);
    case 216: return MixMemory<2, 16>(v, pos, acc, count, outCh, g, downmix);
    case 108: return MixMemory<1, 8>(v, pos, acc, count, outCh, g, downmix);
    default: return MixMemory<2, 8>(v, pos, acc, count, outCh, g, downmix);
    }
}

// One chunk of every voice (n frames at most kChunk): into acc, or, with no
// acc, the voices moved on, their gains, fades and ends exactly as the mix
// would leave them.
void MixChunk(float* acc, uint32_t n, int outCh) {
    const float master = SndMixGain(gMaster);
    const float rampStep = 1.0f / static_cast<float>(std::max<uint32_t>(1, gFormat.rate * kMixRampMs / 1000));
    if (acc) std::fill(acc, acc + n * outCh, 0.0f);
    for (MixVoice* v : gVoices) {
        const bool fading = !v->playing && v->sound == MixVoice::Fading;
        if (!v->playing && !fading) {
            v->sound = MixVoice::Silent;
            continue;
        }
        if (!v->mem && !v->source) {
            v->playing = false;
            v->sound = MixVoice::Silent;
            continue;
        }
        float gl = 0.0f, gr = 0.0f;
        if (!fading) {
            if (v->has3D) {
                Gains3D(*v, gl, gr);
            } else {
                gl = gr = 1.0f;
                if (v->pan > 0) gl = SndMixGain(-v->pan);
                if (v->pan < 0) gr = SndMixGain(v->pan);
            }
            float g = SndMixGain(v->volume) * (v->ownLevel ? 1.0f : master);
            gl *= g, gr *= g;
            if (v->sound == MixVoice::Silent) v->gainL = gl, v->gainR = gr;  // a start needs no fade
            v->sound = MixVoice::Sounding;
        }
        Slew slew{v->gainL, v->gainR, gl, gr, rampStep};
        uint32_t m = n;
        if (fading) {  // only as far as the fade reaches silence
            const float steps = std::ceil(std::max(v->gainL, v->gainR) / rampStep);
            m = std::min<uint32_t>(n, static_cast<uint32_t>(steps) + 1);
        }
        const bool downmix = v->has3D && v->applied3D.mode != 2;
        bool bad = false;
        const bool ended = MixAny(*v, fading ? v->fadeFrom : v->position, acc, m, outCh, slew, downmix, &bad);
        v->gainL = slew.l, v->gainR = slew.r;
        if (fading) {
            if (ended || (slew.l == 0.0f && slew.r == 0.0f)) v->sound = MixVoice::Silent;
        } else if (ended) {
            v->playing = false;
            v->sound = MixVoice::Silent;
            if (!bad && !v->source) v->position = 0;
        }
    }
}

int OutChannels() { return gFormat.channels == 1 ? 1 : 2; }
}  // namespace

float SndMixGain(int32_t hundredthsDb) {
    if (hundredthsDb <= -10000) return 0.0f;
    if (hundredthsDb >= 0) return 1.0f;
    return std::pow(10.0f, hundredthsDb / 2000.0f);
}

void SndMixSetFormat(const MixFormat& format) {
    bool changed = format.rate != gFormat.rate || format.channels != gFormat.channels || format.bits != gFormat.bits;
    gFormat = format;
    gPendingUnits = 0;
    if (changed) gPulledAhead = 0;
    if (changed && gSndmixSink) gSndmixSink->FormatChanged(gFormat);
}
const MixFormat& SndMixGetFormat() { return gFormat; }

void SndMixAddVoice(MixVoice* voice) {
    if (std::find(gVoices.begin(), gVoices.end(), voice) == gVoices.end()) gVoices.push_back(voice);
}
void SndMixRemoveVoice(MixVoice* voice) {
    gVoices.erase(std::remove(gVoices.begin(), gVoices.end(), voice), gVoices.end());
}
void SndMixSetMasterVolume(int32_t volume) { gMaster = volume; }
void SndMixSetListener(const MixListener& listener) { gListener = listener; }
const MixListener& SndMixGetListener() { return gListener; }

void SndMixStop(MixVoice& voice) {
    if (voice.playing && voice.sound == MixVoice::Sounding) {
        voice.sound = MixVoice::Fading;
        voice.fadeFrom = voice.position;
    }
    voice.playing = false;
}

void SndMixRender(int16_t* out, uint32_t count) {
    const int outCh = OutChannels();
    float acc[kChunk * 2];
    while (count > 0) {
        uint32_t n = std::min(count, kChunk);
        MixChunk(acc, n, outCh);
        for (uint32_t i = 0; i < n * outCh; ++i) {
            float s = std::clamp(acc[i], -1.0f, 1.0f) * 32767.0f;
            out[i] = static_cast<int16_t>(std::lrint(s));
        }
        out += n * outCh;
        count -= n;
    }
}

namespace {
void WriteSilence(uint64_t frames) {
    int16_t quiet[kChunk * 2] = {};
    while (frames > 0) {
        const uint32_t n = uint32_t(std::min<uint64_t>(frames, kChunk));
        gSndmixSink->Write(quiet, n, gFormat);
        frames -= n;
    }
}
}  // namespace

void SndMixPull(int16_t* out, uint32_t count) {
    SndMixRender(out, count);
    if (gSndmixSink && count) gSndmixSink->Write(out, count, gFormat);
    gPulledAhead += count;
}

void SndMixRanDry(uint32_t nowMs) {
    SndMixAdvanceTo(nowMs);
    if (!gPull || gPulledAhead >= 0) return;
    if (gSndmixSink) WriteSilence(uint64_t(-gPulledAhead));
    gPulledAhead = 0;
}

void SndMixAdvanceTo(uint32_t nowMs) {
    if (!gClockStarted) {
        gClockStarted = true;
        gLastMs = nowMs;
        gPendingUnits = 0;
        gPulledAhead = 0;
        return;
    }
    uint32_t elapsed = nowMs - gLastMs;
    gLastMs = nowMs;
    if (elapsed == 0) return;
    if (gPull) {
        // The device takes the frames; the clock only says how many it has
        // played since, when it never ran dry (a clock that went back says
        // nothing).
        if (elapsed < 0x80000000u) {
            gPendingUnits += static_cast<uint64_t>(elapsed) * gFormat.rate;
            gPulledAhead -= static_cast<int64_t>(gPendingUnits / 1000);
            gPendingUnits %= 1000;
        }
        // Far behind the clock, the device has been silent (a process
        // stopped with its device's feeder, whose queue then still holds
        // what it held): the recording gets that silence now. A little
        // behind is the device's clock going its own pace.
        if (gPulledAhead < -static_cast<int64_t>(gFormat.rate * kPullSlackMs / 1000)) {
            if (gSndmixSink) WriteSilence(uint64_t(-gPulledAhead));
            gPulledAhead = 0;
        }
        return;
    }
    if (elapsed > 2000) {  // clock jumped (or went back): do not mix the gap
        gPendingUnits = 0;
        // A recording keeps the time that went by (a stall, a stopped
        // process) as the silence a device would have played then; a clock
        // that went back adds nothing.
        if (gSndmixSink && elapsed < 0x80000000u) WriteSilence(uint64_t(elapsed) * gFormat.rate / 1000);
        return;
    }
    gPendingUnits += static_cast<uint64_t>(elapsed) * gFormat.rate;
    uint32_t frames = static_cast<uint32_t>(gPendingUnits / 1000);
    gPendingUnits %= 1000;
    // With nothing to hear the frames (no sink takes them), the voices only
    // move on: the same sounds end in the same frames, and nothing is mixed.
    int16_t buf[kChunk * 2];
    while (frames > 0) {
        uint32_t n = std::min(frames, kChunk);
        if (gSndmixSink) {
            SndMixRender(buf, n);
            gSndmixSink->Write(buf, n, gFormat);
        } else {
            MixChunk(nullptr, n, OutChannels());
        }
        frames -= n;
    }
}

void SndMixRestartClock() { gClockStarted = false; }
void SndMixSetPull(bool on) {
    // Back on the clock, its count starts afresh: the time the device
    // pulled is already mixed.
    if (gPull && !on) gClockStarted = false;
    if (!gPull && on) gPulledAhead = 0;
    gPull = on;
}
void SndMixSetSink(MixSink* sink) { gSndmixSink = sink; }
bool SndMixHeard() { return gSndmixSink || gPull; }

void SndMixReset() {
    for (MixVoice* v : gVoices) {
        v->playing = false;
        v->sound = MixVoice::Silent;
    }
    gVoices.clear();
    gMaster = 0;
    gListener = MixListener{};
    gFormat = MixFormat{};
    gPull = false;
    gClockStarted = false;
    gPendingUnits = 0;
    gPulledAhead = 0;
}

namespace {
std::string gWaveError;

// Says a wave file's failure once, on standard error and for the program.
void WaveFailed(const std::string& path, int err) {
    if (!gWaveError.empty()) return;
    gWaveError = path + ": " + std::strerror(err);
    std::fprintf(stderr, "quenor: the sound could not be recorded to %s\n", gWaveError.c_str());
}

class WaveSink : public MixSink {
public:
    WaveSink(FILE* f, std::string path, const MixFormat& format) : f_(f), path_(std::move(path)) { Start(format); }
    ~WaveSink() override {
        if (!f_) return;
        if (const int err = PlatFileClose(f_)) Fail(err);
    }
    void Write(const int16_t* frames, uint32_t count, const MixFormat& format) override {
        if (failed_) return;
        size_t n = static_cast<size_t>(count) * format.channels;
        if (format.bits == 8) {
            std::vector<uint8_t> b(n);
            for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((frames[i] >> 8) + 128);
            Put(b.data(), 1, n);
            data_ += static_cast<uint32_t>(n);
        } else {
            Put(frames, 2, n);  // little-endian host
            data_ += static_cast<uint32_t>(n * 2);
        }
        Sizes();
    }
    void FormatChanged(const MixFormat& format) override {
        if (failed_) return;
        // Only the latest format is kept: the file starts over, the time
        // it held kept as silence (a program sets its format as its sound
        // starts, before anything plays).
        const uint32_t block = fmt_.BlockAlign();
        const uint64_t held = block && fmt_.rate ? uint64_t(data_ / block) * format.rate / fmt_.rate : 0;
        std::rewind(f_);
        errno = 0;
        if (std::fflush(f_) != 0 || ::ftruncate(::fileno(f_), 0) != 0) return Fail(PlatWriteError());
        Start(format);
        std::vector<int16_t> quiet(size_t(512) * format.channels, 0);
        for (uint64_t left = held; left > 0 && !failed_;) {
            const uint32_t n = uint32_t(std::min<uint64_t>(left, 512));
            Write(quiet.data(), n, format);
            left -= n;
        }
    }

private:
    void Fail(int err) {
        failed_ = true;
        WaveFailed(path_, err);
    }
    void Put(const void* p, size_t size, size_t n) {
        errno = 0;
        if (!failed_ && std::fwrite(p, size, n, f_) != n) Fail(PlatWriteError());
    }
    void Put32(uint32_t v) { Put(&v, 4, 1); }
    void Put16(uint16_t v) { Put(&v, 2, 1); }
    void Flush() {
        errno = 0;
        if (!failed_ && std::fflush(f_) != 0) Fail(PlatWriteError());
    }
    void Start(const MixFormat& fm) {
        data_ = 0;
        fmt_ = fm;
        Put("RIFF", 1, 4);
        Put32(36);
        Put("WAVEfmt ", 1, 8);
        Put32(16);
        Put16(1);
        Put16(fm.channels);
        Put32(fm.rate);
        Put32(fm.rate * fm.BlockAlign());
        Put16(static_cast<uint16_t>(fm.BlockAlign()));
        Put16(fm.bits);
        Put("data", 1, 4);
        Put32(0);
        Flush();
    }
    void Sizes() {
        long here = std::ftell(f_);
        std::fseek(f_, 4, SEEK_SET);
        Put32(36 + data_);
        std::fseek(f_, 40, SEEK_SET);
        Put32(data_);
        std::fseek(f_, here, SEEK_SET);
        Flush();
    }
    FILE* f_;
    std::string path_;
    bool failed_ = false;
    uint32_t data_ = 0;
    MixFormat fmt_;
};
}  // namespace

std::unique_ptr<MixSink> SndMixOpenWaveSink(const char* path, const MixFormat& format) {
    gWaveError.clear();
    errno = 0;
    FILE* f = std::fopen(path, "wb");
    if (!f) {
        WaveFailed(path, PlatWriteError());
        return nullptr;
    }
    return std::make_unique<WaveSink>(f, path, format);
}

const std::string& SndMixWaveError() { return gWaveError; }

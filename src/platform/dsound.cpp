/*
 * Implements the DirectSound device, buffer and 3D interfaces in software on top of the SndMix
 * mixer. DirectSoundCreate makes a device, which hands out the single primary buffer (output
 * format, master volume, listener) and secondary buffers, each registering a voice with the mixer.
 * Sound is produced by pumping: Pump mixes up to timeGetTime(), and setters that alter what is
 * heard call it first. The objects share the globals below, among them the cooperative level,
 * which must be set before buffers can be created. A wave recording can run alongside, tied to the
 * devices or to a session.
 */
#include "platform/dsound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/mmsystem.h"
#include "platform/sndmix.h"

const IID IID_IDirectSound = {0x51a0d501, 0x7e10, 0x4c2a, {0x9d, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
const IID IID_IDirectSoundBuffer = {0x51a0d502, 0x7e10, 0x4c2a, {0x9d, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};
const IID IID_IDirectSound3DListener = {0x51a0d503, 0x7e10, 0x4c2a, {0x9d, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}};
const IID IID_IDirectSound3DBuffer = {0x51a0d504, 0x7e10, 0x4c2a, {0x9d, 0x50, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}};

namespace {
// The objects below consult this at the time of a call, so a change made through PlatDSoundConfig
// affects objects that already exist.
DSoundDeviceConfig gConfig;
// Number of DSound objects alive. Going from 0 to 1 and back to 0 opens and closes the recording,
// and Pump does nothing at 0, unless a session holds the recording.
int32_t gLiveDevices = 0;
// Owns the open wave file; the mixer is handed only the raw pointer.
std::unique_ptr<MixSink> gSink;
class SecondaryBuffer;
class PrimaryBuffer;
// The living secondary buffers, without ownership: the constructor adds an entry and the last
// Release takes it out. Duplication, deferred commits and PlatDSoundLoseBuffers work from this
// list.
std::vector<SecondaryBuffer*> gBuffers;
PrimaryBuffer* gPrimary = nullptr;
// 0 means no level has been set. The value is shared by all devices and goes back to 0 with the
// last one.
DWORD gCoopLevel = 0;
// The session's recording is held (PlatSoundRecordingStart).
bool gSessionRecording = false;

// The wave file QUENOR_SOUND_OUT names, from now on (none open yet).
void RecordingOpen() {
    const char* path = std::getenv("QUENOR_SOUND_OUT");
    // A sink already open is kept, so a device and a session can both ask without starting the
    // file anew. An unset or empty variable means no recording.
    if (gSink || !path || !*path) return;
    gSink = SndMixOpenWaveSink(path, SndMixGetFormat());
    SndMixSetSink(gSink.get());
}
void RecordingClose() {
    // The mixer has to let go of the sink before reset destroys it.
    SndMixSetSink(nullptr);
    gSink.reset();
}

// Mixes up to the present. Setters run it before they alter a voice, so the time already gone by
// is mixed with the old settings and the change counts from now.
void Pump() { PlatDSoundPump(); }

// Null gives false. nBlockAlign and nAvgBytesPerSec are not looked at, because the code takes only
// rate, channels and bits from a caller's format and derives the rest.
bool ValidPcm(const WAVEFORMATEX* f) {
    return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) && f->nSamplesPerSec >= DSBFREQUENCY_MIN &&
           f->nSamplesPerSec <= DSBFREQUENCY_MAX;
}

void FillFormat(const MixFormat& m, WAVEFORMATEX* f) {
    f->wFormatTag = WAVE_FORMAT_PCM;
    f->nChannels = m.channels;
    f->nSamplesPerSec = m.rate;
    f->wBitsPerSample = m.bits;
    // Example: 16-bit stereo at 22050 Hz has blocks of 4 bytes and 22050 * 4 = 88200 bytes a
    // second.
    f->nBlockAlign = static_cast<uint16_t>(m.BlockAlign());
    f->nAvgBytesPerSec = m.rate * m.BlockAlign();
    f->cbSize = 0;
}

// Serves both kinds of buffer. A null format makes it a size query, for which written is required.
// Otherwise at most size bytes are copied, so a short caller structure gets just the leading
// fields.
HRESULT CopyFormat(const MixFormat& m, WAVEFORMATEX* format, DWORD size, DWORD* written) {
    WAVEFORMATEX f;
    FillFormat(m, &f);
    if (!format) {
        if (!written) return DSERR_INVALIDPARAM;
        *written = sizeof f;
        return DS_OK;
    }
    DWORD n = std::min<DWORD>(size, sizeof f);
    std::memcpy(format, &f, n);
    if (written) *written = n;
    return DS_OK;
}

void Set3(float* dst, float x, float y, float z) { dst[0] = x, dst[1] = y, dst[2] = z; }
// A null out is skipped, which lets a caller of GetOrientation ask for one of the two vectors.
void Get3(const float* src, float* out) {
    if (out) std::memcpy(out, src, 3 * sizeof(float));
}

// ------------------------------------------------------------ secondary buffers
class Buffer3D final : public IDirectSound3DBuffer {
public:
    explicit Buffer3D(SecondaryBuffer* owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConeAngles(DWORD* inside, DWORD* outside) override;
    HRESULT GetConeOrientation(float* dir3) override;
    HRESULT GetConeOutsideVolume(LONG* volume) override;
    HRESULT GetMaxDistance(float* distance) override;
    HRESULT GetMinDistance(float* distance) override;
    HRESULT GetMode(DWORD* mode) override;
    HRESULT GetPosition(float* pos3) override;
    HRESULT GetVelocity(float* vel3) override;
    HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply) override;
    HRESULT SetConeOrientation(float x, float y, float z, DWORD apply) override;
    HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) override;
    HRESULT SetMaxDistance(float distance, DWORD apply) override;
    HRESULT SetMinDistance(float distance, DWORD apply) override;
    HRESULT SetMode(DWORD mode, DWORD apply) override;
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;

private:
    template <class F>
    HRESULT Change(DWORD apply, F f);
    // A plain back pointer, not counted: this object is a member of the buffer it points to, so
    // the two live and die together.
    SecondaryBuffer* owner_;
};

// A playable buffer. Its sound state is in voice, which the mixer knows by address, while the 3D
// interface is the embedded b3d_. Instances must come from new, since the last Release deletes
// them.
class SecondaryBuffer final : public IDirectSoundBuffer {
public:
    SecondaryBuffer(DWORD flags, const MixFormat& fmt, std::shared_ptr<std::vector<uint8_t>> mem)
        : flags_(flags), b3d_(this) {
        // A duplicate passes in its original's memory, so samples written through one of them are
        // heard from the other too.
        voice.mem = std::move(mem);
        voice.format = fmt;
        voice.has3D = (flags & DSBCAPS_CTRL3D) != 0;
        voice.muteAtMax = (flags & DSBCAPS_MUTE3DATMAXDISTANCE) != 0;
        gBuffers.push_back(this);
        // The mixer gets the address of a member, so the object must stay where it is until
        // SndMixRemoveVoice.
        SndMixAddVoice(&voice);
    }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        // Both interfaces are reached from either one, but the 3D one only if the buffer was
        // created with DSBCAPS_CTRL3D. Success adds a reference that the caller must release.
        if (iid == IID_IDirectSoundBuffer) {
            *out = static_cast<IDirectSoundBuffer*>(this);
        } else if (iid == IID_IDirectSound3DBuffer && (flags_ & DSBCAPS_CTRL3D)) {
            *out = static_cast<IDirectSound3DBuffer*>(&b3d_);
        } else {
            return DSERR_NOINTERFACE;
        }
        AddRef();
        return DS_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG n = --refs_;
        if (n == 0) {
            // First mix what the voice still has to sound up to now, then take it from the mixer
            // and from gBuffers. Both hold raw pointers that would dangle after the delete.
            Pump();
            SndMixRemoveVoice(&voice);
            gBuffers.erase(std::remove(gBuffers.begin(), gBuffers.end(), this), gBuffers.end());
            delete this;
        }
        return n;
    }
    HRESULT GetCaps(DSBCAPS* caps) override {
        if (!caps) return DSERR_INVALIDPARAM;
        // Whatever location was asked for at creation, the answer is software, as the mixing is
        // done there.
        caps->dwFlags = (flags_ & ~DSBCAPS_LOCHARDWARE) | DSBCAPS_LOCSOFTWARE;
        caps->dwBufferBytes = Size();
        caps->dwUnlockTransferRate = 0;
        caps->dwPlayCpuOverhead = 0;
        return DS_OK;
    }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        Pump();
        DWORD p = voice.Cursor();
        if (play) *play = p;
        // Example: at 22050 Hz in 16-bit stereo the lead is 220 * 4 = 880 bytes. With the play
        // cursor at 7600 in an 8000-byte buffer, write becomes 8480 % 8000 = 480. A static or
        // stopped buffer has no lead.
        if (write) {
            // Samples about 10 ms ahead are already on their way out.
            DWORD lead = (flags_ & DSBCAPS_STATIC) ? 0 : (voice.format.rate / 100) * voice.format.BlockAlign();
            *write = voice.playing ? (p + lead) % std::max<DWORD>(Size(), 1) : p;
        }
        return DS_OK;
    }
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
        return CopyFormat(voice.format, format, size, written);
    }
    HRESULT GetVolume(LONG* volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (!volume) return DSERR_INVALIDPARAM;
        *volume = voice.volume;
        return DS_OK;
    }
    HRESULT GetPan(LONG* pan) override {
        if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (!pan) return DSERR_INVALIDPARAM;
        *pan = voice.pan;
        return DS_OK;
    }
    // A stored frequency of 0 means the rate of the buffer's own format, and that rate is what the
    // caller gets to see.
    HRESULT GetFrequency(DWORD* frequency) override {
        if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        if (!frequency) return DSERR_INVALIDPARAM;
        *frequency = voice.frequency ? voice.frequency : voice.format.rate;
        return DS_OK;
    }
    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        // The flags are read after pumping, so they show the mixer's state as of now and not as of
        // the last call.
        Pump();
        *status = 0;
        if (voice.playing) *status |= DSBSTATUS_PLAYING | (voice.looping ? DSBSTATUS_LOOPING : 0);
        if (lost) *status |= DSBSTATUS_BUFFERLOST;
        return DS_OK;
    }
    HRESULT Lock(DWORD offset, DWORD bytes, void** ptr1, DWORD* bytes1, void** ptr2, DWORD* bytes2,
                 DWORD flags) override {
        if (!ptr1 || !bytes1) return DSERR_INVALIDPARAM;
        // Samples that were due before this moment are mixed before the caller gets to overwrite
        // them.
        Pump();
        if (lost) return DSERR_BUFFERLOST;
        DWORD size = Size();
        // DSBLOCK_ENTIREBUFFER overrides both offset and bytes and wins if both flags are given;
        // DSBLOCK_FROMWRITECURSOR replaces only the offset.
        if (flags & DSBLOCK_ENTIREBUFFER) {
            offset = 0;
            bytes = size;
        } else if (flags & DSBLOCK_FROMWRITECURSOR) {
            GetCurrentPosition(nullptr, &offset);
        }
        // A range that is too long is refused, not clipped. One that merely runs past the end is
        // fine, because it wraps to the start.
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        uint8_t* m = voice.mem->data();
        // Example: 300 bytes at offset 900 of a 1000-byte buffer give a first part of 100 bytes
        // and a second part of 200 at the buffer's start.
        DWORD first = std::min(bytes, size - offset);
        *ptr1 = m + offset;
        *bytes1 = first;
        // Without a ptr2 the wrapped part is not handed out, and bytes2 then reports 0.
        if (ptr2) *ptr2 = first < bytes ? m : nullptr;
        if (bytes2) *bytes2 = ptr2 && first < bytes ? bytes - first : 0;
        return DS_OK;
    }
    // Does not touch the position, so playback goes on from where the voice stands. On a buffer
    // already playing, this amounts to a change of the looping flag.
    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        Pump();
        if (lost) return DSERR_BUFFERLOST;
        voice.looping = (flags & DSBPLAY_LOOPING) != 0;
        voice.playing = true;
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD position) override {
        Pump();
        if (position >= Size()) return DSERR_INVALIDPARAM;
        // The position is fixed point with the block index in the upper 32 bits. A byte offset
        // inside a block rounds down: with 4-byte blocks, 1002 becomes block 250, which is byte
        // 1000.
        voice.position = static_cast<uint64_t>(position / voice.format.BlockAlign()) << 32;
        return DS_OK;
    }
    // The format is fixed at creation; the output format is changed through the primary buffer.
    HRESULT SetFormat(const WAVEFORMATEX*) override { return DSERR_INVALIDCALL; }
    HRESULT SetVolume(LONG volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        Pump();
        voice.volume = volume;
        return DS_OK;
    }
    HRESULT SetPan(LONG pan) override {
        if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        Pump();
        voice.pan = pan;
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD frequency) override {
        if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
        // DSBFREQUENCY_ORIGINAL lies outside the normal range, so it has to be let through
        // separately. It is stored as it is, and GetFrequency turns it back into a rate.
        if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
            return DSERR_INVALIDPARAM;
        Pump();
        voice.frequency = frequency;
        return DS_OK;
    }
    HRESULT Stop() override {
        Pump();
        // With stopIgnored set, the caller is told of success while the voice plays on.
        if (gConfig.stopIgnored) return DS_OK;
        SndMixStop(voice);
        return DS_OK;
    }
    // Lock hands out pointers straight into the sample memory, so there is nothing to copy back
    // here. The call only checks that both parts lie within the buffer.
    HRESULT Unlock(void* ptr1, DWORD bytes1, void* ptr2, DWORD bytes2) override {
        uint8_t* m = voice.mem->data();
        auto inside = [&](void* p, DWORD n) {
            auto* b = static_cast<uint8_t*>(p);
            return b >= m && b + n <= m + Size();
        };
        if (!ptr1 || !inside(ptr1, bytes1) || (ptr2 && !inside(ptr2, bytes2))) return DSERR_INVALIDPARAM;
        return DS_OK;
    }
    // Makes the buffer usable again but does not bring its samples back: Lose has overwritten them
    // with silence, so the caller must write them anew and call Play again.
    HRESULT Restore() override {
        lost = false;
        return DS_OK;
    }

    DWORD Size() const { return static_cast<DWORD>(voice.mem->size()); }
    DWORD Flags() const { return flags_; }
    void Lose() {
        Pump();
        lost = true;
        voice.playing = false;
        // Silence is the midpoint 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
        // Duplicates share this memory, so their samples go with it.
        std::fill(voice.mem->begin(), voice.mem->end(), voice.format.bits == 8 ? 0x80 : 0);
    }

    MixVoice voice;
    Mix3D pending3D;  // what was set; voice.applied3D is what is heard
    bool dirty3D = false;
    bool lost = false;

private:
    ~SecondaryBuffer() = default;
    ULONG refs_ = 1;
    DWORD flags_;
    Buffer3D b3d_;
};

// The three IUnknown methods go to the owner, so both interfaces share one count. The buffer lives
// on while a caller holds just the 3D interface.
HRESULT Buffer3D::QueryInterface(REFIID iid, void** out) { return owner_->QueryInterface(iid, out); }
ULONG Buffer3D::AddRef() { return owner_->AddRef(); }
ULONG Buffer3D::Release() { return owner_->Release(); }

// Applies f, which writes one setting, to the pending state and, if immediate, also to the audible
// state. Running f twice instead of copying the whole struct keeps other deferred settings
// waiting: after a deferred SetPosition, an immediate SetVelocity is heard at once while the
// position waits for CommitDeferredSettings.
template <class F>
HRESULT Buffer3D::Change(DWORD apply, F f) {
    if (apply != DS3D_IMMEDIATE && apply != DS3D_DEFERRED) return DSERR_INVALIDPARAM;
    f(owner_->pending3D);
    if (apply == DS3D_IMMEDIATE) {
        Pump();
        f(owner_->voice.applied3D);
    } else {
        owner_->dirty3D = true;
    }
    return DS_OK;
}

// The 3D getters read the pending state, so a deferred value is returned as soon as it is set,
// before it can be heard.
HRESULT Buffer3D::GetConeAngles(DWORD* inside, DWORD* outside) {
    if (inside) *inside = owner_->pending3D.coneInside;
    if (outside) *outside = owner_->pending3D.coneOutside;
    return DS_OK;
}
HRESULT Buffer3D::GetConeOrientation(float* dir3) { return Get3(owner_->pending3D.coneDir, dir3), DS_OK; }
HRESULT Buffer3D::GetConeOutsideVolume(LONG* volume) {
    if (!volume) return DSERR_INVALIDPARAM;
    *volume = owner_->pending3D.coneOutsideVolume;
    return DS_OK;
}
HRESULT Buffer3D::GetMaxDistance(float* d) {
    if (!d) return DSERR_INVALIDPARAM;
    *d = owner_->pending3D.maxDistance;
    return DS_OK;
}
HRESULT Buffer3D::GetMinDistance(float* d) {
    if (!d) return DSERR_INVALIDPARAM;
    *d = owner_->pending3D.minDistance;
    return DS_OK;
}
HRESULT Buffer3D::GetMode(DWORD* mode) {
    if (!mode) return DSERR_INVALIDPARAM;
    *mode = owner_->pending3D.mode;
    return DS_OK;
}
HRESULT Buffer3D::GetPosition(float* p) { return Get3(owner_->pending3D.position, p), DS_OK; }
HRESULT Buffer3D::GetVelocity(float* v) { return Get3(owner_->pending3D.velocity, v), DS_OK; }
HRESULT Buffer3D::SetConeAngles(DWORD inside, DWORD outside, DWORD apply) {
    // The inner cone may equal the outer one but not exceed it: 90 inside with 60 outside is
    // refused.
    if (inside > DS3D_MAXCONEANGLE || outside > DS3D_MAXCONEANGLE || inside > outside) return DSERR_INVALIDPARAM;
    return Change(apply, [=](Mix3D& s) { s.coneInside = inside, s.coneOutside = outside; });
}
HRESULT Buffer3D::SetConeOrientation(float x, float y, float z, DWORD apply) {
    return Change(apply, [=](Mix3D& s) { Set3(s.coneDir, x, y, z); });
}
HRESULT Buffer3D::SetConeOutsideVolume(LONG volume, DWORD apply) {
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    return Change(apply, [=](Mix3D& s) { s.coneOutsideVolume = volume; });
}
HRESULT Buffer3D::SetMaxDistance(float d, DWORD apply) {
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with zero and negative values.
    if (!(d > 0.0f)) return DSERR_INVALIDPARAM;
    return Change(apply, [=](Mix3D& s) { s.maxDistance = d; });
}
HRESULT Buffer3D::SetMinDistance(float d, DWORD apply) {
    // Unlike the maximum, a minimum of zero is allowed. The two distances are not checked against
    // each other.
    if (!(d >= 0.0f)) return DSERR_INVALIDPARAM;
    return Change(apply, [=](Mix3D& s) { s.minDistance = d; });
}
HRESULT Buffer3D::SetMode(DWORD mode, DWORD apply) {
    // The modes are numbered upward from 0 with DS3DMODE_DISABLE last, and DWORD is unsigned, so
    // one upper bound is enough.
    if (mode > DS3DMODE_DISABLE) return DSERR_INVALIDPARAM;
    return Change(apply, [=](Mix3D& s) { s.mode = mode; });
}
HRESULT Buffer3D::SetPosition(float x, float y, float z, DWORD apply) {
    return Change(apply, [=](Mix3D& s) { Set3(s.position, x, y, z); });
}
HRESULT Buffer3D::SetVelocity(float x, float y, float z, DWORD apply) {
    return Change(apply, [=](Mix3D& s) { Set3(s.velocity, x, y, z); });
}

// ------------------------------------------------------------ primary buffer and listener
class Listener final : public IDirectSound3DListener {
public:
    // The listener is a member of the primary buffer and uses its reference count, in the same way
    // as Buffer3D does with its owner.
    explicit Listener(IDirectSoundBuffer* owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID iid, void** out) override { return owner_->QueryInterface(iid, out); }
    ULONG AddRef() override { return owner_->AddRef(); }
    ULONG Release() override { return owner_->Release(); }
    HRESULT GetDistanceFactor(float* f) override { return Out(f, pending_.distanceFactor); }
    HRESULT GetDopplerFactor(float* f) override { return Out(f, pending_.dopplerFactor); }
    HRESULT GetRolloffFactor(float* f) override { return Out(f, pending_.rolloffFactor); }
    HRESULT GetOrientation(float* front3, float* top3) override {
        Get3(pending_.front, front3);
        Get3(pending_.top, top3);
        return DS_OK;
    }
    HRESULT GetPosition(float* p) override { return Get3(pending_.position, p), DS_OK; }
    HRESULT GetVelocity(float* v) override { return Get3(pending_.velocity, v), DS_OK; }
    HRESULT SetDistanceFactor(float f, DWORD apply) override {
        // The range test is negated as a whole so that NaN fails it too; the two factors below do
        // the same.
        if (!(f >= DS3D_MINDISTANCEFACTOR && f <= DS3D_MAXDISTANCEFACTOR)) return DSERR_INVALIDPARAM;
        return Change(apply, [=](MixListener& l) { l.distanceFactor = f; });
    }
    HRESULT SetDopplerFactor(float f, DWORD apply) override {
        if (!(f >= 0.0f && f <= DS3D_MAXDOPPLERFACTOR)) return DSERR_INVALIDPARAM;
        return Change(apply, [=](MixListener& l) { l.dopplerFactor = f; });
    }
    HRESULT SetRolloffFactor(float f, DWORD apply) override {
        if (!(f >= 0.0f && f <= DS3D_MAXROLLOFFFACTOR)) return DSERR_INVALIDPARAM;
        return Change(apply, [=](MixListener& l) { l.rolloffFactor = f; });
    }
    // Front and top change in a single step, so a new front is never mixed with the old top. The
    // vectors are stored as given, without normalizing.
    HRESULT SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, DWORD apply) override {
        return Change(apply, [=](MixListener& l) { Set3(l.front, fx, fy, fz), Set3(l.top, tx, ty, tz); });
    }
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override {
        return Change(apply, [=](MixListener& l) { Set3(l.position, x, y, z); });
    }
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override {
        return Change(apply, [=](MixListener& l) { Set3(l.velocity, x, y, z); });
    }
    HRESULT CommitDeferredSettings() override {
        // Everything deferred takes effect at the same moment: time up to now is mixed with the
        // old settings, then the listener and the changed buffers switch over before any further
        // mixing.
        Pump();
        SndMixSetListener(pending_);
        // Walks all living secondary buffers, whichever device made them. Those without deferred
        // changes are skipped by their dirty3D flag.
        for (SecondaryBuffer* b : gBuffers) {
            if (b->dirty3D) {
                b->voice.applied3D = b->pending3D;
                b->dirty3D = false;
            }
        }
        return DS_OK;
    }
    // Starts from what the mixer uses now, so a new primary buffer carries on with the settings
    // its predecessor made audible. Deferred ones never committed are gone.
    void Reset() { pending_ = SndMixGetListener(); }

private:
    static HRESULT Out(float* out, float v) {
        if (!out) return DSERR_INVALIDPARAM;
        *out = v;
        return DS_OK;
    }
    template <class F>
    HRESULT Change(DWORD apply, F f) {
        if (apply != DS3D_IMMEDIATE && apply != DS3D_DEFERRED) return DSERR_INVALIDPARAM;
        f(pending_);
        if (apply == DS3D_IMMEDIATE) {
            Pump();
            // The mixer's own listener is changed, not replaced by pending_, so settings still
            // deferred stay unheard until the commit.
            MixListener l = SndMixGetListener();
            f(l);
            SndMixSetListener(l);
        }
        return DS_OK;
    }
    IDirectSoundBuffer* owner_;
    // What the getters return and the next commit will apply; it may be ahead of the mixer's
    // listener.
    MixListener pending_;
};

// Stands for the device's output and holds no samples of its own. gPrimary points to the living
// one, and CreateSoundBuffer hands that out again instead of making a second.
class PrimaryBuffer final : public IDirectSoundBuffer {
public:
    explicit PrimaryBuffer(DWORD flags) : flags_(flags), listener_(this) {
        gPrimary = this;
        listener_.Reset();
    }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (iid == IID_IDirectSoundBuffer) {
            *out = static_cast<IDirectSoundBuffer*>(this);
        } else if (iid == IID_IDirectSound3DListener && (flags_ & DSBCAPS_CTRL3D) && !gConfig.listenerFails) {
            *out = static_cast<IDirectSound3DListener*>(&listener_);
        } else {
            return DSERR_NOINTERFACE;
        }
        AddRef();
        return DS_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG n = --refs_;
        if (n == 0) {
            Pump();
            gPrimary = nullptr;
            delete this;
        }
        return n;
    }
    HRESULT GetCaps(DSBCAPS* caps) override {
        if (!caps) return DSERR_INVALIDPARAM;
        caps->dwFlags = flags_;
        // A nominal size of a tenth of a second. At 22050 Hz in 16-bit stereo that is 2205 * 4 =
        // 8820 bytes.
        caps->dwBufferBytes = SndMixGetFormat().rate / 10 * SndMixGetFormat().BlockAlign();
        caps->dwUnlockTransferRate = 0;
        caps->dwPlayCpuOverhead = 0;
        return DS_OK;
    }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        if (play) *play = 0;
        if (write) *write = 0;
        return DS_OK;
    }
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override {
        if (gConfig.formatUnreadable) return DSERR_GENERIC;
        return CopyFormat(SndMixGetFormat(), format, size, written);
    }
    HRESULT GetVolume(LONG* volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        *volume = volume_;
        return DS_OK;
    }
    HRESULT GetPan(LONG* pan) override {
        if (!pan) return DSERR_INVALIDPARAM;
        *pan = 0;
        return DS_OK;
    }
    HRESULT GetFrequency(DWORD* frequency) override {
        if (!frequency) return DSERR_INVALIDPARAM;
        *frequency = SndMixGetFormat().rate;
        return DS_OK;
    }
    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        *status = playing_ ? (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) : 0;
        return DS_OK;
    }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_PRIOLEVELNEEDED; }
    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        // The primary buffer can only be played looping. playing_ is just what GetStatus reports;
        // the mixer is not told, so secondary buffers do not depend on it.
        if (!(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
        playing_ = true;
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT SetFormat(const WAVEFORMATEX* f) override {
        // The levels are ordered numbers, so this admits DSSCL_PRIORITY and those above it.
        if (gCoopLevel < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
        if (!ValidPcm(f)) return DSERR_BADFORMAT;
        // Both capabilities must be present: a 16-bit stereo format needs DSCAPS_PRIMARYSTEREO and
        // DSCAPS_PRIMARY16BIT, and having one of them is not enough.
        DWORD need = (f->nChannels == 2 ? DSCAPS_PRIMARYSTEREO : DSCAPS_PRIMARYMONO) |
                     (f->wBitsPerSample == 16 ? DSCAPS_PRIMARY16BIT : DSCAPS_PRIMARY8BIT);
        if ((gConfig.capsFlags & need) != need) return DSERR_BADFORMAT;
        // Entries of 0 are empty places in the list and match nothing.
        for (uint32_t r : gConfig.refusedRates)
            if (r != 0 && r == f->nSamplesPerSec) return DSERR_BADFORMAT;
        // Output up to now is still produced in the old format.
        Pump();
        MixFormat m;
        m.rate = f->nSamplesPerSec;
        m.channels = f->nChannels;
        m.bits = f->wBitsPerSample;
        SndMixSetFormat(m);
        return DS_OK;
    }
    HRESULT SetVolume(LONG volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        Pump();
        volume_ = volume;
        // The level goes to the mixer and so applies to the whole output, while the secondary
        // buffers keep their own volumes.
        SndMixSetMasterVolume(volume);
        return DS_OK;
    }
    HRESULT SetPan(LONG) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT Stop() override {
        playing_ = false;
        return DS_OK;
    }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Restore() override { return DS_OK; }

    static LONG volume_;  // the device's output level outlives the primary object

private:
    ~PrimaryBuffer() = default;
    ULONG refs_ = 1;
    DWORD flags_;
    bool playing_ = false;
    Listener listener_;
};
LONG PrimaryBuffer::volume_ = 0;

// ------------------------------------------------------------ the device
class DSound final : public IDirectSound {
public:
    // Only the first device opens the recording and starts the clock; later ones join what is
    // already running.
    DSound() {
        // A session's recording keeps its clock running between devices.
        if (gLiveDevices++ == 0 && !gSessionRecording) {
            RecordingOpen();
            SndMixRestartClock();
            SndMixAdvanceTo(timeGetTime());
        }
    }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (!(iid == IID_IDirectSound)) return DSERR_NOINTERFACE;
        *out = static_cast<IDirectSound*>(this);
        AddRef();
        return DS_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG n = --refs_;
        if (n == 0) {
            // This has to come before the count drops, because at zero devices Pump does nothing
            // without a session and the last stretch of sound would be missing.
            Pump();
            if (--gLiveDevices == 0) {
                // A session keeps the file open past its devices; PlatSoundRecordingStop closes it
                // then.
                if (!gSessionRecording) RecordingClose();
                gCoopLevel = 0;
            }
            delete this;
        }
        return n;
    }
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, IUnknown* outer) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (!desc || outer) return DSERR_INVALIDPARAM;
        // A device cannot create buffers until SetCooperativeLevel has been called.
        if (gCoopLevel == 0) return DSERR_PRIOLEVELNEEDED;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat) return DSERR_INVALIDPARAM;
            if ((desc->dwFlags & DSBCAPS_CTRL3D) && gConfig.primary3DFails) return DSERR_CONTROLUNAVAIL;
            // A further request shares the existing object with one more reference. The flags of
            // the first creation stay in force; those in this description are ignored.
            if (gPrimary) {
                gPrimary->AddRef();
                *out = gPrimary;
                return DS_OK;
            }
            *out = new PrimaryBuffer(desc->dwFlags);
            return DS_OK;
        }
        const WAVEFORMATEX* f = desc->lpwfxFormat;
        if (!ValidPcm(f)) return DSERR_BADFORMAT;
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
        if ((desc->dwFlags & DSBCAPS_CTRL3D) && gConfig.secondary3DFails) return DSERR_CONTROLUNAVAIL;
        // Either location may be asked for, or none, but not both at once.
        if ((desc->dwFlags & (DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE)) ==
            (DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE))
            return DSERR_INVALIDPARAM;
        MixFormat m;
        m.rate = f->nSamplesPerSec;
        m.channels = f->nChannels;
        m.bits = f->wBitsPerSample;
        // Rounds down to whole blocks, so the mixer never meets half a sample frame: 1003 bytes
        // with 4-byte blocks become 1000. A size below one block becomes 0 and is refused.
        DWORD bytes = desc->dwBufferBytes / m.BlockAlign() * m.BlockAlign();
        if (bytes == 0) return DSERR_INVALIDPARAM;
        // New buffers start out silent, with the same fill values as in Lose.
        auto mem = std::make_shared<std::vector<uint8_t>>(bytes, m.bits == 8 ? 0x80 : 0);
        *out = new SecondaryBuffer(desc->dwFlags, m, std::move(mem));
        return DS_OK;
    }
    HRESULT GetCaps(DSCAPS* caps) override {
        if (!caps) return DSERR_INVALIDPARAM;
        if (gConfig.capsFail) return DSERR_GENERIC;
        // The caller's dwSize is saved across the clearing and put back.
        DWORD size = caps->dwSize;
        std::memset(caps, 0, sizeof *caps);
        caps->dwSize = size;
        caps->dwFlags = gConfig.capsFlags;
        caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
        caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
        caps->dwPrimaryBuffers = 1;
        caps->dwMaxHw3DAllBuffers = gConfig.maxHw3DBuffers;
        caps->dwFreeHw3DAllBuffers = gConfig.maxHw3DBuffers;
        return DS_OK;
    }
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) override {
        if (!out) return DSERR_INVALIDPARAM;
        *out = nullptr;
        // The cast pointer is only compared with the list. A null, a primary buffer or a foreign
        // object is not found there and is refused.
        auto it = std::find(gBuffers.begin(), gBuffers.end(), static_cast<SecondaryBuffer*>(original));
        if (!original || it == gBuffers.end()) return DSERR_INVALIDPARAM;
        if (gConfig.duplicateFails) return DSERR_OUTOFMEMORY;
        SecondaryBuffer* src = *it;
        // The duplicate shares the samples and takes over volume, pan and frequency. Position,
        // playing state and 3D settings are not carried over, so it starts with the defaults.
        auto* dup = new SecondaryBuffer(src->Flags(), src->voice.format, src->voice.mem);
        dup->voice.volume = src->voice.volume;
        dup->voice.pan = src->voice.pan;
        dup->voice.frequency = src->voice.frequency;
        *out = dup;
        return DS_OK;
    }
    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        gCoopLevel = level;
        return DS_OK;
    }

private:
    ~DSound() = default;
    ULONG refs_ = 1;
};
}  // namespace

// The device GUID is ignored, and aggregation through outer is refused. The new device starts with
// one reference, which belongs to the caller.
HRESULT DirectSoundCreate(GUID*, IDirectSound** out, IUnknown* outer) {
    if (!out) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DSERR_INVALIDPARAM;
    if (gConfig.createFails) return DSERR_NODRIVER;
    *out = new DSound();
    return DS_OK;
}

DSoundDeviceConfig& PlatDSoundConfig() { return gConfig; }

void PlatDSoundReset() {
    gConfig = DSoundDeviceConfig{};
    // The settings are reset in any case, but the mixer only when nothing is alive, since living
    // buffers still have voices registered there.
    if (gBuffers.empty() && !gPrimary && gLiveDevices == 0) {
        SndMixReset();
        PrimaryBuffer::volume_ = 0;
    }
}

void PlatDSoundLoseBuffers() {
    // Lose leaves gBuffers itself alone, so the loop can run over it directly. Each buffer stays
    // lost until its own Restore.
    for (SecondaryBuffer* b : gBuffers) b->Lose();
}

int32_t PlatDSoundLiveBuffers() { return static_cast<int32_t>(gBuffers.size()); }

void PlatDSoundPump() {
    // Without a device or a session nobody is listening, so the clock is left standing.
    if (gLiveDevices > 0 || gSessionRecording) SndMixAdvanceTo(timeGetTime());
}

void PlatSoundRecordingStart() {
    if (gSessionRecording) return;
    // Remembers whether a device had already opened the file. If so, the session takes over that
    // recording with its clock running on.
    const bool fresh = !gSink;
    RecordingOpen();
    // No file could be opened or none was asked for, so no session begins and a later call may try
    // again.
    if (!gSink) return;
    gSessionRecording = true;
    if (fresh && gLiveDevices == 0) {
        SndMixRestartClock();
        SndMixAdvanceTo(timeGetTime());
    }
}

void PlatSoundRecordingFrame() {
    // Called regularly, this keeps the recording moving even while no device exists and no buffer
    // method pumps.
    if (gSessionRecording) PlatDSoundPump();
}

void PlatSoundRecordingStop() {
    if (!gSessionRecording) return;
    // Pumped while the flag is still set: with no device alive, clearing it first would turn the
    // pump into a no-op and cut off the end of the recording.
    PlatDSoundPump();
    gSessionRecording = false;
    // If a device is still alive the file stays open, and the release of the last device closes
    // it.
    if (gLiveDevices == 0) RecordingClose();
}

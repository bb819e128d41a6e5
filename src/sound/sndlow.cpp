/*
 * Drives DirectSound for the sound code above it: device start-up, the 3D listener, secondary
 * buffers and the conversion of volumes and pans to hundredths of a decibel. SndLowInit settles on
 * a primary format the card takes, and SndLowCreateObject then fills a buffer and lists it in g,
 * the state these functions share. 3D changes are mostly sent deferred, so a frame updates the
 * listener and the sources first and then calls SndLowCommit3D. A 3D sound without a 3D buffer is
 * attenuated through its plain volume instead, from the listener position kept in g. Sound objects
 * have to be destroyed before the device is released, as SndLowReset does with the listed ones.
 */
#include "sound/sndlow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sound/Cdplay.h"
#include "sound/kelmath.h"
#include "sound/sndfail.h"
#include "sound/sndhandle.h"
#include "sound/sndsuppl.h"
#include "sound/sndwav.h"

namespace {
// The low sound layer's whole state, one value: SndLowReset puts it back as
// the program starts.
struct SndLowState {
    IDirectSound* DS = nullptr;
    IDirectSoundBuffer* Primary = nullptr;
    IDirectSound3DListener* Listener = nullptr;
    DSCAPS Caps{};
    // Zero means no 3D buffers at all. It is compared with zero when objects are made and is not
    // counted down per buffer.
    uint32_t Budget3D = 0;
    uint32_t MasterVolume = 100;
    uint32_t MasterOn = 1;
    // Volume of the primary buffer as found at start-up; SndLowRelease puts it back.
    LONG PrimaryStartVolume = 0;
    std::vector<SndHwObject*> Objects;  // in creation order
    // Last listener state taken over. It is kept up to date without a DirectSound listener too,
    // because the software attenuation reads its position.
    SndListenerState Lis{};
    float DistanceFactor = 0.025f, Factor2 = 1.0f, Doppler = 1.0f;
    // The three camera pointers belong to the caller and are read at each SndLowUpdateListener, so
    // they must stay valid until they are replaced or SndLowRelease clears them.
    const float* CamPos = nullptr;
    const float* CamFront = nullptr;
    const float* CamTop = nullptr;
    uint32_t Enabled3D = 1;
    SndLowEnv Env{};
    int32_t VolumeTable[101] = {};
    int32_t PanTable[101] = {};
    bool Tables = false;
};
SndLowState g;

// Halving a volume costs 1000 hundredths of a decibel: 100 gives 0, 50 gives -1000, 25 gives -2000
// and 1 gives -6644. Entry 0 is set by hand because its logarithm has no finite value. The pan
// table holds the attenuation of the opposite channel, so pan 50 gives 1000, and entry 100 is set
// by hand for the same reason.
void FillTables() {
    if (g.Tables) return;
    g.VolumeTable[0] = DSBVOLUME_MIN;
    for (int v = 1; v <= 100; ++v) g.VolumeTable[v] = static_cast<int32_t>(std::lround(1000.0 * std::log2(v / 100.0)));
    for (int p = 0; p < 100; ++p)
        g.PanTable[p] = static_cast<int32_t>(std::lround(-1000.0 * std::log2((100.0 - p) / 100.0)));
    g.PanTable[100] = DSBPAN_RIGHT;
    g.Tables = true;
}

// Listener at the origin, at rest, looking along +z with +y up. The fourth component is 1 because
// the vectors are homogeneous; the velocity reuses the origin as its zero vector.
void ListenerDefaultsState() {
    const float pos[4] = {0, 0, 0, 1}, front[4] = {0, 0, 1, 1}, top[4] = {0, 1, 0, 1};
    std::memcpy(g.Lis.position, pos, sizeof pos);
    std::memcpy(g.Lis.velocity, pos, sizeof pos);
    std::memcpy(g.Lis.front, front, sizeof front);
    std::memcpy(g.Lis.top, top, sizeof top);
}

// Drops whatever a start-up attempt got hold of, in the reverse order of its creation. The
// pointers are cleared so that the next attempt, or a second call, does not release them again.
void ReleaseAttempt() {
    if (g.Listener) g.Listener->Release();
    if (g.Primary) g.Primary->Release();
    if (g.DS) g.DS->Release();
    g.Listener = nullptr;
    g.Primary = nullptr;
    g.DS = nullptr;
}

// Works without a listener as well: the values then only land in g, for the software attenuation,
// and the result is 1. With a listener the settings are sent deferred, so the commit at the end is
// what makes them take effect.
int SndLowListenerDefaults() {
    ListenerDefaultsState();
    int ok = g.Listener ? SndLowSetListenerState(&g.Lis) : 1;
    SndLowSetDistanceFactor(0.025f);
    SndLowSetFactor2(1.0f);
    SndLowSetDopplerFactor(1.0f);
    if (g.Listener && g.Listener->CommitDeferredSettings() != DS_OK) ok = 0;
    return ok;
}

// Compares the format the primary buffer really has with env, which by now holds the values
// already lowered by SndFitToCaps and SndLowerRate. An emulated driver turns a mismatch into 2
// instead of 1.
uint32_t SndLowReadPrimaryFormat(const SndLowEnv* env) {
    WAVEFORMATEX f{};
    DWORD n = 0;
    if (g.Primary->GetFormat(&f, sizeof f, &n) != DS_OK) return 2;
    if (f.nChannels == env->nChannels && f.nSamplesPerSec == env->nSamplesPerSec &&
        f.wBitsPerSample == env->wBitsPerSample)
        return 0;
    return (g.Caps.dwFlags & DSCAPS_EMULDRIVER) ? 2 : 1;
}

void Send3DVector(const float* v, float* out3) { VecFromHomogeneous(v, out3); }

// Software attenuation of a 3D sound that has no 3D buffer: its own level up
// to the min distance, falling linearly in the squared distance to silence
// at the max distance.
void SndLowSoftAttenuate(SndHwObject* o) {
    // Mode 2 and globally disabled 3D leave the volume untouched here; SndLowApplyVolume tests the
    // same conditions and sets the flat level in those cases.
    if (!g.Enabled3D || o->mode == 2) return;
    float src[4], ref[4] = {0, 0, 0, 1};
    std::memcpy(src, o->cynem.position, sizeof src);
    // A head-relative source (mode 1) is measured from the origin, since its position is already
    // relative to the listener.
    if (o->mode == 0) std::memcpy(ref, g.Lis.position, sizeof ref);
    if (src[3] == 0.0f || ref[3] == 0.0f) return;  // not a point
    float d2 = VecDistanceSq(src, ref, g.DistanceFactor);
    float mn = o->props.minDistance * g.DistanceFactor, mx = o->props.maxDistance * g.DistanceFactor;
    float mn2 = mn * mn, mx2 = mx * mx;
    int32_t level = SndVolumeToDb(SndGroupEffectiveVolume(o->group, o->volume));
    int32_t db;
    // If min and max are equal, one of the first two branches is taken for every ordinary
    // distance, so the division below never sees a zero span.
    if (d2 <= mn2) {
        db = level;
    } else if (d2 >= mx2) {
        db = DSBVOLUME_MIN;
    } else {
        // With min 1, max 3 and a distance factor of 1 the squares are 1 and 9. A squared distance
        // of 5 is halfway, so a level of -1000 becomes -1000 + (-9000 * 0.5) = -5500.
        db = level + static_cast<int32_t>(std::lround((DSBVOLUME_MIN - level) * ((d2 - mn2) / (mx2 - mn2))));
    }
    o->base.sndBuf->SetVolume(std::clamp<int32_t>(db, DSBVOLUME_MIN, DSBVOLUME_MAX));
}

int SndLowApply3DPosition(SndHwObject* o) {
    if (o->buf3D) {
        float p[3], v[3], c[3];
        Send3DVector(o->cynem.position, p);
        Send3DVector(o->cynem.velocity, v);
        Send3DVector(o->cynem.coneDir, c);
        bool ok = o->buf3D->SetPosition(p[0], p[1], p[2], DS3D_DEFERRED) == DS_OK;
        // The call stands before "&& ok" so that it is made even when an earlier one failed; the
        // result only collects the failures. The other deferred groups follow the same pattern.
        ok = o->buf3D->SetVelocity(v[0], v[1], v[2], DS3D_DEFERRED) == DS_OK && ok;
        ok = o->buf3D->SetConeOrientation(c[0], c[1], c[2], DS3D_DEFERRED) == DS_OK && ok;
        return ok ? 1 : 0;
    }
    if (o->soft3D) SndLowSoftAttenuate(o);
    return 1;
}

// Corrects the stored props in place, so SndLowGet3DParams returns the limited values. An object
// without a 3D buffer stops after that, and its new distances are used at the next software
// attenuation.
int SndLowApply3DParams(SndHwObject* o) {
    SndProps& p = o->props;
    p.coneInside = std::min<uint32_t>(p.coneInside, 360);
    // The outer cone is never narrower than the inner one: inside 90 with outside 45 becomes 90
    // and 90.
    p.coneOutside = std::max(std::min<uint32_t>(p.coneOutside, 360), p.coneInside);
    p.coneOutsideVolume = std::min<uint32_t>(p.coneOutsideVolume, 100);
    // The negated comparison also catches NaN, which a plain "less than zero" would let through.
    if (!(p.minDistance >= 0.0f)) p.minDistance = 0.0f;
    if (!(p.maxDistance >= p.minDistance)) p.maxDistance = p.minDistance;
    if (o->mode > 2) o->mode = 0;
    if (!o->buf3D) return 1;
    // DirectSound takes the level outside the cone relative to the buffer's own volume, hence the
    // difference. At volume 80 and an outside volume of 50, a scaled volume of 40 gives -1322 -
    // (-322) = -1000.
    int32_t outside =
        SndVolumeToDb(static_cast<uint32_t>(ScaleInt(p.coneOutsideVolume, o->volume, 100))) - SndVolumeToDb(o->volume);
    bool ok = o->buf3D->SetConeAngles(p.coneInside, p.coneOutside, DS3D_DEFERRED) == DS_OK;
    ok = o->buf3D->SetMinDistance(p.minDistance, DS3D_DEFERRED) == DS_OK && ok;
    // Min and max may both be 0 after the limits above; the tiny floor keeps the max distance that
    // is sent above zero.
    ok = o->buf3D->SetMaxDistance(std::max(p.maxDistance, 1e-6f), DS3D_DEFERRED) == DS_OK && ok;
    ok = o->buf3D->SetMode(g.Enabled3D ? o->mode : DS3DMODE_DISABLE, DS3D_DEFERRED) == DS_OK && ok;
    ok = o->buf3D->SetConeOutsideVolume(std::clamp<int32_t>(outside, DSBVOLUME_MIN, 0), DS3D_DEFERRED) == DS_OK && ok;
    return ok ? 1 : 0;
}

// Gives an object its 3D buffer, or marks it soft3D if there is no budget or no interface, and
// then resets props, mode, place and source. For a duplicate this overwrites the 3D values just
// copied from the original.
void SndLowInit3DBuffer(SndHwObject* o) {
    SND_CHECK(o && o->base.sndBuf, "lpHwSo && lpHwSo->base.sndBuf", "Fatal Error!", "Null Pointer");
    if (g.Budget3D != 0 && !o->soft3D) {
        void* p = nullptr;
        if (o->base.sndBuf->QueryInterface(IID_IDirectSound3DBuffer, &p) == DS_OK) {
            o->buf3D = static_cast<IDirectSound3DBuffer*>(p);
        } else {
            o->soft3D = 1;
        }
    } else {
        o->soft3D = 1;
    }
    o->props = SndProps{360, 360, 100, 1.0f, 1.0e9f};
    o->mode = 0;
    SndLowApply3DParams(o);
    const float zero[4] = {0, 0, 0, 1}, dir[4] = {0, 0, 1, 1};
    std::memcpy(o->cynem.position, zero, sizeof zero);
    std::memcpy(o->cynem.velocity, zero, sizeof zero);
    std::memcpy(o->cynem.coneDir, dir, sizeof dir);
    SndLowApply3DPosition(o);
    o->source = nullptr;
}

// An object that is not listed, such as a duplicate, leaves the list unchanged.
void Unlist(SndHwObject* o) { g.Objects.erase(std::remove(g.Objects.begin(), g.Objects.end(), o), g.Objects.end()); }

// Copes with half-built objects, as long as pointers never obtained are null. The struct comes
// from calloc, so it goes back through free and not delete.
void FreeObject(SndHwObject* o) {
    if (o->buf3D) o->buf3D->Release();
    if (o->base.sndBuf) o->base.sndBuf->Release();
    std::free(o);
}

// Writes the samples of image (or silence) into the whole buffer.
int FillBuffer(SndHwObject* o, const uint8_t* data, uint32_t bytes) {
    // Lock may hand out the buffer in two pieces; the second continues the samples at offset n1.
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    HRESULT hr = o->base.sndBuf->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER);
    if (hr == DSERR_BUFFERLOST) o->lost = 1;
    if (hr != DS_OK) return 0;
    // 8-bit samples are unsigned with their middle at 0x80, while 16-bit samples are signed around
    // 0.
    uint8_t silence = o->base.fmt.wBitsPerSample == 8 ? 0x80 : 0;
    auto put = [&](void* dst, DWORD n, uint32_t from) {
        // Copies what is left of the data from this offset and fills the rest of the piece with
        // silence. For a piece of 4096 bytes and 3000 bytes of data, 3000 are copied and 1096 are
        // silenced. Data longer than the buffer is cut off.
        uint32_t k = data && from < bytes ? std::min<uint32_t>(n, bytes - from) : 0;
        if (k) std::memcpy(dst, data + from, k);
        if (k < n) std::memset(static_cast<uint8_t*>(dst) + k, silence, n - k);
    };
    put(p1, n1, 0);
    if (p2) put(p2, n2, n1);
    return o->base.sndBuf->Unlock(p1, n1, p2, n2) == DS_OK ? 1 : 0;
}

bool ParseImage(const uint8_t* image, uint32_t imageSize, SndFormat* format, const uint8_t** data, uint32_t* size) {
    const uint8_t* fmt = nullptr;
    if (!SndWavParse(image, imageSize, &fmt, data, size)) return false;
    WAVEFORMATEX wfx{};
    // A plain PCM format chunk has 16 bytes and no cbSize, so no more than that is copied, and
    // less if the image ends earlier. What is missing stays zero.
    uint32_t have = static_cast<uint32_t>(image + imageSize - fmt);
    std::memcpy(&wfx, fmt, std::min<uint32_t>(have, 16));
    wfx.cbSize = 0;
    SndWaveToFormat(&wfx, format);
    return true;
}
}  // namespace

// ------------------------------------------------------------ conversions
int32_t SndLevelToDb(uint32_t value, uint32_t range) {
    if (value == 0 || range == 0) return DSBVOLUME_MIN;
    return static_cast<int32_t>(std::lround(1000.0 * std::log2(static_cast<double>(value) / range)));
}

int32_t SndVolumeToDb(uint32_t volume) {
    // Filled here on demand, so the conversion works before SndLowInit and after SndLowReset too.
    FillTables();
    if (volume >= 100) return 0;
    return g.VolumeTable[volume];
}

int32_t SndPanToDb(int32_t pan) {
    FillTables();
    if (pan == 0) return 0;
    // Both ends are handled before the table is read, so the index stays within 1 to 99 and
    // negating pan cannot overflow.
    if (pan <= -100) return DSBPAN_LEFT;
    if (pan >= 100) return DSBPAN_RIGHT;
    return pan < 0 ? -g.PanTable[-pan] : g.PanTable[pan];
}

// Inverse of SndVolumeToDb, rounded to a whole volume: -1000 gives 50 and -6644 gives 1.
uint32_t SndDbToVolume(int32_t db) {
    if (db >= 0) return 100;
    if (db < -9999) return 0;
    return static_cast<uint32_t>(std::lround(100.0 * std::exp2(db / 1000.0)));
}

// ------------------------------------------------------------ start-up
void SndLowEnvDefaults(SndLowEnv* env, HWND window) {
    SND_CHECK(env != nullptr, "lpSndEnv", "Fatal Error!", "Null Pointer");
    *env = SndLowEnv{window, 2, 22050, 16, 1, 20, 0, 0};
}

// Lowers channels and bits in place to what the card's primary buffer offers. The result is 0 if
// the lowered value is not offered either; SndLowInit ignores it and lets SetFormat decide.
int SndFitToCaps(WAVEFORMATEX* wfx, const DSCAPS* caps) {
    SND_CHECK(wfx->nChannels == 2 || wfx->nChannels == 1, "pwfx->nChannels==2 || pwfx->nChannels==1", "Fatal Error!",
              "Range Error");
    SND_CHECK(wfx->wBitsPerSample == 16 || wfx->wBitsPerSample == 8,
              "pwfx->wBitsPerSample==16 || pwfx->wBitsPerSample==8", "Fatal Error!", "Range Error");
    int ok = 1;
    // Stereo is lowered before the mono test so that the test also covers a format that has just
    // become mono. The bit depth below works the same way.
    if (wfx->nChannels == 2 && !(caps->dwFlags & DSCAPS_PRIMARYSTEREO)) wfx->nChannels = 1;
    if (wfx->nChannels == 1 && !(caps->dwFlags & DSCAPS_PRIMARYMONO)) ok = 0;
    if (wfx->wBitsPerSample == 16 && !(caps->dwFlags & DSCAPS_PRIMARY16BIT)) wfx->wBitsPerSample = 8;
    if (wfx->wBitsPerSample == 8 && !(caps->dwFlags & DSCAPS_PRIMARY8BIT)) ok = 0;
    // These two depend on the fields above and must be worked out last: 16-bit stereo at 22050 Hz
    // gives 4 bytes per block and 88200 bytes per second.
    wfx->nBlockAlign = static_cast<uint16_t>(wfx->nChannels * wfx->wBitsPerSample / 8);
    wfx->nAvgBytesPerSec = wfx->nBlockAlign * wfx->nSamplesPerSec;
    return ok;
}

// Takes the highest listed rate strictly below the current one, so 48000 goes to 44100 and 22050
// to 11025. At 8000 or less it returns 0 and leaves env alone, which ends the retries of
// SndLowInit.
int SndLowerRate(SndLowEnv* env) {
    static const uint32_t rates[] = {8000, 11025, 22050, 33075, 44100};
    uint32_t best = 0;
    for (uint32_t r : rates)
        if (r < env->nSamplesPerSec) best = r;
    if (best == 0) return 0;
    env->nSamplesPerSec = best;
    return 1;
}

int SndLowInit(SndLowEnv* env) {
    SND_CHECK(env != nullptr, "lpSndEnv", "Fatal Error!", "Null Pointer");
    // With a device already running, only the request is recorded; neither the format nor the
    // listener is set up again.
    if (g.DS) {
        g.Env = *env;
        return 1;
    }
    g.MasterVolume = 100;
    g.MasterOn = 1;
    g.Objects.clear();
    FillTables();
    bool ok = false;
    // Each pass builds the device from nothing. If the primary buffer refuses the format,
    // everything is released and tried again at the next lower rate; any other failure leaves the
    // loop with ok still false. Reductions already written to env carry over into the next pass.
    for (;;) {
        if (DirectSoundCreate(nullptr, &g.DS, nullptr) != DS_OK) {
            g.DS = nullptr;
            break;
        }
        // The primary buffer's format can only be set above the normal cooperative level.
        if (g.DS->SetCooperativeLevel(env->window, DSSCL_EXCLUSIVE) != DS_OK) break;
        std::memset(&g.Caps, 0, sizeof g.Caps);
        g.Caps.dwSize = sizeof g.Caps;
        if (g.DS->GetCaps(&g.Caps) != DS_OK) break;
        DSBUFFERDESC d{sizeof d, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME, 0, 0, nullptr};
        if (env->use3D) d.dwFlags |= DSBCAPS_CTRL3D;
        if (g.DS->CreateSoundBuffer(&d, &g.Primary, nullptr) != DS_OK) {
            g.Primary = nullptr;
            if (!env->use3D) break;
            // A primary buffer with 3D control was refused, so start-up goes on without 3D instead
            // of failing.
            env->use3D = 0;
            d.dwFlags &= ~DSBCAPS_CTRL3D;
            if (g.DS->CreateSoundBuffer(&d, &g.Primary, nullptr) != DS_OK) {
                g.Primary = nullptr;
                break;
            }
        }
        if (env->use3D) {
            // Hardware and software voices add up: a card with 8 3D buffers and 20 software voices
            // gives 28, and one with none still gives 20.
            g.Budget3D = g.Caps.dwMaxHw3DAllBuffers;
            env->hw3D = g.Budget3D > 0;
            g.Budget3D += env->sw3DVoices;
            env->use3D = g.Budget3D > 0;
        }
        SndFormat fmt{static_cast<uint16_t>(env->nChannels), env->nSamplesPerSec,
                      static_cast<uint16_t>(env->wBitsPerSample)};
        WAVEFORMATEX wfx;
        SndCheckFormat(&fmt, &wfx);
        SndFitToCaps(&wfx, &g.Caps);
        env->nChannels = wfx.nChannels;
        env->wBitsPerSample = wfx.wBitsPerSample;
        if (g.Primary->SetFormat(&wfx) == DS_OK) {
            if (env->use3D) {
                void* p = nullptr;
                if (g.Primary->QueryInterface(IID_IDirectSound3DListener, &p) == DS_OK) {
                    g.Listener = static_cast<IDirectSound3DListener*>(p);
                } else {
                    g.Listener = nullptr;
                    env->use3D = 0;
                }
            }
            SndLowEnable(g.MasterOn);
            // Has to be read before the master volume is applied, or the starting level would be
            // lost to SndLowRelease.
            g.Primary->GetVolume(&g.PrimaryStartVolume);
            SndLowSetMasterVolume(g.MasterVolume);
            env->formatResult = SndLowReadPrimaryFormat(env);
            ok = true;
            break;
        }
        if (!SndLowerRate(env)) break;
        ReleaseAttempt();
    }
    if (!ok) {
        // A break may leave the device or the primary buffer behind, so the partial set-up is
        // released here.
        ReleaseAttempt();
        g.Budget3D = 0;
        return 0;
    }
    if (env->use3D) {
        if (!SndLowListenerDefaults()) {
            if (g.Listener) g.Listener->Release();
            g.Listener = nullptr;
            env->use3D = 0;
        }
    } else {
        if (g.Listener) g.Listener->Release();
        g.Listener = nullptr;
        // Stores the defaults in g even without a listener, because soft 3D sounds are measured
        // against them.
        SndLowListenerDefaults();
    }
    // Comes after the defaults, which set the factor to 1, and would be overwritten if it came
    // earlier.
    if (!env->hw3D) SndLowSetDopplerFactor(0.0f);
    // Also clears a budget left by an earlier pass that had 3D while the last one did not.
    if (!env->use3D) g.Budget3D = 0;
    g.Env = *env;
    return 1;
}

void SndLowRelease() {
    if (g.Listener) g.Listener->Release();
    g.Listener = nullptr;
    if (g.Primary) {
        // The primary buffer has to get its starting volume back before the pointer is released.
        g.Primary->Stop();
        g.Primary->SetVolume(g.PrimaryStartVolume);
        g.Primary->Release();
    }
    g.Primary = nullptr;
    if (g.DS) g.DS->Release();
    g.DS = nullptr;
    g.Budget3D = 0;
    g.CamPos = g.CamFront = g.CamTop = nullptr;
}

void SndLowReset() {
    while (!g.Objects.empty()) SndLowDestroyObject(g.Objects.back());
    // The listed objects go first, while their device still exists, and g is replaced last because
    // both steps before it still use its pointers. The loop ends because each destroyed object
    // takes itself off the list.
    SndLowRelease();
    g = SndLowState{};
}

int SndLowIsReady() { return g.DS != nullptr; }
IDirectSound* SndLowGetDirectSound() { return g.DS; }
uint32_t SndLow3DBudget() { return g.Budget3D; }

// The new volume is remembered only if the primary buffer accepted it, yet the result is 1 either
// way. The CD volume is set to its own value again after the new master volume is stored.
int SndLowSetMasterVolume(uint32_t volume) {
    volume = std::min<uint32_t>(volume, 100);
    if (g.Primary && g.Primary->SetVolume(SndVolumeToDb(volume)) == DS_OK) {
        g.MasterVolume = volume;
        CdSetVolume(CdGetVolume());
    }
    return 1;
}
uint32_t SndLowGetMasterVolume() { return g.MasterVolume; }

int SndLowEnable(uint32_t on) {
    // Set before anything is stopped, so that SndLowPlay and SndLowResume already refuse. Loops
    // that are to keep their place must be marked held before this call, since SndLowStopAll
    // rewinds the others.
    g.MasterOn = on ? 1 : 0;
    if (!g.MasterOn) {
        CdStop();
        SndLowStopAll();
        SndLowPrimaryStop();
    } else {
        SndLowPrimaryPlay();
    }
    return 1;
}
int SndLowIsEnabled() { return static_cast<int>(g.MasterOn); }

void SndLowPrimaryStop() {
    if (g.Primary) g.Primary->Stop();
}
void SndLowPrimaryPlay() {
    // A primary buffer that keeps looping keeps the mixer running between sounds.
    if (g.Primary) g.Primary->Play(0, 0, DSBPLAY_LOOPING);
}
void SndLowStopAll() {
    for (SndHwObject* o : g.Objects)
        if (!o->held) SndLowStop(o);
}

// ------------------------------------------------------------ listener
void SndLowSetListener(const float* position, const float* front, const float* top) {
    g.CamPos = position;
    g.CamFront = front;
    g.CamTop = top;
}

// Takes over the camera where it differs noticeably from the stored listener. The comparison is
// with the last stored value and not the last frame, so a slow drift adds up until it counts.
// Returns 0 when nothing changed and also when there is no listener; the new values are deferred
// until the commit.
int SndLowUpdateListener(float elapsedMs) {
    bool changed = false;
    if (g.CamPos) {
        // Too short a time step would blow up the velocity. It must be worked out before the
        // position is overwritten below, as it needs the old one.
        if (elapsedMs > 0.1f) {
            float vel[4];
            VecVelocity(vel, g.Lis.position, g.CamPos, elapsedMs);
            if (!VecIsCloseTo(vel, g.Lis.velocity)) {
                std::memcpy(g.Lis.velocity, vel, sizeof vel);
                changed = true;
            }
        }
        if (!VecIsCloseTo(g.CamPos, g.Lis.position)) {
            std::memcpy(g.Lis.position, g.CamPos, sizeof g.Lis.position);
            changed = true;
        }
    }
    if (g.CamFront && !VecIsCloseTo(g.CamFront, g.Lis.front)) {
        std::memcpy(g.Lis.front, g.CamFront, sizeof g.Lis.front);
        changed = true;
    }
    if (g.CamTop && !VecIsCloseTo(g.CamTop, g.Lis.top)) {
        std::memcpy(g.Lis.top, g.CamTop, sizeof g.Lis.top);
        changed = true;
    }
    if (!changed) return 0;
    return SndLowSetListenerState(&g.Lis);
}

int SndLowSetListenerState(const SndListenerState* state) {
    SND_CHECK(state != nullptr, "lplo", "Fatal Error!", "Null Pointer");
    // SndLowUpdateListener and the defaults pass g.Lis itself, which needs no copy. The state is
    // stored before the listener test, so software attenuation sees it even when the result is 0.
    if (state != &g.Lis) g.Lis = *state;
    if (!g.Listener) return 0;
    float p[3], v[3], f[3], t[3];
    VecFromHomogeneous(g.Lis.position, p);
    VecFromHomogeneous(g.Lis.velocity, v);
    VecFromHomogeneous(g.Lis.front, f);
    VecFromHomogeneous(g.Lis.top, t);
    bool ok = g.Listener->SetPosition(p[0], p[1], p[2], DS3D_DEFERRED) == DS_OK;
    ok = g.Listener->SetVelocity(v[0], v[1], v[2], DS3D_DEFERRED) == DS_OK && ok;
    ok = g.Listener->SetOrientation(f[0], f[1], f[2], t[0], t[1], t[2], DS3D_DEFERRED) == DS_OK && ok;
    return ok ? 1 : 0;
}

void SndLowGetListenerState(SndListenerState* state) {
    if (state) *state = g.Lis;
}

void SndLowSetDistanceFactor(float f) {
    // Zero, negative and NaN factors become the smallest normal float, so the factor stays
    // positive.
    if (!(f > 0.0f)) f = 1.17549435e-38f;
    if (g.Listener) g.Listener->SetDistanceFactor(f, DS3D_DEFERRED);
    g.DistanceFactor = f;
}

// The second factor drives the listener's roll-off (how fast sources fade
// with distance); the distance factor keeps its own value.
void SndLowSetFactor2(float f) {
    g.Factor2 = std::clamp(f, 0.0f, 10.0f);
    if (g.Listener) g.Listener->SetRolloffFactor(g.Factor2, DS3D_DEFERRED);
}

void SndLowSetDopplerFactor(float f) {
    g.Doppler = std::clamp(f, 0.0f, 10.0f);
    if (g.Listener) g.Listener->SetDopplerFactor(g.Doppler, DS3D_DEFERRED);
}

float SndLowGetDopplerFactor() { return g.Doppler; }

void SndLowSet3DEnabled(uint32_t on) {
    g.Enabled3D = on ? 1 : 0;
    for (SndHwObject* o : g.Objects) {
        // Sent at once instead of deferred, so the switch does not wait for SndLowCommit3D. Soft
        // 3D objects get their volume set again instead, attenuated when on and flat when off.
        if (o->buf3D) o->buf3D->SetMode(g.Enabled3D ? o->mode : DS3DMODE_DISABLE, DS3D_IMMEDIATE);
        else if (o->soft3D) SndLowApplyVolume(o);
    }
}
uint32_t SndLowGet3DEnabled() { return g.Enabled3D; }

int SndLowCommit3D() {
    if (g.Listener) g.Listener->CommitDeferredSettings();
    return 1;
}

// ------------------------------------------------------------ hardware sound objects
SndHwObject* SndLowCreateObject(const uint8_t* image, uint32_t imageSize, uint32_t* size, SndFormat* format,
                                uint32_t flags) {
    SND_CHECK(size && format, "lpSize && lpFmt", "Fatal Error!", "Null Pointer");
    if (!g.DS) return nullptr;
    auto* o = static_cast<SndHwObject*>(std::calloc(1, sizeof(SndHwObject)));
    SND_CHECK(o != nullptr, "lpHwSo!=((void *)0)", "Fatal Error!", "Out Of Memory");
    o->flags = flags;
    DWORD bf = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
    bf |= (flags & SND_HW_SOFTWARE) ? DSBCAPS_LOCSOFTWARE : DSBCAPS_STATIC;
    if (flags & SND_HW_3D) {
        // Without a budget the object is still a 3D sound, only attenuated in software.
        if (g.Budget3D != 0) bf |= DSBCAPS_CTRL3D;
        else o->soft3D = 1;
    }
    if (flags & SND_HW_STREAMED) bf |= DSBCAPS_GETCURRENTPOSITION2;

    const uint8_t* data = nullptr;
    if (image) {
        if (!ParseImage(image, imageSize, format, &data, size)) {
            FreeObject(o);
            return nullptr;
        }
    }
    if (format->nChannels == 0 || format->wBitsPerSample == 0) {
        FreeObject(o);
        return nullptr;
    }
    // The format check below reports bit depths it refuses; the object goes
    // first.
    if (format->wBitsPerSample % 8 != 0) FreeObject(o);
    WAVEFORMATEX wfx;
    SndCheckFormat(format, &wfx);
    DSBUFFERDESC d{sizeof d, bf, *size, 0, &wfx};
    if (g.DS->CreateSoundBuffer(&d, &o->base.sndBuf, nullptr) != DS_OK) {
        // Nulled so that FreeObject does not release a pointer that was never obtained.
        o->base.sndBuf = nullptr;
        if (!(bf & DSBCAPS_CTRL3D)) {
            FreeObject(o);
            return nullptr;
        }
        d.dwFlags &= ~DSBCAPS_CTRL3D;
        // Creation with 3D control failed, so a plain buffer is tried. The mark must be set before
        // SndLowInit3DBuffer, which would otherwise ask this buffer for a 3D interface.
        o->soft3D = 1;
        if (g.DS->CreateSoundBuffer(&d, &o->base.sndBuf, nullptr) != DS_OK) {
            o->base.sndBuf = nullptr;
            FreeObject(o);
            return nullptr;
        }
    }
    o->base.fmt = *format;
    o->base.size = *size;
    if (!FillBuffer(o, data, image ? *size : 0)) {
        FreeObject(o);
        return nullptr;
    }
    o->lost = 0;
    o->playFlags = 0;
    o->volume = 100;
    o->pan = 0;
    DSBCAPS caps{sizeof caps, 0, 0, 0, 0};
    o->inHardware = o->base.sndBuf->GetCaps(&caps) == DS_OK && (caps.dwFlags & DSBCAPS_LOCHARDWARE) ? 1 : 0;
    o->handle = 0;
    g.Objects.push_back(o);
    if (flags & SND_HW_3D) SndLowInit3DBuffer(o);
    return o;
}

// The duplicate shares the original's sample memory but plays on its own. It is not put on
// g.Objects, so SndLowStopAll, SndLowSet3DEnabled and SndLowReset do not visit it, and whoever
// asked for it has to destroy it.
SndHwObject* SndLowDuplicate(SndHwObject* object) {
    if (!object || !g.DS) return nullptr;
    auto* o = static_cast<SndHwObject*>(std::calloc(1, sizeof(SndHwObject)));
    SND_CHECK(o != nullptr, "lpNewHwSndObj!=((void *)0)", "Fatal Error!", "Out Of Memory");
    *o = *object;
    // The struct copy brought along the original's interface pointers. They are cleared before
    // anything can fail, or FreeObject would release buffers that belong to the original.
    o->base.sndBuf = nullptr;
    o->buf3D = nullptr;
    o->handle = 0;  // the copy has not been played yet
    o->lost = 0;
    if (g.DS->DuplicateSoundBuffer(object->base.sndBuf, &o->base.sndBuf) != DS_OK) {
        o->base.sndBuf = nullptr;
        FreeObject(o);
        return nullptr;
    }
    if (object->flags & SND_HW_3D) {
        o->soft3D = object->soft3D;
        SndLowInit3DBuffer(o);
    }
    return o;
}

void SndLowDestroyObject(SndHwObject* object) {
    if (!object) return;
    SndLowStop(object);
    if (object->handle) SndHandleStop(object->handle);
    SndHandlesForget(object);  // even a slot whose stop gave up must not outlive its buffer
    Unlist(object);
    FreeObject(object);
}

int SndLowRefillObject(SndHwObject* object, const uint8_t* image, uint32_t imageSize) {
    if (!object || !object->base.sndBuf) return 0;
    // The memory of a lost buffer must be restored before it can be locked. While that fails, lost
    // stays set and the caller can try again later.
    if (object->base.sndBuf->Restore() != DS_OK) return 0;
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    if (image) {
        SndFormat f;
        // An image that cannot be parsed leaves the buffer silent and does not count as a failure.
        if (!ParseImage(image, imageSize, &f, &data, &bytes)) data = nullptr, bytes = 0;
    }
    // Cleared before the fill, because FillBuffer sets it again if the buffer is lost once more at
    // the lock.
    object->lost = 0;
    if (!FillBuffer(object, data, bytes)) return 0;
    return 1;
}

int SndLowPlay(SndHwObject* object, uint32_t playFlags) {
    if (!object || !g.MasterOn) return 0;
    // Remembered so that a later SndLowResume loops, or does not, just as this play did.
    object->playFlags = playFlags;
    object->base.sndBuf->SetCurrentPosition(0);
    return SndLowResume(object);
}

// Starts from wherever the buffer stands, which makes it the counterpart of SndLowPause. A lost
// buffer is only marked here; SndLowRefillObject brings its samples back.
int SndLowResume(SndHwObject* object) {
    if (!object || !g.MasterOn) return 0;
    HRESULT hr = object->base.sndBuf->Play(0, 0, (object->playFlags & 1) ? DSBPLAY_LOOPING : 0);
    if (hr == DSERR_BUFFERLOST) object->lost = 1;
    return hr == DS_OK ? 1 : 0;
}

int SndLowStop(SndHwObject* object) {
    if (!object) return 0;
    object->base.sndBuf->Stop();
    // Stopping a DirectSound buffer keeps its position, so the rewind is a step of its own.
    // SndLowPause leaves it out for that reason.
    object->base.sndBuf->SetCurrentPosition(0);
    return 1;
}

int SndLowPause(SndHwObject* object) {
    if (!object) return 0;
    return object->base.sndBuf->Stop() == DS_OK ? 1 : 0;
}

int SndLowIsPlaying(SndHwObject* object) {
    if (!object) return 0;
    DWORD st = 0;
    if (object->base.sndBuf->GetStatus(&st) != DS_OK) return 0;
    // Each successful poll refreshes the mark in both directions; SndLowIsLost only reports what
    // was last recorded.
    object->lost = (st & DSBSTATUS_BUFFERLOST) ? 1 : 0;
    return (st & DSBSTATUS_PLAYING) ? 1 : 0;
}

int SndLowIsLost(const SndHwObject* object) { return object && object->lost ? 1 : 0; }
int SndLowIs3D(const SndHwObject* object) { return object && (object->flags & SND_HW_3D) ? 1 : 0; }

int SndLowSetVolume(SndHwObject* object, uint32_t volume) {
    if (!object) return 0;
    // Stores the sound's own volume; the group's share is worked in by SndLowApplyVolume, so a
    // change of group volume needs only that call and loses nothing.
    object->volume = std::min<uint32_t>(volume, 100);
    return SndLowApplyVolume(object);
}

int SndLowApplyVolume(SndHwObject* object) {
    if (!object) return 0;
    if (object->soft3D && g.Enabled3D && object->mode != 2) {
        SndLowSoftAttenuate(object);
        return 1;
    }
    uint32_t v = SndGroupEffectiveVolume(object->group, object->volume);
    return object->base.sndBuf->SetVolume(SndVolumeToDb(v)) == DS_OK ? 1 : 0;
}

int SndLowGetVolume(const SndHwObject* object, uint32_t* volume) {
    if (!object || !volume) return 0;
    *volume = object->volume;
    return 1;
}

int SndLowSetPan(SndHwObject* object, int32_t pan) {
    if (!object) return 0;
    pan = std::clamp(pan, -100, 100);
    // The pan is stored only once the buffer has taken it, so SndLowGetPan reports what is really
    // set.
    if (object->base.sndBuf->SetPan(SndPanToDb(pan)) != DS_OK) return 0;
    object->pan = pan;
    return 1;
}

int SndLowGetPan(const SndHwObject* object, int32_t* pan) {
    if (!object || !pan) return 0;
    *pan = object->pan;
    return 1;
}

int SndLowSetFrequency(SndHwObject* object, uint32_t hertz) {
    if (!object) return 0;
    return object->base.sndBuf->SetFrequency(hertz) == DS_OK ? 1 : 0;
}

// Only records the group. The new group's volume is heard after the next SndLowApplyVolume.
void SndLowSetGroup(SndHwObject* object, uint32_t group) {
    if (object) object->group = group;
}
int32_t SndLowGetGroup(const SndHwObject* object) { return object ? static_cast<int32_t>(object->group) : -1; }
void SndLowSetHandle(SndHwObject* object, uint32_t handle) {
    if (object) object->handle = handle;
}
uint32_t SndLowGetHandle(const SndHwObject* object) { return object ? object->handle : 0; }

void SndLowSetPosition(SndHwObject* object, const float* position) {
    // The pointer is kept, not the vector: it must stay valid until it is replaced, or set to null
    // to leave the sound at its last position.
    if (object) object->source = position;
}

int SndLowSet3DParams(SndHwObject* object, const SndProps* props) {
    SND_CHECK(props != nullptr, "lpProps", "Fatal Error!", "Null Pointer");
    if (!object) return 0;
    object->props = *props;
    return SndLowApply3DParams(object);
}

int SndLowGet3DParams(const SndHwObject* object, SndProps* props) {
    SND_CHECK(props != nullptr, "lpProps", "Fatal Error!", "Null Pointer");
    if (!object) return 0;
    *props = object->props;
    return 1;
}

int SndLowSet3DPosition(SndHwObject* object, const SndCynem* cynem) {
    SND_CHECK(cynem != nullptr, "lpNewCynem", "Fatal Error!", "Null Pointer");
    if (!object) return 0;
    object->cynem = *cynem;
    return SndLowApply3DPosition(object);
}

int SndLowGet3DPosition(const SndHwObject* object, SndCynem* cynem) {
    SND_CHECK(cynem != nullptr, "lpCynem", "Fatal Error!", "Null Pointer");
    if (!object) return 0;
    *cynem = object->cynem;
    return 1;
}

// Follows the source pointer the way SndLowUpdateListener follows the camera. A nonzero changed
// applies the position even if the source stood still, which a soft 3D sound needs when the
// listener moved. Returns 1 when the position was applied, whatever DirectSound answered.
int SndLowUpdate3D(SndHwObject* object, float elapsedMs, int changed) {
    if (!object) return 0;
    bool moved = false;
    if (object->source) {
        if (elapsedMs > 0.1f) {
            float vel[4];
            VecVelocity(vel, object->cynem.position, object->source, elapsedMs);
            if (!VecIsCloseTo(vel, object->cynem.velocity)) {
                std::memcpy(object->cynem.velocity, vel, sizeof vel);
                moved = true;
            }
        }
        if (!VecIsCloseTo(object->source, object->cynem.position)) {
            std::memcpy(object->cynem.position, object->source, sizeof object->cynem.position);
            moved = true;
        }
    }
    if (!moved && !changed) return 0;
    SndLowApply3DPosition(object);
    return 1;
}

uint32_t SndLowObjectCount() { return static_cast<uint32_t>(g.Objects.size()); }

// ------------------------------------------------------------ video environment
SndWinDsEnv* SndLowCreateEnv(HWND, const SndFormat* format) {
    SND_CHECK(format != nullptr, "lpFmt", "Fatal Error!", "Null Pointer");
    if (!g.DS) return nullptr;
    auto* env = static_cast<SndWinDsEnv*>(std::calloc(1, sizeof(SndWinDsEnv)));
    SND_CHECK(env != nullptr, "lpWinDsEnv", "Fatal Error!", "Out Of Memory");
    // One device plays everything: the video shares the game's objects.
    env->ds = g.DS;
    // Both pointers are borrowed without an added reference, and shared tells SndLowReleaseEnv not
    // to release them. The environment must therefore not be used after SndLowRelease.
    env->primary = g.Primary;
    env->shared = 1;
    return env;
}

void SndLowReleaseEnv(SndWinDsEnv* env) {
    if (!env) return;
    if (!env->shared) {
        if (env->primary) env->primary->Release();
        if (env->ds) env->ds->Release();
    }
    std::free(env);
}

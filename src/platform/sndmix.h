// The software mixer under our DirectSound layer: it mixes every playing
// voice (one per secondary buffer) with its volume, pan, playback rate
// (resampled, linear interpolation) and 3D placement relative to the
// listener into one output format.
//
// Two ways to get the mixed samples out:
//  - clock-driven (the default): SndMixAdvanceTo(now) mixes the frames that
//    fell due since the last step and hands them to the sink (the headless
//    backend's wave-file writer); with no sink nobody hears them, and the
//    voices only move on, as the mix would move them;
//  - pulled: a real-audio backend sets pull mode and calls SndMixPull from
//    its own feeding point for as many frames as the device wants (the sink
//    gets the same frames).
// Everything runs on the main loop's thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MixFormat {
    uint32_t rate = 22050;
    uint16_t channels = 2;  // 1 or 2
    uint16_t bits = 16;     // 8 or 16
    uint32_t BlockAlign() const { return channels * bits / 8u; }
};

// 3D placement of a voice, in the listener's units.
struct Mix3D {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float coneDir[3] = {0, 0, 1};
    uint32_t coneInside = 360, coneOutside = 360;  // degrees
    int32_t coneOutsideVolume = 0;                 // hundredths of a dB, <= 0
    float minDistance = 1.0f, maxDistance = 1.0e9f;
    uint32_t mode = 0;  // 0 normal, 1 head-relative, 2 disabled
};

struct MixListener {
    float position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float front[3] = {0, 0, 1};
    float top[3] = {0, 1, 0};
    float distanceFactor = 1.0f, rolloffFactor = 1.0f, dopplerFactor = 1.0f;
};

// Samples made while they play (a CD track read from its file block by
// block) instead of a buffer in memory.
struct MixSource {
    virtual ~MixSource() = default;
    // Up to count frames at the output rate, interleaved stereo in -1 .. 1;
    // answers how many it gave, fewer when the source has ended.
    virtual uint32_t Read(float* stereo, uint32_t count, uint32_t outRate) = 0;
};

struct MixVoice {
    std::shared_ptr<std::vector<uint8_t>> mem;  // shared by duplicates
    std::shared_ptr<MixSource> source;          // played instead of mem when set
    MixFormat format;                           // of the samples in mem
    uint32_t frequency = 0;                     // playback rate in Hz; 0 = format.rate
    uint64_t position = 0;                      // in frames, 32.32 fixed point
    bool playing = false;
    bool looping = false;
    int32_t volume = 0;  // hundredths of a dB, -10000 .. 0
    int32_t pan = 0;     // hundredths of a dB, -10000 (left) .. 10000 (right)
    bool has3D = false;  // placed by applied3D instead of pan
    bool muteAtMax = false;
    bool ownLevel = false;  // not scaled by the master level (the CD line)
    Mix3D applied3D;

    // The mixer's own: the gains applied at the last frame mixed, which follow
    // volume, pan and placement changes at a bounded rate, and the fade-out
    // of a voice stopped while it sounded.
    enum : uint8_t { Silent, Sounding, Fading } sound = Silent;
    float gainL = 0, gainR = 0;
    uint64_t fadeFrom = 0;  // position the fade-out reads from

    uint32_t Frames() const {
        return format.BlockAlign() ? static_cast<uint32_t>(mem->size() / format.BlockAlign()) : 0;
    }
    uint32_t Cursor() const { return static_cast<uint32_t>(position >> 32) * format.BlockAlign(); }
};

// Receives clock-driven output: interleaved 16-bit frames of the given format
// (the wave writer turns them into 8-bit samples when the format says so).
struct MixSink {
    virtual ~MixSink() = default;
    virtual void Write(const int16_t* frames, uint32_t count, const MixFormat& format) = 0;
    // The output format changed: what follows is in the new one.
    virtual void FormatChanged(const MixFormat& format) = 0;
};

void SndMixSetFormat(const MixFormat& format);
const MixFormat& SndMixGetFormat();
void SndMixAddVoice(MixVoice* voice);
// Stops a voice; one that was sounding fades out over a few milliseconds
// from where it stopped (its position stays where it stopped).
void SndMixStop(MixVoice& voice);
// Length of the fades of stops and gain changes, in milliseconds.
constexpr uint32_t kMixRampMs = 4;
void SndMixRemoveVoice(MixVoice* voice);
// Master level in hundredths of a dB (the primary buffer's volume).
void SndMixSetMasterVolume(int32_t volume);
void SndMixSetListener(const MixListener& listener);
const MixListener& SndMixGetListener();

// Mixes count output frames (interleaved, format channels) into out and
// moves every playing voice on; voices that reach their end stop.
void SndMixRender(int16_t* out, uint32_t count);

// What a pulling backend feeds its device: the mixed frames, handed to the
// sink as well, so a recording holds what the device played.
void SndMixPull(int16_t* out, uint32_t count);
// A pulling backend found its device's queue empty (the process stalled or
// was stopped): before it pulls again, the recording is given the silence
// the device played meanwhile, as far as the clock at nowMs says, so that
// it stays the session at its length.
void SndMixRanDry(uint32_t nowMs);

// Clock-driven step: mixes the frames due between the last step and nowMs
// and hands them to the sink; with no sink, moves the voices on exactly as
// mixing would (the same positions, gains, fades and ends). The first call only sets the start; a step
// backwards or of more than two seconds restarts the count without mixing
// the gap. In pull mode it counts the time against the frames the device
// pulled, and a recording falls no more than a frame or two behind the
// clock: a device silent for longer (its process stopped) is recorded as
// that silence.
void SndMixAdvanceTo(uint32_t nowMs);
void SndMixRestartClock();
void SndMixSetPull(bool on);
// The sink of clock-driven output (not owned; null for none).
void SndMixSetSink(MixSink* sink);
// Whether anybody hears the mix: a sink takes it or a device pulls it.
bool SndMixHeard();

// A sink that writes a canonical wave file, its sizes kept current after
// every write so the file can be read while the program runs. Null when the
// file cannot be created. A write, flush or close that fails (a full disk)
// is said once on standard error and stops the recording.
std::unique_ptr<MixSink> SndMixOpenWaveSink(const char* path, const MixFormat& format);
// Why the last wave file opened could not be written whole ("PATH: reason");
// empty while all of it reached the file. Kept until the next open.
const std::string& SndMixWaveError();

// Forgets voices, listener, master level and clock (tests).
void SndMixReset();

// Linear amplitude of a level in hundredths of a dB.
float SndMixGain(int32_t hundredthsDb);

// The music disc: a folder that plays the game CD, track 1 a data track and
// tracks 2-9 short pieces of our own (the music choices name track-table
// entries 0-7: disc tracks 2-9), synthesised here (a bass line, a
// chord pad, an arpeggio and a beat per piece, each in its own key and
// tempo).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mkdata/mkdata.h"
#include "sound/sndwrite.h"

namespace {
constexpr uint32_t kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kSeconds = 6.0;

struct Piece {
    int root;  // MIDI note of the key
    double bpm;
    int chords[4];  // scale degrees of the four bars' chords
    bool minor;
    double bright;  // share of upper partials in the lead
};

double Freq(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

int Degree(const Piece& p, int d) {
    static const int major[] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[] = {0, 2, 3, 5, 7, 8, 10};
    const int* s = p.minor ? minor : major;
    int oct = d / 7;
    return p.root + 12 * oct + s[d % 7];
}

std::vector<int16_t> Render(const Piece& p) {
    size_t n = static_cast<size_t>(kSeconds * kRate);
    std::vector<float> mix(n, 0.0f);
    double beat = 60.0 / p.bpm;
    double bar = 4 * beat;
    uint32_t noise = 12345u + static_cast<uint32_t>(p.root);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        int barNo = static_cast<int>(t / bar) % 4;
        int chord = p.chords[barNo];
        double inBeat = std::fmod(t, beat);
        double inBar = std::fmod(t, bar);
        // Bass: the chord's root on every beat.
        double fb = Freq(Degree(p, chord) - 24);
        float bass = static_cast<float>(0.30 * std::sin(2 * kPi * fb * t) * std::exp(-inBeat * 3.0));
        // Pad: the triad, softly.
        float pad = 0;
        for (int k = 0; k < 3; ++k)
            pad += static_cast<float>(0.06 * std::sin(2 * kPi * Freq(Degree(p, chord + 2 * k)) * t));
        // Arpeggio: eighth notes up the triad.
        int step = static_cast<int>(inBar / (beat / 2)) % 4;
        int note = Degree(p, chord + 2 * (step % 3)) + 12;
        double inNote = std::fmod(t, beat / 2);
        double fa = Freq(note);
        float lead = static_cast<float>(std::exp(-inNote * 6.0) * (0.16 * std::sin(2 * kPi * fa * t) +
                                                                   0.16 * p.bright * std::sin(4 * kPi * fa * t)));
        // Beat: kick on 1 and 3, hat on the off-beats.
        float drums = 0;
        int beatNo = static_cast<int>(inBar / beat);
        if (beatNo % 2 == 0 && inBeat < 0.15)
            drums += static_cast<float>(0.45 * std::sin(2 * kPi * (50 + 90 * std::exp(-inBeat * 40)) * inBeat) *
                                        std::exp(-inBeat * 18));
        double off = std::fmod(t + beat / 2, beat);
        noise = noise * 1664525u + 1013904223u;
        float white = static_cast<float>((noise >> 9) & 0x7FFF) / 16384.0f - 1.0f;
        if (off < 0.04) drums += static_cast<float>(0.08 * white * std::exp(-off * 80));
        mix[i] = bass + pad + lead + drums;
    }
    // Fade in and out so the pieces start and end cleanly.
    size_t edge = kRate / 20;
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        float g = 1.0f;
        if (i < edge) g = static_cast<float>(i) / edge;
        if (n - i < 4 * edge) g = static_cast<float>(n - i) / (4 * edge);
        float v = std::fmax(-1.0f, std::fmin(1.0f, mix[i] * g * 0.9f));
        out[i] = static_cast<int16_t>(std::lrint(v * 30000.0f));
    }
    return out;
}

bool WriteDisc(const std::string& root) {
    const std::string dir = root + "/data/cdaudio";
    if (!MkDataMakeDirs(dir)) return false;
    // Track 1: the disc's data (one second of sectors of our own bytes).
    std::vector<uint8_t> data(2352 * 75);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 31 + 7);
    FILE* f = std::fopen((dir + "/track01.dat").c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    if (std::fclose(f) != 0 || !ok) return false;
    static const Piece pieces[] = {
        {57, 128, {0, 5, 3, 4}, true, 0.5},   // 2
        {60, 120, {0, 4, 5, 3}, false, 0.3},  // 3
        {62, 140, {0, 3, 4, 4}, false, 0.6},  // 4
        {55, 110, {0, 5, 6, 4}, true, 0.2},   // 5
        {64, 132, {0, 5, 1, 4}, false, 0.4},  // 6
        {59, 124, {0, 2, 5, 6}, true, 0.7},   // 7
        {53, 116, {0, 3, 1, 4}, false, 0.5},  // 8
        {58, 136, {0, 6, 5, 4}, true, 0.35},  // 9
    };
    int track = 2;
    for (const Piece& p : pieces) {
        std::vector<int16_t> s = Render(p);
        char name[32];
        std::snprintf(name, sizeof name, "/track%02d.wav", track++);
        SndFormat fmt{1, kRate, 16};
        if (!SndWavWriteFile((dir + name).c_str(), SndWavMake(fmt, s.data(), static_cast<uint32_t>(s.size() * 2))))
            return false;
    }
    return true;
}

MkDataWriter reg("cdaudio", WriteDisc);
}  // namespace

// The game's sound set, synthesised: menu clicks, ball and referee effects,
// crowd, venue ambience, commentary voices, packed into archives and grouped
// into the sound scenes the game asks for by number and context.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "mkdata/mkdata.h"
#include "sound/sndanim.h"
#include "sound/sndname.h"
#include "sound/sndscene.h"
#include "sound/sndwrite.h"

namespace {
constexpr double kRate = 22050.0;
constexpr double kPi = 3.14159265358979323846;

using Buf = std::vector<float>;

// A small deterministic noise source, so the data is the same every build.
struct Noise {
    uint32_t x;
    explicit Noise(uint32_t seed) : x(seed) {}
    float Next() {
        x = x * 1664525u + 1013904223u;
        return static_cast<float>((x >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }
};

size_t Len(double seconds) { return static_cast<size_t>(seconds * kRate); }

// Two-pole resonant band-pass.
struct Band {
    double a1, a2, g, y1 = 0, y2 = 0;
    Band(double freq, double q) {
        double r = std::exp(-kPi * freq / q / kRate);
        a1 = 2 * r * std::cos(2 * kPi * freq / kRate);
        a2 = -r * r;
        g = 1 - r;
    }
    float Run(float x) {
        double y = g * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

struct LowPass {
    double k, y = 0;
    explicit LowPass(double freq) : k(1 - std::exp(-2 * kPi * freq / kRate)) {}
    float Run(float x) { return static_cast<float>(y += k * (x - y)); }
};

void Mix(Buf& dst, const Buf& src, double at = 0, float gain = 1) {
    size_t o = Len(at);
    if (dst.size() < o + src.size()) dst.resize(o + src.size());
    for (size_t i = 0; i < src.size(); ++i) dst[o + i] += src[i] * gain;
}

// A sine sweeping from f0 to f1 with an exponential decay.
Buf Thump(double f0, double f1, double seconds, double decay, float amp) {
    Buf b(Len(seconds));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate, f = f1 + (f0 - f1) * std::exp(-t * 30);
        phase += 2 * kPi * f / kRate;
        b[i] = amp * static_cast<float>(std::sin(phase) * std::exp(-t / decay));
    }
    return b;
}

// Filtered noise with an attack and an exponential decay.
Buf NoiseBurst(uint32_t seed, double seconds, double lowpass, double attack, double decay, float amp) {
    Buf b(Len(seconds));
    Noise n(seed);
    LowPass lp(lowpass);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        double env = (t < attack ? t / attack : 1.0) * std::exp(-t / decay);
        b[i] = amp * static_cast<float>(env) * lp.Run(n.Next());
    }
    return b;
}

// Inharmonic partials ringing out: posts, crashes, chimes.
Buf Ring(const std::vector<double>& freqs, double seconds, double decay, float amp) {
    Buf b(Len(seconds));
    for (size_t k = 0; k < freqs.size(); ++k) {
        double d = decay / (1 + 0.4 * k);
        for (size_t i = 0; i < b.size(); ++i) {
            double t = i / kRate;
            b[i] += amp / freqs.size() * static_cast<float>(std::sin(2 * kPi * freqs[k] * t) * std::exp(-t / d));
        }
    }
    return b;
}

Buf Blip(double f0, double f1, double seconds, float amp) {
    Buf b(Len(seconds));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / seconds / kRate;
        phase += 2 * kPi * (f0 + (f1 - f0) * t) / kRate;
        double env = std::min(1.0, i / (0.003 * kRate)) * (1 - t);
        b[i] = amp * static_cast<float>(std::sin(phase) * env);
    }
    return b;
}

// A referee's pea whistle: a high tone warbled by the pea, with breath.
Buf Whistle(double seconds, uint32_t seed) {
    Buf b(Len(seconds));
    Noise n(seed);
    Band breath(3000, 4);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        double f = 2850 + 120 * std::sin(2 * kPi * 28 * t);
        phase += 2 * kPi * f / kRate;
        double env = std::min(1.0, t / 0.02) * std::min(1.0, (seconds - t) / 0.04);
        double warble = 0.75 + 0.25 * std::sin(2 * kPi * 28 * t);
        b[i] = static_cast<float>(env * (0.55 * warble * std::sin(phase) + 0.25 * breath.Run(n.Next())));
    }
    return b;
}

// A voice: a glottal pulse train through vowel formants, with a pitch contour.
Buf Voice(const std::vector<std::pair<double, double>>& vowels, double seconds, double pitch0, double pitch1,
          float amp) {
    static const double formants[][2] = {{800, 1200}, {400, 2000}, {300, 870}, {500, 1000}, {650, 1700}};
    Buf b(Len(seconds));
    double phase = 0;
    Band f1(formants[0][0], 8), f2(formants[0][1], 10);
    size_t seg = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        while (seg + 1 < vowels.size() && t > vowels[seg].second) {
            ++seg;
            int v = static_cast<int>(vowels[seg].first) % 5;
            f1 = Band(formants[v][0], 8);
            f2 = Band(formants[v][1], 10);
        }
        double pitch = pitch0 + (pitch1 - pitch0) * t / seconds;
        phase += pitch / kRate;
        float pulse = phase - std::floor(phase) < 0.08 ? 1.0f : 0.0f;
        double env = std::min(1.0, t / 0.03) * std::min(1.0, (seconds - t) / 0.08);
        b[i] = amp * static_cast<float>(env) * (f1.Run(pulse) * 3.0f + f2.Run(pulse) * 1.5f);
    }
    return b;
}

// Many voices at once: a crowd. vowel selects the formants, shape the
// loudness over time (0..1 at t / seconds).
Buf Crowd(uint32_t seed, double seconds, double f1, double f2, double (*shape)(double), float amp) {
    Buf b(Len(seconds));
    Noise n(seed);
    Band a(f1, 3), c(f2, 4);
    LowPass rumble(300);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = i / kRate;
        float x = n.Next();
        double env = shape(t / seconds) * std::min(1.0, t / 0.05) * std::min(1.0, (seconds - t) / 0.05);
        b[i] = amp * static_cast<float>(env) * (a.Run(x) * 2.0f + c.Run(x) * 1.2f + rumble.Run(x) * 0.8f);
    }
    return b;
}

double Flat(double) { return 1.0; }
double Rise(double u) { return 0.3 + 0.7 * std::sin(kPi * std::min(1.0, u * 1.4) / 2); }
double Fall(double u) { return 1.0 - 0.7 * u; }
double Swell(double u) { return std::sin(kPi * u); }

// Makes the end of a loop flow into its start.
void MakeLoop(Buf& b, double fade) {
    size_t n = Len(fade);
    if (b.size() < 2 * n) return;
    for (size_t i = 0; i < n; ++i) {
        float w = static_cast<float>(i) / n;
        b[i] = b[i] * w + b[b.size() - n + i] * (1 - w);
    }
    b.resize(b.size() - n);
}

std::vector<uint8_t> Wave(const Buf& b) {
    // Loud sounds are brought down to a common peak instead of clipping.
    float peak = 0;
    for (float v : b) peak = std::max(peak, std::fabs(v));
    float gain = peak > 0.85f ? 0.85f / peak : 1.0f;
    std::vector<int16_t> s(b.size());
    for (size_t i = 0; i < b.size(); ++i) {
        float v = std::max(-1.0f, std::min(1.0f, b[i] * gain));
        s[i] = static_cast<int16_t>(std::lround(v * 30000.0f));
    }
    SndFormat f{1, 22050, 16};
    return SndWavMake(f, s.data(), static_cast<uint32_t>(s.size() * 2));
}

struct Sound {
    const char* name;
    Buf samples;
    uint32_t flags = 0;
    int32_t maxInstances = 1;
};

struct Scene {
    const char* file;
    const char* context;
    const char* linked;
    const char* pack;  // empty: loose waves
    uint32_t group;
    std::vector<Sound> sounds;
};

Buf Kick(float strength, uint32_t seed) {
    Buf b = Thump(160 + 60 * strength, 55, 0.25, 0.05 + 0.03 * strength, 0.5f + 0.45f * strength);
    Mix(b, NoiseBurst(seed, 0.03, 2500 + 4000 * strength, 0.001, 0.008, 0.6f * strength + 0.2f));
    return b;
}

Buf Bounce(double f, double lowpass, double decay, uint32_t seed, float noise) {
    Buf b = Thump(f * 1.8, f, 0.18, decay, 0.7f);
    Mix(b, NoiseBurst(seed, 0.05, lowpass, 0.001, 0.012, noise));
    return b;
}

std::vector<Scene> Scenes() {
    std::vector<Scene> s;
    // 1: the 2D menus (select, page opened, pointer enters, confirm, back).
    s.push_back({"menu",
                 "menu",
                 "",
                 "menu",
                 3,
                 {{"select", Blip(1400, 1100, 0.05, 0.6f), 0, 2},
                  {"open", NoiseBurst(11, 0.28, 5000, 0.12, 0.08, 0.7f), 0, 2},
                  {"hover", Blip(3000, 3000, 0.018, 0.35f), 0, 2},
                  {"confirm", Blip(660, 990, 0.16, 0.6f), 0, 2},
                  {"back", Blip(990, 600, 0.16, 0.6f), 0, 2}}});
    {
        Buf open = s.back().sounds[1].samples;
        Mix(open, Blip(880, 1320, 0.08, 0.3f), 0.05);
        s.back().sounds[1].samples = open;
    }
    // 2: the 3D menus' buttons (off, on).
    s.push_back({"menu3d",
                 "",
                 "",
                 "",
                 3,
                 {{"toggoff", Blip(900, 500, 0.07, 0.6f), 0, 2}, {"toggon", Blip(500, 900, 0.07, 0.6f), 0, 2}}});
    // 3: ball and referee effects; the numbers are the ones the ball, the
    // pitches and the players play.
    {
        Scene e{"effects", "common", "", "effects", 0, {}};
        Buf special = NoiseBurst(31, 0.45, 6000, 0.25, 0.1, 0.5f);
        Mix(special, Kick(1.0f, 32), 0.22);
        Buf post = Ring({523, 1237, 1968, 2741, 3520}, 0.9, 0.35, 0.9f);
        Mix(post, NoiseBurst(33, 0.02, 8000, 0.0005, 0.004, 0.5f));
        Buf boards = Thump(260, 140, 0.2, 0.05, 0.7f);
        Mix(boards, NoiseBurst(34, 0.06, 1800, 0.001, 0.02, 0.5f));
        Buf net = NoiseBurst(35, 0.5, 4500, 0.06, 0.15, 0.55f);
        Buf tackle = Thump(140, 60, 0.2, 0.06, 0.8f);
        Mix(tackle, NoiseBurst(36, 0.3, 1200, 0.03, 0.1, 0.6f), 0.02);
        // The ball against a body: 19 is the hard hit; 18 and 20 are a
        // softer and a middling one that nothing plays yet.
        Buf bodyHard = Thump(120, 50, 0.22, 0.05, 0.95f);
        Mix(bodyHard, NoiseBurst(44, 0.08, 1500, 0.001, 0.02, 0.7f));
        Buf bodySoft = Thump(150, 70, 0.15, 0.03, 0.5f);
        Mix(bodySoft, NoiseBurst(45, 0.05, 1000, 0.001, 0.012, 0.3f));
        Buf bodyMid = Thump(135, 60, 0.18, 0.04, 0.7f);
        Mix(bodyMid, NoiseBurst(46, 0.06, 1200, 0.001, 0.016, 0.5f));
        Buf triple = Whistle(0.18, 41);
        Mix(triple, Whistle(0.18, 42), 0.3);
        Mix(triple, Whistle(0.9, 43), 0.6);
        e.sounds = {{"bnc_hard", Bounce(95, 3000, 0.03, 21, 0.5f), 0, 2},
                    {"special", special, 0, 1},
                    {"post", post, 0, 2},
                    {"kick_s", Kick(0.3f, 22), 0, 3},
                    {"kick_m", Kick(0.65f, 23), 0, 3},
                    {"kick_h", Kick(1.0f, 24), 0, 3},
                    {"boards", boards, 0, 2},
                    {"bnc_gras", Bounce(70, 900, 0.04, 25, 0.35f), 0, 2},
                    {"bnc_soft", Bounce(65, 700, 0.03, 26, 0.2f), 0, 2},
                    {"bnc_conc", Bounce(110, 4000, 0.025, 27, 0.6f), 0, 2},
                    {"bnc_dirt", Bounce(80, 1500, 0.035, 28, 0.4f), 0, 2},
                    {"bnc_wood", Bounce(150, 2200, 0.05, 29, 0.35f), 0, 2},
                    {"bnc_park", Bounce(72, 1100, 0.04, 30, 0.3f), 0, 2},
                    {"bnc_sand", Bounce(60, 2500, 0.02, 37, 0.5f), 0, 2},
                    {"bnc_mud", Bounce(55, 400, 0.02, 38, 0.3f), 0, 2},
                    {"net", net, 0, 1},
                    {"tackle", tackle, 0, 2},
                    {"body_s", bodySoft, 0, 2},
                    {"body_h", bodyHard, 0, 2},
                    {"body_m", bodyMid, 0, 2},
                    {"whis_s", Whistle(0.3, 39), 0, 1},
                    {"whis_l", Whistle(1.2, 40), 0, 1},
                    {"whis_3", triple, 0, 1}};
        s.push_back(std::move(e));
    }
    // 4: the crowd: out-much groan, near-miss "ooh", goal cheer, the
    // ambience loop the crowd keeps playing, applause.
    {
        // The crowd plays the loop at 8000 Hz (7805 away), so it is made
        // shorter and higher by that ratio: at that rate it is a 2.3 s
        // murmur with its voices around 500 and 1400 Hz.
        constexpr double kLoopRatio = kRate / 8000.0;
        Buf loop = Crowd(51, 2.6 / kLoopRatio, 500 * kLoopRatio, 1400 * kLoopRatio, Flat, 0.5f);
        MakeLoop(loop, 0.3 / kLoopRatio);
        Buf cheer = Crowd(52, 1.8, 750, 1900, Rise, 0.7f);
        Mix(cheer, Crowd(53, 1.8, 900, 2400, Swell, 0.3f));
        Buf applause;
        Noise n(54);
        for (int k = 0; k < 60; ++k) {
            double at = (n.Next() + 1) * 0.75;
            Mix(applause, NoiseBurst(100 + k, 0.04, 5000, 0.001, 0.01, 0.25f), at);
        }
        s.push_back({"crowd",
                     "common",
                     "",
                     "crowd",
                     1,
                     {{"groan", Crowd(55, 1.3, 450, 900, Fall, 0.7f), 0, 1},
                      {"ooh", Crowd(56, 1.0, 350, 800, Swell, 0.7f), 0, 1},
                      {"cheer", cheer, 0, 1},
                      {"crowdlp", loop, 4, 1},
                      {"applause", applause, 0, 1}}});
    }
    // 5-9: the venues' random ambience (airport, bronx, park, port, street).
    {
        Buf jet = Crowd(61, 1.6, 180, 2500, Swell, 0.6f);
        Buf horn = Blip(400, 400, 0.4, 0.35f);
        Mix(horn, Blip(500, 500, 0.4, 0.3f));
        Buf siren;
        for (int k = 0; k < 3; ++k) Mix(siren, Blip(650, 950, 0.3, 0.35f), 0.3 * k);
        Buf birds;
        for (int k = 0; k < 5; ++k) Mix(birds, Blip(3500 + 300 * k, 4600, 0.07, 0.3f), 0.11 * k);
        Buf dog = Thump(420, 300, 0.15, 0.05, 0.5f);
        Mix(dog, Thump(420, 300, 0.15, 0.05, 0.5f), 0.25);
        Buf ship = Blip(110, 105, 1.2, 0.6f);
        Mix(ship, Blip(220, 210, 1.2, 0.2f));
        Buf gull;
        for (int k = 0; k < 3; ++k) Mix(gull, Blip(2200, 1500, 0.18, 0.3f), 0.22 * k);
        Buf traffic = Crowd(62, 1.5, 120, 600, Swell, 0.6f);
        Buf brake = Blip(2500, 2300, 0.5, 0.25f);
        s.push_back({"airport",
                     "airport",
                     "",
                     "ambair",
                     4,
                     {{"jet", jet, 0, 1}, {"chime", Ring({1047, 1319}, 0.8, 0.3, 0.5f), 0, 1}}});
        s.push_back({"bronx", "bronx", "", "ambbronx", 4, {{"horn", horn, 0, 1}, {"siren", siren, 0, 1}}});
        s.push_back({"park", "park", "", "ambpark", 4, {{"birds", birds, 0, 1}, {"dog", dog, 0, 1}}});
        s.push_back({"port", "port", "", "ambport", 4, {{"ship", ship, 0, 1}, {"gulls", gull, 0, 1}}});
        s.push_back({"street", "street", "", "ambstrt", 4, {{"traffic", traffic, 0, 1}, {"brake", brake, 0, 1}}});
    }
    // 10: commentary lines, wordless but voiced: one phrase shape per family
    // of lines (goals, groans, restarts, fouls, periods, the end, near
    // misses, shots, passes, tackles, players' shouts, chances), each clip a
    // variation of its family's shape. The commentary table names them by
    // number, so the order is fixed.
    {
        Scene c{"comment", "common", "", "comment", 2, {}};
        struct Family {
            const char* name;
            int clips;
            std::vector<std::pair<double, double>> vowels;  // (vowel, until s)
            double len, p0, p1;
            int32_t instances;  // players' shouts may sound on several voices at once
        };
        const Family families[] = {
            {"goal", 2, {{0, 0.25}, {0, 0.9}, {3, 1.2}}, 1.2, 150, 260, 1},
            {"groan", 3, {{3, 0.5}}, 0.5, 130, 85, 2},
            {"rest", 2, {{1, 0.15}, {4, 0.35}}, 0.35, 160, 140, 1},
            {"foul", 3, {{4, 0.12}, {0, 0.4}}, 0.4, 210, 150, 1},
            {"per", 2, {{2, 0.2}, {0, 0.45}, {1, 0.7}}, 0.7, 140, 120, 1},
            {"end", 3, {{0, 0.3}, {2, 0.6}, {3, 0.9}}, 0.9, 170, 100, 1},
            {"near", 3, {{2, 0.6}}, 0.6, 120, 220, 1},
            {"shot", 3, {{4, 0.1}, {0, 0.3}}, 0.3, 180, 240, 1},
            {"pass", 3, {{1, 0.15}, {3, 0.3}}, 0.3, 150, 165, 1},
            {"tack", 3, {{0, 0.1}, {2, 0.3}}, 0.3, 190, 120, 1},
            {"ouch", 4, {{0, 0.25}}, 0.25, 240, 180, 3},
            {"chnc", 2, {{4, 0.2}, {1, 0.4}, {0, 0.55}}, 0.55, 150, 200, 1},
        };
        static char names[64][9];
        int k = 0;
        for (const Family& f : families) {
            for (int v = 0; v < f.clips; ++v, ++k) {
                // Each clip of a family: a little longer and lower or higher.
                const double stretch = 1.0 + 0.12 * v, shift = 1.0 + (v % 2 ? -0.08 : 0.1) * (v + 1) / 2.0;
                std::vector<std::pair<double, double>> vowels;
                for (auto [vowel, until] : f.vowels) vowels.push_back({vowel + v, until * stretch});
                std::snprintf(names[k], sizeof names[k], "%s_%c", f.name, 'a' + v);
                c.sounds.push_back(
                    {names[k], Voice(vowels, f.len * stretch, f.p0 * shift, f.p1 * shift, 0.8f), 0, f.instances});
            }
        }
        s.push_back(std::move(c));
    }
    // 11: the stadium's announcer chime; 12: its chants; 13: the bronx
    // scenery crash.
    Buf dingdong = Ring({784, 1568}, 0.6, 0.3, 0.6f);
    Mix(dingdong, Ring({622, 1244}, 0.9, 0.4, 0.6f), 0.45);
    s.push_back({"stadium", "quenorgard", "", "", 4, {{"dingdong", dingdong, 0, 1}}});
    {
        Buf chant1, chant2;
        for (int k = 0; k < 5; ++k) {
            double at = k < 2 ? 0.4 * k : 0.8 + 0.2 * (k - 2);
            Mix(chant1, NoiseBurst(70 + k, 0.06, 6000, 0.001, 0.015, 0.5f), at);
        }
        Mix(chant1, Crowd(75, 1.0, 400, 800, Swell, 0.5f), 1.4);
        Mix(chant2, Crowd(76, 0.8, 700, 1200, Swell, 0.5f));
        Mix(chant2, Crowd(77, 0.8, 500, 900, Swell, 0.5f), 0.8);
        s.push_back({"chants", "quenorgard", "", "chants", 1, {{"chant1", chant1, 0, 1}, {"chant2", chant2, 0, 1}}});
    }
    {
        Buf crash = Ring({180, 430, 977, 1530, 2210}, 0.7, 0.2, 0.7f);
        Mix(crash, NoiseBurst(80, 0.5, 5000, 0.001, 0.12, 0.6f));
        s.push_back({"scenery", "bronx", "", "", 4, {{"crash", crash, 0, 1}}});
    }
    return s;
}

// The sound animations, by table id: 1-2 the crowd's chants, 3-8 the
// referee's whistles (the match starts ids 3-8 by whistle kind: restart,
// stoppage, half time, end, penalty, goal), then the venues' clock-driven
// ambience. Scene numbers are the ones Scenes() gives: 3 effects (21 short
// whistle, 22 long, 23 triple), 11 the stadium chime, 12 chants, 13 the
// bronx crash.
struct AnimKey {
    uint32_t time, op, obj;
    int32_t arg;
};
struct AnimDef {
    const char* file;
    const char* context;
    uint32_t scene;
    uint32_t autoStart;
    std::vector<SndAnimObject> objs;
    std::vector<AnimKey> keys;
};

std::vector<AnimDef> SoundAnims() {
    auto obj = [](uint32_t sound, uint32_t volume, uint32_t target) {
        return SndAnimObjectMake(sound, "", volume, target, 0, 0, 0);
    };
    return {
        // Chants swell in and die away.
        {"chant1", "common", 12, 0, {obj(1, 30, 90)}, {{0, 3, 0, 600}, {1700, 5, 0, 0}, {1800, 2, 0, 700}}},
        {"chant2", "common", 12, 0, {obj(2, 30, 85)}, {{0, 3, 0, 400}, {1300, 5, 0, 0}, {1400, 2, 0, 500}}},
        // Whistles.
        {"whis_rst", "common", 3, 0, {obj(21, 100, 100)}, {{0, 3, 0, 0}}},
        {"whis_stp", "common", 3, 0, {obj(21, 100, 100), obj(21, 100, 100)}, {{0, 3, 0, 0}, {6, 6, 0, 1}}},
        {"whis_ht", "common", 3, 0, {obj(22, 100, 100), obj(22, 100, 100)}, {{0, 3, 0, 0}, {0, 6, 0, 1}}},
        {"whis_end", "common", 3, 0, {obj(23, 100, 100)}, {{0, 3, 0, 0}}},
        {"whis_pen", "common", 3, 0, {obj(21, 100, 100), obj(22, 100, 100)}, {{0, 3, 0, 0}, {0, 6, 0, 1}}},
        {"whis_gol", "common", 3, 0, {obj(22, 100, 0)}, {{0, 3, 0, 0}, {800, 2, 0, 400}}},
        // Venue ambience on the sound clock: each runs its keys and starts
        // over when done.
        {"amb_gard", "quenorgard", 11, 1, {obj(1, 70, 70)}, {{9000, 3, 0, 0}, {40000, 7, 0, 0}}},
        {"amb_brnx", "bronx", 13, 1, {obj(1, 60, 60)}, {{15000, 3, 0, 0}, {55000, 7, 0, 0}}},
    };
}

bool WriteSoundAnims(const std::string& dir) {
    std::vector<SndListName> table;
    for (const AnimDef& a : SoundAnims()) {
        SndAnimHead head{static_cast<uint32_t>(a.keys.size()), static_cast<uint32_t>(a.objs.size()), a.autoStart, 0,
                         a.scene};
        std::vector<SndAnimKey> keys;
        for (const AnimKey& k : a.keys) keys.push_back({k.time, k.op, k.obj, k.arg});
        if (!SndAnimWrite(a.file, head, a.objs.data(), keys.data())) return false;
        SndListName ln;
        SndNameSet(&ln, a.file, a.context, "");
        table.push_back(ln);
    }
    SndListWrite((dir + "/sndantbl.slt").c_str(), table);
    return true;
}

bool WriteSounds(const std::string& root) {
    const std::string dir = root + "/data/sounds";
    if (!MkDataMakeDirs(dir)) return false;
    // The scene writers place their files under DataRoot.
    std::snprintf(DataRoot, sizeof DataRoot, "%s", root.c_str());

    std::vector<SndListName> table;
    for (const Scene& sc : Scenes()) {
        std::vector<SndInfo> infos;
        std::vector<PkMemberData> members;
        for (const Sound& snd : sc.sounds) {
            infos.push_back(SndInfoMake(snd.name, sc.group, snd.flags, snd.maxInstances));
            std::vector<uint8_t> image = Wave(snd.samples);
            if (sc.pack[0]) {
                members.push_back({std::string(snd.name) + ".wav", std::move(image)});
            } else if (!SndWavWriteFile((dir + "/" + snd.name + ".wav").c_str(), image)) {
                return false;
            }
        }
        if (sc.pack[0] && !PkPackWrite((dir + "/" + sc.pack + ".dat").c_str(), std::move(members))) return false;
        SndScnWrite(sc.file, sc.pack, "data\\sounds", infos);
        SndListName ln;
        SndNameSet(&ln, sc.file, sc.context, sc.linked);
        table.push_back(ln);
    }
    SndListWrite((dir + "/sndscntb.slt").c_str(), table);
    return WriteSoundAnims(dir);
}

MkDataWriter reg("sounds", WriteSounds);
}  // namespace

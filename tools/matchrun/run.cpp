// The headless match loop of matchrun.
#include "matchrun/run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "BallMote/BControl.h"
#include "BallMote/ballmote.h"
#include "BallMote/ballobject.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmpitch.h"
#include "ai/ai.h"
#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fade.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/material.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "engine/menutext.h"
#include "engine/numsettings.h"
#include "engine/recorder.h"
#include "engine/screenshot.h"
#include "engine/setgraph.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/tmdict.h"
#include "engine/winmain.h"
#include "input/Totinput.h"
#include "input/input.h"
#include "match/banner.h"
#include "match/camera.h"
#include "match/devsel.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/kit.h"
#include "match/lineup.h"
#include "match/match.h"
#include "match/movesearch.h"
#include "match/playermodel.h"
#include "match/profile.h"
#include "match/teamdb.h"
#include "matchrun/bodycheck.h"
#include "matchrun/limbcheck.h"
#include "matchstate/match_state.h"
#include "mkdata/run_mkdata.h"
#include "platform/dinput.h"
#include "platform/inputscript.h"
#include "platform/mmsystem.h"
#include "platform/platfile.h"
#include "platform/sndmix.h"
#include "platform/win32.h"
#include "rules/comment.h"
#include "rules/crowd.h"
#include "rules/driver.h"
#include "rules/restart.h"
#include "rules/stats.h"
#include "rules/touch.h"
#include "simulation/simulation.h"
#include "sound/sndsuppl.h"

namespace {

constexpr uint32_t kFrameMs = 20;
constexpr const char* kVenue = "park";

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The registry's data tree, or the default data written beside the program's
// mkdata into a temporary folder (removed again by the caller).
bool FindData(std::string& root, bool& temporary) {
    temporary = false;
    RegTableLoad("Quenor Demo");
    const int32_t i = RegValueFind("Path");
    if (i >= 0) {
        root = RegValues[i].data;
        if (FileExists(root + "/data/models/anim.dat")) return true;
    }
    root = MkdataTempTree("quenor_matchrun");
    temporary = !root.empty();
    return temporary;
}

// The default match's kits, and a face and skin of his own for everyone;
// a competition's match and two database teams keep their line-up.
void DefaultLooks() {
    LineupKitReset();
    for (int32_t j = 0; j < NUM_FOOTBALLERS; ++j) {
        Footballers.Profiles[j].FaceNumber = int8_t(j);
        Footballers.Profiles[j].ModelVariant = int8_t(j % 2);
    }
}

// Joysticks and gamepads play slots 0, 4, 1, 5, 2, 6 in channel order;
// without any, the keyboard plays slot 0. The match's start places them on
// the order rows as the device screens leave them and binds the slots from
// those rows.
MatchDeviceBinding RunDevices() {
    static constexpr int32_t kSlots[6] = {0, 4, 1, 5, 2, 6};
    MatchDeviceBinding devices;
    devices.from = MatchDevices::Placed;
    int32_t used = 0, keyboard = -1;
    for (int32_t ch = 0; ch < TotInputChannelCount() && ch < DEVSEL_MAX_CHANNELS; ++ch) {
        const uint8_t kind = vTotInpChn[ch].Kind;
        if ((kind == 4 || kind == 5) && used < 6) devices.channel[kSlots[used++]] = ch;
        if (kind == 1 && keyboard < 0) keyboard = ch;
    }
    if (used == 0 && keyboard >= 0) devices.channel[0] = keyboard;
    return devices;
}

void Fixed(std::ostream& o, float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", double(v));
    // "-0.000" and "0.000" are one value.
    o << (std::string(buf) == "-0.000" ? "0.000" : buf);
}

// "p<slot><tail>", built by appending: GCC's optimiser warned of overlapping
// copies in the inlined insert that "p" + std::string makes.
std::string SlotColumn(int32_t slot, const char* tail) {
    std::string name = "p";
    name += std::to_string(slot);
    name += tail;
    return name;
}

}  // namespace

std::vector<CsvColumn> MatchRunColumns(const int32_t* frame) {
    std::vector<CsvColumn> c;
    c.push_back({"frame", [frame](std::ostream& o) { o << *frame; }});
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        const std::string p = SlotColumn(s, "_");
        c.push_back({p + "state", [s](std::ostream& o) { o << PlayerFrame.PlayerMatches[s].state; }});
        c.push_back({p + "mode", [s](std::ostream& o) { o << PlayerFrame.ControlMode[s]; }});
        c.push_back({p + "x", [s](std::ostream& o) { Fixed(o, PlayerBodies[s].Rec.X); }});
        c.push_back({p + "z", [s](std::ostream& o) { Fixed(o, PlayerBodies[s].Rec.Z); }});
        c.push_back({p + "heading", [s](std::ostream& o) { Fixed(o, WrapAngle(PlayerBodies[s].Rec.Heading)); }});
        c.push_back({p + "row", [s](std::ostream& o) { o << int(PlayerBodies[s].Rec.Row); }});
        c.push_back({p + "kick", [s](std::ostream& o) { o << Kicks.KickRecords[s].kind; }});
        // The contact move being played, -1 none.
        c.push_back({p + "move", [s](std::ostream& o) {
                         const uint32_t st = PlayerFrame.PlayerMatches[s].state;
                         o << (st == PS_MOVE || st == PS_KEEPER_MOVE ? MoveSearches.MoveSearchRecords[s].move : -1);
                     }});
    }
    c.push_back({"ball_state", [](std::ostream& o) { o << Ball.state; }});
    c.push_back({"ball_owner", [](std::ostream& o) { o << int(BallControl.BallOwner); }});
    c.push_back({"ball_x", [](std::ostream& o) { Fixed(o, Ball.pos[0]); }});
    c.push_back({"ball_y", [](std::ostream& o) { Fixed(o, Ball.pos[1]); }});
    c.push_back({"ball_z", [](std::ostream& o) { Fixed(o, Ball.pos[2]); }});
    c.push_back({"state", [](std::ostream& o) { o << MatchFlow.MatchStateCur; }});
    c.push_back({"period", [](std::ostream& o) { o << MatchFlow.MatchPeriod; }});
    c.push_back({"clock_ms", [](std::ostream& o) {
                     o << (PeriodClock.MatchClock.hours * 3600 + PeriodClock.MatchClock.minutes * 60 +
                           PeriodClock.MatchClock.seconds) *
                                  1000 +
                              PeriodClock.MatchClock.milliseconds;
                 }});
    c.push_back({"score0", [](std::ostream& o) { o << TeamStats[0].goals; }});
    c.push_back({"score1", [](std::ostream& o) { o << TeamStats[1].goals; }});
    c.push_back({"ball_launch", [](std::ostream& o) { o << BallControl.BallLastLaunch; }});
    c.push_back({"crowd_state", [](std::ostream& o) { o << crowd.state; }});
    c.push_back({"crowd_volume", [](std::ostream& o) { o << crowd.volume; }});
    c.push_back({"comments", [](std::ostream& o) {
                     const char* sep = "";
                     for (int32_t v = 0; v < COMMENT_VOICES; ++v) {
                         if (CommentPlayedNow[v] < 0) continue;
                         o << sep << v << ":" << CommentPlayedNow[v];
                         sep = " ";
                     }
                 }});
    // The input channel playing each slot, -1 a computer player.
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s)
        c.push_back({SlotColumn(s, "_channel"), [s](std::ostream& o) { o << SlotDeviceChannel(s); }});
    // The frame's touch events as the rules recorded them ("slot:kind:class",
    // the class word in hex, space-separated), and the last kicker after them.
    c.push_back({"touches", [](std::ostream& o) {
                     const char* sep = "";
                     for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
                         const PlayerRuleState& r = PlayerRules[s];
                         if (r.sinceTouch != 0.0f || r.lastTouch.kind == PACT_NOTHING) continue;
                         char buf[48];
                         std::snprintf(buf, sizeof buf, "%s%d:%u:%x", sep, int(s), unsigned(r.lastTouch.kind),
                                       unsigned(r.lastTouch.classWord));
                         o << buf;
                         sep = " ";
                     }
                 }});
    c.push_back({"last_kicker", [](std::ostream& o) { o << Possession.lastKicker; }});
    // The passes counted so far, and those that reached a mate, per team.
    for (int32_t t = 0; t < 2; ++t) {
        const std::string n = std::to_string(t);
        c.push_back({"passes" + n, [t](std::ostream& o) { o << TeamStats[t].passes; }});
        c.push_back({"passes_ok" + n, [t](std::ostream& o) { o << TeamStats[t].passesOK; }});
    }
    // The active camera, its yaw and the point it looks at on the pitch.
    c.push_back({"camera", [](std::ostream& o) { o << CameraHost.Current; }});
    c.push_back({"camera_yaw", [](std::ostream& o) { Fixed(o, Cam.Yaw); }});
    c.push_back({"look_x", [](std::ostream& o) { Fixed(o, Cam.LookAt[0]); }});
    c.push_back({"look_z", [](std::ostream& o) { Fixed(o, Cam.LookAt[2]); }});
    return c;
}

namespace {
// The teams of the run's line-up, -1 for the plain one.
int32_t gRunTeams[2] = {-1, -1};
}  // namespace

void MatchRunPrintStats(std::ostream& o) {
    struct Row {
        const char* name;
        int32_t TeamStatsRecord::*field;
    };
    static constexpr Row kRows[] = {
        {"goals", &TeamStatsRecord::goals},
        {"shots on goal", &TeamStatsRecord::shotsOnGoal},
        {"super shots", &TeamStatsRecord::superShots},
        {"saves", &TeamStatsRecord::saves},
        {"corner kicks", &TeamStatsRecord::cornerKicks},
        {"free kicks", &TeamStatsRecord::freeKicks},
        {"penalty kicks", &TeamStatsRecord::penaltyKicks},
        {"fouls", &TeamStatsRecord::fouls},
        {"passes", &TeamStatsRecord::passes},
        {"passes completed", &TeamStatsRecord::passesOK},
        {"stolen balls", &TeamStatsRecord::stolenBalls},
        {"assists", &TeamStatsRecord::assists},
    };
    char line[160];
    o << (MatchFlow.MatchStateCur == MATCH_END ? "statistics at the end of the match\n"
                                               : "statistics, the match not ended\n");
    if (gRunTeams[0] >= 0)
        std::snprintf(line, sizeof line, "%-18s %8s %8s\n", "", TeamTables.TeamTable[gRunTeams[0]].name,
                      TeamTables.TeamTable[gRunTeams[1]].name);
    else std::snprintf(line, sizeof line, "%-18s %8s %8s\n", "", "team 0", "team 1");
    o << line;
    for (const Row& r : kRows) {
        std::snprintf(line, sizeof line, "%-18s %8d %8d\n", r.name, TeamStats[0].*r.field, TeamStats[1].*r.field);
        o << line;
    }
    auto ms = [](const GameClock& c) {
        return int64_t(c.hours * 3600 + c.minutes * 60 + c.seconds) * 1000 + c.milliseconds;
    };
    std::snprintf(line, sizeof line, "%-18s %8lld %8lld\n", "attacking ms", (long long)ms(TeamStats[0].offensiveTime),
                  (long long)ms(TeamStats[1].offensiveTime));
    o << line;
    for (int32_t t = 0; t < 2; ++t) {
        const int32_t n = std::min(TeamStats[t].goals, MAX_SCORERS);
        for (int32_t i = 0; i < n; ++i) {
            const ScorerEntry& e = TeamStats[t].scorers[i];
            std::snprintf(line, sizeof line, "goal team %d: footballer %d kind %d period %d at %lld ms\n", int(t),
                          int(e.footballer), int(e.goalKind), int(e.period), (long long)ms(e.time));
            o << line;
        }
    }
    o << "place row goals own super shots fouls assists saves conceded stolen passes completed match-goals\n";
    for (int32_t p = 0; p < NUM_LINEUP_PLACES; ++p) {
        const int32_t row = Lineup.PlayerIndex[p];
        if (row < 0 || row >= NUM_PLAYER_RECORDS) continue;
        const int32_t* f = Lineup.PlayerStats[row];
        std::snprintf(line, sizeof line, "%5d %3d %5d %3d %5d %5d %5d %7d %5d %8d %6d %6d %9d %11d\n", int(p), int(row),
                      f[PSTAT_GOALS], f[PSTAT_OWN_GOALS], f[PSTAT_SUPER_SHOTS], f[PSTAT_SHOTS_ON_GOAL], f[PSTAT_FOULS],
                      f[PSTAT_ASSISTS], f[PSTAT_SAVES], f[PSTAT_GOALS_CONCEDED], f[PSTAT_STOLEN_BALLS], f[PSTAT_PASSES],
                      f[PSTAT_PASSES_OK], MatchScorers[p].goals);
        o << line;
    }
}

// What the set-up leaves for the frames and the tear-down.
namespace {
struct RunResources {
    std::string root;
    bool temporary = false;
    int32_t sound = 0;
} Run;
// A run of several matches writes the default data once and keeps it until
// its last match is over.
struct KeptData {
    bool keep = false;
    std::string root;
    bool temporary = false;
} Kept;

void RemoveData(const std::string& root) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    if (ec) std::fprintf(stderr, "matchrun: could not remove %s: %s\n", root.c_str(), ec.message().c_str());
}
}  // namespace

void (*MatchRunBeforeStart)(const MatchSetup& setup) = nullptr;

int MatchRunSetUp(uint32_t seed, std::string& error, bool keepCompetition, const int32_t* teams, MatchRunKind kind) {
    Run = RunResources{};
    gRunTeams[0] = gRunTeams[1] = -1;
    if (Kept.keep && !Kept.root.empty()) {
        Run.root = Kept.root;
        Run.temporary = Kept.temporary;
    } else if (!FindData(Run.root, Run.temporary)) {
        error = "no data tree: set the registry's \"Path\" or build mkdata beside matchrun";
        return 1;
    }
    if (Kept.keep) {
        Kept.root = Run.root;
        Kept.temporary = Run.temporary;
    }
    ScreenWidth = 640;
    ScreenHeight = 480;
    std::snprintf(DataRoot, sizeof DataRoot, "%s", Run.root.c_str());
    std::snprintf(ModelsDir, sizeof ModelsDir, "%s/data/models/", Run.root.c_str());
    std::snprintf(AnimDatPath, sizeof AnimDatPath, "%s/data/models/anim.dat", Run.root.c_str());
    std::snprintf(TextureDir, sizeof TextureDir, "%s/data/texture_3d/", Run.root.c_str());
    GameDrive = ModelsDir[0];
    PlatClockUseDriven(1000, kFrameMs);
    // The input, the viewer's requests and the display's records start
    // afresh (the cameras with the viewers' start, below); the simulation's own
    // folders start with the match (MatchStart). The venue then loads the overlays.
    InputReset();
    ViewerRequestsReset();
    FadeReset();
    HudBannerReset();

    SceneInit();
    AnimResetPlayers();
    AnimLoadList(AnimDatPath);
    SceneMarkBase();
    if (Graph3DInit(PlatMainWindow()) != 1) {
        error = "no 3D device";
        return 1;
    }
    if (!keepCompetition) {
        // The options as a fresh install has them (a draw ends the match).
        MatchOptionsReset();
        // The game's PENALTY mode: the rules start the match as a shoot-out
        // and the ball lies on the spot.
        if (kind.shootout) LiveSetup.gameMode = GAME_MODE_PENALTY;
        if (kind.drawsOff) LiveSetup.options.levelScoreEnds = 0;
        if (kind.goldenGoal) LiveSetup.options.goldenGoal = 1;
        // No competition owns the statistics here: each run starts them clear.
        LineupReset();
        FootballerProfilesReset();
    }
    if (teams) {
        // The databases as the start screen loads them, the team names from
        // the menu texts; the line-up comes before the venue, which dresses
        // the footballers in its kits, faces and bodies.
        LanguageIndex = 1;
        LoadMenuTable(LanguageIndex, 1000);
        DbTablesReset();
        PlayerDbLoad();
        TeamDbLoad();
        TeamCapDbLoad();
        TeamTactDbLoad();
        TeamLineupBuild(teams[0], teams[1], LiveSetup);
        gRunTeams[0] = teams[0];
        gRunTeams[1] = teams[1];
    }
    // The scene as the viewers' 3D start leaves it.
    SceneStart();
    if (!keepCompetition && !teams) DefaultLooks();
    MatchSetup setup = LiveSetup;
    setup.seed = seed;
    MatchVenueSet(setup, kVenue, "park\\park.agt", "Player_Reference.agt");
    if (!MatchLoad(setup)) {
        error = "the player model is missing";
        return 1;
    }
    // The viewers' start: the cameras afresh, side camera A placed around
    // the ball's camera target (human control steers by the camera), and
    // the light set the overlays are lit by (the runner draws the match
    // without them; the rules' banner came with the venue).
    MatchViewStart(CameraHost.Target);
    Run.sound = SndStartup(nullptr);
    FrameMs = float(kFrameMs);
    FrameSeconds = float(kFrameMs) / 1000.0f;
    InputInitParams params = {nullptr, nullptr, 640, 480};
    TotInputInit(1, &params);
    setup.devices = RunDevices();
    // The game's own start of a match, seeded with the run's seed (the
    // viewers seed from the clock).
    if (MatchRunBeforeStart) MatchRunBeforeStart(setup);
    MatchStart(setup);
    // The match viewer's recording: the last 300 frames kept for a replay.
    RecInit();
    RecStart();
    return 0;
}

bool MatchRunGoesOn(int32_t frame) {
    return frame <= kMatchRunDefaultFrames ||
           (MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT && frame <= 4 * kMatchRunDefaultFrames);
}

void MatchRunFrame(int32_t frame) {
    MatchRunPlay(frame);
    SceneFrameClose();
}

void MatchRunReplayFrame() {
    SceneMenuFrameBegin();
    SceneRenderRoot();
    RecPlayFrame(1);
    AnimStepAll();
}

void MatchRunPlay(int32_t frame) {
    // The game's loop: the frame time, the sound's tick, the input, then the
    // screen's frame.
    PlatInputScriptFrame(frame);
    FrameMs = float(kFrameMs);
    FrameSeconds = float(kFrameMs) / 1000.0f;
    if (Run.sound) SndTick();
    TotInputUpdate();
    // No viewer screen here: its requests are answered as it would.
    ViewerHeadlessFrame();
    MatchSimulationFrame(true);
}

void MatchRunTearDown() {
    MatchEnd();
    if (Run.sound) SndShutdown();
    TotInputShutdown();
    PlatInputScriptClear();
    SceneFreeToBase();
    Graph3DRelease();
    SceneExit();
    MaterialsFreeAll();
    TexturesFreeAll();
    if (Run.temporary && !Kept.keep) RemoveData(Run.root);
    Run = RunResources{};
}

namespace {
// A 64-bit mix of the seed: a seed of 0 still gives a varied stream.
uint64_t RandomStart(uint32_t seed) { return 0x9E3779B97F4A7C15ull * (uint64_t(seed) + 1); }
uint32_t RandomNext(uint64_t& state, uint32_t n) {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return uint32_t((state * 0x2545F4914F6CDD1Dull) >> 33) % n;
}
}  // namespace

// Each pad draws its changes in turn from one stream: pad 0 all of its run,
// then pad 1 from where pad 0 left the stream, and so on. The later pads'
// starting points are found by drawing through the earlier pads' runs
// without keeping their events.
MatchRunRandomPads::MatchRunRandomPads(uint32_t seed, int32_t frames) : frames_(frames) {
    uint64_t state = RandomStart(seed);
    for (Pad& pad : pads_) {
        pad.state = state;
        pad.next = 1 + int32_t(RandomNext(pad.state, 25));
        // Run a copy through the whole of this pad's changes.
        uint64_t run = pad.state;
        for (int32_t f = pad.next; f <= frames_; f += 5 + int32_t(RandomNext(run, 60))) {
            RandomNext(run, 2001);
            RandomNext(run, 2001);
            if (RandomNext(run, 4) == 0) {
                RandomNext(run, 4);
                RandomNext(run, 20);
            }
        }
        state = run;
    }
}

void MatchRunRandomPads::Frame(int32_t frame, const std::function<void(const Event&)>& apply) {
    for (int32_t p = 0; p < 6; ++p) {
        Pad& pad = pads_[p];
        // Releases drawn earlier come first, in the order they were drawn.
        size_t kept = 0;
        for (size_t i = 0; i < pad.ups.size(); ++i) {
            if (pad.ups[i].frame == frame) apply(Event{p, Event::Up, pad.ups[i].button, 0});
            else pad.ups[kept++] = pad.ups[i];
        }
        pad.ups.resize(kept);
        if (frame != pad.next || frame > frames_) continue;
        const int32_t x = int32_t(RandomNext(pad.state, 2001)) - 1000;
        const int32_t y = int32_t(RandomNext(pad.state, 2001)) - 1000;
        apply(Event{p, Event::Axes, x, y});
        if (RandomNext(pad.state, 4) == 0) {
            const int32_t b = int32_t(RandomNext(pad.state, 4));
            apply(Event{p, Event::Down, b, 0});
            pad.ups.push_back({frame + 1 + int32_t(RandomNext(pad.state, 20)), b});
        }
        pad.next += 5 + int32_t(RandomNext(pad.state, 60));
    }
}

void MatchRunRandomPads::Apply(const Event& e) {
    if (e.kind == Event::Axes) PlatInputJoyAxes(e.pad, e.a, e.b);
    else PlatInputJoyButton(e.pad, e.a, e.kind == Event::Down);
}

void MatchRunShotCamera() {
    MathTablesInit();
    float eye[3] = {0.0f, 1500.0f, -700.0f};
    float dir[3] = {0.0f, -1500.0f, 700.0f};
    CameraLookAt(eye, 0, 0, 0, dir);
    ProjectionSet(50.0f, 160000.0f, 0.55f);
}

bool MatchRunScreenOf(const float* point, int32_t* x, int32_t* y) {
    const float w[4] = {point[0], point[1], point[2], 1.0f};
    float v[4];
    VectorTransform(w, &ViewMatrix[0][0], v);
    if (v[2] <= NearZ) return false;
    const float sx = v[0] * ProjMatrix[0][0] / v[2], sy = v[1] * ProjMatrix[1][1] / v[2];
    *x = int32_t(std::lround(ScreenWidth / 2 + ScreenWidth / 2 * sx));
    *y = int32_t(std::lround(ScreenHeight / 2 - ScreenWidth / 2 * sy));
    return true;
}

int MatchRunShot(const std::string& path) {
    // The shot's fixed view lasts for the shot only: the match goes on under
    // the camera's own view and projection.
    float view[4][4], at[3], a, b, c, front, back, field;
    std::memcpy(view, ViewMatrix, sizeof view);
    CameraGetState(nullptr, at, &a, &b, &c);
    ProjectionGet(&front, &back, &field);
    MatchRunShotCamera();
    SceneRecordFrame();
    const int err = ScreenshotWrite(DDraw3D, path.c_str(), PrimarySurface);
    std::memcpy(ViewMatrix, view, sizeof view);
    CameraSetState(at, a, b, c);
    ProjectionSet(front, back, field);
    return err;
}

namespace {
// Why an output could not be written: the file and the system's reason.
std::string CannotWrite(const std::string& name, int err) {
    return "cannot write " + name + (err ? std::string(": ") + std::strerror(err) : std::string());
}
}  // namespace

int MatchRun(const MatchRunOptions& options, std::string& error) {
    // The script is checked before anything is set up; random input is
    // drawn frame by frame as the match plays.
    const int32_t limit = options.frames > 0 ? options.frames : 4 * kMatchRunDefaultFrames;
    std::unique_ptr<MatchRunRandomPads> pads;
    if (options.randomInput)
        pads = std::make_unique<MatchRunRandomPads>(options.seed, std::min(limit, kMatchRunDefaultFrames));
    if (!PlatInputScriptParse(pads ? MatchRunRandomPads::kDevices : options.script, error)) return 2;

    std::ofstream file;
    if (!options.csvPath.empty()) {
        file.open(options.csvPath, std::ios::binary | std::ios::trunc);
        if (!file) {
            error = "cannot write " + options.csvPath;
            return 2;
        }
    }
    std::ostream& out = options.csvPath.empty() ? std::cout : file;
    std::ofstream limbsFile;
    std::unique_ptr<LimbRecorder> limbs;
    if (!options.limbsPath.empty()) {
        limbsFile.open(options.limbsPath, std::ios::binary | std::ios::trunc);
        if (!limbsFile) {
            error = "cannot write " + options.limbsPath;
            return 2;
        }
        limbs = std::make_unique<LimbRecorder>(limbsFile);
    }
    const std::string csvName = options.csvPath.empty() ? "standard output" : options.csvPath;
    if (options.shotEvery > 0) {
        struct stat st {};
        if (::stat(options.shotDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            error = "no folder " + options.shotDir + " for the screenshots";
            return 2;
        }
    }

    // The mixer writes what it mixes to this file from the sound start-up on.
    if (!options.wavPath.empty()) {
        if (!std::ofstream(options.wavPath, std::ios::binary | std::ios::trunc)) {
            error = "cannot write " + options.wavPath;
            return 2;
        }
        ::setenv("QUENOR_SOUND_OUT", options.wavPath.c_str(), 1);
    }
    if (!options.recSave.empty() && !std::ofstream(options.recSave, std::ios::binary | std::ios::trunc)) {
        error = "cannot write " + options.recSave;
        return 2;
    }
    if (const int rc = MatchRunSetUp(options.seed, error, false, options.teams[0] >= 0 ? options.teams : nullptr,
                                     {options.shootout, options.drawsOff, options.goldenGoal}))
        return rc;
    const bool match = options.recLoad.empty();
    if (!match) {
        // A saved ring instead of a match.
        static uint8_t user[L_RECORD_BUFFER];
        RecStop();
        const size_t said = PlatDebugCapture().size();
        if (!RecLoadFromPath(options.recLoad.c_str(), user)) {
            // The reason: the open's, or the line the recorder's check wrote.
            const int err = PlatFileOpenError();
            std::string why = err ? PlatErrorText(err) : "damaged";
            const std::string& text = PlatDebugCapture();
            const size_t at = text.size() > said ? text.find("RecLoad: ", said) : std::string::npos;
            if (!err && at != std::string::npos) why = text.substr(at + 9, text.find('\n', at) - at - 9);
            error = "cannot load the recording " + options.recLoad + ": " + why;
            MatchRunTearDown();
            return 2;
        }
        // The venue is loaded: a recording it cannot show is refused here,
        // before a handler would stop the run.
        if (const std::string why = RecSceneCheck(); !why.empty()) {
            error = "cannot play the recording " + options.recLoad + ": " + why;
            MatchRunTearDown();
            return 2;
        }
    }

    // An output that could not be written whole ends the run with code 1:
    // the CSV is checked after every row (a full buffer is flushed there)
    // and at its close, the wave file after every mix, a shot when written.
    int32_t frame = 0, csvError = 0;
    // The first failure is kept; the CSV's reason is taken at once, as the
    // game's own file probes set errno too.
    auto outputsWritten = [&] {
        if (!out && !csvError) csvError = errno ? errno : EIO;
        if (error.empty() && !out) error = CannotWrite(csvName, csvError);
        if (error.empty() && !SndMixWaveError().empty()) error = "cannot write " + SndMixWaveError();
        return error.empty();
    };
    // A screenshot every shotEvery frames, named after its kind and number;
    // true when this frame was drawn.
    auto shot = [&](const char* kind, int32_t n) {
        if (options.shotEvery <= 0 || n % options.shotEvery != 0) return false;
        char name[48];
        std::snprintf(name, sizeof name, "/%s%06d.ppm", kind, int(n));
        if (const int err = MatchRunShot(options.shotDir + name)) error = CannotWrite(options.shotDir + name, err);
        return true;
    };
    const std::vector<CsvColumn> columns = MatchRunColumns(&frame);
    errno = 0;
    for (size_t i = 0; i < columns.size(); ++i) out << (i ? "," : "") << columns[i].name;
    out << "\n";
    bool ended = false;
    for (frame = 1; match && frame <= limit && (options.frames > 0 || MatchRunGoesOn(frame)) && outputsWritten();
         ++frame) {
        if (pads) pads->Frame(frame);
        MatchRunPlay(frame);
        // Drawn for a screenshot or not, the frame is closed alike: the
        // match does not depend on what was drawn.
        if (!shot("frame", frame)) SceneFrameClose();
        if (limbs) limbs->Frame(frame);
        errno = 0;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i) out << ",";
            columns[i].write(out);
        }
        out << "\n";
        // The match ends when its last event is over: the final whistle,
        // the banner and the commentator's last line.
        ended = MatchFlow.MatchStateCur == MATCH_END && EvWork.stateDone;
        if (options.frames == 0 && ended) break;
    }
    errno = 0;
    if (out) out.flush();
    if (out && file.is_open()) file.close();
    if (limbsFile.is_open()) {
        limbsFile.close();
        if (!limbsFile && error.empty()) error = "cannot write " + options.limbsPath;
    }
    if (outputsWritten() && match) MatchRunPrintStats(std::cerr);

    RecStop();
    static const uint8_t kNoUserBlock[L_RECORD_BUFFER] = {};
    if (match && !options.recSave.empty() && error.empty() && !RecSaveToPath(options.recSave.c_str(), kNoUserBlock))
        error = "cannot write " + options.recSave;
    if ((options.replay || !match) && error.empty()) {
        // Replay frame k shows the k-th oldest frame of the ring.
        RecSetReplayMode(1);
        for (int32_t k = 1; k <= Rec.FrameCount && error.empty(); ++k) {
            MatchRunReplayFrame();
            if (!shot("replay", k)) SceneFrameClose();
        }
        RecSetReplayMode(0);
    }

    MatchRunTearDown();
    // The wave file is closed with the sound: a failure there shows now.
    outputsWritten();
    // A match played to its end that the cap stopped has no result.
    if (match && options.frames == 0 && !ended && error.empty())
        error = "the match did not end within " + std::to_string(frame - 1) + " frames";
    return error.empty() ? 0 : 1;
}

// ------------------------------------------------------------------ --seeds

namespace {

double Share(int32_t part, const MatchSummary& s) {
    const int32_t all = s.heldFrames[0] + s.heldFrames[1] + s.heldFrames[2];
    return all > 0 ? double(part) / double(all) : 0.0;
}

// The row's figures in column order.
std::vector<double> Figures(const MatchSummary& s) {
    return {double(s.goals[0]),        double(s.goals[1]),      double(s.shotsOnGoal),     double(s.saves),
            double(s.superShots),      double(s.keeperTouches), double(s.passes),          double(s.passesOK),
            double(s.fouls),           double(s.freeKicks),     double(s.penalties),       double(s.corners),
            double(s.throwIns),        double(s.goalKicks),     Share(s.heldFrames[0], s), Share(s.heldFrames[1], s),
            Share(s.heldFrames[2], s), s.longestRestart * 0.02, s.longestRest * 0.02,      double(s.bodyHits),
            double(s.keeperBodyGoals), double(s.throughBody),   double(s.throughBodyGoals)};
}

void Cells(std::ostream& out, const char* first, const std::vector<double>& v, const char* last) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%-6s", first);
    out << buf;
    for (size_t i = 0; i < v.size(); ++i) {
        // Counts as integers in a match's row; shares and seconds with decimals.
        const bool count = (i < 14 || i > 18) && std::string(first) != "mean";
        if (count) std::snprintf(buf, sizeof buf, " %6d", int(v[i]));
        else std::snprintf(buf, sizeof buf, " %6.2f", v[i]);
        out << buf;
    }
    out << " " << last << "\n";
}

}  // namespace

MatchSummaryRecorder::MatchSummaryRecorder(uint32_t seed) { s_.seed = seed; }

// The posed limbs of every body near the loose ball in one frame.
struct MatchSummaryRecorder::Limbs {
    CheckLimb limbs[NUM_PLAYER_SLOTS][64];
    int32_t count[NUM_PLAYER_SLOTS] = {};
};

// A loose ball, loose before and after the frame, whose sphere (a little
// narrower than the ball, so that a graze is no passage) comes into a body
// in a frame in which nobody played the ball and the body test served nobody:
// a passage through him. Either the ball's move carries it into a limb as
// posed for the frame (moving into it), or a limb arrives on the ball: the
// sphere was clear of his limbs as they stood a frame before and lies in one
// as they stand now. Every body counts, whatever the game's test leaves out,
// and the look is matchrun's own (bodycheck.h): the move is walked every 2
// units against each limb's box; a move longer than any kick's is a ball put
// elsewhere.
void MatchSummaryRecorder::ThroughBodies() {
    constexpr float kCheckRadius = 5.0f, kStep = 2.0f, kLongestMove = 100.0f;
    // No limb of a standing, lying or diving figure reaches this far along
    // the ground from where he stands.
    constexpr float kReach = 250.0f;
    if (!limbsBefore_) limbsBefore_ = std::make_shared<Limbs>(), limbsNow_ = std::make_shared<Limbs>();
    if (!limbBoxes_) limbBoxes_ = std::make_shared<CheckLimbBoxes>();
    Limbs* now = limbsNow_.get();
    for (int32_t& c : now->count) c = 0;
    // In open play only: a restart puts the ball down elsewhere.
    const bool loose = BallControl.BallOwner == -1 && Ball.state < BALL_STATE_HELD &&
                       MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.PlayRunning;
    // A frame in which the ball was played or struck a body is no free
    // move: its way ran to the touch and on from there, not straight.
    bool touched = BallControl.BallContactSlot >= 0;
    for (const PlayerRuleState& r : PlayerRules) touched |= r.sinceTouch == 0.0f && r.lastTouch.kind != PACT_NOTHING;
    const float* from = ballAt_;
    const float d[3] = {Ball.pos[0] - from[0], Ball.pos[1] - from[1], Ball.pos[2] - from[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int32_t s = 0; loose && length <= kLongestMove && s < NUM_PLAYER_SLOTS; ++s) {
        const SceneRecord& r = PlayerBodies[s].Rec;
        // The nearest the move comes to where he stands, along the ground.
        const float gx = d[0], gz = d[2], g2 = gx * gx + gz * gz;
        float u = g2 > 0.0f ? ((r.X - from[0]) * gx + (r.Z - from[2]) * gz) / g2 : 0.0f;
        u = std::min(1.0f, std::max(0.0f, u));
        const float ex = from[0] + gx * u - r.X, ez = from[2] + gz * u - r.Z;
        if (ex * ex + ez * ez > kReach * kReach) continue;
        CheckLimb* limbs = now->limbs[s];
        const int32_t n = now->count[s] = CheckLimbsOf(s, limbs, 64, limbBoxes_.get());
        if (n == 0 || !wasLoose_ || touched) continue;
        // The limbs as they stood a frame ago, where he was near the ball
        // then: each limb moves from that pose to this one over the frame.
        const int32_t before = limbsBefore_->count[s];
        const CheckLimb* was = before == n ? limbsBefore_->limbs[s] : limbs;
        // The limbs move too: the walk's steps are as fine as the farthest
        // any limb origin moved.
        float reach = length;
        for (int32_t l = 0; l < n; ++l) {
            const float* a = was[l].m + 9;
            const float* b = limbs[l].m + 9;
            reach = std::max(reach, std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                              (a[2] - b[2]) * (a[2] - b[2])));
        }
        // A body put elsewhere did not sweep the way between.
        if (reach > kLongestMove) was = limbs, reach = length;
        const int32_t steps = std::max(1, std::min(200, int32_t(std::ceil(reach / kStep))));
        // Each limb's way over the frame, worked out once for all the steps,
        // and only the limbs the ball can come near on it.
        CheckLimbWay ways[64];
        int32_t near = 0;
        for (int32_t l = 0; l < n; ++l) {
            if (!CheckLimbMayMeet(was[l], limbs[l], from, d, kCheckRadius)) continue;
            ways[near++] = CheckLimbWayOf(was[l], limbs[l]);
        }
        // Whether the sphere at step t of the move lies in a limb at step t of
        // its move: the limb posed on its way between its two poses, turning
        // the shorter way round (a foot that turns half round about its own
        // length in a frame does not sweep through the ball beside it).
        auto inside = [&](float t) {
            const float c[3] = {from[0] + d[0] * t, from[1] + d[1] * t, from[2] + d[2] * t};
            for (int32_t l = 0; l < near; ++l) {
                CheckLimb at;
                if (!CheckLimbAt(ways[l], t, &at)) at = *ways[l].now;
                float normal[3];
                if (CheckSphereInLimbs(&at, 1, c, kCheckRadius, normal)) return true;
            }
            return false;
        };
        if (near == 0) continue;
        // Into him: clear of his limbs at one step and in one at the next,
        // whether the ball or the limb made the way.
        bool wasIn = inside(0.0f), entered = false;
        for (int32_t i = 1; i <= steps && !entered; ++i) {
            const bool in = inside(float(i) / float(steps));
            entered = in && !wasIn;
            wasIn = in;
        }
        if (entered) {
            ++s_.throughBody;
            passedThrough_[SlotTeam(s)] = true;
        }
    }
    if (BallControl.BallOwner >= 0 || BallControl.BallContactSlot >= 0) passedThrough_[0] = passedThrough_[1] = false;
    wasLoose_ = loose;
    std::swap(limbsBefore_, limbsNow_);
    std::memcpy(ballAt_, Ball.pos, sizeof ballAt_);
}

void MatchSummaryRecorder::Frame() {
    ++s_.frames;
    ThroughBodies();
    const uint32_t st = MatchFlow.MatchStateCur;
    const int32_t goals = TeamStats[0].goals + TeamStats[1].goals;
    if (goals > prevGoals_) s_.goals[MatchFlow.MatchPeriod <= 0 ? 0 : 1] += goals - prevGoals_;
    prevGoals_ = goals;
    if (st != prevState_ && st == MATCH_THROW_IN) ++s_.throwIns;
    if (st != prevState_ && st == MATCH_GOAL_KICK) ++s_.goalKicks;
    for (int32_t k = 0; k < NUM_PLAYER_SLOTS; ++k) {
        const PlayerRuleState& r = PlayerRules[k];
        if (SlotIsKeeper(k) && r.sinceTouch == 0.0f && r.lastTouch.kind == PACT_DIVE) ++s_.keeperTouches;
    }
    if (BallControl.BallContactSlot >= 0 && BallControl.BallContactSlot < NUM_PLAYER_SLOTS &&
        BallControl.BallContactPart != 0) {
        ++s_.bodyHits;
        if (SlotIsKeeper(BallControl.BallContactSlot))
            keeperHitFrame_[SlotTeam(BallControl.BallContactSlot)] = s_.frames;
    }
    // A goal soon after the ball struck the conceding keeper went in off him.
    constexpr int32_t kOffKeeperFrames = 15;
    for (int32_t t = 0; t < 2; ++t) {
        const int32_t scored = TeamStats[t].goals - teamGoals_[t];
        if (scored > 0 && s_.frames - keeperHitFrame_[1 - t] <= kOffKeeperFrames) s_.keeperBodyGoals += scored;
        if (scored > 0 && passedThrough_[1 - t]) s_.throughBodyGoals += scored;
        teamGoals_[t] = TeamStats[t].goals;
    }
    restartRun_ = !MatchStateIsRestart(st) ? 0 : st == prevState_ ? restartRun_ + 1 : 1;
    s_.longestRestart = std::max(s_.longestRestart, restartRun_);
    if (st == MATCH_NORMAL && MatchFlow.PlayRunning) {
        const int32_t owner = BallControl.BallOwner;
        ++s_.heldFrames[owner < 0 || owner >= NUM_PLAYER_SLOTS ? 2 : SlotTeam(owner)];
        // A loose ball that did not move, whatever its state: against the
        // boards it can flip between flight and dead and go nowhere.
        bool still = owner < 0 && Ball.state < BALL_STATE_HELD;
        for (int k = 0; k < 3; ++k) still = still && std::fabs(Ball.pos[k] - restAt_[k]) < 0.01f;
        restRun_ = still ? restRun_ + 1 : 0;
    } else {
        restRun_ = 0;
    }
    s_.longestRest = std::max(s_.longestRest, restRun_);
    std::memcpy(restAt_, Ball.pos, sizeof restAt_);
    prevState_ = st;
}

const MatchSummary& MatchSummaryRecorder::Finish() {
    s_.ended = MatchFlow.MatchStateCur == MATCH_END;
    const TeamStatsRecord& a = TeamStats[0];
    const TeamStatsRecord& b = TeamStats[1];
    s_.shotsOnGoal = a.shotsOnGoal + b.shotsOnGoal;
    s_.saves = a.saves + b.saves;
    s_.superShots = a.superShots + b.superShots;
    s_.passes = a.passes + b.passes;
    s_.passesOK = a.passesOK + b.passesOK;
    s_.fouls = a.fouls + b.fouls;
    s_.freeKicks = a.freeKicks + b.freeKicks;
    s_.penalties = a.penaltyKicks + b.penaltyKicks;
    s_.corners = a.cornerKicks + b.cornerKicks;
    return s_;
}

void MatchSummaryHeader(std::ostream& out) {
    out << "seed   goals1 goals2 ongoal  saves  super ktouch passes   done  fouls freekk pnalty corner throwi goalkk "
           "held0  held1  loose restrt   rest bodyht kbgoal thrbdy thrgol end\n";
}

void MatchSummaryRow(std::ostream& out, const MatchSummary& s) {
    Cells(out, std::to_string(s.seed).c_str(), Figures(s), s.ended ? "yes" : "no");
}

void MatchSummaryMeans(std::ostream& out, const std::vector<MatchSummary>& rows) {
    std::vector<double> mean(Figures(MatchSummary{}).size(), 0.0);
    int32_t ended = 0;
    for (const MatchSummary& r : rows) {
        const std::vector<double> f = Figures(r);
        for (size_t i = 0; i < f.size(); ++i) mean[i] += f[i];
        ended += r.ended ? 1 : 0;
    }
    if (!rows.empty())
        for (double& v : mean) v /= double(rows.size());
    Cells(out, "mean", mean, (std::to_string(ended) + "/" + std::to_string(rows.size())).c_str());
}

int MatchRunSeeds(uint32_t first, uint32_t last, std::ostream& out, std::ostream& stats, std::string& error) {
    Kept = KeptData{};
    Kept.keep = true;
    std::vector<MatchSummary> rows;
    MatchSummaryHeader(out);
    int rc = 0;
    for (uint64_t seed = first; seed <= last; ++seed) {
        if (!PlatInputScriptParse(kMatchRunNoDevices, error)) {
            rc = 2;
            break;
        }
        if (MatchRunSetUp(uint32_t(seed), error) != 0) {
            rc = 1;
            break;
        }
        MatchSummaryRecorder rec{uint32_t(seed)};
        for (int32_t frame = 1; MatchRunGoesOn(frame); ++frame) {
            MatchRunFrame(frame);
            rec.Frame();
            if (MatchFlow.MatchStateCur == MATCH_END && EvWork.stateDone) break;
        }
        rows.push_back(rec.Finish());
        stats << "seed " << seed << "\n";
        MatchRunPrintStats(stats);
        MatchRunTearDown();
        MatchSummaryRow(out, rows.back());
        out.flush();
        if (!out) {
            error = "cannot write the table";
            rc = 1;
            break;
        }
    }
    if (rc == 0) MatchSummaryMeans(out, rows);
    const KeptData kept = Kept;
    Kept = KeptData{};
    if (kept.temporary && !kept.root.empty()) RemoveData(kept.root);
    return rc;
}

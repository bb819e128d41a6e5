// The headless match loop of matchrun: set-up on the default data, the
// viewer's frame order at a fixed step, and the per-frame CSV.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct MatchSetup;

struct MatchRunOptions {
    uint32_t seed = 1;
    int32_t frames = 0;        // 0: until the match ends (MatchRunGoesOn)
    std::string script;        // input script text; empty: no events
    std::string csvPath;       // empty: standard output
    bool randomInput = false;  // six pads driven by input drawn from the seed
    int32_t shotEvery = 0;     // draw every N-th frame into shotDir; 0 none
    std::string shotDir;
    std::string wavPath;          // where the mixed sound goes; empty: nowhere
    int32_t teams[2] = {-1, -1};  // team-table indices; -1: the plain line-up
    bool replay = false;          // after the last frame, the recorded ring plays back
    std::string recSave;          // where the recorded ring goes; empty: nowhere
    std::string recLoad;          // a saved ring to play back instead of a match
    bool drawsOff = false;        // a level match goes on to extra time and penalties
    bool goldenGoal = false;      // a goal in extra time ends the match
    bool shootout = false;        // the match is a penalty shoot-out (the game's PENALTY mode)
    std::string limbsPath;        // where the ball-in-limb rows go (limbcheck.h); empty: nowhere
};

// The input script of a match the computer plays on both sides: no device.
constexpr const char* kMatchRunNoDevices = "0 devices none\n";

// Two halves of 2 minutes of play with their restarts and events fit well
// within this.
constexpr int32_t kMatchRunDefaultFrames = 30000;
// Whether a match played to its end goes on into frame: within the cap, or,
// once a shoot-out has begun (which between two computer sides can take many
// rounds), up to four times the cap, so that a match that can end is never
// ended by the cap.
bool MatchRunGoesOn(int32_t frame);

// One CSV column: its header and how it writes this frame's value.
struct CsvColumn {
    std::string name;
    std::function<void(std::ostream&)> write;
};
// The columns, in order: frame, then per slot state, control mode, x, z,
// heading and animation row, then the ball's state, owner, x, y and z, then
// the match state, period, the period's clock in ms and both teams' goals,
// the last launch, the crowd's mood and loop volume, and the comments heard
// in the frame ("voice:id", space-separated), and per slot the input channel
// that plays it (-1 the computer), then the frame's touch events, the last
// kicker and each team's passes and completed passes so far. Later columns
// are appended here.
std::vector<CsvColumn> MatchRunColumns(const int32_t* frame);

// The pieces of a run, for the frame benchmark: the set-up on the default
// data with the game's generator seeded and the recorder recording (0 done,
// 1 it failed, error says why), one 20 ms frame of the viewer's order with
// its recorder frame closed, and the release of it all.
// keepCompetition: a competition's match (comprun), whose options, line-up
// and per-footballer statistics stay as the competition left them. Given two
// teams, the databases are loaded and the match plays their line-ups;
// otherwise the plain line-up of LineupReset.
// kind: what a run that keeps no competition plays beyond a fresh install's
// options, in the set-up the match starts with.
struct MatchRunKind {
    // As the game's PENALTY mode plays it: a shoot-out from the start.
    bool shootout = false;
    // The player's two options of the end of a level match, as the options
    // page sets them before a match: no draws, and the golden goal.
    bool drawsOff = false;
    bool goldenGoal = false;
};
int MatchRunSetUp(uint32_t seed, std::string& error, bool keepCompetition = false, const int32_t* teams = nullptr,
                  MatchRunKind kind = {});
// Called with the set-up the run starts its match from, just before the start
// (null: nothing): a test's look at the start, which may change what lies
// around it but not the set-up itself.
extern void (*MatchRunBeforeStart)(const MatchSetup& setup);
void MatchRunFrame(int32_t frame);
// The frame without closing it: a screenshot draws and closes it, else
// SceneFrameClose does (the clock's step, the recorder's frame).
void MatchRunPlay(int32_t frame);
// One frame of the recorded ring played back (the recorder in replay mode),
// left open as MatchRunPlay leaves it.
void MatchRunReplayFrame();
void MatchRunTearDown();

// Six pads whose sticks and buttons change at random moments, drawn from
// the seed by a generator of its own (the game's is not touched) for a run
// of the frames given. Each frame's changes are drawn as the frame comes,
// so a run of any length keeps only a few pending button releases.
class MatchRunRandomPads {
public:
    // The device list loaded before start-up.
    static constexpr const char* kDevices = "0 devices keyboard gamepad gamepad gamepad gamepad gamepad gamepad\n";
    struct Event {
        int32_t pad;
        enum Kind { Axes, Down, Up } kind;
        int32_t a, b;  // axes: x and y (-1000..1000); buttons: the button in a
    };
    MatchRunRandomPads(uint32_t seed, int32_t frames);
    // This frame's changes, in order; frames come one by one from 1.
    void Frame(int32_t frame, const std::function<void(const Event&)>& apply = Apply);
    // Hands a change to the virtual pads.
    static void Apply(const Event& e);

private:
    struct Up {
        int32_t frame, button;
    };
    struct Pad {
        uint64_t state = 0;
        int32_t next = 0;  // the frame of the next change
        std::vector<Up> ups;
    };
    int32_t frames_;
    Pad pads_[6];
};

// The screenshots' fixed view: high above the halfway line, looking down
// at the centre spot with the whole pitch in the picture.
void MatchRunShotCamera();
// Where a world point lands on a 640 x 480 screenshot (after
// MatchRunShotCamera); false behind the camera.
bool MatchRunScreenOf(const float* point, int32_t* x, int32_t* y);
// Draws this frame of the venue through the engine's draw pass, closing its
// recorder frame, and writes it as a pixmap; 0 when the whole file was
// written, else the system's error number.
int MatchRunShot(const std::string& path);

// The match statistics, per team and per line-up place, as text.
void MatchRunPrintStats(std::ostream& out);

// What one match amounts to: a row of the --seeds table.
struct MatchSummary {
    uint32_t seed = 0;
    bool ended = false;  // the match reached its end
    int32_t frames = 0;
    int32_t goals[2] = {};  // in the first half, and after it
    int32_t shotsOnGoal = 0, saves = 0, passes = 0, passesOK = 0;
    int32_t superShots = 0;
    int32_t keeperTouches = 0;  // the keepers' touches of a loose ball (their dive events)
    int32_t fouls = 0, freeKicks = 0, penalties = 0, corners = 0, throwIns = 0, goalKicks = 0;
    // Frames of open play in which team 0, team 1 or nobody holds the ball.
    int32_t heldFrames[3] = {};
    // The longest restart (frames in one restart state) and the longest
    // stretch of open play with the ball at rest and nobody holding it (still
    // where it lay, whatever its state says).
    int32_t longestRestart = 0, longestRest = 0;
    // Loose balls that struck a player's body, and goals scored within 0.3 s
    // after the ball struck the conceding keeper's body.
    int32_t bodyHits = 0, keeperBodyGoals = 0;
    // Passages of a loose ball into a player's body that the body test did
    // not serve, found by a check of their own (bodycheck.h): the ball's
    // sphere along its move against his posed limbs, whoever he is.
    int32_t throughBody = 0;
    // Goals after such a passage through a player of the conceding team
    // since the ball was last played or struck a body.
    int32_t throughBodyGoals = 0;
};

struct CheckLimbBoxes;

// Follows a match frame by frame into its summary.
class MatchSummaryRecorder {
public:
    explicit MatchSummaryRecorder(uint32_t seed);
    void Frame();
    // The statistics' counts, at the end of the match.
    const MatchSummary& Finish();

private:
    MatchSummary s_;
    uint32_t prevState_ = 0;
    int32_t prevGoals_ = 0;
    int32_t restartRun_ = 0, restRun_ = 0;
    int32_t teamGoals_[2] = {};
    int32_t keeperHitFrame_[2] = {-1000, -1000};  // by the keeper's team
    // The loose ball's last place, and the limbs of the bodies near it then.
    bool wasLoose_ = false;
    float ballAt_[3] = {};
    // Where the ball lay at the last frame, for the still stretches.
    float restAt_[3] = {};
    struct Limbs;
    std::shared_ptr<Limbs> limbsBefore_, limbsNow_;
    std::shared_ptr<CheckLimbBoxes> limbBoxes_;
    bool passedThrough_[2] = {};  // by the team of the player passed through
    void ThroughBodies();
};

// The header, a row and the means row of the --seeds table.
void MatchSummaryHeader(std::ostream& out);
void MatchSummaryRow(std::ostream& out, const MatchSummary& s);
void MatchSummaryMeans(std::ostream& out, const std::vector<MatchSummary>& rows);

// Plays the seeds first..last one after another in this process, the
// computer on both sides, and writes the table (and each match's statistics
// to the stats stream). 0 done, 1 a set-up failed or the table could not
// be written.
int MatchRunSeeds(uint32_t first, uint32_t last, std::ostream& out, std::ostream& stats, std::string& error);

// Plays the match. 0 done; 2 a malformed script (error names its line) or
// an output that cannot be created; 1 the set-up failed, or an output
// could not be written whole (error names the file and the reason).
int MatchRun(const MatchRunOptions& options, std::string& error);

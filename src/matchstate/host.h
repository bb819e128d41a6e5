// What the simulation (match, BallMote, rules, ai) is given by the game above
// it, written once: the values the front end and the presentation set before
// and during a match, the requests the match makes of its viewer, and the
// hooks the presentation registers for what only it can show. The simulation
// includes no header of the presentation, the front end or the competitions:
// everything it reads of them is here, and the layer link (and the match
// runner's, which links nothing above the simulation) fails a call around
// it. Read the sections in order: set-up values, then the device
// choice and the camera, then the viewer's requests, then the hooks.
#pragma once
#include <cstddef>
#include <cstdint>

// ================================================================ the options
// One sound group's setting: its group number (the record's position 0-6;
// 5 the master level, 6 the CD audio), switch and volume in percent.
struct SoundChannelRecord {
    int32_t id;
    int32_t on;
    int32_t volume;
};
static_assert(sizeof(SoundChannelRecord) == 12);

constexpr int32_t NUM_SOUND_CHANNELS = 7;
constexpr int32_t NUM_UNLOCK_FLAGS = 22;

// The option block, byte for byte as stored in "option.dat" (the front end
// reads and writes the file, frontend/options.h).
struct GameOptionBlock {
    int32_t skillLevel;   // 0, 1 or 2
    int32_t matchLength;  // index into MatchLengthMinutes
    int32_t radar;
    int32_t reservedA;
    int32_t levelScoreEnds;
    int32_t goldenGoal;
    int32_t replayOnGoal;
    int32_t reservedB;
    int32_t referee;  // 0 no fouls, 1-3 a row of the foul table
    int32_t cdMusic;  // 100 the venue's track, 101/102 queues, 2-7 a track
    SoundChannelRecord sound[NUM_SOUND_CHANNELS];
    int32_t unlock[NUM_UNLOCK_FLAGS];
};
static_assert(sizeof(GameOptionBlock) == 212);
static_assert(offsetof(GameOptionBlock, cdMusic) == 36);
static_assert(offsetof(GameOptionBlock, sound) == 40);
static_assert(offsetof(GameOptionBlock, unlock) == 124);

// The values the set-up's game mode holds, each the kind of play chosen on the main menu
// (GameModeNames gives the name each is traced under). The game mode stays
// a plain int32_t: the save files and the pages store it as one.
enum GameModeValue : int32_t {
    GAME_MODE_NONE = -1,        // none chosen: an options page opened from the main menu
    GAME_MODE_PRACTICE = 0,     // "PRACTICE"
    GAME_MODE_EXHIBITION = 1,   // "EXHIBITION": one friendly match
    GAME_MODE_WORLD_CUP = 2,    // "QUENOR QNWC": groups, then a knock-out
    GAME_MODE_LEAGUE = 3,       // "LEAGUE"
    GAME_MODE_CUP_TOUR = 4,     // "CUP TOUR": a knock-out
    GAME_MODE_ARCADE_TOUR = 5,  // "ARCADE TOUR"
    GAME_MODE_PENALTY = 6,      // "PENALTY": the match starts as a penalty shoot-out
};
// A competition's modes (world cup, league, cup tour): their matches return
// to the competition, which has a record to save.
inline bool GameModeIsCompetition(int32_t mode) {
    return mode == GAME_MODE_WORLD_CUP || mode == GAME_MODE_LEAGUE || mode == GAME_MODE_CUP_TOUR;
}
// The settings' defaults on the live block (the unlock flags left alone),
// with the sound channels' (CD-music choice 100 and the seven records').
void GameOptionDefaults();
void SoundOptionDefaults();
void UnlockFlagsClear();
// The block as a fresh install has it, every unlock clear, a practice match
// at the park: what a match is given when no front end chose (the front
// end's GameOptionsReset starts from this).
// The live set-up's options, game mode, venue and teams as a fresh install
// has them.
void MatchOptionsReset();

// ================================================================ the footballers
// The footballers of the two line-ups of the match: 0-5 the first team's
// squad places, 6-11 the second team's. The profiles are copied from the
// player table before a match and stored byte for byte in replay files.
constexpr int32_t NUM_FOOTBALLERS = 12;
constexpr int32_t NUM_SKILLS = 9;
constexpr int32_t NUM_SPECIAL_MOVES = 6;
constexpr int32_t FOOTBALLER_NAME_BYTES = 22;

struct FootballerProfile {
    int8_t ModelVariant;  // body model index: the skin folder "skin%d"
    int8_t FaceNumber;    // the face texture "_Cfac%02u.ppm"
    char Name[FOOTBALLER_NAME_BYTES];
    uint8_t Skill[NUM_SKILLS];
    uint8_t Pad[3];
    int32_t SpecialMove[NUM_SPECIAL_MOVES];
    int32_t Celebration;
    // Non-zero: the footballer's own special moves and celebration; 1 and 2
    // pick which of the moves are his own.
    int32_t SpecialPlayer;
};
static_assert(sizeof(FootballerProfile) == 68);
static_assert(offsetof(FootballerProfile, Name) == 2);
static_assert(offsetof(FootballerProfile, Skill) == 24);
static_assert(offsetof(FootballerProfile, SpecialMove) == 36);
static_assert(offsetof(FootballerProfile, Celebration) == 60);
static_assert(offsetof(FootballerProfile, SpecialPlayer) == 64);

// Where each footballer stands in the loaded scene: the index of his body in
// the scene-object table and its frame matrix, set by the player models.
struct FootballerSceneRef {
    int32_t Object;
    float* Matrix;
};

struct FootballerRecords {
    FootballerProfile Profiles[NUM_FOOTBALLERS];
    FootballerSceneRef Scene[NUM_FOOTBALLERS];
    // Base of each footballer's drawing priority; 0 for everyone.
    int32_t DrawPriority[NUM_FOOTBALLERS];
    // 1 once the players' files are named (the pages that start a match,
    // the headless runner's set-up): the match then loads its footballers
    // and runs the players' frame; 0 shows the venue alone.
    int32_t Ready;
};
extern FootballerRecords Footballers;

// ================================================================ the line-up
// Two numbers per team for the team AI: its style (0-4) and its strength.
struct TeamCapability {
    int32_t style;
    int32_t strength;
};
static_assert(sizeof(TeamCapability) == 8);

// A tactic number (0-10) and its two components from the tactic table.
struct TacticEntry {
    int32_t number;
    int32_t first;
    int32_t second;
};
struct TacticSet {
    TacticEntry entries[3];
};
static_assert(sizeof(TacticSet) == 36);
// The presets a set-up starts with: tactic numbers 0, 9 and 3 of the tactic
// table, the same for both teams.
inline constexpr TacticSet PLAIN_TACTICS = {{{0, 0, 1}, {9, 1, 0}, {3, 0, 2}}};

// ================================================================ the set-up
// Who binds the input devices to the control slots at a match's start.
enum class MatchDevices : int32_t {
    // No channel is read: a replay plays its records.
    None,
    // The order rows as the device screens left them (the match viewer's
    // device screen binds them anew before play).
    AsChosen,
    // channel[r] on order row r (control slot r), -1 none: a run without
    // the screens.
    Placed,
};
// The device screens' order rows (match/devsel.h's DEVSEL_ENTRIES).
constexpr int32_t MATCH_DEVICE_ROWS = 8;
struct MatchDeviceBinding {
    MatchDevices from = MatchDevices::None;
    int32_t channel[MATCH_DEVICE_ROWS] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// What a match is played with, beside the scene and the footballers the
// venue's load has put up: its random stream, the kind of game, the venue,
// the options and the two teams' capabilities and tactics. LiveSetup is the
// one the front end and the competitions choose into, and the options the
// player keeps (the in-match sound screen edits and saves those); a match
// starts from a copy of it (MatchStart, simulation/simulation.h), or from
// another set-up. MatchStarted is the set-up the running match was started
// with: the simulation and the screens over the match read it, and only
// MatchStart writes it.
struct MatchSetup {
    uint32_t seed = 0;
    // The kind of game every later page and the match read (-1 none, 0-6
    // the names above); the exhibition sets 1.
    int32_t gameMode = GAME_MODE_PRACTICE;
    // The venue the match is played at (its folder and sound set).
    char venue[32] = "park";
    // What the venue's load puts up (MatchLoad, simulation/simulation.h):
    // the venue's scene file (its light values lie beside it under the same
    // name) and the footballers' model file (empty: the venue without
    // players).
    char venueScene[260] = "";
    char footballers[260] = "";
    // The option block the match plays by.
    GameOptionBlock options{};
    // The two playing teams' capabilities and tactics.
    TeamCapability capability[2]{};
    TacticSet tactics[2]{PLAIN_TACTICS, PLAIN_TACTICS};
    // The devices the start binds to the control slots. Only the start
    // reads them: a device screen opened during the match rebinds the
    // slots themselves (DevSel), and this copy keeps the start's binding.
    MatchDeviceBinding devices{};
};
extern MatchSetup LiveSetup;
extern MatchSetup MatchStarted;

// ================================================================ the player table

constexpr int32_t NUM_PLAYER_RECORDS = 218;
constexpr int32_t PLAYER_STATS_FIELDS = 19;
// Fields of a row the match writes.
constexpr int32_t PSTAT_GOALS = 0;
constexpr int32_t PSTAT_OWN_GOALS = 2;
constexpr int32_t PSTAT_SUPER_SHOTS = 3;
constexpr int32_t PSTAT_SHOTS_ON_GOAL = 4;
constexpr int32_t PSTAT_FOULS = 5;
constexpr int32_t PSTAT_ASSISTS = 6;
constexpr int32_t PSTAT_SAVES = 7;
constexpr int32_t PSTAT_GOALS_CONCEDED = 8;
constexpr int32_t PSTAT_STOLEN_BALLS = 16;
constexpr int32_t PSTAT_PASSES = 17;
constexpr int32_t PSTAT_PASSES_OK = 18;

// The player-table row of each line-up place: 0-5 the first team's squad
// places, 6-11 the second team's (the footballer profiles' order).
constexpr int32_t NUM_LINEUP_PLACES = 12;
struct LineupRecord {
    // One row per footballer of the player table, cleared and read by the
    // competitions; the match statistics add to it.
    int32_t PlayerStats[NUM_PLAYER_RECORDS][PLAYER_STATS_FIELDS];
    int32_t PlayerIndex[NUM_LINEUP_PLACES];
};
extern LineupRecord Lineup;

// ================================================================ the device choice
// One bound device: machine, side, input channel (255 none), the RFrames
// index of the device's ground sign, and the index of its word in
// IndicatorShown (its own position). The devices take the positions in the
// order of the slots they drive; a driven slot's SlotChannel holds its
// device's position, so any channel can be bound. The device assignment
// (match/devsel.h), which the device screens edit, fills the table.
struct DeviceSlot {
    uint8_t Machine;
    uint8_t Side;
    uint8_t Channel;    // 255 none
    uint8_t SignFrame;  // RFrames index of the ground sign, 255 none
    uint8_t Indicator;  // its word in IndicatorShown
};
static_assert(sizeof(DeviceSlot) == 5 && offsetof(DeviceSlot, Channel) == 2 && offsetof(DeviceSlot, SignFrame) == 3 &&
              offsetof(DeviceSlot, Indicator) == 4);
constexpr int32_t MAX_DEVICE_SLOTS = 8;
struct DeviceChoiceState {
    DeviceSlot SlotTable[MAX_DEVICE_SLOTS];
    // Per table position (the fifth field): 1 once that device's marker was
    // placed on screen; the scene update clears it before it draws the
    // device's sign, and the match copies it into the body of the slot the
    // device drives.
    uint32_t IndicatorShown[MAX_DEVICE_SLOTS];
    // Per side: 1 keeps a device bound to the keeper slot (3 or 7) on the
    // keeper.
    uint32_t KeeperHuman[2];
};
extern DeviceChoiceState DeviceChoice;
// The input channel of the device that drives a slot, -1 none.
int32_t SlotDeviceChannel(int32_t slot);

// ================================================================ the camera
struct CameraHostState {
    // The active camera (-1 none; match/camera.h's registry sets it): human
    // control turns its directions by it.
    int32_t Current = -1;
    // The point the cameras follow: ball control writes the ball's ground
    // point here every frame.
    float Target[3] = {0, 0, 0};
    // No aim camera exists: AimYaw is written by set-piece aiming but not
    // read, and nothing is switched back after the aim.
    float AimYaw = 0.0f;
    // The 3D menus' pointer, which the free camera's drags turn: its mouse
    // channel (-1 none), and 1 while it is held on empty space.
    int32_t PointerChannel = -1;
    int32_t PointerFree = 0;
};
extern CameraHostState CameraHost;

// ================================================================ the HUD's values
struct HudValues {
    // Per slot: the charge of the kick being prepared, 0..1, written by
    // human control each frame; 1.0 while the slot charges nothing. The
    // power bars show it.
    float PowerBarValue[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // The banner played last, -1 none (HudBannerPlay, below).
    int32_t BannerPlaying = -1;
};
extern HudValues Hud;
// The banner the rules play (an animation handle of the venue's list,
// restarted when it has stopped; a handle outside the list is not stored),
// and whether it has stopped (or none was played): the rules wait for it.
// Its frames load with the venue and every live frame puts it up
// (match/banner.h).
void HudBannerPlay(int32_t id);
bool HudBannerDone();

// ================================================================ the viewer's requests
// The requests the rules make of the viewer the match is shown in, and its
// flags they read; the match viewer (present/myviewer.h) answers them, and a
// match played without it answers them through ViewerHeadlessFrame.
struct ViewerRequestState {
    // 1 while the viewer may hand over to another screen; 0 from an end
    // request until the end fade is over.
    int32_t Run = 1;
    // The pause menu opens only while this is set.
    int32_t PauseAllowed = 0;
    // A pending request for the statistics, and the match state it was
    // made in.
    int32_t StatsRequest = 0;
    uint32_t StatsMatchState = 0;
    // The end of the view is asked.
    int32_t EndRequest = 0;
    // The replay recorder's restart and stop are asked.
    int32_t RecordStartRequest = 0, RecordStopRequest = 0;
    // The replay after a goal is armed, and not yet taken.
    int32_t ReplayOnGoalRequest = 0, ReplayOnGoalPending = 0;
    // 1 from the frame in which the entry fade-in ends.
    int32_t FadeInFinished = 0;
};
extern ViewerRequestState ViewerRequests;
// Play running, no replay, the viewer running and nothing asked (each
// match; the match viewer's ViewerReset starts with it).
void ViewerRequestsReset();

// The viewer's run flag; false after ViewerEndRequest until the viewer runs
// its process again.
bool ViewerRunning();
void ViewerEndRequest();
// 1: the event view (the viewer's second screen record); 0 back.
void ViewerEventViewRequest(int32_t on);
// 1: restart the replay recorder on the next frame; 0 stop it.
void ViewerRecordRequest(int32_t on);
// Durations not above 0 become 500 ms; mode 0 fades the picture in.
void ViewerFadeStart(int32_t inMs, int32_t outMs, int32_t mode);
// True when no fade-in runs.
bool ViewerNoFadeIn();
// Once per match: fade out and show the match statistics.
void ViewerStatsRequest(int32_t isEnd);
void ViewerReplayOnGoalArm();
// For a match played without the viewer's screen (the headless runner,
// tests), once a frame before the rules: the requests are answered as the
// screen would answer them, without its pictures. An end of the view is
// over after one frame, and the fades step as the screen loop steps them.
void ViewerHeadlessFrame();

// ================================================================ the hooks
// What only the presentation and the competitions can do for the match; each
// hook left null does nothing (a match without its screens: the tests of the
// simulation alone). The presentation registers its own in PresentRegister
// (present/present.h), the competitions theirs in CompetitionsRegister
// (competitions/handover.h); both are called from GameRegisterHooks
// (game/hooks.h).
struct MatchHostHooks {
    // The two power bars: a bar's fraction and colour, the labels shown or
    // not, and a side's display mode written as its label line.
    void (*PowerBarSet)(int32_t bar, float fraction, int32_t colour);
    void (*PowerBarLabelsOn)(int32_t on);
    void (*PowerBarPlayerName)(int32_t side, int32_t mode);
    // The bars' mode for the line-up built: 1 when both teams have one name.
    void (*PowerBarMode)(int32_t mode);
    // A venue about to load: every overlay of the presentation loads anew in
    // its scene (the 3D menus' loaded flags cleared).
    void (*OverlaysUnload)();
    // The draw choice ("level score ends match") of the match about to be
    // played from `setup`, when the competitions decide it (a knock-out
    // keeps its record's copy); null: the set-up's own option.
    int32_t (*DrawChoice)(const MatchSetup& setup);
};
extern MatchHostHooks MatchHost;

// The match's start and frame, and the simulation's hooks, are the
// simulation's top (simulation/simulation.h).

// The values the simulation is given, the requests it makes of its viewer,
// and the presentation's hooks (matchstate/host.h).
#include "matchstate/host.h"

#include <cstdio>
#include <cstring>

#include "engine/fade.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "matchstate/match_state.h"
#include "matchstate/players.h"
#include "sound/sndsuppl.h"

GameOptionBlock GameOptions;
int32_t GameMode = 0;
char VenueName[32] = "park";

namespace {
constexpr int32_t kDefaultVolume[NUM_SOUND_CHANNELS] = {75, 75, 75, 75, 75, 100, 75};
}  // namespace

void GameOptionDefaults() {
    GameOptions.skillLevel = 0;
    GameOptions.matchLength = 1;
    GameOptions.radar = 1;
    GameOptions.reservedA = 0;
    GameOptions.levelScoreEnds = 1;
    GameOptions.goldenGoal = 0;
    GameOptions.replayOnGoal = 1;
    GameOptions.reservedB = 1;
    GameOptions.referee = 1;
    GameOptions.cdMusic = 100;
    SoundOptionDefaults();
}

void SoundOptionDefaults() {
    GameOptions.cdMusic = 100;
    for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k) GameOptions.sound[k] = {k, 1, kDefaultVolume[k]};
    // Records 3 and 4 are edited together with record 0.
    GameOptions.sound[3] = {3, GameOptions.sound[0].on, GameOptions.sound[0].volume};
    GameOptions.sound[4] = {4, GameOptions.sound[0].on, GameOptions.sound[0].volume};
}

void UnlockFlagsClear() { std::memset(GameOptions.unlock, 0, sizeof GameOptions.unlock); }

void MatchOptionsReset() {
    std::memset(&GameOptions, 0, sizeof GameOptions);
    GameOptionDefaults();
    UnlockFlagsClear();
    GameMode = GAME_MODE_PRACTICE;
    std::snprintf(VenueName, sizeof VenueName, "%s", "park");
}

FootballerProfile FootballerProfiles[NUM_FOOTBALLERS];
FootballerSceneRef FootballerScene[NUM_FOOTBALLERS];
int32_t FootballerDrawPriority[NUM_FOOTBALLERS];

TeamCapability LineupCapability[2];
TacticSet LineupTactics[2];
int32_t PlayerStats[NUM_PLAYER_RECORDS][PLAYER_STATS_FIELDS];
int32_t LineupPlayerIndex[NUM_LINEUP_PLACES];
int32_t PlayersReady = 0;

DeviceSlot DeviceSlotTable[MAX_DEVICE_SLOTS];
uint32_t IndicatorShown[MAX_DEVICE_SLOTS];
uint32_t KeeperHuman[2] = {0, 0};

int32_t CurrentCamera = -1;
float CameraTarget[3] = {0, 0, 0};
float AimCameraYaw = 0.0f;
int32_t PointerChannel = -1, PointerFree = 0;

float PowerBarValue[8] = {1, 1, 1, 1, 1, 1, 1, 1};
int32_t HudBannerPlaying = -1;

int32_t ViewerRun = 1;
int32_t PauseAllowed = 0;
int32_t StatsRequest = 0;
uint32_t StatsMatchState = 0;
int32_t EndRequest = 0;
int32_t RecordStartRequest = 0, RecordStopRequest = 0;
int32_t ReplayOnGoalRequest = 0, ReplayOnGoalPending = 0;
int32_t FadeInFinished = 0;

MatchHostHooks MatchHost = {};

// ---------------------------------------------------------------- the device choice

int32_t SlotDeviceChannel(int32_t slot) {
    if (slot < 0 || slot >= NUM_PLAYER_SLOTS) return -1;
    const int32_t k = PlayerFrame.SlotChannel[slot];
    if (k < 0 || k >= MAX_DEVICE_SLOTS) return -1;
    const uint8_t ch = DeviceSlotTable[k].Channel;
    return ch == 255 ? -1 : ch;
}

// ---------------------------------------------------------------- the banner

void HudBannerPlay(int32_t id) {
    // An id that is no handle of the list would end the match in the
    // handle's check: it is not stored.
    if (id < 0 || id >= NHAnimations) return;
    HudBannerPlaying = id;
    AnimTrigger(id);
}

bool HudBannerDone() {
    if (HudBannerPlaying < 0 || HudBannerPlaying >= NHAnimations) return true;
    return AnimHandles[HudBannerPlaying].State == HANIM_STOPPED;
}

// ---------------------------------------------------------------- the viewer's requests

bool ViewerRunning() { return ViewerRun != 0; }

void ViewerEndRequest() {
    EndRequest = 1;
    ViewerRun = 0;
}

void ViewerEventViewRequest(int32_t on) { PauseAllowed = on; }

void ViewerRecordRequest(int32_t on) {
    if (on) RecordStartRequest = 1;
    else RecordStopRequest = 1;
}

void ViewerFadeStart(int32_t inMs, int32_t outMs, int32_t mode) {
    if (inMs <= 0) inMs = 500;
    if (outMs <= 0) outMs = 500;
    if (mode == 0 || mode == 2) FadeInStart(float(inMs));
    if (mode == 1 || mode == 2) SndMasterFadeIn(uint32_t(outMs));
    FadeInFinished = 0;
}

bool ViewerNoFadeIn() { return FadeState != 1; }

void ViewerStatsRequest(int32_t) {
    if (StatsRequest) return;
    StatsRequest = 1;
    StatsMatchState = MatchFlow.MatchStateCur;
    PauseAllowed = 1;
}

void ViewerReplayOnGoalArm() { ReplayOnGoalRequest = ReplayOnGoalPending = GameOptions.replayOnGoal ? 1 : 0; }

void ViewerRequestsReset() {
    PlaySuspended = ReplayMode = 0;
    ViewerRun = 1;
    FadeInFinished = PauseAllowed = 0;
    StatsRequest = 0;
    StatsMatchState = 0;
    EndRequest = 0;
    RecordStartRequest = RecordStopRequest = 0;
    ReplayOnGoalRequest = ReplayOnGoalPending = 0;
}

void ViewerHeadlessFrame() {
    if (EndRequest) EndRequest = 0;
    else ViewerRun = 1;
    // The fade steps as the screen loop steps it before a screen's frame.
    FadeUpdate();
}

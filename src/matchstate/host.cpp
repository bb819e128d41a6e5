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

// Holds the state shared between the simulation and the screens above it, with the small functions
// that set or read it. The set-up functions fill LiveSetup with defaults. The viewer functions
// mostly raise flags in ViewerRequests and return at once; whoever shows the match answers them
// later, or ViewerHeadlessFrame does for part of them. ViewerRequestsReset puts the flags back to
// their starting values, which also lets the statistics be asked for again.
MatchSetup LiveSetup;
MatchSetup MatchStarted;

namespace {
constexpr int32_t kDefaultVolume[NUM_SOUND_CHANNELS] = {75, 75, 75, 75, 75, 100, 75};
}  // namespace

void GameOptionDefaults() {
    LiveSetup.options.skillLevel = 0;
    LiveSetup.options.matchLength = 1;
    LiveSetup.options.radar = 1;
    LiveSetup.options.reservedA = 0;
    LiveSetup.options.levelScoreEnds = 1;
    LiveSetup.options.goldenGoal = 0;
    LiveSetup.options.replayOnGoal = 1;
    LiveSetup.options.reservedB = 1;
    LiveSetup.options.referee = 1;
    LiveSetup.options.cdMusic = 100;
    SoundOptionDefaults();
}

// Also sets the music choice, so calling this alone restores every sound setting.
void SoundOptionDefaults() {
    LiveSetup.options.cdMusic = 100;
    for (int32_t k = 0; k < NUM_SOUND_CHANNELS; ++k) LiveSetup.options.sound[k] = {k, 1, kDefaultVolume[k]};
    // Records 3 and 4 are edited together with record 0.
    LiveSetup.options.sound[3] = {3, LiveSetup.options.sound[0].on, LiveSetup.options.sound[0].volume};
    // Copied from record 0 instead of the table, so the three records stay equal even if their
    // table volumes come to differ.
    LiveSetup.options.sound[4] = {4, LiveSetup.options.sound[0].on, LiveSetup.options.sound[0].volume};
}

void UnlockFlagsClear() { std::memset(LiveSetup.options.unlock, 0, sizeof LiveSetup.options.unlock); }

void MatchOptionsReset() {
    std::memset(&LiveSetup.options, 0, sizeof LiveSetup.options);
    GameOptionDefaults();
    UnlockFlagsClear();
    LiveSetup.gameMode = GAME_MODE_PRACTICE;
    std::snprintf(LiveSetup.venue, sizeof LiveSetup.venue, "%s", "park");
    // The member initialisers of MatchSetup stay the one source of these defaults: zero
    // capabilities and the plain tactics. The seed, scene, model file and device binding of
    // LiveSetup are left as they were.
    const MatchSetup fresh;
    std::memcpy(LiveSetup.capability, fresh.capability, sizeof fresh.capability);
    std::memcpy(LiveSetup.tactics, fresh.tactics, sizeof fresh.tactics);
}

FootballerRecords Footballers;
LineupRecord Lineup;
DeviceChoiceState DeviceChoice;
CameraHostState CameraHost;
HudValues Hud;
ViewerRequestState ViewerRequests;

MatchHostHooks MatchHost = {};

// ---------------------------------------------------------------- the device choice

int32_t SlotDeviceChannel(int32_t slot) {
    // Two lookups: the slot gives a position in the device table, and that entry gives the
    // channel. With SlotChannel[2] at 5 and SlotTable[5].Channel at 1, slot 2 yields 1. A bad
    // slot, an unbound position and a channel of 255 all yield -1.
    if (slot < 0 || slot >= NUM_PLAYER_SLOTS) return -1;
    const int32_t k = PlayerFrame.SlotChannel[slot];
    if (k < 0 || k >= MAX_DEVICE_SLOTS) return -1;
    const uint8_t ch = DeviceChoice.SlotTable[k].Channel;
    return ch == 255 ? -1 : ch;
}

// ---------------------------------------------------------------- the banner

void HudBannerPlay(int32_t id) {
    // An id that is no handle of the list would end the match in the
    // handle's check: it is not stored.
    if (id < 0 || id >= NHAnimations) return;
    Hud.BannerPlaying = id;
    AnimTrigger(id);
}

// With no valid banner the answer is true, so rules waiting on it are not held up.
bool HudBannerDone() {
    if (Hud.BannerPlaying < 0 || Hud.BannerPlaying >= NHAnimations) return true;
    return AnimHandles[Hud.BannerPlaying].State == HANIM_STOPPED;
}

// ---------------------------------------------------------------- the viewer's requests

bool ViewerRunning() { return ViewerRequests.Run != 0; }

void ViewerEndRequest() {
    ViewerRequests.EndRequest = 1;
    ViewerRequests.Run = 0;
}

void ViewerEventViewRequest(int32_t on) { ViewerRequests.PauseAllowed = on; }

// Each request sets its own flag and leaves the other, so a start and a stop can be pending
// together.
void ViewerRecordRequest(int32_t on) {
    if (on) ViewerRequests.RecordStartRequest = 1;
    else ViewerRequests.RecordStopRequest = 1;
}

// Mode 0 fades the picture, 1 the sound and 2 both. The second duration is the sound's fade-in:
// (0, 800, 2) gives 500 ms of picture and 800 ms of sound.
void ViewerFadeStart(int32_t inMs, int32_t outMs, int32_t mode) {
    if (inMs <= 0) inMs = 500;
    if (outMs <= 0) outMs = 500;
    if (mode == 0 || mode == 2) FadeInStart(float(inMs));
    if (mode == 1 || mode == 2) SndMasterFadeIn(uint32_t(outMs));
    ViewerRequests.FadeInFinished = 0;
}

bool ViewerNoFadeIn() { return FadeState != 1; }

void ViewerStatsRequest(int32_t) {
    // Later calls must not overwrite the match state noted by the first one.
    if (ViewerRequests.StatsRequest) return;
    ViewerRequests.StatsRequest = 1;
    ViewerRequests.StatsMatchState = MatchFlow.MatchStateCur;
    ViewerRequests.PauseAllowed = 1;
}

// Reads the set-up the match was started with, so changing LiveSetup during play has no effect
// here. With the option off, the call clears both flags.
void ViewerReplayOnGoalArm() {
    ViewerRequests.ReplayOnGoalRequest = ViewerRequests.ReplayOnGoalPending = MatchStarted.options.replayOnGoal ? 1 : 0;
}

void ViewerRequestsReset() {
    PlaySuspended = ReplayMode = 0;
    ViewerRequests.Run = 1;
    ViewerRequests.FadeInFinished = ViewerRequests.PauseAllowed = 0;
    ViewerRequests.StatsRequest = 0;
    ViewerRequests.StatsMatchState = 0;
    ViewerRequests.EndRequest = 0;
    ViewerRequests.RecordStartRequest = ViewerRequests.RecordStopRequest = 0;
    ViewerRequests.ReplayOnGoalRequest = ViewerRequests.ReplayOnGoalPending = 0;
}

// An end request takes two calls to pass: the first clears EndRequest and leaves Run at 0, so the
// rules see the viewer stopped for that frame, and the next sets Run to 1.
void ViewerHeadlessFrame() {
    if (ViewerRequests.EndRequest) ViewerRequests.EndRequest = 0;
    else ViewerRequests.Run = 1;
    // The fade steps as the screen loop steps it before a screen's frame.
    FadeUpdate();
}

// The crowd: each frame the first match event that fires sets the mood the
// crowd wants; the loop's volume fades to the mood's level once the last
// fade is over and the mood has been held long enough, shouts and chants
// play on top, and the stands cheer the side that scored.
#include "rules/crowd.h"

#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/bmcoll.h"
#include "engine/fatal.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/passhelp.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "matchstate/touches.h"
#include "platform/prand.h"
#include "rules/driver.h"
#include "rules/referee.h"
#include "rules/rules_internal.h"
#include "rules/touch.h"
#include "sound/sndanim.h"
#include "sound/sndhandle.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"
#include "sound/sndsuppl.h"

namespace {

constexpr uint32_t kCrowdScene = 4;
constexpr uint32_t kLoopSound = 4;

// Every event enters a mood; a few add a shout (scene 4, centred, at the
// wave's own rate).
constexpr CrowdEventEntry Ev(int32_t state) { return {state, int32_t(kCrowdScene), 0, 0, 0, 0, 0}; }
// A non-zero sound number is what makes EventScan play something, so Ev, with 0 there, changes
// only the mood.
constexpr CrowdEventEntry Shout(int32_t state, int32_t sound, int32_t volume) {
    return {state, int32_t(kCrowdScene), sound, volume, 0, 0, 0};
}

}  // namespace

// The event entries follow the order of kHandlers: the third answers EvDraw with mood 4, the fifth
// answers EvGoalHappy with mood 10 and a shout. Reordering one table means reordering the other
// and the away record.
const PitchCrowd PitchCrowdHome = {
    kCrowdScene,
    kLoopSound,
    0,
    0,
    8000,
    {{20, 3000, 5000},
     {20, 1000, 2000},
     {35, 1000, 2000},
     {35, 1000, 2000},
     {45, 1000, 2000},
     {40, 1000, 2000},
     {40, 1000, 2000},
     {50, 100, 3000},
     {60, 100, 3000},
     {65, 1000, 250},
     {90, 50, 3500}},
    {Ev(10),          Ev(9),           Ev(4),           Ev(2), Shout(10, 3, 80),
     Shout(9, 3, 50), Ev(9),           Ev(4),           Ev(8), Shout(8, 2, 60),
     Shout(8, 2, 60), Shout(7, 1, 80), Shout(7, 1, 90), Ev(7), Shout(7, 1, 70),
     Ev(8),           Ev(1),           Ev(2),           Ev(0), Ev(2)},
    {2, 1, 0, 0, 0},
    {1000, 1000, 1, 1, 1},
    2,
};

// Every venue's record but the home stadium's.
static const PitchCrowd PitchCrowdAway = {
    kCrowdScene,
    kLoopSound,
    10,
    0,
    7805,
    {{15, 3000, 5000},
     {15, 1000, 2000},
     {25, 1000, 2000},
     {20, 1000, 2000},
     {30, 1000, 2000},
     {25, 1000, 2000},
     {25, 1000, 2000},
     {35, 100, 2500},
     {45, 100, 2500},
     {50, 1000, 2500},
     {65, 50, 3500}},
    {Ev(10),          Ev(9),           Ev(4),           Ev(2), Shout(10, 3, 60),
     Shout(9, 3, 40), Ev(9),           Ev(4),           Ev(8), Shout(8, 2, 45),
     Shout(8, 2, 45), Shout(7, 1, 50), Shout(7, 1, 55), Ev(7), Shout(7, 1, 45),
     Ev(8),           Ev(1),           Ev(2),           Ev(0), Ev(2)},
    {0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1},
    0,
};

CrowdWork crowd;

namespace {

const char kHomeVenue[] = "quenorgard";

// The crowd's timers count whole milliseconds, so a frame of 16.67 ms adds 17. Zero, negative, NaN
// or huge frame times add nothing.
int32_t RoundedFrameMs() {
    const float ms = std::nearbyint(FrameMs);
    return ms > 0.0f && ms < 1.0e6f ? int32_t(ms) : 0;
}

bool CrowdChanged() { return MatchFlow.MatchStateCur != MatchFlow.MatchStatePrev; }
bool ChangedTo(uint32_t s) { return CrowdChanged() && MatchFlow.MatchStateCur == s; }

bool ShotInputIsShot(uint32_t classWord) {
    const uint32_t input = classWord >> 16;
    return input == SHOTINPUT_SHOT || input == SHOTINPUT_SUPER;
}

// The ball leaves the goal whose line the event happened at.
bool MovingAwayFromEventGoal() {
    const float vx = Ball.vel[0];
    // A ball at rest counts as moving away, and an event at exactly x = 0 belongs to neither goal.
    return (FrameTouches.ballEventPos[0] < 0.0f && vx >= 0.0f) || (FrameTouches.ballEventPos[0] > 0.0f && vx <= 0.0f);
}

// Anything but team 0 or 1 becomes -1, which callers test before indexing by team.
int32_t Winner() { return Award.awardedTeam == 0 || Award.awardedTeam == 1 ? Award.awardedTeam : -1; }

bool EvWin() { return ChangedTo(MATCH_END) && Winner() >= 0 && HumanCtl.TeamWithoutHuman[Winner()] == 0; }
bool EvLoose() { return ChangedTo(MATCH_END) && Winner() >= 0 && HumanCtl.TeamWithoutHuman[Winner()] != 0; }
bool EvDraw() { return ChangedTo(MATCH_END) && Award.awardedTeam == -1; }
// Reached only when the three tests before it fail, since EventScan stops at the first event that
// fires.
bool EvEnd() { return ChangedTo(MATCH_END); }
bool EvGoalHappy() { return ChangedTo(MATCH_GOAL); }
// True for as long as the goal state lasts; its first frame is taken by EvGoalHappy, which stands
// earlier in the table.
bool EvAfterGoalHappy() { return MatchFlow.MatchStateCur == MATCH_GOAL; }
bool EvDive() {
    if (!Possession.keeperTouched || !ShotInputIsShot(Possession.lastKickClass)) return false;
    // Slot 3 is looked at first, and slot 7 only when slot 3 has no event in this frame.
    const TouchEvent& e =
        FrameTouches.TouchEvents[3].kind != PACT_NOTHING ? FrameTouches.TouchEvents[3] : FrameTouches.TouchEvents[7];
    return e.kind == PACT_DIVE && (e.classWord >> 16) != GOALKEEPER_EASYCATCH;
}
bool EvWood() { return (FrameTouches.ballEventFlags & 0x2) && MovingAwayFromEventGoal(); }
bool EvOutLittle() {
    // Covers a ball that came back from beside the goal without going out; the return below covers
    // one that did go out there.
    if ((FrameTouches.ballEventFlags & 0x1000) && GoalInsideMouth(FrameTouches.ballEventPos) &&
        MovingAwayFromEventGoal())
        return true;
    return ChangedTo(MATCH_BALL_OUT) && GoalInsideMouth(Award.restartSpot);
}
bool EvOutMuch() {
    return ChangedTo(MATCH_BALL_OUT) && MatchFlow.MatchStateNext == MATCH_GOAL_KICK &&
           ShotInputIsShot(Possession.lastKickClass) && !GoalInsideMouth(Award.restartSpot);
}
bool EvPenaltyMiss() { return ChangedTo(MATCH_MISS_PENALTY); }
bool EvFoul() { return ChangedTo(MATCH_REFEREE_FOUL) && MatchFlow.MatchStateNext == MATCH_FREE_KICK; }
bool EvNoFoul() { return MatchSettings.refereeLevel != REFEREE_NONE && RefUnwhistledVictim() >= 0; }
bool EvPenaltyFischiato() { return ChangedTo(MATCH_REFEREE_FOUL) && MatchFlow.MatchStateNext == MATCH_PENALTY; }
bool EvPenaltyDuring() {
    return MatchFlow.MatchStateCur == MATCH_PENALTY || MatchFlow.MatchStateNext == MATCH_PENALTY ||
           MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT;
}
bool EvKickOff() { return ChangedTo(MATCH_KICK_OFF); }
bool EvBeforeMatch() {
    return !crowd.initialised || ChangedTo(MATCH_KICK_OFF) || ChangedTo(MATCH_PREPARE_TO_PLAY) ||
           ChangedTo(MATCH_BEFORE_KICK_OFF) || ChangedTo(MATCH_BEFORE_PENALTY_SHOOTOUT);
}
// The last entry in the table, so ordinary play sets the mood only when nothing more specific
// fired.
bool EvNormal() { return MatchFlow.PlayActive != 0; }

// By event; the two sad goal events have no test of their own.
bool (*const kHandlers[CROWD_EVENT_COUNT])() = {
    EvWin,           EvLoose,   EvDraw,        EvEnd,     EvGoalHappy,   nullptr, EvAfterGoalHappy, nullptr,
    EvDive,          EvWood,    EvOutLittle,   EvOutMuch, EvPenaltyMiss, EvFoul,  EvNoFoul,         EvPenaltyFischiato,
    EvPenaltyDuring, EvKickOff, EvBeforeMatch, EvNormal,
};

void StartAnim(int32_t id) {
    if (id > 0) SndAnimStart(SndAnimFind(uint32_t(id)));
}

// Applies the first event that fires: its mood is requested, its shout and
// its sound animation start.
void EventScan() {
    crowd.lastEvent = -1;
    for (int32_t i = 0; i < CROWD_EVENT_COUNT; ++i) {
        if (!kHandlers[i] || !kHandlers[i]()) continue;
        const CrowdEventEntry& e = crowd.lpPitchCrowd->events[i];
        // When no event fires, the earlier request stands, so a mood held back by a fade or its
        // hold time can still come through later.
        crowd.requested = e.state;
        crowd.lastEvent = i;
        // The shout starts in every frame its event fires, so events that last, such as
        // EvAfterGoalHappy, carry none in either record.
        if (e.sndId != 0) {
            SndPlayEx(SndScnGetSound(uint32_t(e.sndScene), uint32_t(e.sndId)), 0, nullptr, uint32_t(e.volume), e.pan,
                      uint32_t(e.frequency));
        }
        StartAnim(e.sndAnim);
        return;
    }
}

void StartLoop() {
    // Does nothing while the loop is sounding, which makes it fine to call again at any time.
    if (crowd.handle && SndHandleStatus(crowd.handle)) return;
    const PitchCrowd& r = *crowd.lpPitchCrowd;
    crowd.handle = SndPlayEx(SndScnGetSound(r.sndScene, r.sndId), SND_PLAY_LOOP, nullptr, uint32_t(crowd.volume),
                             crowd.pan, uint32_t(crowd.frequency));
}

bool ValidState(int32_t s) { return s >= 0 && s < CROWD_STATE_COUNT; }

void StateChange() {
    // Time in the current mood is counted even while a change is being refused.
    crowd.stateMs += RoundedFrameMs();
    // A volume short of its target means a fade is still running, and a new mood waits for it to
    // finish.
    if (!ValidState(crowd.requested) || crowd.requested == crowd.state || crowd.volume != crowd.target) return;
    // The hold time must be exceeded, not just reached. The first mood after a reset has no valid
    // predecessor and skips the hold.
    if (ValidState(crowd.state) && crowd.stateMs <= crowd.lpPitchCrowd->states[crowd.state].holdMs) return;
    crowd.stateMs = 0;
    crowd.state = crowd.requested;
    const CrowdStateEntry& st = crowd.lpPitchCrowd->states[crowd.state];
    crowd.target = st.volume;
    SndFadeComputeStep(&crowd.stepPeriod, &crowd.stepSize, uint32_t(st.fadeMs), uint32_t(crowd.volume),
                       uint32_t(crowd.target));
    crowd.stepTimer = 0;
    // Two moods of equal volume need no fade; the change is then complete at once.
    crowd.fading = crowd.volume != crowd.target ? 1 : 0;
}

void FadeStep() {
    if (!crowd.fading) return;
    if (!crowd.handle || !SndHandleStatus(crowd.handle)) {
        crowd.fading = 0;
        // Without a sounding loop the fade is finished in one jump. If the volume were left short
        // of the target, StateChange would refuse all later moods.
        crowd.volume = crowd.target;
        // A loop held while the sound is off comes back at this level.
        if (crowd.handle) SndHandleSetVolume(crowd.handle, uint32_t(crowd.volume));
        return;
    }
    // At most one step is taken per frame, and time beyond the period is dropped, so slow frames
    // stretch the fade.
    if (crowd.volume != crowd.target && uint32_t(crowd.stepTimer) >= crowd.stepPeriod) {
        crowd.volume = int32_t(SndFadeStepValue(uint32_t(crowd.volume), crowd.stepSize, uint32_t(crowd.target)));
        SndHandleSetVolume(crowd.handle, uint32_t(crowd.volume));
        if (crowd.volume == crowd.target) crowd.fading = 0;
        crowd.stepTimer = 0;
    }
    crowd.stepTimer += RoundedFrameMs();
}

void Chants() {
    if (!MatchFlow.PlayActive || MatchFlow.MatchStateCur == MATCH_PENALTY ||
        MatchFlow.MatchStateNext == MATCH_PENALTY || MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT)
        return;
    const PitchCrowd& r = *crowd.lpPitchCrowd;
    for (int32_t i = 0; i < r.nAnim && i < CROWD_MAX_ANIMS; ++i) {
        // The draw is made every frame: a chance of 1000 starts the chant about once in 1000
        // frames, a chance of 1 every frame. The test for > 0 also prevents a modulo by zero.
        if (r.animChance[i] > 0 && GameRand() % r.animChance[i] == 0) StartAnim(r.anims[i]);
    }
}

}  // namespace

void CrowdReset() {
    crowd = CrowdWork{};
    crowd.lpPitchCrowd = &PitchCrowdAway;
    // -1 is no mood, so the first requested one always differs from it and is accepted.
    crowd.state = crowd.requested = -1;
    crowd.lastEvent = -1;
}

void CrowdInitRecord(const PitchCrowd* record) {
    CrowdReset();
    crowd.initialised = 1;
    // Only the pointer is kept, so the record must outlive the crowd's use of it.
    crowd.lpPitchCrowd = record;
    if (record->nAnim > CROWD_MAX_ANIMS)
        FatalError("crowd.lpPitchCrowd->nAnim<=5", "crowd", 659, "Fatal Error!", "Range Error");
    crowd.volume = record->volume;
    crowd.pan = record->pan;
    crowd.frequency = record->frequency;
    crowd.startPending = 1;
    crowd.target = crowd.volume;
    // Run here so that the loop opens at the level of the current match situation; if no event
    // fires, the record's own volume stays.
    EventScan();
    if (ValidState(crowd.requested)) {
        crowd.state = crowd.requested;
        // Volume and target are set together, so the opening mood applies without a fade.
        crowd.volume = crowd.target = record->states[crowd.state].volume;
    }
}

void CrowdInit() {
    // The venue name must match exactly, including case; any other name gets the away record.
    CrowdInitRecord(std::strcmp(MatchStarted.venue, kHomeVenue) == 0 ? &PitchCrowdHome : &PitchCrowdAway);
}

void CrowdSoundInit() {
    if (crowd.initialised) StartLoop();
}

void CrowdFrame() {
    if (!crowd.initialised) return;
    // A loop that could not start (the sound was off at the set-up) starts
    // once the sound is on.
    if (crowd.startPending || !crowd.handle) {
        StartLoop();
        crowd.startPending = 0;
    }
    // The order lets an event act within its own frame: the scan requests a mood, StateChange may
    // accept it, and FadeStep can then begin the fade.
    EventScan();
    StateChange();
    FadeStep();
    Chants();
    // Checked only when the match state changes: entering a goal gives 2, and any other change
    // returns the stands to 1.
    if (CrowdChanged()) CrowdSetSidesMood(MatchFlow.MatchStateCur == MATCH_GOAL ? 2 : 1);
}

void CrowdSetSidesMood(int32_t mood) {
    if (mood < 0 || mood > 2) FatalError("0", "crowd", 690, "Fatal Error!", "Range Error");
    // Repeating the current mood does nothing, so the stand modes are not restarted.
    if (mood == crowd.sidesMood) return;
    crowd.sidesMood = mood;
    if (mood == 1) CrowdStandModesA();
    else if (mood == 2) CrowdStandModesB();
}

// The referee: picks the frame's foul among the contacts, lets its
// strictness decide by chance whether it is whistled and whether it is a
// penalty, punishes a ball left dead near a goal, ends the periods, referees
// the shoot-out and blows the whistles.
#include "rules/referee.h"

#include <cmath>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/ballobject.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmpitch.h"
#include "engine/fatal.h"
#include "engine/timer.h"
#include "match/keeper.h"
#include "match/match.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "rules/driver.h"
#include "rules/restart.h"
#include "rules/rules_internal.h"
#include "rules/stats.h"
#include "rules/touch.h"
#include "sound/sndanim.h"

// Judges fouls frame by frame and ends periods and shoot-out attempts. RefFrame clears the last
// verdict, then in normal play looks for a ball held up by a keeper and passes the slots through
// FoulCandidate, FoulDecide and RefAwardFoul until one foul is called. RefDecisions handles time
// running out, golden goals and the shoot-out. The helpers pass their findings through the shared
// Referee record, so their order matters, and results leave through Award and MatchFlow.
RefereeState Referee;

// One row per referee level 0-2; only the first two columns differ between the rows.
const RefereeRow RefereeTable[3] = {
    {41, 71, 96, 1, 81, 1, 0},
    {61, 81, 96, 1, 81, 1, 0},
    {81, 91, 96, 1, 81, 1, 0},
};

// The whistle sound animations by whistle kind 0-5.
static const uint32_t RefFsHSndAnim[6] = {3, 4, 5, 6, 7, 8};

namespace {

constexpr uint32_t kFlagShooterChance = 0x40;  // the team AI marks a victim through on goal
constexpr uint32_t kFlagBeyond = SIT_BEYOND_DEFENCE;
constexpr uint32_t kFlagDeep = SIT_DEEP_OWN_HALF;
constexpr float kHoldLimitMs = 6000.0f;
constexpr float kAttemptLimitMs = 6000.0f;

// The strictness row of the match, null without a referee (any level but
// 0-2 counts as none, so a stray value never reads past the table).
const RefereeRow* LevelRow() {
    const int32_t level = MatchSettings.refereeLevel;
    return level >= 0 && level < 3 ? &RefereeTable[level] : nullptr;
}

bool RefereeValidSlot(int32_t s) { return s >= 0 && s < NUM_PLAYER_SLOTS; }

void CheckWhistle(int32_t kind, int line) {
    if (kind < 0 || kind >= int32_t(sizeof RefFsHSndAnim / sizeof RefFsHSndAnim[0]))
        FatalError("iFischio>=0 && iFischio<(sizeof(RefFsHSndAnim)/sizeof(RefFsHSndAnim[0]))", "referee", line,
                   "Fatal Error!", "Range Error");
}

// Passes when the remainder is below percent, so 41 passes on remainders 0 to 40.
bool Roll(int32_t percent) { return GameRand() % 100 < percent; }

// True only while the current state differs from the previous one, which lets callers react once
// to a state being entered.
bool StateChanged() { return MatchFlow.MatchStateCur != MatchFlow.MatchStatePrev; }

// Gives the next penalty to the other side (team 0 misses, team 1 is awarded) and names no
// responsible player.
void Miss(int32_t team) {
    MatchFlow.MatchStateCur = MATCH_MISS_PENALTY;
    Award.awardedTeam = 1 - team;
    Award.responsiblePlayer = -1;
    MatchFlow.MatchStateNext = MATCH_PENALTY;
}

}  // namespace

void RefereeStateReset() {
    Referee = RefereeState{};
    // Zero is a valid team and slot, so "none" has to be written as -1 after the blanket clear.
    Referee.foulAwardedTeam = -1;
    Referee.offender = Referee.victim = -1;
    Referee.notCalledVictim = -1;
}

void RefReset() { RefereeStateReset(); }

// Zeroing marks the entries free for RefRecordTime. Only the team lists are cleared here; the
// per-player lists live in PlayerRules.
void RefFoulTimesClear() {
    std::memset(Referee.candidateTimes, 0, sizeof Referee.candidateTimes);
    std::memset(Referee.foulTimes, 0, sizeof Referee.foulTimes);
}

// Keeps the latest n times, oldest first, with zero marking a free entry. A clock of 0:12:05 is
// stored as 725. With n = 3, {10, 20, 0} takes 30 as {10, 20, 30}, and 40 then makes it {20, 30,
// 40}.
void RefRecordTime(uint32_t* list, int32_t n, const GameClock& clock) {
    if (!list || n <= 0) return;
    const uint32_t t = uint32_t(clock.hours) * 3600u + uint32_t(clock.minutes) * 60u + clock.seconds;
    for (int32_t i = 0; i < n; ++i) {
        if (list[i] == 0) {
            list[i] = t;
            return;
        }
    }
    // The list is full: the oldest time drops out. Source and destination overlap, hence memmove;
    // with n = 1 nothing moves and the entry is simply overwritten.
    std::memmove(list, list + 1, sizeof(uint32_t) * size_t(n - 1));
    list[n - 1] = t;
}

// ------------------------------------------------------------------ fouls

void PenaltyCheck() {
    Referee.penaltyFlag = 0;
    // Neither a keeper foul nor time wasting becomes a penalty, so the flag stays 0 for both.
    if (Referee.keeperFoul || Referee.timeWasting) return;
    const int32_t v = Referee.victim;
    const int32_t o = Referee.offender;
    const TouchEvent& victim = FrameTouches.TouchEvents[v];
    const bool chance = (victim.flags & kFlagShooterChance) != 0;
    if (Referee.foulContactKind == CONTACT_SLIDINGTACKLE) {
        const uint32_t before = PlayerRules[v].lastState;
        // A chance alone is not enough for a sliding tackle: the victim must also have been moving
        // or kicking in his last state, or be beyond the defence.
        Referee.penaltyFlag = chance && (before == PS_MOVE || before == PS_KICK || (victim.flags & kFlagBeyond));
    } else if (Referee.foulContactKind == CONTACT_BODYCHECK) {
        // Here the offender's own contact must be marked as with the ball.
        Referee.penaltyFlag = chance && FrameTouches.TouchEvents[o].withBall;
    }
}

// Sets clearFoul when the victim is deep in his own half, has no outfield team mate near and his
// keeper is out of action or placed close by. FoulDecide then uses a fixed high chance.
void ClearFoulCheck() {
    const int32_t v = Referee.victim;
    Referee.clearFoul = 0;
    if (!(FrameTouches.TouchEvents[v].flags & kFlagDeep)) return;
    const int32_t team = SlotTeam(v);
    const PlayerBody& vb = PlayerBodies[v];
    for (int32_t m = team * 4; m < team * 4 + 3; ++m) {
        if (m == v) continue;
        const PlayerBody& mb = PlayerBodies[m];
        // Being near on one axis is enough: a mate 300 away in X but 100 away in Z still rules the
        // clear foul out.
        if (std::fabs(mb.Rec.X - vb.Rec.X) < 200.0f || std::fabs(mb.Rec.Z - vb.Rec.Z) < 150.0f) return;
    }
    const int32_t keeper = team * 4 + 3;
    const bool keeperOut =
        (FrameTouches.TouchEvents[keeper].flags & SIT_GROUNDED) || PlayerFrame.PlayerMatches[keeper].state > PS_STAND;
    // The distance is squared, so 961 means within 31 units.
    const bool keeperPlaced = PlayerFrame.KeeperPlaced[team] && KeeperPlacedDistSq[team] < 961.0f;
    Referee.clearFoul = keeperOut || keeperPlaced;
}

// Tests one slot's contact against an opponent and, if it qualifies, fills in the offender, victim
// and contact kind that FoulDecide and RefAwardFoul read. It only proposes a foul; nothing is
// awarded here.
bool FoulCandidate(int32_t slot) {
    Referee.foulFound = Referee.keeperFoul = 0;
    const TouchEvent& e = FrameTouches.TouchEvents[slot];
    const int32_t v = e.otherPlayer;
    if (e.kind != PACT_CONTACT || !RefereeValidSlot(v) || SlotTeam(v) == SlotTeam(slot)) return false;
    // The class word packs the contact kind in the high 16 bits and its type in the low 16:
    // 0x00020001 gives kind 2, type 1.
    const uint32_t kind = e.classWord >> 16;
    const uint32_t type = e.classWord & 0xFFFF;
    // Contact with the opposing keeper is a candidate whatever its kind or type.
    Referee.keeperFoul = SlotIsKeeper(v) ? 1 : 0;
    bool found = Referee.keeperFoul != 0;
    if (!found && type != CONTACTTYPE_NORMAL) {
        if (kind == CONTACT_BODYCHECK) found = true;
        else if (kind == CONTACT_SLIDINGTACKLE)
            found = e.withBall && e.gained && (type == CONTACTTYPE_FROMBACK || type == CONTACTTYPE_LIGHT);
    }
    if (!found) return false;
    Referee.foulFound = 1;
    Referee.offender = slot;
    Referee.victim = v;
    Referee.foulAwardedTeam = SlotTeam(v);
    Referee.foulContactKind = kind;
    // Both checks read the victim, and the penalty check also the offender and contact kind, so
    // those must be stored first.
    PenaltyCheck();
    ClearFoulCheck();
    // Candidate times are recorded before the decision, so they include contacts that are then let
    // go; foulTimes holds only the called ones.
    RefRecordTime(Referee.candidateTimes[SlotTeam(slot)], REF_TIME_LIST, PeriodClock.MatchClock);
    RefRecordTime(PlayerRules[slot].candidateTimes, REF_TIME_LIST, PeriodClock.MatchClock);
    return true;
}

bool FoulDecide() {
    bool called = false;
    const RefereeRow* row = LevelRow();
    // Tested before the strictness row, so these two are called even in a match without a referee.
    if (Referee.keeperFoul || Referee.timeWasting) {
        called = true;
    } else if (!row) {
        called = false;
    } else if (Referee.clearFoul) {
        // Replaces both strictness rolls with a single 90 percent chance.
        called = Roll(90);
    } else if (Roll(row->foulCall)) {
        // Two rolls must pass, so the chances multiply: 80 percent followed by 50 percent whistles
        // about 40 percent of contacts.
        switch (Referee.foulContactKind) {
        case CONTACT_COLLIDE: called = Roll(row->collide); break;
        case CONTACT_TACKLE: called = Roll(row->tackle); break;
        case CONTACT_SLIDINGTACKLE: called = Roll(row->slidingTackle); break;
        case CONTACT_BODYCHECK: called = Roll(row->bodyCheck); break;
        default: break;
        }
    }
    // The penalty has its own roll after the foul is called; failing it turns the award into a
    // free kick, not into no foul.
    if (called && Referee.penaltyFlag) Referee.penaltyFlag = row && Roll(row->penalty) ? 1 : 0;
    return called;
}

void RefAwardFoul() {
    Award.responsiblePlayer = Referee.offender;
    Award.otherPlayer = Referee.victim;
    Award.awardedTeam = Referee.foulAwardedTeam;
    if (Referee.timeWasting) {
        const bool awardedDefendsPlus =
            Award.awardedTeam >= 0 && Award.awardedTeam < 2 && MatchFlow.TeamEnd[Award.awardedTeam] != 0;
        // The spot lies towards the offending keeper's goal: if the awarded team defends +625, the
        // kick is taken at x = -460.
        Award.restartSpot[0] = awardedDefendsPlus ? -460.0f : 460.0f;
        Award.restartSpot[1] = BALL_RADIUS;
        Award.restartSpot[2] = 0.0f;
    } else if (RefereeValidSlot(Referee.victim)) {
        const SceneRecord& r = PlayerBodies[Referee.victim].Rec;
        Award.restartSpot[0] = r.X;
        Award.restartSpot[1] = r.Y;
        Award.restartSpot[2] = r.Z;
    }
    Award.restartSpot[3] = 1.0f;
    Referee.foulCalled = 1;
    // The foul state comes first; the penalty or free kick waits as the requested next state.
    MatchFlow.MatchStateCur = MATCH_REFEREE_FOUL;
    MatchFlow.MatchStateNext = Referee.penaltyFlag ? MATCH_PENALTY : MATCH_FREE_KICK;
}

bool BallDeadNearGoal(int32_t team) {
    QASSERT(team == 0 || team == 1, "Range Error", "BallDeadNearGoal");
    const int32_t keeper = team * 4 + 3;
    // Offender and awarded team are written whatever the result, so they are meaningful only when
    // this returns true.
    Referee.offender = keeper;
    Referee.foulAwardedTeam = 1 - team;
    // A ball lodged up on the goal's frame is no ball at his feet.
    return PlayerFrame.PlayerMatches[keeper].ballNearOwnGoal && BallControl.BallOwner == -1 &&
           Ball.state == BALL_STATE_DEAD && Ball.pos[1] < 2.0f * BALL_RADIUS;
}

bool KeeperTimeWasting() {
    // The short circuit matters: once team 0's end matches, team 1 is not tested and cannot
    // overwrite the offender and awarded team.
    const bool held = BallDeadNearGoal(0) || BallDeadNearGoal(1);
    if (!held) {
        // The hold must be unbroken: one frame without a dead ball at either end starts the count
        // again.
        Referee.keeperHoldTimer = 0.0f;
        return false;
    }
    Referee.keeperHoldTimer += FrameMs;
    // Exactly 6000 ms is still allowed: at 20 ms a frame, the 301st frame is the one that is
    // punished.
    if (!(Referee.keeperHoldTimer > kHoldLimitMs)) return false;
    // A new offence needs its own six seconds.
    Referee.keeperHoldTimer = 0.0f;
    Referee.timeWasting = 1;
    Referee.penaltyFlag = 0;
    // A nominal victim, the first slot of the awarded team (team 1 gives slot 4). The restart spot
    // does not come from him, as timeWasting is already set.
    Referee.victim = Referee.foulAwardedTeam * 4;
    Referee.foulContactKind = 0;
    RefAwardFoul();
    return true;
}

void RefFrame() {
    Referee.foulFound = Referee.foulCalled = Referee.penaltyFlag = 0;
    Referee.keeperFoul = Referee.timeWasting = Referee.clearFoul = 0;
    Referee.candidateNotCalled = 0;
    Referee.notCalledVictim = -1;
    // The verdict is cleared before this return, so RefUnwhistledVictim reports nobody outside
    // normal play.
    if (MatchFlow.MatchStateCur != MATCH_NORMAL || MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT) return;
    if (KeeperTimeWasting()) return;
    // Slots are judged in ascending order and the first called foul ends the search, so one foul
    // at most is awarded per frame.
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        if (!FoulCandidate(s)) continue;
        if (!FoulDecide()) {
            // Only a referee lets play go on; without one nothing was judged.
            if (LevelRow()) {
                Referee.candidateNotCalled = 1;
                // If several contacts are let go in one frame, the last one's victim is kept.
                Referee.notCalledVictim = Referee.victim;
            }
            continue;
        }
        RefRecordTime(Referee.foulTimes[SlotTeam(s)], REF_TIME_LIST, PeriodClock.MatchClock);
        RefRecordTime(PlayerRules[s].foulTimes, REF_TIME_LIST, PeriodClock.MatchClock);
        RefAwardFoul();
        return;
    }
}

// ------------------------------------------------------------------ periods

bool AttemptOver() {
    // Each call adds a frame's time, so call this once per frame at most and zero attemptTimer
    // when a new attempt begins.
    Referee.attemptTimer += FrameMs;
    if (BallControl.BallOwner >= 0 || Ball.state == BALL_STATE_DEAD) return true;
    // A touch in the very frame play turns normal does not count, because the previous state is
    // then still another one.
    if (MatchFlow.MatchStatePrev == MATCH_NORMAL && Possession.touchedThisFrame) return true;
    if (Possession.ballEventsSinceKick & (0x10000000u | 0x2u | 0x20u | 0x1000u)) {
        float p[3] = {Ball.pos[0], Ball.pos[1], Ball.pos[2]};
        if (!GoalCircleCheck(0.0f, p, 0)) return true;
    }
    return Referee.attemptTimer > kAttemptLimitMs;
}

void PeriodEnd() {
    PeriodClock.PeriodTimeUp = 0;
    Referee.attemptTimer = 0.0f;
    // A goal in the closing frame stays the current state, and the half-time end is queued behind
    // it.
    if (MatchFlow.MatchStateCur != MATCH_GOAL) {
        MatchFlow.MatchStateCur = MATCH_END_HALF_TIME;
        MatchFlow.MatchStateNext = MATCH_BEFORE_KICK_OFF;
    } else {
        MatchFlow.MatchStateNext = MATCH_END_HALF_TIME;
    }
    // These periods can decide the match and override the next state set above. At 2-1 it ends; at
    // 1-1 with draws not allowed, period 1 carries on as set above and period 3 leads to the
    // shoot-out.
    if (MatchFlow.MatchPeriod == 1 || MatchFlow.MatchPeriod == 3) {
        if (TeamStats[0].goals != TeamStats[1].goals || MatchSettings.drawAllowed) MatchFlow.MatchStateNext = MATCH_END;
        else if (MatchFlow.MatchPeriod == 3) MatchFlow.MatchStateNext = MATCH_BEFORE_PENALTY_SHOOTOUT;
    }
    Referee.periodEnding = 0;
}

void ShootoutReferee() {
    const int32_t taker = RestartSpot.Slot;
    if (!RefereeValidSlot(taker)) return;
    const int32_t team = SlotTeam(taker);
    const bool changed = StateChanged();
    bool goal = false, miss = false;
    if (changed && MatchFlow.MatchStateCur == MATCH_GOAL) {
        MatchFlow.MatchStateNext = MATCH_PENALTY;
        // A goal credited to the other team counts as a miss for the taker.
        if (Award.awardedTeam == team) goal = true;
        else miss = true;
    } else if (changed && MatchFlow.MatchStateCur == MATCH_NORMAL) {
        // The ball has just been released, so the attempt's time starts here.
        Referee.attemptTimer = 0.0f;
        // The taker's team shoots at the goal it does not defend.
        miss = MatchFlow.TeamEnd[team] ? Ball.pos[0] > -22.0f : Ball.pos[0] < 22.0f;
    } else if (changed && MatchFlow.MatchStateCur != MATCH_PENALTY && MatchFlow.MatchStateNext != MATCH_PENALTY &&
               MatchFlow.MatchStateCur != MATCH_END && MatchFlow.MatchStateCur != MATCH_MISS_PENALTY) {
        // The attempt ended otherwise (the ball went out): a miss. The
        // shoot-out's own end, once decided, is none: taken for a miss it
        // undid the end and left the event without its record.
        miss = true;
    }
    // Evaluated last, so the attempt timer advances only while play is normal and no result is
    // known yet.
    if (!goal && !miss && MatchFlow.MatchStateCur == MATCH_NORMAL && AttemptOver()) miss = true;
    if (miss) Miss(team);
    if (goal || miss) {
        // Must follow Miss, which requests another penalty, so that a decided shoot-out can
        // overwrite it. In round 3 with the flag set, 3-2 ends the match and 3-3 goes on; in round
        // 2 even 2-0 goes on.
        if (Shootout.ShootoutRoundFlag && Shootout.ShootoutRound >= 3 && TeamStats[0].goals != TeamStats[1].goals)
            MatchFlow.MatchStateNext = MATCH_END;
        Referee.attemptTimer = 0.0f;
    }
}

void RefDecisions() {
    const bool shootout = MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT;
    if (PeriodClock.PeriodTimeUp) {
        if (MatchFlow.MatchStateCur == MATCH_PENALTY && MatchFlow.PlayRunning) {
            // The penalty taker's time is over.
            MatchFlow.MatchStateNext = MATCH_NORMAL;
            // Marks the next state as requested, so normal play follows without the kick.
            MatchFlow.MatchStateNextSet = 1;
            PeriodClock.PeriodTimeUp = 0;
            Referee.attemptTimer = 0.0f;
        } else if (MatchFlow.MatchStateCur == MATCH_NORMAL && !shootout) {
            // Time is up but the attack may finish: PeriodTimeUp stays set and this is asked again
            // each frame until AttemptOver agrees.
            Referee.periodEnding = AttemptOver() ? 1 : 0;
        } else {
            Referee.periodEnding = 1;
        }
    }
    if (!shootout) {
        if (Referee.periodEnding) PeriodEnd();
        // Runs after PeriodEnd so that a golden goal overrides the next state chosen there, and
        // only in the frame the goal state is entered.
        if (MatchSettings.goldenGoal && (MatchFlow.MatchPeriod == 2 || MatchFlow.MatchPeriod == 3) &&
            MatchFlow.MatchStateCur == MATCH_GOAL && StateChanged())
            MatchFlow.MatchStateNext = MATCH_END;
    } else if (MatchFlow.MatchStateCur != MATCH_END) {
        ShootoutReferee();
    }
}

// Returns -1 when no contact was let go this frame.
int32_t RefUnwhistledVictim() { return Referee.candidateNotCalled ? Referee.notCalledVictim : -1; }

// ------------------------------------------------------------------ whistles

void RefWhistle(int32_t kind) {
    // The kind is checked before it indexes the table: 0 to 5 pass, 6 goes to FatalError.
    CheckWhistle(kind, 477);
    SndAnimStart(SndAnimFind(RefFsHSndAnim[kind]));
}

bool RefWhistleDone(int32_t kind) {
    CheckWhistle(kind, 482);
    // Done means not playing now, so a whistle that was never started also counts as done.
    return !SndAnimIsPlaying(SndAnimFind(RefFsHSndAnim[kind]));
}

void RefWhistleStop(int32_t kind) {
    CheckWhistle(kind, 487);
    SndAnimHalt(SndAnimFind(RefFsHSndAnim[kind]));
}

// The match statistics: counted from the frame's touch events and
// possession during open play, and from the match-state changes.
#include "rules/stats.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/bmcoll.h"
#include "engine/timer.h"
#include "match/match.h"
#include "matchstate/match_state.h"
#include "matchstate/prgtrace.h"
#include "matchstate/touches.h"
#include "platform/win32.h"
#include "rules/comment.h"
#include "rules/driver.h"
#include "rules/rules_internal.h"
#include "rules/touch.h"

// Turns the frame's touch events, possession and match-state changes into counts per team and per
// footballer. StatsFrame drives it: in open play outside the shoot-out it looks for shots, goes
// through the slots' touches and adds attacking time, and on a change of match state it counts the
// goal, corner, free kick or penalty and dumps the totals. The touch rules must have run before
// it, because the steps read the possession facts they leave. Possession.shotCounted,
// shotOnGoalTeam and SaveCountedBy tie shots to saves, so that one shot counts once and a save can
// be taken back.
MatchScorerRecord MatchScorers[12];

namespace {

// The keeper whose save of the current kick was counted, -1 none: only a
// counted save is taken back when that kick still ends in his goal.
int32_t SaveCountedBy = -1;
// The team whose shot on goal the current shot was counted as, -1 none.
static int32_t shotOnGoalTeam = -1;

bool StatsValidSlot(int32_t s) { return s >= 0 && s < NUM_PLAYER_SLOTS; }
bool ValidTeam(int32_t t) { return t == 0 || t == 1; }
// The team of a slot; nobody for no slot.
int32_t TeamOf(int32_t s) { return StatsValidSlot(s) ? SlotTeam(s) : -1; }

// The line-up place of the slot's footballer, -1 when the slot has none.
int32_t PlaceOf(int32_t s) {
    if (!StatsValidSlot(s)) return -1;
    const int32_t place = PlayerBodies[s].Footballer;
    return place >= 0 && place < NUM_LINEUP_PLACES ? place : -1;
}

// The player-table row of the slot's footballer, -1 when there is none.
int32_t RowOf(int32_t s) {
    // Two lookups, slot to line-up place to player-table row; both results are range-checked
    // because callers use them as array indices.
    const int32_t place = PlaceOf(s);
    if (place < 0) return -1;
    const int32_t row = Lineup.PlayerIndex[place];
    return row >= 0 && row < NUM_PLAYER_RECORDS ? row : -1;
}

// Adds to a footballer's statistics; a slot without a footballer of the
// player table is left uncounted (and said on the debug output).
void AddPlayer(int32_t slot, int32_t field, int32_t delta) {
    if (!StatsValidSlot(slot)) return;
    const int32_t row = RowOf(slot);
    if (row < 0) {
        char text[96];
        std::snprintf(text, sizeof text, "stats: slot %d has no footballer in the player table, not counted\n",
                      int(slot));
        OutputDebugStringA(text);
        return;
    }
    // Both teams point at the same table, Lineup.PlayerStats, from StatsReset on; while the
    // pointer is null, footballer counts are dropped.
    int32_t(*table)[PLAYER_STATS_FIELDS] = TeamStats[SlotTeam(slot)].playerStats;
    if (!table) return;
    int32_t& v = table[row][field];
    v += delta;
    // Taking back a count stops at zero: 0 with a delta of -1 stays 0.
    if (v < 0) v = 0;
}

void DumpClock(const char* name, const GameClock& c) {
    TraceNull("%s %02u:%02u:%02u.%03u\n", name, unsigned(c.hours), unsigned(c.minutes), unsigned(c.seconds),
              unsigned(c.milliseconds));
}

// The frame time in whole milliseconds: 16.67 gives 17. Negative, NaN or huge values give 0, since
// converting them to unsigned could be undefined.
uint32_t StatsFrameMsRounded() {
    const float ms = std::nearbyint(FrameMs);
    return ms > 0.0f && ms < 1.0e6f ? uint32_t(ms) : 0u;
}

bool KickInput(uint32_t input) { return input == SHOTINPUT_SHOT || input == SHOTINPUT_SUPER; }

void OutOverGoalMouthShot() {
    // GoalCheck sets bit 0x1 for a ball inside the goal box, so such a ball is not counted here.
    // With team -1, ShotOnGoal credits the side attacking the half the spot lies in.
    if (!(FrameTouches.ballEventFlags & 0x1) && GoalInsideMouth(Award.restartSpot)) ShotOnGoal(Award.restartSpot, -1);
}

}  // namespace

// A non-zero TeamEnd[0] means team 0 defends positive x. The centre line belongs to the negative
// half: x = 0 gives true when TeamEnd[0] is 0 and false when it is 1.
bool HalfOfTeam0(const float* point) {
    if (!point) return false;
    return MatchFlow.TeamEnd[0] ? point[0] > 0.0f : point[0] <= 0.0f;
}

void StatsReset() {
    std::memset(TeamStats, 0, sizeof TeamStats);
    std::memset(MatchScorers, 0, sizeof MatchScorers);
    // Must follow the memset, which also wipes these pointers. The footballers' table itself is
    // not cleared here.
    TeamStats[0].playerStats = TeamStats[1].playerStats = Lineup.PlayerStats;
    SaveCountedBy = -1;
    shotOnGoalTeam = -1;
}

void StatsExit() {}

bool ShotOnGoal(const float* point, int32_t team) {
    // The shot has had its one judgement; a later call only reports whether it was credited to the
    // given team, and with team -1 it answers false.
    if (Possession.shotCounted) return ValidTeam(team) && shotOnGoalTeam == team;
    // Set before the checks, so a refused shot is used up too. The touch rules clear it on a new
    // kick, a stopped ball or a firm deflection.
    Possession.shotCounted = 1;
    shotOnGoalTeam = -1;
    if (!ValidTeam(team)) {
        if (!point) return false;
        // A ball in the half team 0 defends is team 1's shot. If the last toucher is then of team
        // 0, nothing is counted.
        team = HalfOfTeam0(point) ? 1 : 0;
    }
    CheckSlotOrNone(Possession.lastToucher);
    if (TeamOf(Possession.lastToucher) != team) return false;
    ++TeamStats[team].shotsOnGoal;
    AddPlayer(Possession.lastToucher, PSTAT_SHOTS_ON_GOAL, 1);
    shotOnGoalTeam = team;
    return true;
}

void ShotOnPostCheck() {
    if (Possession.shotCounted) return;
    // Bit 0x2 is enough by itself; bit 0x1000 counts only where the event lies inside the goal
    // mouth.
    if ((FrameTouches.ballEventFlags & 0x2) ||
        ((FrameTouches.ballEventFlags & 0x1000) && GoalInsideMouth(FrameTouches.ballEventPos)))
        ShotOnGoal(FrameTouches.ballEventPos, -1);
}

// A ball that reaches an opponent still counts as a pass tried. From team 0 to team 1 it adds one
// pass to team 0, no completed pass, and one stolen ball to team 1.
void PassStats(int32_t receiver, int32_t passer) {
    if (!StatsValidSlot(receiver) || !StatsValidSlot(passer) || receiver == passer) return;
    const int32_t from = SlotTeam(passer), to = SlotTeam(receiver);
    ++TeamStats[from].passes;
    AddPlayer(passer, PSTAT_PASSES, 1);
    if (from == to) {
        ++TeamStats[from].passesOK;
        AddPlayer(passer, PSTAT_PASSES_OK, 1);
    } else {
        ++TeamStats[to].stolenBalls;
        AddPlayer(receiver, PSTAT_STOLEN_BALLS, 1);
    }
    CommentPass(receiver, passer);
}

// Only the sign of delta matters, and zero acts as a take-back. Asking ShotOnGoal also books the
// opponents' shot if it is still uncounted, so a save can add a shot on goal as well.
void SaveStats(int32_t slot, int32_t delta) {
    if (!StatsValidSlot(slot) || !SlotIsKeeper(slot)) return;
    const int32_t team = SlotTeam(slot);
    if (delta > 0) {
        // A save is a keeper's answer to a shot on goal by the opponents,
        // one per such shot: a dive at a mate's pass, or a second touch of
        // the same shot, is none (saves never outnumber the shots they stop).
        if (SaveCountedBy >= 0 || !ShotOnGoal(nullptr, 1 - team)) return;
        ++TeamStats[team].saves;
        AddPlayer(slot, PSTAT_SAVES, 1);
        SaveCountedBy = slot;
    } else {
        if (TeamStats[team].saves > 0) --TeamStats[team].saves;
        AddPlayer(slot, PSTAT_SAVES, -1);
        SaveCountedBy = -1;
    }
}

void TouchStats(int32_t slot) {
    const TouchEvent& e = FrameTouches.TouchEvents[slot];
    const uint32_t high = e.classWord >> 16, low = e.classWord & 0xFFFF;
    const int32_t team = SlotTeam(slot);
    switch (e.kind) {
    case PACT_SHOT:
        // MatchTouchToPossession has already made this slot lastKicker, so the passer is
        // prevKicker. That is -1 when the kick before was a shot, and PassStats then counts
        // nothing.
        if (low != SHOT_NORMAL && low != SHOT_BYHAND) PassStats(slot, Possession.prevKicker);
        break;
    case PACT_STOPBALL:
    case PACT_INTERCEPTBALL:
        // A stop leaves lastKicker as it was, so the passer is still there. Stopping a shot is no
        // pass, and PassStats drops a player who stops his own kick.
        if (Possession.lastKicker >= 0 && !KickInput(Possession.lastKickClass >> 16))
            PassStats(slot, Possession.lastKicker);
        break;
    case PACT_CONTACT:
        if (e.withBall && e.gained) {
            ++TeamStats[team].stolenBalls;
            AddPlayer(slot, PSTAT_STOLEN_BALLS, 1);
        }
        break;
    case PACT_DIVE:
        // The touch rules set keeperTouched only for a dive at a ball heading for an exit point
        // that was not a team-mate's untouched kick.
        if (Possession.keeperTouched) SaveStats(slot, 1);
        break;
    default: break;
    }
    if (e.kind == PACT_SHOT && high == SHOTINPUT_SUPER) {
        ++TeamStats[team].superShots;
        AddPlayer(slot, PSTAT_SUPER_SHOTS, 1);
    }
}

void GoalStats() {
    const int32_t team = Award.awardedTeam;
    if (!ValidTeam(team)) return;
    const int32_t n = ++TeamStats[team].goals;
    const int32_t scorer = Award.responsiblePlayer;
    CheckSlotOrNone(scorer);
    const int32_t keeper = Award.otherPlayer;
    CheckSlotOrNone(keeper);
    int32_t kind = GOAL_KIND_NORMAL;
    // The scorer is not of the awarded team: slot 2 belongs to team 0, so with team 1 awarded it
    // is an own goal.
    const bool own = StatsValidSlot(scorer) && SlotTeam(scorer) != team;
    if (own) {
        kind = GOAL_KIND_OWN;
        AddPlayer(scorer, PSTAT_OWN_GOALS, 1);
    } else {
        const uint32_t lastInput = Possession.lastKickClass >> 16;
        // The kick's class and state describe the last kick only, so a scorer who merely touched
        // the ball must not inherit them.
        const bool scorerKicked = StatsValidSlot(scorer) && Possession.lastKicker == scorer;
        if (scorerKicked && Possession.stateAtKick == MATCH_PENALTY)
            kind = MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT ? GOAL_KIND_SHOOTOUT : GOAL_KIND_PENALTY;
        if (scorerKicked && lastInput == SHOTINPUT_SUPER && !Possession.shotCounted)
            AddPlayer(scorer, PSTAT_SHOTS_ON_GOAL, 1);
        // A goal is also a shot on goal; one already judged during play must not be added twice.
        if (!Possession.shotCounted) ++TeamStats[team].shotsOnGoal;
        AddPlayer(scorer, PSTAT_GOALS, 1);
        const int32_t place = PlaceOf(scorer);
        if (place >= 0) ++MatchScorers[place].goals;
    }
    // The save is taken back only when the keeper who was credited with it was also the last to
    // touch the ball.
    if (Possession.keeperTouched && StatsValidSlot(keeper) && SlotIsKeeper(keeper) &&
        Possession.lastContact == keeper && SaveCountedBy == keeper)
        SaveStats(keeper, -1);
    if (StatsValidSlot(keeper) && SlotIsKeeper(keeper)) AddPlayer(keeper, PSTAT_GOALS_CONCEDED, 1);
    // n already includes this goal, so the first goes to entry 0. Goals beyond MAX_SCORERS count
    // in the total but are not listed.
    if (n <= MAX_SCORERS)
        TeamStats[team].scorers[n - 1] = {RowOf(scorer), kind, PeriodClock.MatchClock, MatchFlow.MatchPeriod};
    // An assist needs a different kicker of the same team before the scorer. A firm deflection
    // clears prevKicker, so it also ends the assist.
    if (!own && StatsValidSlot(Possession.prevKicker) && Possession.prevKicker != scorer &&
        SlotTeam(Possession.prevKicker) == team) {
        ++TeamStats[team].assists;
        AddPlayer(Possession.prevKicker, PSTAT_ASSISTS, 1);
    }
}

void FoulStats() {
    const int32_t s = Award.responsiblePlayer;
    CheckSlotOrNone(s);
    if (!StatsValidSlot(s)) return;
    // The foul goes to the offender's team, while StatsFrame gives the free kick or penalty to the
    // awarded team.
    ++TeamStats[SlotTeam(s)].fouls;
    AddPlayer(s, PSTAT_FOULS, 1);
}

void OffensiveTime() {
    int32_t team = -1;
    const int32_t owner = BallControl.BallOwner;
    CheckSlotOrNone(owner);
    if (owner >= 0) {
        const SceneRecord& r = PlayerBodies[owner].Rec;
        const float p[3] = {r.X, r.Y, r.Z};
        // In the other team's half: team 0 attacks the half team 1 defends.
        if (HalfOfTeam0(p) == (SlotTeam(owner) == 1)) team = SlotTeam(owner);
    } else {
        CheckSlotOrNone(Possession.lastKicker);
        // A loose ball counts for the last kicker's team while it lies in the opponents' half.
        // With TeamEnd[0] at 0 and the ball at x = 100, HalfOfTeam0 is false, so a kicker of team
        // 0 earns the time.
        if (StatsValidSlot(Possession.lastKicker) && HalfOfTeam0(Ball.pos) == (SlotTeam(Possession.lastKicker) == 1))
            team = SlotTeam(Possession.lastKicker);
    }
    if (ValidTeam(team)) ClockAddMs(&TeamStats[team].offensiveTime, StatsFrameMsRounded());
}

void StatsFrame() {
    // A new kick, or a kick the keeper has not touched, has no counted save.
    for (const TouchEvent& e : FrameTouches.TouchEvents)
        if (e.kind == PACT_SHOT) SaveCountedBy = -1;
    if (!Possession.keeperTouched) SaveCountedBy = -1;
    if (MatchFlow.PlayActive && MatchFlow.MatchStateCur == MATCH_NORMAL &&
        MatchFlow.MatchPeriod != MATCH_PERIOD_SHOOTOUT) {
        ShotOnPostCheck();
        for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) TouchStats(s);
        OffensiveTime();
    }
    // MatchPlayersSnapshot copies the current state to MatchStatePrev, so it must run after this;
    // otherwise no change would be seen and no goal or set piece counted.
    if (MatchFlow.MatchStateCur == MatchFlow.MatchStatePrev) return;
    const bool teamKnown = ValidTeam(Award.awardedTeam);
    switch (MatchFlow.MatchStateCur) {
    case MATCH_GOAL: GoalStats(); break;
    case MATCH_GOAL_KICK: OutOverGoalMouthShot(); break;
    case MATCH_CORNER_KICK:
        if (teamKnown) ++TeamStats[Award.awardedTeam].cornerKicks;
        OutOverGoalMouthShot();
        break;
    case MATCH_FREE_KICK:
        FoulStats();
        if (teamKnown) ++TeamStats[Award.awardedTeam].freeKicks;
        break;
    case MATCH_PENALTY:
        // Shoot-out kicks add neither fouls nor penalty kicks; the break leaves only the switch,
        // so the dump still follows.
        if (MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT) break;
        FoulStats();
        if (teamKnown) ++TeamStats[Award.awardedTeam].penaltyKicks;
        break;
    default: break;
    }
    StatsDump();
}

void StatsDumpTeam(int32_t team) {
    if (!ValidTeam(team)) return;
    const TeamStatsRecord& t = TeamStats[team];
    TraceNull("---------- team %d ----------\n", int(team));
    TraceNull("goals %d\nsuper shots %d\nshots on goal %d\nsaves %d\n", t.goals, t.superShots, t.shotsOnGoal, t.saves);
    TraceNull("corner kicks %d\nfree kicks %d\npenalty kicks %d\nred cards %d\n", t.cornerKicks, t.freeKicks,
              t.penaltyKicks, t.redCards);
    TraceNull("stolen balls %d\npasses %d\npasses ok %d\nassists %d\nfouls %d\n", t.stolenBalls, t.passes, t.passesOK,
              t.assists, t.fouls);
    DumpClock("offensive time", t.offensiveTime);
    // The goal total can exceed the scorer list, so the loop is held to the entries that exist.
    const int32_t n = t.goals < MAX_SCORERS ? t.goals : MAX_SCORERS;
    for (int32_t i = 0; i < n; ++i) {
        const ScorerEntry& e = t.scorers[i];
        TraceNull("scorer %d kind %d period %d %02u:%02u:%02u\n", e.footballer, e.goalKind, e.period,
                  unsigned(e.time.hours), unsigned(e.time.minutes), unsigned(e.time.seconds));
    }
}

void StatsDump() {
    TraceNull("========== match statistics ==========\n");
    StatsDumpTeam(0);
    StatsDumpTeam(1);
}

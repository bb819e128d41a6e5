// The team strategy: the plan graph, the designated players of every frame,
// the defensive tactic records with their score, clock and strength rules,
// the pressure toggle of the shot window and the small helpers the plans use.
#include "ai/aistrategy.h"

#include <cstdio>

#include "BallMote/BControl.h"
#include "BallMote/plinter.h"
#include "ai/ai_internal.h"
#include "ai/airt.h"
#include "ai/passrec.h"
#include "ai/pressing.h"
#include "ai/shooter.h"
#include "match/humanctl.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/movesearch.h"
#include "match/skill.h"
#include "match/teamquery.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "platform/win32.h"
#include "rules/driver.h"
#include "rules/restart.h"
#include "rules/stats.h"
#include "rules/touch.h"

// AiStrategyReset does not clear this record; TeamTacticsInit refills the tactics, presets and
// shot-window counts in it.
AiTeamRecords AiTeams;

namespace {
// The height band whose interception plan names the best interceptors.
constexpr int32_t kInterceptBand = 1;

// Ground distance only: the ball's height, pos[1], is left out. The slot indexes PlayerBodies
// directly, so callers check it first.
float AistrategyBallDistSq(int32_t s) {
    const float dx = PlayerBodies[s].Rec.X - Ball.pos[0], dz = PlayerBodies[s].Rec.Z - Ball.pos[2];
    return dx * dx + dz * dz;
}

bool AistrategyValidSlot(int32_t s) { return s >= 0 && s < NUM_PLAYER_SLOTS; }

// The states before a kick-off: nobody is on the ball for the AI.
bool BeforeKickOff(uint32_t s) {
    return s == MATCH_KICK_OFF || s == MATCH_PREPARE_TO_PLAY || s == MATCH_BEFORE_KICK_OFF ||
           s == MATCH_BEFORE_PENALTY_SHOOTOUT;
}

// The initial tactic table: per style, level (even, stronger, weaker),
// leading and trailing, each (tactic, parameter) of both alternatives.
constexpr int32_t kInitialTable[TACTIC_STYLES][5][4] = {
    {{1, 1, 0, 1}, {3, 1, 1, 1}, {2, 1, 0, 0}, {0, 1, 0, 1}, {3, 1, 1, 0}},
    {{0, 1, 1, 1}, {3, 2, 1, 0}, {0, 0, 2, 2}, {0, 2, 2, 2}, {3, 1, 2, 0}},
    {{3, 1, 1, 0}, {2, 0, 1, 0}, {3, 1, 1, 1}, {0, 1, 2, 2}, {2, 0, 3, 1}},
    {{0, 0, 0, 1}, {3, 2, 1, 0}, {0, 2, 0, 0}, {0, 1, 1, 1}, {1, 0, 3, 1}},
    {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
};

// A line-up number outside its range is said and taken as 0.
int32_t Checked(int32_t value, int32_t limit, int32_t team, const char* what) {
    // The limit itself is already out of range. Taking 0 keeps the numbers usable as table indexes
    // later on.
    if (value >= 0 && value < limit) return value;
    char text[96];
    std::snprintf(text, sizeof text, "line-up of team %d: %s %d out of range, 0 taken\n", int(team), what, int(value));
    OutputDebugString(text);
    return 0;
}

// A tactic number outside the range counts as switched off, so enabled is not read beyond its end.
bool TacticEnabled(const TeamTactic* r, int32_t tactic) {
    return tactic >= 0 && tactic < TACTIC_COUNT && r->enabled[tactic];
}

// Out-of-range fields are read as 0 but not corrected in the record. The result is a reference, so
// TacticToggle's change of chosen stays in the table.
TacticCell& CellOf(TeamTactic* r) {
    const int32_t style = (r->style >= 0 && r->style < TACTIC_STYLES) ? r->style : 0;
    const int32_t sit = (r->situation >= 0 && r->situation < 3) ? r->situation : 0;
    const int32_t rel = (r->relation >= 0 && r->relation < 3) ? r->relation : 0;
    return r->table[style][sit][rel];
}

int32_t HalfMinutes() { return MatchSettings.halfLength.hours * 60 + MatchSettings.halfLength.minutes; }
}  // namespace

// ------------------------------------------------------------------ graph

void StrategyUnlinkGraph() {
    // Only the plans that StrategyBuildGraph gives children are listed. A new parent plan must be
    // added here too, or a rebuild would append its children a second time.
    for (TeamPlanSet& p : AiPlanning.TeamPlans) {
        Plan* parents[] = {&p.root, &p.noPossession, &p.inPossession, &p.keeperHolds, &p.supportGroup, &p.defence};
        for (Plan* x : parents) x->childCount = 0;
    }
    AiPlanning.TeamRootPlan[0] = AiPlanning.TeamRootPlan[1] = nullptr;
}

// Unlinking first lets the graph be built again without doubling the children. The order of the
// calls is the order of the children, and StrategyTeamEvaluate relies on it.
bool StrategyBuildGraph() {
    StrategyUnlinkGraph();
    for (int32_t t = 0; t < 2; ++t) {
        TeamPlanSet& p = AiPlanning.TeamPlans[t];
        AiPlanning.TeamRootPlan[t] = &p.root;
        PlanAddNext(&p.root, &p.noPossession);
        PlanAddNext(&p.root, &p.inPossession);
        PlanAddNext(&p.root, &p.defence);
        PlanAddNext(&p.noPossession, &p.kickOff);
        PlanAddNext(&p.inPossession, &p.penaltyKick);
        PlanAddNext(&p.inPossession, &p.keeperHolds);
        PlanAddNext(&p.inPossession, &p.supportGroup);
        PlanAddNext(&p.inPossession, &p.reservedA);
        PlanAddNext(&p.inPossession, &p.reservedB);
        PlanAddNext(&p.inPossession, &p.reservedC);
        PlanAddNext(&p.keeperHolds, &p.keeperRestartA);
        PlanAddNext(&p.keeperHolds, &p.keeperRestartB);
        PlanAddNext(&p.supportGroup, &p.supportRun);
        // A defence child's place is its tactic number: StrategyTeamEvaluate compares the two
        // directly. The penalty plan must stay last, because in a penalty situation every child
        // except the last is blocked.
        PlanAddNext(&p.defence, &p.markMan);
        PlanAddNext(&p.defence, &p.zoneMarking);
        PlanAddNext(&p.defence, &p.doubleMarking);
        PlanAddNext(&p.defence, &p.attackMarking);
        PlanAddNext(&p.defence, &p.penaltyDefence);
    }
    return true;
}

// ---------------------------------------------------------------- tactics

void TacticSelect(TeamTactic* r, int32_t situation, int32_t relation, int32_t style) {
    // The new situation, and any relation or style other than -1, must be stored before CellOf,
    // which picks the cell from these fields.
    r->situation = situation;
    if (relation != -1) r->relation = relation;
    if (style != -1) r->style = style;
    const TacticCell& c = CellOf(r);
    // Passing over a disabled alternative affects only this selection. The cell's chosen is not
    // changed, so its own choice returns once that tactic is enabled.
    int32_t i = c.chosen & 1;
    // Two steps at most: with both alternatives off the cell's own choice
    // stands rather than the search going round for ever.
    for (int32_t step = 0; step < 2 && !TacticEnabled(r, c.alt[i][0]); ++step) i = (i + 1) % 2;
    if (!TacticEnabled(r, c.alt[i][0])) i = c.chosen & 1;
    r->tactic = c.alt[i][0];
    r->parameter = c.alt[i][1];
}

// Switches the current cell to its other alternative and remembers it, so a later TacticSelect of
// the same cell starts from there. If the other one is disabled the cell keeps its present choice;
// if both are, it switches all the same.
void TacticToggle(TeamTactic* r) {
    TacticCell& c = CellOf(r);
    int32_t i = (c.chosen + 1) % 2;
    if (!TacticEnabled(r, c.alt[i][0])) i = (i + 1) % 2;
    if (!TacticEnabled(r, c.alt[i][0])) i = (c.chosen + 1) % 2;
    c.chosen = i;
    r->tactic = c.alt[i][0];
    r->parameter = c.alt[i][1];
}

// Fills the whole table from the constants, then selects the starting tactic for a level score.
void TeamTacticInit(TeamTactic* r, int32_t relation, int32_t style) {
    for (int32_t st = 0; st < TACTIC_STYLES; ++st)
        for (int32_t sit = 0; sit < 3; ++sit)
            for (int32_t rel = 0; rel < 3; ++rel) {
                // Leading and trailing rows do not depend on the strength.
                const int32_t col = sit == SITUATION_LEVEL ? rel : 2 + sit;
                // A level score uses the strength as the row, 0 to 2. Situation 1 reads row 3 and
                // situation 2 row 4 whatever the strength, so three cells start alike but can be
                // toggled separately.
                const int32_t* e = kInitialTable[st][col];
                TacticCell& c = r->table[st][sit][rel];
                c.alt[0][0] = e[0], c.alt[0][1] = e[1];
                c.alt[1][0] = e[2], c.alt[1][1] = e[3];
                c.chosen = 0;
            }
    for (uint8_t& e : r->enabled) e = 1;
    // Double marking belongs to the middle skill level only.
    r->enabled[TACTIC_DOUBLE_MARKING] = (Skills.SkillLevel == 1 && !Skills.SkillHard) ? 1 : 0;
    // The selection comes last because it reads both the table and the enabled flags.
    TacticSelect(r, SITUATION_LEVEL, relation, style);
}

// Prepares both teams' tactics from the line-up data and restarts the shot window from zero.
void TeamTacticsInit() {
    const int16_t s0 = int16_t(MatchStarted.capability[0].strength);
    const int16_t s1 = int16_t(MatchStarted.capability[1].strength);
    const int32_t diff = int32_t(s0) - int32_t(s1);
    int32_t rel[2] = {RELATION_EVEN, RELATION_EVEN};
    // A gap of two strength points is needed: 7 against 5 makes a stronger and a weaker team, 6
    // against 5 leaves both even.
    if (diff >= 2) rel[0] = RELATION_STRONGER, rel[1] = RELATION_WEAKER;
    else if (diff <= -2) rel[0] = RELATION_WEAKER, rel[1] = RELATION_STRONGER;
    for (int32_t t = 0; t < 2; ++t) {
        const int32_t style = Checked(MatchStarted.capability[t].style, TACTIC_STYLES, t, "style");
        // The presets are checked on the way in, so PresetCopy can copy them without a test of its
        // own.
        for (int32_t i = 0; i < 3; ++i) {
            const TacticEntry& e = MatchStarted.tactics[t].entries[i];
            AiTeams.TeamPresets[t][i][0] = Checked(e.first, TACTIC_COUNT, t, "preset tactic");
            AiTeams.TeamPresets[t][i][1] = Checked(e.second, TACTIC_PARAMS, t, "preset parameter");
        }
        TeamTacticInit(&AiTeams.TeamTactics[t], rel[t], style);
        AiTeams.ShotWindowNew[t] = 0;
        AiTeams.ShotWindowCount[t] = 0;
        AiStrategy.ShotWindowPrev[t] = 0;
    }
    AiStrategy.ShotWindowTime = 0.0f;
}

// Overwrites the tactic and parameter with the team's chosen preset; a choice outside 0 to 2 takes
// the first one.
static void PresetCopy(int32_t t) {
    const int32_t i =
        (AiTeams.TeamTacticChoice[t] >= 0 && AiTeams.TeamTacticChoice[t] < 3) ? AiTeams.TeamTacticChoice[t] : 0;
    AiTeams.TeamTactics[t].tactic = AiTeams.TeamPresets[t][i][0];
    AiTeams.TeamTactics[t].parameter = AiTeams.TeamPresets[t][i][1];
}

// Picks the team's one defensive plan by blocking its siblings. The steps build on each other: the
// shot toggle, then the score and clock, then a preset that may replace both results.
bool StrategyTeamEvaluate(Plan* defence, int32_t t) {
    const int32_t o = 1 - t;
    TeamTactic* r = &AiTeams.TeamTactics[t];
    if (PenaltySituation()) {
        // Stopping one short of childCount leaves just the last child, the penalty defence, open.
        for (int32_t i = 0; i + 1 < defence->childCount; ++i) PlanBlock(defence->children[i]);
        return true;
    }
    // The flag is used up here, so each closed window is judged once per team. Ten or more shots
    // on goal by the opponents in it make this team change its alternative.
    if (AiTeams.ShotWindowNew[t]) {
        AiTeams.ShotWindowNew[t] = 0;
        if (AiTeams.ShotWindowCount[o] >= 10) TacticToggle(r);
    }
    const int32_t d = TeamStats[t].goals - TeamStats[o].goals;
    if (d != 0 && MatchFlow.MatchPeriod < 2) {
        const int32_t end = MatchFlow.MatchPeriod == 1 ? HalfMinutes() : 2 * HalfMinutes();
        const int32_t minutes = PeriodClock.MatchClock.hours * 60 + PeriodClock.MatchClock.minutes;
        // The seconds left until the end: at 43:30 with the end at 45 this is 2 * 60 - 30 = 90.
        const int32_t remaining = (end - minutes) * 60 - PeriodClock.MatchClock.seconds;
        if (d > 0) {
            // A lead of two goals switches at once, a lead of one only with less than 120 seconds
            // left. The situation test keeps this from selecting again on each evaluation.
            if ((remaining / d < 120 || d >= 2) && r->situation != SITUATION_LEADING)
                TacticSelect(r, SITUATION_LEADING, -1, -1);
        } else {
            // The same rule for the trailing side, with the deficit made positive before it
            // divides.
            const int32_t n = -d;
            if ((remaining / n < 120 || n >= 2) && r->situation != SITUATION_TRAILING)
                TacticSelect(r, SITUATION_TRAILING, -1, -1);
        }
    }
    // The preset is copied after the toggle and the score rules, so for such a team it replaces
    // what they selected.
    if (!HumanCtl.TeamWithoutHuman[t]) PresetCopy(t);
    // The corrections below work on the local k; the record keeps its tactic, and double marking
    // comes back when open play resumes.
    int32_t k = r->tactic;
    if (k < 0 || k >= TACTIC_COUNT) k = TACTIC_MAN_MARKING;
    if (k == TACTIC_DOUBLE_MARKING && !OpenPlay()) k = TACTIC_MAN_MARKING;
    for (int32_t i = 0; i < defence->childCount; ++i)
        if (i != k) PlanBlock(defence->children[i]);
    return true;
}

void ShotWindowFrame() {
    // Shots are counted in windows of more than 120 units of the AI clock; until one has passed,
    // nothing changes.
    if (!(AiLists.AiClock - AiStrategy.ShotWindowTime > 120.0f)) return;
    for (int32_t t = 0; t < 2; ++t) {
        // The statistics are running totals, so the window's count is the difference: 14 now and 5
        // before gives 9. Both teams' counts are set before either is judged, since each team
        // reads the other's.
        AiTeams.ShotWindowCount[t] = TeamStats[t].shotsOnGoal - AiStrategy.ShotWindowPrev[t];
        AiStrategy.ShotWindowPrev[t] = TeamStats[t].shotsOnGoal;
        AiTeams.ShotWindowNew[t] = 1;
    }
    AiStrategy.ShotWindowTime = AiLists.AiClock;
}

// ---------------------------------------------------------------- helpers

bool PenaltySituation() {
    // The coming state counts as well, so the defence can change over before the penalty state has
    // begun.
    return MatchFlow.MatchStateCur == MATCH_PENALTY || MatchFlow.MatchStateNext == MATCH_PENALTY ||
           MatchFlow.MatchPeriod == MATCH_PERIOD_SHOOTOUT;
}

bool OpenPlay() { return MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.MatchPeriod != MATCH_PERIOD_SHOOTOUT; }

bool TeamMayChase(int32_t team) {
    if (team != 0 && team != 1) return false;
    // The last kicker's own flag differs from his team's: read a mate's.
    for (int32_t s = team * 4; s < team * 4 + 4; ++s)
        if (s != Possession.lastKicker) return PlayerFrame.MayChaseLoose[s] != 0;
    return false;
}

bool OpponentTouchedRecently(int32_t team) {
    if (!OpenPlay() || !AistrategyValidSlot(AiStrategy.gTouchSlot) || SlotTeam(AiStrategy.gTouchSlot) == team)
        return false;
    // How long a touch stays recent depends on whether the team may chase the loose ball.
    // AiStrategyFrame stamps a touch before the players are designated, so one made this frame has
    // age 0.
    const float delay = TeamMayChase(team) ? Skills.SkillTuneD : Skills.SkillTuneE;
    return AiLists.AiClock - AiStrategy.gTouchStamp < delay;
}

// True once the time is up or fewer than 2000 milliseconds remain.
bool PeriodEndingSoon() { return PeriodClock.PeriodTimeUp || PeriodClock.PeriodMsLeft < 2000; }

// --------------------------------------------------- designated players

void AiDesignatePlayers() {
    // The steps below depend on their order: the possession team follows from the ball player and
    // last holder, and the receivers and the marked player from those. Both flags are read once so
    // that all the steps judge the same situation.
    const bool open = OpenPlay();
    const bool loose = BallControl.BallOwner < 0;
    // 1-2: the owner, and the best interceptors of a loose ball.
    AiStrategy.AiBallPlayerPrev = AiStrategy.AiBallPlayer;
    AiStrategy.AiBallPlayer = loose ? -1 : BallControl.BallOwner;
    if (open && loose) {
        AiStrategy.AiBestInterceptor = PlInterBestPlayer(-1, kInterceptBand);
        for (int32_t t = 0; t < 2; ++t) {
            AiStrategy.TeamInterceptorCandidate[t] = PlInterBestPlayer(t, kInterceptBand);
            // The answer is refreshed only during the first 1.5 seconds of a loose ball; after
            // that the last one stands.
            if (Possession.looseSeconds < 1.5f) AiStrategy.TeamOpponentTouched[t] = OpponentTouchedRecently(t) ? 1 : 0;
        }
    } else {
        AiStrategy.AiBestInterceptor = -1;
        for (int32_t t = 0; t < 2; ++t)
            AiStrategy.TeamInterceptorCandidate[t] = AiStrategy.TeamChosenInterceptor[t] = -1;
        // Stamped on each frame with the ball owned or play stopped, so during a loose ball it
        // still holds the time this last applied.
        AiTeams.AiLastOwnedTime = AiLists.AiClock;
    }
    // 3: the interceptor that claimed the ball plays it when he is near.
    const int32_t claim = AiStrategy.AiBestInterceptor >= 0 ? AiStrategy.AiCandidateToucher : -1;
    // 22500 is 150 squared. The claim replaces the -1 set above, so a loose ball can have a ball
    // player before anyone owns it.
    if (loose && AistrategyValidSlot(claim) && AistrategyBallDistSq(claim) < 22500.0f) AiStrategy.AiBallPlayer = claim;
    // 4: the last holder.
    if (!loose && BallControl.BallOwner != AiStrategy.AiLastHolder) SkillRollFlag(BallControl.BallOwner);
    // The old holder is kept because a loose ball without a valid RestartOwner sets the new one to
    // -1, and the fallback below needs it.
    AiStrategy.AiLastHolderPrev = AiStrategy.AiLastHolder;
    AiStrategy.AiLastHolder =
        loose ? (AistrategyValidSlot(Award.RestartOwner) ? Award.RestartOwner : -1) : BallControl.BallOwner;
    // 5-6: restarts.
    if (!open) {
        if (BeforeKickOff(MatchFlow.MatchStateCur)) {
            AiStrategy.AiBallPlayer = AiStrategy.AiLastHolder = -1;
        } else {
            // Outside open play the restart taker stands for both ball player and last holder,
            // replacing what the ownership gave.
            const int32_t taker = AistrategyValidSlot(RestartSpot.Slot) ? RestartSpot.Slot : -1;
            AiStrategy.AiBallPlayer = AiStrategy.AiLastHolder = taker;
        }
    }
    // Except before a kick-off, a last holder is needed to name the team in possession. The
    // previous one is used first; only without one is a slot drawn at random from the eight.
    if (!BeforeKickOff(MatchFlow.MatchStateCur) && AiStrategy.AiLastHolder < 0) {
        AiStrategy.AiLastHolder = AiStrategy.AiLastHolderPrev;
        if (AiStrategy.AiLastHolder < 0) AiStrategy.AiLastHolder = GameRand() % 8;
    }
    // 7: the team in possession.
    if (AiStrategy.AiBallPlayer >= 0) AiStrategy.AiPossessionTeam = SlotTeam(AiStrategy.AiBallPlayer);
    else if (AiStrategy.AiLastHolder >= 0) AiStrategy.AiPossessionTeam = SlotTeam(AiStrategy.AiLastHolder);
    else AiStrategy.AiPossessionTeam = -1;
    // 8: the opposing player of interest.
    AiStrategy.AiOtherPlayer = -1;
    // The opponent of interest is the other team's chosen interceptor, and only while he is within
    // 150 units of the loose ball.
    if (open && loose && AiStrategy.AiPossessionTeam >= 0) {
        const int32_t i = AiStrategy.TeamChosenInterceptor[1 - AiStrategy.AiPossessionTeam];
        if (AistrategyValidSlot(i) && AistrategyBallDistSq(i) < 22500.0f) AiStrategy.AiOtherPlayer = i;
    }
    // 9: the pass receivers.
    if (!(open && loose && AiStrategy.AiBallPlayer == AiStrategy.AiBallPlayerPrev))
        AiStrategy.TeamPassReceiver[0] = AiStrategy.TeamPassReceiver[1] = -1;
    if (open && loose && AistrategyValidSlot(AiStrategy.AiBallPlayer) && AiStrategy.AiPossessionTeam >= 0) {
        const int32_t p = AiStrategy.AiBallPlayer;
        const KickRecord& k = Kicks.KickRecords[p];
        const uint32_t st = PlayerFrame.PlayerMatches[p].state;
        // A receiver is named only once the ball has been played: the kick is launched, or the
        // move has made its contact.
        if ((st == PS_KICK && k.launched) || (st == PS_MOVE && MoveSearches.MoveSearchRecords[p].contactDone)) {
            const int32_t t = AiStrategy.AiPossessionTeam;
            const int32_t receiver = AistrategyValidSlot(k.receiver) ? k.receiver : -1;
            if (k.kind != 1 && HumanCtl.TeamWithoutHuman[t]) {
                AiStrategy.TeamPassReceiver[t] = receiver;
                // For a team without a human the target comes from the passer's controller.
                // PassTargetPoint is indexed by the passer's slot, unlike the receiver fields
                // beside it, which go by team.
                AiStrategy.TeamPassToPoint[t] = AiPlanning.AiControllers[p].targetSet;
                AiTeams.PassTargetPoint[p][0] = AiPlanning.AiControllers[p].targetX;
                AiTeams.PassTargetPoint[p][1] = AiPlanning.AiControllers[p].targetZ;
            } else if (k.kind == KICK_MATE_PASS) {
                AiStrategy.TeamPassReceiver[t] = receiver;
                AiStrategy.TeamPassToPoint[t] = 1;
                // The aim has three coordinates; the ground point takes the first and third and
                // leaves out the height.
                AiTeams.PassTargetPoint[p][0] = k.aim[0];
                AiTeams.PassTargetPoint[p][1] = k.aim[2];
            } else {
                AiStrategy.TeamPassReceiver[t] = -1;
                AiStrategy.TeamPassToPoint[t] = 0;
            }
            // One ball means one pass, so the other team's receiver is dropped when this pass is
            // recorded.
            AiStrategy.TeamPassReceiver[1 - t] = -1;
            AiStrategy.TeamPassToPoint[1 - t] = 0;
        }
    }
    // Without a passed-to receiver, the team's interceptor candidate takes that place. The time
    // stamp must equal the previous clock value exactly, so an older one does not count.
    if (open)
        for (int32_t t = 0; t < 2; ++t)
            if (AiStrategy.TeamPassReceiver[t] < 0 && AiStrategy.TeamInterceptorTime[t] == AiLists.AiClockPrev)
                AiStrategy.TeamPassReceiver[t] = AiStrategy.TeamInterceptorCandidate[t];
    // 10: the pass records of the passers.
    PassRecordsRebuild();
    // 11: the marked player; a keeper is marked through his nearest mate.
    AiStrategy.AiMarkedPlayer = AiStrategy.AiBallPlayer >= 0 ? AiStrategy.AiBallPlayer : AiStrategy.AiLastHolder;
    if (AistrategyValidSlot(AiStrategy.AiMarkedPlayer) && SlotIsKeeper(AiStrategy.AiMarkedPlayer))
        AiStrategy.AiMarkedPlayer = TeamNearestMate(AiStrategy.AiMarkedPlayer);
    // The slot is checked again after the swap to a mate, so that the field holds either a valid
    // slot or -1.
    if (!AistrategyValidSlot(AiStrategy.AiMarkedPlayer)) AiStrategy.AiMarkedPlayer = -1;
}

void AiStrategyFrame() {
    // The touch must be stored before AiDesignatePlayers, which asks OpponentTouchedRecently about
    // it. A frame without a valid touch keeps the earlier slot and stamp.
    if (Possession.touchedThisFrame && AistrategyValidSlot(Possession.lastToucher)) {
        AiStrategy.gTouchSlot = Possession.lastToucher;
        AiStrategy.gTouchStamp = AiLists.AiClock;
    }
    AiDesignatePlayers();
    KeeperBusyUpdate();
    OwnerFreeUpdate();
    ShotWindowFrame();
}

void AiStrategyReset() {
    // Puts the strategy state back to its initial values. The tackle watches live in AiPlanning,
    // outside that state, so they are reinitialised one by one, and the pass records and shooter
    // have resets of their own.
    AiStrategy = AiStrategyState{};
    for (auto& watches : AiPlanning.TackleWatches)
        for (TackleWatch& w : watches) w.Reinit();
    PassRecordsReset();
    ShooterReset();
}

// Touches, possession, ball out and goals: turns what the players and the
// ball did this frame into rule facts that the referee, the statistics, the
// crowd, the commentary and the team AI read later in the frame.
#include "rules/touch.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmpitch.h"
#include "engine/fatal.h"
#include "engine/timer.h"
#include "match/kick.h"
#include "match/match.h"
#include "match/movesearch.h"
#include "match/movetable.h"
#include "match/playerparts.h"
#include "match/tackle.h"
#include "match/touchwrite.h"
#include "matchstate/match_state.h"
#include "matchstate/touches.h"
#include "rules/comment.h"
#include "rules/driver.h"
#include "rules/referee.h"
#include "rules/restart.h"
#include "rules/rules_internal.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

// The ball owner of the previous frame, -1 none.
static int32_t prevOwner = -1;

namespace {

constexpr float kGoalLineX = 625.0f;
constexpr float kTouchLineZ = 437.5f;
constexpr uint32_t kNetHit = 0x10000;

}  // namespace

bool JustStruck(int32_t s) { return BallControl.BallContactSlot == s && BallControl.BallContactPart != 0; }

namespace {

// The team whose goal is at x = +625 (side 1) or -625 (side 0).
int32_t TeamDefending(int32_t side) { return (MatchFlow.TeamEnd[0] != 0) == (side == 1) ? 0 : 1; }
float OwnGoalX(int32_t team) { return MatchFlow.TeamEnd[team] ? kGoalLineX : -kGoalLineX; }

// The other team of the last player in contact with the ball; without one
// the last toucher's, then the restart owner's; with nobody known, the team
// defending the half the ball left.
int32_t OtherTeamOfLastContact(const float* ball) {
    CheckSlotOrNone(Possession.lastContact);
    CheckSlotOrNone(Possession.lastToucher);
    CheckSlotOrNone(Award.RestartOwner);
    int32_t s = Possession.lastContact;
    if (s < 0) s = Possession.lastToucher;
    if (s < 0) s = Award.RestartOwner;
    if (s >= 0) return 1 - SlotTeam(s);
    return TeamDefending(ball[0] >= 0.0f ? 1 : 0);
}

// Where along the frame's path (0 at the previous position, 1 now) the ball
// crossed the line; a move too short to measure counts as -1 when the line is
// clearly away, else 0.
float CrossFactor(float from, float to, float line) {
    const float d = to - from;
    if (std::fabs(d) < 0.5f) return std::fabs(line - from) >= 0.5f ? -1.0f : 0.0f;
    return (line - from) / d;
}

// The ball's way before this frame's touch ended in the team's own goal:
// across the line inside the mouth and under the bar. A ball kicked in this
// frame had no way before it: the kick's own way is the one the touch turned.
bool WayWasIntoOwnGoal(int32_t team) {
    const bool kickedNow = Possession.touchedThisFrame != 0;
    if ((kickedNow ? BallControl.KickExitKind : Possession.prevBallPathValue) < 0) return false;
    const float* exit = kickedNow ? BallControl.KickExitPoint : Possession.prevBallPathExit;
    const int32_t side = exit[0] > 0.0f ? 1 : 0;
    return TeamDefending(side) == team && GoalInsideBox(exit, side);
}

// The opponent whose goal it stays when s touches a ball on its way into
// s's own goal, -1 none.
int32_t GoalAnywayBy(int32_t s) {
    const int32_t was = Possession.goalAnywayBy >= 0 ? Possession.goalAnywayBy : Possession.lastToucher;
    return was >= 0 && SlotTeam(was) != SlotTeam(s) && WayWasIntoOwnGoal(SlotTeam(s)) ? was : -1;
}

void SpotOnGoalLine(float lineX, const float* point) {
    const float* prev = Ball.prevPos;
    const float f = CrossFactor(prev[0], point[0], lineX);
    Award.restartSpot[0] = lineX;
    Award.restartSpot[1] = prev[1] + (point[1] - prev[1]) * f;
    Award.restartSpot[2] = prev[2] + (point[2] - prev[2]) * f;
    Award.restartSpot[3] = 1.0f;
}

uint32_t StopKind(int32_t s) {
    const PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    switch (pm.state) {
    case PS_STATE11:
        switch (PlayerBodies[s].Rec.Row) {
        case 60:
        case 61:
        case 64: return PLSTOP_BALL_FOOT;
        case 62:
        case 63:
        case 70: return PLSTOP_BALL_CHEST;
        default: return PLSTOP_BALL_EASY;
        }
    case PS_TACKLE: return Tackles.TackleRecords[s].phase == 1 ? PLSTOP_BALL_SLIDINGTACKLE : PLSTOP_BALL_TACKLE;
    case PS_CHALLENGE:
    case PS_RECOVER: return PLSTOP_BALL_CONTACT;
    default: return PLSTOP_BALL_EASY;
    }
}

void OwnerChangeEvents() {
    const int32_t owner = BallControl.BallOwner;
    CheckSlotOrNone(owner);
    CheckSlotOrNone(prevOwner);
    CheckSlotOrNone(BallControl.BallContactSlot);
    if (BallControl.BallContactSlot >= 0 && BallControl.BallContactPart != 0 && owner < 0 &&
        Ball.state < BALL_STATE_DEAD) {
        const int32_t s = BallControl.BallContactSlot;
        if (SlotIsKeeper(s)) KeeperDiveEvent(s);
        else MatchWriteTouch(s, PACT_DEFLECTBALL, 0, DEFLECT_MEDIUM, -1, 0, 0);
    }
    if (owner == prevOwner || (owner >= 0 && !TouchEventFree(owner))) return;
    if (prevOwner >= 0) {
        if (owner >= 0) {
            MatchRecordTackle(owner, prevOwner, 1, 1);
        } else if (PlayerFrame.PlayerMatches[prevOwner].state == PS_FALLEN) {
            // Who brought him down: a body check on him before a tackle on him.
            int32_t tackler = -1;
            const int32_t first = SlotTeam(prevOwner) == 0 ? 4 : 0;
            for (int32_t o = first; o < first + 4 && tackler < 0; ++o)
                if (PlayerFrame.PlayerMatches[o].state == PS_CHALLENGE && TackleTargetOf(o) == prevOwner) tackler = o;
            for (int32_t o = first; o < first + 4 && tackler < 0; ++o)
                if (PlayerFrame.PlayerMatches[o].state == PS_TACKLE && TackleTargetOf(o) == prevOwner) tackler = o;
            if (tackler >= 0) MatchRecordTackle(tackler, prevOwner, 1, 0);
        }
        return;
    }
    if (owner < 0) return;
    if (SlotIsKeeper(owner) && PlayerFrame.PlayerMatches[owner].state == PS_KEEPER_MOVE) {
        KeeperDiveEvent(owner);
        return;
    }
    MatchWriteTouch(owner, PACT_STOPBALL, 0, StopKind(owner), -1, 0, 1);
}

// Skill touches by running animation: the feints by row, the reactions to a
// tackle by the number written into the request word (row + 1).
struct SkillRow {
    int32_t anim;
    bool reaction;
    uint32_t kind;
};
// clang-format off
constexpr SkillRow kSkillTable[16] = {
    {40, false, SKILL_DRIBLE},      {41, false, SKILL_DRIBLE},
    {42, false, SKILL_GOOD_DRIBLE}, {43, false, SKILL_GOOD_DRIBLE},
    {44, false, SKILL_GOOD_DRIBLE}, {45, false, SKILL_GOOD_DRIBLE},
    {0, false, SKILL_GOOD_DRIBLE},  {6, false, SKILL_GOOD_DRIBLE},
    {59, false, SKILL_FAKE_SHOOT},  {75, true, SKILL_REACT_TACKLE_FALLDOWN},
    {76, true, SKILL_REACT_TACKLE_FALLDOWN}, {85, true, SKILL_REACT_TACKLE_FALLDOWN},
    {79, true, SKILL_REACT_TACKLE_UNBALANCE}, {80, true, SKILL_REACT_TACKLE_JUMP},
    {84, true, SKILL_REACT_TACKLE_LOOSE},     {88, true, SKILL_REACT_COUNTERBODYCHECK},
};
// clang-format on

void SkillTouch(int32_t s) {
    PlayerRuleState& r = PlayerRules[s];
    if (r.skillRecorded) return;
    const uint32_t st = PlayerFrame.PlayerMatches[s].state;
    if (st != PS_OWNER_TURN && st != PS_FALLEN) return;
    const int32_t row = PlayerBodies[s].Rec.Row;
    for (const SkillRow& e : kSkillTable) {
        if (e.anim != (e.reaction ? row + 1 : row)) continue;
        MatchWriteTouch(s, PACT_SKILL, e.kind, 0, -1, BallControl.BallOwner == s ? 1 : 0, 0);
        r.skillRecorded = 1;
        return;
    }
}

uint32_t SkillOf(const TouchEvent& e) { return e.kind == PACT_SKILL ? e.classWord >> 16 : 0; }

// Nearer along x to the line it attacks than every outfield opponent.
bool PlayerBeyondDefence(int32_t s) {
    const float attackX = -OwnGoalX(SlotTeam(s));
    float best = 1250.0f;
    const int32_t first = SlotTeam(s) == 0 ? 4 : 0;
    for (int32_t o = first; o < first + 3; ++o) best = std::fmin(best, std::fabs(PlayerBodies[o].Rec.X - attackX));
    return std::fabs(PlayerBodies[s].Rec.X - attackX) < best;
}

void TackleSound(int32_t s) {
    PlayerRuleState& r = PlayerRules[s];
    if (r.tackleSoundDone || PlayerFrame.PlayerMatches[s].state != PS_TACKLE || !PlayerBodies[s].CentreLow) return;
    SndPlay(SndScnGetSound(3, 17), 0, nullptr, 80, 0);
    r.tackleSoundDone = 1;
}

}  // namespace

void MatchSetPlayFlag1() { PlayPhaseWord = 1; }
void MatchSetPlayFlag4() { PlayPhaseWord = 4; }

void SituationFlags(int32_t s) {
    CheckSlot(s);
    TouchEvent& e = FrameTouches.TouchEvents[s];
    // The team AI ran before the rules: its bits of this frame stay.
    uint32_t f = (e.flags | AiSituationBits[s]) & SIT_AI_BITS;
    const float x = PlayerBodies[s].Rec.X;
    const float ownX = OwnGoalX(SlotTeam(s));
    const uint32_t st = PlayerFrame.PlayerMatches[s].state;
    if (BallControl.BallOwner != s && PlayerFrame.PlayerDistSq[s][s] < 3906.25f) f |= SIT_NEAR_BALL;
    if (PlayerBeyondDefence(s)) f |= SIT_BEYOND_DEFENCE;
    if (ownX > 0.0f ? x < 0.0f : x > 0.0f) f |= SIT_ATTACKING_HALF;
    if (ownX > 0.0f ? x > 375.0f : x < -375.0f) f |= SIT_DEEP_OWN_HALF;
    if (st == PS_OWNER_TURN) f |= SIT_OWNER_TURN;
    if (st == PS_FALLEN) {
        uint32_t skill = SkillOf(e);
        if (skill == 0) skill = SkillOf(PlayerRules[s].lastTouch);
        if (skill == SKILL_REACT_TACKLE_FALLDOWN) f |= SIT_FELL_DOWN;
        else if (skill == SKILL_REACT_TACKLE_UNBALANCE || skill == SKILL_REACT_TACKLE_LOOSE ||
                 skill == SKILL_REACT_COUNTERBODYCHECK)
            f |= SIT_FELL_UNBALANCED;
        else if (skill == SKILL_REACT_TACKLE_JUMP) f |= SIT_FELL_JUMPED;
    }
    if (BallControl.BallOwner == s) f |= SIT_OWNER;
    if (PlayerBodies[s].CentreLow) f |= SIT_GROUNDED;
    e.flags = f;
}

void MatchTouchToPossession(int32_t s) {
    CheckSlot(s);
    const TouchEvent& e = FrameTouches.TouchEvents[s];
    switch (e.kind) {
    case PACT_SHOT: {
        // A sliding tackle only knocks the ball on: one that meets an
        // opponent's ball already going into his own goal does not take the
        // goal from him, as a deflection does not.
        const int32_t anyway = (e.classWord & 0xFFFF) == SHOT_SLIDINGTACKLE ? GoalAnywayBy(s) : -1;
        const uint32_t prevInput = Possession.lastKickClass >> 16;
        Possession.prevKicker =
            prevInput == SHOTINPUT_SHOT || prevInput == SHOTINPUT_SUPER ? -1 : Possession.lastKicker;
        Possession.lastKicker = Possession.lastToucher = Possession.lastContact = Award.RestartOwner = s;
        Possession.goalAnywayBy = anyway;
        std::memcpy(Possession.kickPos, Ball.pos, sizeof Possession.kickPos);
        Possession.kickTime = PeriodClock.HalfPlaySeconds;
        Possession.lastKickClass = e.classWord;
        Possession.stateAtKick = MatchFlow.MatchStateCur;
        Possession.shotCounted = Possession.keeperTouched = 0;
        Possession.looseSeconds = 0.0f;
        Possession.touchedThisFrame = 1;
        Possession.ballEventsSinceKick = 0;
        CommentShot(s);
        break;
    }
    case PACT_STOPBALL:
    case PACT_INTERCEPTBALL:
        Possession.lastToucher = Possession.lastContact = s;
        Possession.goalAnywayBy = -1;
        Possession.shotCounted = Possession.keeperTouched = 0;
        break;
    case PACT_DIVE: {
        Possession.ballEventsSinceKick |= 0x10000000;
        const bool ownKick = Possession.lastContact >= 0 && Possession.lastContact == Possession.lastKicker &&
                             SlotTeam(Possession.lastContact) == SlotTeam(s);
        const bool saved = s != Possession.lastContact && Possession.prevBallPathValue >= 0 && !ownKick;
        if (saved) Possession.keeperTouched = 1;
        Possession.lastContact = s;
        if (saved) CommentSave(s);
        Possession.looseSeconds = 0.0f;
        break;
    }
    case PACT_DEFLECTBALL:
        if (e.classWord != DEFLECT_LIGHT) {
            CommentDeflect(s);
            if (!SlotIsKeeper(s)) {
                // A defender who deflects an opponent's ball that was going
                // in anyway does not take the goal from him.
                Possession.goalAnywayBy = GoalAnywayBy(s);
                Possession.lastToucher = s;
            }
            Possession.prevKicker = -1;
            Possession.shotCounted = 0;
            Possession.ballEventsSinceKick |= 0x10000000;
        }
        Possession.keeperTouched = 0;
        Possession.lastContact = s;
        Possession.looseSeconds = 0.0f;
        break;
    default: break;
    }
}

bool GoalCheck(int32_t side, const float* point) {
    if (!GoalInsideBox(point, side)) return false;
    if (!MatchStateIsPlay(Possession.stateAtKick)) return false;
    FrameTouches.ballEventFlags |= 0x1;
    const float lineX = side == 1 ? kGoalLineX : -kGoalLineX;
    CheckSlotOrNone(Possession.lastContact);
    CheckSlotOrNone(Possession.lastToucher);
    if (Possession.stateAtKick == MATCH_THROW_IN) {
        FrameTouches.ballEventFlags |= 0x400;
        if (Possession.lastContact == Possession.lastKicker) {
            // Thrown straight in: no goal, a goal kick or a corner from where
            // the ball crossed the line.
            MatchFlow.MatchStateCur = MATCH_BALL_OUT;
            Award.awardedTeam = OtherTeamOfLastContact(point);
            MatchFlow.MatchStateNext = TeamDefending(side) == Award.awardedTeam ? MATCH_GOAL_KICK : MATCH_CORNER_KICK;
            Award.otherPlayer = -1;
            SpotOnGoalLine(lineX, point);
            return true;
        }
        if (Possession.lastToucher == Possession.lastKicker) Possession.lastToucher = Possession.lastContact;
    }
    if (MatchFlow.PlayActive) {
        const int32_t conceding = TeamDefending(side);
        const int32_t keeper = conceding * 4 + 3;
        MatchFlow.MatchStateCur = MATCH_GOAL;
        MatchFlow.MatchStateNext = MATCH_KICK_OFF_GOAL;
        Award.awardedTeam = 1 - conceding;
        const int32_t owner = BallControl.BallOwner;
        CheckSlotOrNone(Possession.goalAnywayBy);
        Award.responsiblePlayer = Possession.goalAnywayBy >= 0  ? Possession.goalAnywayBy
                                  : Possession.lastToucher >= 0 ? Possession.lastToucher
                                  : Possession.lastContact >= 0 ? Possession.lastContact
                                  : owner >= 0                  ? owner
                                                                : keeper;
        Award.otherPlayer = keeper;
        SpotOnGoalLine(lineX, point);
    }
    return true;
}

bool OutCheck(const float* ball) {
    const bool overGoal = std::fabs(ball[0]) > kGoalLineX;
    const bool overTouch = std::fabs(ball[2]) > kTouchLineZ;
    if (!overGoal && !overTouch) return false;
    const float* prev = Ball.prevPos;
    const float lineX = ball[0] > 0.0f ? kGoalLineX : -kGoalLineX;
    const float lineZ = ball[2] > 0.0f ? kTouchLineZ : -kTouchLineZ;
    constexpr float kNever = std::numeric_limits<float>::infinity();
    const float fx = overGoal ? CrossFactor(prev[0], ball[0], lineX) : kNever;
    const float fz = overTouch ? CrossFactor(prev[2], ball[2], lineZ) : kNever;
    MatchFlow.MatchStateCur = MATCH_BALL_OUT;
    FrameTouches.ballEventFlags |= 0x400;
    Award.awardedTeam = OtherTeamOfLastContact(ball);
    if (fx <= fz) {
        const int32_t side = lineX > 0.0f ? 1 : 0;
        MatchFlow.MatchStateNext = TeamDefending(side) == Award.awardedTeam ? MATCH_GOAL_KICK : MATCH_CORNER_KICK;
        Award.restartSpot[0] = lineX;
        Award.restartSpot[1] = prev[1] + (ball[1] - prev[1]) * fx;
        Award.restartSpot[2] = prev[2] + (ball[2] - prev[2]) * fx;
    } else {
        MatchFlow.MatchStateNext = MATCH_THROW_IN;
        Award.restartSpot[0] = prev[0] + (ball[0] - prev[0]) * fz;
        Award.restartSpot[1] = BALL_RADIUS;
        Award.restartSpot[2] = ball[2] > 0.0f ? 432.0f : -432.0f;
    }
    Award.restartSpot[3] = 1.0f;
    return true;
}

void MatchCheckBallOut() {
    if (!MatchFlow.PlayRunning) return;
    const float* b = Ball.pos;
    const bool out = std::fabs(b[0]) > kGoalLineX || std::fabs(b[2]) > kTouchLineZ;
    if (FrameTouches.ballEventFlags) Possession.ballEventsSinceKick |= FrameTouches.ballEventFlags;
    if (FrameTouches.ballEventFlags & kNetHit) {
        if (!GoalCheck(0, FrameTouches.ballEventPos)) GoalCheck(1, FrameTouches.ballEventPos);
    } else if (out) {
        if (!GoalCheck(0, b) && !GoalCheck(1, b)) OutCheck(b);
    }
    if (Ball.state == BALL_STATE_DEAD) Possession.ballEventsSinceKick |= 0x20;
}

void MatchRulesFrame() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        if (PlayerFrame.PlayerMatches[s].state != PlayerRules[s].lastState) {
            PlayerRules[s].skillRecorded = 0;
            PlayerRules[s].tackleSoundDone = 0;
        }
    }
    Possession.touchedThisFrame = 0;
    MatchClockFrame();
    OwnerChangeEvents();
    const int32_t owner = BallControl.BallOwner;
    if (owner >= 0 && !SlotIsKeeper(owner) && TouchEventFree(owner)) SkillTouch(owner);
    // A kick comes before any other touch of its frame: a shot blocked as it
    // leaves the foot is the blocker's last touch whatever the slots' order.
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        SituationFlags(s);
        if (FrameTouches.TouchEvents[s].kind == PACT_SHOT) MatchTouchToPossession(s);
    }
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        if (FrameTouches.TouchEvents[s].kind != PACT_SHOT) MatchTouchToPossession(s);
        TackleSound(s);
    }
    MatchCheckBallOut();
}

void MatchPlayersSnapshot() {
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        PlayerRuleState& r = PlayerRules[s];
        const TouchEvent& e = FrameTouches.TouchEvents[s];
        r.lastState = PlayerFrame.PlayerMatches[s].state;
        if (e.kind != PACT_NOTHING) {
            r.lastTouch = e;
            r.sinceTouch = 0.0f;
        } else {
            r.sinceTouch += FrameSeconds;
        }
        if (e.flags != 0 && e.flags != r.prevFlags) {
            r.prevFlags = e.flags;
            r.sinceFlags = 0.0f;
        } else {
            r.sinceFlags += FrameSeconds;
        }
    }
    const int32_t owner = BallControl.BallOwner;
    CheckSlotOrNone(owner);
    prevOwner = owner;
    if (owner >= 0 && Ball.state == BALL_STATE_HELD && BallControl.BControlKickPhase == 0) {
        Possession.lastKickClass = 0;
        Possession.lastToucher = Possession.lastContact = Award.RestartOwner = owner;
        Possession.goalAnywayBy = -1;
        Possession.stateAtKick = MatchFlow.MatchStateCur;
        Possession.shotCounted = Possession.keeperTouched = 0;
        Possession.looseSeconds = 0.0f;
    } else if (owner < 0) {
        Possession.looseSeconds += FrameSeconds;
    }
    Possession.prevBallPathValue = BallMotePath.exitKind;
    std::memcpy(Possession.prevBallPathExit, BallMotePath.exitPoint, sizeof Possession.prevBallPathExit);
    MatchFlow.MatchStatePrev = MatchFlow.MatchStateCur;
}

void MatchPossessionReset() { Possession = PossessionState{}; }

void MatchRulesReset() {
    MatchPossessionReset();
    std::memset(PlayerRules, 0, sizeof PlayerRules);
    for (PlayerRuleState& r : PlayerRules) r.lastState = PS_STAND;
    RefFoulTimesClear();
    prevOwner = -1;
    Award.RestartOwner = -1;
    PeriodClock.PeriodTimeUp = 0;
    Shootout.ShootoutRoundFlag = Shootout.ShootoutRound = 0;
    PeriodClock.PeriodMsLeft = 1000000;
    PeriodClock.HalfPlaySeconds = 0.0f;
}

void MatchTouchEventsClear() { FrameTouches = FrameTouchState{}; }

void MatchTouchReset() {
    MatchRulesReset();
    MatchTouchEventsClear();
    // MatchRulesReset has already given the restart ball no owner.
    Award = AwardState{};
    PlayPhaseWord = 0;
    HoldEvents.HoldEventCount = 0;
}

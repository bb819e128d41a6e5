// The commentary: the table of lines, the nine voices with their pending
// requests, and the match situations that ask for lines.
#include "rules/comment.h"

#include <algorithm>
#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/bmcoll.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/timer.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "match/supershot.h"
#include "matchstate/match_state.h"
#include "matchstate/touches.h"
#include "platform/prand.h"
#include "rules/driver.h"
#include "rules/referee.h"
#include "rules/rules_internal.h"
#include "rules/touch.h"
#include "sound/sndhandle.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

namespace {

// The commentary's sound scene and its clips, by family.
constexpr uint32_t kScene = 10;
// CommentPick clamps volumes to 0 to 100, so the commentator already plays at the top of the range
// and a higher number here would change nothing.
constexpr int32_t kLoud = 100;  // the commentator
constexpr int32_t kPlayer = 85;

// The argument is the sound's number in the scene, as CommentPick hands it to SndScnGetSound, not
// a position in the list.
#define C(n) \
    { n, kLoud, 0 }
#define P(n) \
    { n, kPlayer, 0 }
// Goals and the replay.
constexpr CommentSound kGoal[] = {C(1), C(2)};
constexpr CommentSound kGoalB[] = {C(2)};
// A player of the conceding side.
constexpr CommentSound kGroan[] = {P(3), P(4), P(5)};
// Balls out and the restarts they give.
constexpr CommentSound kRestA[] = {C(6)};
constexpr CommentSound kRestB[] = {C(7)};
// A list of several clips varies the line: CommentPick takes GameRand() % nSndHnd, so this one
// gives sound 6 or sound 7.
constexpr CommentSound kRest2[] = {C(6), C(7)};
// Fouls and penalties.
constexpr CommentSound kFoulA[] = {C(8)};
constexpr CommentSound kFoul3[] = {C(8), C(9), C(10)};
constexpr CommentSound kFoul2[] = {C(9), C(10)};
// Kick-offs, half time, the closing minutes.
constexpr CommentSound kPerA[] = {C(11)};
constexpr CommentSound kPerB[] = {C(12)};
constexpr CommentSound kPer2[] = {C(11), C(12)};
// The end of the match.
constexpr CommentSound kEndA[] = {C(13)};
constexpr CommentSound kEndB[] = {C(14)};
constexpr CommentSound kEnd3[] = {C(13), C(14), C(15)};
constexpr CommentSound kEndC[] = {C(15)};
// Near misses: saves, woodwork, wide and over, deflections.
constexpr CommentSound kNearA[] = {C(16)};
constexpr CommentSound kNearB[] = {C(17)};
constexpr CommentSound kNearC[] = {C(18)};
constexpr CommentSound kNear3[] = {C(16), C(17), C(18)};
constexpr CommentSound kNearAC[] = {C(16), C(18)};
constexpr CommentSound kNearBC[] = {C(17), C(18)};
constexpr CommentSound kNearAB[] = {C(16), C(17)};
// Shots.
constexpr CommentSound kShotA[] = {C(19)};
constexpr CommentSound kShotB[] = {C(20)};
constexpr CommentSound kShotC[] = {C(21)};
constexpr CommentSound kShotAB[] = {C(19), C(20)};
constexpr CommentSound kShotBC[] = {C(20), C(21)};
constexpr CommentSound kShotAC[] = {C(19), C(21)};
constexpr CommentSound kShot3[] = {C(19), C(20), C(21)};
// Passes and interceptions.
constexpr CommentSound kPassA[] = {C(22)};
constexpr CommentSound kPassB[] = {C(23)};
constexpr CommentSound kPassC[] = {C(24)};
constexpr CommentSound kPassAB[] = {C(22), C(23)};
constexpr CommentSound kPassBC[] = {C(23), C(24)};
constexpr CommentSound kPassAC[] = {C(22), C(24)};
// Tackles.
constexpr CommentSound kTackA[] = {C(25)};
constexpr CommentSound kTackB[] = {C(26)};
constexpr CommentSound kTackC[] = {C(27)};
constexpr CommentSound kTackAB[] = {C(25), C(26)};
constexpr CommentSound kTackBC[] = {C(26), C(27)};
constexpr CommentSound kTack3[] = {C(25), C(26), C(27)};
// Players hit, shouting.
constexpr CommentSound kOuch2[] = {P(28), P(29)};
constexpr CommentSound kOuchC[] = {P(30)};
constexpr CommentSound kOuch4[] = {P(28), P(29), P(30), P(31)};
// Dribbles and chances.
constexpr CommentSound kChance2[] = {C(32), C(33)};
constexpr CommentSound kChanceB[] = {C(33)};
#undef C
#undef P

// An nSndHnd of 0 marks the variant as empty. As variant 1 it makes CommentPick fall back to
// variant 0; as variant 0 it makes CommentPick return false. Its zero times never win the std::max
// calls in CommentFrame.
constexpr CommentVariant kNone = {0, nullptr, nullptr, 0, 0, 0.0f, 0.0f};
// The clip count comes from the array type, so adding or removing a clip in a list needs no second
// edit.
template <size_t N>
constexpr CommentVariant V(const CommentSound (&list)[N], float delay, float expiry) {
    return {kScene, list, nullptr, int32_t(N), 0, delay, expiry};
}
// The commentator's default variant only.
template <size_t N>
constexpr CommentEntry Com(int32_t priority, const CommentSound (&list)[N], float delay, float expiry) {
    // A side with a human hears these too, because its empty variant 1 sends CommentPick back to
    // variant 0.
    return {priority, {{V(list, delay, expiry), kNone}, {kNone, kNone}}};
}
// The commentator's variant for a side with a human only.
template <size_t N>
constexpr CommentEntry ComHuman(int32_t priority, const CommentSound (&list)[N], float delay, float expiry) {
    // For a computer side such a line may still be requested and hold the voice's pending place,
    // but CommentPick finds no clip and the request is dropped when its turn comes.
    return {priority, {{kNone, V(list, delay, expiry)}, {kNone, kNone}}};
}
// A player's line.
template <size_t N>
constexpr CommentEntry Ply(int32_t priority, const CommentSound (&list)[N], float delay, float expiry) {
    return {priority, {{kNone, kNone}, {V(list, delay, expiry), kNone}}};
}
// Having no clips does not make a request void: it still competes by priority and can push out a
// less important pending line before it is dropped.
constexpr CommentEntry Silent(int32_t priority) { return {priority, {{kNone, kNone}, {kNone, kNone}}}; }

}  // namespace

// The position is the id that the requests use as a literal, so entries cannot be moved or
// inserted without changing those numbers. Order also counts within one priority, where the lower
// id wins. A delay and expiry of 0 give a request a single chance: the next voice pass of
// CommentFrame plays it or drops it.
const CommentEntry CommentTable[COMMENT_COUNT] = {
    Com(0, kGoal, 0, 3),                                        // 0 golden goal
    Com(0, kGoal, 0, 3),                                        // 1 goal
    Ply(0, kGroan, 0, 3),                                       // 2 the conceding side
    {0, {{V(kRestA, 0, 3), V(kRest2, 0, 3)}, {kNone, kNone}}},  // 3
    Silent(7),                                                  // 4
    Com(7, kRestB, 0, 3),                                       // 5 corner
    Com(7, kRestA, 0, 3),                                       // 6 goal kick
    Com(7, kRestB, 0, 3),                                       // 7 throw-in
    Com(6, kFoulA, 0, 3),                                       // 8 penalty
    Com(6, kFoul3, 0, 3),                                       // 9 free kick
    Com(1, kPer2, 0, 3),                                        // 10 kick-off whistle
    Com(1, kPerA, 0, 3),                                        // 11-15 the kick-offs by period
    Com(1, kPerB, 0, 3),
    Com(1, kPerA, 0, 3),
    Com(1, kPerB, 0, 3),
    Com(1, kPerA, 0, 3),
    Com(1, kGoalB, 0, 3),  // 16 the goal replay
    Com(1, kFoul2, 0, 3),  // 17 the penalty whistle
    Com(1, kPerB, 0, 3),   // 18-21 the ends of periods
    Com(1, kPerA, 0, 3),
    Com(1, kPerB, 0, 3),
    Com(1, kPerA, 0, 3),
    Silent(1),
    Silent(1),
    Silent(1),
    Silent(1),
    Silent(1),
    Silent(1),                   // 22-27
    ComHuman(1, kEndA, 0, 3),    // 28 a human side won
    ComHuman(1, kEndB, 0, 3),    // 29 a draw
    Silent(1),                   // 30
    ComHuman(1, kEndC, 0, 3),    // 31 a human side lost
    Com(1, kEnd3, 0, 3),         // 32 computer against computer
    Com(1, kPerA, 0, 0),         // 33
    Com(8, kNearA, 0, 3),        // 34 a missed penalty
    Com(8, kShotC, 0.2f, 1.2f),  // 35 a special shot charged
    Com(8, kNear3, 0.2f, 1.2f),  // 36-40 saves
    Com(8, kNear3, 0.2f, 1.2f),
    Com(8, kNear3, 0.2f, 1.2f),
    Com(8, kNearBC, 0.2f, 1.2f),
    Com(8, kNearAB, 0.2f, 1.2f),
    Com(8, kNearA, 0.2f, 1.2f),   // 41
    Com(8, kNearAC, 0.2f, 1.2f),  // 42 crossbar
    Com(8, kNearBC, 0.2f, 1.2f),  // 43 post
    Com(8, kNearB, 0, 1.2f),      // 44 off the boards by the goal
    Com(8, kNearC, 0, 1.2f),      // 45 over
    Com(8, kNearAB, 0, 1.2f),     // 46 wide
    Com(8, kNearBC, 0, 1.2f),     // 47 a shot deflected
    Com(10, kShotAC, 0, 0),       // 48 special shot
    Com(10, kShotAB, 0, 0),       // 49-56 shots by kind
    Com(10, kShotB, 0, 0),
    Com(10, kShotBC, 0, 0),
    Com(10, kShotC, 0, 0),
    Com(10, kShotA, 0, 0),
    Com(10, kShotAB, 0, 0),
    Com(10, kShotC, 0, 0),
    Com(10, kShot3, 0, 0),
    Com(11, kPassAB, 0, 0),  // 57-61 passes
    Com(11, kPassA, 0, 0),
    Com(11, kPassB, 0, 0),
    Com(11, kPassBC, 0, 0),
    Com(11, kPassC, 0, 0),
    Com(11, kPassAC, 0, 0),  // 62 interception
    Com(12, kTackAB, 0, 0),  // 63-64 clean tackles
    Com(12, kTackA, 0, 0),
    {12, {{V(kTackB, 0, 0), kNone}, {V(kOuch2, 0, 0), kNone}}},  // 65
    Ply(12, kOuchC, 0, 0),                                       // 66 body-checked
    Silent(12),                                                  // 67
    Com(12, kTackC, 0, 0),                                       // 68-70 fouls that were not given
    Com(12, kTackBC, 0, 0),
    Com(12, kTackC, 0, 0),
    Com(12, kTack3, 0, 0),          // 71 no whistle
    Ply(12, kOuch4, 0, 0),          // 72 a player hit
    Com(9, kChance2, 0.25f, 1.5f),  // 73 a dribble
    ComHuman(9, kChance2, 0, 0),    // 74-75 chances
    Com(9, kChanceB, 0, 0),
    Com(13, kPer2, 0, 0),  // 76 the closing seconds
};

// Zeroed storage would mean a pending id of 0, which is a real line, so CommentInit has to run
// before the first CommentFrame.
CommentVoice CommentVoices[COMMENT_VOICES];
CommentCounterSet CommentCounters;
int32_t CommentPlayedNow[COMMENT_VOICES];

namespace {

// The last request on each voice was taken (its done flag may be attached).
bool RequestTaken[COMMENT_VOICES];
// Where the players' lines sound: kept alive while they play.
float VoicePos[8][4];

// Callers index CommentVoices and RequestTaken with the voice right after this, so a voice outside
// 0 to 8 is reported first.
void CheckVoice(int32_t voice, int line) {
    if (voice < 0 || voice >= COMMENT_VOICES)
        FatalError("(voice>=0 && voice< 8+1)", "comments", line, "Fatal Error!", "Range Error");
}
// Every value but 1 becomes 0, which keeps the stored side a valid index into the two-team arrays.
int32_t Side(int32_t side) { return side == 1 ? 1 : 0; }
bool ValidId(int32_t id) { return id >= 0 && id < COMMENT_COUNT; }
bool ValidSlot(int32_t s) { return s >= 0 && s < NUM_PLAYER_SLOTS; }
int32_t Group(int32_t voice) { return voice == COMMENT_VOICE ? 0 : 1; }

// The upper 16 bits of a class word hold the input or skill, the lower 16 the kind of shot.
bool IsShotInput(uint32_t classWord) {
    const uint32_t input = classWord >> 16;
    return input == SHOTINPUT_SHOT || input == SHOTINPUT_SUPER;
}
// The shoot-out is ruled out by its period, since the state alone could still read as normal play.
bool OpenPlay() { return MatchFlow.MatchStateCur == MATCH_NORMAL && MatchFlow.MatchPeriod != MATCH_PERIOD_SHOOTOUT; }
bool Changed() { return MatchFlow.MatchStateCur != MatchFlow.MatchStatePrev; }
// Squared and without height. Callers compare it with squared limits, so a limit of 70 is written
// 4900.
float Dist2(int32_t a, int32_t b) {
    const float dx = PlayerBodies[a].Rec.X - PlayerBodies[b].Rec.X;
    const float dz = PlayerBodies[a].Rec.Z - PlayerBodies[b].Rec.Z;
    return dx * dx + dz * dz;
}
// +1 when the team attacks the goal at x = +625, -1 for the other.
float AttackSign(int32_t team) { return MatchFlow.TeamEnd[team] ? -1.0f : 1.0f; }
// The ball leaves the goal at the sign's end (or stands still on its line).
bool AwayFromEnd(float sign) { return sign > 0.0f ? Ball.vel[0] <= 0.0f : Ball.vel[0] >= 0.0f; }
// In his own half: not in the attacking half.
bool OwnHalf(uint32_t flags) { return !(flags & SIT_ATTACKING_HALF); }

// The per-player lines of a tackle on an opponent.
void CommentContact(int32_t slot) {
    const TouchEvent& e = FrameTouches.TouchEvents[slot];
    const int32_t victim = e.otherPlayer;
    // The range check also protects the later TouchEvents[victim] lookup, and contacts between
    // team mates stay silent.
    if (!ValidSlot(victim) || SlotTeam(victim) == SlotTeam(slot)) return;
    const int32_t side = SlotTeam(slot);
    const uint32_t kind = e.classWord >> 16;
    const uint32_t f = e.flags;
    if (e.withBall && e.gained) {
        if (BallControl.BallOwner == slot && ((f & SIT_DEEP_OWN_HALF) || (OwnHalf(f) && (f & 0x100)))) {
            CommentRequest(COMMENT_VOICE, side, 63);
            CommentRequest(victim, side, 65);
            CommentRequest(victim, side, 72);
            return;
        }
        CommentRequest(COMMENT_VOICE, side, kind == CONTACT_TACKLE || kind == CONTACT_SLIDINGTACKLE ? 64 : 65);
        CommentRequest(victim, side, 65);
    } else if (kind == CONTACT_COLLIDE) {
        CommentRequest(COMMENT_VOICE, side, 72);
        CommentRequest(slot, side, 72);
        CommentRequest(victim, side, 72);
    } else if (kind == CONTACT_TACKLE) {
        CommentRequest(COMMENT_VOICE, side, 70);
    } else if (kind == CONTACT_SLIDINGTACKLE) {
        const TouchEvent& v = FrameTouches.TouchEvents[victim];
        // The victim's own event tells whether he went down. Its kind is tested first because the
        // upper half of the class word is read as a skill here.
        const bool fell = v.kind == PACT_SKILL && (v.classWord >> 16) == SKILL_REACT_TACKLE_FALLDOWN;
        CommentRequest(COMMENT_VOICE, side, fell ? 68 : 69);
    } else if (kind == CONTACT_BODYCHECK) {
        CommentRequest(victim, side, 66);
    }
    // This is a fallback shout. After a won ball (65) or a body check (66) the victim already has
    // a lower id of the same priority pending and keeps it; after a plain or sliding tackle this
    // is what he says.
    CommentRequest(victim, side, 72);
}

// Dribbles, own lobs, shouts and chances of one player.
void PlayerTriggers(int32_t s) {
    const TouchEvent& e = FrameTouches.TouchEvents[s];
    const int32_t team = SlotTeam(s);
    if (e.kind == PACT_CONTACT) CommentContact(s);
    if (e.kind == PACT_SKILL) {
        const uint32_t skill = e.classWord >> 16;
        if (skill == SKILL_REACT_TACKLE_FALLDOWN || skill == SKILL_REACT_TACKLE_UNBALANCE ||
            skill == SKILL_REACT_TACKLE_LOOSE || skill == SKILL_REACT_COUNTERBODYCHECK)
            CommentRequest(s, team, 72);
    }
    // The same bits mean a shot input or a skill depending on the event's kind, so both tests
    // below check the kind first.
    const uint32_t skill = e.classWord >> 16;
    const bool ownLob = e.kind == PACT_SHOT && skill == SHOTINPUT_OWNLOB;
    const bool dribble = e.kind == PACT_SKILL &&
                         (skill == SKILL_DRIBLE || skill == SKILL_GOOD_DRIBLE || skill == SKILL_REACT_TACKLE_JUMP);
    CommentCounterSet& c = CommentCounters;
    // Within one possession the line is asked again only after 8 s: after a request at 20 s, one
    // at 27 s is skipped and one at 28 s goes through. CommentCountersFrame clears the flag once
    // he is not the owner, which lifts the wait.
    if ((ownLob || dribble) && !(c.dribble[s] && PeriodClock.HalfPlaySeconds - c.dribbleAt[s] < 8.0f)) {
        CommentRequest(COMMENT_VOICE, team, 73);
        // Set on the request itself, whether or not the line is heard, unlike the two position
        // lines below, which count only what was played.
        c.dribble[s] = 1;
        c.dribbleAt[s] = PeriodClock.HalfPlaySeconds;
    }
    if (BallControl.BallOwner != s) return;
    const uint32_t f = e.flags;
    const bool running = PlayerFrame.PlayerMatches[s].state == PS_MOVE;
    // countA grows only through the done flag, so the request comes back frame after frame until
    // the line has been played twice in this possession.
    if ((f & 0x100) && !(f & (0x200 | 0x400)) && running && c.countA[s] < 2) {
        CommentRequest(COMMENT_VOICE, team, 74);
        CommentSetDoneFlag(COMMENT_VOICE, &c.doneA[s]);
    }
    if ((((f & 0x10) && (f & 0x200)) || (f & 0x8000000)) && c.countB[s] < 1) {
        CommentRequest(COMMENT_VOICE, team, 75);
        CommentSetDoneFlag(COMMENT_VOICE, &c.doneB[s]);
    }
}

void WoodworkTriggers() {
    // The kicker's slot is checked before it is used to find his team; without a known kicker
    // there is no attacked goal to compare with.
    if (Possession.lastKicker < 0 || !(FrameTouches.ballEventFlags & (0x8 | 0x4 | 0x1000))) return;
    const int32_t team = SlotTeam(Possession.lastKicker);
    const float sign = AttackSign(team);
    // Only the goal the kicker attacks counts, and only once the ball comes back from it. For a
    // team attacking the negative end, an event at x = -625 gives -625 * -1 = 625 and passes the
    // first test.
    if (FrameTouches.ballEventPos[0] * sign <= 0.0f || !AwayFromEnd(sign)) return;
    int32_t id = -1;
    if (FrameTouches.ballEventFlags & 0x8) id = 42;
    else if (FrameTouches.ballEventFlags & 0x4) id = 43;
    else if (GoalInsideWidth(FrameTouches.ballEventPos[2])) id = 44;
    // When the last test fails too, id is still -1, which CommentRequest refuses.
    CommentRequest(COMMENT_VOICE, team, id);
}

void CommentTriggers() {
    if (Changed() && MatchFlow.MatchStateCur == MATCH_GOAL && (Award.awardedTeam == 0 || Award.awardedTeam == 1)) {
        const int32_t conceding = 1 - Award.awardedTeam;
        // One of the four slots of the conceding side is drawn. If team 0 scores, conceding is 1,
        // and a remainder of 2 gives voice 2 + 4 = 6.
        CommentRequest(GameRand() % 4 + 4 * conceding, conceding, 2);
    }
    for (int32_t t = 0; t < 2; ++t) {
        if (SuperShotTeamFlag(4 * t) && !CommentCounters.specialShot[t] && MatchFlow.MatchStateCur != MATCH_GOAL) {
            CommentRequest(COMMENT_VOICE, t, 35);
            SndPlay(SndScnGetSound(3, 2), 0, nullptr, 100, 0);
        }
    }
    if (Changed() && MatchFlow.MatchStateCur == MATCH_BALL_OUT && Possession.lastKicker >= 0) {
        const int32_t team = SlotTeam(Possession.lastKicker);
        // The product is positive only when the ball went out at the end the kicker was attacking.
        if (Award.restartSpot[0] * AttackSign(team) > 0.0f && GoalInsideMouth(Award.restartSpot)) {
            // Height is tested before width: a spot 90 high gives 45 whatever its side offset, one
            // 30 high and 100 to the side gives 46, and one within both limits gives nothing.
            if (Award.restartSpot[1] >= 72.0f) CommentRequest(COMMENT_VOICE, team, 45);
            else if (std::fabs(Award.restartSpot[2]) > 80.5f) CommentRequest(COMMENT_VOICE, team, 46);
        }
    }
    // The goal and ball-out tests stand above this line because they fire in states other than
    // normal play.
    if (!OpenPlay()) return;
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) PlayerTriggers(s);
    const int32_t victim = RefUnwhistledVictim();
    if (MatchSettings.refereeLevel != REFEREE_NONE && ValidSlot(victim))
        CommentRequest(COMMENT_VOICE, SlotTeam(victim), 71);
    WoodworkTriggers();
    if (!CommentCounters.lastMinutes && PeriodClock.PeriodMsLeft < 10000) {
        // Set before the request and whatever its outcome, so the line is asked for once until
        // CommentReset clears the flag. With priority 13, a pending line of any other priority in
        // the table beats it.
        CommentCounters.lastMinutes = 1;
        CommentRequest(COMMENT_VOICE, 0, 76);
    }
}

// Runs after the voices, so lines played in this frame are counted in this frame.
void CommentCountersFrame() {
    CommentCounterSet& c = CommentCounters;
    // Stored after the triggers have run, which is what lets them compare the current flag with
    // last frame's.
    for (int32_t t = 0; t < 2; ++t) c.specialShot[t] = SuperShotTeamFlag(4 * t) ? 1 : 0;
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        if (c.doneA[s]) ++c.countA[s], c.doneA[s] = 0;
        if (c.doneB[s]) ++c.countB[s], c.doneB[s] = 0;
        // Losing the ball wipes a player's counters, so his next possession starts with all its
        // lines available again.
        if (BallControl.BallOwner != s) c.countA[s] = c.countB[s] = c.doneA[s] = c.doneB[s] = c.dribble[s] = 0;
    }
}

// playingId is left alone, because CommentFrame needs it to hold back a repeat of the last line.
void ClearPending(CommentVoice& v) {
    v.pendingId = -1;
    v.pendingAge = 0.0f;
    v.doneFlag = nullptr;
}

}  // namespace

void CommentInit() {
    for (int32_t v = 0; v < COMMENT_VOICES; ++v) {
        CommentVoices[v] = CommentVoice{};
        // 0 is the id of the golden goal line, so "none" has to be -1.
        CommentVoices[v].pendingId = CommentVoices[v].playingId = -1;
        RequestTaken[v] = false;
        CommentPlayedNow[v] = -1;
    }
    CommentReset();
}

// The counters are overwritten in place, so done flags that pending requests point to stay valid
// addresses. Pending and playing lines are not touched.
void CommentReset() { CommentCounters = CommentCounterSet{}; }

void CommentRequest(int32_t voice, int32_t side, int32_t id) {
    CheckVoice(voice, 495);
    // Cleared before any early return, so that after a refused request CommentSetDoneFlag cannot
    // attach its flag to the older line still pending.
    RequestTaken[voice] = false;
    if (!ValidId(id)) return;
    side = Side(side);
    CommentVoice& v = CommentVoices[voice];
    if (ValidId(v.pendingId)) {
        const int32_t had = CommentTable[v.pendingId].priority, now = CommentTable[id].priority;
        // A smaller priority number wins and a tie goes to the smaller id. With 64 pending, 63
        // replaces it, 65 is refused, and so is 73 of the same 12 or any higher number only if its
        // priority says so: 73 has 9 and replaces it.
        if (now > had || (now == had && id > v.pendingId)) return;
        // The same line for the other side: a human's side takes it from a
        // computer's, never the other way.
        if (id == v.pendingId && side != v.pendingSide &&
            !(HumanCtl.TeamWithoutHuman[v.pendingSide] != 0 && HumanCtl.TeamWithoutHuman[side] == 0))
            return;
    }
    // There is no queue: the line that was pending is lost. Repeating the same line for the same
    // side also lands here and starts its wait again from 0.
    v.pendingId = id;
    v.pendingSide = side;
    v.pendingAge = 0.0f;
    // The old flag belonged to the replaced line and must not be set when the new one plays.
    v.doneFlag = nullptr;
    RequestTaken[voice] = true;
}

// Call it directly after the request on the same voice, since it acts on that voice's last result.
// The flag is written later, from CommentFrame, so it must live as long as the request.
void CommentSetDoneFlag(int32_t voice, int32_t* flag) {
    CheckVoice(voice, 495);
    if (RequestTaken[voice]) CommentVoices[voice].doneFlag = flag;
}

bool CommentIsPending(int32_t voice, int32_t side, int32_t id) {
    CheckVoice(voice, 529);
    const CommentVoice& v = CommentVoices[voice];
    return v.pendingId >= 0 && v.pendingId == id && v.pendingSide == Side(side);
}

bool CommentIsPlaying(int32_t voice, int32_t side, int32_t id) {
    CheckVoice(voice, 535);
    const CommentVoice& v = CommentVoices[voice];
    // The handle is only checked against the sound system in CommentFrame, so a line that has
    // ended since then still counts as playing.
    return v.handle != 0 && v.playingId == id && v.playingSide == Side(side);
}

bool CommentPick(int32_t voice, int32_t side, int32_t id) {
    CheckVoice(voice, 467);
    if (!ValidId(id)) return false;
    side = Side(side);
    const CommentVariant* group = CommentTable[id].voices[Group(voice)];
    // The human variant is used only if it has clips; an empty one falls back to the default.
    const CommentVariant& var = HumanCtl.TeamWithoutHuman[side] == 0 && group[1].nSndHnd > 0 ? group[1] : group[0];
    if (var.nSndHnd <= 0 || !var.sndList) return false;
    const CommentSound& snd = var.sndList[GameRand() % var.nSndHnd];
    const float* where = nullptr;
    if (voice < COMMENT_VOICE) {
        const PlayerBody& b = PlayerBodies[voice];
        // The position is copied once at the start, so the line sounds where the player stood then
        // and does not follow him.
        VoicePos[voice][0] = b.Rec.X;
        VoicePos[voice][1] = b.Rec.Y;
        VoicePos[voice][2] = b.Rec.Z;
        VoicePos[voice][3] = 1.0f;
        where = VoicePos[voice];
    }
    const uint32_t h =
        SndPlay(SndScnGetSound(var.hScene, snd.sound), 0, where, uint32_t(std::clamp(snd.volume, 0, 100)), snd.pan);
    // On failure the voice keeps its previous record, including the id used to hold back repeats.
    if (!h) return false;
    CommentVoice& v = CommentVoices[voice];
    v.handle = h;
    v.playingId = id;
    v.playingSide = side;
    // Silence stays at 0 while the handle is live and grows again once CommentFrame finds the line
    // has ended.
    v.silence = 0.0f;
    return true;
}

void CommentFrame() {
    for (int32_t& id : CommentPlayedNow) id = -1;
    // The triggers come before the voice loop so that lines with no expiry are tried in the frame
    // they are asked for. During a replay nothing new is triggered here, but requests already made
    // still play or expire.
    if (!ReplayMode) CommentTriggers();
    for (int32_t i = 0; i < COMMENT_VOICES; ++i) {
        CommentVoice& v = CommentVoices[i];
        v.pendingAge += FrameSeconds;
        if (v.handle && !SndHandleStatus(v.handle)) v.handle = 0;
        if (!v.handle) v.silence += FrameSeconds;
        if (!ValidId(v.pendingId)) continue;
        const CommentVariant* g = CommentTable[v.pendingId].voices[Group(i)];
        const bool mayStart = v.silence >= 0.05f && (v.playingId != v.pendingId || v.silence >= 3.0f);
        if (!v.handle && v.pendingAge >= std::max(g[0].tDelay, g[1].tDelay) && mayStart) {
            const int32_t id = v.pendingId;
            if (CommentPick(i, v.pendingSide, id)) {
                // Only a line that really started sets the flag, so a failed start does not use up
                // one of the player's position lines.
                if (v.doneFlag) *v.doneFlag = 1;
                CommentPlayedNow[i] = id;
            }
            // Cleared even when nothing could be played; otherwise a line without clips would
            // block the voice for less important ones.
            ClearPending(v);
        } else if (v.pendingAge >= g[0].tDelay + std::max(g[0].tEx, g[1].tEx)) {
            // The wait is the delay plus the expiry: a save line with 0.2 and 1.2 may start from
            // 0.2 s on and is dropped at 1.4 s if the voice was still busy.
            ClearPending(v);
        }
    }
    if (!ReplayMode) CommentCountersFrame();
}

void CommentShot(int32_t slot) {
    if (!ValidSlot(slot) || SlotIsKeeper(slot)) return;
    const TouchEvent& e = FrameTouches.TouchEvents[slot];
    const uint32_t input = e.classWord >> 16, kind = e.classWord & 0xFFFF;
    int32_t id = -1;
    if (input == SHOTINPUT_SUPER) {
        id = 48;
    } else if (input == SHOTINPUT_SHOT) {
        switch (kind) {
        case SHOT_NORMAL:
        case SHOT_NORMAL_HEEL:
        case SHOT_NORMAL_ONFLY:
            // A normal shot is mentioned only with bit 0x100 set: then 0x200 gives 54, else 0x400
            // gives 55, else 56. Without 0x100 the id stays -1 and nothing is said.
            if (e.flags & 0x100) id = e.flags & 0x200 ? 54 : e.flags & 0x400 ? 55 : 56;
            break;
        case SHOT_VOLLEY:
        case SHOT_VOLLEY_HEEL: id = 53; break;
        case SHOT_HEADER:
        case SHOT_MEDIUMHEADER: id = 50; break;
        case SHOT_HIGHHEADER: id = 49; break;
        case SHOT_DIVINGHEADER: id = 51; break;
        case SHOT_BICYCLE: id = 52; break;
        default: break;
        }
    }
    CommentRequest(COMMENT_VOICE, SlotTeam(slot), id);
}

void CommentSave(int32_t slot) {
    if (!SlotIsKeeper(slot)) return;
    const TouchEvent& e = FrameTouches.TouchEvents[slot];
    const uint32_t dive = e.classWord >> 16;
    const bool held = e.gained != 0;
    int32_t id = -1;
    // An easy catch that was not held gets no line.
    if (dive == GOALKEEPER_EASYCATCH) id = held ? 36 : -1;
    else if (dive == GOALKEEPER_IMM_DIVE) id = 39;
    else if (dive == GOALKEEPER_LOW_DIVE || dive == GOALKEEPER_MEDIUM_DIVE) id = held ? 37 : 38;
    else if (dive == GOALKEEPER_HLONG_DIVE) id = 40;
    const int32_t team = SlotTeam(slot);
    // A ball he only pushed is a save when it goes back out of his goal's way.
    const float ownGoal = MatchFlow.TeamEnd[team] ? 1.0f : -1.0f;
    // A held ball skips this test. Otherwise, with the keeper's goal at the positive end, a ball
    // at vx = -3 is leaving and gets its line, while one at 3 or at rest does not.
    if (!held && (ownGoal > 0.0f ? Ball.vel[0] >= 0.0f : Ball.vel[0] <= 0.0f)) return;
    CommentRequest(COMMENT_VOICE, team, id);
}

void CommentDeflect(int32_t) {
    // The contact must still be the kicker's own, so a shot that someone else has touched since is
    // not announced as deflected.
    if (!OpenPlay() || Possession.lastKicker < 0 || !IsShotInput(Possession.lastKickClass) ||
        Possession.lastContact != Possession.lastKicker)
        return;
    // The first 0.1 s after the kick is ignored.
    if (PeriodClock.HalfPlaySeconds - Possession.kickTime <= 0.1f) return;
    CommentRequest(COMMENT_VOICE, SlotTeam(Possession.lastKicker), 47);
}

void CommentPass(int32_t receiver, int32_t passer) {
    if (!ValidSlot(receiver) || !ValidSlot(passer) || receiver == passer) return;
    if (SlotIsKeeper(receiver) || SlotIsKeeper(passer)) return;
    const float d2 = Dist2(receiver, passer);
    // 4900 is 70 squared; shorter passes are not worth a line.
    if (d2 < 4900.0f) return;
    const bool intercepted = SlotTeam(receiver) != SlotTeam(passer);
    uint32_t spoiled = 0x10000000 | 0x2 | 0x20;
    if (intercepted) spoiled |= 0x1000;
    if (Possession.ballEventsSinceKick & spoiled) return;
    const uint32_t rf = FrameTouches.TouchEvents[receiver].flags, pf = FrameTouches.TouchEvents[passer].flags;
    if (intercepted) {
        const bool safe =
            BallControl.BallOwner == receiver && ((rf & SIT_DEEP_OWN_HALF) || (OwnHalf(rf) && (rf & 0x100)));
        CommentRequest(COMMENT_VOICE, SlotTeam(receiver), safe ? 63 : 62);
        return;
    }
    // The first match decides. With no earlier test met, a 600-unit pass into the attacking half
    // gives 60 (under 700); received in the own half it gives 61 (over 525).
    int32_t id = -1;
    // A ball played back into the deep own half is silenced here, before the distance tests could
    // give it a line.
    if ((rf & SIT_DEEP_OWN_HALF) && !(pf & SIT_DEEP_OWN_HALF)) id = -1;
    else if (rf & 0x100) id = rf & SIT_ATTACKING_HALF ? 57 : 58;
    else if (rf & SIT_BEYOND_DEFENCE) id = 58;
    else if (d2 < 700.0f * 700.0f && (rf & SIT_ATTACKING_HALF)) id = 60;
    else if ((Possession.ballEventsSinceKick & 0x1000) && Possession.looseSeconds < 2.0f) id = 59;
    else if (d2 > 525.0f * 525.0f) id = 61;
    CommentRequest(COMMENT_VOICE, SlotTeam(passer), id);
}

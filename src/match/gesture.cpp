// Gestures and celebrations: a ball owner standing idle for three seconds
// plays an idle gesture; after a goal, a missed shoot-out penalty and at the
// end of the match the players celebrate or despair by their side. A gesture
// is queued on the body; once the body has started it the player plays it out
// in its own state.
#include "match/gesture.h"
#include "BallMote/BControl.h"
#include "engine/timer.h"
#include "match/match.h"
#include "match/playerparts.h"
#include "matchstate/host.h"
#include "matchstate/match_state.h"
#include "matchstate/touches.h"
#include "platform/prand.h"

namespace {

constexpr float kIdleSeconds = 3.0f;

constexpr int32_t kScorer[] = {167, 69, 144, 145, 150};
constexpr int32_t kScoringSide[] = {1, 12, 66};
constexpr int32_t kWinners[] = {1, 12, 66, 167, 144};
constexpr int32_t kLosersKeeper[] = {165, 160, 159, 166};
constexpr int32_t kLosersOutfield[] = {159, 151, 160, 166};
// A footballer's own celebration kind and its animation.
struct Personal {
    int32_t kind, anim;
};
constexpr Personal kPersonal[] = {{3, 9}};

int32_t Draw() { return GameRand() & 0x7fffffff; }

void GestureStart(int32_t slot) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    if (pm.gestureAnim < 0) return;
    PlayerBody& b = PlayerBodies[slot];
    pm.gestureIdle = 0.0f;
    b.PendingAnim = pm.gestureAnim + 1;
    b.PendingKeys = nullptr;
    b.QueuedGesture = &pm.gesture;
    PlayerFrame.SlotFlags[slot].acted = 1;
}

void GestureSetState(int32_t slot, uint32_t state) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    PlayerBody& b = PlayerBodies[slot];
    if (pm.state != state) {
        if (pm.gestureAnim >= 0 && b.Rec.Row == pm.gestureAnim) {
            pm.savedGait = state;
            pm.state = state;
        } else if (pm.gestureAnim >= 0 && b.PendingAnim == pm.gestureAnim + 1) {
            b.PendingAnim = 0;
            if (b.QueuedGesture == &pm.gesture) b.QueuedGesture = nullptr;
        }
    }
    GestureReset(slot);
}

// The set-piece taker whose body shows the alternative stance keeps still.
bool NoGestureForTaker(int32_t slot) {
    return PlayerFrame.ControlMode[slot] == CONTROL_SET_PIECE && PlayerBodies[slot].GestureVariant == 1;
}

void GestureChooseKeeper(int32_t slot) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    if (NoGestureForTaker(slot)) pm.gestureAnim = -1;
    else if (!pm.inHands) pm.gestureAnim = 164;
    else pm.gestureAnim = (Draw() & 1) ? 162 : 163;
}

void GestureChooseOutfield(int32_t slot) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    if (NoGestureForTaker(slot)) pm.gestureAnim = -1;
    else pm.gestureAnim = (Draw() & 1) ? 21 : 89;
}

void CelebrationChoose(int32_t slot) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    if (slot != Award.responsiblePlayer) {
        pm.gestureAnim = kScoringSide[Draw() % 3];
        return;
    }
    const int32_t scorer =
        (Award.responsiblePlayer >= 0 && Award.responsiblePlayer < NUM_PLAYER_SLOTS) ? Award.responsiblePlayer : 0;
    const int32_t f = PlayerBodies[scorer].Footballer;
    const FootballerProfile* p = (f >= 0 && f < NUM_FOOTBALLERS) ? &Footballers.Profiles[f] : nullptr;
    if (p && p->SpecialPlayer != 0 && p->Celebration != 0) {
        pm.gestureAnim = -1;
        for (const Personal& e : kPersonal)
            if (e.kind == p->Celebration) pm.gestureAnim = e.anim;
        return;
    }
    pm.gestureAnim = kScorer[Draw() % 5];
}

// Celebration or despair by side; winners use their own table at the end.
void SideStep(int32_t slot, int32_t side, bool atEnd) {
    if (BallControl.BallOwner == slot || (side != 0 && side != 1)) return;
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    if (pm.gesture) {
        GestureSetState(slot, PS_GESTURE);
        return;
    }
    if (SlotTeam(slot) != side) {
        const int32_t r = Draw() & 3;
        pm.gestureAnim = SlotIsKeeper(slot) ? kLosersKeeper[r] : kLosersOutfield[r];
    } else if (atEnd) {
        pm.gestureAnim = kWinners[Draw() % 5];
    } else {
        CelebrationChoose(slot);
    }
    GestureStart(slot);
}

void IdleStep(int32_t slot) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    // Only standing counts as idle: any other state starts the wait afresh.
    if (pm.state != PS_STAND) {
        GestureReset(slot);
        return;
    }
    if (pm.gesture) {
        GestureSetState(slot, PS_CELEBRATE);
        return;
    }
    if (PlayerFrame.SlotFlags[slot].acted) {
        GestureReset(slot);
        return;
    }
    pm.gestureIdle += FrameSeconds;
    if (pm.gestureIdle > kIdleSeconds && pm.gestureAnim < 0) {
        if (SlotIsKeeper(slot)) GestureChooseKeeper(slot);
        else GestureChooseOutfield(slot);
        GestureStart(slot);
    }
}

}  // namespace

void GestureReset(int32_t slot) {
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    pm.gestureAnim = -1;
    pm.gesture = 0;
    pm.gestureIdle = 0.0f;
}

void GestureUpdate(int32_t slot) {
    CheckSlot(slot);
    if (PlayerFrame.ControlMode[slot] != CONTROL_OFF_BALL && PlayerFrame.ControlMode[slot] != CONTROL_OWNER) return;
    PlayerMatch& pm = PlayerFrame.PlayerMatches[slot];
    if (pm.state == PS_CELEBRATE || pm.state == PS_GESTURE) {
        GestureReset(slot);
        PlayerFrame.SlotFlags[slot].acted = 1;
        return;
    }
    if (MatchFlow.MatchStateCur == MATCH_GOAL || MatchFlow.MatchStateCur == MATCH_MISS_PENALTY) {
        SideStep(slot, Award.awardedTeam, false);
    } else if (MatchFlow.MatchStateCur == MATCH_END) {
        SideStep(slot, Award.awardedTeam, true);
    } else if (MatchFlow.PlayActive) {
        if (BallControl.BallOwner == slot) IdleStep(slot);
        else GestureReset(slot);
    }
}

// The special shots: every shot on goal charges its team's bar by a step,
// a full bar turns the team's next three shots into special shots, and the
// characters' own special moves.
#include "match/supershot.h"

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "matchstate/host.h"
#include "matchstate/teamstats.h"
#include "matchstate/touches.h"

SuperShotState SuperShotData;

namespace {

// The team's bar, when the presentation shows the bars.
void BarSet(int32_t bar, float fraction, int32_t colour) {
    if (MatchHost.PowerBarSet) MatchHost.PowerBarSet(bar, fraction, colour);
}

int32_t TeamOf(int32_t slot) { return slot < 4 ? 0 : 1; }

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < NUM_PLAYER_SLOTS; }

// The slot's footballer profile, or null.
const FootballerProfile* ProfileOf(int32_t slot) {
    if (!ValidSlot(slot)) return nullptr;
    const int32_t f = PlayerBodies[slot].Footballer;
    return f >= 0 && f < NUM_FOOTBALLERS ? &Footballers.Profiles[f] : nullptr;
}

// One step of charge for a team that is not charged yet.
void ChargeStep(int32_t t) {
    SuperShotRecord& r = SuperShotData.SuperShots[t];
    if (r.Charged) return;
    r.Level += SUPER_SHOT_STEP;
    if (r.Level <= 1.0f - SUPER_SHOT_MIN) {
        BarSet(t, r.Level, 0);
    } else {
        r.Charged = 1;
        BarSet(t, 1.0f, 1);
    }
}

}  // namespace

void SuperShotReset() {
    for (int32_t t = 0; t < 2; ++t) {
        SuperShotData.SuperShots[t] = SuperShotRecord{0, 0.0f, TeamStats[t].shotsOnGoal};
        BarSet(t, 0.0f, 0);
    }
    SuperShotData.SpecialMoveFlag = 0;
}

void SpecialMoveQuery() {
    for (int32_t t = 0; t < 2; ++t) {
        if (SuperShotData.SuperShots[t].Seen < TeamStats[t].shotsOnGoal) {
            ChargeStep(t);
            ++SuperShotData.SuperShots[t].Seen;
        }
    }
    // The keeper's save reads it: a special shot in flight from its kicker.
    SuperShotData.SpecialMoveFlag = Ball.launch.source == LAUNCH_SOURCE_SUPER && Possession.lastKicker >= 0 ? 1 : 0;
}

int32_t SuperShotTeamFlag(int32_t slot) {
    if (!ValidSlot(slot)) return 0;
    return SuperShotData.SuperShots[TeamOf(slot)].Charged;
}

void SuperShotStart(int32_t slot) {
    if (!SuperShotTeamFlag(slot)) return;
    const int32_t t = TeamOf(slot);
    SuperShotRecord& r = SuperShotData.SuperShots[t];
    Ball.effectNext = 1;
    Ball.launch.source = LAUNCH_SOURCE_SUPER;
    Ball.launch.shot.speed = SUPER_SHOT_SPEED;
    Ball.launch.shot.bend = SUPER_SHOT_FACTOR;
    r.Level -= SUPER_SHOT_COST;
    if (r.Level >= SUPER_SHOT_MIN) {
        BarSet(t, r.Level, 1);
    } else {
        r.Charged = 0;
        r.Level = 0.0f;
        BarSet(t, 0.0f, 0);
    }
}

void SuperShotFrame(int32_t slot) {
    Ball.effectNext = 0;
    Ball.launch.source = LAUNCH_SOURCE_SUPER;
    Ball.launch.shot.bend = SUPER_SHOT_FACTOR;
    Ball.launch.shot.speed = SUPER_SHOT_SPEED;
    if (!ValidSlot(slot) || HumanCtl.TeamWithoutHuman[TeamOf(slot)] != 0) return;
    // The aim is drawn into the goal's corners: just inside the posts and
    // under the bar.
    float& z = Ball.launch.shot.target[2];
    float& height = Ball.launch.shot.target[1];
    if (z > 66.5f && z < 89.75f) z = 66.5f;
    else if (z > -89.75f && z < -66.5f) z = -66.5f;
    if (height > 23.5f && height < 33.85f) height = 23.5f;
}

int32_t SpecialMoveClass(int32_t move) {
    if (move <= 0) return 0;
    if (move <= 23) return 1;
    if (move <= 25) return 2;
    if (move <= 37) return 3;
    return 4;
}

int32_t SpecialMoveForCharacter(int32_t slot, int32_t moveSlot) {
    const FootballerProfile* p = ProfileOf(slot);
    if (!p || !p->SpecialPlayer) return 0;
    return p->SpecialMove[SpecialMoveClass(moveSlot)];
}

// A footballer's own version of a special move: the remap keyed on his
// special-player flag.
void SpecialMoveRemap(int32_t slot, uint8_t* move) {
    const FootballerProfile* p = ProfileOf(slot);
    if (!p || !move) return;
    if (p->SpecialPlayer == 1) {
        if (*move == 43) *move = 1;
        else if (*move == 44) *move = 7;
    } else if (p->SpecialPlayer == 2) {
        if (*move == 99 || *move == 100 || *move == 101) *move = 8;
    }
}

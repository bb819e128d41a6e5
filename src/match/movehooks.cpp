// What a contact move does with the ball at its contact and at its end: the
// first-touch pass, the first-time shot and cross (each plays the pending
// request through the kick record), the end of those kicks, and the keeper's
// parries that knock the ball away.
#include <algorithm>
#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmflight.h"
#include "BallMote/bmpitch.h"
#include "engine/maths.h"
#include "match/kick.h"
#include "match/locomotion.h"
#include "match/match.h"
#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/playerparts.h"
#include "match/slots.h"
#include "match/supershot.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

namespace {

constexpr uint32_t kDeflectSoundScene = 3;
// Applied to all three components after the reflection, so a ball that would leave at 500 leaves
// at 100.
constexpr float kDeflectDamping = 0.2f;
constexpr float kPlayerPushLimit = 400.0f;

// Fills three components only. The ground pass and the shot set the fourth to 0 themselves, while
// the lofted launches leave it as it was.
void BallStart(float* start) {
    start[0] = Ball.pos[0];
    start[1] = Ball.pos[1];
    start[2] = Ball.pos[2];
}

// The ball request of a first-time kick is made: the kick's end may follow.
void Launched(int32_t slot) { Kicks.KickRecords[slot].launched = 1; }

}  // namespace

// A mate pass gets its launch from KickMatePassLaunch, and any other kind goes out as a lofted
// ball. Touch moves the ball to the clamped contact point before it calls a move's contact hook,
// so the start taken here is that point.
void FirstTouchPassHook(int32_t slot) {
    CheckSlot(slot);
    ActionRequest& q = ActionRequests.PassRequests[slot];
    KickRecord& k = Kicks.KickRecords[slot];
    BallLaunch& l = Ball.launch;
    if (q.kind == KICK_MATE_PASS) {
        KickMatePassLaunch(slot, l);
        // Must follow KickMatePassLaunch, so that the start is the ball's present position
        // whatever that call wrote there.
        BallStart(l.ground.start);
        l.ground.start[3] = 0.0f;
    } else {
        if (k.toPoint) {
            l.lofted.targetX = q.targetX;
            l.lofted.targetZ = q.targetZ;
            l.lofted.hasTarget = 1;
        } else {
            // Without a target point the ball follows the heading the move search was given, and
            // power sets the distance: 0.5 gives 400.
            l.lofted.heading = MoveSearches.MoveSearchRecords[slot].wantedHeading;
            l.lofted.distance = q.power * 800.0f;
            l.lofted.hasTarget = 0;
        }
        l.lofted.curl = 0.0f;
        l.lofted.targetHeight = 0.0f;
        Ball.pendingState = 2;
        l.command = LAUNCH_LOFTED;
        l.lofted.elevation = 0.15f;
        l.lofted.leadTime = k.lead;
        l.targetVel = k.receiverVel;
        BallStart(l.lofted.start);
    }
    Launched(slot);
    KickTouchSource(slot);
    q.done = 1;
}

void FirstTimeShotHook(int32_t slot) {
    CheckSlot(slot);
    ActionRequest& q = ActionRequests.ShotRequests[slot];
    const KickRecord& k = Kicks.KickRecords[slot];
    BallLaunch& l = Ball.launch;
    // Set before the kind is looked at: a request that is neither shot nor drive is still
    // finished, but makes no launch and leaves the record's launched mark clear.
    q.done = 1;
    KickTouchSource(slot);
    if (q.kind == KICK_SHOT) {
        for (int i = 0; i < 4; ++i) l.shot.target[i] = k.aim[i];
        Ball.pendingState = 0;
        l.command = LAUNCH_SHOT;
        // Even zero power gives 800, and 0.5 gives 1100.
        l.shot.speed = q.power * 600.0f + 800.0f;
        l.shot.arcHigh = 0;
        l.shot.curl = 0.0f;
        l.shot.bend = 0.0f;
        // The character's own special shot for this move, else the team's.
        if (SpecialMoveForCharacter(slot, MoveSearches.MoveSearchRecords[slot].move)) SuperShotFrame(slot);
        else if (SuperShotTeamFlag(slot)) SuperShotStart(slot);
        // Written after the special shot calls, so the shot starts at the ball whatever they put
        // in the launch.
        BallStart(l.shot.start);
        l.shot.start[3] = 0.0f;
        Launched(slot);
    } else if (q.kind == KICK_DRIVE) {
        l.lofted.heading = MoveSearches.MoveSearchRecords[slot].wantedHeading;
        l.lofted.distance = q.power * 800.0f;
        l.lofted.curl = 0.0f;
        l.lofted.targetHeight = 0.0f;
        Ball.pendingState = 1;
        l.command = LAUNCH_LOFTED;
        l.lofted.elevation = 0.15f;
        l.lofted.hasTarget = 0;
        l.lofted.leadTime = 0.0f;
        // The launch record is shared by all kicks, so a receiver's velocity left by an earlier
        // pass has to be cleared.
        l.targetVel = nullptr;
        BallStart(l.lofted.start);
        Launched(slot);
    }
}

void FirstTimeCrossHook(int32_t slot) {
    CheckSlot(slot);
    ActionRequest& q = ActionRequests.PassRequests[slot];
    const KickRecord& k = Kicks.KickRecords[slot];
    BallLaunch& l = Ball.launch;
    const bool hands = PlayerFrame.PlayerMatches[slot].inHands != 0;
    l.lofted.curlAim = PlayerFrame.SlotChannel[slot] >= 0 ? 1 : 0;
    if (k.toPoint) {
        l.lofted.targetX = q.targetX;
        l.lofted.targetZ = q.targetZ;
        l.lofted.hasTarget = 1;
        l.lofted.leadTime = k.lead;
        l.targetVel = k.receiverVel;
    } else {
        l.lofted.heading = MoveSearches.MoveSearchRecords[slot].wantedHeading;
        // The 150 is a minimum carry at zero power. Power 0.5 gives 600 from the hands and 556.25
        // otherwise.
        l.lofted.distance = q.power * (hands ? 900.0f : 812.5f) + 150.0f;
        l.lofted.hasTarget = 0;
        l.lofted.leadTime = 0.0f;
        // A cross by heading has no receiver to lead, so both the lead time and the velocity
        // pointer are cleared.
        l.targetVel = nullptr;
    }
    l.lofted.curl = 0.0f;
    l.lofted.targetHeight = hands ? 40.0f : 60.0f;
    l.lofted.elevation = hands ? 0.4f : 0.5233f;
    Ball.pendingState = 2;
    l.command = LAUNCH_LOFTED;
    BallStart(l.lofted.start);
    Launched(slot);
    KickTouchSource(slot);
    q.done = 1;
}

// As a move's end hook this runs each frame once the recovery is done, so it must bear repeating.
// MoveStatePlay clears AnimEnded when the recovery animation takes over, so the slot is freed at
// the end of the recovery, not of the strike.
void KickEndHook(int32_t slot) {
    CheckSlot(slot);
    if (ActionRequests.PassRequests[slot].kind == KICK_MATE_PASS) Kicks.PassReceiver = Kicks.KickRecords[slot].receiver;
    KickCheckEnd(slot);
    PlayerBody& b = PlayerBodies[slot];
    // Animation words hold the row plus one, as for the recovery in MoveStatePlay.
    b.SecondAnim = GaitRow(4, 0) + 1;
    if (b.AnimEnded) {
        PlayerFrame.PlayerMatches[slot].state = PS_STAND;
        PlayerSlotReset(slot);
    }
}

void DeflectHook(int32_t slot) {
    CheckSlot(slot);
    const MoveSearchRecord& r = MoveSearches.MoveSearchRecords[slot];
    const ContactMove& cm = ContactMoves[std::clamp(r.move, int32_t(0), NUM_CONTACT_MOVES - 1)];
    const PlayerBody& b = PlayerBodies[slot];
    BallLaunch& l = Ball.launch;
    l.command = LAUNCH_FREE;
    Ball.pendingState = BALL_STATE_FLIGHT;
    // Ball control serves the new path although the state stays a free ball.
    BallControl.BallContactTouch = 1;
    for (int i = 0; i < 3; ++i) l.freeBall.pos[i] = Ball.pos[i];
    l.freeBall.pos[3] = 1.0f;
    // The ball comes off the hands as off a wall facing the way the keeper
    // faces, with most of its speed lost.
    const float a = cm.contactHeading + PlayerFrame.PlayerMatches[slot].AnimHeading + b.Rec.Heading;
    // The normal lies flat, so the ball's vertical speed is damped but never turned round.
    const float n[3] = {TabSin(a), 0.0f, TabCos(a)};
    const float* v = Ball.vel;
    // With normal (0, 0, 1) and velocity (0, 100, -500), d is 1000; the reflection is (0, 100,
    // 500) and w becomes (0, 20, 100).
    const float d = -2.0f * (v[0] * n[0] + v[1] * n[1] + v[2] * n[2]);
    float w[3];
    for (int i = 0; i < 3; ++i) w[i] = (v[i] + d * n[i]) * kDeflectDamping;
    const PitchSurface& s = PitchSurfaces[0];
    // This is twice the speed along the normal, taken before the damping: 500 into the hands is
    // compared as 1000.
    const float hard = std::fabs(d);
    uint32_t volume = 0;
    // Tested from the highest threshold down, so the first match is the strongest. A hit at or
    // below the lowest threshold stays silent.
    if (hard >= s.hitSpeed[2]) volume = s.hitVolume[2];
    else if (hard >= s.hitSpeed[1]) volume = s.hitVolume[1];
    else if (hard > s.hitSpeed[0]) volume = s.hitVolume[0];
    if (volume) SndPlay(SndScnGetSound(kDeflectSoundScene, s.hitSound), 0, nullptr, volume, 0);
    // The keeper's own run goes into the ball, at most 400 on any axis.
    float pv[3] = {b.Velocity[0], b.Velocity[1], b.Velocity[2]};
    const float big = std::max({std::fabs(pv[0]), std::fabs(pv[1]), std::fabs(pv[2])});
    if (big > kPlayerPushLimit) {
        // One factor for all axes keeps the direction: (800, 0, 200) becomes (400, 0, 100).
        for (float& c : pv) c *= kPlayerPushLimit / big;
    }
    // An axis whose sum is not finite gets 0, which keeps a bad velocity out of the ball's new
    // path.
    for (int i = 0; i < 3; ++i) l.freeBall.vel[i] = std::isfinite(w[i] + pv[i]) ? w[i] + pv[i] : 0.0f;
    l.targetVel = nullptr;
    l.source = 4;
}

void DeflectAtHeightHook(int32_t slot) {
    CheckSlot(slot);
    // Must come before DeflectHook, which copies the ball's position into the launch. Touch has
    // clamped that position to the pitch; this puts back the height at which the move met the ball
    // and leaves X and Z clamped.
    Ball.pos[1] = MoveSearches.MoveContactPoint[slot][1];
    DeflectHook(slot);
}

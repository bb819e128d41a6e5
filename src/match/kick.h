// Kicks: a player who holds the ball plays it away with a shot, a pass, a
// cross or lob, a driven kick or a fake. A ball-action command is accepted,
// the kick is set up (animation, aim, turn toward the aim), and at the
// contact instant of its animation the ball's kick request is filled.
#pragma once
#include <cstdint>

#include "match/humanctl.h"

struct BallLaunch;

constexpr int32_t KICK_NONE = 0;

struct KickRecord {
    int32_t kind;           // kick in progress, KICK_NONE none
    int32_t requestedKind;  // from the last accepted command; cleared when the kick starts
    int32_t idle;           // 0: a requested kick waits until play runs
    int32_t spinPending;    // a spin command waits for the kick's set-up
    int32_t spinOpen;       // a shot or cross whose spin is not fixed yet
    float bodyHeading;      // heading the body must have at contact
    float contactHeading;   // heading of the foot's contact point in the body's frame
    float turnRate;         // rad/s, magnitude at least 10
    float contactTime;      // ms from the animation start to the contact
    int32_t anim;           // animation object of the kick, -1 none
    int32_t turnDone;
    int32_t launched;  // the contact has passed (or the ball was lost)
    int32_t ballAway;  // after the contact the ball has left the kicker
    float spin;
    int32_t oneTwo;
    int32_t lob;
    float aim[4];  // first-time shot target, or where the receiver meets the ball
    int32_t receiver;
    const float* receiverVel;  // velocity to lead the receiver by, null none
    float lead;
    int32_t toPoint;  // aimed at a target point rather than by heading and power
    int32_t trackReceiver;
    int32_t savedKickNow;
    float power;
};

// The kicks' state: each slot's kick, the mate the last pass went to and
// the word the player frame clears.
struct KickState {
    KickRecord KickRecords[8] = {};
    // The mate the last pass went to, -1 none.
    int32_t PassReceiver = -1;
    // Cleared at the start of every player frame.
    int32_t KickFrameWord = 0;
};
extern KickState Kicks;

void KickInit();
void KickUpdate(int32_t slot);
void KickAcceptCommand(int32_t slot);
void KickExecute(int32_t slot);
void KickTouchSource(int32_t slot);
// The shot target for the slot's command: x, y, z and a fourth word of 0.
void KickShotAim(int32_t slot, float* out);

// The ball's launch of a mate pass along the ground (the caller sets its
// start): aimed at the kick's aim, led by the receiver's run unless a
// computer passer's lead would carry it into his own goal; the kick's aim
// then moves on to where the receiver meets the ball.
void KickMatePassLaunch(int32_t slot, BallLaunch& launch);
// The follow-through's end: the slot goes back to a gait once the animation
// has run out.
void KickCheckEnd(int32_t slot);
// Wanted animation number of a kick (row + 1) for the slot's command.
int32_t KickChooseAnim(int32_t slot, int32_t kind, float turn);
// Every kick record idle, with no receiver (tests, match start).
void KickRecordsReset();
// Back to no kick (tests).
void KickReset();

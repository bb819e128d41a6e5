// Loose-ball reception and take-over: a slow ball within reach is simply
// taken, a faster one is met with a reception animation chosen from where the
// ball's path will be at each animation's contact time.
#pragma once
#include <cstdint>

// The reception rows in the order they are tried: 64, 60, 61, 62, 63, 70.
constexpr int32_t NUM_RECEPTIONS = 6;

// What a reception animation offers, read at match-play start.
struct ReceptionAnim {
    int32_t loaded;         // the row has an animation with a contact key
    float contactTime;      // ms from the start to the contact
    float length2;          // ms at which the reception may be left
    float duration;         // ms of the whole animation
    float contactPoint[3];  // where the ball is met, in the body's frame
    float endAngle;         // the turn the animation makes by its end
};

// Where the ball will be at each reception's contact, rewritten every frame.
struct ReceptionSample {
    int32_t valid;
    float pos[3];
    float vel[3];
};

// Per slot: the reception under way.
struct ReceptionSlot {
    int32_t row;  // the reception row, -1 none
    float wantedHeading;
    float turnRate;  // rad/s
    float target[3];
    float rate[3];  // glide per second along x, y, z
    float contactTime;
    int32_t arrivedX, arrivedZ;
    int32_t arrivedCount;  // -1 after a failed contact
    int32_t failed;
    int32_t contactPassed;
    float allowanceRate;  // per ms
    uint32_t path;        // the ball's path the reception was chosen for (BallPathServed)
};

// The sound of a ball brought under control (scene, sound, volume); tests
// replace it.
using ReceptionSoundFn = void (*)(uint32_t scene, uint32_t sound, uint32_t volume);

// The receptions' state: the animation rows, the ball's samples, each
// slot's reception and the ball's situation as the receptions see it.
struct ReceptionState {
    ReceptionAnim ReceptionAnims[NUM_RECEPTIONS] = {};
    ReceptionSample ReceptionSamples[NUM_RECEPTIONS] = {};
    ReceptionSlot ReceptionSlots[8] = {};
    // A fast ball may be met (no shot is on its way); a slow one may be taken.
    int32_t FastBallSwitch = 1;
    int32_t ReceptionSwitch = 0;
    // The ball lies near the lines: no reception is chosen.
    int32_t BallNearLine = 0;
    // The slot that started a reception in this frame, -1 none.
    int32_t ReceptionStartedSlot = -1;
    // The interception target slot, -1 none.
    int32_t ReceptionTarget = -1;
    // The ball lies beyond the pitch.
    int32_t BallOutOfPitch = 0;
};
extern ReceptionState Reception;

void ReceptionInit();
void BallLookAheadUpdate();
int32_t ReceptionChoose(int32_t slot);
void ReceptionStart(int32_t slot, int32_t row, float contactTime);
void ReceptionPlay(int32_t slot);
// The loose ball, on its way, touches the body of a player at `at` (its
// centre): a receiver takes it there when that is within his reception's
// reach, a running or standing player a mate's untouched pass that his
// take-over takes there, a contact move at its key plays it there (1); else
// he is a body in the ball's way (0).
int32_t ReceptionTakeAtTouch(int32_t slot, const float* at);
// A player on his feet playing for the ball cushions a mate's pass nobody has
// touched since, that meets his body untaken (1).
int32_t ReceptionCushions(int32_t slot);
int32_t BallTakeOver(int32_t slot);
int32_t BallTakeOverStanding(int32_t slot);
// Index of a reception row in the tables, -1 for any other row.
int32_t ReceptionIndex(int32_t row);
// Back to no samples, no reception and the default sound (tests).
void ReceptionReset();

// The command record every player slot is steered by, and human control:
// input channels bound to slots, moved between footballers, and turned into
// commands through small per-action state machines. The computer players
// write the same records.
#pragma once
#include <cstddef>
#include <cstdint>

// Command classes.
constexpr uint8_t CMD_NONE = 0;
constexpr uint8_t CMD_MOVE = 1;
constexpr uint8_t CMD_BALL_ACTION = 2;
// The gait byte of a move: 0-3 the gaits, 4 stop.
constexpr uint8_t GAIT_STOP = 4;
// An aim heading of this much or more means "no direction".
constexpr float AIM_NO_DIRECTION = 5000.0f;
// What the controls write for "no direction", and what they add to a heading
// to ask for the mate in that direction.
constexpr float AIM_NONE = 10000.0f;
constexpr float AIM_MATE = 2000.0f;

// Ball-action kinds the controls give.
constexpr uint8_t KICK_SHOT = 1;
constexpr uint8_t KICK_DRIVE = 3;
constexpr uint8_t KICK_PASS = 4;
constexpr uint8_t KICK_CROSS = 6;
constexpr uint8_t KICK_SPIN = 7;
constexpr uint8_t KICK_MATE_PASS = 8;
constexpr uint8_t KICK_FEINT = 9;

// Buttons of a channel's action byte in a match.
constexpr uint8_t BTN_SHOOT = 1;  // also the standing tackle
constexpr uint8_t BTN_SPRINT = 2;
constexpr uint8_t BTN_PASS = 4;
constexpr uint8_t BTN_PASS2 = 8;  // also the sliding tackle or body check
constexpr uint8_t BTN_LONG = 16;  // also the keeper's dive
constexpr uint8_t BTN_DISPLAY = 32;
constexpr uint8_t BTN_NEAR = 64;  // switch to the nearest free mate; side-step -1
constexpr uint8_t BTN_FAR = 128;  // switch to the farthest free mate; side-step +1

struct ControlSlot {
    uint32_t aiHold;
    uint8_t cmdClass;
    uint8_t confirmed;
    uint8_t gait;  // a move's gait, or a ball action's kind
    int8_t turn;
    float heading;
    int8_t sideStep;
    uint32_t turnOnly;
    uint32_t kickNow;
    uint32_t switchRequest;
    float aimHeading;
    float lift;
    float curve;
    float power;
    float spin;
    uint32_t altButton;
    uint32_t shortFlag;
    float targetX, targetZ;
    int32_t targetSlot;
    uint32_t extra1;
    const float* velocityRef;
    uint32_t aiWord;
    uint32_t aiFlag;
};

// What a running action keeps between frames.
struct ActionState {
    uint32_t phase;
    float charge;   // ms
    float phaseMs;  // ms in the current phase
    int8_t stickXUsed;
    int8_t stickYUsed;
    float stickXTime;  // ms the stick was pushed along X early in a charge, signed
    float stickYTime;
    uint32_t firstTime;  // started without owning the ball
};
static_assert(sizeof(ActionState) == 28 && offsetof(ActionState, stickXTime) == 16);

// A step of a running action, and the test that starts an entry; both take
// (state, slot, channel) and answer whether they took or keep the slot.
using ActionFn = int32_t (*)(ActionState* state, int32_t slot, int32_t channel);

struct ActionLock {
    uint8_t running;
    ActionFn step;
    ActionState* state;
};

struct ActionEntry {
    ActionFn step;  // null: a one-shot entry
    ActionFn start;
};
constexpr int32_t ACTION_TABLE_MAX = 6;
struct ActionTable {
    int32_t count;
    ActionEntry entries[ACTION_TABLE_MAX];
};

// The automatic give-and-go after a pass to a mate without a channel.
struct OneTwoRecord {
    uint32_t active;
    uint32_t touched;   // the receiver has touched the ball
    uint32_t kickSeen;  // the receiver is kicking or playing a move
    uint32_t firstFrame;
    int32_t passer;
    int32_t receiver;
    float passerVel[3];
};

// Human control's state: the slots' commands, the running actions, the
// give-and-go and the channels the controls read.
struct HumanCtlState {
    ControlSlot ControlSlots[8] = {};
    // Per team: non-zero when no human plays on that side.
    uint32_t TeamWithoutHuman[2] = {1, 1};
    ActionLock ActionLocks[8] = {};
    ActionState ActionStates[8] = {};
    // Per team: the three outfield slots by squared ground distance to the
    // ball, nearest first (ties in slot order).
    int32_t TeamOrder[2][3] = {{0, 1, 2}, {4, 5, 6}};
    OneTwoRecord OneTwo = {};
    // Per side: the display mode 0-2 cycled by the display button.
    int32_t SideDisplayMode[2] = {};
    // Per slot: the tackle requests the controls raise this frame.
    int32_t TackleRequestStanding[8] = {};
    int32_t TackleRequestBodyCheck[8] = {};
    int32_t TackleRequestSliding[8] = {};
    // The first keyboard channel (the menus'); -1 none.
    int32_t HumanCtlKeyboardChannel = -1;
    // The first joystick of each kind; -1 none.
    int32_t HumanCtlJoystick5Channel = -1;
    int32_t HumanCtlJoystick4Channel = -1;
    // A pause has passed: the channels are read again before the next
    // commands.
    int32_t ReRead = 0;
    // Per slot: the channel and the control mode of the previous frame.
    int32_t PrevChannel[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int32_t LastMode[8] = {};
    // The last toucher seen by the give-and-go watch: a change is a new touch.
    int32_t OneTwoSeenToucher = -1;
};
extern HumanCtlState HumanCtl;

void HumanCtlReadChannels();
// Reads the humans' channels into their slots' commands and returns 1; the
// AI then plays the other slots (AiFrame), and HumanCtlAfterAi sends a
// one-two's receiver on his run. 0 while play is suspended: no command read,
// and the AI does not run either.
int32_t HumanCtlTick();
void HumanCtlAfterAi();
// Whether the slot is a human's set-piece taker whose restart the computer
// takes for him: he did not take it within the penalty taker's time (10 s).
// A kick he began within them is his (it has 2 s more to be played).
bool RestartTakenForHuman(int32_t slot);
// A human's restart that waits: his team, with the time left before the
// computer takes it in *msLeft (more than 0), or 0 once it was handed over
// to the computer (until the ball is played); -1 when no human holds a
// restart, and from the frame his ten seconds are over until a hand-over
// (none comes while a kick he began is under way).
int32_t RestartHumanWait(float* msLeft);
void HumanCtlResetSlot(int32_t slot);
void HumanCtlInitActions();
void TeamRankByBallDistance();
void OneTwoStart(int32_t passer, int32_t receiver);
void OneTwoCancel();
// Back to empty commands and computer-only teams (tests).
void HumanCtlReset();

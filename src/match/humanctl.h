// The command record every player slot is steered by: human control and the
// computer players write it, the player logic reads it.
#pragma once
#include <cstdint>

// Command classes.
constexpr uint8_t CMD_NONE = 0;
constexpr uint8_t CMD_MOVE = 1;
constexpr uint8_t CMD_BALL_ACTION = 2;
// The gait byte of a move: 0-3 the gaits, 4 stop.
constexpr uint8_t GAIT_STOP = 4;
// An aim heading of this much or more means "no direction".
constexpr float AIM_NO_DIRECTION = 5000.0f;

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

extern ControlSlot ControlSlots[8];
// Per team: non-zero when no human plays on that side.
extern uint32_t TeamWithoutHuman[2];

// Back to empty commands and computer-only teams (tests).
void HumanCtlReset();

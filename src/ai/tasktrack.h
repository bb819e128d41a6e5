// The track task: steers one player towards a point its role moves every
// frame, choosing one of four movement speeds and a heading.
#pragma once
#include <cstdint>

#include "ai/aiclass.h"

// Movement speeds: 1 slowest ... 4 resting (standing).
constexpr uint8_t TOTAL_SLOWEST_MOVE = 1;
constexpr uint8_t D_RESTING = 4;

void TaskTrackInitConstants();

// The five squared distances a role hands to the track task.
struct TrackDistances {
    float far2, arrival2, walk2, rest2, slow2;
};

class TaskTrack : public Task {
public:
    static constexpr int32_t kNominalSize = 176;
    float target[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float dist2 = 0.0f;
    float targetSpeed2 = 0.0f;
    float prevTarget[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float prevDist2 = 0.0f;
    float prevTargetSpeed2 = 0.0f;
    float startDist2 = 0.0f;
    float followTime = 0.0f;
    uint32_t followDone = 0;
    uint32_t intercepting = 0;
    float moveChangeTime = 0.0f, sinceMoveChange = 0.0f, headingHoldTime = 0.0f, dribbleTurnTime = 0.0f,
          evadeTime = 0.0f;
    float farRadius2 = 0.0f, arrivalRadius2 = 0.0f, walkRadius2 = 0.0f, restRadius2 = 0.0f, slowRadius2 = 0.0f;
    float slowRadius2Hyst = 1600.0f;
    int32_t lastActor = -1;
    uint32_t resetPending = 1;
    uint32_t slowing = 0;
    uint32_t commandedFlag = 0;
    uint32_t runRequest = 0;
    uint32_t dribbling = 0;
    int32_t evadedOpponent = -1;
    uint32_t evadeIsBehind = 0;
    uint32_t arrived = 0;
    uint32_t urgent = 0;
    int32_t mode;
    uint8_t currMove = D_RESTING;
    uint8_t wantedMove = D_RESTING;  // the move last wanted but not yet taken
    float heading = 0.0f;            // the command heading of this frame

    // distances and point may be null: zero distances, the actor's position.
    TaskTrack(int32_t trackMode, const TrackDistances* distances, const float* point, int32_t actor);
    AiResObj* MoveInto(void* mem) override;
    bool IsA(int32_t id) const override { return id == CLASS_TASK_TRACK || Task::IsA(id); }
    void Run() override;
    void SetTarget(const float* point) { target[0] = point[0], target[2] = point[1]; }
    void SetUrgent() { urgent = 1; }

private:
    void Reset(int32_t actor);
    uint8_t MoveFromDistances(int32_t actor);
    void Evade(int32_t actor);
};

// The move change rule of the track task: the move the task takes this frame.
void TaskTrackChooseMove(TaskTrack* t, int32_t actor, uint8_t move, bool justReset);

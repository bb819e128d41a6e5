// The crowd: a looping murmur whose volume follows the crowd's mood, shouts
// and chants fired by match events, and the two stands' moods.
#pragma once
#include <cstdint>

enum CrowdState : int32_t {
    CROWD_STATE_QUIET = 0,
    CROWD_STATE_NORMAL_QUIET = 1,
    CROWD_STATE_NORMAL = 2,
    CROWD_STATE_NORMAL_TRISTE = 3,
    CROWD_STATE_NORMAL_HAPPY = 4,
    CROWD_STATE_TRISTE = 5,
    CROWD_STATE_VERY_TRISTE = 6,
    CROWD_STATE_EXCITED = 7,
    CROWD_STATE_VERY_EXCITED = 8,
    CROWD_STATE_HAPPY = 9,
    CROWD_STATE_VERY_HAPPY = 10,
    CROWD_STATE_COUNT = 11,
};

// The value is also the place in the scan order: the first event that fires
// in a frame is the one applied.
enum CrowdEvent : int32_t {
    CROWD_EVENT_WIN = 0,
    CROWD_EVENT_LOOSE = 1,
    CROWD_EVENT_DRAW = 2,
    CROWD_EVENT_END = 3,
    CROWD_EVENT_GOAL_HAPPY = 4,
    CROWD_EVENT_GOAL_TRISTE = 5,
    CROWD_EVENT_AFTER_GOAL_HAPPY = 6,
    CROWD_EVENT_AFTER_GOAL_TRISTE = 7,
    CROWD_EVENT_DIVE = 8,
    CROWD_EVENT_WOOD = 9,
    CROWD_EVENT_OUT_LITTLE = 10,
    CROWD_EVENT_OUT_MUCH = 11,
    CROWD_EVENT_PENALTY_MISS = 12,
    CROWD_EVENT_FOUL = 13,
    CROWD_EVENT_NO_FOUL = 14,
    CROWD_EVENT_PENALTY_FISCHIATO = 15,
    CROWD_EVENT_PENALTY_DURING = 16,
    CROWD_EVENT_KICK_OFF = 17,
    CROWD_EVENT_BEFORE_MATCH = 18,
    CROWD_EVENT_NORMAL = 19,
    CROWD_EVENT_COUNT = 20,
};

constexpr int32_t CROWD_MAX_ANIMS = 5;

struct CrowdStateEntry {
    int32_t volume;
    int32_t fadeMs;
    int32_t holdMs;  // least time in the state before the next change
};
struct CrowdEventEntry {
    int32_t state;
    int32_t sndScene;
    int32_t sndId;  // 0: no shout
    int32_t volume;
    int32_t pan;
    int32_t frequency;
    int32_t sndAnim;  // 0: none
};
// One venue kind's crowd.
struct PitchCrowd {
    uint32_t sndScene, sndId;  // the loop
    int32_t volume, pan, frequency;
    CrowdStateEntry states[CROWD_STATE_COUNT];
    CrowdEventEntry events[CROWD_EVENT_COUNT];
    int32_t anims[CROWD_MAX_ANIMS];
    int32_t animChance[CROWD_MAX_ANIMS];
    int32_t nAnim;
};

struct CrowdWork {
    const PitchCrowd* lpPitchCrowd;
    int32_t volume, pan, frequency;
    int32_t state;      // -1 none
    int32_t requested;  // -1 none
    int32_t stateMs;
    int32_t target;
    int32_t stepTimer;
    uint32_t stepPeriod;
    int32_t stepSize;
    int32_t fading;
    uint32_t handle;
    int32_t startPending;
    int32_t sidesMood;
    int32_t initialised;
    int32_t lastEvent;  // the event applied this frame, -1 none (the runner logs it)
};
extern CrowdWork crowd;

void CrowdInit();
// The same with a given record (the venue's choice made by the caller).
void CrowdInitRecord(const PitchCrowd* record);
void CrowdSoundInit();
void CrowdFrame();
// 1 and 2 set the two stand moods; 0 nothing.
void CrowdSetSidesMood(int32_t mood);
// Back to no crowd (tests).
void CrowdReset();

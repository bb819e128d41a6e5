// Animation handle tables: when the scene's animations play. Every animated
// scene object has a handle with a time and a state, every texture animation
// a texture-animation handle; the player animations come from a table of
// their own, loaded once at start-up from "anim.dat".
#pragma once
#include <cstdint>

constexpr int32_t MAX_H_ANIMATIONS = 294;
constexpr int32_t MAX_HT_ANIMATIONS = 200;
constexpr int32_t MAX_TA_GROUPS = 200;
constexpr int32_t MAX_P_ANIMATIONS = 200;

// Bits of the handle flags.
constexpr uint8_t HANIM_VISIBLE = 1;   // stays visible when stopped
constexpr uint8_t HANIM_RECORDED = 2;  // goes through the replay recorder
constexpr uint8_t HANIM_PAUSED = 4;    // restarts by itself after a random pause

// Handle states; any other value loops.
constexpr int32_t HANIM_ONCE = 2;
constexpr int32_t HANIM_START = 3;
constexpr int32_t HANIM_STOPPED = 4;

struct AnimHandle {
    uint8_t Flags;
    float Length;
    float Time;  // -1.0: hidden
    int32_t State;
    int32_t Anim;   // PlayerObjects index
    int32_t Frame;  // RFrames index
    float PauseMin, PauseMax;
    float Countdown;
};

struct TexAnimHandle {
    uint8_t Flags;
    float Length;
    float Time;
    int32_t State;
    int32_t TexAnim;
};

struct TexAnimGroup {
    int32_t First;
    int32_t Count;
};

struct PlayerAnim {
    float Duration;
    int32_t LengthMode;
    int32_t Anim;     // PlayerObjects index
    int8_t RootMode;  // 2: moves the player's root
};

// The replay records the handles write (types 3 and 2).
struct AnimRecord {
    float Time;
    uint8_t Anim;
    uint8_t Frame;
    uint8_t Pad[2];
};
static_assert(sizeof(AnimRecord) == 8);
struct TexAnimRecord {
    float Time;
    uint8_t TexAnim;
    uint8_t Pad[3];
};
static_assert(sizeof(TexAnimRecord) == 8);

extern AnimHandle AnimHandles[MAX_H_ANIMATIONS];
extern int32_t NHAnimations;
extern int32_t NHTAnimations;
extern int32_t NTexAnimGroups;
extern PlayerAnim PlayerAnims[MAX_P_ANIMATIONS];
extern int32_t NPAnimations;
extern int32_t PlayerAnimsLoaded;
// Set by the viewers for one frame: every handle restarts at time 0.
extern int32_t AnimResetFlag;
// Second switch that holds the players still.
extern int32_t AnimPlayersHold;

int32_t AnimHandleCreate(int32_t visibleWhenStopped, int32_t recorded, int32_t copies, float length, int32_t state,
                         int32_t anim, int32_t frame);
int32_t FrameCopyForHandle(int32_t frame, int32_t n);
int32_t TexAnimHandleCreate(int32_t visibleWhenStopped, int32_t recorded, float time, float length, int32_t state,
                            int32_t texAnim, int32_t groupCount);

int32_t AnimTrigger(int32_t h);
int32_t TexAnimTrigger(int32_t h);
void AnimStart(int32_t h);
void TexAnimStart(int32_t h);
void AnimStop(int32_t h);
void TexAnimStop(int32_t h);
void TexAnimGroupSetState(int32_t group, int32_t state);
void AnimHandleSetPosition(int32_t h, const float* position);

void AnimResetPlayers();
int32_t AnimAddPlayerAnimation(const char* name);

void AnimLoadList(const char* path);
void AnimLoadKeyList(const char* name);
void TexAnimLoadList(const char* name);

void AnimStepAll();

// The frame's touch records the players, the ball and the rules share: each
// player's touch event and situation, what the rules remember per player,
// possession and the awarded restart, and the restart's placement. The
// rules' reading of them is rules/touch.h; the players write their touches
// through match/touchwrite.h, the ball its event through MatchBallEvent.
#pragma once
#include <cstddef>
#include <cstdint>

// Touch kinds.
enum PlayerActionKind : uint32_t {
    PACT_NOTHING = 0,
    PACT_SHOT = 1,
    PACT_STOPBALL = 2,
    PACT_CONTACT = 3,
    PACT_DIVE = 4,
    PACT_DEFLECTBALL = 5,
    PACT_INTERCEPTBALL = 6,
    PACT_SKILL = 7,
};
enum ShotInput : uint32_t {
    SHOTINPUT_NOTHING = 0,
    SHOTINPUT_AUTOPASS = 1,
    SHOTINPUT_PASS = 2,
    SHOTINPUT_LOB = 3,
    SHOTINPUT_CROSS = 4,
    SHOTINPUT_SHOT = 5,
    SHOTINPUT_SUPER = 6,
    SHOTINPUT_OWNLOB = 7,
    SHOTINPUT_ONETWO = 8,
};
enum ShotKind : uint32_t {
    SHOT_NOTHING = 0,
    SHOT_NORMAL = 1,
    SHOT_NORMAL_HEEL = 2,
    SHOT_NORMAL_ONFLY = 3,
    SHOT_VOLLEY = 4,
    SHOT_VOLLEY_HEEL = 5,
    SHOT_HEADER = 6,
    SHOT_MEDIUMHEADER = 7,
    SHOT_HIGHHEADER = 8,
    SHOT_DIVINGHEADER = 9,
    SHOT_BICYCLE = 10,
    SHOT_SLIDINGTACKLE = 11,
    SHOT_BYHAND = 12,
};
enum BallStopKind : uint32_t {
    PLSTOP_NOTHING = 0,
    PLSTOP_BALL_EASY = 1,
    PLSTOP_BALL_FOOT = 2,
    PLSTOP_BALL_FOOT_HIGH = 3,
    PLSTOP_BALL_CHEST = 4,
    PLSTOP_BALL_CHEST_HIGH = 5,
    PLSTOP_BALL_TACKLE = 6,
    PLSTOP_BALL_SLIDINGTACKLE = 7,
    PLSTOP_BALL_CONTACT = 8,
};
enum KeeperDiveKind : uint32_t {
    GOALKEEPER_NOTHING = 0,
    GOALKEEPER_DEAMBULATION = 1,
    GOALKEEPER_EASYCATCH = 2,
    GOALKEEPER_IMM_DIVE = 3,
    GOALKEEPER_LOW_DIVE = 4,
    GOALKEEPER_MEDIUM_DIVE = 5,
    GOALKEEPER_HLONG_DIVE = 6,
};
constexpr uint32_t GOALKEEPER_HITBYBALL = 1;
enum ContactKind : uint32_t {
    CONTACT_NOTHING = 0,
    CONTACT_COLLIDE = 1,
    CONTACT_TACKLE = 2,
    CONTACT_SLIDINGTACKLE = 3,
    CONTACT_BODYCHECK = 4,
};
enum ContactType : uint32_t {
    CONTACTTYPE_NOTHING = 0,
    CONTACTTYPE_NORMAL = 1,
    CONTACTTYPE_LIGHT = 2,
    CONTACTTYPE_SIDE = 3,
    CONTACTTYPE_FROMBACK = 4,
};
enum DeflectKind : uint32_t {
    DEFLECT_NOTHING = 0,
    DEFLECT_LIGHT = 1,
    DEFLECT_MEDIUM = 2,
    DEFLECT_HIGH = 3,
};
enum SkillKind : uint32_t {
    SKILL_NOTHING = 0,
    SKILL_DRIBLE = 1,
    SKILL_GOOD_DRIBLE = 2,
    SKILL_FAKE_SHOOT = 3,
    SKILL_REACT_TACKLE_FALLDOWN = 4,
    SKILL_REACT_TACKLE_UNBALANCE = 5,
    SKILL_REACT_TACKLE_LOOSE = 6,
    SKILL_REACT_TACKLE_NRM = 7,
    SKILL_REACT_TACKLE_JUMP = 8,
    SKILL_REACT_COUNTERBODYCHECK = 9,
};

// One player's touch of the ball in this frame, and his situation.
struct TouchEvent {
    uint32_t kind;        // PlayerActionKind; 0 no touch this frame
    uint32_t classWord;   // high half: input, contact kind, dive or skill; low half: shot, stop, type, hit, deflection
    int32_t otherPlayer;  // the victim of a contact, -1 none
    uint32_t withBall;
    uint32_t gained;
    uint32_t flags;  // situation flags
};
static_assert(sizeof(TouchEvent) == 24);

// The frame's touches: each player's touch event and what the ball met
// (flags, and where).
struct FrameTouchState {
    TouchEvent TouchEvents[8] = {};
    uint32_t ballEventFlags = 0;
    float ballEventPos[4] = {};
};
extern FrameTouchState FrameTouches;

// Situation flags.
constexpr uint32_t SIT_NEAR_BALL = 0x1;
constexpr uint32_t SIT_BEYOND_DEFENCE = 0x20;
constexpr uint32_t SIT_ATTACKING_HALF = 0x80;
constexpr uint32_t SIT_DEEP_OWN_HALF = 0x400;
constexpr uint32_t SIT_OWNER_TURN = 0x4000;
constexpr uint32_t SIT_FELL_UNBALANCED = 0x1000;
constexpr uint32_t SIT_FELL_JUMPED = 0x2000;
constexpr uint32_t SIT_FELL_DOWN = 0x8000;
constexpr uint32_t SIT_OWNER = 0x1000000;
constexpr uint32_t SIT_GROUNDED = 0x2000000;
constexpr uint32_t SIT_CLEAR_OF_AREA = 0x10000000;
constexpr uint32_t SIT_IN_POSITION = 0x20000000;
// The bits the team AI writes before the rules run; the rules keep them.
constexpr uint32_t SIT_AI_BITS = 0x10 | 0x40 | 0x100 | 0x200 | 0x8000000 | SIT_CLEAR_OF_AREA | SIT_IN_POSITION;
// This frame's AI bits per slot: the AI empties and raises them every frame
// (ai/airt.h), and the situation flags take them over.
extern uint32_t AiSituationBits[8];

// Per slot, what the rules remember between frames (80 bytes).
struct PlayerRuleState {
    uint32_t lastState;
    TouchEvent lastTouch;
    float sinceTouch;
    uint32_t skillRecorded;
    uint32_t tackleSoundDone;
    uint32_t prevFlags;
    float sinceFlags;
    uint32_t candidateTimes[3];
    uint32_t foulTimes[3];
    uint32_t reserved[2];
};
static_assert(sizeof(PlayerRuleState) == 80);
static_assert(offsetof(PlayerRuleState, candidateTimes) == 48 && offsetof(PlayerRuleState, foulTimes) == 60);
extern PlayerRuleState PlayerRules[8];

// Possession: who kicked and touched the ball last, and what the kick was.
// Slots, -1 none. A restart begins with a fresh record.
struct PossessionState {
    int32_t prevKicker = -1;
    int32_t lastKicker = -1;
    uint32_t lastKickClass = 0;
    int32_t lastToucher = -1;
    int32_t lastContact = -1;
    uint32_t stateAtKick = 0;
    uint32_t ballEventsSinceKick = 0;
    float kickPos[4] = {};
    float kickTime = 0.0f;
    uint32_t touchedThisFrame = 0;
    // The ball path's exit kind of the previous frame, and where it leaves
    // (x, height, z).
    int32_t prevBallPathValue = 0;
    float prevBallPathExit[3] = {};
    // Whose goal it is should the ball go in before anyone else plays it: the
    // opponent whose ball was already going in when the last toucher
    // deflected it (-1 none; the goal is then the last toucher's).
    int32_t goalAnywayBy = -1;
    // Seconds since the ball last had an owner; 0 at each kick.
    float looseSeconds = 0.0f;
    // The kick's shot has been counted; a keeper has touched the kicked ball.
    uint32_t shotCounted = 0;
    uint32_t keeperTouched = 0;
};
extern PossessionState Possession;

// The awarded restart: the team given it (-1 none), the scorer or offender,
// the fouled player or conceding keeper, where the ball went out or the foul
// happened, and the slot owning the restart ball. It outlives the restart's
// fresh possession.
struct AwardState {
    int32_t awardedTeam = -1;
    int32_t responsiblePlayer = -1;
    int32_t otherPlayer = -1;
    float restartSpot[4] = {};
    int32_t RestartOwner = -1;
};
extern AwardState Award;

// The restart's taker and where the ball is put (the scene update holds the
// taker on this spot).
struct RestartPlacement {
    int32_t Slot;  // -1 none
    float X, Y, Z;
};
extern RestartPlacement RestartSpot;

// A player has at most one touch a frame: none written yet this frame.
inline bool TouchEventFree(int32_t slot) { return FrameTouches.TouchEvents[slot].kind == PACT_NOTHING; }

// Sets the frame's ball event: the path's event bits and where the ball was
// when they happened.
void MatchBallEvent(uint32_t flags, const float* pos);

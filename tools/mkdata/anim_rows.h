// The rows of "anim.dat" by their meaning in the match: which motion each of
// the 168 player animations shows. The default data makes every clip from
// this catalogue, and the tests check each clip against what its row is for.
// Rows are table entries; a body's request word and the kick and contact-move
// tables name them as row + 1.
#pragma once
#include <cstdint>

enum class AnimKind : uint8_t {
    Stand,        // standing loop, feet planted
    StandTurn,    // stepping on the spot while the match turns the heading
    Gait,         // running loop with even root motion
    TurnAround,   // turns the body by pi
    Brake,        // stops a run
    Feint,        // ends 30-60 to the side
    Kick,         // kick with its contact key; point B at the kicking foot
    Reception,    // meets a loose ball at the foot, thigh or chest
    Tackle,       // standing or sliding tackle, point B at the tackling foot
    BodyCheck,    // shoulder charge, point B at the shoulder
    Reaction,     // hit, stagger or stumble that keeps the feet
    Fall,         // falls, lies low and gets up
    KeeperStand,  // keeper's stances, with or without the ball in his hands
    KeeperMove,   // keeper's stance changes and the release of the ball
    Throw,        // keeper's throw or roll from the hands
    Catch,        // keeper's catch, point B at the hands in front
    Dive,         // keeper's dive to a side, point B at the hands
    Parry,        // keeper's parry or tip, point B at the hands
    Recovery,     // keeper gets up after a dive
    Gesture,      // idle gesture or celebration on the spot
    Header,       // header, point B at the forehead
};

struct AnimRowInfo {
    AnimKind kind;
    float speed;  // units per second of the root motion (gaits), else 0
    int8_t side;  // -1 / +1: side of a feint, dive, parry or turn; 0 none
    int8_t ball;  // 1: the ball sits in the keeper's hands (reference vector 0)
    float aim;    // contact heading of a kick (radians, 0 = straight ahead)
};

// Named rows that the scene and match tests use by meaning.
enum AnimRow : int {
    ROW_JOG = 4,
    ROW_OWNER_BRAKE = 5,
    ROW_RUN = 9,
    ROW_TURN_AROUND = 10,
    ROW_SPRINT = 11,
    ROW_BRAKE = 19,
    ROW_WALK = 20,
    ROW_STAND = 27,
    ROW_OWNER_JOG = 28,
    ROW_OWNER_RUN = 29,
    ROW_OWNER_SPRINT = 30,
    ROW_SHOT_STANDING = 46,  // kick number 47
    ROW_RECEPTION_CHEST = 70,
    ROW_SLIDE_TACKLE = 81,
    ROW_KEEPER_FIELD = 108,
    ROW_KEEPER_HOLDING = 109,
    ROW_KEEPER_GOAL = 112,
    ROW_KEEPER_FACE_FORWARD = 118,
    ROW_KEEPER_THROW = 120,
    ROW_CELEBRATE = 167,
};

constexpr int ANIM_ROWS = 168;

// The catalogue: one entry per row.
// clang-format off
inline AnimRowInfo AnimRowInfoOf(int row) {
    constexpr float walk = 90, jog = 170, run = 260, sprint = 350;
    constexpr float side = 1.2f, back = 3.14159265f;
    auto gait = [](float v) { return AnimRowInfo{AnimKind::Gait, v, 0, 0, 0}; };
    auto kick = [](float aim) { return AnimRowInfo{AnimKind::Kick, 0, 0, 0, aim}; };
    auto of = [](AnimKind k, int8_t s = 0, int8_t b = 0) { return AnimRowInfo{k, 0, s, b, 0}; };
    switch (row) {
    // Gait loops: off-ball, ball owner, keeper with the ball, keeper facing the ball.
    case 20: return gait(walk);
    case 4: case 6: case 28: return gait(jog);
    case 9: case 14: case 15: case 29: case 31: case 32: case 35: return gait(run);
    case 11: case 16: case 17: case 30: case 33: case 34: return gait(sprint);
    case 111: return {AnimKind::Gait, walk, 0, 1, 0};
    // The backwards variant of the keepers' slowest gait: walking back with
    // the ball in his hands, jogging back otherwise.
    case 110: return {AnimKind::Gait, walk, 2, 1, 0};
    case 122: return {AnimKind::Gait, jog, 2, 0, 0};
    case 116: return {AnimKind::Gait, 110, -1, 0, 0};
    case 117: return {AnimKind::Gait, 110, 1, 0, 0};
    case 118: return {AnimKind::Gait, 120, 0, 0, 0};
    case 119: return {AnimKind::Gait, 90, 2, 0, 0};  // backwards
    case 0: case 27: return of(AnimKind::Stand);
    case 36: return of(AnimKind::StandTurn, 1);
    case 37: return of(AnimKind::StandTurn, -1);
    case 10: case 26: case 39: return of(AnimKind::TurnAround, -1);
    case 13: case 38: return of(AnimKind::TurnAround, 1);
    case 5: case 19: return of(AnimKind::Brake);
    case 40: case 42: case 44: return of(AnimKind::Feint, -1);
    case 41: case 43: case 45: return of(AnimKind::Feint, 1);
    // Kicks by kick number - 1: shots, passes, side and back-heel passes,
    // crosses, lobs, the chip and the fake.
    case 18: case 46: case 47: case 48: case 49: case 50: case 57: case 58: case 59:
    case 67: case 68: case 107: return kick(0);
    case 52: case 54: return kick(side);
    case 53: case 55: return kick(-side);
    case 51: case 56: return kick(back);
    // Contact moves of the first touch and first-time shots and crosses.
    case 65: case 95: case 98: case 101: case 104: return kick(0);
    case 22: case 23: case 90: case 92: return kick(-0.4f);
    case 24: case 25: case 91: case 93: return kick(0.4f);
    case 96: case 99: case 105: return kick(side);
    case 97: case 100: case 106: return kick(-side);
    case 102: return kick(0.9f);
    case 103: return kick(-0.9f);
    case 94: return kick(back);
    case 60: case 61: case 62: case 63: case 64: case 70: return of(AnimKind::Reception);
    case 74: case 77: case 78: case 81: return of(AnimKind::Tackle);
    case 82: return of(AnimKind::Tackle, -1);
    case 83: return of(AnimKind::Tackle, 1);
    case 86: case 87: return of(AnimKind::BodyCheck);
    case 71: case 72: case 73: case 75: case 80: case 88: return of(AnimKind::Reaction);
    case 76: case 79: case 84: case 85: return of(AnimKind::Fall);
    case 108: case 112: return of(AnimKind::KeeperStand);
    case 109: return of(AnimKind::KeeperStand, 0, 1);
    case 113: case 114: case 115: return of(AnimKind::KeeperMove);
    case 120: case 121: return of(AnimKind::Throw, 0, 1);
    case 136: case 137: case 138: case 139: case 140: case 141: return of(AnimKind::Catch);
    case 123: case 125: case 129: case 131: case 154: case 156: return of(AnimKind::Dive, -1);
    case 124: case 126: case 130: case 132: case 155: case 157: return of(AnimKind::Dive, 1);
    case 127: case 128: case 135: return of(AnimKind::Dive, 0);
    case 2: case 133: case 142: return of(AnimKind::Parry, -1);
    case 3: case 134: case 143: return of(AnimKind::Parry, 1);
    case 158: case 161: return of(AnimKind::Parry, 0);
    case 146: case 148: return of(AnimKind::Recovery, -1);
    case 147: case 149: return of(AnimKind::Recovery, 1);
    case 152: case 153: return of(AnimKind::Recovery, 0);
    case 7: case 8: return of(AnimKind::Header);
    case 162: case 163: return of(AnimKind::Gesture, 0, 1);
    default: return of(AnimKind::Gesture);
    }
}
// clang-format on

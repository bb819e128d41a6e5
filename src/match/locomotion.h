// Player locomotion: the gait animation sets, their key maps and the turn
// tables, and the run handlers that choose a heading and an animation once
// per frame.
#pragma once
#include <cstdint>

// A key map: entry k/2 of the running animation's key k gives the key at
// which the new row starts; a first entry of KEY_MAP_KEEP_TIME keeps the
// running time.
constexpr int32_t KEY_MAP_KEEP_TIME = 200000;

struct MoveAnimRow {
    int32_t anim;           // row of "anim.dat"
    const int32_t* upKeys;  // entered by shifting up; null starts at key 0
    const int32_t* downKeys;
};
// Row = action state x 3 + gait variant, for the states 0-4.
struct MoveAnimTable {
    MoveAnimRow rows[15];
};

// The row of (state, variant) in the current set; the fatal report for
// anything outside 0-4 and 0-2.
int32_t GaitRow(int32_t state, int32_t variant);
const MoveAnimRow& GaitEntry(int32_t state, int32_t variant);

// Turn rates (rad/ms) and the bands of the gait-variant choice, by action
// state; written at match start.
constexpr int32_t TURN_TABLE_SIZE = 22;
struct TurnTableSet {
    float TurnRate[TURN_TABLE_SIZE];
    float TurnBandHigh[TURN_TABLE_SIZE];
    float TurnBandLow[TURN_TABLE_SIZE];
    float OwnerTurnRate[TURN_TABLE_SIZE];
    float OwnerTurnBandHigh[TURN_TABLE_SIZE];
    float OwnerTurnBandLow[TURN_TABLE_SIZE];
};
extern TurnTableSet Turns;

void RunTablesInit();
int32_t HeadingTurn(int32_t slot);
int32_t OwnerHeadingTurn(int32_t slot);
int32_t OwnerHeadingTurnHalf(int32_t slot);
void GaitVariantChoose(int32_t slot);
void RunStateOnBall(int32_t slot);
void RunStop(int32_t slot);
int32_t FeintStart(int32_t slot);
void KeeperFaceRun(int32_t slot);
void KeeperRunAi(int32_t slot);
void KeeperRunHuman(int32_t slot);
void KeeperBackpedalCheck(int32_t slot);

// The gait animation sets, their key maps and the turn tables.
#include "match/locomotion.h"

#include "engine/fatal.h"
#include "match/match_internal.h"

// Each map turns the key reached in the running animation into a start key for the next row, so a
// gait change carries on in mid-stride. Key 20 picks entry 10: KeyMapA starts the new row at key
// 7, KeyMapB at 13. The two roughly undo each other (KeyMapB takes 7 to 8, KeyMapA takes 8 back to
// 7), so a change to one calls for a matching change to the other.
const KeyMapTables KeyMaps = {
    .KeyMapA = {0, 0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 8, 8, 9, 11, 12, 13, 13, 14, 0},
    .KeyMapB = {0, 2, 3, 4, 5, 6, 7, 8, 11, 13, 13, 14, 15, 16, 18, 0, 0, 0, 0, 0},
    .KeyMapI = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0, 0, 0, 0},
    .KeyMapKeep = {KEY_MAP_KEEP_TIME},
};
// The owner's sets keep copies of their own.
namespace {
// Equal to KeyMapB entry for entry, but a change there does not reach GaitSetOwner.
const int32_t OwnerKeyMapB[] = {0, 2, 3, 4, 5, 6, 7, 8, 11, 13, 13, 14, 15, 16, 18, 0, 0, 0, 0, 0};
const int32_t OwnerKeyMapI[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 0, 0, 0, 0};

// A map left out stays null, and that row then starts at key 0 when entered from that direction.
constexpr MoveAnimRow R(int32_t anim, const int32_t* up = nullptr, const int32_t* down = nullptr) {
    return {anim, up, down};
}
}  // namespace

// clang-format off
const GaitSetTables GaitSets = {
    .GaitSetOffBall = {{
        R(20), R(20), R(20),
        R(4, nullptr, KeyMaps.KeyMapB), R(4, nullptr, KeyMaps.KeyMapB), R(4, nullptr, KeyMaps.KeyMapB),
        R(9, KeyMaps.KeyMapA, KeyMaps.KeyMapI), R(14, KeyMaps.KeyMapA, KeyMaps.KeyMapI), R(15, KeyMaps.KeyMapA, KeyMaps.KeyMapI),
        R(11, KeyMaps.KeyMapI), R(16, KeyMaps.KeyMapI), R(17, KeyMaps.KeyMapI),
        R(27), R(27), R(27),
    }},
    .GaitSetOffBallAlt = {{
        R(20), R(20), R(20),
        R(4), R(4), R(4),
        R(9), R(9), R(9),
        R(11), R(16), R(17),
        R(27), R(36), R(37),
    }},
    .GaitSetOwner = {{
        R(28), R(122), R(122),
        R(28, nullptr, OwnerKeyMapB), R(28, nullptr, OwnerKeyMapB), R(28, nullptr, OwnerKeyMapB),
        R(29, OwnerKeyMapI, OwnerKeyMapI), R(31, OwnerKeyMapI, OwnerKeyMapI), R(32, OwnerKeyMapI, OwnerKeyMapI),
        R(30, OwnerKeyMapI), R(33, OwnerKeyMapI), R(34, OwnerKeyMapI),
        R(27), R(36), R(37),
    }},
    .GaitSetOwnerAlt = {{
        R(20), R(122), R(122),
        R(28), R(28), R(28),
        R(29), R(35), R(35),
        R(11), R(16), R(17),
        R(27), R(36), R(37),
    }},
    .GaitSetKeeperField = {{
        R(28), R(122), R(122),
        R(4, nullptr, KeyMaps.KeyMapB), R(4, nullptr, KeyMaps.KeyMapB), R(4, nullptr, KeyMaps.KeyMapB),
        R(9, KeyMaps.KeyMapA, KeyMaps.KeyMapI), R(14, KeyMaps.KeyMapA, KeyMaps.KeyMapI), R(15, KeyMaps.KeyMapA, KeyMaps.KeyMapI),
        R(11, KeyMaps.KeyMapI), R(16, KeyMaps.KeyMapI), R(17, KeyMaps.KeyMapI),
        R(108), R(108), R(108),
    }},
    .GaitSetKeeperHolding = {{
        R(111), R(110), R(110),
        R(4, nullptr, KeyMaps.KeyMapB), R(4, nullptr, KeyMaps.KeyMapB), R(4, nullptr, KeyMaps.KeyMapB),
        R(9, KeyMaps.KeyMapA, KeyMaps.KeyMapI), R(14, KeyMaps.KeyMapA, KeyMaps.KeyMapI), R(15, KeyMaps.KeyMapA, KeyMaps.KeyMapI),
        R(11, KeyMaps.KeyMapI), R(16, KeyMaps.KeyMapI), R(17, KeyMaps.KeyMapI),
        R(109), R(109), R(109),
    }},
    .GaitSetKeeperGoal = {{
        R(118), R(118), R(118),
        R(4, nullptr, KeyMaps.KeyMapB), R(4, nullptr, KeyMaps.KeyMapB), R(4, nullptr, KeyMaps.KeyMapB),
        R(9, KeyMaps.KeyMapA, KeyMaps.KeyMapI), R(14, KeyMaps.KeyMapA, KeyMaps.KeyMapI), R(15, KeyMaps.KeyMapA, KeyMaps.KeyMapI),
        R(11, KeyMaps.KeyMapI), R(16, KeyMaps.KeyMapI), R(17, KeyMaps.KeyMapI),
        R(112), R(112), R(112),
    }},
};
// clang-format on

PlayerWordState PlayerWords;
// All zero until RunTablesInit runs; with a zero rate the heading turns leave the body's heading
// as it is.
TurnTableSet Turns;

// State 2 with variant 1 gives row 7, which is animation 14 in GaitSetOffBall.
const MoveAnimRow& GaitEntry(int32_t state, int32_t variant) {
    // A variant of 3 would still land inside the table, but on the next state's first row, so both
    // numbers are checked.
    QASSERT(state >= 0 && state <= 4 && variant >= 0 && variant <= 2, "Fatal Error!", "Range Error");
    // A player without a set of his own choosing gets the off-ball one.
    const MoveAnimTable* set = PlayerWords.CurrentGaitSet ? PlayerWords.CurrentGaitSet : &GaitSets.GaitSetOffBall;
    return set->rows[state * 3 + variant];
}

int32_t GaitRow(int32_t state, int32_t variant) { return GaitEntry(state, variant).anim; }

// Must run before the first heading turn.
void RunTablesInit() {
    // States that get no value below keep a zero rate and zero bands.
    for (int32_t i = 0; i < TURN_TABLE_SIZE; ++i) {
        Turns.TurnRate[i] = Turns.TurnBandHigh[i] = Turns.TurnBandLow[i] = 0.0f;
        Turns.OwnerTurnRate[i] = Turns.OwnerTurnBandHigh[i] = Turns.OwnerTurnBandLow[i] = 0.0f;
    }
    // Rates are multiplied by the frame's milliseconds: at 33.33 ms state 1 may turn about 0.5
    // rad, state 3 only 0.1.
    const float rate[5] = {0.0090009f, 0.0150015f, 0.0060006f, 0.0030003f, 0.0090009f};
    // The bands are scaled by a fixed 33.33 ms, so they are plain angles whatever the frame
    // length. In state 1 a lean starts above 1.0 rad and ends at 0.5; at 0.7 an existing lean to
    // the matching side is kept, but none starts.
    const float high[5] = {0.0180018f, 0.030003f, 0.030003f, 0.030003f, 0.0120012f};
    const float low[5] = {0.0120012f, 0.0150015f, 0.0120012f, 0.0090009f, 0.00030003f};
    const float ownerRate[5] = {0.0090009f, 0.0150015f, 0.0060006f, 0.0030003f, 0.0105011f};
    // Standing, the owner drops his turn at 0.2 rad, other players at 0.01.
    const float ownerLow[5] = {0.0120012f, 0.0150015f, 0.0120012f, 0.0090009f, 0.0060006f};
    for (int32_t i = 0; i < 5; ++i) {
        Turns.TurnRate[i] = rate[i];
        Turns.TurnBandHigh[i] = high[i];
        Turns.TurnBandLow[i] = low[i];
        Turns.OwnerTurnRate[i] = ownerRate[i];
        Turns.OwnerTurnBandHigh[i] = high[i];
        Turns.OwnerTurnBandLow[i] = ownerLow[i];
    }
    // State 8 turns like state 1; the owner's tables stay zero here.
    Turns.TurnRate[8] = 0.0150015f;
    Turns.TurnBandHigh[8] = 0.030003f;
    Turns.TurnBandLow[8] = 0.0150015f;
}

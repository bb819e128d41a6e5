// The contact-move table built on the default animations (and without any),
// the keepers' save masks, the move allowance by turn and the dive request.
#include <cmath>

#include "match/match_internal.h"
#include "match/movesearch.h"
#include "match/playerparts.h"
#include "support/gint_fixture.h"

namespace {

class MoveTableTest : public GintTest {};

TEST_F(MoveTableTest, BuiltFromTheAnimations) {
    MoveInit();
    // Variants and side bias as authored, for the keeper's moves.
    const int variants[] = {0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 0, 1, 1, 1, 1, 1};
    const int bias[] = {0, 0, 0, -1, 1, -1, 1, -1, 1, 0, 0, -1, 1, 0, 0, -1, -1, 1, 1};
    for (int m = 0; m < NUM_CONTACT_MOVES; ++m) {
        const ContactMove& c = ContactMoves[m];
        const bool keeper = m >= MOVE_FIRST_KEEPER;
        EXPECT_GT(c.contactTime, 0.0f) << m;
        EXPECT_EQ(c.turnTime, c.contactTime) << m;
        EXPECT_LT(c.decay, 0.0f) << m;
        EXPECT_EQ(c.actionState, keeper ? 20 : 10) << m;
        EXPECT_EQ(c.faceWanted, keeper ? 0 : 1) << m;
        EXPECT_EQ(c.earlyContact, keeper ? 1 : 0) << m;
        EXPECT_EQ(c.takesBall, keeper && m < MOVE_FIRST_PARRY ? 1 : 0) << m;
        EXPECT_EQ(c.noContact, m == MOVE_NO_CONTACT ? 1 : 0) << m;
        EXPECT_EQ(c.longTurn, m == 21 ? 1 : 0) << m;
        if (keeper) {
            EXPECT_EQ(c.contactHeading, 0.0f) << m;
            EXPECT_EQ(c.variants, variants[m - MOVE_FIRST_KEEPER]) << m;
            EXPECT_EQ(c.sideBias, bias[m - MOVE_FIRST_KEEPER]) << m;
        } else {
            EXPECT_EQ(c.variants, 0) << m;
            // Without authored sides the box is symmetric.
            EXPECT_EQ(c.sideMax[0], c.reach[0]) << m;
            EXPECT_EQ(c.sideMin[0], -c.reach[0]) << m;
        }
        for (int v = 0; v < 3; ++v) EXPECT_FLOAT_EQ(c.reachExt[v], c.reach[v] + 0.8f * c.margin[v]) << m;
    }
    // The first-time shots repeat the wide first touches.
    for (int m = 4; m <= 20; ++m) {
        const ContactMove& a = ContactMoves[m];
        const ContactMove& b = ContactMoves[m + 18];
        EXPECT_EQ(a.animEntry, b.animEntry) << m;
        EXPECT_EQ(a.reach[0], b.reach[0]) << m;
        EXPECT_EQ(a.above, b.above) << m;
        EXPECT_EQ(a.below, b.below) << m;
        EXPECT_EQ(a.contactTime, b.contactTime) << m;
    }
    // Move 49 queues no recovery; move 43's widest box leans to the negative side.
    for (int v = 0; v < 3; ++v) EXPECT_EQ(ContactMoves[49].recoveryAnim[v], -1);
    EXPECT_EQ(ContactMoves[43].recoveryAnim[2], 147 - 1);
    EXPECT_FLOAT_EQ(ContactMoves[43].sideMinExt[0], -95.0f - 6.4f);
    EXPECT_EQ(ContactMoves[40].animEntry, 141 - 1);
    EXPECT_EQ(ContactMoves[40].variantAnim[0], 142 - 1);
    EXPECT_EQ(ContactMoves[53].variantAnim[0], -1);
}

TEST_F(MoveTableTest, WithoutAnimationsTheTableStillBuilds) {
    const int32_t loaded = NPAnimations;
    NPAnimations = 0;
    MoveInit();
    NPAnimations = loaded;
    for (int m = 0; m < NUM_CONTACT_MOVES; ++m) {
        EXPECT_EQ(ContactMoves[m].contactTime, 0.0f) << m;
        EXPECT_TRUE(std::isfinite(ContactMoves[m].decay)) << m;
    }
    EXPECT_EQ(ContactMoves[0].sideMax[0], 25.0f);
}

TEST_F(MoveTableTest, SaveMasksByKindOfMove) {
    MoveInit();
    SaveMaskInit();
    struct Case {
        int move, mask, allowed;
    } cases[] = {
        {40, 4, 1}, {40, 2, 0},              // a catch answers the catch bit
        {53, 2, 1}, {53, 4, 0},              // a parry the parry bit
        {43, 5, 5}, {49, 7, 7},              // two extra variants take the mask
        {50, 5, 3}, {50, 4, 2}, {50, 3, 0},  // one extra variant, catching
        {51, 3, 3}, {51, 2, 2}, {51, 4, 0},  // one extra variant, parrying
    };
    for (const Case& t : cases)
        EXPECT_EQ(SaveMaskTable[t.move - MOVE_FIRST_KEEPER][t.mask], t.allowed) << t.move << " " << t.mask;
}

TEST_F(MoveTableTest, AllowByTurn) {
    struct Case {
        float turn;
        const char* block;  // 17 bytes from the base
    } cases[] = {
        {0.5f, "01011001001001000"},  {-0.5f, "10101001001001000"}, {1.2f, "01010100100100100"},
        {-1.2f, "10100010010010010"}, {2.0f, "01010100100100000"},  {-2.0f, "10100010010010000"},
        {2.5f, "01010000000000001"},  {-2.5f, "10100000000000001"},
    };
    for (const Case& t : cases) {
        MoveAllowByTurn(2, 4, t.turn);
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(MoveSearches.MoveSearchRecords[2].allowed[4 + i], t.block[i] - '0') << t.turn << " byte " << i;
    }
    // A block past the table is refused without writing.
    MoveAllowByTurn(2, 50, 0.0f);
    EXPECT_EQ(MoveSearches.MoveSearchRecords[2].allowed[58], 0);
}

TEST_F(MoveTableTest, DiveRequestFiresForOneFrameAfterItsWait) {
    SaveMaskInit();
    FrameMs = 20.0f;
    DiveRequest& d = KeeperSaves.DiveRequests[3];
    d.active = 1;
    d.countdownMs = 200.0f;
    int frames = 0, fired = 0;
    for (; frames < 30; ++frames) {
        DiveRequestTick(3);
        if (d.fired) {
            ++fired;
            break;
        }
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(frames, 11) << "200 ms and one frame more";
    DiveRequestTick(3);
    EXPECT_EQ(d.fired, 0);
    EXPECT_EQ(d.active, 0);
}

// The default data's contact moves: every move's animation, and its variant
// and recovery animations, meet the ball between 100 and 300 ms and end
// later but before the clip's last key; the field players' kicks meet it at
// the foot, the keeper's saves at the hands within the move's side reach.
TEST_F(MoveTableTest, DefaultRowsMeetTheBallWhereTheMovesExpect) {
    MoveInit();
    auto checkRow = [](int32_t row, int move) {
        ASSERT_GE(row, 0) << move;
        ASSERT_LT(row, NPAnimations) << move;
        const Animation* a = PlayerObjects[PlayerAnims[row].Anim];
        const float contact = 2.0f * float(a->KeyMarkA) * a->KeyTime;
        EXPECT_GE(contact, 100.0f) << move << " row " << row;
        EXPECT_LE(contact, 300.0f) << move << " row " << row;
        EXPECT_GT(a->KeyMarkB, a->KeyMarkA) << move << " row " << row;
        EXPECT_LT(2 * a->KeyMarkB, a->NKeys - 1) << move << " row " << row;
    };
    for (int m = 0; m < NUM_CONTACT_MOVES; ++m) {
        const ContactMove& c = ContactMoves[m];
        checkRow(c.animEntry, m);
        for (int v = 0; v <= c.variants; ++v) {
            if (c.variantAnim[v] >= 0) checkRow(c.variantAnim[v], m);
            if (c.recoveryAnim[v] >= 0) checkRow(c.recoveryAnim[v], m);
        }
        const float* b = c.contactPoint;
        if (m < MOVE_FIRST_KEEPER && m != MOVE_FIRST_SHOT) {
            // The wide first-time shot is met in a run: its point lies on ahead.
            EXPECT_GE(b[1], 5.5f) << m;
            EXPECT_LE(b[1], 12.0f) << m;
            EXPECT_GE(std::fabs(b[2]), 15.0f) << m;
            EXPECT_LE(std::fabs(b[2]), 25.0f) << m;
        } else if (m >= MOVE_FIRST_KEEPER) {
            EXPECT_GE(b[0], c.sideMin[0]) << m;
            EXPECT_LE(b[0], c.sideMax[0]) << m;
            EXPECT_LE(std::fabs(b[0]), 95.0f) << m;
        }
    }
    EXPECT_GT(ContactMoves[MOVE_FIRST_SHOT].contactPoint[2], 25.0f);
}

}  // namespace

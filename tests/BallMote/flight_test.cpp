#include <gtest/gtest.h>

#include <cmath>

#include "BallMote/BallMote_internal.h"
#include "BallMote/bmflight.h"
#include "ball_fixture.h"

TEST(KickTables, DistancesPickTheEntryOneStepLonger) {
    struct Case {
        float d;
        int32_t index;
    };
    const Case cases[] = {{0, 0},   {31.24f, 0}, {31.26f, 1},   {62.5f, 1}, {93.74f, 1}, {93.76f, 2},
                          {125, 2}, {500, 8},    {1812.4f, 29}, {1875, 29}, {5000, 29},  {-40, 0}};
    for (const Case& c : cases) EXPECT_EQ(BallSpeedIndex(c.d), c.index) << c.d;
}

TEST_F(BallTest, TablesAreBuiltFromRealPathsOnThePitch) {
    // Passes and crosses: the first segment of a lofted kick of that length;
    // the shortest pass never leaves the floor and still has its time.
    for (int32_t i = 0; i < KICK_TABLE_SIZE; ++i) {
        const KickTableEntry& pass = KickTableData.KickTables[TABLE_PASS][i];
        ASSERT_GT(pass.time, 0.0f) << i;
        EXPECT_FLOAT_EQ(pass.speed, KICK_TABLE_STEP * float(i + 1) / pass.time);
        EXPECT_FLOAT_EQ(pass.speedSq, pass.speed * pass.speed);
        EXPECT_GT(KickTableData.KickTables[TABLE_CROSS][i].time, pass.time);
    }
    EXPECT_EQ(BallMotePath.count, 0);  // the table paths leave no path behind, nor a chain
    EXPECT_EQ(BallIntercept.count, -1);

    // Auto-passes: the rolling pass below 350, the bounce formula to 700, 510 beyond.
    const float bounce = CurrentPitch->bounce;
    for (int32_t i = 0; i < KICK_TABLE_SIZE; ++i) {
        const float d = KICK_TABLE_STEP * float(i + 1);
        const KickTableEntry& e = KickTableData.KickTables[TABLE_AUTOPASS][i];
        if (d < 350) EXPECT_NEAR(e.time, (std::sqrt(2 * 64 * d + 115600) - 340) / 64, 1e-5f);
        else if (d < 700) EXPECT_FLOAT_EQ(e.time, (d - 700) / (408 / bounce) + 1.372549f);
        else EXPECT_FLOAT_EQ(e.speed, 510.0f);
    }
    EXPECT_NEAR((525 - 700) / (408 / 0.7f) + 1.372549f, 1.0723f, 1e-4f);
    const float a[3] = {0, 0, 0}, b[3] = {300, 0, 400};
    // 500 apart: the entry built for 562.5.
    EXPECT_EQ(KickTableTime(TABLE_AUTOPASS, a, b), KickTableData.KickTables[TABLE_AUTOPASS][8].time);
    float speed = 0, speedSq = 0;
    KickTableSpeed(TABLE_PASS, 1875, &speed, &speedSq);
    EXPECT_EQ(speed, KickTableData.KickTables[TABLE_PASS][29].speed);
}

TEST_F(BallTest, CrossHeightsMarkWhereTheBallPassesTheLimit) {
    KickTablesBuild(100);
    EXPECT_EQ(KickTableData.KickHeightLimit, 100.0f);
    // The shortest cross stays below 100: no crossing, and dMin is the longest such.
    EXPECT_EQ(KickTableData.KickHeights[0].flag, 0);
    EXPECT_EQ(KickTableData.KickHeights[0].dGoUp, -1.0f);
    int32_t lastLow = -1;
    for (int32_t i = 0; i < KICK_TABLE_SIZE; ++i)
        if (KickTableData.KickHeights[i].flag == 0) lastLow = i;
    ASSERT_GE(lastLow, 0);
    EXPECT_EQ(KickTableData.KickDMin, KICK_TABLE_STEP * float(lastLow + 1));
    const KickHeightEntry& far = KickTableData.KickHeights[KICK_TABLE_SIZE - 1];
    EXPECT_EQ(far.flag, 3);
    EXPECT_GT(far.dGoUp, 0.0f);
    EXPECT_GT(far.dGoDown, far.dGoUp);
    float up, down;
    int32_t flag;
    KickTableHeight(5000, &up, &down, &flag);
    EXPECT_EQ(flag, 3);
    EXPECT_EQ(up, far.dGoUp);

    KickTablesBuild(5000);
    EXPECT_EQ(KickTableData.KickDMin, 1875.0f);
    EXPECT_NE(balltest::CatchFatal([] { KickTableTime(3, 100.0f); }).find("Range Error"), std::string::npos);
}

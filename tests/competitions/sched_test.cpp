// Round-robin schedules and random pair draws.
#include <set>
#include <utility>
#include <vector>

#include "comp_fixture.h"
#include "competitions/competitions_internal.h"

using Schedule = std::vector<std::vector<std::pair<int, int>>>;

// Copies the n - 1 rounds of n / 2 matches out of FixtureTable, home side first, so that a
// schedule can still be compared after a later build has overwritten the table.
static Schedule Read(int32_t n) {
    Schedule s(n - 1);
    for (int32_t r = 0; r < n - 1; ++r)
        for (int32_t m = 0; m < n / 2; ++m) s[r].push_back({FixtureTable[r][m].home, FixtureTable[r][m].away});
    return s;
}

// The comparison is exact: the order of rounds, the order of matches and the home side all count.
TEST_F(CompTest, ScheduleOfFourAndSixTeams) {
    ASSERT_EQ(FixtureScheduleBuild(4), 1);
    EXPECT_EQ(FixtureDoneGet(), 1);
    EXPECT_EQ(Read(4), (Schedule{{{0, 3}, {2, 1}}, {{1, 0}, {3, 2}}, {{0, 2}, {3, 1}}}));
    ASSERT_EQ(FixtureScheduleBuildB(6), 1);
    EXPECT_EQ(Read(6), (Schedule{{{0, 5}, {4, 3}, {2, 1}},
                                 {{1, 0}, {5, 4}, {3, 2}},
                                 {{0, 2}, {3, 5}, {1, 4}},
                                 {{0, 3}, {5, 1}, {4, 2}},
                                 {{4, 0}, {2, 5}, {3, 1}}}));
}

// Every team once a round, every pair once, and a rebuild reproduces the
// schedule. (The home-run rule sees counters that abandoned trials left, so
// it cannot be replayed from the result; the exact schedules above hold it.)
TEST_F(CompTest, ScheduleIsARoundRobinForFourToTwenty) {
    for (int32_t n = 4; n <= 20; n += 2) {
        ASSERT_EQ(FixtureScheduleBuild(n), 1) << n;
        Schedule s = Read(n);
        std::set<std::pair<int, int>> pairs;
        for (const auto& round : s) {
            std::set<int> seen;
            for (auto [h, a] : round) {
                EXPECT_TRUE(seen.insert(h).second && seen.insert(a).second) << n;
                // The smaller team goes first in the pair, so 3 against 1 and 1 against 3 count as
                // the same meeting and a return match would fail.
                EXPECT_TRUE(pairs.insert({std::min(h, a), std::max(h, a)}).second) << n;
            }
            EXPECT_EQ(int(seen.size()), n);
        }
        // With 6 teams that makes 6 * 5 / 2 = 15 pairs.
        EXPECT_EQ(int(pairs.size()), n * (n - 1) / 2);
        FixtureScheduleBuild(n);
        EXPECT_EQ(Read(n), s) << n;
    }
}

TEST_F(CompTest, BadTeamCountsWriteNothing) {
    FixtureScheduleBuild(4);
    Schedule before = Read(4);
    // The counts are too small, odd, or above the 32 teams that a draw can hold.
    for (int32_t n : {-2, 0, 1, 5, 21, 33, 34}) {
        // The flag is raised before each call, so the 0 read afterwards must come from that call.
        FixtureDone = 1;
        EXPECT_EQ(FixtureScheduleBuild(n), 0) << n;
        EXPECT_EQ(FixtureDoneGet(), 0) << n;
        FixtureDone = 1;
        CupPairingDraw(n);
        EXPECT_EQ(FixtureDoneGet(), 0) << n;
        EXPECT_EQ(Read(4), before) << n;
    }
}

TEST_F(CompTest, PairDrawPlacesEveryTeamOnce) {
    for (int32_t n = 2; n <= 32; n += 2) {
        // The fill makes the zero check below meaningful: a byte the draw leaves alone would still
        // read 0xAB.
        std::memset(FixtureTable, 0xAB, sizeof FixtureTable);
        CupPairingDrawB(n);
        ASSERT_EQ(FixtureDoneGet(), 1);
        std::set<int> seen;
        for (int32_t k = 0; k < n / 2; ++k) {
            seen.insert(FixtureTable[0][k].home);
            seen.insert(FixtureTable[0][k].away);
        }
        EXPECT_EQ(int(seen.size()), n);
        EXPECT_TRUE(*seen.rbegin() < n);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(FixtureTable);
        for (size_t i = size_t(n / 2) * sizeof(FixturePair); i < sizeof FixtureTable; ++i)
            ASSERT_EQ(bytes[i], 0) << "n " << n << " byte " << i;
    }
}

// The first two draws give the same team: it is home in slot 0 and the away
// side is drawn again.
TEST_F(CompTest, PairDrawEqualFirstDraws) {
    const int32_t n = 8;
    uint32_t seed = 0;
    // The search tries seeds until the first two draws agree, so the test does not depend on one
    // known seed.
    for (;; ++seed) {
        GameSrand(seed);
        int32_t a = GameRand() % n;
        if (GameRand() % n == a) break;
    }
    GameSrand(seed);
    int32_t first = GameRand() % n;
    int32_t redraw;
    // The loop first takes the equal second draw and rejects it, then draws on until the team
    // differs, as the pairing has to.
    do redraw = GameRand() % n;
    while (redraw == first);
    // Seeding once more lets the real draw start from the same numbers as the replay.
    GameSrand(seed);
    CupPairingDraw(n);
    EXPECT_EQ(FixtureTable[0][0].home, first);
    EXPECT_EQ(FixtureTable[0][0].away, redraw);
}

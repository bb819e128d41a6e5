// Unlock flags, the reward list and "PlayerUse.dat".
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "frontend/frontend_internal.h"
#include "frontend/options.h"
#include "frontend/unlock.h"
#include "platform/platfile.h"
#include "support/catch_fatal.h"
#include "support/testutil.h"

namespace {

class Unlocks : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptionsReset();
        UnlockReset();
    }
    void TearDown() override {
        GameOptionsReset();
        UnlockReset();
    }
    TempDir dir_;
};

std::string Lines(const int32_t* v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::to_string(v[i]) + " ";
    return s;
}

TEST_F(Unlocks, NoFileReadsTwentyMinusOnes) {
    PlayerUse[3] = 7;
    PlayerUseRead();
    for (int32_t v : PlayerUse) EXPECT_EQ(v, -1);
}

TEST_F(Unlocks, AllStarsWriteTheirRowsAndTheCount) {
    UnlockListClear();
    for (int32_t i = 0; i < 16; ++i) UnlockSet(i);
    PlayerUseWrite();
    EXPECT_EQ(ReadFile("PlayerUse.dat"),
              "197\n212\n196\n198\n214\n193\n203\n195\n202\n199\n192\n201\n211\n194\n200\n213\n-1\n-1\n-1\n16\n");
    PlayerUseRead();
    EXPECT_EQ(Lines(PlayerUse, 20), "197 212 196 198 214 193 203 195 202 199 192 201 211 194 200 213 -1 -1 -1 16 ");
    int32_t list[16], n = 0;
    UnlockListCopy(list, &n);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(Lines(list, n), "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ");
    // The list never grows past sixteen; the hidden teams never enter it.
    UnlockSet(3);
    UnlockSet(20);
    UnlockListCopy(list, &n);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(UnlockGet(20), 1);
}

TEST_F(Unlocks, TheStarListAndTheSpecialStars) {
    UnlockSet(9);
    UnlockSet(3);
    int32_t list[16], n = 0;
    for (int32_t& v : list) v = 77;
    UnlockStarList(list, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(Lines(list, 16), "3 9 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 77 ");
    EXPECT_EQ(StarFlagSpecial(0) + StarFlagSpecial(6), 2);
    EXPECT_EQ(StarFlagSpecial(1) + StarFlagSpecial(15), 0);
    // A reward lists its stars in the order set, after emptying the list.
    UnlockListClear();
    for (int32_t f : {0, 1, 2, 3, 4, 5, 16}) UnlockSet(f);
    UnlockListCopy(list, &n);
    EXPECT_EQ(Lines(list, n), "0 1 2 3 4 5 ");
}

TEST_F(Unlocks, FlagsOutsideTheBlockAreARangeReport) {
    for (int32_t bad : {-1, 22, 1000}) {
        EXPECT_NE(CatchFatal([bad] { UnlockSet(bad); }).find("Range Error"), std::string::npos) << bad;
        EXPECT_NE(CatchFatal([bad] { UnlockGet(bad); }).find("Range Error"), std::string::npos) << bad;
    }
    EXPECT_EQ(UnlockList.count, 0);
}

TEST_F(Unlocks, EntriesThatAreNoRowReadMinusOne) {
    WriteFile("PlayerUse.dat", "197\nabc\n218\n-2\n-1\n\n5x\n 12 \r\n" + std::string(100, '9') + "\n0\n");
    PlayerUseRead();
    EXPECT_EQ(Lines(PlayerUse, 11), "197 -1 -1 -1 -1 -1 -1 12 -1 0 -1 ");
}

TEST_F(Unlocks, AFailedWriteKeepsTheOldFile) {
    WriteFile("PlayerUse.dat", "old\n");
    // Every name the writer could take is a folder (a name that is taken
    // is never removed: the writer moves on to the next).
    const std::string temp = PlatAtomicNextTemp("PlayerUse.dat");
    const std::string stem = temp.substr(0, temp.find_last_of('.') + 1);
    const unsigned first = unsigned(std::stoul(temp.substr(stem.size())));
    for (unsigned n = first; n < first + 64; ++n) ASSERT_EQ(::mkdir((stem + std::to_string(n)).c_str(), 0755), 0);
    UnlockSet(0);
    PlayerUseWrite();
    EXPECT_EQ(ReadFile("PlayerUse.dat"), "old\n");
    for (unsigned n = first; n < first + 64; ++n) ::rmdir((stem + std::to_string(n)).c_str());
}

}  // namespace

namespace {

// Two rewards won at once in one folder: the second, written after the
// first reached the disk, keeps the first's unlocks and stars beside its
// own (read, merged and written under the folder's lock).
TEST_F(Unlocks, ARewardKeepsTheUnlocksAnotherRewardStoredMeanwhile) {
    GameOptionBlock other = PlayerSettingsBlock();
    other.unlock[3] = 1;
    other.unlock[20] = 1;
    ASSERT_TRUE(PlatFileWriteAtomic("option.dat", &other, sizeof other));
    const std::string stars = "-1\n-1\n-1\n198\n";
    ASSERT_TRUE(PlatFileWriteAtomic("PlayerUse.dat", stars.data(), stars.size()));
    UnlockSet(5);
    std::string why;
    ASSERT_TRUE(CompetitionRewardWrite(&why)) << why;
    GameOptionBlock back;
    ASSERT_TRUE(GameOptionRead(&back));
    EXPECT_EQ(back.unlock[3], 1);
    EXPECT_EQ(back.unlock[5], 1);
    EXPECT_EQ(back.unlock[20], 1);
    EXPECT_EQ(ReadFile("PlayerUse.dat"),
              "-1\n-1\n-1\n198\n-1\n193\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n-1\n2\n");
}

}  // namespace

// The game's start-up as a program: run in an empty folder it leaves the
// default option.dat, and a file the player changed survives a run.
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/page_util.h"
#include "support/registry_fixture.h"
#include "support/shot.h"
#include "support/testutil.h"

namespace {

int32_t Word(const std::string& file, size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, file.data() + offset, 4);
    return v;
}

TEST(QuenorStartUp, AnEmptyFolderGetsTheDefaultOptionsAndAChangedFileSurvives) {
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(CopyDefaultData(dir.path() + "/tree"));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path() + "/tree"}});
    const std::string cmd = BinaryDir() + "/quenor --frames 80 --step 16 > out.txt 2>&1";
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile("out.txt");
    std::string f = ReadFile("option.dat");
    ASSERT_EQ(f.size(), 212u);
    EXPECT_EQ(Word(f, 0), 0);
    EXPECT_EQ(Word(f, 4), 1);
    EXPECT_EQ(Word(f, 8), 1);
    EXPECT_EQ(Word(f, 36), 100);
    EXPECT_EQ(Word(f, 108), 100);
    for (size_t i = 124; i < 212; ++i) EXPECT_EQ(f[i], 0) << i;
    // No star was unlocked: no PlayerUse.dat.
    EXPECT_EQ(ReadFile("PlayerUse.dat"), "");

    const int32_t off = 0;
    std::memcpy(&f[8], &off, 4);
    WriteFile("option.dat", f);
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile("out.txt");
    EXPECT_EQ(ReadFile("option.dat"), f);
}

}  // namespace

// A reward's journal the start cannot finish (damaged) is set aside with
// its temporaries, moved into reward.jnl.aside, the files left byte for
// byte, and the start page says so and where; a stray temporary of a
// killed run that no journal lists goes at the next start, a user's file
// named like one stays.
TEST(QuenorStartUp, AKeptRewardJournalIsSetAsideAndStraysGo) {
    TempDir dir;
    TestRegistry reg(dir);
    ASSERT_TRUE(CopyDefaultData(dir.path() + "/tree"));
    TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir.path() + "/tree"}});
    const std::string cmd = BinaryDir() + "/quenor --frames 80 --step 16 > out.txt 2>&1";
    WriteFile("script.txt", "60 key down SYSRQ\n61 key up SYSRQ\n");
    const std::string shot = BinaryDir() + "/quenor --frames 80 --step 16 --script script.txt > out.txt 2>&1";
    ASSERT_EQ(RunBounded(shot.c_str()), 0) << ReadFile("out.txt");
    const Shot plain = ReadShot("sshot00.ppm");
    std::remove("sshot00.ppm");
    WriteFile("PlayerUse.dat", "-1\n");
    const std::string options = ReadFile("option.dat");
    const std::string gone = std::to_string(GonePid());
    const std::string journal = "quenor journal 2\nkind reward\nentries 2\ndamaged\n";
    WriteFile("reward.jnl", journal);
    WriteFile("option.dat.tmp" + gone + ".1", std::string(212, '\1'));
    WriteFile("PlayerUse.dat.tmp" + gone + ".1", "197\n1\n");
    ASSERT_EQ(RunBounded(shot.c_str()), 0) << ReadFile("out.txt");
    EXPECT_NE(ReadFile("out.txt").find("its journal and temporaries are set aside in the folder reward.jnl.aside of "
                                       "the game's folder; option.dat and PlayerUse.dat are left as they stand"),
              std::string::npos)
        << ReadFile("out.txt");
    EXPECT_EQ(ReadFile("option.dat"), options);
    EXPECT_EQ(ReadFile("PlayerUse.dat"), "-1\n");
    EXPECT_EQ(ReadFile("reward.jnl.aside/reward.jnl"), journal);
    EXPECT_EQ(ReadFile("reward.jnl.aside/option.dat.tmp" + gone + ".1"), std::string(212, '\1'));
    EXPECT_EQ(ReadFile("reward.jnl.aside/PlayerUse.dat.tmp" + gone + ".1"), "197\n1\n");
    EXPECT_FALSE(std::filesystem::exists("reward.jnl"));
    // The note stands above the logo, which it leaves as it was: every
    // pixel it changed lies over the sky above the ball (whose ring starts
    // at row 105).
    const Shot noted = ReadShot("sshot00.ppm");
    ASSERT_EQ(noted.px.size(), plain.px.size());
    EXPECT_GT(noted.differ(plain, 0, 0, 640, 100), 500);
    EXPECT_EQ(noted.differ(plain, 0, 100, 640, 480), 0);

    WriteFile("option.dat.tmp" + gone + ".2", "stray");
    ASSERT_TRUE(MarkAsWritersTemporary("option.dat.tmp" + gone + ".2"));
    WriteFile("option.dat.tmp20240101", "the player's copy");
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile("out.txt");
    EXPECT_FALSE(std::filesystem::exists("option.dat.tmp" + gone + ".2"));
    EXPECT_EQ(ReadFile("option.dat.tmp20240101"), "the player's copy");
    EXPECT_EQ(ReadFile("option.dat"), options);
}

// The start page's note of a kept reward in the six lines it has: the whole
// of the longest reason a stopped reward gives (a temporary gone and its file
// not holding the change), in words broken at blanks; words beyond the
// lines end the last with "...", never mid-sentence unmarked.
TEST(QuenorStartUp, TheKeptRewardsNoteShowsItsWholeReason) {
    const std::string note =
        "A reward's writing stopped half-way and cannot be finished: its journal and temporaries are set aside in the "
        "folder reward.jnl.aside of the game's folder; option.dat and PlayerUse.dat stay as they are. Why: "
        "PlayerUse.dat.tmp4194304.1 is gone and PlayerUse.dat does not hold the change (2000000000 bytes, not the "
        "2000000001 the journal names); kept as it is, nothing renamed";
    const std::vector<std::string> lines = PageNoticeLines(note, 6);
    ASSERT_LE(lines.size(), 6u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), 70u) << l;
        joined += (joined.empty() ? "" : " ") + l;
    }
    std::string expected = note;
    for (char& c : expected)
        if (c == ';') c = '.';
    EXPECT_EQ(joined, expected);
    const std::vector<std::string> cut = PageNoticeLines(note + " " + note, 6);
    ASSERT_EQ(cut.size(), 6u);
    EXPECT_EQ(cut.back().substr(cut.back().size() - 3), "...");
    EXPECT_LE(cut.back().size(), 70u);
    EXPECT_EQ(cut.back()[cut.back().size() - 4] == ' ', false);
}

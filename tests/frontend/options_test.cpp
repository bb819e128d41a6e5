// The options block and "option.dat": the first run's file, saving with and
// without the stored unlock flags, values brought into range, files of the
// wrong size, the sound channels and the CD-music choice.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "frontend/options.h"
#include "platform/platfile.h"
#include "platform/win32.h"
#include "sound/Cdplay.h"
#include "sound/sndsuppl.h"
#include "support/catch_fatal.h"
#include "support/testutil.h"

namespace {

int32_t OptionWord(const std::string& file, size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, file.data() + offset, 4);
    return v;
}

std::string Bytes(const GameOptionBlock& b) { return std::string(reinterpret_cast<const char*>(&b), sizeof b); }

// The start-up the start screen runs.
void StartUp() {
    GameOptionDefaults();
    SoundOptionApply(LiveSetup.options.sound);
    GameOptionRead(&LiveSetup.options);
    GameOptionWrite(&LiveSetup.options);
    GameOptionWriteBlock(&LiveSetup.options);
    GameOptionWrite(&LiveSetup.options);
}

class Options : public ::testing::Test {
protected:
    void SetUp() override { GameOptionsReset(); }
    void TearDown() override { GameOptionsReset(); }
    TempDir dir_;
};

TEST_F(Options, TheFirstRunWritesTheDefaults) {
    LiveSetup.options.skillLevel = 2;
    LiveSetup.options.unlock[5] = 1;
    StartUp();
    const std::string f = ReadFile("option.dat");
    ASSERT_EQ(f.size(), 212u);
    EXPECT_EQ(OptionWord(f, 0), 0);
    EXPECT_EQ(OptionWord(f, 4), 1);
    EXPECT_EQ(OptionWord(f, 36), 100);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(OptionWord(f, size_t(40 + 12 * k)), k);
        EXPECT_EQ(OptionWord(f, size_t(44 + 12 * k)), 1);
        EXPECT_EQ(OptionWord(f, size_t(48 + 12 * k)), k == 5 ? 100 : 75);
    }
    EXPECT_EQ(OptionWord(f, 108), 100);
    for (size_t i = 124; i < 212; ++i) EXPECT_EQ(f[i], 0) << i;
    EXPECT_EQ(Bytes(LiveSetup.options), f);
    // A second start keeps what the file holds.
    LiveSetup.options.radar = 0;
    GameOptionWriteBlock(&LiveSetup.options);
    GameOptionsReset();
    StartUp();
    EXPECT_EQ(LiveSetup.options.radar, 0);
    EXPECT_EQ(OptionWord(ReadFile("option.dat"), 8), 0);
}

TEST_F(Options, SavingKeepsTheStoredUnlockFlagsAndWritingTheBlockReplacesThem) {
    GameOptionsReset();
    LiveSetup.options.unlock[3] = 1;
    GameOptionWriteBlock(&LiveSetup.options);
    LiveSetup.options.unlock[3] = 0;
    LiveSetup.options.skillLevel = 2;
    GameOptionWrite(&LiveSetup.options);
    std::string f = ReadFile("option.dat");
    EXPECT_EQ(OptionWord(f, 124 + 12), 1);
    EXPECT_EQ(OptionWord(f, 0), 2);
    EXPECT_EQ(LiveSetup.options.unlock[3], 1) << "the stored flag reaches the live block";
    LiveSetup.options.unlock[3] = 0;
    GameOptionWriteBlock(&LiveSetup.options);
    EXPECT_EQ(OptionWord(ReadFile("option.dat"), 124 + 12), 0);
}

// A save after the file vanished or was damaged keeps the player's settings
// and unlock flags: the defaults of the missing file go into the block read
// into, not the live one, and hold no flags to put back.
TEST_F(Options, AMissingOrDamagedFileGivesTheDefaultsToTheBlockAskedFor) {
    for (const char* damage : {"", "short"}) {
        SCOPED_TRACE(damage);
        GameOptionsReset();
        std::remove("option.dat");
        if (*damage) WriteFile("option.dat", std::string(100, 'x'));
        LiveSetup.options.skillLevel = 2;
        LiveSetup.options.sound[1].volume = 40;
        LiveSetup.options.unlock[7] = 1;
        GameOptionBlock other;
        std::memset(&other, 0x55, sizeof other);
        EXPECT_FALSE(GameOptionRead(&other));
        EXPECT_EQ(other.matchLength, 1);
        EXPECT_EQ(other.sound[5].volume, 100);
        EXPECT_EQ(other.unlock[7], 0);
        EXPECT_EQ(LiveSetup.options.skillLevel, 2);
        GameOptionWrite(&LiveSetup.options);
        const std::string f = ReadFile("option.dat");
        EXPECT_EQ(OptionWord(f, 0), 2);
        EXPECT_EQ(OptionWord(f, 48 + 12), 40);
        EXPECT_EQ(LiveSetup.options.unlock[7], 1) << "an unlock once earned stays";
        EXPECT_EQ(OptionWord(f, 124 + 4 * 7), 1);
        EXPECT_EQ(PlatFileExists("option.dat.bad"), *damage != 0);
    }
}

TEST_F(Options, ValuesReadAreBroughtIntoRange) {
    GameOptionBlock b = LiveSetup.options;
    b.skillLevel = 7;
    b.matchLength = 9;
    b.radar = 5;
    b.goldenGoal = -2;
    b.referee = -1;
    b.cdMusic = 50;
    b.sound[2] = {9, 3, 150};
    b.sound[4].volume = -5;
    b.unlock[21] = 2;
    b.reservedA = 1234;  // nothing reads it: kept
    WriteFile("option.dat", Bytes(b));
    PlatDebugClear();
    GameOptionBlock r{};
    GameOptionRead(&r);
    EXPECT_EQ(r.skillLevel, 2);
    EXPECT_EQ(r.matchLength, 5);
    EXPECT_EQ(r.radar, 1);
    EXPECT_EQ(r.goldenGoal, 0);
    EXPECT_EQ(r.referee, 0);
    EXPECT_EQ(r.cdMusic, 100);
    EXPECT_EQ(r.sound[2].id, 2);
    EXPECT_EQ(r.sound[2].on, 1);
    EXPECT_EQ(r.sound[2].volume, 100);
    EXPECT_EQ(r.sound[4].volume, 0);
    EXPECT_EQ(r.unlock[21], 1);
    EXPECT_EQ(r.reservedA, 1234);
    EXPECT_NE(PlatDebugCapture().find("option.dat: skill level 7 out of range, now 2"), std::string::npos)
        << PlatDebugCapture();
    // Values in range pass without a word; lengths 4 and 5 are valid.
    b = LiveSetup.options;
    b.matchLength = 4;
    b.cdMusic = 7;
    WriteFile("option.dat", Bytes(b));
    PlatDebugClear();
    GameOptionRead(&r);
    EXPECT_EQ(Bytes(r), Bytes(b));
    EXPECT_EQ(PlatDebugCapture().find("option.dat"), std::string::npos);
    EXPECT_EQ(MatchLengthMinutes[r.matchLength], 15);
}

TEST_F(Options, AFileOfAnotherSizeIsKeptAsideAndTextModeFilesAreRead) {
    // Volumes 10 and 26 are the bytes 0x0A and 0x1A a text-mode stream
    // translates or stops at.
    GameOptionBlock b = LiveSetup.options;
    b.sound[1].volume = 10;
    b.sound[2].volume = 26;
    std::string text;
    for (char c : Bytes(b)) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_EQ(text.size(), 213u);
    WriteFile("option.dat", text);
    GameOptionBlock r{};
    GameOptionRead(&r);
    EXPECT_EQ(Bytes(r), Bytes(b));
    LiveSetup.options.skillLevel = 2;
    const std::string cases[] = {Bytes(b).substr(0, 100), Bytes(b) + "x", ""};
    for (const std::string& bad : cases) {
        WriteFile("option.dat", bad);
        ::unlink("option.dat.bad");
        std::memset(&r, 0x55, sizeof r);
        GameOptionRead(&r);
        EXPECT_EQ(r.matchLength, 1) << bad.size();
        EXPECT_EQ(r.unlock[0], 0);
        EXPECT_EQ(ReadFile("option.dat.bad"), bad);
        EXPECT_FALSE(PlatFileExists("option.dat"));
        EXPECT_EQ(LiveSetup.options.skillLevel, 2);
    }
}

// Damaged files are all kept, each under its own name, and the debug line
// gives the file's real size.
TEST_F(Options, EachDamagedFileIsKeptUnderItsOwnNameWithItsSize) {
    const std::string files[] = {"first", std::string(1 << 20, 'x'), "third"};
    const char* names[] = {"option.dat.bad", "option.dat.bad2", "option.dat.bad3"};
    GameOptionBlock r{};
    for (int i = 0; i < 3; ++i) {
        WriteFile("option.dat", files[i]);
        PlatDebugClear();
        GameOptionRead(&r);
        const std::string line =
            "option.dat: " + std::to_string(files[i].size()) + " bytes, not 212: kept as " + names[i];
        EXPECT_NE(PlatDebugCapture().find(line), std::string::npos) << PlatDebugCapture();
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(ReadFile(names[i]) == files[i]) << names[i];
    PlatDebugClear();
}

// A file that is there but cannot be read, or is read-only, is the player's:
// it stays as it is (contents and mode) through the start-up and every later
// save, a line on standard error says why, and the run goes on the defaults
// (or on what the read-only file holds). Tests run as root, who opens a mode
// 000 file: a folder at the path stands for a file that does not open (the
// platform's opener refuses it with "Is a directory"); the modes without any
// write permission are read-only to root too.
TEST_F(Options, AFileThatCannotBeReadOrIsReadOnlyIsNeverWrittenOver) {
    GameOptionBlock stored = LiveSetup.options;
    stored.skillLevel = 2;
    stored.unlock[4] = 1;
    // The last: a game folder that takes no new file (another user's), with
    // a file the player may write; as root the run is made as nobody.
    struct Case {
        const char* what;
        bool folder;
        mode_t mode;
        const char* why;
        bool closedFolder;
    } cases[] = {
        {"folder", true, 0755, "Is a directory", false},
        {"read-only", false, 0444, "read-only", false},
        {"mode 000", false, 0000, ::geteuid() == 0 ? "read-only" : "Permission denied", false},
        {"closed folder", false, 0666, "the folder takes no new file for its rewrite (Permission denied)", true},
    };
    const uid_t me = ::geteuid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameOptionsReset();
        if (c.folder) {
            ASSERT_EQ(::mkdir("option.dat", c.mode), 0);
        } else {
            WriteFile("option.dat", Bytes(stored));
            ASSERT_EQ(::chmod("option.dat", c.mode), 0);
        }
        if (c.closedFolder) {
            ASSERT_EQ(::chmod(".", 0555), 0);
            if (me == 0) {
                ASSERT_EQ(::seteuid(65534), 0);
            }
        }
        ::testing::internal::CaptureStderr();
        StartUp();
        LiveSetup.options.unlock[9] = 1;  // a reward won in this run
        GameOptionWriteBlock(&LiveSetup.options);
        LiveSetup.options.radar = 0;  // an options save
        GameOptionWrite(&LiveSetup.options);
        const std::string err = ::testing::internal::GetCapturedStderr();
        if (c.closedFolder) {
            if (me == 0) {
                ASSERT_EQ(::seteuid(0), 0);
            }
            ASSERT_EQ(::chmod(".", 0700), 0);
        }
        EXPECT_NE(err.find(std::string("option.dat: ") + c.why + ": kept as it is"), std::string::npos) << err;
        EXPECT_EQ(err.find("kept as it is", err.find("kept as it is") + 1), std::string::npos) << "said once: " << err;
        const bool readable = std::string(c.why) == "read-only" || c.closedFolder;
        EXPECT_EQ(LiveSetup.options.skillLevel, readable ? 2 : 0);
        EXPECT_EQ(LiveSetup.options.unlock[4], readable ? 1 : 0);
        EXPECT_EQ(LiveSetup.options.unlock[9], 1) << "the run's own flags stay in the live block";
        struct stat st;
        ASSERT_EQ(::stat("option.dat", &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.folder) {
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            ::rmdir("option.dat");
        } else {
            ::chmod("option.dat", 0644);
            EXPECT_EQ(ReadFile("option.dat"), Bytes(stored));
            ::unlink("option.dat");
        }
        EXPECT_FALSE(PlatFileExists("option.dat.bad"));
    }
    // A new run (the reset) writes a file again.
    GameOptionsReset();
    StartUp();
    EXPECT_EQ(ReadFile("option.dat").size(), 212u);
    PlatDebugClear();
}

TEST_F(Options, AFailedWriteIsFatalAndLeavesTheOldFileWhole) {
    LiveSetup.options.skillLevel = 1;
    GameOptionWriteBlock(&LiveSetup.options);
    const std::string before = ReadFile("option.dat");
    // The temporary beside the file cannot be created.
    // Every name the writer could take is a folder (a name that is taken
    // is never removed: the writer moves on to the next).
    const std::string temp = PlatAtomicNextTemp("option.dat");
    const std::string stem = temp.substr(0, temp.find_last_of('.') + 1);
    const unsigned first = unsigned(std::stoul(temp.substr(stem.size())));
    for (unsigned n = first; n < first + 64; ++n) ASSERT_EQ(::mkdir((stem + std::to_string(n)).c_str(), 0755), 0);
    LiveSetup.options.skillLevel = 2;
    const std::string log = CatchFatal([] { GameOptionWrite(&LiveSetup.options); });
    EXPECT_NE(log.find("Is impossible write on file :"), std::string::npos) << log;
    EXPECT_NE(log.find(dir_.path() + "/option.dat"), std::string::npos) << log;
    EXPECT_NE(log.find("file_handler!=NULL"), std::string::npos) << log;
    EXPECT_EQ(ReadFile("option.dat"), before);
    for (unsigned n = first; n < first + 64; ++n) ::rmdir((stem + std::to_string(n)).c_str());
}

TEST(OptionValues, ClampWrapAndMusicChoices) {
    struct Case {
        int32_t v, lo, hi, clamp, wrap;
    } cases[] = {{-1, 0, 3, 0, 3}, {4, 0, 3, 3, 0}, {2, 0, 3, 2, 2}, {0, 0, 3, 0, 0}, {3, 0, 3, 3, 3}};
    for (const Case& c : cases) {
        int32_t a = c.v, b = c.v;
        ValueClamp(&a, c.lo, c.hi);
        ValueWrap(&b, c.lo, c.hi);
        EXPECT_EQ(a, c.clamp) << c.v;
        EXPECT_EQ(b, c.wrap) << c.v;
    }
    EXPECT_EQ(MusicChoiceIndex(8), 0);
    EXPECT_EQ(MusicChoiceIndex(102), 2);
    EXPECT_EQ(MusicChoiceIndex(7), 8);
    int32_t i = -3;
    EXPECT_EQ(MusicChoiceValue(&i), 100);
    EXPECT_EQ(i, 0);
    i = 12;
    EXPECT_EQ(MusicChoiceValue(&i), 7);
    EXPECT_EQ(i, 8);
}

TEST(OptionValues, CdMusicSelectFillsTheRequestFromTheChoice) {
    GameOptionsReset();
    const auto queue = [](int32_t choice) {
        LiveSetup.options.cdMusic = choice;
        CdPlayRequest = {9, 9, 9, nullptr, 9};
        CdMusicSelect(11);
        std::string q;
        for (uint32_t k = 0; CdPlayRequest.queue && k < CdPlayRequest.count; ++k)
            q += std::to_string(CdPlayRequest.queue[k]);
        return q;
    };
    EXPECT_EQ(queue(101), "346275");
    EXPECT_EQ(CdPlayRequest.mode, CD_MODE_QUEUE);
    EXPECT_EQ(CdPlayRequest.repeat, 1u);
    EXPECT_EQ(CdPlayRequest.track, 0u);
    EXPECT_EQ(CdPlayRequest.count, 6u);
    EXPECT_EQ(queue(102), "234567");
    EXPECT_EQ(CdPlayRequest.mode, CD_MODE_QUEUE);
    EXPECT_EQ(queue(100), "");
    EXPECT_EQ(CdPlayRequest.mode, CD_MODE_TRACK);
    EXPECT_EQ(CdPlayRequest.track, 11u);
    EXPECT_EQ(CdPlayRequest.count, 1u);
    EXPECT_EQ(queue(5), "");
    EXPECT_EQ(CdPlayRequest.track, 5u);
    EXPECT_EQ(queue(50), "");
    EXPECT_EQ(CdPlayRequest.mode, 9u) << "an unknown choice leaves the request alone";
    EXPECT_EQ(CdPlayRequest.track, 9u);
    GameOptionsReset();
}

TEST(OptionValues, SoundRecordsReachTheGroups) {
    SndGroupsInit();
    GameOptionsReset();
    SoundChannelRecord r[7];
    std::memcpy(r, LiveSetup.options.sound, sizeof r);
    r[5] = {5, 1, 80};
    r[6] = {6, 0, 60};
    r[2] = {2, 0, 30};
    r[0].volume = 20;
    // The master's switch is not the records' to set.
    SndGroupEnable(5, 0);
    SoundOptionApply(r);
    uint32_t v = 0, on = 9;
    const struct { uint32_t group, volume, on; } expect[] = {{5, 80, 0}, {6, 1, 0}, {2, 1, 0}, {0, 20, 1}, {1, 75, 1}};
    for (const auto& e : expect) {
        SndGroupGetVolume(e.group, &v);
        SndGroupIsEnabled(e.group, &on);
        EXPECT_EQ(v, e.volume) << e.group;
        EXPECT_EQ(on, e.on) << e.group;
    }
    r[5].on = 0;
    SoundOptionApply(r);
    SndGroupGetVolume(5, &v);
    EXPECT_EQ(v, 1u);
    // A toggle switches off to volume 1 and back on at the record's volume.
    SoundChannelToggle(&r[1]);
    SndGroupGetVolume(1, &v);
    SndGroupIsEnabled(1, &on);
    EXPECT_EQ(r[1].on, 0);
    EXPECT_EQ(v, 1u);
    EXPECT_EQ(on, 0u);
    SoundChannelToggle(&r[1]);
    SndGroupGetVolume(1, &v);
    SndGroupIsEnabled(1, &on);
    EXPECT_EQ(r[1].on, 1);
    EXPECT_EQ(v, 75u);
    EXPECT_EQ(on, 1u);
    SndGroupsInit();
}

}  // namespace

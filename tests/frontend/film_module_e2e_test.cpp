// The game as a program loads its film codec, a module beside its
// executable, when it first opens a film: the team select page's two panels
// are films of the teams' shirts. Without the module, or with one that is
// broken, the game plays on with empty panels and says why in one line.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "match/teamdb.h"
#include "platform/smack.h"
#include "platform/smack_internal.h"
#include "support/registry_fixture.h"
#include "support/shot.h"
#include "support/testutil.h"

namespace {

// From the logo to the main menu, its exhibition, the exhibition's first
// mode (the team select page) and a shot there.
constexpr const char* kToTheTeamPanels =
    "0 devices keyboard mouse\n"
    "40 mouse down 0\n40 mouse up 0\n"
    "90 mouse move 191 -49\n"
    "100 mouse down 0\n100 mouse up 0\n"
    "140 mouse down 0\n140 mouse up 0\n"
    "180 key down SYSRQ\n180 key up SYSRQ\n";

class FilmModuleGame : public ::testing::Test {
protected:
    void SetUp() override {
        // The module is built where FFmpeg is found, as this program's codec is.
        if (!SmackAvailable()) GTEST_SKIP() << "this build plays no films";
        ASSERT_TRUE(CopyDefaultData(dir_.path() + "/tree"));
        TestRegistry::Set(HKEY_LOCAL_MACHINE, kProductKey, {{"Path", dir_.path() + "/tree"}});
        WriteFile("run.txt", kToTheTeamPanels);
        GiveTheLeftPanelATone();
    }
    // The left panel's film, written again with the same frames and a sound
    // track: a tone of kToneHz, six seconds long (the page shows a frame
    // near the second second).
    static constexpr double kToneHz = 2500;
    void GiveTheLeftPanelATone() {
        const std::string path = Tree() + "/data/animation/televis3.smk";
        Smack* smk = SmackOpen(path.c_str(), 0, -1);
        ASSERT_NE(smk, nullptr);
        const uint32_t w = smk->Width, h = smk->Height, frames = smk->Frames, ms = smk->MsPerFrame;
        std::vector<uint8_t> pixels(size_t(w) * h * frames), palette(768);
        for (uint32_t n = 0; n < frames; ++n) {
            SmackToBuffer(smk, 0, 0, w, h, &pixels[size_t(n) * w * h], 0);
            SmackGoto(smk, n);
            ASSERT_EQ(SmackDoFrame(smk), 0u);
            if (n == 0) std::memcpy(palette.data(), smk->Palette, 768);
            ASSERT_EQ(std::memcmp(palette.data(), smk->Palette, 768), 0) << "one palette";
        }
        SmackClose(smk);
        std::vector<int16_t> tone(22050 * 6);
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(12000 * std::sin(2 * M_PI * kToneHz * i / 22050));
        const SmackFilmSound sound{tone.data(), uint32_t(tone.size()), 22050, 1};
        ASSERT_TRUE(SmackWriteFilmWithSound(path.c_str(), w, h, frames, ms, palette.data(), pixels.data(), &sound));
    }
    // The share of the recorded sound's first channel that is the tone
    // (Goertzel's power at its frequency against the whole power).
    static double ToneShare(const std::string& wav) {
        if (wav.size() < 44) return -1;
        const auto word = [&](size_t at) { return uint32_t(uint8_t(wav[at])) | uint32_t(uint8_t(wav[at + 1])) << 8; };
        const uint32_t channels = word(22), rate = word(24) | word(26) << 16;
        if (channels == 0 || rate == 0) return -1;
        const double k = 2 * std::cos(2 * M_PI * kToneHz / rate);
        double s1 = 0, s2 = 0, energy = 0;
        size_t n = 0;
        for (size_t at = 44; at + 2 * channels <= wav.size(); at += 2 * channels, ++n) {
            const double x = int16_t(word(at));
            const double s0 = x + k * s1 - s2;
            s2 = s1, s1 = s0;
            energy += x * x;
        }
        if (energy == 0) return 0;
        return (s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / double(n) / energy;
    }
    // The game in a folder of its own, where it looks for its module: a hard
    // link, as /proc/self/exe names the path it was started by (a copy
    // where the build folder is on another file system).
    std::string GameIn(const std::string& name) {
        namespace fs = std::filesystem;
        const std::string folder = dir_.file(name);
        fs::create_directories(folder);
        std::error_code ec;
        fs::create_hard_link(BinaryDir() + "/quenor", folder + "/quenor", ec);
        if (ec) fs::copy_file(BinaryDir() + "/quenor", folder + "/quenor", ec);
        EXPECT_FALSE(ec) << ec.message();
        return folder + "/quenor";
    }
    // The whole module with one byte of its ELF header changed (the class at
    // 4, the machine's low byte at 18).
    static void WriteModule(const std::string& path, size_t at, uint8_t value) {
        std::string bytes = ReadFile(BinaryDir() + "/quenor_films.so");
        ASSERT_GT(bytes.size(), at);
        bytes[at] = char(value);
        WriteFile(path, bytes);
    }
    // Runs the game to the team panels: its exit code and debug output.
    int Run(const std::string& game, std::string& said) {
        std::remove("sshot00.ppm");
        const std::string cmd = "QUENOR_SOUND_OUT=sound.wav QUENOR_DEBUG=1 timeout 120 '" + game +
                                "' --frames 190 --step 16 --script run.txt > out.txt 2>&1";
        const int rc = RunBounded(cmd.c_str());
        said = ReadFile("out.txt");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // The kit texture's plain colour as 5-6-5 (its odd pixels), and a shot's
    // pixel taken to the same.
    std::string Tree() const { return dir_.path() + "/tree"; }
    uint32_t KitShirt(int32_t team) const {
        const std::string ppm =
            ReadFile(Tree() + "/data/texture_3d/teams/" + TeamKitFolder[team] + "/player1/_cshirt.ppm");
        if (ppm.size() < 192) return 0xFFFFFFFFu;
        const auto* p = reinterpret_cast<const uint8_t*>(ppm.data() + ppm.size() - 192 + 3);
        return uint32_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
    }
    static uint32_t As565(uint32_t c) { return (c >> 19 & 31) << 11 | (c >> 10 & 63) << 5 | (c >> 3 & 31); }

    TempDir dir_;
    TestRegistry reg_{dir_};
};

// The game beside its module, alone, and beside modules broken in every way
// a file can be: only the first plays the panels' films (the shirts of the
// teams the page opens on, and the left one's sound); every other plays on
// with the panels empty and silent and says why in one line, once, although
// both panels open a film.
TEST_F(FilmModuleGame, OnlyAWholeModuleBesideTheGamePlaysItsFilmsAndAnyOtherIsSaidOnce) {
    namespace fs = std::filesystem;
    const std::string module = BinaryDir() + "/quenor_films.so";
    const std::string stubs = BinaryDir() + "/test-modules/";
    struct Case {
        const char* name;
        // Puts the module (or what stands for it) at the path; null: none.
        std::function<void(const std::string& path)> make;
        const char* why;  // in the line said; null: films play
    };
    std::vector<Case> cases = {
        {"whole", [&](const std::string& p) { fs::copy_file(module, p); }, nullptr},
        {"missing", nullptr, "quenor_films.so: No such file or directory"},
        {"text",
         [](const std::string& p) { WriteFile(p, std::string(20, '#') + " not a library\n" + std::string(200, '#')); },
         "invalid ELF header"},
        {"empty", [](const std::string& p) { WriteFile(p, ""); }, "file too short"},
        {"cut short",
         [&](const std::string& p) {
             const std::string whole = ReadFile(module);
             WriteFile(p, whole.substr(0, whole.size() / 2));
         },
         "quenor_films.so: cut short (a segment lies past the file's end)"},
        {"folder", [](const std::string& p) { fs::create_directories(p); },
         "quenor_films.so: not a regular file (a folder)"},
        // Neither is opened for reading: a pipe would hang the game there.
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "quenor_films.so: not a regular file (a pipe)"},
        {"link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         "quenor_films.so: not a regular file (a device)"},
        {"another machine", [&](const std::string& p) { WriteModule(p, 18, 183); },
         "quenor_films.so: built for another machine (AArch64, 64-bit; this game is "},
        {"others may write it",
         [&](const std::string& p) {
             fs::copy_file(module, p);
             fs::permissions(
                 p, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
         },
         "quenor_films.so: others may change it (mode 0666; chmod go-w /"},
        {"in a folder others may write",
         [&](const std::string& p) {
             fs::copy_file(module, p);
             fs::permissions(fs::path(p).parent_path(), fs::perms::all);
         },
         "quenor_films.so: others may put another file in its place (its folder "},
        // The sticky bit keeps others from replacing a file they do not own.
        {"in a sticky folder others may write",
         [&](const std::string& p) {
             fs::copy_file(module, p);
             fs::permissions(fs::path(p).parent_path(), fs::perms::all | fs::perms::sticky_bit);
         },
         nullptr},
        {"link to nowhere", [&](const std::string& p) { fs::create_symlink(dir_.file("nowhere.so"), p); },
         "No such file or directory"},
        {"no entry", [&](const std::string& p) { fs::copy_file(stubs + "test_film_module_noentry.so", p); },
         "quenor_films.so: not a film module (no entry point QuenorFilmsModule)"},
        {"refuses", [&](const std::string& p) { fs::copy_file(stubs + "test_film_module_refuses.so", p); },
         "quenor_films.so: this stand-in plays no film"},
        {"another version", [&](const std::string& p) { fs::copy_file(stubs + "test_film_module_otherversion.so", p); },
         "quenor_films.so: the module is of another version of the program (its codec table is version 2, this "
         "program's 1)"},
    };
    // Only root can give a file to another user.
    if (::geteuid() == 0)
        cases.push_back({"another user's",
                         [&](const std::string& p) {
                             fs::copy_file(module, p);
                             ASSERT_EQ(::chown(p.c_str(), 12345, 12345), 0);
                         },
                         "quenor_films.so: the module belongs to another user (uid 12345)"});
    // Root reads a file whatever its mode.
    if (::geteuid() != 0)
        cases.push_back({"unreadable",
                         [&](const std::string& p) {
                             fs::copy_file(module, p);
                             fs::permissions(p, fs::perms::none);
                         },
                         "Permission denied"});
    int folder = 0;
    Shot films, empty;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string game = GameIn("game" + std::to_string(folder++));
        if (c.make) c.make(fs::path(game).parent_path().string() + "/quenor_films.so");
        std::string said;
        ASSERT_EQ(Run(game, said), 0) << said;
        const Shot shot = ReadShot("sshot00.ppm");
        const size_t at = said.find("Films: ");
        if (!c.why) {
            EXPECT_EQ(at, std::string::npos) << said;
            EXPECT_EQ(said.find("SmackOpen:"), std::string::npos) << said;
            EXPECT_EQ(As565(shot.at(249, 245)), KitShirt(17));
            EXPECT_EQ(As565(shot.at(527, 245)), KitShirt(11));
            EXPECT_GT(ToneShare(ReadFile("sound.wav")), 0.01) << "the film's sound plays";
            films = shot;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << said;
        const std::string line = said.substr(at, said.find('\n', at) - at);
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        EXPECT_NE(line.find("; every film opens as null"), std::string::npos) << line;
        EXPECT_EQ(said.find("Films: ", at + 1), std::string::npos) << said;
        EXPECT_NE(said.find("televis3.smk: this program plays no films"), std::string::npos) << said;
        EXPECT_NE(said.find("televis4.smk: this program plays no films"), std::string::npos) << said;
        EXPECT_LT(ToneShare(ReadFile("sound.wav")), 0.001);
        if (empty.px.empty()) empty = shot;
        // The page as it is without films: the panels (160 x 120, centred
        // on (249, 280) and (527, 280)) empty.
        EXPECT_EQ(shot.differ(empty, 0, 0, 640, 480), 0);
    }
    // The module the build made passes the same check, whatever the umask
    // it was built under.
    struct stat st {};
    ASSERT_EQ(::stat(module.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u) << std::oct << st.st_mode;
    ASSERT_EQ(::stat(BinaryDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u) << std::oct << st.st_mode;
    ASSERT_FALSE(films.px.empty());
    ASSERT_FALSE(empty.px.empty());
    EXPECT_GT(films.differ(empty, 169, 220, 329, 340) + films.differ(empty, 447, 220, 607, 340), 3 * 160 * 120 / 2);
    EXPECT_EQ(films.differ(empty, 0, 0, 640, 200), 0);
}

// The real module's entry checks the game's table of calls as the game
// checks the module's: another version or size of it is refused in words,
// and the table it gives for this one fits this program.
TEST(FilmModuleEntry, TheModuleAndTheGameEachRefuseATableOfAnotherVersion) {
    if (!SmackAvailable()) GTEST_SKIP() << "this build plays no films";
    void* module = ::dlopen((BinaryDir() + "/quenor_films.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << ::dlerror();
    auto entry = reinterpret_cast<SmackFilmModuleEntry>(::dlsym(module, kSmackFilmModuleEntry));
    ASSERT_NE(entry, nullptr);
    struct Calls {
        static void Debug(const char*) {}
        static uint32_t Resolve(const char*, char*, uint32_t) { return 0; }
        static IDirectSound* Sound() { return nullptr; }
        static uint32_t Time() { return 0; }
    };
    const SmackFilmHost host{kSmackFilmHostVersion, sizeof(SmackFilmHost), Calls::Debug,
                             Calls::Resolve,        Calls::Sound,          Calls::Time};
    for (const SmackFilmHost& other :
         {SmackFilmHost{host.version + 1, host.size, host.debugOutput, host.resolvePath, host.soundDevice, host.time},
          SmackFilmHost{host.version, host.size - 8, host.debugOutput, host.resolvePath, host.soundDevice,
                        host.time}}) {
        SmackFilmCodec codec{};
        const char* why = nullptr;
        EXPECT_FALSE(entry(&other, &codec, &why));
        EXPECT_STREQ(why, "the module is of another version of the program");
    }
    SmackFilmCodec codec{};
    const char* why = nullptr;
    ASSERT_TRUE(entry(&host, &codec, &why));
    std::string said;
    EXPECT_TRUE(SmackCodecFits(codec, said)) << said;
    for (uint32_t SmackFilmCodec::*field :
         {&SmackFilmCodec::version, &SmackFilmCodec::size, &SmackFilmCodec::smackSize, &SmackFilmCodec::soundSize}) {
        SmackFilmCodec other = codec;
        other.*field += 1;
        EXPECT_FALSE(SmackCodecFits(other, said));
        EXPECT_NE(said.find("the module is of another version of the program"), std::string::npos) << said;
    }
    // The module stays loaded, as the game keeps it: its table was handed out.
}

}  // namespace

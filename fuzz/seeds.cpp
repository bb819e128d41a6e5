// fuzz_seeds OUT DATA: writes the starting inputs of every fuzz target under
// OUT/<target>/, from the default data tree under DATA (written by mkdata)
// and from the project's own writers.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "anim_fixture.h"
#include "engine/ppm.h"
#include "engine/settings.h"
#include "journal_fixture.h"
#include "platform/registry.h"
#include "sound_fixture.h"

namespace fs = std::filesystem;

namespace {
std::string gOut;
int gCount = 0;

std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    fs::create_directories(gOut + "/" + target);
    std::ofstream(gOut + "/" + target + "/" + name, std::ios::binary) << bytes;
    ++gCount;
}

// Every file under dir whose extension (any case) is one of exts.
std::vector<fs::path> Files(const fs::path& dir, std::initializer_list<const char*> exts) {
    std::vector<fs::path> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* x : exts)
            if (ext == x) out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Le32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
}  // namespace

#include "seeds_comp.h"
#include "seeds_files.h"
#include "seeds_more.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT DATA\n");
        return 2;
    }
    // Absolute: some writers run in a folder of their own.
    gOut = fs::absolute(argv[1]).string();
    const fs::path data = fs::path(argv[2]) / "data";
    const fs::path work = fs::path(gOut) / "work";
    fs::create_directories(work / "data" / "sounds");

    for (const auto& p : Files(data, {".wav"})) Seed("wav", p.filename().string(), Read(p));
    for (const auto& p : Files(data / "sounds", {".dat"})) Seed("pack", p.filename().string(), Read(p));

    // The sound target's own set, each file behind its selector byte, then
    // the default data's lists, scenes and sound animations.
    SoundFixtureWrite(work.string());
    for (int i = 0; i < 4; ++i)
        Seed("sound", "own" + std::to_string(i), std::string(1, char(i)) + Read(work / "data/sounds" / kSoundFiles[i]));
    for (const auto& p : Files(data / "sounds", {".slt", ".ssl", ".sal"})) {
        const std::string name = p.filename().string();
        const char sel = name == "sndscntb.slt" ? 0 : p.extension() == ".ssl" ? 1 : name == "sndantbl.slt" ? 2 : 3;
        Seed("sound", name, std::string(1, sel) + Read(p));
    }

    for (const auto& p : Files(data / "Tab_Err", {".eng"}))
        for (int32_t code : {1, int32_t(0x88760005)})
            Seed("errtable", p.filename().string() + std::to_string(code & 0xff), Le32(code) + Read(p));

    // A registry file as the registry writes it.
    const std::string reg = (work / "registry").string();
    ::setenv("QUENOR_REGISTRY", reg.c_str(), 1);
    PlatRegistryReset();
    char product[260];
    RegKeyPath("Quenor Demo", product, sizeof product);
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, product, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr) == ERROR_SUCCESS) {
        const char path[] = "/opt/quenor";
        const DWORD one = 1;
        RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path - 1);
        RegSetValueEx(key, "ChooseRes", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
        RegFlushKey(key);
        RegCloseKey(key);
    }
    Seed("registry", "written", Read(reg));

    Seed("inputscript", "keys",
         "# keys and mouse\n0 devices keyboard mouse\n1 key down LEFT\n2 key up LEFT\n3 key down 0x1E\n"
         "4 key down CAPITAL\n5 mouse move 3 -4 1\n6 mouse down 0\n7 mouse up 0\n8 lose keyboard\n");
    Seed("inputscript", "joy",
         "0 devices joystick gamepad\n1 joy 0 axes -1000 1000\n2 joy 0 down 3\n3 joy 1 up 3\n4 lose joy 0\n"
         "5 lose mouse\n6 devices none\n");

    for (const auto& p : Files(data / "models", {".agt"})) {
        Seed("agt", p.filename().string(), Read(p));
        Seed("model", p.filename().string(), Read(p));
    }

    for (const auto& p : Files(data / "models", {".lgt"})) Seed("light", p.filename().string(), Read(p));
    Seed("light", "empty", "");

    // The anim target's own set, then some of the default keyframe files
    // and the default player animation list.
    const fs::path models = work / "models";
    fs::create_directories(models);
    AnimFixtureWrite(models.string() + "/");
    for (int i = 0; i < 4; ++i)
        Seed("anim", "own" + std::to_string(i), std::string(1, char(i)) + Read(models / kAnimFiles[i]));
    int spa = 0;
    for (const auto& p : Files(data / "models", {".spa"}))
        if (spa++ % 40 == 0) Seed("anim", p.filename().string(), std::string(1, '\0') + Read(p));
    if (fs::exists(data / "models" / "anim.dat"))
        Seed("anim", "anim.dat", std::string(1, '\2') + Read(data / "models" / "anim.dat"));

    // Textures: each default image as a plain texture into a different
    // format, a few as the other file kinds, and scrambled images made here.
    int tex = 0;
    for (const auto& p : Files(data / "texture_3d", {".ppm"})) {
        const std::string img = Read(p);
        Seed("texture", p.filename().string(), std::string{char(0), char(tex % 8)} + img);
        if (tex % 5 == 0)
            Seed("texture", "k" + p.filename().string(), std::string{char(1 + tex % 3), char(tex / 5 % 8)} + img);
        ++tex;
    }
    std::vector<uint8_t> rgb(5 * 3 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37);
    for (int f = 0; f < 8; ++f)
        Seed("texture", "scrambled" + std::to_string(f),
             std::string{char(f % 3), char(f)} + PpmEncode(5, 3, rgb.data(), true));

    // CD tracks: the default disc's audio tracks, and its data track.
    for (const auto& p : Files(data / "cdaudio", {".wav"})) Seed("cdtrack", p.filename().string(), "W" + Read(p));
    for (const auto& p : Files(data / "cdaudio", {".dat"})) Seed("cdtrack", p.filename().string(), "D" + Read(p));

    SeedMoreReaders(data, work);
    for (const auto& p : Files(data / "animation", {".smk"})) Seed("film", p.filename().string(), Read(p));

    SeedCompetitionRecords();
    SeedFileTargets(data, work);

    // Journals: a table's conversion whole and with its first two renames
    // done (their temporaries gone), a New Code of one language, the
    // reward's, and one of the earlier version naming whole paths.
    std::vector<std::pair<std::string, std::string>> six;
    for (int l = 0; l < 6; ++l) six.emplace_back(std::string("men1000.") + kJournalLanguages[l], JournalTable(l, 250));
    const std::string convert = JournalSealed("convert men1000", six);
    // The film module: a small library's headers with one load segment
    // inside the file, the same segment running past the end, the same
    // file cut inside its table, and this program's own head.
    {
        std::string elf(120, '\0');
        const auto put = [&elf](size_t at, uint64_t v, size_t n) { std::memcpy(&elf[at], &v, n); };
        std::memcpy(&elf[0], "\177ELF\2\1\1", 7);  // 64 bits, little-endian, version 1
        put(16, 3, 2);                             // a shared object
        put(18, 62, 2);                            // x86-64
        put(32, 64, 8);                            // the program headers right after the header
        put(52, 64, 2);                            // the header's size
        put(54, 56, 2);                            // an entry's size
        put(56, 1, 2);                             // one entry
        put(64, 1, 4);                             // a load segment
        put(64 + 32, 120, 8);
        Seed("filmmodule", "whole", elf);
        Seed("filmmodule", "cut", elf.substr(0, 100));
        put(64 + 32, 4096, 8);
        Seed("filmmodule", "long", elf);
        Seed("filmmodule", "self", Read("/proc/self/exe").substr(0, 4096));
    }
    // The journal target's input: two bytes of choices, then the journal.
    auto journalSeed = [](const char* name, unsigned choice, unsigned flags, const std::string& text) {
        Seed("journal", name, std::string(1, char(choice)) + std::string(1, char(flags)) + text);
    };
    journalSeed("convert", 0, 0, convert);
    journalSeed("convert_half", 0x3 << 1, 0, convert);
    journalSeed("codes", 0, 0, JournalSealed("codes men1000", {six[2]}));
    journalSeed(
        "reward", 1, 0,
        JournalSealed("reward", {{"option.dat", JournalOptions(true)}, {"PlayerUse.dat", JournalPlayerUse(true)}}));
    journalSeed(
        "old", 1, 0,
        "quenor renames 1\n/tmp/outside/thesis.txt" + std::string(1, '\0') + "/tmp/outside/x" + std::string(1, '\0'));
    // Sealed here: a change inside an entry reaches the checks past the sum.
    journalSeed("convert_body", 0, 1, JournalBody("convert men1000", six));
    // A table already in two sizes: its Italian at 250 bytes, the rest at 50.
    journalSeed(
        "convert_mixed", 1 << 1, 3,
        JournalBody("convert men1000", std::vector<std::pair<std::string, std::string>>(six.begin() + 1, six.end())));
    journalSeed("old_plain", 1, 0,
                "quenor renames 1\n" + JournalTemp("option.dat") + std::string(1, '\0') + "option.dat" +
                    std::string(1, '\0') + JournalTemp("PlayerUse.dat") + std::string(1, '\0') + "PlayerUse.dat" +
                    std::string(1, '\0'));
    // The ways out's input: the rename a conversion stopped before, then
    // steps of three bytes (what, which, where).
    Seed("waysout", "stopped", std::string(1, '\2'));
    Seed("waysout", "temp_damaged", std::string("\3\0\4\x11", 4));
    Seed("waysout", "temps_swapped", std::string("\2\2\3\5", 4));
    Seed("waysout", "foreign_temp", std::string("\4\3\5\7", 4));
    Seed("waysout", "journal_damaged", std::string("\3\5\0\x20", 4));
    Seed("waysout", "copy_gone", std::string("\5\0\3\2\7\0\1", 7));
    Seed("waysout", "cut_and_gone", std::string("\1\1\4\0\4\5\0", 7));

    fs::remove_all(work);
    std::printf("fuzz_seeds: %d seeds under %s\n", gCount, gOut.c_str());
    return 0;
}

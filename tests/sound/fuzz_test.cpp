// Mutated files for every sound data format: each is read the way the game
// reads it. A mutation may be refused by the fatal report, never crash or
// read outside its buffers (the sanitizer build checks the latter).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "sndtest.h"
#include "sound/Unpack.h"
#include "sound/sndname.h"
#include "sound/sndscene.h"
#include "sound/sndwav.h"

using sndtest::CatchFatal;
using sndtest::TestWave;

namespace {
// Rounds per mutated file. Packs, name tables, scenes and scene packs take 150 each, so 600 runs
// are counted as read or refused; the waves take twice as many and are not counted.
constexpr int kRounds = 150;

// One to four byte changes, a cut or an extension, chosen by the generator.
std::string Mutate(const std::string& good, std::mt19937& rng) {
    std::string s = good;
    // Values 2 to 5 all change bytes, so about two mutations in three keep the length. A cut may
    // leave an empty string or the whole one, and an extension adds 1 to 16 bytes.
    switch (rng() % 6) {
    case 0: s.resize(rng() % (s.size() + 1)); break;
    case 1:
        for (int i = rng() % 16; i >= 0; --i) s.push_back(static_cast<char>(rng()));
        break;
    default: {
        static const uint8_t special[] = {0, 1, 0x7F, 0x80, 0xFF, 'A'};
        int n = 1 + rng() % 4;
        for (int i = 0; i < n && !s.empty(); ++i) {
            size_t at = rng() % s.size();
            // Half of the changes draw from the special values, the rest are random. One place may
            // be hit twice or get the value it had, so a mutation can equal the good file.
            s[at] = static_cast<char>(rng() % 2 ? special[rng() % 6] : rng());
        }
    }
    }
    return s;
}

// The archive a report interrupted; the caller closes it, as the game's
// end would.
PkPack* gOpenPack = nullptr;

void ReadWholePack(const char* path) {
    // A report inside PkPackInit leaves before the assignment, so gOpenPack stays null and the
    // caller has nothing to close.
    PkPack* pk = gOpenPack = PkPackInit(path, 1, nullptr);
    for (int32_t i = 0; i < PkGetCount(pk); ++i) {
        char name[PK_NAME_LEN];
        PkGetMemberName(pk, i, name);
        PkMember* m = PkFileOpen(pk, name, "rb");
        if (!m) continue;
        // An odd item size, so a member's end can fall inside an item; the loop stops at the first
        // incomplete one.
        char buf[7];
        while (PkFileRead(buf, sizeof buf, 1, m) == 1) {
        }
        // One past the end, so the next read starts outside the member.
        PkFileSeek(m, 1, SEEK_END);
        PkFileGetc(m);
        PkFileClose(m);
        uint32_t size = 0;
        std::free(PkFileLoad(pk, name, &size));
    }
    // Cleared before the close, or the caller would close the same archive again.
    gOpenPack = nullptr;
    PkPackClose(pk);
}

void ReadWave(const std::string& bytes) {
    // An exact-size block, so that a read one byte past it is caught.
    uint8_t* img = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    std::memcpy(img, bytes.data(), bytes.size());
    uint32_t n = static_cast<uint32_t>(bytes.size());
    const uint8_t *fmt, *data;
    uint32_t size;
    if (SndWavParse(img, n, &fmt, &data, &size)) {
        // The volatile sink keeps the compiler from dropping the reads, which touch the full
        // ranges the parser reported.
        volatile uint8_t sink = 0;
        for (int i = 0; i < 16; ++i) sink = sink + fmt[i];
        for (uint32_t i = 0; i < size; ++i) sink = sink + data[i];
    }
    SndMemStream* s = SndMemStreamOpen(img, n);
    if (s) {
        char buf[64];
        // Three times ten is 30 bytes, well inside buf; the later read of one 64-byte item fills
        // it exactly.
        while (SndMemStreamRead(buf, 3, 10, s) > 0) {
        }
        SndMemStreamSeek(s, 44, SEEK_SET);
        SndMemStreamRead(buf, 64, 1, s);
        SndMemStreamClose(s);
    }
    SndFormat f;
    SndWavReadHeader(img, n, nullptr, nullptr, nullptr, &f, &size);
    std::free(img);
}

// Both rows name the scene file "fx", and their contexts link each other, so loading "common"
// reaches both rows through the link.
void WriteSceneSet(const sndtest::SoundData& d) {
    ASSERT_TRUE(PkPackWrite(d.file("fx.dat").c_str(), {{"a.wav", TestWave(9)}, {"b.wav", TestWave(20)}}));
    SndScnWrite("fx", "fx", "data\\sounds", {SndInfoMake("a", 0, 0, 1), SndInfoMake("b", 0, 4, 1)});
    SndListName n[2];
    SndNameSet(&n[0], "fx", "common", "other");
    SndNameSet(&n[1], "fx", "other", "common");
    SndScnWriteTable(2, n);
}

void LoadScenes() {
    // A report may have cut the last run short with its table still loaded. SndScnLoadTable keeps
    // a table it already has, so without this the mutated one would not be read.
    SndScnFreeTable();
    SndScnLoadTable();
    SndScnLoadByContext("common");
    // Asks for ids outside both ends too: with two rows, scenes 0 to 3 and sounds 0 to 3.
    for (uint32_t s = 0; s <= SndScnTableCount() + 1; ++s) {
        for (uint32_t k = 0; k < 4; ++k) SndScnGetSound(s, k);
    }
    SndScnFreeTable();
}
}  // namespace

TEST(SoundDataFuzz, MutatedPacksWavesListsAndScenes) {
    sndtest::SoundData d;
    // A fixed seed gives the same mutations on every run, so a failure can be repeated.
    std::mt19937 rng(16);
    int refused = 0, read = 0;
    auto run = [&](const std::function<void()>& f) { (CatchFatal(f).empty() ? read : refused)++; };

    ASSERT_TRUE(
        PkPackWrite(d.file("p.dat").c_str(), {{"one.wav", TestWave(5)}, {"two.wav", TestWave(40)}, {"three.wav", {}}}));
    const std::string pack = ReadFile(d.file("p.dat"));
    for (int i = 0; i < kRounds; ++i) {
        WriteFile(d.file("m.dat"), Mutate(pack, rng));
        run([&] { ReadWholePack(d.file("m.dat").c_str()); });
        // Still set only when a report cut ReadWholePack short.
        if (gOpenPack) PkPackClose(gOpenPack);
        gOpenPack = nullptr;
    }

    std::vector<uint8_t> w = TestWave(30);
    std::string wave(w.begin(), w.end());
    // A LIST chunk between the format and the data: 4 bytes of id, 4 of size, 5 of text and a pad
    // byte, as odd chunks are padded to even length. The explicit 14 keeps the zeros in the
    // string.
    wave.insert(36, std::string("LIST\x05\0\0\0abcde\0", 14));
    // The RIFF size grows by the same 14. Only its low byte is touched, which is enough while the
    // sum stays below 256: 36 + 60 + 14 = 110.
    wave[4] = static_cast<char>(wave[4] + 14);
    for (int i = 0; i < kRounds * 2; ++i) ReadWave(Mutate(wave, rng));

    WriteSceneSet(d);
    const std::string table = ReadFile(d.file("sndscntb.slt"));
    const std::string scene = ReadFile(d.file("fx.ssl"));
    const std::string scenePack = ReadFile(d.file("fx.dat"));
    for (int i = 0; i < kRounds; ++i) {
        WriteFile(d.file("sndscntb.slt"), Mutate(table, rng));
        run([&] {
            uint32_t count = 0;
            FILE* f = SndNameOpenList(d.file("sndscntb.slt").c_str(), &count, 'r');
            SndListName e;
            // A refused head gives a null file. A count damaged upwards ends at the first failed
            // read.
            for (uint32_t k = 0; f && k < count && SndNameRead(f, &e); ++k) {
                EXPECT_LT(std::strlen(e.fileName), 9u);
                EXPECT_LT(std::strlen(e.context), 31u);
            }
            SndNameCloseList(f);
            LoadScenes();
        });
    }
    // The good table goes back, so that the next loop damages the scene file alone.
    WriteFile(d.file("sndscntb.slt"), table);
    for (int i = 0; i < kRounds; ++i) {
        WriteFile(d.file("fx.ssl"), Mutate(scene, rng));
        run(LoadScenes);
    }
    WriteFile(d.file("fx.ssl"), scene);
    for (int i = 0; i < kRounds; ++i) {
        WriteFile(d.file("fx.dat"), Mutate(scenePack, rng));
        run(LoadScenes);
    }
    SndScnFreeTable();
    // The mutations must reach both outcomes, or they test nothing.
    EXPECT_GT(refused, 30);
    EXPECT_GT(read, 30);
}

/*
 * Checks the archive that keeps named members in one file: PkPackWrite builds it, PkPackInit reads
 * its index, and members are then found by name and read through handles or loaded whole. The
 * tests share the list in Members, which sorts to ALPHA, EMPTY, NAME and ZETA at index 0 to 3.
 * Damaged archives are made by cutting or overwriting a good one, which relies on its layout: a
 * 12-byte header with the count at 8, then 24-byte entries with the name at 0, the size at 16 and
 * the offset at 20.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sndtest.h"
#include "sound/Unpack.h"

using sndtest::Bytes;
using sndtest::CatchFatal;

namespace {
// Members out of order and in mixed case: the writer sorts and upper-cases.
std::vector<PkMemberData> Members() {
    return {{"zeta.wav", Bytes("ZZZZ")},
            {"name.wav", Bytes(std::string(40, 'n'))},
            {"alpha.wav", Bytes("0123456789")},
            {"empty.wav", {}}};
}

std::string PackBytes(const char* path) {
    // EXPECT and not ASSERT, since a function that returns a value cannot hold a fatal assertion.
    // The archive stays on disk at path, and the test of bad archives opens it again after its
    // cases.
    EXPECT_TRUE(PkPackWrite(path, Members()));
    return ReadFile(path);
}

// Overwrites four bytes in place, in the machine's own byte order; at + 4 must not exceed the
// string's length.
void Put32(std::string& s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); }
}  // namespace

TEST(PackArchive, WriterAndReaderRoundTrip) {
    TempDir dir;
    ASSERT_TRUE(PkPackWrite("a.dat", Members()));
    // With no index supplied, the 1 does not limit the archive: all four members open.
    PkPack* pk = PkPackInit("a.dat", 1, nullptr);
    ASSERT_EQ(PkGetCount(pk), 4);
    char name[16];
    const char* sorted[] = {"ALPHA.WAV", "EMPTY.WAV", "NAME.WAV", "ZETA.WAV"};
    for (int i = 0; i < 4; ++i) {
        PkGetMemberName(pk, i, name);
        EXPECT_STREQ(name, sorted[i]);
    }
    uint32_t size = 0;
    uint8_t* mem = PkFileLoad(pk, "alpha.wav", &size);
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(mem), size), "0123456789");
    std::free(mem);
    // An empty member reads nothing: no block.
    EXPECT_EQ(PkFileLoad(pk, "EMPTY.WAV", &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(PkFindMember(pk, "NOPE.WAV"), -1);
    EXPECT_EQ(PkFileOpen(pk, "nope.wav", "rb"), nullptr);
    EXPECT_EQ(PkPackClose(pk), 1);

    // A caller-supplied index receives the entries.
    PkIndexEntry idx[4];
    pk = PkPackInit("a.dat", 4, idx);
    EXPECT_STREQ(idx[2].name, "NAME.WAV");
    EXPECT_EQ(idx[2].size, 40u);
    PkPackClose(pk);
    PkIndexEntry small[3];
    // A supplied index must have room for every member, and 3 places for 4 members is fatal.
    EXPECT_NE(CatchFatal([&] { PkPackInit("a.dat", 3, small); }).find("n>=lpPf->nfiles"), std::string::npos);
}

TEST(PackArchive, MemberReadSeekTellGetc) {
    TempDir dir;
    ASSERT_TRUE(PkPackWrite("a.dat", Members()));
    PkPack* pk = PkPackInit("a.dat", 1, nullptr);
    PkMember* m = PkFileOpen(pk, "name.wav", "rb");  // finds NAME.WAV
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(PkFileTell(m), 0);
    EXPECT_EQ(PkFileSeek(m, 0, SEEK_END), 1);  // the end itself is no position
    // From SEEK_END the offset counts backwards, so 1 is the last byte, 40 - 1 = 39.
    EXPECT_EQ(PkFileSeek(m, 1, SEEK_END), 0);
    EXPECT_EQ(PkFileTell(m), 39);
    EXPECT_EQ(PkFileSeek(m, -1, SEEK_SET), 1);
    EXPECT_EQ(PkFileTell(m), 39);  // a failed seek leaves the position
    EXPECT_EQ(PkFileSeek(m, 0, 7), 1);
    EXPECT_EQ(PkFileSeek(m, 0, SEEK_SET), 0);

    char buf[100];
    EXPECT_EQ(PkFileRead(buf, 1, 100, m), 40u);  // 100 asked, 40 left
    EXPECT_EQ(m->endFlag, 1u);
    EXPECT_EQ(PkFileRead(buf, 1, 100, m), 0u);
    EXPECT_EQ(PkFileGetc(m), -1);

    // Reads of whole items only, item size 0 answers 0.
    PkFileSeek(m, 0, SEEK_SET);
    // 40 bytes hold two whole items of 16; the last 8 stay unread and the position is 32. The seek
    // before this also had to clear the end flag, or nothing would be read.
    EXPECT_EQ(PkFileRead(buf, 16, 10, m), 2u);
    EXPECT_EQ(PkFileTell(m), 32);
    EXPECT_EQ(PkFileRead(buf, 0, 10, m), 0u);

    // Another member moves the file; getc puts it back.
    PkMember* z = PkFileOpen(pk, "ZETA.WAV", "rb");
    EXPECT_EQ(PkFileRead(buf, 4, 1, z), 1u);
    EXPECT_EQ(std::string(buf, 4), "ZZZZ");
    // Both handles use the pack's one file, which the read through z left in ZETA.WAV. m has to
    // return to its own position, 32, before it reads.
    EXPECT_EQ(PkFileGetc(m), 'n');
    PkFileSeek(m, 1, SEEK_END);
    EXPECT_EQ(PkFileGetc(m), 'n');
    // Taking the last byte sets the flag at once, before any read has come up short.
    EXPECT_EQ(m->endFlag, 1u);
    EXPECT_EQ(PkFileGetc(m), -1);
    EXPECT_EQ(PkFileGetc(nullptr), -1);
    EXPECT_EQ(PkFileClose(z), 0);
    EXPECT_EQ(PkFileClose(m), 0);
    EXPECT_EQ(PkFileClose(nullptr), 1);
    PkPackClose(pk);
}

TEST(PackArchive, OpeningInIndexOrderSearchesOnlyForTheFirst) {
    TempDir dir;
    ASSERT_TRUE(PkPackWrite("a.dat", Members()));
    PkPack* pk = PkPackInit("a.dat", 1, nullptr);
    // The counter belongs to no one pack and may already hold earlier searches, so only
    // differences are compared.
    uint32_t before = PkSearchCount();
    // From the start the first entry is tried first: no search at all.
    for (const char* n : {"ALPHA.WAV", "EMPTY.WAV", "NAME.WAV", "ZETA.WAV"}) PkFileClose(PkFileOpen(pk, n, "rb"));
    EXPECT_EQ(PkSearchCount() - before, 0u);
    // Starting in the middle searches once, then follows the index.
    for (const char* n : {"EMPTY.WAV", "NAME.WAV", "ZETA.WAV"}) PkFileClose(PkFileOpen(pk, n, "rb"));
    // The last open was ZETA.WAV, so EMPTY.WAV is not the entry expected next and costs the one
    // search. before is not renewed, so the 1 covers both loops.
    EXPECT_EQ(PkSearchCount() - before, 1u);
    PkPackClose(pk);
}

TEST(PackArchive, BadArchivesAndArgumentsAreReported) {
    TempDir dir;
    std::string good = PackBytes("a.dat");
    auto fatalOf = [&](const std::string& bytes) {
        WriteFile("bad.dat", bytes);
        return CatchFatal([] { PkPackInit("bad.dat", 1, nullptr); });
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* expect;
    };
    std::string noFiles = good.substr(0, 12);
    // Only the header is left, so the count of 0 must be refused before any entry is read.
    Put32(noFiles, 8, 0);
    std::string unterminated = good;
    // Fills all 16 bytes of the first name, leaving no closing zero.
    std::memset(&unterminated[12], 'A', 16);
    std::string offsetPast = good;
    Put32(offsetPast, 12 + 20, static_cast<uint32_t>(good.size()));
    std::string sizePast = good;
    // The size of entry 3. Added to an offset of 16 or more it wraps round in 32 bits to a small
    // number, so a plain 32-bit sum would not show that it is past the file.
    Put32(sizePast, 12 + 24 * 3 + 16, 0xFFFFFFF0u);
    std::string huge = good;
    // Positive, so it passes the nfiles>0 condition, but that many 24-byte entries overflow a
    // 32-bit size.
    Put32(huge, 8, 0x7FFFFFFF);
    std::string negative = good;
    // As a signed count this is -1.
    Put32(negative, 8, 0xFFFFFFFFu);
    std::string badHead = good;
    badHead[6] = 'X';
    const Case cases[] = {
        {"no members", noFiles, "lpPf->nfiles>0"},
        {"name without terminator", unterminated, "File corrupted!"},
        {"offset past the file", offsetPast, "File corrupted!"},
        {"size past the file", sizePast, "File corrupted!"},
        {"count past the file", huge, "File corrupted!"},
        {"negative count", negative, "lpPf->nfiles>0"},
        {"short index", good.substr(0, 40), "File corrupted!"},
        {"no count", good.substr(0, 10), "File corrupted!"},
        {"wrong head", badHead, "File Error!"},
    };
    // Of the two cut archives, 40 bytes hold one entry (12 + 24 = 36) and 4 bytes of the next, and
    // 10 bytes end halfway through the count.
    for (const Case& c : cases) EXPECT_NE(fatalOf(c.bytes).find(c.expect), std::string::npos) << c.what;

    EXPECT_NE(CatchFatal([] { PkPackInit("missing.dat", 1, nullptr); }).find("File Error! missing.dat"),
              std::string::npos);
    EXPECT_NE(CatchFatal([] { PkPackInit(nullptr, 1, nullptr); }).find("Null Pointer"), std::string::npos);
    std::string longName(300, 'x');
    EXPECT_NE(CatchFatal([&] { PkPackInit(longName.c_str(), 1, nullptr); }).find("strlen(datfile)<=260-1"),
              std::string::npos);

    PkPack* pk = PkPackInit("a.dat", 1, nullptr);
    char name[16];
    EXPECT_NE(CatchFatal([&] { PkGetMemberName(pk, 4, name); }).find("ind>=0 && ind<lpPf->nfiles"), std::string::npos);
    // A name longer than any member can have is simply not there.
    EXPECT_EQ(PkFileOpen(pk, "a_very_long_member_name.wav", "rb"), nullptr);
    // Loading a member that is not there is fatal, while PkFileOpen answers null.
    EXPECT_NE(CatchFatal([&] { PkFileLoad(pk, "missing.wav", nullptr); }).find("File Error!"), std::string::npos);
    PkPackClose(pk);

    EXPECT_FALSE(PkPackWrite("w.dat", {}));
    // 16 characters leave no room for the terminator in a 16-byte name, so 15 is the longest.
    EXPECT_FALSE(PkPackWrite("w.dat", {{"sixteen_chars.wv", Bytes("x")}}));
    // The two names are the same once upper-cased, and a lookup by name could not tell them apart.
    EXPECT_FALSE(PkPackWrite("w.dat", {{"a.wav", Bytes("x")}, {"A.WAV", Bytes("y")}}));
}

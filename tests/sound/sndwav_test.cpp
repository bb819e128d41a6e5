/*
 * Checks how wave sound is read: the chunk walk over an image in memory, the stream that reads its
 * data piece by piece, loading from loose files and packs, and conversion to the Windows format
 * record. The builders stack up: Put32 writes a length, Chunk appends a whole chunk to a vector,
 * and Riff puts the header before it, so a test can damage one byte at a known offset. Tests of
 * files need a SoundData first, since folder names are resolved under DataRoot. Fatal outcomes are
 * read from the log text that CatchFatal returns.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sndtest.h"
#include "sound/sndwav.h"

using sndtest::CatchFatal;
using sndtest::TestWave;

namespace {
// Lowest byte first, as RIFF stores its numbers: 22050 (0x5622) becomes 22 56 00 00.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
// The length field leaves out the pad byte, so a 3-byte body says 3 but takes 8 + 3 + 1 = 12
// bytes. id needs at least four characters, as exactly four are copied.
void Chunk(std::vector<uint8_t>& v, const char* id, const std::vector<uint8_t>& body, bool pad = true) {
    v.insert(v.end(), id, id + 4);
    Put32(v, static_cast<uint32_t>(body.size()));
    v.insert(v.end(), body.begin(), body.end());
    if (pad && body.size() % 2) v.push_back(0);
}
std::vector<uint8_t> Fmt(uint32_t len) {
    // PCM, mono, 22050 Hz, 44100 bytes a second, 2 bytes a frame, 16 bits. A len under 16 cuts
    // fields from the end: 14 loses the bits per sample, 12 the frame size as well.
    std::vector<uint8_t> f = {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0};
    f.resize(len);
    return f;
}
// A RIFF image of the given chunks with a correct RIFF size.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
    std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
    // The RIFF size leaves out the id and the length field itself but counts the WAVE tag, hence
    // the 4.
    Put32(v, static_cast<uint32_t>(4 + chunks.size()));
    v.insert(v.end(), {'W', 'A', 'V', 'E'});
    v.insert(v.end(), chunks.begin(), chunks.end());
    return v;
}
// Parses a copy in a block of exactly its size, so any read past it is seen.
int Parse(const std::vector<uint8_t>& img, const uint8_t** fmt, const uint8_t** data, uint32_t* size,
          ptrdiff_t* dataOff = nullptr) {
    uint8_t* block = static_cast<uint8_t*>(std::malloc(img.size() ? img.size() : 1));
    std::memcpy(block, img.data(), img.size());
    int r = SndWavParse(block, static_cast<uint32_t>(img.size()), fmt, data, size);
    // The offset must be taken before the free. Afterwards *fmt and *data point into a released
    // block, so callers must not read through them.
    if (dataOff && data && *data) *dataOff = *data - block;
    std::free(block);
    return r;
}
}  // namespace

TEST(WaveParse, FindsChunksPastOthersAndPadBytes) {
    const uint8_t *fmt, *data;
    uint32_t size;
    ptrdiff_t off = 0;
    // "LIST" of odd length (one pad byte) before "data".
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", Fmt(16));
    Chunk(c, "LIST", {'a', 'b', 'c'});
    Chunk(c, "data", {1, 2, 3, 4});
    ASSERT_EQ(Parse(Riff(c), &fmt, &data, &size, &off), 1);
    EXPECT_EQ(size, 4u);
    // RIFF header 12, fmt chunk 8 + 16, padded LIST 12, data header 8: the samples start at 56.
    EXPECT_EQ(off, 12 + 24 + 12 + 8);
    // Only what is asked for must be there.
    std::vector<uint8_t> onlyFmt;
    Chunk(onlyFmt, "fmt ", Fmt(16));
    EXPECT_EQ(Parse(Riff(onlyFmt), &fmt, nullptr, nullptr), 1);
    // A non-null data pointer makes that chunk compulsory. data was set by the first parse, so the
    // null below shows that a failed call clears it.
    EXPECT_EQ(Parse(Riff(onlyFmt), &fmt, &data, nullptr), 0);
    EXPECT_EQ(data, nullptr);
    // The canonical writer's output, odd data length included.
    std::vector<uint8_t> odd = SndWavMake(SndFormat{1, 22050, 8}, "abc", 3);
    EXPECT_EQ(odd.size(), 48u);
    ASSERT_EQ(Parse(odd, &fmt, &data, &size, &off), 1);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(off, 44);
}

TEST(WaveParse, RefusesMalformedImagesWithoutReadingPastThem) {
    const uint8_t *fmt, *data;
    uint32_t size;
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    };
    std::vector<uint8_t> fmt12, dataPast, sizeLies, noWave;
    Chunk(fmt12, "fmt ", Fmt(12));
    Chunk(fmt12, "data", {1, 2});
    Chunk(dataPast, "fmt ", Fmt(16));
    Chunk(dataPast, "data", {1, 2});
    std::vector<uint8_t> past = Riff(dataPast);
    // The image is 12 + 24 + 8 + 2 = 46 bytes, so 46 - 6 = 40 is the low byte of the data chunk's
    // length.
    past[past.size() - 6] = 0x40;  // data length 64 in an image that holds 2
    // A RIFF size far beyond the image: the walk stops at the image end.
    std::vector<uint8_t> lies = Riff(std::vector<uint8_t>(Fmt(16)));
    // The body was added without a chunk header, so its own bytes stand where an id and a length
    // of 22050 would be, in an image of 28 bytes.
    lies[4] = 0xFF, lies[5] = 0xFF, lies[6] = 0xFF, lies[7] = 0x7F;
    std::vector<uint8_t> fmtAtEnd;
    // The block ends with the 14th byte of the fmt body, so reading the bits per sample at offset
    // 14 would leave it. There is no data chunk either, and the loop below asks for one.
    Chunk(fmtAtEnd, "fmt ", Fmt(14));
    std::vector<uint8_t> notWave = Riff({});
    notWave[8] = 'X';
    const Case cases[] = {
        {"12-byte fmt", Riff(fmt12)},
        {"data past the image", past},
        {"riff size past the image", lies},
        {"14-byte fmt at the very end", Riff(fmtAtEnd)},
        {"not WAVE", notWave},
        {"too short", {'R', 'I', 'F', 'F'}},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.image, &fmt, &data, &size), 0) << c.what;
    EXPECT_EQ(SndWavParse(nullptr, 0, &fmt, &data, &size), 0);
}

TEST(MemoryStream, ReadsSeeksAndEnds) {
    std::vector<uint8_t> img = TestWave(2500);  // 5000 data bytes, end 5044
    SndMemStream* s = SndMemStreamOpen(img.data(), static_cast<uint32_t>(img.size()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->end, 5044u);
    EXPECT_EQ(SndMemStreamSeek(s, 4044, SEEK_SET), 0);
    std::vector<uint8_t> buf(4096);
    // The result counts whole items, not bytes, and running short sets the end flag.
    EXPECT_EQ(SndMemStreamRead(buf.data(), 4, 1024, s), 1000u / 4);  // 4096 asked, 1000 left
    EXPECT_EQ(s->endFlag, 1u);
    EXPECT_EQ(SndMemStreamTell(s), 5044);
    EXPECT_EQ(SndMemStreamRead(buf.data(), 1, 10, s), 0u);
    EXPECT_EQ(SndMemStreamSeek(s, 44, SEEK_SET), 0);  // clears the end flag
    EXPECT_EQ(SndMemStreamRead(buf.data(), 2, 1, s), 1u);
    // The samples count up from 0 with the low byte first, so buf[0] tells which sample was read.
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(SndMemStreamRead(buf.data(), 2, 1, s), 1u);
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(SndMemStreamRead(buf.data(), 0, 10, s), 0u);
    // From SEEK_END the offset counts backwards: 1 gives 5044 - 1 = 5043. Refused seeks answer 1:
    // the end itself, a place before the start, an unknown origin.
    EXPECT_EQ(SndMemStreamSeek(s, 1, SEEK_END), 0);
    EXPECT_EQ(SndMemStreamTell(s), 5043);
    EXPECT_EQ(SndMemStreamSeek(s, 0, SEEK_END), 1);
    EXPECT_EQ(SndMemStreamSeek(s, -100, SEEK_CUR), 0);
    EXPECT_EQ(SndMemStreamSeek(s, -6000, SEEK_CUR), 1);
    EXPECT_EQ(SndMemStreamSeek(s, 0, 9), 1);
    EXPECT_EQ(SndMemStreamClose(s), 0);
    EXPECT_EQ(SndMemStreamClose(nullptr), 1);
    EXPECT_EQ(SndMemStreamRead(buf.data(), 1, 1, nullptr), 0u);
    std::vector<uint8_t> junk(60, 'x');
    EXPECT_EQ(SndMemStreamOpen(junk.data(), 60), nullptr);
}

TEST(MemoryStream, EndsWithTheImageWhenTheDataDoesNotStartAt44) {
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", Fmt(16));
    Chunk(c, "LIST", std::vector<uint8_t>(20, 0));
    Chunk(c, "data", std::vector<uint8_t>(100, 7));
    std::vector<uint8_t> img = Riff(c);
    // LIST moves the data to byte 12 + 24 + 28 + 8 = 72 of a 172-byte image. The expected end is
    // still 44 + 100 = 144.
    SndMemStream* s = SndMemStreamOpen(img.data(), static_cast<uint32_t>(img.size()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->end, 144u);
    std::vector<uint8_t> buf(400);
    SndMemStreamSeek(s, 44, SEEK_SET);
    EXPECT_EQ(SndMemStreamRead(buf.data(), 1, 400, s), 100u);
    SndMemStreamClose(s);
}

TEST(WaveFiles, LoadFromLooseFilesAndPacksAndReadHeaders) {
    sndtest::SoundData d;
    std::vector<uint8_t> a = TestWave(100, 5), b = TestWave(7, 9);
    ASSERT_TRUE(SndWavWriteFile(d.file("loose.wav").c_str(), a));
    ASSERT_TRUE(PkPackWrite(d.file("fx.dat").c_str(), {{"kick.wav", b}, {"loose.wav", a}}));
    uint32_t n = 0;
    // The loader adds the .wav extension itself, and the block it returns is the caller's to free.
    uint8_t* m = SndLoadWav("data\\sounds", "loose", &n);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(m, m + n), a);
    std::free(m);
    m = SndLoadWavFromPack("data\\sounds", "fx", "Kick", &n);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(m, m + n), b);
    std::free(m);
    m = SndLoadWavFromPack("data\\sounds", "", "loose", &n);
    EXPECT_EQ(n, a.size());
    std::free(m);
    // A null folder or pack name answers null, while a file that is not there is fatal, as checked
    // at the end.
    EXPECT_EQ(SndLoadWav(nullptr, "x"), nullptr);
    EXPECT_EQ(SndLoadWavFromPack("d", nullptr, "x"), nullptr);

    SndFormat f{};
    uint32_t size = 0;
    EXPECT_EQ(SndWavReadHeader(nullptr, 0, "data\\sounds", "fx", "kick", &f, &size), 1);
    EXPECT_EQ(f.nChannels, 1);
    EXPECT_EQ(f.nSamplesPerSec, 22050u);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(SndWavReadHeader(nullptr, 0, "data\\sounds", "", "loose", &f, &size), 1);
    EXPECT_EQ(size, 200u);
    // Only the header is needed: 44 of the 244 bytes are passed and the data length still reads
    // 200. At 20 bytes the fmt body is missing, so the call fails and sets size to 0.
    EXPECT_EQ(SndWavReadHeader(a.data(), 44, nullptr, nullptr, nullptr, &f, &size), 1);
    EXPECT_EQ(SndWavReadHeader(a.data(), 20, nullptr, nullptr, nullptr, &f, &size), 0);
    EXPECT_EQ(size, 0u);

    EXPECT_NE(CatchFatal([] { SndLoadWav("data\\sounds", "absent"); }).find("File Error!"), std::string::npos);
    EXPECT_NE(CatchFatal([] { SndLoadWavFromPack("data\\sounds", "fx", "absent"); }).find("File Error! absent.wav"),
              std::string::npos);
    EXPECT_NE(CatchFatal([] { SndLoadWavFromPack("data\\sounds", "nopack", "x"); }).find("File Error!"),
              std::string::npos);
}

TEST(WaveFormat, ConvertsToAndFromThePlatformRecord) {
    TempDir dir;
    SndFormat f{2, 22050, 16};
    WAVEFORMATEX w;
    SndCheckFormat(&f, &w);
    EXPECT_EQ(w.wFormatTag, 1);
    // 2 channels of 16 bits make 4 bytes a frame, and 22050 frames make 88200 bytes a second.
    EXPECT_EQ(w.nBlockAlign, 4);
    EXPECT_EQ(w.nAvgBytesPerSec, 88200u);
    EXPECT_EQ(w.cbSize, 0);
    SndFormat back{};
    SndWaveToFormat(&w, &back);
    EXPECT_EQ(back.nChannels, 2);
    EXPECT_EQ(back.wBitsPerSample, 16);
    // A damaged header's channels times bits overflows an int.
    SndFormat wide{0xFFFF, 22050, 0xFFF8};
    SndCheckFormat(&wide, &w);
    // 65535 * 65528 fits 32 bits only when unsigned, hence the u suffixes. Divided by 8 it is
    // 536797185, whose low 16 bits are 57345.
    EXPECT_EQ(w.nBlockAlign, static_cast<uint16_t>(0xFFFFu * 0xFFF8u / 8));
    SndFormat odd{1, 22050, 12};
    // 12 bits are no whole number of bytes, which is fatal, and the report quotes the failed
    // condition.
    EXPECT_NE(CatchFatal([&] { SndCheckFormat(&odd, &w); }).find("pwfx->wBitsPerSample % 8 == 0"), std::string::npos);
    EXPECT_NE(CatchFatal([&] { SndCheckFormat(nullptr, &w); }).find("Null Pointer"), std::string::npos);
}

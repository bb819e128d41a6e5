/*
 * Plays films the tests write themselves, so the pictures, palette and sound levels to expect are
 * known in advance. A generated film goes to a file in the test's own directory, is opened again,
 * and is decoded into a buffer that must be named with SmackToBuffer before the first
 * SmackDoFrame; SmackNextFrame or SmackGoto then picks the frame to decode next. Time comes from a
 * clock the tests drive, so waits and sound positions come out the same on each run. Refusals are
 * read back from the captured debug output, which has to be cleared before the open being judged.
 * The blitter is checked separately on a four-pixel picture and needs no film.
 */
#include "platform/smack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dsound.h"
#include "platform/mmsystem.h"
#include "platform/sndmix.h"
#include "platform/win32.h"
#include "support/testutil.h"

namespace {

// A film whose frame n has pixel (x, y) = (x + 3y + n) % 7, except that a
// 2 x 2 block at (n % 10, 2) takes colour 200: successive frames differ
// everywhere, so a skipped frame that was not applied shows.
struct Fixture {
    uint32_t w, h, frames;
    // 256 colours of three bytes each.
    std::vector<uint8_t> pal = std::vector<uint8_t>(768);
    // One byte a pixel, row after row, with the frames back to back.
    std::vector<uint8_t> pix;
    Fixture(uint32_t w_, uint32_t h_, uint32_t n) : w(w_), h(h_), frames(n), pix(size_t(w_) * h_ * n) {
        // The third byte wraps at 256: colour 40 gets 280 - 256 = 24. The first byte alone already
        // tells the colours apart.
        for (int i = 0; i < 256; ++i)
            pal[i * 3] = uint8_t(i), pal[i * 3 + 1] = uint8_t(255 - i), pal[i * 3 + 2] = uint8_t(i * 7);
        for (uint32_t f = 0; f < n; ++f)
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) {
                    // Frame 3 has its block at x 3 and 4, rows 2 and 3; frame 12 is back at x 2
                    // and 3. In a film narrower than 11 pixels some frames show only part of the
                    // block, or none of it.
                    bool block = x >= f % 10 && x < f % 10 + 2 && y >= 2 && y < 4;
                    // At x 5, y 1, frame 2 the value is (5 + 3 + 2) % 7 = 3. The pattern stays
                    // within 0 to 6, so it can't be mistaken for the block's 200.
                    pix[(size_t(f) * h + y) * w + x] = block ? 200 : uint8_t((x + 3 * y + f) % 7);
                }
    }
    // Points into pix, so it lasts only as long as the Fixture; n must be below frames, which is
    // not checked.
    const uint8_t* frame(uint32_t n) const { return &pix[size_t(n) * w * h]; }
    bool write(const std::string& path) const {
        return SmackWriteFilm(path.c_str(), w, h, frames, 100, pal.data(), pix.data());
    }
};

class SmackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once and the test body is not run, but TearDown still
        // is.
        if (!SmackAvailable()) GTEST_SKIP() << "this build plays no films";
        PlatDebugClear();
        // The clock starts at 1000, the base for the 1100 expected in the wait test.
        PlatClockUseDriven(1000, 0);
    }
    void TearDown() override { PlatClockUseReal(); }
    // googletest builds a new fixture object for each test, so tests can reuse a file name without
    // meeting each other's films.
    TempDir dir;
};

TEST_F(SmackTest, FramesPaletteAndChangedAreaComeBackAsWritten) {
    // Twelve frames take the block past its last position, 9, and back to column 0.
    Fixture fx(16, 8, 12);
    std::string path = dir.file("f.smk");
    ASSERT_TRUE(fx.write(path));
    Smack* smk = SmackOpen(path.c_str(), 0, -1);
    ASSERT_NE(smk, nullptr);
    EXPECT_EQ(smk->Width, 16u);
    EXPECT_EQ(smk->Height, 8u);
    EXPECT_EQ(smk->Frames, 12u);
    EXPECT_EQ(smk->MsPerFrame, 100u);
    std::vector<uint8_t> buf(16 * 8);
    SmackToBuffer(smk, 0, 0, 16, 8, buf.data(), 0);
    for (uint32_t n = 0; n < 12; ++n) {
        ASSERT_EQ(smk->FrameNum, n);
        ASSERT_EQ(SmackDoFrame(smk), 0u);
        ASSERT_EQ(std::memcmp(buf.data(), fx.frame(n), buf.size()), 0) << "frame " << n;
        // The film has a single palette, so only the first frame may announce one.
        EXPECT_EQ(smk->NewPalette, n == 0 ? 1u : 0u);
        if (n == 0) {
            EXPECT_EQ(std::memcmp(smk->Palette, fx.pal.data(), 768), 0);
        }
        ASSERT_NE(SmackToBufferRect(smk, 0), 0u);
        // The LastRect fields are read after this second call, so a call that returns 0 must also
        // leave them as the first one set them.
        EXPECT_EQ(SmackToBufferRect(smk, 0), 0u) << "one rectangle a frame";
        EXPECT_EQ(smk->LastRectx * 100 + smk->LastRecty * 10, 0u);  // the pattern changes everywhere
        EXPECT_EQ(smk->LastRectw, 16u);
        EXPECT_EQ(smk->LastRecth, 8u);
        SmackNextFrame(smk);
    }
    EXPECT_EQ(smk->FrameNum, 0u) << "wraps after the last frame";
    SmackClose(smk);
}

TEST_F(SmackTest, JumpsAndRewindsEqualPlayingThrough) {
    Fixture fx(12, 6, 50);
    // Without an extension in the name, the film has to be recognised by its contents.
    std::string path = dir.file("no_extension");
    ASSERT_TRUE(fx.write(path));
    Smack* smk = SmackOpen(path.c_str(), 0, -1);
    ASSERT_NE(smk, nullptr);
    std::vector<uint8_t> buf(12 * 6);
    SmackToBuffer(smk, 0, 0, 12, 6, buf.data(), 0);
    // In turn: a jump ahead, a single step, a jump back, the last frame, a rewind, and a target
    // past the end, which must land on frame 49.
    for (uint32_t target : {30u, 31u, 5u, 49u, 0u, 1000u}) {
        SmackGoto(smk, target);
        uint32_t expect = target >= 50 ? 49 : target;
        ASSERT_EQ(SmackDoFrame(smk), 0u);
        // The pattern repeats every 7 frames and the block every 10, so pictures recur only after
        // 70: within these 50 no wrong frame can pass for the right one.
        EXPECT_EQ(std::memcmp(buf.data(), fx.frame(expect), buf.size()), 0) << "frame " << target;
    }
    SmackClose(smk);
}

TEST_F(SmackTest, WaitMovesTheDrivenClockToTheNextFrame) {
    Fixture fx(4, 4, 3);
    std::string path = dir.file("w.smk");
    ASSERT_TRUE(fx.write(path));
    Smack* smk = SmackOpen(path.c_str(), 0, -1);
    ASSERT_NE(smk, nullptr);
    std::vector<uint8_t> buf(16);
    SmackToBuffer(smk, 0, 0, 4, 4, buf.data(), 0);
    // The first frame is due at once, so there is nothing to wait for.
    EXPECT_EQ(SmackWait(smk), 0u);
    ASSERT_EQ(SmackDoFrame(smk), 0u);
    // A result of 1 means the frame was not yet due. The call itself moves the driven clock on by
    // one frame, from 1000 to 1100, which is why the next wait returns 0.
    EXPECT_EQ(SmackWait(smk), 1u);
    EXPECT_EQ(timeGetTime(), 1100u);
    EXPECT_EQ(SmackWait(smk), 0u);
    SmackClose(smk);
}

TEST_F(SmackTest, BadFilmsOpenAsNullNamingTheFile) {
    Fixture good(8, 8, 4);
    ASSERT_TRUE(good.write(dir.file("good.smk")));
    std::string film = ReadFile(dir.file("good.smk"));
    WriteFile(dir.file("garbage.smk"), std::string(4000, '\x5a'));
    WriteFile(dir.file("empty.smk"), "");
    WriteFile(dir.file("cut.smk"), film.substr(0, 40));
    // Each film is too large in one direction only, so the width and the height limit are tested
    // apart. Writing them succeeds; it is the open that must refuse.
    Fixture wide(641, 2, 1), tall(2, 481, 1);
    ASSERT_TRUE(wide.write(dir.file("wide.smk")));
    ASSERT_TRUE(tall.write(dir.file("tall.smk")));
    for (const char* name : {"missing.smk", "garbage.smk", "empty.smk", "cut.smk", "wide.smk", "tall.smk"}) {
        // Cleared for each file, so that a name found below was reported by this open.
        PlatDebugClear();
        Smack* smk = SmackOpen(dir.file(name).c_str(), 0, -1);
        EXPECT_EQ(smk, nullptr) << name;
        // smk is null here when the test passes, so closing null must do no harm.
        SmackClose(smk);
        EXPECT_NE(PlatDebugCapture().find(name), std::string::npos) << name << ": " << PlatDebugCapture();
    }
}

// An animated picture of one-pixel frames, 100 ms apart: the cheapest film
// with many frames (each frame is a few bytes, nothing to encode).
std::string OnePixelFrames(uint32_t frames) {
    // The length is given because the text holds zero bytes, at the first of which a plain C
    // string would end.
    std::string g("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
    g += std::string("\x00\x00\x00\xff\xff\xff", 6);  // two colours
    // 23 is 8 + 10 + 5, the lengths of the three pieces, and must be changed along with them.
    const std::string frame(
        "\x21\xf9\x04\x00\x0a\x00\x00\x00"          // 10 hundredths of a second
        "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"  // the whole picture
        "\x02\x02\x44\x01\x00",                     // clear, colour 0, end
        23);
    for (uint32_t n = 0; n < frames; ++n) g += frame;
    return g + "\x3b";
}

TEST_F(SmackTest, TenThousandFramesOpenAndOneMoreIsRefused) {
    // The limit is a count of frames, taken at open without decoding them.
    for (uint32_t frames : {kSmackMaxFrames, kSmackMaxFrames + 1}) {
        const std::string name = "long" + std::to_string(frames) + ".smk";
        WriteFile(dir.file(name), OnePixelFrames(frames));
        PlatDebugClear();
        Smack* smk = SmackOpen(dir.file(name).c_str(), 0, -1);
        if (frames == kSmackMaxFrames) {
            ASSERT_NE(smk, nullptr) << PlatDebugCapture();
            EXPECT_EQ(smk->Frames, kSmackMaxFrames);
            EXPECT_EQ(smk->MsPerFrame, 100u);
        } else {
            EXPECT_EQ(smk, nullptr);
            EXPECT_NE(PlatDebugCapture().find(name), std::string::npos) << PlatDebugCapture();
        }
        SmackClose(smk);
    }
}

TEST_F(SmackTest, TheSameFramesWriteTheSameFile) {
    Fixture fx(10, 6, 5);
    ASSERT_TRUE(fx.write(dir.file("a.smk")));
    ASSERT_TRUE(fx.write(dir.file("b.smk")));
    const std::string a = ReadFile(dir.file("a.smk"));
    // Two failed reads could also compare equal, so the film is first shown to have contents.
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == ReadFile(dir.file("b.smk")));
}

// What the mixer made, as interleaved stereo.
struct SoundCapture : MixSink {
    std::vector<int16_t> samples;
    // n counts frames, not samples: 10 stereo frames append 20 values.
    void Write(const int16_t* f, uint32_t n, const MixFormat& fm) override {
        samples.insert(samples.end(), f, f + n * fm.channels);
    }
    // Sound in the old format is dropped, since Recent would otherwise measure two formats as one.
    void FormatChanged(const MixFormat&) override { samples.clear(); }
    // The left channel's level over the last `frames` frames mixed.
    int Recent(size_t frames) const {
        int p = 0;
        // The start stops at 0 instead of wrapping below it: with 1000 frames held and 441 asked
        // for it is 559, with 300 held it is 0. With nothing captured the result is 0.
        for (size_t i = samples.size() / 2 > frames ? samples.size() / 2 - frames : 0; i < samples.size() / 2; ++i)
            p = std::max(p, std::abs(int(samples[2 * i])));
        return p;
    }
};

TEST_F(SmackTest, AFilmOpenedWithItsTracksPlaysItsSoundFromTheFrameShown) {
    PlatDSoundReset();
    IDirectSound* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    // DirectSound lets a program set the primary buffer's format only above the normal cooperative
    // level.
    ASSERT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_EXCLUSIVE), DS_OK);
    IDirectSoundBuffer* primary = nullptr;
    // A primary buffer is described with no size and no format; its format is set by SetFormat
    // afterwards.
    DSBUFFERDESC pd{sizeof pd, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    ASSERT_EQ(ds->CreateSoundBuffer(&pd, &primary, nullptr), DS_OK);
    WAVEFORMATEX pf{WAVE_FORMAT_PCM, 2, 22050, 22050 * 4, 4, 16, 0};
    ASSERT_EQ(primary->SetFormat(&pf), DS_OK);
    SoundCapture cap;
    SndMixSetSink(&cap);

    // Five frames of 100 ms; during frame k the sound holds level 1000 (k + 1).
    Fixture fx(4, 4, 5);
    // 11025 samples are half a second, 2205 for each of the five 100 ms frames.
    std::vector<int16_t> pcm(22050 / 2);
    // Sample 2204 is still 1000, sample 2205 is 2000, and the last, 11024, is 5000.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(1000 * (i / 2205 + 1));
    const SmackFilmSound sound{pcm.data(), uint32_t(pcm.size()), 22050, 1};
    const std::string path = dir.file("s.smk");
    ASSERT_TRUE(
        SmackWriteFilmWithSound(path.c_str(), fx.w, fx.h, fx.frames, 100, fx.pal.data(), fx.pix.data(), &sound));
    SmackSoundUseDirectSound(ds);
    std::vector<uint8_t> buf(16);
    auto heard = [&](Smack* smk, uint32_t frame) {
        SmackGoto(smk, frame);
        EXPECT_EQ(SmackDoFrame(smk), 0u);
        // 60 ms stays inside the 100 ms frame, and the 441 frames measured are the last 20 ms of
        // it. For frame 3 that is 340 to 360 ms into the film, well within the stretch at level
        // 4000.
        PlatClockAdvance(60);
        PlatDSoundPump();
        return cap.Recent(441);
    };
    // Opened without its tracks: silent.
    Smack* quiet = SmackOpen(path.c_str(), 0, -1);
    ASSERT_NE(quiet, nullptr);
    SmackToBuffer(quiet, 0, 0, 4, 4, buf.data(), 0);
    EXPECT_EQ(heard(quiet, 0), 0);
    SmackClose(quiet);
    // With them: the sound of the frame shown, from the start and after a jump.
    Smack* smk = SmackOpen(path.c_str(), SMACKTRACKS, -1);
    ASSERT_NE(smk, nullptr);
    SmackToBuffer(smk, 0, 0, 4, 4, buf.data(), 0);
    EXPECT_NEAR(heard(smk, 0), 1000, 20);
    EXPECT_NEAR(heard(smk, 3), 4000, 40);
    EXPECT_NEAR(heard(smk, 0), 1000, 20) << "a rewind starts the sound again";
    SmackClose(smk);
    // The primary buffer is still held at this point, so the count must leave it out.
    EXPECT_EQ(PlatDSoundLiveBuffers(), 0) << "closing the film frees its sound";

    SmackSoundUseDirectSound(nullptr);
    // cap is a local, so the mixer must let go of it before the test returns.
    SndMixSetSink(nullptr);
    primary->Release();
    // 0 shows that this was the last reference: neither the film player nor a buffer still holds
    // the device.
    EXPECT_EQ(ds->Release(), 0u);
    PlatDSoundReset();
}

TEST_F(SmackTest, DamagedFrameEndsTheFilmThere) {
    Fixture fx(32, 32, 6);
    std::string path = dir.file("d.smk");
    ASSERT_TRUE(fx.write(path));
    std::string film = ReadFile(path);
    // Damage the last third of the file (the later frames' pictures).
    for (size_t i = film.size() * 2 / 3; i < film.size(); i += 3) film[i] = char(film[i] ^ 0xA5);
    WriteFile(path, film);
    Smack* smk = SmackOpen(path.c_str(), 0, -1);
    if (!smk) return;  // damage reached the container: refused at open, also fine
    // The 64 bytes after the picture are a guard: the decoder is told of 32 rows only, so they
    // must keep 0xEE.
    std::vector<uint8_t> buf(32 * 32 + 64, 0xEE);
    SmackToBuffer(smk, 0, 0, 32, 32, buf.data(), 0);
    bool ended = false;
    for (uint32_t n = 0; n < smk->Frames && !ended; ++n) {
        ended = SmackDoFrame(smk) != 0;
        SmackNextFrame(smk);
    }
    for (size_t i = 32 * 32; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE) << "written past the buffer";
    // Decoding may also get through the damage; only a film that stopped early has to be named in
    // the debug output.
    if (ended) {
        EXPECT_NE(PlatDebugCapture().find("d.smk"), std::string::npos);
    }
    SmackClose(smk);
}

// A plain TEST, without the SmackTest fixture, so it also runs in a build that plays no films.
TEST(SmackBlitTest, NormalAndDoubledPlacement) {
    uint8_t pal[768] = {};
    pal[3 * 1 + 0] = 255;  // colour 1 red
    pal[3 * 2 + 2] = 255;  // colour 2 blue
    const uint8_t film[2 * 2] = {1, 2, 2, 1};
    for (uint32_t flags : {SMACKBLIT1X, SMACKBLIT2XINTERLACE}) {
        // 0x1234 is neither of the two colours drawn, so a pixel that still holds it was not
        // written.
        std::vector<uint16_t> dest(8 * 6, 0x1234);
        SmackBuf* b = SmackBlitOpen(flags);
        SmackBlitSetFlags(b, SMACKSURFACE565 | flags);
        SmackBlitSetPalette(b, pal, 0);
        // The target pitch is in bytes, 8 pixels of 2 bytes; the film's is 2, one byte a pixel.
        SmackBlit(b, dest.data(), 8 * 2, 1, 1, film, 2, 0, 0, 2, 2);
        SmackBlitClose(b);
        auto at = [&](int x, int y) { return dest[size_t(y) * 8 + x]; };
        if (flags == SMACKBLIT1X) {
            // In 5-6-5 form full red fills the top five bits, 0xF800, and full blue the low five,
            // 0x001F.
            EXPECT_EQ(at(1, 1), 0xF800);
            EXPECT_EQ(at(2, 1), 0x001F);
            EXPECT_EQ(at(1, 2), 0x001F);
            EXPECT_EQ(at(0, 1), 0x1234);
            EXPECT_EQ(at(3, 1), 0x1234);
        } else {
            // film (x, y) drawn at (2(1 + x), 2(1 + y)) and the pixel right of it
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x) {
                    // Film pixel (1, 1) is colour 1, so red is expected at (4, 4) and (5, 4),
                    // while row 5, the last of the target, keeps 0x1234.
                    uint16_t c = film[y * 2 + x] == 1 ? 0xF800 : 0x001F;
                    EXPECT_EQ(at(2 + 2 * x, 2 + 2 * y), c);
                    EXPECT_EQ(at(3 + 2 * x, 2 + 2 * y), c);
                    EXPECT_EQ(at(2 + 2 * x, 3 + 2 * y), 0x1234) << "odd lines untouched";
                }
        }
    }
}

}  // namespace

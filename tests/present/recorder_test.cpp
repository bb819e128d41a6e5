// The replay recorder: the ring and its header, playback forwards, back and
// held on the newest frame, replay mode, the length checks, and saving and
// loading recordings, damaged ones included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/imcode_internal.h"
#include "engine/recorder.h"
#include "engine/timer.h"
#include "platform/win32.h"
#include "support/catch_fatal.h"
#include "support/testutil.h"

namespace {

// What the handlers saw, in order: type 1 carries a frame number.
std::vector<int32_t> gSeen;
// memcpy reads the number at any alignment: in the ring a record's data follows a one-byte type,
// so it need not sit on an int32_t boundary.
void NumberHandler(void* object) {
    int32_t v;
    std::memcpy(&v, object, sizeof v);
    gSeen.push_back(v);
}
int32_t gUserBlockSeen = 0;
void UserBlockHandler(void*) { ++gUserBlockSeen; }
// A check of the numbered records: numbers up to 1000 are sound (at load),
// and a scene that cannot show number 13.
const char* NumberLoadCheck(const void* object, const void*) {
    int32_t v;
    std::memcpy(&v, object, sizeof v);
    return v <= 1000 ? nullptr : "a number past 1000";
}
const char* NumberSceneCheck(const void* object, const void*) {
    int32_t v;
    std::memcpy(&v, object, sizeof v);
    return v != 13 ? nullptr : "no thirteen here";
}

// Works on the recorder's globals with two types: 0, the 5304-byte user block of a saved file, and
// 1, an 8-byte numbered record. RecInit keeps these registrations, so a test can empty the ring
// midway and record on.
class RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No registration from another test may linger: some tests count on types 6 and 7 having
        // no entry.
        std::memset(ObjectTable, 0, sizeof ObjectTable);
        RecRegisterType(0, nullptr, 5304);
        RecRegisterType(1, NumberHandler, 8);
        RecInit();
        gSeen.clear();
        gUserBlockSeen = 0;
        FrameMs = 20.0f;
    }
    void TearDown() override {
        RecInit();
        std::memset(ObjectTable, 0, sizeof ObjectTable);
    }

    // A frame as the match writes it: its time, then one numbered record.
    static void Frame(int32_t n) {
        // The time takes 5 bytes, the record 9 and the marker 1, so a frame is 15 bytes. Tests
        // that damage bytes rely on this order: the record's type is at byte 5 of the frame and
        // its number at bytes 6 to 9.
        RecWriteFrameTime();
        int32_t rec[2] = {n, 0};
        RecWriteObject(rec, 1);
        RecBeginFrame();
    }
    static void Record(int32_t from, int32_t to) {
        // RecStart keeps the frames already in the ring, so a second call adds to them. Recording
        // is still on at the end.
        RecStart();
        for (int32_t n = from; n <= to; ++n) Frame(n);
    }
    // The number of the frame the next RecPlayFrame shows.
    static int32_t PlayOne() {
        // Cleared so that a frame which reaches no handler gives -1 and not the number seen
        // before.
        gSeen.clear();
        RecPlayFrame(1);
        return gSeen.empty() ? -1 : gSeen.back();
    }
    // Works on its own copy, so the image stays whole and calls can be nested to change two bytes;
    // the position must lie inside the string.
    static std::string Byte(std::string s, size_t at, uint8_t v) {
        s[at] = char(v);
        return s;
    }
    static std::string Dir() {
        static TempDir dir;
        return dir.path();
    }
};

TEST_F(RecorderTest, TheRingKeepsTheLast300Frames) {
    EXPECT_EQ(Rec.FrameLength, -1);
    Record(1, 299);
    EXPECT_EQ(Rec.FrameLength, 15);  // 5 + 9 + the marker
    EXPECT_EQ(Rec.FirstFrame, 0);
    EXPECT_EQ(Rec.FrameCount, 299);
    Frame(300);
    // After 300 closes the oldest is the next to be written: slot 0.
    EXPECT_EQ(Rec.FrameCount, 300);
    EXPECT_EQ(FrameIndex, 0);
    EXPECT_EQ(Rec.FirstFrame, FrameIndex);
    // Frame n goes to slot (n - 1) % 300, so 301 overwrites frame 1 in slot 0 and the oldest left
    // is frame 2 in slot 1.
    Frame(301);
    EXPECT_EQ(Rec.FirstFrame, 1);
    EXPECT_EQ(FrameIndex, 1);
    EXPECT_EQ(RecordBuffer[Rec.FrameLength - 1], REC_END_OF_FRAME);
}

TEST_F(RecorderTest, PlaybackRunsOldestToNewestAndHolds) {
    // 40 frames leave the ring unwrapped; 345 wrap it, and the oldest left is 345 - 299 = 46.
    for (const int32_t frames : {40, 345}) {
        RecInit();
        Record(1, frames);
        RecStop();
        RecSetReplayMode(1);
        const int32_t oldest = frames > 300 ? frames - 299 : 1;
        EXPECT_EQ(RecPosition(nullptr), 0);
        for (int32_t n = oldest; n <= frames; ++n) {
            ASSERT_EQ(PlayOne(), n) << frames;
            EXPECT_EQ(ReplayEnded, 0);
        }
        EXPECT_EQ(RecAtLastFrame(), 1);
        // Past the newest: it shows again and the replay has ended.
        EXPECT_EQ(PlayOne(), frames);
        EXPECT_EQ(ReplayEnded, 1);
        EXPECT_EQ(RecPlayStep(), 0);
        EXPECT_EQ(ReplayFrameMs, 20.0f);
        RecSetReplayMode(0);
    }
}

TEST_F(RecorderTest, SteppingBackStopsAtTheOldestFrame) {
    Record(1, 10);
    RecStop();
    RecSetReplayMode(1);
    EXPECT_EQ(RecStepBack(), 0) << "already at the oldest";
    EXPECT_EQ(Head, 0);
    for (int32_t n = 1; n <= 5; ++n) PlayOne();
    // Backwards: two steps before each frame.
    EXPECT_EQ(RecStepBack(), 1);
    EXPECT_EQ(RecStepBack(), 1);
    // After five frames the next was 6. One step back would show 5 again; the second reaches 4,
    // whose position counted from 0 is 3.
    EXPECT_EQ(PlayOne(), 4);
    int32_t count = 0;
    EXPECT_EQ(RecPosition(&count), 3);
    EXPECT_EQ(count, 10);
    while (RecStepBack()) {
    }
    EXPECT_EQ(FrameIndex, Rec.FirstFrame);
    EXPECT_EQ(Head, 0);
    EXPECT_EQ(PlayOne(), 1);
}

TEST_F(RecorderTest, ReplayModeKeepsTheFirstSavedPosition) {
    Record(1, 12);
    // Writing and playing share Head and FrameIndex, so leaving replay mode has to put them back.
    // Were they saved anew on the second entry, recording would go on from slot 2 and overwrite
    // frame 3.
    const int32_t head = Head, index = FrameIndex;
    RecSetReplayMode(1);
    PlayOne();
    PlayOne();
    RecSetReplayMode(1);  // entered again: the saved position stays
    RecSetReplayMode(0);
    EXPECT_EQ(Head, head);
    EXPECT_EQ(FrameIndex, index);
    RecSetReplayMode(0);  // not in replay mode: nothing to restore
    EXPECT_EQ(Head, head);
    // Recording goes on as if nothing had been played.
    Frame(13);
    EXPECT_EQ(Rec.FrameCount, 13);
    // In replay mode no frame time is written.
    RecSetReplayMode(1);
    const int32_t before = Head;
    RecWriteFrameTime();
    EXPECT_EQ(Head, before);
    RecSeekNewest();
    EXPECT_EQ(FrameIndex, 13);
}

TEST_F(RecorderTest, FramesOfAnotherLengthAndOverrunsAreFatal) {
    Record(1, 2);
    std::string log = CatchFatal([] {
        // Two numbered records and no time take 18 bytes before the marker, which cannot match the
        // 15-byte frames already recorded.
        int32_t rec[2] = {0, 0};
        RecWriteObject(rec, 1);
        RecWriteObject(rec, 1);
        RecBeginFrame();
    });
    EXPECT_NE(log.find("(Head-CurrFrame)==Rec.FrameLength"), std::string::npos) << log;
    EXPECT_NE(log.find("Maximum Recorder Memory exceeded"), std::string::npos);

    RecInit();
    RecStart();
    log = CatchFatal([] {
        int32_t rec[2] = {0, 0};
        // No frame is closed, so one frame grows by 9 bytes a record and overruns the buffer long
        // before the loop ends.
        for (int32_t i = 0; i < L_RECORD_BUFFER; ++i) RecWriteObject(rec, 1);
    });
    EXPECT_NE(log.find("Head+ObjectTable[type].dim+1<=L_RECORD_BUFFER"), std::string::npos) << log;
    EXPECT_NE(log.find("Maximum Recorder Memory exceeded"), std::string::npos);
    RecInit();
}

TEST_F(RecorderTest, AWrittenCopyCanChangeUntilTheFrameCloses) {
    RecStart();
    int32_t rec[2] = {7, 0};
    auto* copy = static_cast<int32_t*>(RecWriteObject(rec, 1));
    ASSERT_NE(copy, rec);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % alignof(float), 0u);
    copy[0] = 9;
    RecBeginFrame();
    RecStop();
    RecSetReplayMode(1);
    EXPECT_EQ(PlayOne(), 9);
    // Not recording: the object itself.
    EXPECT_EQ(RecWriteObject(rec, 1), rec);
}

TEST_F(RecorderTest, ABadFrameTimePlaysAsTheLongestFrame) {
    const float cases[] = {-1.0f, 250.0f, std::nanf(""), 40.0f};
    for (const float ms : cases) {
        // Replay starts at the oldest frame, so without an empty ring each round would show the
        // first case's time again.
        RecInit();
        RecStart();
        FrameMs = ms;
        RecWriteFrameTime();
        RecBeginFrame();
        RecSetReplayMode(1);
        RecPlayFrame(1);
        // Of the four only 40 is kept; the others come back as 100. NaN fails every ordered
        // comparison, so a plain test for too small or too large would let it through.
        EXPECT_EQ(ReplayFrameMs, ms == 40.0f ? 40.0f : 100.0f) << ms;
    }
}

TEST_F(RecorderTest, AnUnregisteredTypeEndsAFrame) {
    Record(1, 3);
    RecStop();
    // Frame 2's record becomes type 7, which nothing registered.
    RecordBuffer[Rec.FrameLength + 5] = 7;
    RecSetReplayMode(1);
    EXPECT_EQ(PlayOne(), 1);
    EXPECT_EQ(PlayOne(), -1);
    // Playback moves on by the fixed frame length, so a frame cut short does not shift the one
    // after it.
    EXPECT_EQ(PlayOne(), 3);
}

TEST_F(RecorderTest, SavedRecordingsLoadBackFrameForFrame) {
    std::vector<uint8_t> user(5304);
    for (size_t i = 0; i < user.size(); ++i) user[i] = uint8_t(i * 7);

    // Nothing recorded: the header and the user block.
    const std::string empty = Dir() + "/empty.rec";
    ASSERT_EQ(RecSaveToPath(empty.c_str(), user.data()), 1);
    EXPECT_EQ(ReadFile(empty).size(), 5316u);

    Record(1, 345);  // wrapped
    const std::string path = Dir() + "/ring.rec";
    ASSERT_EQ(RecSaveToPath(path.c_str(), user.data()), 1);
    const std::string image = ReadFile(path);
    // The slots are written as they lie, not unrolled; the header's first frame, slot 45 here,
    // tells the loader where the oldest one is.
    ASSERT_EQ(image.size(), 12u + 5304u + size_t(Rec.FrameLength) * 300u);
    EXPECT_EQ(std::memcmp(image.data() + 5316, RecordBuffer, size_t(Rec.FrameLength) * 300), 0)
        << "ring slots in slot order";
    const RecHeader saved = Rec;

    // Emptied so that what plays below can come only from the file. Type 0 now gets a handler,
    // because loading passes the user block to it once.
    RecInit();
    RecRegisterType(0, UserBlockHandler, 5304);
    std::vector<uint8_t> back(5304, 0);
    ASSERT_EQ(RecLoadFromPath(path.c_str(), back.data()), 1);
    EXPECT_EQ(back, user);
    EXPECT_EQ(gUserBlockSeen, 1);
    EXPECT_EQ(Rec.FirstFrame, saved.FirstFrame);
    EXPECT_EQ(Rec.FrameCount, 300);
    EXPECT_EQ(FrameIndex, Rec.FirstFrame) << "rewound";
    RecSetReplayMode(1);
    for (int32_t n = 46; n <= 345; ++n) ASSERT_EQ(PlayOne(), n);
    EXPECT_EQ(PlayOne(), 345);
    EXPECT_EQ(ReplayEnded, 1);

    EXPECT_EQ(RecLoadFromPath((Dir() + "/missing.rec").c_str(), back.data()), 0);
    EXPECT_EQ(RecSave(nullptr, user.data()), 0);
    EXPECT_EQ(RecLoad(nullptr, back.data()), 0);
}

TEST_F(RecorderTest, ADamagedRecordingIsRefusedAndLeavesTheRecorderIdle) {
    Record(1, 20);
    const std::string good = Dir() + "/good.rec";
    ASSERT_EQ(RecSaveToPath(good.c_str(), nullptr), 1);
    const std::string image = ReadFile(good);
    auto word = [](int32_t v) {
        std::string w(4, '\0');
        for (int i = 0; i < 4; ++i) w[i] = char(uint32_t(v) >> (8 * i));
        return w;
    };
    struct Case {
        const char* what;
        std::string file;
    };
    // The header's three words are the first frame at byte 0, the count at 4 and the length at 8;
    // the user block follows at 12. A record turned into type 0 claims 5304 bytes and so runs past
    // its frame. In the last case frame 7 holds number 8, and 0x13 in its second and third bytes
    // makes that 1250056, beyond the 1000 NumberLoadCheck allows.
    const Case cases[] = {
        {"short header", image.substr(0, 7)},
        {"count 301", word(0) + word(301) + image.substr(8)},
        {"count -1", word(0) + word(-1) + image.substr(8)},
        {"length 0", image.substr(0, 8) + word(0) + image.substr(12)},
        {"length 342", image.substr(0, 8) + word(342) + image.substr(12)},
        {"length -1 with frames", image.substr(0, 8) + word(-1) + image.substr(12)},
        {"first frame before the wrap", word(3) + image.substr(4)},
        {"first frame 300", word(300) + word(300) + image.substr(8)},
        {"short user block", image.substr(0, 100)},
        {"short frames", image.substr(0, image.size() - 1)},
        // Frames of 15 bytes from byte 5316: the frame time, the number, the
        // marker.
        {"no marker", Byte(image, 5316 + 3 * 15 + 14, 0)},
        {"a type nothing registered", Byte(image, 5316 + 4 * 15 + 5, 6)},
        {"a record past the marker", Byte(image, 5316 + 4 * 15 + 5, 0)},
        {"types out of frame 0's order", Byte(image, 5316 + 2 * 15, 1)},
        {"a record its load check refuses", Byte(Byte(image, 5316 + 7 * 15 + 7, 0x13), 5316 + 7 * 15 + 8, 0x13)},
    };
    RecRegisterCheck(1, NumberLoadCheck, nullptr);
    for (const Case& c : cases) {
        // Gives the refused load something to wipe: recording is on and the ring holds frames, yet
        // both must be gone afterwards.
        Record(1, 5);
        const std::string bad = Dir() + "/bad.rec";
        WriteFile(bad, c.file);
        std::vector<uint8_t> user(5304, 0xAB);
        PlatDebugClear();
        EXPECT_EQ(RecLoadFromPath(bad.c_str(), user.data()), 0) << c.what;
        EXPECT_NE(PlatDebugCapture().find("RecLoad"), std::string::npos) << c.what;
        EXPECT_EQ(Recording, 0);
        EXPECT_EQ(Rec.FrameLength, -1) << c.what;
        EXPECT_EQ(Rec.FrameCount, 0);
        EXPECT_EQ(user[0], 0xAB) << "the user block is untouched";
        // A refused recording plays nothing.
        RecSetReplayMode(1);
        EXPECT_EQ(PlayOne(), -1);
        EXPECT_EQ(RecPlayStep(), 0);
        EXPECT_EQ(RecStepBack(), 0);
        RecSetReplayMode(0);
    }
}

// A recording the scene cannot show is dropped when replay mode starts, with
// a line saying why: the handlers are never called on it.
TEST_F(RecorderTest, ARecordingTheSceneCannotShowIsDroppedOnEnteringReplay) {
    RecRegisterCheck(1, nullptr, NumberSceneCheck);
    Record(1, 12);
    RecStop();
    RecSetReplayMode(1);
    EXPECT_EQ(PlayOne(), 1) << "twelve numbers fit";
    RecSetReplayMode(0);
    // Adds to the twelve frames already there, so number 13 lands in frame 12 counted from 0. Its
    // record follows the 5-byte time, hence "frame 12 at byte 5" in the report.
    RecStart();
    Frame(13);
    RecStop();
    PlatDebugClear();
    RecSetReplayMode(1);
    EXPECT_NE(PlatDebugCapture().find("does not fit the scene: frame 12 at byte 5: no thirteen here"),
              std::string::npos)
        << PlatDebugCapture();
    EXPECT_EQ(Rec.FrameCount, 0);
    EXPECT_EQ(PlayOne(), -1);
    EXPECT_EQ(RecPlayStep(), 0);
    RecSetReplayMode(0);
}

}  // namespace

// The replay recorder. Frames of typed object records go into one fixed
// ring of 300 frames; every frame has the length of the first, so a frame's
// place follows from its index alone.
//
// Records sit in the buffer at any byte offset (a type byte before each), so
// the handlers and the writers never touch the buffer through a typed
// pointer: a frame's records are handed out as aligned copies. A written
// record's copy goes back into the buffer when the frame closes (the head
// turn changes it after it was written); a played record's copy stays valid
// until the next frame is played.
#include <cmath>
#include <cstring>
#include <string>

#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/imcode_internal.h"
#include "engine/recorder.h"
#include "engine/timer.h"
#include "platform/platfile.h"
#include "platform/win32.h"

RecObjectType ObjectTable[REC_MAX_TYPES];
RecHeader Rec = {0, 0, -1};
uint8_t RecordBuffer[L_RECORD_BUFFER];
int32_t Head = 0, FrameIndex = 0;
// Byte offset of the current frame's start.
static int32_t CurrFrame = 0;
int32_t Recording = 0, ReplayEnded = 0;
static int32_t RecStopPending = 0;
float ReplayFrameMs = 0.0f;

namespace {

constexpr const char* kMemory = "Maximum Recorder Memory exceeded";
constexpr int32_t kLastFrame = REC_RING_FRAMES - 1;

// The saved recording position while a replay plays.
int32_t SavedHead = 0, SavedCurrFrame = 0, SavedFrameIndex = 0;

// Each type's record checks: at load, and against the scene loaded now.
RecRecordCheck LoadChecks[REC_MAX_TYPES], SceneChecks[REC_MAX_TYPES];

// Walks count frames of length bytes and hands each record to its type's
// check from checks (when it has one); "" or the first fault. Strict (a
// saved recording): every frame is whole records of registered types in
// frame 0's order, then its marker. Otherwise a frame ends where playback
// ends it (AtFrameEnd): at a byte that names no type, or a record that would
// reach its last byte.
std::string WalkFrames(const uint8_t* frames, int32_t count, int32_t length, const RecRecordCheck* checks,
                       bool strict) {
    if (count <= 0 || length <= 0) return "";
    if (length > REC_MAX_FRAME_LENGTH) return "frames of " + std::to_string(length) + " bytes";
    // The checks read aligned copies; no record is longer than a frame.
    alignas(16) uint8_t record[REC_MAX_FRAME_LENGTH];
    alignas(16) uint8_t first[REC_MAX_FRAME_LENGTH];
    for (int32_t k = 0; k < count; ++k) {
        const uint8_t* frame = frames + size_t(k) * size_t(length);
        if (strict && frame[length - 1] != REC_END_OF_FRAME)
            return "frame " + std::to_string(k) + " does not end with its marker";
        for (int32_t at = 0; at < length - 1;) {
            const auto fault = [&](const std::string& why) {
                return "frame " + std::to_string(k) + " at byte " + std::to_string(at) + ": " + why;
            };
            const uint8_t type = frame[at];
            const int32_t dim = type < REC_MAX_TYPES ? ObjectTable[type].dim : 0;
            if (!strict && (dim <= 0 || at + 1 + dim > length - 1)) break;
            if (dim <= 0) return fault(std::to_string(type) + " names no record type");
            if (at + 1 + dim > length - 1)
                return fault("a record of type " + std::to_string(type) + " runs past the marker");
            // Frame 0 was walked whole first: the same types so far put this
            // record where frame 0 has one.
            if (strict && frames[at] != type)
                return fault("type " + std::to_string(type) + " where frame 0 has " + std::to_string(frames[at]));
            if (const RecRecordCheck check = checks[type]) {
                std::memcpy(record, frame + at + 1, size_t(dim));
                std::memcpy(first, frames + at + 1, size_t(dim));
                if (const char* why = check(record, first)) return fault(why);
            }
            at += 1 + dim;
        }
    }
    return "";
}

// Aligned copies of one frame's records.
class RecordCopies {
public:
    void Clear() {
        count_ = 0;
        used_ = 0;
    }
    // A copy of dim bytes at buffer offset pos; null when the frame holds
    // more than the copies have room for.
    void* Take(int32_t pos, int32_t dim) {
        const int32_t size = (dim + 15) & ~15;
        if (count_ >= kMaxRecords || used_ + size > kBytes) return nullptr;
        void* copy = bytes_ + used_;
        std::memcpy(copy, RecordBuffer + pos, size_t(dim));
        pos_[count_] = pos;
        dim_[count_] = dim;
        offset_[count_] = used_;
        ++count_;
        used_ += size;
        return copy;
    }
    // Every copy back into the buffer.
    void WriteBack() {
        for (int32_t i = 0; i < count_; ++i) std::memcpy(RecordBuffer + pos_[i], bytes_ + offset_[i], size_t(dim_[i]));
        Clear();
    }

private:
    // A frame of 300 in the buffer holds at most 341 bytes, 68 records.
    static constexpr int32_t kMaxRecords = 128;
    static constexpr int32_t kBytes = 4096;
    alignas(16) uint8_t bytes_[kBytes];
    int32_t pos_[kMaxRecords], dim_[kMaxRecords], offset_[kMaxRecords];
    int32_t count_ = 0, used_ = 0;
};
RecordCopies Written, Played;

[[noreturn]] void ImcodeFail(const char* expression, int line) {
    FatalError(expression, "imcode", line, kMemory, nullptr);
}

// Type 5: the recorded frame time. A time outside 0-100 ms (a damaged
// recording) counts as the longest frame, so that no pacing waits for ever.
void FrameTimeHandler(void* object) {
    float ms;
    std::memcpy(&ms, object, sizeof ms);
    if (!(ms >= 0.0f && ms <= 100.0f)) ms = 100.0f;
    if (ReplayMode) ReplayFrameMs = ms;
}

bool HasFrames() { return Rec.FrameLength > 0 && Rec.FrameCount > 0; }

// The current frame ends at its marker, at a byte that names no registered
// type, or where a record would reach past the frame's marker.
bool AtFrameEnd() {
    const int32_t last = CurrFrame + Rec.FrameLength - 1;
    if (Head < CurrFrame || Head >= last || last >= L_RECORD_BUFFER) return true;
    const uint8_t type = RecordBuffer[Head];
    if (type == REC_END_OF_FRAME || type >= REC_MAX_TYPES) return true;
    const int32_t dim = ObjectTable[type].dim;
    return dim <= 0 || Head + 1 + dim > last;
}

void DecodeRecord(int32_t callHandlers) {
    if (AtFrameEnd()) return;
    if (Head == CurrFrame) Played.Clear();
    const uint8_t type = RecordBuffer[Head];
    const int32_t dim = ObjectTable[type].dim;
    if (callHandlers && ObjectTable[type].handler) {
        void* copy = Played.Take(Head + 1, dim);
        if (copy) ObjectTable[type].handler(copy);
    }
    Head += 1 + dim;
}

void GoToFrame(int32_t index) {
    FrameIndex = index;
    CurrFrame = Head = index * Rec.FrameLength;
    ReplayEnded = 0;
}

void Idle() {
    Recording = RecStopPending = ReplayMode = ReplayEnded = 0;
    FrameIndex = CurrFrame = Head = 0;
    Rec = {0, 0, -1};
    Written.Clear();
    Played.Clear();
    std::memset(RecordBuffer, 0, sizeof RecordBuffer);
}

void PutWord(uint8_t* p, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(u >> (8 * i));
}
int32_t GetWord(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

int32_t UserBlockBytes() { return ObjectTable[0].dim > 0 ? ObjectTable[0].dim : 0; }

// A header that a recording of this recorder can have.
bool HeaderSound(const RecHeader& h) {
    if (h.FrameCount < 0 || h.FrameCount > REC_RING_FRAMES) return false;
    if (h.FrameLength == -1) return h.FrameCount == 0 && h.FirstFrame == 0;
    if (h.FrameLength < 1 || h.FrameLength > REC_MAX_FRAME_LENGTH) return false;
    if (h.FrameCount < REC_RING_FRAMES) return h.FirstFrame == 0;
    return h.FirstFrame >= 0 && h.FirstFrame < REC_RING_FRAMES;
}

// Reads a recording into the header, the user block and the buffer; false
// (the recorder idle, the user block untouched) when it is damaged.
bool ReadRecording(FILE* file, void* userBlock) {
    uint8_t head[REC_HEADER_BYTES];
    if (std::fread(head, 1, sizeof head, file) != sizeof head) {
        OutputDebugString("RecLoad: the recording has no header\n");
        Idle();
        return false;
    }
    const RecHeader h = {GetWord(head), GetWord(head + 4), GetWord(head + 8)};
    if (!HeaderSound(h)) {
        OutputDebugString("RecLoad: the recording's header is damaged\n");
        Idle();
        return false;
    }
    static uint8_t block[L_RECORD_BUFFER];
    const size_t user = size_t(UserBlockBytes());
    if (user > sizeof block || std::fread(block, 1, user, file) != user) {
        OutputDebugString("RecLoad: the recording's user block is short\n");
        Idle();
        return false;
    }
    const size_t frames = h.FrameLength > 0 ? size_t(h.FrameLength) * size_t(h.FrameCount) : 0;
    Idle();
    if (std::fread(RecordBuffer, 1, frames, file) != frames) {
        OutputDebugString("RecLoad: the recording's frames are short\n");
        Idle();
        return false;
    }
    const std::string why = RecFramesCheck(RecordBuffer, h.FrameCount, h.FrameLength);
    if (!why.empty()) {
        OutputDebugString(("RecLoad: the recording's " + why + "\n").c_str());
        Idle();
        return false;
    }
    if (userBlock && user) std::memcpy(userBlock, block, user);
    Rec = h;
    return true;
}

void AfterLoad(void* userBlock) {
    if (ObjectTable[0].handler && userBlock) ObjectTable[0].handler(userBlock);
    RecRewind();
}

}  // namespace

void RecInit() {
    // The scene's start-up registered the other types: they stay.
    RecRegisterType(5, FrameTimeHandler, 4);
    Idle();
}

void RecRegisterType(int32_t type, RecTypeHandler handler, int32_t size) {
    if (type < 0 || type >= REC_MAX_TYPES)
        FatalError("type<REC_MAX_TYPES", "imcode", __LINE__, "Wrong Record Type", nullptr);
    ObjectTable[type].handler = handler;
    ObjectTable[type].dim = size;
    // Checks of the old record layout would misread the new one.
    LoadChecks[type] = SceneChecks[type] = nullptr;
}

void RecRegisterCheck(int32_t type, RecRecordCheck load, RecRecordCheck scene) {
    if (type < 0 || type >= REC_MAX_TYPES)
        FatalError("type<REC_MAX_TYPES", "imcode", __LINE__, "Wrong Record Type", nullptr);
    LoadChecks[type] = load;
    SceneChecks[type] = scene;
}

std::string RecFramesCheck(const uint8_t* frames, int32_t count, int32_t length) {
    return frames ? WalkFrames(frames, count, length, LoadChecks, true) : "";
}

std::string RecSceneCheck() {
    return HasFrames() ? WalkFrames(RecordBuffer, Rec.FrameCount, Rec.FrameLength, SceneChecks, false) : "";
}

void RecStart() { Recording = 1; }

void RecStop() { Recording = RecStopPending = 0; }

void RecStopAndClear() {
    Recording = 0;
    RecStopPending = 1;
    FrameIndex = CurrFrame = Head = 0;
    Written.Clear();
}

void RecBeginFrame() {
    if (!Recording) return;
    Written.WriteBack();
    if (Rec.FrameLength == -1) Rec.FrameLength = Head - CurrFrame + 1;
    else if (Head - CurrFrame + 1 != Rec.FrameLength) ImcodeFail("(Head-CurrFrame)==Rec.FrameLength", __LINE__);
    if (Head >= L_RECORD_BUFFER) ImcodeFail("Head<L_RECORD_BUFFER", __LINE__);
    RecordBuffer[Head] = REC_END_OF_FRAME;
    if (Rec.FrameCount < REC_RING_FRAMES) ++Rec.FrameCount;
    if (FrameIndex < kLastFrame) {
        ++Head;
        ++FrameIndex;
    } else {
        Head = FrameIndex = 0;
    }
    Rec.FirstFrame = Rec.FrameCount < REC_RING_FRAMES ? 0 : FrameIndex;
    CurrFrame = Head;
    if (RecStopPending) RecStop();
}

void* RecWriteObject(void* object, int32_t type) {
    if (!Recording) return object;
    if (type < 0 || type >= REC_MAX_TYPES)
        FatalError("type<REC_MAX_TYPES", "imcode", __LINE__, "Wrong Record Type", nullptr);
    const int32_t dim = ObjectTable[type].dim;
    if (Head + dim + 1 > L_RECORD_BUFFER) ImcodeFail("Head+ObjectTable[type].dim+1<=L_RECORD_BUFFER", __LINE__);
    RecordBuffer[Head] = uint8_t(type);
    std::memcpy(RecordBuffer + Head + 1, object, size_t(dim));
    void* copy = Written.Take(Head + 1, dim);
    Head += 1 + dim;
    return copy ? copy : object;
}

void RecCallTypeHandler(void* object, int32_t type) {
    if (type < 0 || type >= REC_MAX_TYPES) return;
    if (ObjectTable[type].handler) ObjectTable[type].handler(object);
}

void* RecWriteObjectOfType(void* object, int32_t type) {
    RecCallTypeHandler(object, type);
    return RecWriteObject(object, type);
}

void RecWriteFrameTime() {
    if (ReplayMode) return;
    float ms = FrameMs;
    RecWriteObject(&ms, 5);
}

void RecPlayObject(int32_t callHandlers) {
    if (!HasFrames()) {
        // Nothing recorded: nothing to play, and the replay is over.
        ReplayEnded = 1;
        return;
    }
    // A record inside a frame leaves the flag as the frame's start set it:
    // a frame played whole on the newest one still reports the end.
    if (!AtFrameEnd()) {
        DecodeRecord(callHandlers);
        return;
    }
    // The current frame is over: on to the next, or hold on the newest.
    ReplayEnded = 0;
    const int32_t next = FrameIndex < kLastFrame ? FrameIndex + 1 : 0;
    const bool newest = FrameIndex < kLastFrame
                            ? next == Rec.FirstFrame || (Rec.FrameCount < REC_RING_FRAMES && next >= Rec.FrameCount)
                            : Rec.FirstFrame == 0;
    if (newest) {
        ReplayEnded = 1;
        Head = CurrFrame;
    } else {
        GoToFrame(next);
    }
    DecodeRecord(callHandlers);
}

int32_t RecPlayFrame(int32_t callHandlers) {
    RecPlayObject(callHandlers);
    while (HasFrames() && !AtFrameEnd()) RecPlayObject(callHandlers);
    return 1;
}

int32_t RecPlayStep() {
    if (ReplayMode) RecPlayObject(1);
    return ReplayEnded ? 0 : 1;
}

int32_t RecStepBack() {
    if (!HasFrames()) {
        FrameIndex = CurrFrame = Head = 0;
        return 0;
    }
    int32_t moved = 0;
    if (FrameIndex != Rec.FirstFrame) {
        moved = 1;
        // A frame played to its end goes back to its own start.
        if (!AtFrameEnd()) FrameIndex = FrameIndex > 0 ? FrameIndex - 1 : kLastFrame;
    }
    GoToFrame(FrameIndex);
    return moved;
}

void RecRewind() {
    ReplayEnded = 0;
    if (Rec.FrameLength == -1) {
        Head = FrameIndex = 0;
    } else {
        Head = Rec.FrameLength * Rec.FirstFrame;
        FrameIndex = Rec.FirstFrame;
    }
    CurrFrame = Head;
}

void RecSeekNewest() {
    ReplayEnded = 0;
    FrameIndex = Rec.FrameCount < REC_RING_FRAMES ? Rec.FrameCount : Rec.FirstFrame;
    Head = Rec.FrameLength == -1 ? 0 : Rec.FrameLength * FrameIndex;
    CurrFrame = Head;
}

int32_t RecPosition(int32_t* frameCount) {
    int32_t p = FrameIndex - Rec.FirstFrame;
    if (p < 0) p += Rec.FrameCount;
    if (frameCount) *frameCount = Rec.FrameCount;
    return p;
}

int32_t RecAtLastFrame() { return RecPosition(nullptr) == Rec.FrameCount - 1 ? 1 : 0; }

void RecSetReplayMode(int32_t mode) {
    if (mode && !ReplayMode) {
        // A loaded recording made on another scene, or damaged in a way only
        // the scene tells, is not played: the handlers would stop the game.
        const std::string why = RecSceneCheck();
        if (!why.empty()) {
            OutputDebugString(
                ("RecSetReplayMode: the recording does not fit the scene: " + why + "; dropped\n").c_str());
            Idle();
        }
        SavedHead = Head;
        SavedCurrFrame = CurrFrame;
        SavedFrameIndex = FrameIndex;
        RecRewind();
    } else if (!mode && ReplayMode) {
        Head = SavedHead;
        CurrFrame = SavedCurrFrame;
        FrameIndex = SavedFrameIndex;
    }
    ReplayMode = mode;
}

int32_t RecSave(FILE* file, const void* userBlock) {
    if (!file) return 0;
    uint8_t head[REC_HEADER_BYTES];
    PutWord(head, Rec.FirstFrame);
    PutWord(head + 4, Rec.FrameCount);
    PutWord(head + 8, Rec.FrameLength);
    const size_t user = size_t(UserBlockBytes());
    const size_t frames = Rec.FrameLength > 0 ? size_t(Rec.FrameLength) * size_t(Rec.FrameCount) : 0;
    static const uint8_t zeros[8192] = {};
    const void* block = userBlock ? userBlock : zeros;
    if (!userBlock && user > sizeof zeros) return 0;
    // A short write is a failed save, not a saved replay.
    if (std::fwrite(head, 1, sizeof head, file) != sizeof head) return 0;
    if (std::fwrite(block, 1, user, file) != user) return 0;
    if (std::fwrite(RecordBuffer, 1, frames, file) != frames) return 0;
    return 1;
}

int32_t RecSaveToPath(const char* path, const void* userBlock) {
    FILE* f = path ? PlatFileOpen(path, "wb") : nullptr;
    if (!f) return 0;
    const int32_t ok = RecSave(f, userBlock);
    return std::fclose(f) == 0 ? ok : 0;
}

int32_t RecLoad(FILE* file, void* userBlock) {
    if (!file) return 0;
    if (!ReadRecording(file, userBlock)) return 0;
    AfterLoad(userBlock);
    return 1;
}

int32_t RecLoadFromPath(const char* path, void* userBlock) {
    FILE* f = path ? PlatFileOpen(path, "rb") : nullptr;
    if (!f) return 0;
    const bool ok = ReadRecording(f, userBlock);
    std::fclose(f);
    if (!ok) return 0;
    AfterLoad(userBlock);
    return 1;
}

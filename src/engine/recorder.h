// The replay recorder: the last 300 frames of a match in one fixed ring, the
// object types whose records fill its frames, playback forwards and back,
// and the recording inside a replay file.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

using RecTypeHandler = void (*)(void* object);

struct RecObjectType {
    RecTypeHandler handler;
    int32_t dim;
};
constexpr int32_t REC_MAX_TYPES = 8;
extern RecObjectType ObjectTable[REC_MAX_TYPES];

constexpr int32_t L_RECORD_BUFFER = 102400;
constexpr int32_t REC_RING_FRAMES = 300;
// Closes every frame; never a type.
constexpr uint8_t REC_END_OF_FRAME = 255;
// The longest frame 300 frames leave room for.
constexpr int32_t REC_MAX_FRAME_LENGTH = L_RECORD_BUFFER / REC_RING_FRAMES;
// The header of a saved recording: three little-endian 32-bit words.
constexpr int32_t REC_HEADER_BYTES = 12;

struct RecHeader {
    int32_t FirstFrame;   // oldest frame of the ring (0 until it wraps)
    int32_t FrameCount;   // frames recorded, at most 300
    int32_t FrameLength;  // bytes of every frame with its marker; -1 before the first close
};
extern RecHeader Rec;

extern uint8_t RecordBuffer[L_RECORD_BUFFER];
// The current frame's ring index.
extern int32_t FrameIndex;
// The replay ended.
extern int32_t ReplayEnded;
// The recorded frame time of the frame being played.
extern float ReplayFrameMs;

void RecInit();
// Registers a type's handler and record size; the type's checks are dropped.
void RecRegisterType(int32_t type, RecTypeHandler handler, int32_t size);

// A check of one record of a type: null when the record can be played, else
// why not. first is the record at the same place in frame 0 of the recording
// (the writers record the same objects in every frame), the record itself
// in frame 0.
using RecRecordCheck = const char* (*)(const void* record, const void* first);
// The checks of a type's records: `load` what a saved recording is refused
// for when it is loaded, before any scene is built; `scene` what the scene
// loaded now must hold to play the record. Either may be null.
void RecRegisterCheck(int32_t type, RecRecordCheck load, RecRecordCheck scene);
// "" when count saved frames of length bytes each can be played: every frame
// holds whole records of registered types, in frame 0's order, up to its
// marker, and every record passes its type's load check; else why not
// ("frame 12 at byte 41: ...").
std::string RecFramesCheck(const uint8_t* frames, int32_t count, int32_t length);
// "" when every record playback would reach in the recording now held passes
// its type's scene check, else why not. Entering replay mode asks it: a recording the loaded
// scene cannot show is dropped (the recorder idles) with a debug line.
std::string RecSceneCheck();
void RecStart();
void RecStop();
void RecStopAndClear();
void RecBeginFrame();
// Appends one record while recording; answers the recorded copy, which may be
// changed until the frame closes (the object itself when not recording).
void* RecWriteObject(void* object, int32_t type);
void RecCallTypeHandler(void* object, int32_t type);
void* RecWriteObjectOfType(void* object, int32_t type);
void RecWriteFrameTime();

void RecPlayObject(int32_t callHandlers);
int32_t RecPlayFrame(int32_t callHandlers);
int32_t RecPlayStep();
int32_t RecStepBack();
void RecRewind();
void RecSeekNewest();
int32_t RecPosition(int32_t* frameCount);
int32_t RecAtLastFrame();
void RecSetReplayMode(int32_t mode);

// 1 written; 0 no file or a failed write.
int32_t RecSave(FILE* file, const void* userBlock);
int32_t RecSaveToPath(const char* path, const void* userBlock);
// 1 loaded; 0 no file, or a damaged recording (the recorder is then idle):
// a header, user block or frames cut short, or frames RecFramesCheck refuses.
int32_t RecLoad(FILE* file, void* userBlock);
int32_t RecLoadFromPath(const char* path, void* userBlock);

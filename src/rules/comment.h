// The commentary: short recorded lines on nine voices. Voices 0-7 are the
// eight players (their lines sound where they stand), voice 8 is the
// commentator. Each voice keeps at most one pending request, the most
// important one, and plays it when the voice is free.
#pragma once
#include <cstdint>

constexpr int32_t COMMENT_VOICE = 8;
constexpr int32_t COMMENT_VOICES = 9;
constexpr int32_t COMMENT_COUNT = 77;

// One line a variant may play: a sound of its scene, its volume and pan.
struct CommentSound {
    uint32_t sound;
    int32_t volume;
    int32_t pan;
};
static_assert(sizeof(CommentSound) == 12);

struct CommentVariant {
    uint32_t hScene;
    const CommentSound* sndList;
    const uint32_t* sndAnimList;  // kept with the record; nothing plays it
    int32_t nSndHnd;
    int32_t nSndAnim;
    float tDelay;  // s: the line may start this long after the request
    float tEx;     // s: with the delay, how long a request may wait
};

// Group 0 is the commentator's, group 1 the players'; variant 1 is for a side
// with a human at the controls, when it has sounds.
struct CommentEntry {
    int32_t priority;  // smaller is more important
    CommentVariant voices[2][2];
};

struct CommentVoice {
    int32_t pendingId;  // -1 none
    int32_t pendingSide;
    float pendingAge;   // s
    int32_t* doneFlag;  // set to 1 when the pending line is played
    int32_t playingId;  // the last line played, -1 none
    uint32_t handle;    // 0 none
    int32_t playingSide;
    float silence;  // s since the voice went quiet
};

// Per slot: how often the position lines were said in this possession, the
// dribble line's flag and time; per team the special-shot flag of the last
// frame; the once-per-half closing line.
struct CommentCounterSet {
    int32_t countA[8], countB[8];
    int32_t doneA[8], doneB[8];
    int32_t dribble[8];
    float dribbleAt[8];
    int32_t specialShot[2];
    int32_t lastMinutes;
};

// The lines played this frame, by voice (-1 none): the runner logs them.
extern int32_t CommentPlayedNow[COMMENT_VOICES];

void CommentInit();
// The per-half counters (also when the teams change ends).
void CommentReset();
void CommentFrame();
void CommentRequest(int32_t voice, int32_t side, int32_t id);
// Attaches a flag to the line just requested on the voice; it becomes 1 when
// that line is played.
void CommentSetDoneFlag(int32_t voice, int32_t* flag);
bool CommentIsPending(int32_t voice, int32_t side, int32_t id);
bool CommentIsPlaying(int32_t voice, int32_t side, int32_t id);
// Plays a comment at once; true when a sound started.
bool CommentPick(int32_t voice, int32_t side, int32_t id);
// The touch rules' comments on a kick, a save and a deflection.
void CommentShot(int32_t slot);
void CommentSave(int32_t slot);
void CommentDeflect(int32_t slot);
// The statistics' comment on a pass received (by a mate or an opponent).
void CommentPass(int32_t receiver, int32_t passer);

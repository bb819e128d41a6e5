// The commentary's entry points the match calls. Voice 8 is the commentator.
#pragma once
#include <cstdint>

constexpr int32_t COMMENT_VOICE = 8;

void CommentInit();
// The per-half counters (also when the teams change ends).
void CommentReset();
void CommentFrame();
void CommentRequest(int32_t voice, int32_t side, int32_t id);
bool CommentIsPending(int32_t voice, int32_t side, int32_t id);
bool CommentIsPlaying(int32_t voice, int32_t side, int32_t id);
// Plays a comment at once; true when a sound started.
bool CommentPick(int32_t voice, int32_t side, int32_t id);
// The touch rules' comments on a kick, a save and a deflection.
void CommentShot(int32_t slot);
void CommentSave(int32_t slot);
void CommentDeflect(int32_t slot);

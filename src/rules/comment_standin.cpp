// Provisional: the commentary replaces this. Nothing is said, so no comment
// is ever pending or playing.
#include "rules/comment.h"

void CommentInit() {}
void CommentReset() {}
void CommentFrame() {}
void CommentRequest(int32_t, int32_t, int32_t) {}
bool CommentIsPending(int32_t, int32_t, int32_t) { return false; }
bool CommentIsPlaying(int32_t, int32_t, int32_t) { return false; }
bool CommentPick(int32_t, int32_t, int32_t) { return false; }
void CommentShot(int32_t) {}
void CommentSave(int32_t) {}
void CommentDeflect(int32_t) {}

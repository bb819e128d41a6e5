// Provisional: the commentary replaces this. A counted pass says nothing yet.
#include "rules/comment.h"

void CommentPass(int32_t, int32_t) {}

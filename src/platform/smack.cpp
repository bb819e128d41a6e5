#include "platform/smack.h"

#include "platform/mmsystem.h"

uint32_t SmackWait(Smack* smk) {
    if (!smk) return 0;
    uint32_t now = timeGetTime();
    return static_cast<int32_t>(now - smk->NextFrameTime) >= 0 ? 0u : 1u;
}

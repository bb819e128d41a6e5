// The video library's handle, as far as the main loop needs it: a video
// whose next frame may or may not be due yet.
#pragma once
#include <cstdint>

struct Smack {
    uint32_t Frames;
    uint32_t FrameNum;
    uint32_t MsPerFrame;
    uint32_t NextFrameTime;
};

// 0 when the next frame of the video is due, 1 while it must wait.
uint32_t SmackWait(Smack* smk);

// The film player: films drawn into 2D surfaces, full screen by the video
// pages and as small looping panels in menu rows.
#pragma once
#include <cstdint>

#include "platform/ddraw.h"
#include "ui2d/ui2d.h"

struct Smack;
struct SmackBuf;
struct ScreenRect;

constexpr uint32_t kSmackHandleTag = 3572;

struct SmackHandle {
    uint32_t Tag;  // kSmackHandleTag while the handle is valid
    IDirectDrawSurface* Surface;
    int32_t Width;
    int32_t Height;
    DDSURFACEDESC Desc;  // the target's description, also the lock description
    int32_t SurfaceType;
    SmackBuf* Blit;
    ::Smack* Smack;
    uint8_t* Buffer;  // the film's palette frame, width x height bytes
    uint32_t Mmx;
    int32_t X, Y;          // where the film is drawn
    int32_t CurrentFrame;  // the film's frame number after the last frame shown
    int32_t TargetFrame;   // -1: none
    int32_t Enabled;       // frames are shown on request only while 1
    uint32_t BlitFlags;    // as opened: SMACKBLIT2XINTERLACE doubles
};

extern const char* const SmackVideoNames[17];
extern int32_t VideoEnded;

// Opens video n (root + "\data\animation\" + name + ".smk") onto the target.
SmackHandle* SmackPlayerOpenAnim(int32_t video, uint16_t unused, uint32_t blitFlags, ScreenRect* rect,
                                 SurfaceInt* target);
// Whether video n's file is there, for a page that cannot be without its
// film: one that is there but opens as null (damaged, or a game without its
// film module) leaves the page without its picture instead.
bool SmackPlayerAnimExists(int32_t video);
SmackHandle* SmackPlayerOpen(const char* path, IDirectDrawSurface* surface, ScreenRect* rect, uint32_t openFlags,
                             uint32_t blitFlags);
void SmackPlayerShowFrame(SmackHandle* h);
void SmackPlayerStep(SmackHandle* h);
void SmackPlayerShowFrameAt(int32_t n, SmackHandle* h);
void SmackPlayerShowChecked(SmackHandle* h, int32_t n);
void SmackPlayerGoto(SmackHandle* h);
void SmackPlayerPlayTo(SmackHandle* h);
void SmackPlayerAdvanceTo(int32_t n, SmackHandle* h);
void SmackPlayerAdvance(SmackHandle* h);
void SmackPlayerWait(SmackHandle* h);
void SmackPlayerPlayLoops(SmackHandle* h, int32_t n);
void SmackPlayerEnable(SmackHandle* h, int32_t flag);
void SmackPlayerToggle(SmackHandle* h);
void SmackPlayerClose(SmackHandle* h);

/*
 * Plays films into a DirectDraw surface through the Smacker library. Opening builds a SmackHandle
 * that ties the film, its 8-bit frame buffer, a blitter and the borrowed target surface together,
 * and later calls check that handle before touching the film. The playing calls end in ShowFrame,
 * which decodes into the buffer, locks the surface, copies the changed rectangles and moves the
 * film on. TargetFrame steers seeking and playing, CurrentFrame follows the film's own number, and
 * VideoEnded tells the pages that a film stepped to its end. A handle must be given back through
 * SmackPlayerClose.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/error.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "platform/platfile.h"
#include "platform/smack.h"
#include "sound/sndlow.h"
#include "sound/sndsuppl.h"
#include "ui2d/menu_util.h"
#include "ui2d/smack_func.h"

// The video number is the index here, so the 0 to 16 range checks below must change together with
// this table.
const char* const SmackVideoNames[17] = {
    "intro", "port",    "park",    "city",     "airport",  "parking",  "garden", "credits", "intro_2",
    "publ2", "nessuno", "televis", "televis2", "televis3", "televis4", "stars",  "quenor1",
};

// Raised by SmackPlayerStep and not lowered in the player: whoever starts a film clears it first.
int32_t VideoEnded = 0;

namespace {

bool SmackplayValid(const SmackHandle* h) { return h && h->Tag == kSmackHandleTag && h->Smack; }

// Draws the film's changed rectangles, cut to the target so a film larger
// than its surface, or placed near its edge, never writes outside it.
void BlitChanged(SmackHandle* h) {
    Smack* smk = h->Smack;
    const bool twice = (h->BlitFlags & SMACKBLIT2XINTERLACE) != 0;
    // Each call puts the next changed rectangle into the LastRect fields, so a rectangle that is
    // skipped must still go round the loop.
    while (SmackToBufferRect(smk, 0)) {
        // Signed 64-bit values let the room left go negative and be tested, where unsigned
        // arithmetic would wrap to a huge size.
        int64_t rx = smk->LastRectx, ry = smk->LastRecty, rw = smk->LastRectw, rh = smk->LastRecth;
        int64_t dx = h->X + rx, dy = h->Y + ry;
        // Room in film pixels from (dx, dy): a doubled film takes two pixels
        // across and every other line.
        int64_t roomW = twice ? h->Width / 2 - dx : h->Width - dx;
        int64_t roomH = twice ? (h->Height + 1) / 2 - dy : h->Height - dy;
        if (rw > roomW) rw = roomW;
        if (rh > roomH) rh = roomH;
        // A rectangle that starts left of or above the surface is dropped whole, since the casts
        // below would turn a negative position into a huge one.
        if (rw <= 0 || rh <= 0 || dx < 0 || dy < 0) continue;
        SmackBlit(h->Blit, h->Desc.lpSurface, static_cast<uint32_t>(h->Desc.lPitch), uint32_t(dx), uint32_t(dy),
                  h->Buffer, smk->Width, uint32_t(rx), uint32_t(ry), uint32_t(rw), uint32_t(rh));
    }
}

// Decodes the next frame and draws what changed; false when the frame could
// not be decoded (the film ends there).
bool ShowFrame(SmackHandle* h) {
    Smack* smk = h->Smack;
    // A palette still pending must reach the blitter before pixels are drawn with it.
    if (smk->NewPalette) SmackBlitSetPalette(h->Blit, smk->Palette, smk->PalType);
    bool decoded = SmackDoFrame(smk) == 0;
    // The frame just decoded may bring its own palette.
    if (decoded && smk->NewPalette) SmackBlitSetPalette(h->Blit, smk->Palette, smk->PalType);
    if (decoded) {
        // Lock refills Desc, and BlitChanged takes the memory pointer and pitch from it, so they
        // hold only until Unlock.
        HRESULT r = h->Surface->Lock(nullptr, &h->Desc, DDLOCK_WAIT, nullptr);
        while (r == DDERR_SURFACELOST) {
            if (h->Surface->Restore() != DD_OK) break;
            r = h->Surface->Lock(nullptr, &h->Desc, DDLOCK_WAIT, nullptr);
        }
        if (r == DD_OK) {
            BlitChanged(h);
            h->Surface->Unlock(nullptr);
        }
    }
    // The film moves on even when decoding or locking failed, so a bad frame or lost surface does
    // not hold it in place.
    SmackNextFrame(smk);
    h->CurrentFrame = static_cast<int32_t>(smk->FrameNum);
    return decoded;
}

// Cast before subtracting, so a film of no frames gives -1 and not a huge unsigned number.
int32_t LastFrame(const SmackHandle* h) { return static_cast<int32_t>(h->Smack->Frames) - 1; }

// Video n's file: root + "\data\animation\" + name + ".smk".
void AnimPath(int32_t video, char (&path)[512]) {
    // Videos 0 to 10 are read from VideoRoot, 11 to 16 from DataRoot. The number must already be
    // in range, as the name table is indexed unchecked.
    const char* root = video <= 10 ? VideoRoot : DataRoot;
    std::snprintf(path, sizeof path, "%s\\data\\animation\\%s.smk", root, SmackVideoNames[video]);
}

}  // namespace

SmackHandle* SmackPlayerOpenAnim(int32_t video, uint16_t, uint32_t blitFlags, ScreenRect* rect, SurfaceInt* target) {
    if (video < 0 || video > 16 || !target) return nullptr;
    char path[512];
    AnimPath(video, path);
    return SmackPlayerOpen(path, target->p, rect, 0, blitFlags);
}

bool SmackPlayerAnimExists(int32_t video) {
    if (video < 0 || video > 16) return false;
    char path[512];
    AnimPath(video, path);
    return PlatFileExists(path);
}

// The rectangle goes both ways: it receives the film's size, and its corner after RectCentreClamp
// becomes the drawing position. The surface stays the caller's and must outlive the handle.
SmackHandle* SmackPlayerOpen(const char* path, IDirectDrawSurface* surface, ScreenRect* rect, uint32_t openFlags,
                             uint32_t blitFlags) {
    if (!path || !surface || !rect) return nullptr;
    auto* h = static_cast<SmackHandle*>(std::calloc(1, sizeof(SmackHandle)));
    h->Tag = kSmackHandleTag;
    // DirectDraw needs dwSize filled in before it accepts a description; the later locks reuse
    // this one.
    h->Desc.dwSize = sizeof(h->Desc);
    CHECK_ERROR(ERRCAT_DIRECTDRAW, surface->GetSurfaceDesc(&h->Desc));
    h->Surface = surface;
    h->Width = static_cast<int32_t>(h->Desc.dwWidth);
    h->Height = static_cast<int32_t>(h->Desc.dwHeight);
    h->BlitFlags = blitFlags;
    h->Blit = SmackBlitOpen(blitFlags | 0xC0000000u);
    // The sound device must be chosen before SmackOpen. Without one the film is opened with no
    // flags, so no sound tracks are asked for.
    if (SndWinDsEnv* env = SndGetDirectSound()) {
        // The video layer plays the sound on the device itself, not on the
        // sound module's holder of it.
        SmackSoundUseDirectSound(env->ds);
        h->Smack = SmackOpen(path, openFlags | blitFlags | 0x400u | SMACKTRACKS, -1);
    } else {
        SmackSoundUseDirectSound(nullptr);
        h->Smack = SmackOpen(path, 0, -1);
    }
    if (h->Smack) {
        h->Buffer = static_cast<uint8_t*>(radmalloc(h->Smack->Width * h->Smack->Height));
        // Decoding writes into this buffer from now on, so it has to live until the film is
        // closed.
        SmackToBuffer(h->Smack, 0, 0, h->Smack->Width, h->Smack->Height, h->Buffer, 0);
        if (h->Blit) {
            h->SurfaceType = SmackDDSurfaceType(surface);
            SmackBlitSetFlags(h->Blit, static_cast<uint32_t>(h->SurfaceType) | blitFlags);
            // A surface type of -1 means the blitter has no match for the target, so the open
            // fails and everything made so far is released below.
            if (h->SurfaceType != -1) {
                h->Mmx = SmackUseMMX(1);
                h->CurrentFrame = 0;
                h->TargetFrame = -1;
                rect->width = static_cast<int32_t>(h->Smack->Width);
                rect->height = static_cast<int32_t>(h->Smack->Height);
                RectCentreClamp(rect);
                h->X = rect->left;
                h->Y = rect->top;
                h->Enabled = 1;
                return h;
            }
        }
    }
    SmackPlayerClose(h);
    return nullptr;
}

void SmackPlayerShowFrame(SmackHandle* h) {
    if (SmackplayValid(h)) ShowFrame(h);
}

void SmackPlayerStep(SmackHandle* h) {
    // With 100 frames the end is raised once CurrentFrame reaches 99.
    if (!SmackplayValid(h)) return;
    // A frame that cannot be decoded ends the film as its last frame would.
    if (!ShowFrame(h) || h->CurrentFrame >= LastFrame(h)) VideoEnded = 1;
}

// Seeks without drawing the frames between. A target of -1 just shows the next frame, and 0 or
// less rewinds without showing anything.
void SmackPlayerGoto(SmackHandle* h) {
    if (!SmackplayValid(h)) return;
    if (h->TargetFrame == -1) {
        ShowFrame(h);
        return;
    }
    if (h->TargetFrame > LastFrame(h)) h->TargetFrame = LastFrame(h);
    if (h->TargetFrame <= 0) {
        SmackGoto(h->Smack, 0);
        h->CurrentFrame = 0;
        return;
    }
    // Frames are stepped over without decoding; the video layer applies the
    // skipped ones when the shown frame is decoded.
    for (uint32_t guard = 0;
         static_cast<int32_t>(h->Smack->FrameNum) != h->TargetFrame - 1 && guard <= h->Smack->Frames; ++guard)
        SmackNextFrame(h->Smack);
    // For target 10 the loop stops at 9, frame 9 is shown and CurrentFrame becomes 10. The guard
    // ends the search after Frames + 1 steps at the latest.
    ShowFrame(h);
}

// Goto leaves the film standing at n, so the second call shows frame n itself: for 0 it rewinds,
// then shows frame 0.
void SmackPlayerShowFrameAt(int32_t n, SmackHandle* h) {
    if (!SmackplayValid(h) || h->Enabled != 1) return;
    h->TargetFrame = n;
    SmackPlayerGoto(h);
    SmackPlayerShowFrame(h);
}

void SmackPlayerShowChecked(SmackHandle* h, int32_t n) {
    if (SmackplayValid(h)) SmackPlayerShowFrameAt(n, h);
}

// Unlike SmackPlayerGoto, draws each frame on the way, without pacing. The target itself is not
// shown: from 3 to 6 it shows 3, 4 and 5.
void SmackPlayerPlayTo(SmackHandle* h) {
    if (!SmackplayValid(h)) return;
    if (h->TargetFrame == -1) {
        ShowFrame(h);
        return;
    }
    if (h->TargetFrame > LastFrame(h)) h->TargetFrame = LastFrame(h);
    if (h->TargetFrame < 0) h->TargetFrame = 0;
    for (uint32_t guard = 0; static_cast<int32_t>(h->Smack->FrameNum) != h->TargetFrame && guard <= h->Smack->Frames;
         ++guard)
        ShowFrame(h);
}

// Holds the calling thread in a busy loop until the library says the next frame is due.
void SmackPlayerWait(SmackHandle* h) {
    if (!SmackplayValid(h)) return;
    while (SmackWait(h->Smack) != 0) {
    }
}

void SmackPlayerAdvanceTo(int32_t n, SmackHandle* h) {
    if (!SmackplayValid(h)) return;
    // An n of 1 or less keeps the earlier target; on a fresh handle that is -1, so PlayTo shows a
    // single frame.
    if (n > 1) h->TargetFrame = n;
    SmackPlayerPlayTo(h);
    SmackPlayerWait(h);
}

void SmackPlayerAdvance(SmackHandle* h) {
    if (!SmackplayValid(h)) return;
    if (h->CurrentFrame + 1 == static_cast<int32_t>(h->Smack->Frames)) h->CurrentFrame = 1;
    else SmackPlayerAdvanceTo(h->CurrentFrame + 1, h);
}

void SmackPlayerPlayLoops(SmackHandle* h, int32_t n) {
    if (!SmackplayValid(h) || n <= 0) return;
    // One step per frame while TargetFrame is -1: 2 loops of 150 frames make 300 steps. The
    // product is 64-bit so it cannot overflow.
    const int64_t times = int64_t(n) * h->Smack->Frames;
    for (int64_t i = 0; i < times; ++i) {
        SmackPlayerGoto(h);
        SmackPlayerWait(h);
    }
}

// Only SmackPlayerShowFrameAt heeds this, and it wants exactly 1; SmackPlayerStep and the other
// playing calls draw regardless.
void SmackPlayerEnable(SmackHandle* h, int32_t flag) {
    if (SmackplayValid(h)) h->Enabled = flag;
}

void SmackPlayerToggle(SmackHandle* h) {
    if (SmackplayValid(h)) h->Enabled = h->Enabled ? 0 : 1;
}

void SmackPlayerClose(SmackHandle* h) {
    if (!h || h->Tag != kSmackHandleTag) return;
    // The tag goes first, so a handle being freed never passes the tag test.
    h->Tag = 0;
    // The film goes before the buffer it decodes into. The target surface is not released, being
    // the caller's.
    SmackClose(h->Smack);
    radfree(h->Buffer);
    if (h->Blit) SmackBlitClose(h->Blit);
    std::free(h);
}

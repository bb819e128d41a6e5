// Writes the visible picture as a plain-text pixmap.
#pragma once

struct IDirectDraw2;
struct IDirectDrawSurface;

// Answers 0 when the whole file was written, else the system's error number
// of the first write or close that failed (a full disk, a read-only file):
// a shot is written when this says so, not when a file of its name exists.
int ScreenshotWrite(IDirectDraw2* ddraw, const char* fileName, IDirectDrawSurface* surface);

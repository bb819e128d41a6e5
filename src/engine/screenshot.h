// Writes the visible picture as a plain-text pixmap.
#pragma once

struct IDirectDraw2;
struct IDirectDrawSurface;

void ScreenshotWrite(IDirectDraw2* ddraw, const char* fileName, IDirectDrawSurface* surface);

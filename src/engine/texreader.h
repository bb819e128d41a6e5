// The texture image reader: a TexturePpm file into a new surface of the
// caller's pixel format (8/16/32-bit RGB with or without alpha, 4- and 8-bit
// palettized).
#pragma once
#include "platform/ddraw.h"

// A texture into a new surface (caps: extra | DDSCAPS_TEXTURE). Plain and
// scrambled files; base names "_T…"/"<digit>t…" ask for black transparency
// and "_O…" for the opacity companion "AO…" beside the image. Failures are
// reported and end the program.
IDirectDrawSurface* TextureReadPPM(IDirectDraw2* ddraw, const char* fileName, const DDSURFACEDESC* format,
                                   DWORD extraCaps);

// A 2D bitmap into a new off-screen surface (caps: extra |
// DDSCAPS_OFFSCREENPLAIN), entered in the 2D surface table. Plain files only,
// no markers. Null when the file does not exist.
IDirectDrawSurface* Bitmap2DLoad(IDirectDraw2* ddraw, const char* fileName, const DDSURFACEDESC* format,
                                 DWORD extraCaps);

// Refills an existing surface from a 2D bitmap file by the same header rules:
// the overlap of file and surface is written, at the file's row length. False
// (and the surface untouched) when the file does not exist; header and format
// failures are reported and end the program.
bool Bitmap2DRefill(IDirectDrawSurface* surface, const char* fileName);

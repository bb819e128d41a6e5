// Page pictures: PPM files under "\data\bitmap_2d\" on off-screen surfaces
// of the 2D mode.
#pragma once
#include <cstdint>

#include "platform/ddraw.h"
#include "ui2d/ui2d.h"

// Loads the picture into a new surface, or refills the record's surface when
// it has one (a missing file then changes nothing). colourKey -1: none;
// otherwise that colour is transparent in colour-keyed blits. The record is
// remembered until it is released or the 2D mode closes (which clears its
// surface), so it must outlive both: pages keep theirs in file statics.
void LoadBitmap2D(const char* name, SurfaceInt* record, int32_t colourKey);
// Refills an existing surface from a file: the surface, or null when the
// file cannot be opened.
IDirectDrawSurface* LoadPpmToSurface(IDirectDraw2* ddraw, IDirectDrawSurface* surface, const char* path,
                                     const DDSURFACEDESC* format, DWORD caps);
// Draws the whole picture at (x, y) onto the render surface of the last
// LoadBitmap2D, with its colour key when it has one.
void ReloadBitmap2D(int32_t x, int32_t y, SurfaceInt surface);
// The surface's description (size, format, colour key).
DDSURFACEDESC SurfaceDesc2D(IDirectDrawSurface* surface);
// A new system-memory surface in the template's pixel format, listed in the
// page table.
SurfaceInt CreateSurfaceLike(SurfaceInt tmpl, int32_t width, int32_t height);
void ReleaseSurface2D(SurfaceInt* record);

// Clears the surfaces of every remembered record (the 2D mode is closing).
void Bitmap2DForgetAll();
// Forgets the records without touching them (tests).
void Bitmap2DReset();

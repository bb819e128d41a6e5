// texture.cpp's state, shared with the tests and the engine files that
// need it: not part of what the folder offers (texture.h says that).
#pragma once
#include "engine/texture.h"

extern TextureFormatSlot TexFormatMain;    // ordinary opaque textures
extern TextureFormatSlot TexFormatPal8;    // marker C: 8-bit palettized
extern TextureFormatSlot TexFormatPal4;    // marker S: 4-bit palettized
extern TextureFormatSlot TexFormatAlpha1;  // marker T: black transparency, one alpha bit
extern TextureFormatSlot TexFormatAlpha;   // marker O: opacity companion, several alpha bits
extern DDSURFACEDESC RenderSurfaceDesc;

// Texture formats and texture surfaces: which of the device's texture pixel
// formats the program uses for each kind of texture, and turning a texture
// image into a device texture (read into a system-memory staging surface,
// then loaded into an allocate-on-load texture surface).
#pragma once
#include <cstdint>

#include "engine/setgraph2D.h"
#include "platform/d3d.h"
#include "platform/ddraw.h"

// One texture pixel format as chosen for the program.
struct TextureFormatSlot {
    DDSURFACEDESC Desc;  // as the device offered it; its pixel format is what surfaces of this kind use
    int32_t Palettized;  // 1 for an 8-bit or 4-bit palettized format
    int32_t RedBits;
    int32_t BlueBits;
    int32_t GreenBits;
    int32_t AlphaBits;    // only for formats with alpha pixels
    int32_t PaletteBits;  // 8 or 4 for palettized formats, else 0
    int32_t BitCount;     // dwRGBBitCount; for the main slot 15 is stored as 16
};
static_assert(sizeof(TextureFormatSlot) == 108 + 7 * 4);

// Texture error codes (category 9000).
constexpr int32_t TEXERR_ENUM = 10;
constexpr int32_t TEXERR_NOFORMAT = 20;
constexpr int32_t TEXERR_READ = 30;
constexpr int32_t TEXERR_RELOAD = 40;
constexpr int32_t TEXERR_NOTRANSPARENCY = 100;

// Chooses the five format slots for the device just opened (D3DDevice and
// RenderSurface must exist). Answers 1.
int32_t TextureInit();
// The texture-format enumeration callback; context points to an int32
// state that starts at -1.
HRESULT TextureFormatEnum(DDSURFACEDESC* offered, void* context);
// Fills the slots the enumeration left empty from the others (state as the
// enumeration left it); may clear CapAlphaBlend.
void TextureFormatsFill(int32_t state);
HRESULT SurfaceDescGet(DDSURFACEDESC* desc, IDirectDrawSurface* surface);
// Loads a texture file (complete path) into a new texture surface of the
// format. Answers 1; a failure is reported (and ends the program).
int32_t TextureLoad(const char* fileName, const DDSURFACEDESC* format, IDirect3DTexture** texture,
                    IDirectDrawSurface** surface, int32_t* inVideoMemory);
HRESULT TextureSurfaceCreate(DDSURFACEDESC* desc, IDirectDrawSurface** surface);
// Reloads the contents of the texture from the file (after its
// surface was restored). Answers 1.
int32_t TextureSurfaceSetup(const char* fileName, const DDSURFACEDESC* format, IDirect3DTexture* texture);

// Clears the slots (tests).
void TextureReset();

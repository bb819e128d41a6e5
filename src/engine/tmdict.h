// The texture dictionaries: the surface dictionary (one device texture
// surface per load, its format chosen by markers in the base name), the
// texture dictionary (name -> handle, interface, surface and variant,
// loading on first use) and the name-conversion table that hands the model
// library one shared placeholder texture per distinct name. The material
// dictionary (material.h) lives beside them.
#pragma once
#include <cstdint>

#include "engine/material.h"
#include "engine/setgraph2D.h"
#include "platform/d3d.h"
#include "platform/ddraw.h"

struct IDirect3DRMTexture;

// Directory of every 3D texture: the screens that lead into a 3D scene set it
// to DataRoot followed by "\data\texture_3d\" before the scene's models and
// textures load; the texture dictionaries put it in front of every name.
extern char TextureDir[260];

constexpr int32_t MAX_SURFACES = 512;
constexpr int32_t MAXTEXTURES = 512;

// Reload kinds of surface-dictionary entries: the format slot the texture
// was loaded with, so that a restore reloads it in the same format.
enum TextureSlotKind : int32_t {
    TEXSLOT_MAIN = 0,
    TEXSLOT_PAL8 = 1,
    TEXSLOT_PAL4 = 2,
    TEXSLOT_ALPHA1 = 3,
    TEXSLOT_ALPHA = 4,
};

// Room for a texture name with its terminator. Kit textures live in
// sub-folders, and the longest team folders make 36 characters
// ("teams\Australi\goalkeep\_cshould.ppm"), one more than 36 bytes hold.
constexpr size_t TEXTURE_NAME_CHARS = 48;

// Surface dictionary: entries with the 2D table's fields (texture,
// in-video-memory flag, reload kind, name) and their surfaces. The name has
// the texture dictionary's room.
struct SurfaceDictEntry {
    IDirect3DTexture* Texture;
    int32_t VideoMemory;
    int32_t LoaderKind;
    char Name[TEXTURE_NAME_CHARS];
};

struct TextureDictEntry {
    char Name[TEXTURE_NAME_CHARS];
    D3DTEXTUREHANDLE Handle;
    IDirect3DTexture2* Texture;
    IDirectDrawSurface* Surface;
    uint8_t Variant;
};
extern TextureDictEntry TextureDict[MAXTEXTURES];
extern int32_t NText;

struct NameConvEntry {
    char Name[TEXTURE_NAME_CHARS];
    IDirect3DRMTexture* Placeholder;
};

// The format description of a reload kind.
const DDSURFACEDESC* TextureSlotDesc(int32_t kind);
// Enters a surface of the device set-up into the surface dictionary.
int32_t SurfaceDictEnter(IDirectDrawSurface* surface, int32_t videoMemory);

// A texture name loaded from another file under the textures folder ("the
// side's flag is the team's own"): every load of name reads source
// instead. An empty source drops the substitution.
void TextureSourceSet(const char* name, const char* source);
// The file a texture name loads from, as the game path TextureDir builds.
void TexturePathOf(const char* name, char* path, size_t size);

void SurfaceDictAdd(IDirect3DTexture2** texture, const char* name, IDirectDrawSurface** surface);
void TextureHandleLoad(D3DTEXTUREHANDLE* handle, IDirect3DTexture2** texture, IDirectDrawSurface** surface,
                       const char* name);
D3DTEXTUREHANDLE TextureDictAdd(const char* name, IDirectDrawSurface** surface, IDirect3DTexture2** texture);
IDirect3DTexture2* TextureByName(const char* name);
uint8_t TextureVariantByHandle(D3DTEXTUREHANDLE handle);
// The model library's texture callback: *texture receives the shared
// placeholder (an IDirect3DRMTexture) of the converted name.
long TextureNameConvert(char* name, void* user, void** texture);
D3DTEXTUREHANDLE TextureFromConversion(IDirect3DRMTexture* placeholder, IDirectDrawSurface** surface,
                                       IDirect3DTexture2** texture, const char** name);
void TexDictReset();
void TexturesFreeAll();

// Forgets every table without releasing anything (tests, and the device's
// release, after which the surfaces are gone).
void TexDictForget();

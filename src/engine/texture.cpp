// Texture formats and texture surfaces.
#include "engine/texture.h"

#include <bit>
#include <cstring>

#include "engine/error.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"
#include "engine/texreader.h"
#include "engine/texture_internal.h"

// Keeps the texture format slots and turns image files into Direct3D textures in those formats.
// TextureInit reads the render target's description, lets the device run TextureFormatEnum over
// its formats, then has TextureFormatsFill cover the slots left empty. It must run before the
// slots are used. TextureLoad and TextureSurfaceSetup both read the file through ReadStaging and
// copy it with the texture interface's Load, the first into a new surface, the second into an
// existing texture.
TextureFormatSlot TexFormatMain;
TextureFormatSlot TexFormatPal8;
TextureFormatSlot TexFormatPal4;
TextureFormatSlot TexFormatAlpha1;
TextureFormatSlot TexFormatAlpha;
DDSURFACEDESC RenderSurfaceDesc;

namespace {

// Counts the set bits of a channel mask: 0xF800 gives 5, 0x07E0 gives 6.
int32_t Bits(DWORD mask) { return std::popcount(mask); }

bool IsRgb(const TextureFormatSlot& s) { return (s.Desc.ddpfPixelFormat.dwFlags & DDPF_RGB) != 0; }

bool SameMasks(const DDPIXELFORMAT& a, const DDPIXELFORMAT& b) {
    return a.dwRBitMask == b.dwRBitMask && a.dwGBitMask == b.dwGBitMask && a.dwBBitMask == b.dwBBitMask;
}

// The main slot's preference: any RGB format over a palettized one, then
// the smallest bit count of at least 16, and among 16-bit formats the one
// laid out like the render target.
void OfferMain(const TextureFormatSlot& c, int32_t& state) {
    TextureFormatSlot& main = TexFormatMain;
    // The state is -1 before any usable offer, 1 with RGB only and 2 once an 8-bit palettized
    // format has been seen. The first candidate is taken whatever its layout.
    if (state <= 0) {
        state += 2;
        main = c;
    } else if (!c.Palettized && main.Palettized) {
        main = c;
    } else if (IsRgb(c) && !IsRgb(main)) {
        main = c;
    } else if (c.Palettized) {
        // keep
    } else if (c.BitCount >= 16 && c.BitCount < main.BitCount) {
        // An offer of 16 bits replaces a 32-bit choice, but an offer of 32 never replaces one of
        // 16.
        main = c;
    } else if (c.BitCount == 16 && SameMasks(c.Desc.ddpfPixelFormat, RenderSurfaceDesc.ddpfPixelFormat)) {
        main = c;
    }
}

// AlphaBits 0 marks an empty slot, which takes the first offer. After that the count moves towards
// 16: 16 replaces 32 or 8, while 32 does not replace 16. On equal counts the earlier offer stays.
void OfferAlpha(const TextureFormatSlot& c, TextureFormatSlot& slot) {
    if (slot.AlphaBits == 0 || (c.BitCount >= 16 && c.BitCount < slot.BitCount) ||
        (c.BitCount <= 16 && c.BitCount > slot.BitCount))
        slot = c;
}

// Reads a texture file into a system-memory staging surface of the format
// and gets its texture interface; null (after the report) when either fails.
IDirectDrawSurface* ReadStaging(const char* fileName, const DDSURFACEDESC* format, IDirect3DTexture** texture) {
    *texture = nullptr;
    IDirectDrawSurface* staging = TextureReadPPM(DDraw3D, fileName, format, DDSCAPS_SYSTEMMEMORY);
    if (!staging) {
        CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_READ);
        return nullptr;
    }
    if (staging->QueryInterface(IID_IDirect3DTexture, reinterpret_cast<void**>(texture)) != DD_OK || !*texture) {
        *texture = nullptr;
        staging->Release();
        CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_READ);
        return nullptr;
    }
    return staging;
}

}  // namespace

void TextureReset() {
    std::memset(&TexFormatMain, 0, sizeof TexFormatMain);
    std::memset(&TexFormatPal8, 0, sizeof TexFormatPal8);
    std::memset(&TexFormatPal4, 0, sizeof TexFormatPal4);
    std::memset(&TexFormatAlpha1, 0, sizeof TexFormatAlpha1);
    std::memset(&TexFormatAlpha, 0, sizeof TexFormatAlpha);
    std::memset(&RenderSurfaceDesc, 0, sizeof RenderSurfaceDesc);
}

// Answers DDENUMRET_OK on every path, so the enumeration goes on through all formats. Palettized
// 4-bit formats and formats with alpha leave the state alone: they alone do not give the program a
// main format.
HRESULT TextureFormatEnum(DDSURFACEDESC* offered, void* context) {
    if (!offered || !context) return DDENUMRET_OK;
    int32_t& state = *static_cast<int32_t*>(context);
    TextureFormatSlot c;
    std::memset(&c, 0, sizeof c);
    c.Desc = *offered;
    const DDPIXELFORMAT& pf = offered->ddpfPixelFormat;
    const DWORD flags = pf.dwFlags;

    if ((flags & DDPF_PALETTEINDEXED8) && (state == -1 || state == 1)) {
        c.Palettized = 1;
        c.PaletteBits = 8;
        TexFormatPal8 = c;
        // Raised before OfferMain, which relies on it: -1 becomes 0 there, so the empty main slot
        // takes this format and the state ends at 2. From 1 it becomes 2 and the RGB choice stays.
        state += 1;
        OfferMain(c, state);
        return DDENUMRET_OK;
    }
    if (flags & DDPF_PALETTEINDEXED4) {
        c.Palettized = 1;
        c.PaletteBits = 4;
        TexFormatPal4 = c;
        return DDENUMRET_OK;
    }
    // Further 8-bit palettized offers (and formats without colour masks)
    // cannot serve as RGB formats: they are left out.
    if ((flags & DDPF_PALETTEINDEXED8) || !(flags & DDPF_RGB) || !pf.dwRBitMask || !pf.dwGBitMask || !pf.dwBBitMask)
        return DDENUMRET_OK;
    c.RedBits = Bits(pf.dwRBitMask);
    c.GreenBits = Bits(pf.dwGBitMask);
    c.BlueBits = Bits(pf.dwBBitMask);
    if (flags & DDPF_ALPHAPIXELS) {
        c.AlphaBits = Bits(pf.dwRGBAlphaBitMask);
        c.BitCount = int32_t(pf.dwRGBBitCount);
        if (c.AlphaBits == 1) OfferAlpha(c, TexFormatAlpha1);
        else if (c.AlphaBits > 1) OfferAlpha(c, TexFormatAlpha);
        return DDENUMRET_OK;
    }
    // Counted as 16, a 15-bit format passes the 16-bit tests in OfferMain, and the colour masks
    // then decide between the two layouts.
    c.BitCount = pf.dwRGBBitCount == 15 ? 16 : int32_t(pf.dwRGBBitCount);
    OfferMain(c, state);
    return DDENUMRET_OK;
}

// DirectDraw requires dwSize to be set before the call. With a null surface the description is
// still left zeroed apart from its size.
HRESULT SurfaceDescGet(DDSURFACEDESC* desc, IDirectDrawSurface* surface) {
    std::memset(desc, 0, sizeof *desc);
    desc->dwSize = sizeof *desc;
    if (!surface) return DDERR_INVALIDOBJECT;
    return surface->GetSurfaceDesc(desc);
}

int32_t TextureInit() {
    std::memset(&TexFormatMain, 0, sizeof TexFormatMain);
    std::memset(&TexFormatPal8, 0, sizeof TexFormatPal8);
    std::memset(&TexFormatPal4, 0, sizeof TexFormatPal4);
    std::memset(&TexFormatAlpha1, 0, sizeof TexFormatAlpha1);
    std::memset(&TexFormatAlpha, 0, sizeof TexFormatAlpha);

    // Must come before the enumeration, since OfferMain compares each 16-bit offer with these
    // masks.
    SurfaceDescGet(&RenderSurfaceDesc, RenderSurface);
    int32_t state = -1;
    HRESULT hr = D3DDevice ? D3DDevice->EnumTextureFormats(TextureFormatEnum, &state) : D3D_INVALIDPARAMS;
    if (hr != D3D_OK) CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_ENUM);
    if (state <= 0) CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_NOFORMAT);
    TextureFormatsFill(state);
    return 1;
}

// The order matters, as later slots copy earlier ones: Alpha1 falls back to Alpha, and Pal4 to
// Pal8. With only an opaque RGB format offered (state 1), every slot ends up equal to the main one
// and alpha blending is switched off.
void TextureFormatsFill(int32_t state) {
    if (TexFormatAlpha.AlphaBits == 0) {
        TexFormatAlpha = TexFormatMain;
        CapAlphaBlend = 0;
    }
    if (TexFormatAlpha1.AlphaBits == 0) TexFormatAlpha1 = TexFormatAlpha;
    if (state < 2) TexFormatPal8 = TexFormatMain;
    if (!TexFormatPal4.Palettized) TexFormatPal4 = TexFormatPal8;
}

HRESULT TextureSurfaceCreate(DDSURFACEDESC* desc, IDirectDrawSurface** surface) {
    if (!DDraw3D) return DDERR_INVALIDOBJECT;
    return DDraw3D->CreateSurface(desc, surface, nullptr);
}

// Answers 1 on failure too, so the result tells nothing: callers look at the output pointers,
// which are null until set. The caller owns both the texture and the surface reference.
int32_t TextureLoad(const char* fileName, const DDSURFACEDESC* format, IDirect3DTexture** texture,
                    IDirectDrawSurface** surface, int32_t* inVideoMemory) {
    *texture = nullptr;
    *surface = nullptr;
    *inVideoMemory = 0;
    IDirect3DTexture* stagingTex = nullptr;
    IDirectDrawSurface* staging = ReadStaging(fileName, format, &stagingTex);
    if (!staging) return 1;  // (reported)

    DDSURFACEDESC desc;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, SurfaceDescGet(&desc, staging));
    // Only these fields of the staging description count for the new surface; its pitch and other
    // values are ignored.
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
    desc.ddsCaps.dwCaps = DDSCAPS_TEXTURE | DDSCAPS_ALLOCONLOAD;
    // For example 256x32 has ratio 8, becomes 128x64 with ratio 2, and ends as 64x64. The zero
    // tests in the loops guard the divisions.
    if (CapSquareTextures) {
        // Towards a square of the same area, then the smaller side.
        while (desc.dwWidth && desc.dwHeight / desc.dwWidth >= 4) {
            desc.dwHeight /= 2;
            desc.dwWidth *= 2;
        }
        while (desc.dwHeight && desc.dwWidth / desc.dwHeight >= 4) {
            desc.dwHeight *= 2;
            desc.dwWidth /= 2;
        }
        desc.dwWidth = desc.dwHeight = desc.dwWidth < desc.dwHeight ? desc.dwWidth : desc.dwHeight;
    }
    if (Dev3DSoftware) desc.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
    IDirectDrawSurface* made = nullptr;
    HRESULT hr = TextureSurfaceCreate(&desc, &made);
    CHECK_ERROR(ERRCAT_DIRECTDRAW, hr);

    const DWORD pfFlags = desc.ddpfPixelFormat.dwFlags;
    if (made && (pfFlags & (DDPF_PALETTEINDEXED8 | DDPF_PALETTEINDEXED4))) {
        PALETTEENTRY entries[256];
        // The palette starts blank and is attached before Load runs. A 4-bit palette uses just the
        // first 16 entries.
        std::memset(entries, 0, sizeof entries);
        const DWORD caps = (pfFlags & DDPF_PALETTEINDEXED8) ? DDPCAPS_8BIT | DDPCAPS_ALLOW256 : DDPCAPS_4BIT;
        IDirectDrawPalette* palette = nullptr;
        CHECK_ERROR(ERRCAT_DIRECTDRAW, DDraw3D->CreatePalette(caps, entries, &palette, nullptr));
        if (palette) {
            CHECK_ERROR(ERRCAT_DIRECTDRAW, made->SetPalette(palette));
            // The surface holds its own reference to the palette, so this one can go.
            palette->Release();
        }
    }
    if (made) {
        hr = made->QueryInterface(IID_IDirect3DTexture, reinterpret_cast<void**>(texture));
        CHECK_ERROR(ERRCAT_DIRECT3D, hr);
        if (*texture) CHECK_ERROR(ERRCAT_DIRECT3D, (*texture)->Load(stagingTex));
    }
    // Released only after Load, which reads from the staging texture.
    stagingTex->Release();
    staging->Release();
    if (!made) return 1;

    // Asked again after Load: an allocate-on-load surface gets its memory only then, so an earlier
    // answer would not show where it was placed.
    DDSURFACEDESC placed;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, SurfaceDescGet(&placed, made));
    if (!(placed.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY)) {
        *inVideoMemory = 0;
        // A hardware device cannot draw from system memory: the texture
        // did not fit.
        if (Dev3DHardware) CHECK_ERROR(ERRCAT_DIRECT3D, 128);
    } else {
        *inVideoMemory = 1;
    }
    *surface = made;
    return 1;
}

// Keeps the texture object, so pointers to it stay valid; only its contents are read again. A null
// texture returns before the file is touched.
int32_t TextureSurfaceSetup(const char* fileName, const DDSURFACEDESC* format, IDirect3DTexture* texture) {
    if (!texture) return 1;
    IDirect3DTexture* stagingTex = nullptr;
    IDirectDrawSurface* staging = ReadStaging(fileName, format, &stagingTex);
    if (!staging) return 1;  // (reported)
    if (texture->Load(stagingTex) != D3D_OK) CHECK_ERROR(ERRCAT_TEXTURE, TEXERR_RELOAD);
    stagingTex->Release();
    staging->Release();
    return 1;
}

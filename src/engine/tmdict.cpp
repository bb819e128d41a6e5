// The texture dictionaries, the texture-name conversion and the material
// dictionary with its fades.
#include "engine/tmdict.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/setgraph.h"
#include "engine/setgraph_internal.h"
#include "engine/settings.h"
#include "engine/texture.h"
#include "engine/texture_internal.h"
#include "engine/tmdict_internal.h"
#include "platform/d3drm.h"

// Loads textures from names and creates materials, keeping each in a fixed table so that a
// repeated request gets the existing one back. A model's texture name first goes through
// TextureNameConvert, which hands out a placeholder; TextureFromConversion later finds the name by
// that pointer and asks TextureDictAdd for the real texture. That calls TextureHandleLoad and
// SurfaceDictAdd, which leaves the name's variant in TextureVariant for it to pick up.
// TexDictReset marks where freeable surfaces begin, and TexturesFreeAll releases down to that
// mark. Materials have a separate table, and the fades recompute from its stored colours.
SurfaceDictEntry SurfaceDictEntries[MAX_SURFACES];
// Runs parallel to SurfaceDictEntries: index i in both arrays is the same surface.
IDirectDrawSurface* SurfaceDictSurfaces[MAX_SURFACES];
int32_t NSurfaces = 0;
int32_t SurfaceBase = 0;
TextureDictEntry TextureDict[MAXTEXTURES];
int32_t NText = 0;
NameConvEntry NameConvTable[MAXTEXTURES];
int32_t NConvTable = 0;
static uint8_t TextureVariant = 0;  // of the last surface loaded: 0, or 1..10 for a base name "0".."9"

MaterialDictEntry MaterialDict[MAXMATERIALS];
int32_t NMat = 0;
int32_t MatEmissiveOnly = 0;
int32_t MatEmissive = 0;
// Has the same effect on a new material as MatEmissive.
int32_t MatPlayerRef = 0;
char TextureDir[260] = "";
D3DMATERIAL MatFadeScratch;

namespace {

// The placeholder image every converted name receives.
constexpr const char* kPlaceholderImage = "dummy.ppm";

// Names are copied into fixed fields: one that does not fit is refused
// rather than cut (a cut name would load or reload another file).
void CheckNameFits(const char* name, size_t length, size_t field) {
    // length leaves out the terminator, so a field of 48 takes at most 47 characters.
    if (length >= field)
        FatalError("strlen(name)<sizeof(Name)", __FILE_NAME__, __LINE__, "Texture name too long", name);
}

void ClearSurfaceEntry(int32_t i) {
    // Clears both parallel arrays together and releases nothing, so references must be given up
    // beforehand.
    std::memset(&SurfaceDictEntries[i], 0, sizeof SurfaceDictEntries[i]);
    SurfaceDictSurfaces[i] = nullptr;
}

// Names loaded from another file (TextureSourceSet).
std::map<std::string, std::string>& Sources() {
    static std::map<std::string, std::string> sources;
    return sources;
}

}  // namespace

// The key is the exact, case-sensitive name. TextureDictAdd caches under the name and not the
// source, so a change made after a name has loaded has no effect on it until the dictionary is
// emptied. Freeing the textures keeps the substitutions.
void TextureSourceSet(const char* name, const char* source) {
    if (!source || !*source) Sources().erase(name);
    else Sources()[name] = source;
}

void TexturePathOf(const char* name, char* path, size_t size) {
    const auto it = Sources().find(name);
    std::snprintf(path, size, "%s%s", TextureDir, it == Sources().end() ? name : it->second.c_str());
    // GameDrive overwrites the first character, so TextureDir has to begin with a drive letter:
    // with 'E', "C:\data" becomes "E:\data".
    if (GameDrive && path[0]) path[0] = GameDrive;
}

const DDSURFACEDESC* TextureSlotDesc(int32_t kind) {
    switch (kind) {
    case TEXSLOT_PAL8: return &TexFormatPal8.Desc;
    case TEXSLOT_PAL4: return &TexFormatPal4.Desc;
    case TEXSLOT_ALPHA1: return &TexFormatAlpha1.Desc;
    case TEXSLOT_ALPHA: return &TexFormatAlpha.Desc;
    default: return &TexFormatMain.Desc;
    }
}

// The entry gets no Texture pointer, and by that TexturesFreeAll tells it from a loaded texture
// and never releases its surface. The caller keeps that duty. Returns the index of the new entry.
int32_t SurfaceDictEnter(IDirectDrawSurface* surface, int32_t videoMemory) {
    if (NSurfaces >= MAX_SURFACES)
        FatalError("NSurfaces<MAX_SURFACES", __FILE_NAME__, __LINE__, "Maximum number of surfaces reached", "");
    const int32_t i = NSurfaces++;
    ClearSurfaceEntry(i);
    SurfaceDictSurfaces[i] = surface;
    SurfaceDictEntries[i].VideoMemory = videoMemory;
    return i;
}

void SurfaceDictAdd(IDirect3DTexture2** texture, const char* name, IDirectDrawSurface** surface) {
    // Reset first, so that a name without a digit doesn't inherit the variant of the texture
    // loaded before it.
    TextureVariant = 0;
    if (NSurfaces >= MAX_SURFACES)
        FatalError("NSurfaces<MAX_SURFACES", __FILE_NAME__, __LINE__, "Maximum number of surfaces reached", "");
    CheckNameFits(name, std::strlen(name), sizeof SurfaceDictEntries[0].Name);

    // Markers of the base name.
    const char* base = name;
    for (const char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    bool opacity = false, transparency = false, pal8 = false, pal4 = false;
    // The first character opens the markers, an optional O or T follows, then an optional C or S.
    // "3Tshirt.ppm" gives variant 4, transparency and, from the 's', pal4. "_cshould.ppm" gives
    // pal8 and variant 0. The letters are not set apart from the rest of the name, so an ordinary
    // word after the '_' or digit can act as a marker.
    if (base[0] == '_' || (base[0] >= '0' && base[0] <= '9')) {
        if (base[0] != '_') TextureVariant = uint8_t(base[0] - '0' + 1);
        const char* format = base + 1;
        if (base[1] == 'O' || base[1] == 'o') {
            opacity = true;
            ++format;
        } else if (base[1] == 'T' || base[1] == 't') {
            transparency = true;
            ++format;
        }
        if (*format == 'C' || *format == 'c') pal8 = true;
        else if (*format == 'S' || *format == 's') pal4 = true;
    }

    char path[sizeof TextureDir + 300];
    // A substituted source changes just the file read; the format and variant still follow the
    // markers of name.
    TexturePathOf(name, path, sizeof path);

    int32_t kind = TEXSLOT_MAIN;
    // Order decides when markers combine: opacity beats a palette. Transparency takes the one-bit
    // alpha slot only where the device lacks colour keying; with it, the palette markers still
    // count and black is keyed out below.
    if (opacity) kind = TEXSLOT_ALPHA;
    else if (transparency && !CapColourKey) kind = TEXSLOT_ALPHA1;
    else if (pal8) kind = TEXSLOT_PAL8;
    else if (pal4) kind = TEXSLOT_PAL4;

    // The slot is filled before NSurfaces is raised, so a failed load leaves the count as it was
    // and the next load reuses the slot.
    const int32_t i = NSurfaces;
    ClearSurfaceEntry(i);
    SurfaceDictEntry& e = SurfaceDictEntries[i];
    TextureLoad(path, TextureSlotDesc(kind), &e.Texture, &SurfaceDictSurfaces[i], &e.VideoMemory);
    if (!e.Texture || !SurfaceDictSurfaces[i]) {
        ClearSurfaceEntry(i);
        *texture = nullptr;
        return;
    }
    *texture = nullptr;
    // The query adds the third reference to the shared count, beside the texture's and the
    // surface's. TexturesFreeAll relies on exactly these three.
    e.Texture->QueryInterface(IID_IDirect3DTexture2, reinterpret_cast<void**>(texture));
    *surface = SurfaceDictSurfaces[i];
    std::snprintf(e.Name, sizeof e.Name, "%s", name);
    e.LoaderKind = kind;
    if (transparency && CapColourKey) {
        // Low and high bound are both 0, so exactly black is left out when blitting and near-black
        // still shows.
        DDCOLORKEY black{0, 0};
        SurfaceDictSurfaces[i]->SetColorKey(DDCKEY_SRCBLT, &black);
    }
    ++NSurfaces;
}

void TextureHandleLoad(D3DTEXTUREHANDLE* handle, IDirect3DTexture2** texture, IDirectDrawSurface** surface,
                       const char* name) {
    *handle = 0;
    *texture = nullptr;
    *surface = nullptr;
    // SurfaceDictAdd leaves *surface unwritten when the load fails, so the outputs are cleared
    // before the call.
    SurfaceDictAdd(texture, name, surface);
    if (*texture) (*texture)->GetHandle(D3DDevice2, handle);
}

D3DTEXTUREHANDLE TextureDictAdd(const char* name, IDirectDrawSurface** surface, IDirect3DTexture2** texture) {
    CheckNameFits(name, std::strlen(name), sizeof TextureDict[0].Name);
    for (int32_t i = 0; i < NText; ++i) {
        if (std::strcmp(TextureDict[i].Name, name) == 0) {
            *surface = TextureDict[i].Surface;
            *texture = TextureDict[i].Texture;
            return TextureDict[i].Handle;
        }
    }
    TextureDictEntry& e = TextureDict[NText];
    std::memset(&e, 0, sizeof e);
    // A load that yields no texture still takes an entry, with handle 0 and null pointers, so
    // later requests for that name return 0 without trying the file again.
    TextureHandleLoad(&e.Handle, &e.Texture, &e.Surface, name);
    std::snprintf(e.Name, sizeof e.Name, "%s", name);
    *surface = e.Surface;
    *texture = e.Texture;
    // Must be read straight after the load, since the next SurfaceDictAdd overwrites
    // TextureVariant.
    e.Variant = TextureVariant;
    ++NText;
    // Checked after the increment, so filling the last slot is already fatal and
    // TextureDict[NText] is a valid slot for the next call.
    if (NText >= MAXTEXTURES)
        FatalError("NText<MAXTEXTURES", __FILE_NAME__, __LINE__, "Maximum number of textures reached", "");
    return e.Handle;
}

IDirect3DTexture2* TextureByName(const char* name) {
    for (int32_t i = 0; i < NText; ++i)
        if (std::strcmp(TextureDict[i].Name, name) == 0) return TextureDict[i].Texture;
    return nullptr;
}

// The result 0 stands both for a texture without a variant and for an unknown handle.
uint8_t TextureVariantByHandle(D3DTEXTUREHANDLE handle) {
    for (int32_t i = 0; i < NText; ++i)
        if (TextureDict[i].Handle == handle) return TextureDict[i].Variant;
    return 0;
}

long TextureNameConvert(char* name, void*, void** texture) {
    if (!name || !texture) return DDERR_INVALIDPARAMS;
    *texture = nullptr;
    // Everything from the first '.' becomes ".ppm"; a name without one gets
    // the extension added.
    const size_t stem = std::strcspn(name, ".");
    // stem + 4 is the length with ".ppm", so stems up to 43 characters fit the 48-byte field.
    // "face.bmp" has stem 4 and becomes "face.ppm", 8 characters.
    CheckNameFits(name, stem + 4, sizeof NameConvTable[0].Name);
    char converted[112];
    std::snprintf(converted, sizeof converted, "%.*s.ppm", int(stem), name);

    for (int32_t i = 0; i < NConvTable; ++i) {
        if (std::strcmp(NameConvTable[i].Name, converted) == 0) {
            // The caller receives a reference of its own, as it does from the query on a first
            // request, and the table keeps its one.
            NameConvTable[i].Placeholder->AddRef();
            *texture = NameConvTable[i].Placeholder;
            return 0;
        }
    }
    if (NConvTable >= MAXTEXTURES)
        FatalError("NConvTable<MAXTEXTURES", __FILE_NAME__, __LINE__, "Maximum number of textures reached", "");
    if (!D3DRM2) return DDERR_INVALIDOBJECT;  // no 3D device open

    IDirect3DRMTexture* loaded = nullptr;
    // The same image is loaded anew for each new name, because TextureFromConversion recognises
    // the name by the placeholder's address. One object shared by all names would make them
    // indistinguishable.
    const HRESULT hr = D3DRM2->LoadTexture(kPlaceholderImage, &loaded);
    if (hr != DD_OK || !loaded) return hr != DD_OK ? hr : DDERR_GENERIC;
    IDirect3DRMTexture* out = nullptr;
    loaded->QueryInterface(IID_IDirect3DRMTexture, reinterpret_cast<void**>(&out));
    NameConvEntry& e = NameConvTable[NConvTable];
    std::memcpy(e.Name, converted, stem + 5);  // fits: checked above
    e.Placeholder = loaded;                    // the table's reference; the caller owns the queried one
    *texture = out;
    ++NConvTable;
    return hr;
}

// Swaps a placeholder for the real texture. *name points into NameConvTable and holds until that
// table is cleared or reused. For an unknown placeholder the result is 0 and the outputs stay
// unwritten.
D3DTEXTUREHANDLE TextureFromConversion(IDirect3DRMTexture* placeholder, IDirectDrawSurface** surface,
                                       IDirect3DTexture2** texture, const char** name) {
    for (int32_t i = 0; i < NConvTable; ++i) {
        if (NameConvTable[i].Placeholder == placeholder) {
            *name = NameConvTable[i].Name;
            return TextureDictAdd(NameConvTable[i].Name, surface, texture);
        }
    }
    return 0;
}

void TexDictReset() {
    // Surfaces entered up to now fall below the base, where TexturesFreeAll leaves them alone.
    // Nothing is released here: textures and materials still in the tables drop out of reach of
    // the freeing functions, so those must run first.
    SurfaceBase = NSurfaces;
    NMat = 0;
    NText = 0;
    NConvTable = 0;
}

void TexturesFreeAll() {
    // The surface, its IDirect3DTexture and its IDirect3DTexture2 share one
    // reference count: the three references held here destroy it.
    for (int32_t i = NText - 1; i >= 0; --i) {
        TextureDictEntry& e = TextureDict[i];
        // Entries of failed loads hold no references.
        if (!e.Texture) continue;
        e.Texture->Release();
        for (int32_t k = SurfaceBase; k < NSurfaces; ++k) {
            // The surface pointer ties the two dictionaries together. Entries made by
            // SurfaceDictEnter have no Texture and are passed over.
            if (SurfaceDictSurfaces[k] != e.Surface || !SurfaceDictEntries[k].Texture) continue;
            SurfaceDictEntries[k].Texture->Release();
            SurfaceDictSurfaces[k]->Release();
            ClearSurfaceEntry(k);
        }
    }
    std::memset(TextureDict, 0, sizeof(TextureDictEntry) * size_t(NText));
    NText = 0;
    for (int32_t k = SurfaceBase; k < NSurfaces; ++k) ClearSurfaceEntry(k);
    NSurfaces = SurfaceBase;
    for (int32_t i = NConvTable - 1; i >= 0; --i) {
        // Gives back the table's reference alone; a placeholder still held by the model library
        // lives on.
        if (NameConvTable[i].Placeholder) NameConvTable[i].Placeholder->Release();
        std::memset(&NameConvTable[i], 0, sizeof NameConvTable[i]);
    }
    NConvTable = 0;
}

void TexDictForget() {
    std::memset(SurfaceDictEntries, 0, sizeof SurfaceDictEntries);
    std::memset(SurfaceDictSurfaces, 0, sizeof SurfaceDictSurfaces);
    std::memset(TextureDict, 0, sizeof TextureDict);
    std::memset(NameConvTable, 0, sizeof NameConvTable);
    NSurfaces = SurfaceBase = NText = NConvTable = 0;
    TextureVariant = 0;
}

// ---------------------------------------------------------------- materials

void MaterialCreate(D3DMATERIALHANDLE* handle, IDirect3DMaterial2** material, D3DMATERIAL* desc) {
    *handle = 0;
    *material = nullptr;
    // Direct3D reads dwSize to tell the structure's version, so it is set before SetMaterial.
    desc->dwSize = sizeof(D3DMATERIAL);
    if (!D3D) return;  // no 3D device open
    D3D->CreateMaterial(material, nullptr);
    if (!*material) return;
    (*material)->SetMaterial(desc);
    (*material)->GetHandle(D3DDevice2, handle);
}

// colour is packed as ARGB bytes: 0x80FF0000 gives a = 128/255, about 0.5, r = 1 and g = b = 0.
D3DMATERIALHANDLE MaterialDictAdd(uint32_t colour, float specR, float specG, float specB, float emisR, float emisG,
                                  float emisB, float power) {
    const float a = float((colour >> 24) & 0xFF) / 255.0f;
    float r = float((colour >> 16) & 0xFF) / 255.0f;
    float g = float((colour >> 8) & 0xFF) / 255.0f;
    float b = float(colour & 0xFF) / 255.0f;
    const bool emissiveColour = MatEmissive || MatPlayerRef;
    // Emissive only wins over the other modes: the colour moves to emissive, leaving ambient and
    // diffuse black. Otherwise MatEmissive or MatPlayerRef copies it to emissive, ambient keeps it
    // and diffuse alone turns black. Alpha stays in ambient and diffuse in each mode.
    if (MatEmissiveOnly) {
        emisR = r, emisG = g, emisB = b;
        r = g = b = 0.0f;
    } else if (emissiveColour) {
        emisR = r, emisG = g, emisB = b;
    }

    // The candidate is built in the next free slot. If an equal material turns up, NMat is not
    // raised and the slot is simply overwritten next time.
    MaterialDictEntry& s = MaterialDict[NMat];
    std::memset(&s, 0, sizeof s);
    D3DMATERIAL& d = s.Desc;
    d.dwSize = sizeof(D3DMATERIAL);
    d.ambient = {r, g, b, a};
    d.diffuse = emissiveColour ? D3DCOLORVALUE{0.0f, 0.0f, 0.0f, a} : D3DCOLORVALUE{r, g, b, a};
    d.specular = {specR, specG, specB, 1.0f};
    d.emissive = {emisR, emisG, emisB, 1.0f};
    d.power = power;

    // Colours within the tolerance count as equal, so a nearly identical request shares the
    // earlier handle and shows the earlier colour.
    auto close = [](const D3DCOLORVALUE& x, const D3DCOLORVALUE& y) {
        return std::fabs(x.r - y.r) < MATERIAL_TOLERANCE && std::fabs(x.g - y.g) < MATERIAL_TOLERANCE &&
               std::fabs(x.b - y.b) < MATERIAL_TOLERANCE && std::fabs(x.a - y.a) < MATERIAL_TOLERANCE;
    };
    for (int32_t i = 0; i < NMat; ++i) {
        const D3DMATERIAL& m = MaterialDict[i].Desc;
        if (close(m.diffuse, d.diffuse) && close(m.ambient, d.ambient) && close(m.specular, d.specular) &&
            close(m.emissive, d.emissive) && std::fabs(m.power - d.power) < MATERIAL_TOLERANCE)
            return MaterialDict[i].Handle;
    }
    // Without a device the entry is still counted, with handle 0, and later matching requests get
    // that 0 too.
    MaterialCreate(&s.Handle, &s.Material, &s.Desc);
    ++NMat;
    if (NMat >= MAXMATERIALS)
        FatalError("NMat<MAXMATERIALS", __FILE_NAME__, __LINE__, "Maximum number of materials reached", "");
    return s.Handle;
}

// Scales from the stored description, which is never changed, so fades don't accumulate: 0.5 twice
// gives half brightness, not a quarter. A level of 1 or more puts the original colours back.
void MaterialsFade(float level) {
    if (level < 0.0f) level = 0.0f;
    for (int32_t i = 0; i < NMat; ++i) {
        const D3DMATERIAL& m = MaterialDict[i].Desc;
        MatFadeScratch = m;
        MatFadeScratch.dwSize = sizeof(D3DMATERIAL);
        if (level < 1.0f) {
            for (D3DCOLORVALUE* c : {&MatFadeScratch.diffuse, &MatFadeScratch.ambient, &MatFadeScratch.specular,
                                     &MatFadeScratch.emissive}) {
                // Alpha is left alone, so a fade darkens a material without making it more
                // transparent.
                c->r *= level;
                c->g *= level;
                c->b *= level;
            }
        }
        if (MaterialDict[i].Material) MaterialDict[i].Material->SetMaterial(&MatFadeScratch);
    }
}

void MaterialsFreeAll() {
    for (int32_t i = NMat - 1; i >= 0; --i) {
        if (MaterialDict[i].Material) MaterialDict[i].Material->Release();
        std::memset(&MaterialDict[i], 0, sizeof MaterialDict[i]);
    }
    NMat = 0;
}

/*
 * Covers the texture dictionary, the conversion of texture names to placeholders, and the material
 * dictionary on an opened device. A texture name selects format, variant and colour key; a
 * repeated name returns the stored handle, and freeing the tables lets it load afresh. Materials
 * are shared by closeness of their values instead of by name. The tables and their counters are
 * global, so several tests set the counters by hand to reach a limit and then put them back.
 */
#include "engine/tmdict.h"

#include <gtest/gtest.h>

#include "device3d_fixture.h"
#include "engine/setgraph_internal.h"
#include "engine/tmdict_internal.h"

namespace {

using TexDictTest = Device3DTest;

uint32_t KindOf(IDirectDrawSurface* s) {
    RasterSurface r;
    if (s->GetRaster(r) != DD_OK) return RASTER_FMT_NONE;
    return r.Format;
}

IDirect3DRMTexture* Convert(const char* name, long* result = nullptr) {
    // The converter takes a writable name, so it gets a copy. The buffer also holds the overlong
    // names of the tests below uncut.
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "%s", name);
    void* out = nullptr;
    const long r = TextureNameConvert(buffer, nullptr, &out);
    if (result) *result = r;
    return static_cast<IDirect3DRMTexture*>(out);
}

}  // namespace

// Markers follow a leading underscore or digit, so aTgrass and xC have none. C selects the 8-bit
// palette, S the 4-bit one and O the 4444 format, which wins over S. T sets a colour key if the
// device has them and otherwise needs the 1555 format. A digit gives a variant one higher: 1
// becomes 2 and 5 becomes 6.
TEST_F(TexDictTest, MarkersChooseFormatVariantAndColourKey) {
    Open();
    const struct {
        const char* name;
        int32_t colourKeyCap;
        uint32_t format;
        uint8_t variant;
        bool key;
    } cases[] = {
        {"grass.ppm", 1, RASTER_FMT_RGB565, 0, false},      {"_Cfac01.ppm", 1, RASTER_FMT_PAL8, 0, false},
        {"_sfac.ppm", 1, RASTER_FMT_PAL4, 0, false},        {"1Tnet.ppm", 1, RASTER_FMT_RGB565, 2, true},
        {"_TCnet.ppm", 1, RASTER_FMT_PAL8, 0, true},        {"_tnet.ppm", 0, RASTER_FMT_ARGB1555, 0, false},
        {"_OScrowd.ppm", 1, RASTER_FMT_ARGB4444, 0, false}, {"5grass.ppm", 1, RASTER_FMT_RGB565, 6, false},
        {"aTgrass.ppm", 1, RASTER_FMT_RGB565, 0, false},    {"xC.ppm", 1, RASTER_FMT_RGB565, 0, false},
    };
    Texture("AOScrowd.ppm");  // the opacity companion
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Texture(c.name);
        CapColourKey = c.colourKeyCap;
        IDirectDrawSurface* s = nullptr;
        IDirect3DTexture2* t = nullptr;
        const D3DTEXTUREHANDLE h = TextureDictAdd(c.name, &s, &t);
        ASSERT_NE(h, 0u);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(KindOf(s), c.format);
        EXPECT_EQ(TextureVariantByHandle(h), c.variant);
        // Starts at 1 so that zeros found afterwards must come from GetColorKey. Both ends being 0
        // means the key is black.
        DDCOLORKEY key{1, 1};
        EXPECT_EQ(s->GetColorKey(DDCKEY_SRCBLT, &key) == DD_OK, c.key);
        if (c.key) {
            EXPECT_EQ(key.dwColorSpaceLowValue | key.dwColorSpaceHighValue, 0u);
        }
        EXPECT_EQ(TextureByName(c.name), t);
    }
    EXPECT_EQ(TextureVariantByHandle(12345), 0);
    EXPECT_EQ(TextureByName("unknown.ppm"), nullptr);
}

TEST_F(TexDictTest, ANameLoadsOnceAndAgainAfterTheScene) {
    Open();
    Texture("grass.ppm");
    Texture("Grass.ppm");
    TexDictReset();
    // The device has surfaces of its own, so the texture surfaces are counted from this base.
    const int32_t deviceSurfaces = PlatDDrawLiveSurfaces();
    IDirectDrawSurface *s1 = nullptr, *s2 = nullptr, *s3 = nullptr;
    IDirect3DTexture2 *t1 = nullptr, *t2 = nullptr, *t3 = nullptr;
    const D3DTEXTUREHANDLE h1 = TextureDictAdd("grass.ppm", &s1, &t1);
    const D3DTEXTUREHANDLE h2 = TextureDictAdd("grass.ppm", &s2, &t2);
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(t1, t2);
    EXPECT_NE(TextureDictAdd("Grass.ppm", &s3, &t3), h1);  // names are compared exactly
    EXPECT_EQ(NText, 2);
    EXPECT_EQ(PlatDDrawLiveSurfaces(), deviceSurfaces + 2);

    TexturesFreeAll();
    EXPECT_EQ(NText, 0);
    // The surface table shrinks to its base count, not to zero, so the entries below it stay.
    EXPECT_EQ(NSurfaces, SurfaceBase);
    EXPECT_EQ(PlatDDrawLiveSurfaces(), deviceSurfaces);

    TexDictReset();
    const D3DTEXTUREHANDLE again = TextureDictAdd("grass.ppm", &s1, &t1);
    EXPECT_NE(again, 0u);
    EXPECT_EQ(NText, 1);
    EXPECT_EQ(PlatDDrawLiveSurfaces(), deviceSurfaces + 1);
}

TEST_F(TexDictTest, NamesConvertToOneSharedPlaceholder) {
    Open();
    Texture("grass.ppm", 4, 4, 0x00FF00);
    long r = -1;
    IDirect3DRMTexture* bmp = Convert("grass.bmp", &r);
    EXPECT_EQ(r, 0);
    IDirect3DRMTexture* tga = Convert("grass.tga", &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(bmp, tga);
    ASSERT_NE(bmp, nullptr);
    EXPECT_NE(Convert("wall.x.ppm"), bmp);
    IDirect3DRMTexture* noDot = Convert("noext");
    ASSERT_EQ(NConvTable, 3);
    EXPECT_STREQ(NameConvTable[0].Name, "grass.ppm");
    EXPECT_STREQ(NameConvTable[1].Name, "wall.ppm");
    EXPECT_STREQ(NameConvTable[2].Name, "noext.ppm");
    EXPECT_EQ(Convert("noext.bmp"), noDot);

    // The mesh builder maps the placeholder back and loads the real image.
    IDirectDrawSurface* s = nullptr;
    IDirect3DTexture2* t = nullptr;
    const char* name = nullptr;
    EXPECT_NE(TextureFromConversion(bmp, &s, &t, &name), 0u);
    EXPECT_STREQ(name, "grass.ppm");
    EXPECT_EQ(TextureByName("grass.ppm"), t);

    // An address used only as a mark and not followed: an unknown placeholder must return 0 and
    // leave the caller's surface pointer as it was.
    IDirectDrawSurface* untouched = reinterpret_cast<IDirectDrawSurface*>(&r);
    s = untouched;
    EXPECT_EQ(TextureFromConversion(reinterpret_cast<IDirect3DRMTexture*>(&r), &s, &t, &name), 0u);
    EXPECT_EQ(s, untouched);

    // The callers hold one reference per conversion; the table holds one.
    for (int i = 0; i < 2; ++i) bmp->Release();
    // Five conversions need five releases: two for grass above, one for wall, reached through its
    // table entry because its result was not kept, and two for noext.
    for (IDirect3DRMTexture* p : {NameConvTable[1].Placeholder, noDot, noDot}) p->Release();
    TexturesFreeAll();
    EXPECT_EQ(NConvTable, 0);
    EXPECT_EQ(PlatD3DRMLiveObjects(), 1);  // the retained-mode object itself
}

TEST_F(TexDictTest, TablesOverflowWithTheirReports) {
    Open();
    Texture("last.ppm");
    Texture("full.ppm");
    IDirectDrawSurface* s = nullptr;
    IDirect3DTexture2* t = nullptr;

    // 511 distinct names fit; the 512th is refused.
    for (int32_t i = 0; i < MAXTEXTURES - 2; ++i) std::snprintf(TextureDict[i].Name, 36, "t%d.ppm", i);
    // The entries above hold only names, which spares loading hundreds of files. One real texture
    // then takes the last usable place, so the next name must fail.
    NText = MAXTEXTURES - 2;
    EXPECT_NE(TextureDictAdd("last.ppm", &s, &t), 0u);
    EXPECT_EQ(NText, MAXTEXTURES - 1);
    EXPECT_THROW(TextureDictAdd("full.ppm", &s, &t), Exited);
    EXPECT_NE(Log().find("NText<MAXTEXTURES"), std::string::npos);
    EXPECT_NE(Log().find("Maximum number of textures reached"), std::string::npos);
    TexturesFreeAll();

    for (int32_t i = 0; i < MAXTEXTURES; ++i) std::snprintf(NameConvTable[i].Name, 36, "c%d.ppm", i);
    NConvTable = MAXTEXTURES;
    EXPECT_THROW(Convert("one.bmp"), Exited);
    EXPECT_NE(Log().find("NConvTable<MAXTEXTURES"), std::string::npos);
    // Reset by hand, since these entries have names but no placeholders that could be released.
    NConvTable = 0;

    // The true count is saved and put back, because only the number is forced to the limit and no
    // surfaces stand behind it.
    const int32_t n = NSurfaces;
    NSurfaces = MAX_SURFACES;
    EXPECT_THROW(TextureDictAdd("full.ppm", &s, &t), Exited);
    EXPECT_NE(Log().find("Maximum number of surfaces reached"), std::string::npos);
    NSurfaces = n;
    NText = 0;
}

// The limit applies to the whole name with its ending: 43 + 4 = 47 characters load, 44 + 4 = 48 do
// not. Conversion applies it to the resulting name, so 150 letters without a dot are refused too.
TEST_F(TexDictTest, NamesTooLongForTheirFieldsAreRefused) {
    Open();
    IDirectDrawSurface* s = nullptr;
    IDirect3DTexture2* t = nullptr;
    // Kit textures live in sub-folders: 47 characters fit.
    const std::string n47(43, 'a');
    Texture(n47 + ".ppm");
    EXPECT_NE(TextureDictAdd((n47 + ".ppm").c_str(), &s, &t), 0u);

    const std::string n48 = std::string(44, 'b') + ".ppm", n52 = std::string(48, 'c') + ".ppm";
    const char* tooLong[] = {n48.c_str(), n52.c_str()};
    for (const char* name : tooLong) {
        SCOPED_TRACE(name);
        EXPECT_THROW(TextureDictAdd(name, &s, &t), Exited);
        EXPECT_NE(Log().find("Texture name too long"), std::string::npos);
    }
    // The refused names must not have taken a place, so only the one that fits is counted.
    EXPECT_EQ(NText, 1);
    EXPECT_THROW(Convert(std::string(44, 'w').append(".bmp").c_str()), Exited);
    EXPECT_THROW(Convert(std::string(150, 'w').c_str()), Exited);
    EXPECT_EQ(NConvTable, 0);
}

TEST_F(TexDictTest, ASurfaceLossReloadsEveryTextureInItsOwnFormat) {
    Open();
    Pattern("grass.ppm", 8, 8, [](int x, int y) { return uint32_t(x * 30) << 16 | uint32_t(y * 30); });
    Pattern("_Onet.ppm", 8, 8, [](int x, int) { return uint32_t(x * 30) << 8; });
    Pattern("AOnet.ppm", 8, 8, [](int x, int) { return x < 4 ? 0x000000u : 0xFFFFFFu; });
    Pattern("_Cfac.ppm", 8, 8, [](int, int y) { return y < 4 ? 0xFF0000u : 0x0000FFu; });
    Pattern("_Ssky.ppm", 8, 8, [](int x, int y) { return (x + y) % 2 ? 0x808080u : 0x102030u; });
    // Without colour keys the T marker needs an alpha bit, which brings the 1555 format into the
    // test.
    CapColourKey = 0;
    Pattern("_Tgoal.ppm", 8, 8, [](int x, int) { return x < 2 ? 0x000000u : 0xC0C0C0u; });
    const char* names[] = {"grass.ppm", "_Onet.ppm", "_Cfac.ppm", "_Ssky.ppm", "_Tgoal.ppm"};
    std::vector<IDirectDrawSurface*> surfaces;
    std::vector<std::string> pixels;
    std::vector<uint32_t> formats;
    for (const char* name : names) {
        IDirectDrawSurface* s = nullptr;
        IDirect3DTexture2* t = nullptr;
        ASSERT_NE(TextureDictAdd(name, &s, &t), 0u) << name;
        surfaces.push_back(s);
        pixels.push_back(Pixels(s));
        formats.push_back(KindOf(s));
    }
    EXPECT_EQ(formats[1], RASTER_FMT_ARGB4444);
    EXPECT_EQ(formats[4], RASTER_FMT_ARGB1555);

    // The loss takes the textures' contents with it.
    for (IDirectDrawSurface* s : surfaces) {
        RasterSurface r;
        ASSERT_EQ(s->GetRaster(r), DD_OK);
        // Overwrites the contents, so equal pixels later can only come from a reload and not from
        // memory that survived the loss.
        std::memset(r.Bits, 0x5A, size_t(r.Pitch) * size_t(r.Height));
    }
    PlatDDrawLoseSurfaces();
    // The flip is where the loss is noticed and the textures are read again, into the same surface
    // objects.
    Graph3DFlip();
    for (size_t i = 0; i < surfaces.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(surfaces[i]->IsLost(), DD_OK);
        EXPECT_EQ(KindOf(surfaces[i]), formats[i]);
        EXPECT_EQ(Pixels(surfaces[i]), pixels[i]);
    }
}

// ---------------------------------------------------------------- materials

namespace {

using MaterialTest = Device3DTest;

// Finds the entry by handle and asks its material object, so the result is what the device holds
// and not the stored description. An unknown handle gives an all-zero material.
D3DMATERIAL DeviceCopy(D3DMATERIALHANDLE h) {
    D3DMATERIAL m{};
    for (int32_t i = 0; i < NMat; ++i)
        if (MaterialDict[i].Handle == h) MaterialDict[i].Material->GetMaterial(&m);
    return m;
}

void ExpectColour(const D3DCOLORVALUE& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-6f);
    EXPECT_NEAR(c.g, g, 1e-6f);
    EXPECT_NEAR(c.b, b, 1e-6f);
    EXPECT_NEAR(c.a, a, 1e-6f);
}

}  // namespace

// The arguments are the ARGB colour, three specular and three emissive parts, and the power. A
// difference of 5/255, about 0.02, is shared and 12/255, about 0.047, is not; a power of 0.03 also
// counts as equal to 0.
TEST_F(MaterialTest, ColourSetsWithinTheToleranceShareAMaterial) {
    Open();
    TexDictReset();
    const D3DMATERIALHANDLE grey = MaterialDictAdd(0xFF808080u, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_NE(grey, 0u);
    EXPECT_EQ(MaterialDictAdd(0xFF858585u, 0, 0, 0, 0, 0, 0, 0), grey);  // 5/255 apart
    EXPECT_EQ(NMat, 1);
    EXPECT_NE(MaterialDictAdd(0xFF8C8C8Cu, 0, 0, 0, 0, 0, 0, 0), grey);  // 12/255 apart
    EXPECT_NE(MaterialDictAdd(0x80808080u, 0, 0, 0, 0, 0, 0, 0), grey);  // alpha differs
    EXPECT_NE(MaterialDictAdd(0xFF808080u, 0.5f, 0, 0, 0, 0, 0, 0), grey);
    EXPECT_NE(MaterialDictAdd(0xFF808080u, 0, 0, 0, 0, 0, 0, 1.0f), grey);
    EXPECT_EQ(MaterialDictAdd(0xFF808080u, 0, 0, 0, 0, 0, 0, 0.03f), grey);
    EXPECT_EQ(NMat, 5);

    // A shared material keeps the values it was first made with, so 0x80 remains and not 0x85.
    const D3DMATERIAL m = DeviceCopy(grey);
    EXPECT_EQ(m.dwSize, sizeof(D3DMATERIAL));
    ExpectColour(m.diffuse, 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f);
    ExpectColour(m.specular, 0, 0, 0, 1.0f);
    EXPECT_EQ(m.hTexture, 0u);
    EXPECT_EQ(m.dwRampSize, 0u);
}

// The red colour normally fills ambient and diffuse, and emissive comes from the argument 0.25.
// The flags clear diffuse and put the colour into emissive instead; the E0 flag clears ambient as
// well. Specular and power are the same in each row.
TEST_F(MaterialTest, ColourModesOfEmissiveMeshesAndThePlayerModel) {
    Open();
    const struct {
        const char* what;
        int32_t* flag;
        float ambient, diffuse, emissive;
    } cases[] = {
        {"plain", nullptr, 1.0f, 1.0f, 0.25f},
        {"E0 mesh", &MatEmissiveOnly, 0.0f, 0.0f, 1.0f},
        {"E1 mesh", &MatEmissive, 1.0f, 0.0f, 1.0f},
        {"player reference", &MatPlayerRef, 1.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the dictionary, so that a row cannot be handed the material of the row before.
        MaterialsFreeAll();
        if (c.flag) *c.flag = 1;
        const D3DMATERIALHANDLE h = MaterialDictAdd(0xC0FF0000u, 0.1f, 0.2f, 0.3f, 0.25f, 0, 0, 7.0f);
        if (c.flag) *c.flag = 0;
        const D3DMATERIAL m = DeviceCopy(h);
        ExpectColour(m.ambient, c.ambient, 0, 0, 192 / 255.0f);
        ExpectColour(m.diffuse, c.diffuse, 0, 0, 192 / 255.0f);
        ExpectColour(m.emissive, c.emissive, 0, 0, 1.0f);
        ExpectColour(m.specular, 0.1f, 0.2f, 0.3f, 1.0f);
        EXPECT_FLOAT_EQ(m.power, 7.0f);
    }
}

// The level is held between 0 and 1, so -0.5 acts as 0 and 2 as 1. Each fade starts from the
// stored description, which is why 0.5 gives half the full colour even right after a fade to
// black.
TEST_F(MaterialTest, FadesScaleColoursAndKeepAlphaAndPower) {
    Open();
    const D3DMATERIALHANDLE h = MaterialDictAdd(0x80FF8040u, 0.5f, 0.5f, 0.5f, 0.2f, 0.4f, 0.6f, 3.0f);
    const D3DMATERIAL stored = MaterialDict[0].Desc;
    const struct {
        float level, scale;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {2.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        MaterialsFade(c.level);
        const D3DMATERIAL m = DeviceCopy(h);
        const D3DCOLORVALUE* got[] = {&m.diffuse, &m.ambient, &m.specular, &m.emissive};
        const D3DCOLORVALUE* want[] = {&stored.diffuse, &stored.ambient, &stored.specular, &stored.emissive};
        for (int k = 0; k < 4; ++k)
            ExpectColour(*got[k], want[k]->r * c.scale, want[k]->g * c.scale, want[k]->b * c.scale, want[k]->a);
        EXPECT_FLOAT_EQ(m.power, 3.0f);
    }
    EXPECT_EQ(std::memcmp(&MaterialDict[0].Desc, &stored, sizeof stored), 0);
    // The scratch copy holds the last material sent. It equals the stored one only because the
    // last row fades at full scale.
    EXPECT_EQ(std::memcmp(&MatFadeScratch, &stored, sizeof stored), 0);
}

TEST_F(MaterialTest, TheHundredthMaterialIsRefused) {
    Open();
    const int live = D3DLiveObjects();
    // The powers lie 1 apart, well beyond the sharing tolerance, so each call makes a new
    // material.
    for (int i = 0; i < MAXMATERIALS - 2; ++i) MaterialDictAdd(0xFF000000u, 0, 0, 0, 0, 0, 0, float(i));
    EXPECT_NE(MaterialDictAdd(0xFF000000u, 0, 0, 0, 0, 0, 0, 500.0f), 0u);
    EXPECT_EQ(NMat, MAXMATERIALS - 1);
    EXPECT_THROW(MaterialDictAdd(0xFF000000u, 0, 0, 0, 0, 0, 0, 600.0f), Exited);
    EXPECT_NE(Log().find("NMat<MAXMATERIALS"), std::string::npos);
    EXPECT_NE(Log().find("Maximum number of materials reached"), std::string::npos);
    MaterialsFreeAll();
    EXPECT_EQ(D3DLiveObjects(), live);
}

// Builds the default data with the mkdata tool and points TextureDir at the result, so the names
// are checked against generated images.
TEST_F(TexDictTest, TheDefaultTexturesLoad) {
    const std::string cmd = BinaryDir() + "/mkdata " + dir_.path() + "/default > out.txt 2>&1";
    ASSERT_EQ(RunBounded(cmd.c_str()), 0) << ReadFile(dir_.file("out.txt"));
    std::snprintf(TextureDir, sizeof TextureDir, "%s/default/data/texture_3d/", dir_.path().c_str());
    Open();
    // Makes _Tnet.ppm load as 1555 instead of as 565 with a colour key.
    CapColourKey = 0;
    const struct {
        const char* name;
        uint32_t format;
    } textures[] = {{"dummy.ppm", RASTER_FMT_RGB565},
                    {"grass.ppm", RASTER_FMT_RGB565},
                    {"_Tnet.ppm", RASTER_FMT_ARGB1555},
                    {"_Oshadow.ppm", RASTER_FMT_ARGB4444}};
    for (const auto& t : textures) {
        SCOPED_TRACE(t.name);
        IDirectDrawSurface* s = nullptr;
        IDirect3DTexture2* tex = nullptr;
        EXPECT_NE(TextureDictAdd(t.name, &s, &tex), 0u);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(KindOf(s), t.format);
    }
}

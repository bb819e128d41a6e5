// Texture images (plain and scrambled) into every surface format the game
// asks for, and 2D bitmaps. The input's first byte chooses the file it
// stands for: a plain texture, one keyed black ("_T…"), the opacity
// companion of an "_O…" texture, or a 2D bitmap. Every surface made is
// released again.
#include <string>

#include "engine/error.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/texreader.h"
#include "engine/winmain.h"
#include "fuzz.h"
#include "support/surface_desc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static IDirectDraw2* dd = [] {
        const std::string home = FuzzHome();
        FuzzMakeDirs(home + "/data/Tab_Err");
        std::snprintf(DataRoot, sizeof DataRoot, "%s", home.c_str());
        LanguageIndex = 1;
        ErrorTableWrite(home + "/data/Tab_Err/err9000.eng", {"texture", "texture", "texture"});
        PlatDDrawReset();
        Graph2DReset();
        IDirectDraw* first = nullptr;
        IDirectDraw2* second = nullptr;
        DirectDrawCreate(nullptr, &first, nullptr);
        first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&second));
        first->Release();
        return second;
    }();
    static const DDSURFACEDESC formats[] = {SurfaceDescRgb(16, 0xF800, 0x07E0, 0x001F),
                                            SurfaceDescRgb(16, 0x7C00, 0x03E0, 0x001F, 0x8000),
                                            SurfaceDescRgb(16, 0x0F00, 0x00F0, 0x000F, 0xF000),
                                            SurfaceDescRgb(32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000),
                                            SurfaceDescRgb(32, 0xFF0000, 0x00FF00, 0x0000FF),
                                            SurfaceDescRgb(8, 0xE0, 0x1C, 0x03),
                                            SurfaceDescPal(DDPF_PALETTEINDEXED8),
                                            SurfaceDescPal(DDPF_PALETTEINDEXED4)};
    if (size < 2 || size > (1u << 18)) return -1;
    const std::string home = FuzzHome();
    const int which = data[0] % 4;
    const DDSURFACEDESC& format = formats[data[1] % 8];
    const char* files[] = {"plain.ppm", "_Tkey.ppm", "AOop.ppm", "bitmap.ppm"};
    const char* reads[] = {"plain.ppm", "_Tkey.ppm", "_Oop.ppm", "bitmap.ppm"};
    // The opacity companion is read beside an image that stands as it is.
    static const uint8_t base[] = "P6\n2 2\n255\n\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0\xC0";
    FuzzWrite(home + "/_Oop.ppm", base, sizeof base - 1);
    FuzzWrite(home + "/" + files[which], data + 2, size - 2);
    const int32_t surfaces = PlatDDrawLiveSurfaces();
    IDirectDrawSurface* s = nullptr;
    FuzzRun([&] {
        const std::string path = home + "/" + reads[which];
        s = which == 3 ? Bitmap2DLoad(dd, path.c_str(), &format, DDSCAPS_SYSTEMMEMORY)
                       : TextureReadPPM(dd, path.c_str(), &format, DDSCAPS_SYSTEMMEMORY);
    });
    // A bitmap belongs to the 2D surface table, which the reset releases.
    if (s && which != 3) s->Release();
    Graph2DReset();
    FUZZ_CHECK(PlatDDrawLiveSurfaces() == surfaces);
    return 0;
}

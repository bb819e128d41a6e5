// Bitmap fonts: a glyph map and its two sheets, read into a font set on the
// 2D mode. The input's first byte chooses whether it stands for the map, the
// glyph sheet or the coverage sheet of the first font; the rest is that file.
// Every glyph kept lies inside its sheet, and once the fonts are freed and
// the 2D mode is closed (a refused font's sheets stay with the mode's table,
// as they do in the game) no surface is left alive.
#include <cstring>
#include <string>

#include "engine/error.h"
#include "engine/ppm.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/winmain.h"
#include "fuzz.h"
#include "platform/ddraw.h"
#include "ui2d/load_Font.h"
#include "ui2d/menu_util.h"
#include "ui2d/trasparency.h"

namespace {
const char* const kFontFiles[] = {"A_Let5.txt", "A_Let5.ppm", "A_Let5o.ppm"};

void WriteFonts(const std::string& dir) {
    uint8_t rgb[40 * 6 * 3];
    for (const char* name : {"A_Let5", "A_Min5", "A_Num5", "A_Spe5"}) {
        std::memset(rgb, 0xFF, sizeof rgb);
        PpmWrite((dir + name + ".ppm").c_str(), 40, 6, rgb, false);
        for (size_t i = 0; i < sizeof rgb; ++i) rgb[i] = uint8_t(i / 3 % 40 < 20 ? 0xFF : 0x40);
        PpmWrite((dir + name + "o.ppm").c_str(), 40, 6, rgb, false);
        const std::string map = "3\n0 4 A\n5 5 B\n11 3 C\n";
        FuzzWrite(dir + name + ".txt", reinterpret_cast<const uint8_t*>(map.data()), map.size());
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        const std::string home = FuzzHome();
        FuzzMakeDirs(home + "/data/bitmap_2d");
        FuzzMakeDirs(home + "/data/Tab_Err");
        std::snprintf(DataRoot, sizeof DataRoot, "%s", home.c_str());
        LanguageIndex = 1;
        GameDrive = 0;
        for (int cat : {5000, 6000, 7000, 9000})
            ErrorTableWrite(home + "/data/Tab_Err/err" + std::to_string(cat) + ".eng", {"a", "b", "c", "d", "e"});
        PlatDDrawReset();
        Graph2DReset();
        return home + "/data/bitmap_2d/";
    }();
    if (size < 1 || size > (1u << 16)) return -1;
    WriteFonts(dir);
    FuzzWrite(dir + kFontFiles[data[0] % 3], data + 1, size - 1);
    const int32_t surfaces = PlatDDrawLiveSurfaces();
    FuzzRun([] {
        Graph2DInit(PlatMainWindow());
        SurfaceInt render{Surf2DRender, 640, 480};
        ReadPixelFormat(&render);
        FontsReset();
        LoadFontSet(5, &FontSet5);
        for (const BitmapFont& f : FontSet5.fonts) {
            FUZZ_CHECK(f.count >= 0 && f.count <= FONT_MAX_GLYPHS);
            for (int32_t g = 0; g < f.count; ++g)
                FUZZ_CHECK(f.starts[g] >= 0 && f.widths[g] >= 0 && f.starts[g] + f.widths[g] < f.surfaceFont.width);
        }
        for (int c = 0; c < 256; ++c) FontSetFindGlyph(uint8_t(c), FontSet5);
        FillTextSurfaces(&FontSet5, BlendTint{255, 0, 0, 7});
    });
    FuzzRun([] {
        FreeFonts();
        Graph2DRelease();
    });
    FUZZ_CHECK(PlatDDrawLiveSurfaces() == surfaces);
    return 0;
}

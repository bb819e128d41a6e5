// Bitmap fonts.
#include "ui2d/load_Font.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/error.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/texreader.h"
#include "platform/platfile.h"
#include "platform/win32.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/menu_util.h"

// Loads the bitmap fonts and finds the glyph for a character. LoadFontSet builds four file names
// from the prefixes and a size, LoadFont loads a glyph sheet, its opacity sheet and the character
// map for each, and ReadMap fills the glyph tables. FontSetFindGlyph then searches those tables,
// while FillTextSurfaces recolours the glyph sheets. The sets own their sheets, so they last until
// FreeFontSet releases them.
FontSet FontSet5;
FontSet FontSet10;
FontSet FontSet15;

namespace {

// The order fixes the font number within a set, and the size is appended: size 10 loads "A_Let10"
// as font 0.
const char* const FontPrefixes[4] = {"A_Let", "A_Min", "A_Num", "A_Spe"};

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Undoes one unit of the count LoadFont added. Width and height stay, since FreeFontSet clears the
// whole set afterwards.
void FreeSheet(SurfaceInt& sheet) {
    if (!sheet.p) return;
    sheet.p->Release();
    sheet.p = nullptr;
    if (Surf2DTotal > 0) --Surf2DTotal;
}

void Debug(const std::string& text) { OutputDebugString((text + "\n").c_str()); }

// Reads the map: a count line, then "start width-1 character" rows. A row
// that would not fit the tables or the sheet is left out and said so; the
// count is the number of rows kept.
void ReadMap(FILE* f, const std::string& path, BitmapFont* font) {
    int32_t n = 0;
    if (std::fscanf(f, "%d\n", &n) != 1) {
        Debug("font map without a glyph count: " + path);
        return;
    }
    const int32_t sheetWidth = font->surfaceFont.width;
    for (int32_t row = 0; row < n; ++row) {
        int32_t start = 0, width = 0;
        char c = 0;
        // The blank before %c skips white space, so a space character cannot be mapped.
        const int got = std::fscanf(f, "%d %d %c", &start, &width, &c);
        if (got == EOF) break;
        if (got != 3) {
            Debug("font map row " + std::to_string(row + 1) + " unreadable, the rest left out: " + path);
            // The unread text would stop the next fscanf in the same place, so reading ends here,
            // while rows that are merely unsuitable are skipped.
            break;
        }
        if (font->count >= FONT_MAX_GLYPHS) {
            Debug("font map row " + std::to_string(row + 1) + " past 30 glyphs left out: " + path);
            continue;
        }
        // A glyph covers columns start to start + width. On a sheet 100 wide with width 9, start
        // 90 ends at column 99 and is kept; 91 is left out. Subtracting on the right avoids
        // overflow in start + width.
        if (start < 0 || width < 0 || start > sheetWidth - 1 - width) {
            Debug("font map row " + std::to_string(row + 1) + " outside its sheet left out: " + path);
            continue;
        }
        const int32_t i = font->count++;
        font->starts[i] = start;
        font->widths[i] = width;
        // Stored unsigned, so characters above 127 match the uint8_t that FontSetFindGlyph looks
        // for.
        font->characters[i] = uint8_t(c);
    }
}

}  // namespace

// Overwrites the record without releasing what it held, so sheets already in it must be freed
// first. For "A_Let5" it reads "A_Let5.ppm", the opacity sheet "A_Let5o.ppm" and the map
// "A_Let5.txt".
void LoadFont(const char* name, BitmapFont* font) {
    const std::string base = std::string(DataRoot) + "\\data\\bitmap_2d\\" + name;
    if (!DDraw2D || !Surf2DPrimary)
        FatalError("DDraw2D!=NULL", __FILE_NAME__, __LINE__, "the 2D mode is not open for:", base.c_str());
    const DDSURFACEDESC format = SurfaceDesc2D(Surf2DPrimary);
    *font = BitmapFont{};
    IDirectDrawSurface* sheet = Bitmap2DLoad(DDraw2D, (base + ".ppm").c_str(), &format, DDSCAPS_SYSTEMMEMORY);
    IDirectDrawSurface* cover = Bitmap2DLoad(DDraw2D, (base + "o.ppm").c_str(), &format, DDSCAPS_SYSTEMMEMORY);
    if (!sheet || !cover) {
        // A font without one of its sheets has no glyphs; the sheet that did
        // load is not kept.
        for (IDirectDrawSurface* s : {sheet, cover})
            if (s) {
                // Taken out of the page table before the release, so the table keeps no pointer to
                // a released surface.
                Graph2DSurfaceUntrack(s);
                s->Release();
            }
        return;
    }
    // The set owns them: out of the page table, so a page change keeps them.
    Graph2DSurfaceUntrack(sheet);
    Graph2DSurfaceUntrack(cover);
    Surf2DTotal += 2;
    font->surfaceFont.p = sheet;
    font->surfaceFontAntialiasing.p = cover;
    for (SurfaceInt* s : {&font->surfaceFont, &font->surfaceFontAntialiasing}) {
        const DDSURFACEDESC d = SurfaceDesc2D(s->p);
        s->width = int32_t(d.dwWidth);
        s->height = int32_t(d.dwHeight);
    }
    if (font->surfaceFontAntialiasing.width != font->surfaceFont.width)
        FatalError("Pixel_Font_int->surfaceFontAntialiasing.width==Pixel_Font_int->surfaceFont.width", __FILE_NAME__,
                   __LINE__, "Dimension not equal with opacity map", base.c_str());
    if (font->surfaceFontAntialiasing.height != font->surfaceFont.height)
        FatalError("Pixel_Font_int->surfaceFontAntialiasing.height==Pixel_Font_int->surfaceFont.height", __FILE_NAME__,
                   __LINE__, "Dimension not equal with opacity map", base.c_str());
    const std::string mapPath = base + ".txt";
    std::unique_ptr<FILE, FileCloser> map(PlatFileOpen(mapPath.c_str(), "rb"));
    // Without a map the font keeps its sheets but has no glyphs and height 0; FreeFontSet still
    // releases them.
    if (!map) {
        MessageBox(nullptr, "Errore nel caricare la mappa del font", "", MB_OK);
        return;
    }
    ReadMap(map.get(), mapPath, font);
    font->height = font->surfaceFont.height;
}

void LoadFontSet(int32_t size, FontSet* set) {
    // A set that ended with 0 fonts with glyphs is not taken as loaded, so the next call tries
    // again.
    if (set->loaded > 0) return;
    set->loaded = -1;
    int16_t withGlyphs = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const std::string name = FontPrefixes[i] + std::to_string(size);
        LoadFont(name.c_str(), &set->fonts[i]);
        if (set->fonts[i].count) ++withGlyphs;
    }
    set->loaded = withGlyphs;
}

void LoadFonts() {
    LoadFontSet(5, &FontSet5);
    LoadFontSet(10, &FontSet10);
    LoadFontSet(15, &FontSet15);
}

void FreeFontSet(FontSet* set) {
    for (BitmapFont& f : set->fonts) {
        FreeSheet(f.surfaceFont);
        FreeSheet(f.surfaceFontAntialiasing);
    }
    *set = FontSet{};
}

void FreeFonts() {
    FreeFontSet(&FontSet5);
    FreeFontSet(&FontSet10);
    FreeFontSet(&FontSet15);
}

void FillTextSurfaces(FontSet* set, BlendTint colour) {
    const uint16_t pixel = PackRGB(colour.red, colour.green, colour.blue);
    // Painting over the whole sheet loses no shapes, because these are in the opacity sheet.
    for (BitmapFont& f : set->fonts) FillSurface2D(f.surfaceFont, pixel);
}

// Fonts are searched in set order and the first match wins. As widths holds the width minus one,
// start 20 and width 7 give end 28, which is eight columns.
GlyphRef FontSetFindGlyph(uint8_t character, const FontSet& set) {
    for (int32_t f = 0; f < 4; ++f) {
        const BitmapFont& font = set.fonts[f];
        const int32_t count = std::min(font.count, FONT_MAX_GLYPHS);
        for (int32_t g = 0; g < count; ++g)
            if (font.characters[g] == character)
                return GlyphRef{f, g, font.starts[g], font.starts[g] + font.widths[g] + 1};
    }
    return GlyphRef{-1, -1, 0, 0};
}

void FontsReset() {
    // Surf2DTotal is left as it was, unlike in FreeFonts.
    FontSet5 = FontSet{};
    FontSet10 = FontSet{};
    FontSet15 = FontSet{};
}

// Bitmap fonts: a glyph sheet, an opacity sheet of the same size holding the
// glyph shapes as grey coverage, and a map of characters to sheet columns.
// Fonts come in sets of four (capitals, small letters, digits, signs) in
// three sizes.
#pragma once
#include <cstdint>

#include "ui2d/trasparency.h"
#include "ui2d/ui2d.h"

constexpr int32_t FONT_MAX_GLYPHS = 30;

struct BitmapFont {
    SurfaceInt surfaceFont;              // glyph sheet, painted one colour
    SurfaceInt surfaceFontAntialiasing;  // coverage: black none, white full
    uint8_t characters[32];              // character drawn by glyph i (Latin-1)
    int32_t widths[FONT_MAX_GLYPHS];     // glyph width in pixels minus one
    int32_t starts[FONT_MAX_GLYPHS];     // first sheet column of the glyph
    int32_t count;                       // glyphs, 0-30
    int32_t unused;
    int32_t height;  // of the sheets and every glyph
};

// Letters, small letters, digits and signs, and how many of them got glyphs
// (0 or less: not loaded; -1 while loading).
struct FontSet {
    BitmapFont fonts[4];
    int16_t loaded;
};

extern FontSet FontSet5;
extern FontSet FontSet10;
extern FontSet FontSet15;

// A glyph found in a set; font and glyph -1 when there is none. end is
// exclusive.
struct GlyphRef {
    int32_t font;
    int32_t glyph;
    int32_t start;
    int32_t end;
};

void LoadFont(const char* name, BitmapFont* font);
void LoadFontSet(int32_t size, FontSet* set);
void LoadFonts();
void FreeFontSet(FontSet* set);
void FreeFonts();
// Paints every glyph sheet of the set in the tint's colour (its opacity is
// not read): the colour of the texts drawn with the set afterwards.
void FillTextSurfaces(FontSet* set, BlendTint colour);
GlyphRef FontSetFindGlyph(uint8_t character, const FontSet& set);

// Forgets the three sets without releasing anything (tests).
void FontsReset();

// Anti-aliased text: a string laid out with a font set's glyphs, built into
// a colour image and an opacity image of the text's size, blended into the
// page and blitted onto it; and text boxes, which keep a text with its font,
// place and colour so it can be drawn again.
#pragma once
#include <cstdint>

#include "ui2d/load_Font.h"
#include "ui2d/menu_util.h"
#include "ui2d/trasparency.h"

constexpr int32_t TEXT_BOX_CHARS = 51;

struct TextBox {
    char text[TEXT_BOX_CHARS + 1];
    FontSet* font;
    ScreenRect rect;  // anchor; width 9 x length, height 32 (hit area, not drawn size)
    ScreenRect area;  // centred boxes: the area the text is centred in
    BlendTint colour;
};

// Draws the text centred on (rect.cx, rect.cy); a colour first repaints the
// set with it.
void WriteString2(const char* text, FontSet* set, SurfaceInt* target, ScreenRect rect, const BlendTint* colour);
// Draws the text with its left edge at rect.cx, centred vertically on rect.cy.
void WriteString2Left(const char* text, FontSet* set, SurfaceInt* target, ScreenRect rect);
// The colour the size-5 set rests in between texts: a text drawn in another
// colour puts it back, so that no text takes the colour of the one before.
constexpr BlendTint TEXT_REST_COLOUR{0, 0, 0, 0};

// Fills the box (size-5 set; text cut to 51 characters) and draws it once:
// mode 1 centred on (x, y), mode 0 from x; out gets the area (or the rect
// when y is -1).
void WriteTextBox(TextBox* box, int32_t x, int32_t y, int32_t mode, const char* text, ScreenRect* out,
                  SurfaceInt* target);
// WriteTextBox in a colour of its own, whatever colour the text before left
// the size-5 set in; the set is left in the resting colour.
void WriteTextBoxIn(BlendTint colour, TextBox* box, int32_t x, int32_t y, int32_t mode, const char* text,
                    ScreenRect* out, SurfaceInt* target);

// Anti-aliased text and text boxes.
#include "ui2d/write_string2.h"

#include <algorithm>
#include <cstring>

#include "engine/error.h"
#include "engine/setgraph2D.h"
#include "platform/ddraw.h"
#include "platform/win32.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/ui2d_internal.h"

int32_t TextPenX = 0;

namespace {

constexpr uint8_t kFallback = 0xA7;  // drawn for a character without a glyph

int32_t SurfaceWidth(IDirectDrawSurface* s, int32_t& height) {
    const DDSURFACEDESC d = SurfaceDesc2D(s);
    height = int32_t(d.dwHeight);
    return int32_t(d.dwWidth);
}

// Copies sheet columns [start, end) and the font's rows to (x, 0) of an image,
// with the sheet's colour key when it has one.
void CopyGlyph(IDirectDrawSurface* sheet, int32_t start, int32_t end, int32_t height, int32_t x,
               IDirectDrawSurface* image) {
    const DDSURFACEDESC d = SurfaceDesc2D(sheet);
    RECT r{start, 0, end, height};
    const DWORD key = (d.dwFlags & DDSD_CKSRCBLT) ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY;
    CHECK_ERROR(ERRCAT_DIRECTDRAW, image->BltFast(DWORD(x), 0, sheet, &r, key | DDBLTFAST_WAIT));
}

void WriteString2Draw(const char* text, FontSet* set, SurfaceInt* target, ScreenRect rect, const BlendTint* colour,
                      bool left) {
    if (!text || !*text || !set || set->loaded <= 0) return;
    // A target without a surface has nothing to draw on.
    if (!target || !target->p) return;

    // Layout: one glyph per character, "§" for those the set lacks, and
    // characters without either left out.
    const size_t length = std::strlen(text);
    auto* glyphs = static_cast<GlyphRef*>(GlobalAlloc(GPTR, (length + 1) * sizeof(GlyphRef)));
    if (!glyphs) return;
    int32_t count = 0, width = 0, height = 0;
    for (size_t i = 0; i < length; ++i) {
        GlyphRef g = FontSetFindGlyph(uint8_t(text[i]), *set);
        if (g.font < 0) g = FontSetFindGlyph(kFallback, *set);
        if (g.font < 0) continue;
        glyphs[count++] = g;
        width += g.end - g.start;
        height = std::max(height, set->fonts[g.font].height);
    }
    if (count == 0 || height <= 0) {
        GlobalFree(glyphs);
        return;
    }
    if (width & 1) ++width;  // so the centred rectangle spans the whole text
    TextPenX = 0;

    SurfaceInt image = CreateSurfaceLike(*target, width, height);
    SurfaceInt cover = CreateSurfaceLike(*target, width, height);
    SurfaceInt under = CreateSurfaceLike(*target, width, height);

    ScreenRect screen{left ? rect.cx + width / 2 : rect.cx, rect.cy, width, height, 0, 0, 0, 0};
    RectCentreClamp(&screen);
    // A text leaving the screen (or a smaller target) at the right or bottom
    // is cut there.
    int32_t targetHeight = 0;
    const int32_t targetWidth = SurfaceWidth(target->p, targetHeight);
    const int32_t shownW = std::min(screen.right, targetWidth) - screen.left;
    const int32_t shownH = std::min(screen.bottom, targetHeight) - screen.top;
    if (shownW > 0 && shownH > 0) {
        RECT r{screen.left, screen.top, screen.left + shownW, screen.top + shownH};
        CHECK_ERROR(ERRCAT_DIRECTDRAW, under.p->BltFast(0, 0, target->p, &r, DDBLTFAST_WAIT));

        if (colour) FillTextSurfaces(set, *colour);
        // Where no glyph covers the image, the page shows.
        FillSurface2D(cover, 0);
        for (int32_t i = 0; i < count; ++i) {
            const GlyphRef& g = glyphs[i];
            const BitmapFont& font = set->fonts[g.font];
            const int32_t x = std::min(TextPenX, width);
            CopyGlyph(font.surfaceFont.p, g.start, g.end, font.height, x, image.p);
            CopyGlyph(font.surfaceFontAntialiasing.p, g.start, g.end, font.height, x, cover.p);
            TextPenX = x + (g.end - g.start);
        }
        BlendOpacityMapAlt(0, 0, width, height, &under, 0, 0, 0, 0, &image, &cover);
        RECT shown{0, 0, shownW, shownH};
        CHECK_ERROR(ERRCAT_DIRECTDRAW,
                    target->p->BltFast(DWORD(screen.left), DWORD(screen.top), image.p, &shown, DDBLTFAST_WAIT));
    }
    ReleaseSurface2D(&under);
    ReleaseSurface2D(&cover);
    ReleaseSurface2D(&image);
    GlobalFree(glyphs);
}

}  // namespace

void WriteString2(const char* text, FontSet* set, SurfaceInt* target, ScreenRect rect, const BlendTint* colour) {
    WriteString2Draw(text, set, target, rect, colour, false);
}

void WriteString2Left(const char* text, FontSet* set, SurfaceInt* target, ScreenRect rect) {
    WriteString2Draw(text, set, target, rect, nullptr, true);
}

void WriteTextBox(TextBox* box, int32_t x, int32_t y, int32_t mode, const char* text, ScreenRect* out,
                  SurfaceInt* target) {
    std::memset(box, 0, sizeof *box);
    // Longer texts are cut to what the box holds.
    std::strncpy(box->text, text ? text : "", TEXT_BOX_CHARS);
    box->text[TEXT_BOX_CHARS] = 0;
    const auto length = int32_t(std::strlen(box->text));
    box->font = &FontSet5;
    box->rect.cx = x;
    box->rect.cy = y;
    box->rect.width = 9 * length;
    box->rect.height = 32;
    if (mode == 1) {
        box->area = ScreenRect{x, y, box->rect.width, box->rect.height, 0, 0, 0, 0};
        RectCentreClamp(&box->area);
        RectCentreClamp(&box->rect);
        WriteString2(box->text, &FontSet5, target, box->area, nullptr);
    } else if (mode == 0) {
        WriteString2Left(box->text, &FontSet5, target, box->rect);
    }
    if (out) *out = y != -1 ? box->area : box->rect;
}

void WriteTextBoxIn(BlendTint colour, TextBox* box, int32_t x, int32_t y, int32_t mode, const char* text,
                    ScreenRect* out, SurfaceInt* target) {
    FillTextSurfaces(&FontSet5, colour);
    WriteTextBox(box, x, y, mode, text, out, target);
    if (colour.red || colour.green || colour.blue) FillTextSurfaces(&FontSet5, TEXT_REST_COLOUR);
}

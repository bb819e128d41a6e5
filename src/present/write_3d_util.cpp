// The 3D alphabet: glyph tables, the glyph map, the five letter models, and
// the text boxes laid out on a screen's frames and drawn letter by letter.
#include "present/write_3d_util.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/settings.h"
#include "engine/texanim.h"
#include "platform/platfile.h"
#include "platform/win32.h"
#include "present/menu3d.h"
#include "present/overlay_util.h"
#include "present/write_3d_util_internal.h"

// Writes text in the 3D scene by moving one letter model per font along a line and drawing it once
// per character. LoadAlphabet3D must come first, as it fills the glyph tables, the character map
// and the models; Text3DInstantiate then ties a table instance to each model. A screen sets
// Box3DScreenKind and calls BuildBoxString3D, which turns named scene frames into the shared box
// layouts. Text3DDrawBoxes reads those layouts, cuts and upper-cases each text, and for each
// letter sets the position and glyph before closing a render pass.
BoxLayout3D BoxLayouts3D[MAX_NUM_BOX_STRING];
int32_t Box3DScreenKind = 0;
TexAnimation* GlyphTables3D[3] = {nullptr, nullptr, nullptr};
char GlyphMapFile[GLYPH_MAP_ENTRIES];
// The number of characters actually read, which can be smaller than the count the file states.
int32_t GlyphMapCount = 0;
int32_t Alphabet3DLoaded = 0;
SceneFrame* LetterModels3D[TEXT3D_FONTS];

namespace {

constexpr float kWrite3dUtilScale = 0.00625f;
constexpr float kLetterDepth = 0.6363636f;
// 30 matches BOX3D_TEXT_BYTES less its terminator, so a full row is drawn whole while a title is
// cut at 20.
constexpr int32_t kTitleChars = 20, kRowChars = 30;

struct Font {
    const char* model;
    int32_t table;    // glyph table
    int32_t advance;  // in units of 0.00625
    bool half;        // letters step half their advance (fonts 3 and 4)
};
// Indexed by font number. Fonts 0, 1 and 3 share glyph table 0 and differ in model and spacing.
constexpr Font kFonts[TEXT3D_FONTS] = {{"TChar01.AGT", 0, 10, false},
                                       {"Char01.AGT", 0, 8, false},
                                       {"Char02.AGT", 1, 6, false},
                                       {"Char03.AGT", 0, 8, true},
                                       {"Char04.AGT", 2, 8, true}};
constexpr const char* kTables[3] = {"_oalfa", "_obeta", "_ogam"};

// Layout kinds: the title frame and font (none: -1), the row prefix and font.
struct LayoutKind {
    const char* title;
    int32_t titleFont;
    const char* rows;
    int32_t rowFont;
};
// Indexed by Box3DScreenKind, so the order is fixed: screens select an entry by its number. A
// number outside the table falls back to kOtherKind.
constexpr LayoutKind kWrite3dUtilKinds[] = {
    {"Title", 0, "Row_", 1},
    {"Title_Camera", 0, "Camera_", 1},
    {"Dial_s1", 2, "Replay3D_", 2},
    {"Title_SD1", 0, "SelectDevice1_", 3},
    {"Title_SD2", 0, "SelectDevice2_", 3},
    {nullptr, -1, "Conf_Slot_", 3},
    {"Title_Match", 0, "RowMatch_", 3},
    {"TitleSoundOption", 0, "RowS0_", 3},
    {nullptr, -1, "Slider_", 2},
    {"TitleSaveReplay", 0, "Pres_slot_", 1},
    {"TitleSaveReplay", 0, "Power_Flag_", 2},
    {"TitleSaveReplay", 0, "Rep_Slot_", 3},
};
constexpr LayoutKind kOtherKind = {nullptr, -1, "Row_", 3};
constexpr int32_t kPowerFlagKind = 10;
constexpr float kPowerFlagY = -0.6125f;

// The glyph map: a count, then the characters one a line; the character read
// n-th (from 0) draws glyph n. Reading stops at the end of the file, after
// count + 1 characters or at the table's end, whichever comes first.
void ReadGlyphMap() {
    // Cleared before the file is opened, so a missing or unreadable map leaves a count of 0 and
    // every character then resolves to glyph 0.
    std::memset(GlyphMapFile, 0, sizeof GlyphMapFile);
    GlyphMapCount = 0;
    char path[400];
    std::snprintf(path, sizeof path, "%s\\data\\texture_3d\\_oalfa.map", DataRoot);
    FILE* f = PlatFileOpen(path, "r");
    if (!f) {
        OutputDebugString("Mappa file Alphabet 3d not exit\n");
        return;
    }
    const PlatFileGuard closer(f);
    int count = 0;
    if (std::fscanf(f, "%d\n", &count) != 1 || count < 0) {
        OutputDebugString("Mappa file Alphabet 3d without count\n");
        return;
    }
    // This is just a warning; reading goes on, and the loop's own bound keeps it inside the table.
    if (count >= GLYPH_MAP_ENTRIES) OutputDebugString("Mappa file Alphabet 3d too long\n");
    // The line break in the read format skips all white space after a character. One character
    // more than the count is accepted because entry 0 is never matched by the lookup: a count of 3
    // reads entries 0 to 3.
    int32_t n = 0;
    char c = 0;
    while (n <= count && n < GLYPH_MAP_ENTRIES && std::fscanf(f, "%c\n", &c) == 1) GlyphMapFile[n++] = c;
    GlyphMapCount = n;
}

// The first visual of a model's tree.
Visual* FirstVisual(SceneFrame* f) {
    if (!f) return nullptr;
    // Depth first: a frame's own visual wins over its children's, and an earlier child's whole
    // subtree over a later sibling.
    if (f->FirstVisual) return f->FirstVisual;
    for (SceneFrame* c = f->FirstChild; c; c = c->NextSibling)
        if (Visual* v = FirstVisual(c)) return v;
    return nullptr;
}

// Gives the model a plain scaled matrix at the origin. Text3DDrawLetters later overwrites all of
// it with the box's matrix.
void PlaceLetterModel(int32_t font) {
    SceneFrame* m = LetterModels3D[font];
    if (!m) return;
    std::memset(m->Local, 0, sizeof m->Local);
    const bool narrow = font == 3;
    m->Local[0][0] = narrow ? kWrite3dUtilScale * 0.5f : kWrite3dUtilScale;
    m->Local[1][1] = narrow ? kWrite3dUtilScale * 0.5f : kWrite3dUtilScale;
    m->Local[2][2] = kWrite3dUtilScale;
    m->Local[3][2] = kLetterDepth;
    m->Local[3][3] = 1.0f;
    FrameSetOnScreen(m, 0);
}

const LayoutKind& KindOf(int32_t kind) {
    return kind >= 0 && kind < int32_t(std::size(kWrite3dUtilKinds)) ? kWrite3dUtilKinds[kind] : kOtherKind;
}

// Box i laid on a frame: the frame's matrix at the overlay scale.
void LayBox(int32_t i, SceneFrame* scene, const char* name, int32_t font) {
    SceneFrame* f = Menu3dFindFrame(scene, name);
    // A frame that is not found leaves Present at 0, and the box is then skipped when drawing.
    if (!f) return;
    BoxLayout3D& b = BoxLayouts3D[i];
    // The 4 by 4 matrix is copied flat, so elements 12 and 13 are the x and y of the frame's
    // position.
    std::memcpy(b.Matrix, f->Local, sizeof b.Matrix);
    b.Matrix[0] = b.Matrix[5] = b.Matrix[10] = kWrite3dUtilScale;
    // Brings the position from frame units to the overlay's: an x of 100 becomes 0.625.
    b.Matrix[12] *= kWrite3dUtilScale;
    b.Matrix[13] *= kWrite3dUtilScale;
    b.Matrix[15] = 1.0f;
    // In this layout all rows share one fixed height; box 0, the title, keeps the height of its
    // frame.
    if (Box3DScreenKind == kPowerFlagKind && i > 0) b.Matrix[13] = kPowerFlagY;
    b.Font = font;
    b.Present = 1;
}

}  // namespace

float Text3DStartX(float x, int32_t f, int32_t align, int32_t n) {
    if (f < 0 || f >= TEXT3D_FONTS || n <= 0) return x;
    const float d = float(kFonts[f].advance);
    switch (align) {
    case 0: return f == 3 ? x + d * 0.3f * kWrite3dUtilScale : x;
    case 1:
        // Moves left by half the text's width. For 5 letters in font 1, 8 * 5 / 2 = 20 units, so x
        // drops by 0.125. Font 3 halves the letter count in whole numbers first: 5 letters give 2
        // * 8 * 0.5 = 8 units, or 0.05.
        return f == 3 ? x - float(n / 2) * d * 0.5f * kWrite3dUtilScale
                      : x - float(int32_t(d) * n / 2) * kWrite3dUtilScale;
    // Moves left by the full width: 5 letters in font 1 take 40 units, so x drops by 0.25.
    case 2: return f == 3 ? x - d * float(n) * 0.49f * kWrite3dUtilScale : x - d * float(n) * kWrite3dUtilScale;
    default: return x;
    }
}

void Text3DDrawLetters(const BoxLayout3D& b, const char* s, int32_t n, int32_t align,
                       const Text3DInstances* instances) {
    if (!b.Present || b.Font < 0 || b.Font >= TEXT3D_FONTS || !instances || n <= 0) return;
    const int32_t f = b.Font;
    SceneFrame* model = LetterModels3D[f];
    TexAnimation* glyphs = instances->Inst[f];
    if (!model || !glyphs) return;
    std::memcpy(model->Local, b.Matrix, sizeof model->Local);
    // Font 3 is drawn at half width and height, which the copied box matrix does not know about.
    if (f == 3) model->Local[0][0] = model->Local[1][1] = kWrite3dUtilScale * 0.5f;
    float x = Text3DStartX(b.Matrix[12], f, align, n);
    // Font 1 steps 8 * 0.00625 = 0.05 per letter, and font 3 half of that, 0.025.
    const float step = float(kFonts[f].advance) * kWrite3dUtilScale * (kFonts[f].half ? 0.5f : 1.0f);
    for (int32_t k = 0; k < n; ++k) {
        if (k > 0) x += step;
        model->Local[3][0] = x;
        model->Local[3][1] = b.Matrix[13];
        TexAnimationSetFrame(glyphs, Alphabet3DIndex(uint8_t(s[k]), GlyphMapFile));
        // One letter model serves every letter: each is drawn in its own pass.
        RenderExtraAdd(model);
        SceneMenuFrameEnd();
    }
}

int32_t Text3DCutUpper(const char* text, int32_t limit, char* out) {
    int32_t n = 0;
    // The cast keeps characters from 0x80 up from turning negative, which toupper does not accept.
    for (; n < limit && text[n]; ++n) out[n] = char(std::toupper(uint8_t(text[n])));
    out[n] = '\0';
    return n;
}

namespace {

void DrawBox(int32_t i, const char* text, int32_t align, const Text3DInstances* instances) {
    // Sized for the longer of the two limits plus the terminator that Text3DCutUpper adds, so it
    // holds a title as well.
    char s[kRowChars + 1];
    const int32_t n = Text3DCutUpper(text, i == 0 ? kTitleChars : kRowChars, s);
    if (n == 0 || std::strcmp(s, " ") == 0) return;
    Text3DDrawLetters(BoxLayouts3D[i], s, n, align, instances);
}

}  // namespace

void LoadAlphabet3D() {
    if (Alphabet3DLoaded) return;
    ModelLibSession session;
    // Later calls return at once until Text3DReset clears this flag. Alphabet3DIndex also checks
    // it and answers 0 while it is unset.
    Alphabet3DLoaded = 1;
    for (int32_t t = 0; t < 3; ++t) GlyphTables3D[t] = TexAnimationFromFrames(kTables[t], GLYPH_FRAMES);
    ReadGlyphMap();
    for (int32_t f = 0; f < TEXT3D_FONTS; ++f) {
        LetterModels3D[f] = ModelLoad(kFonts[f].model);
        PlaceLetterModel(f);
    }
}

void Text3DInstantiate(Text3DInstances* instances) {
    if (!instances) return;
    instances->Count = 0;
    for (int32_t f = 0; f < TEXT3D_FONTS; ++f) {
        // Each font gets its own instance, even where fonts share a table, so setting a glyph for
        // one does not depend on the others. The tables and models must be loaded by now.
        instances->Inst[f] = TexAnimationInstance(GlyphTables3D[kFonts[f].table]);
        TexAnimationAttach(instances->Inst[f], FirstVisual(LetterModels3D[f]));
        ++instances->Count;
    }
}

int32_t Alphabet3DIndex(uint8_t c, const char* table) {
    if (!Alphabet3DLoaded || !table || c == ' ' || c == 0xA7 || c == 0) return 0;
    // Starts at 1 because 0 is the answer for no match. If the map repeats a character, its first
    // entry wins.
    for (int32_t i = 1; i < GlyphMapCount && i < GLYPH_MAP_ENTRIES; ++i)
        if (uint8_t(table[i]) == c) return i;
    return 0;
}

void BuildBoxString3D(SceneFrame* scene, int32_t count) {
    // Boxes 0 to count are used, so 39 rows fill the array to its last element and 40 would run
    // past it.
    if (count >= MAX_NUM_BOX_STRING)
        FatalError("Number_Box_String<MAX_NUM_BOX_STRING", "write_3d_util", __LINE__, "Number max of box string",
                   nullptr);
    // Wipes the previous screen's layout; a Present flag left over would draw text at an old
    // place.
    std::memset(BoxLayouts3D, 0, sizeof BoxLayouts3D);
    const LayoutKind& k = KindOf(Box3DScreenKind);
    if (k.title) LayBox(0, scene, k.title, k.titleFont);
    for (int32_t i = 1; i <= count; ++i) {
        char name[40];
        // Row numbers have at least two digits: with the prefix "RowS0_", row 5 is "RowS0_05" and
        // row 12 is "RowS0_12".
        std::snprintf(name, sizeof name, "%s%s%d", k.rows, i < 10 ? "0" : "", int(i));
        LayBox(i, scene, name, k.rowFont);
    }
}

void Text3DDrawBoxes(const TextBox3D* boxes, const Text3DInstances* instances) {
    if (!boxes || !instances) return;
    SceneMenuClear();
    SceneMenuFrameEnd();
    // Count belongs to the caller, so it is also held to the array's size.
    for (int32_t i = 0; i < boxes->Count && i < MAX_NUM_BOX_STRING; ++i)
        DrawBox(i, boxes->Text[i], boxes->Align[i], instances);
}

void Text3DReset() {
    Alphabet3DLoaded = 0;
    GlyphTables3D[0] = GlyphTables3D[1] = GlyphTables3D[2] = nullptr;
    std::memset(GlyphMapFile, 0, sizeof GlyphMapFile);
    GlyphMapCount = 0;
    std::memset(BoxLayouts3D, 0, sizeof BoxLayouts3D);
    Box3DScreenKind = 0;
    // The models and tables are forgotten, not freed; with the flag cleared, LoadAlphabet3D will
    // load them again.
    for (SceneFrame*& m : LetterModels3D) m = nullptr;
}

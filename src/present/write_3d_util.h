// The 3D alphabet: the glyph tables, the map from characters to glyphs, the
// letter models and the text boxes the 3D screens and overlays write with.
#pragma once
#include <cstdint>

struct SceneFrame;
struct TexAnimation;

constexpr int32_t MAX_NUM_BOX_STRING = 40;
constexpr int32_t BOX3D_TEXT_BYTES = 31;  // 30 characters and the terminator
constexpr int32_t GLYPH_MAP_ENTRIES = 44;
constexpr int32_t GLYPH_FRAMES = 40;
constexpr int32_t TEXT3D_FONTS = 5;

// A screen's captions: the title (box 0) and its rows, each with an
// alignment (0 left, 1 centred, 2 right, other values at the box's own x).
struct TextBox3D {
    char Text[MAX_NUM_BOX_STRING][BOX3D_TEXT_BYTES];
    int32_t Align[MAX_NUM_BOX_STRING];
    int32_t Count;
};

// Where box i of the screen showing stands: its matrix, font and whether its
// frame was found.
struct BoxLayout3D {
    float Matrix[16];
    int32_t Font;
    int32_t Present;
};

// One glyph-table instance per letter model.
struct Text3DInstances {
    TexAnimation* Inst[TEXT3D_FONTS];
    int32_t Count;
};

// Once until Menu3dResetAll: the glyph tables, the map and the letter models.
void LoadAlphabet3D();
void Text3DInstantiate(Text3DInstances* instances);
// The glyph of a character: 0 when the alphabet is not loaded, for a blank,
// for 0xA7 and for a character the map lacks.
int32_t Alphabet3DIndex(uint8_t c, const char* table);
// Lays out the title and count rows of Box3DScreenKind from the frames of the
// loaded scenes; more than 39 rows is fatal.
void BuildBoxString3D(SceneFrame* scene, int32_t count);
// Draws every box in use, each letter in its own pass.
void Text3DDrawBoxes(const TextBox3D* boxes, const Text3DInstances* instances);
// Where a text of n characters starts in a font for an alignment (0 left,
// 1 centred, 2 right, other values the box's own x).
float Text3DStartX(float x, int32_t font, int32_t align, int32_t n);

// The first limit characters of text upper-cased into out (limit + 1
// bytes); answers their count.
int32_t Text3DCutUpper(const char* text, int32_t limit, char* out);
// Draws n prepared characters at a box's place, each letter in its own pass.
void Text3DDrawLetters(const BoxLayout3D& box, const char* s, int32_t n, int32_t align,
                       const Text3DInstances* instances);

// Back to nothing loaded (tests).
void Text3DReset();

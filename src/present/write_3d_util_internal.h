// write_3d_util.cpp's state, shared with the tests and the present files that
// need it: not part of what the folder offers (write_3d_util.h says that).
#pragma once
#include "present/write_3d_util.h"

extern BoxLayout3D BoxLayouts3D[MAX_NUM_BOX_STRING];
// The layout kind a screen sets before it builds its layout (the frames it
// names its boxes after).
extern int32_t Box3DScreenKind;
// The glyph tables "_oalfa", "_obeta", "_ogam" (40 frames each), the glyph
// map (the character at position n draws glyph n) and its count.
extern TexAnimation* GlyphTables3D[3];
extern char GlyphMapFile[GLYPH_MAP_ENTRIES];
extern int32_t GlyphMapCount;
extern int32_t Alphabet3DLoaded;
// The letter models of the five fonts ("TChar01.AGT", "Char01.AGT" ...
// "Char04.AGT"): one model per font draws every letter of that font.
extern SceneFrame* LetterModels3D[TEXT3D_FONTS];

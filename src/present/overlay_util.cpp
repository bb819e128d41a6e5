// What the match overlays share (see overlay_util.h).
#include "present/overlay_util.h"

#include <cstdio>
#include <cstring>

#include "engine/conv.h"
#include "engine/fatal.h"
#include "engine/texanim.h"
#include "present/write_3d_util.h"
#include "ui2d/menu_util.h"

void Box3DSetText(TextBox3D* boxes, int32_t i, const char* text) {
    if (!boxes || i < 0 || i >= MAX_NUM_BOX_STRING) return;
    // A box holds 30 characters: a longer text is cut to what it shows.
    std::snprintf(boxes->Text[i], BOX3D_TEXT_BYTES, "%.*s", BOX3D_TEXT_BYTES - 1, text ? text : "");
}

void Box3DSetMenuText(TextBox3D* boxes, int32_t i, int32_t item) {
    char text[MENU_TEXT_BYTES];
    MenuText(item, 1000, text);
    Box3DSetText(boxes, i, text);
}

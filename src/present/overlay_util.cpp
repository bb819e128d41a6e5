// What the match overlays share (see overlay_util.h).
#include "present/overlay_util.h"

#include <cstdio>
#include <cstring>

#include "engine/conv.h"
#include "engine/fatal.h"
#include "engine/texanim.h"
#include "present/write_3d_util.h"
#include "ui2d/menu_util.h"

ModelLibSession::ModelLibSession() : opened_(!ModelLibIsOpen()) {
    if (opened_) ModelLibOpen();
}

ModelLibSession::~ModelLibSession() {
    if (opened_) ModelLibClose();
}

void OverlayPlace(SceneFrame* root, float depth) {
    if (!root) return;
    const float x = root->Local[3][0], y = root->Local[3][1];
    for (auto& row : root->Local)
        for (float& v : row) v = 0.0f;
    root->Local[0][0] = root->Local[1][1] = root->Local[2][2] = OVERLAY_SCALE;
    root->Local[3][0] = x;
    root->Local[3][1] = y;
    root->Local[3][2] = depth;
    root->Local[3][3] = 1.0f;
}

SceneFrame* OverlayFrame(const char* name, const char* expression, const char* source, const char* message) {
    SceneFrame* f = FrameFind(name);
    if (!f) FatalError(expression, source, __LINE__, message, nullptr);
    return f;
}

TexAnimation* OverlayInstance(TexAnimation* table, Visual* visual, int32_t frame) {
    TexAnimation* t = TexAnimationInstance(table);
    if (!t) return nullptr;
    TexAnimationAttach(t, visual);
    TexAnimationSetFrame(t, frame);
    return t;
}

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

// What the screen overlays share (see overlay.h).
#include "engine/overlay.h"

#include "engine/conv.h"
#include "engine/fatal.h"
#include "engine/texanim.h"

// Only a session that finds the library closed opens it, so a nested session leaves it open for
// the outer one.
ModelLibSession::ModelLibSession() : opened_(!ModelLibIsOpen()) {
    if (opened_) ModelLibOpen();
}

ModelLibSession::~ModelLibSession() {
    if (opened_) ModelLibClose();
}

void OverlayPlace(SceneFrame* root, float depth) {
    if (!root) return;
    // Row 3 holds the translation; x and y are saved first because the loop below clears the whole
    // matrix.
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

// Null when no instance could be had; nothing is then attached to the visual.
TexAnimation* OverlayInstance(TexAnimation* table, Visual* visual, int32_t frame) {
    TexAnimation* t = TexAnimationInstance(table);
    if (!t) return nullptr;
    TexAnimationAttach(t, visual);
    TexAnimationSetFrame(t, frame);
    return t;
}

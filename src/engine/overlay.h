// What the screen overlays share (the match's banner, the presentation's
// bars, radar and captions): a model-library session opened only when nobody
// has one open, the placement of an overlay on the screen, and the lookup of
// a named frame that a model must have.
#pragma once
#include <cstdint>

struct SceneFrame;
struct TexAnimation;
struct Visual;

// Every overlay is scaled by this: x from -160 to 160 model units spans the
// screen's width.
constexpr float OVERLAY_SCALE = 0.00625f;

class ModelLibSession {
public:
    ModelLibSession();
    ~ModelLibSession();
    ModelLibSession(const ModelLibSession&) = delete;
    ModelLibSession& operator=(const ModelLibSession&) = delete;

private:
    bool opened_;
};

// The root's matrix: the overlay scale on the diagonal and the depth, its x
// and y offsets kept.
void OverlayPlace(SceneFrame* root, float depth);
// The frame of that name, or the fatal report with the expression and message.
SceneFrame* OverlayFrame(const char* name, const char* expression, const char* source, const char* message);
// A visual's own instance of a texture animation, showing a frame.
TexAnimation* OverlayInstance(TexAnimation* table, Visual* visual, int32_t frame);

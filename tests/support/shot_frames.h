// Pictures drawn only where a test reads one. Under the sanitizers the
// software rasterizer takes most of an end-to-end test's time, and most of
// the frames a match plays are never looked at. While a ShotFrames lives the
// 3D device's triangles are dropped (everything else of a frame runs: the
// transforms, the picking, the z-buffer's clear, the 2D pages, the fades,
// the flip) except in the frames the test draws: PassDriver's screenshot key
// draws the pass that reads the key, whose picture the shot writes. A pixel
// no triangle of that frame covers keeps the colour of the last frame drawn,
// as it keeps the frame before's when every frame is drawn.
#pragma once
#include <cstdint>

#include "platform/raster.h"

class ShotFrames : public RasterSink {
public:
    static constexpr uint8_t kShotKey = 0xB7;  // Print Screen
    ShotFrames() : previous_(RasterGetSink()) { RasterSetSink(this); }
    ~ShotFrames() override { RasterSetSink(previous_); }
    ShotFrames(const ShotFrames&) = delete;
    ShotFrames& operator=(const ShotFrames&) = delete;

    // Whether the frames from now on draw their triangles (at first not).
    void Draw(bool on) { drawing_ = on; }

    void Triangle(const RasterTarget& target, const RasterState& state, const RasterVertex& a, const RasterVertex& b,
                  const RasterVertex& c) override {
        if (drawing_) previous_->Triangle(target, state, a, b, c);
    }

private:
    RasterSink* previous_;
    bool drawing_ = false;
};

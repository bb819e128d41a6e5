// Provisional: the software rasterizer replaces this sink, which draws
// nothing.
#include <algorithm>

#include "platform/raster.h"

namespace {
// Holds the current triangle sink, falling back to one that discards everything, and separately
// clears a rectangle of a 16-bit depth surface.
class NullSink : public RasterSink {
public:
    void Triangle(const RasterTarget&, const RasterState&, const RasterVertex&, const RasterVertex&,
                  const RasterVertex&) override {}
};
NullSink gNull;
RasterSink* gSink = nullptr;
}  // namespace

// Setting null brings the discarding sink back, so callers never receive null.
RasterSink* RasterGetSink() { return gSink ? gSink : &gNull; }
void RasterSetSink(RasterSink* sink) { gSink = sink; }

void RasterClearZ(RasterSurface& z, int32_t x0, int32_t y0, int32_t x1, int32_t y1, float depth) {
    if (!z.Bits || z.Format != RASTER_FMT_Z16) return;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, z.Width);
    y1 = std::min(y1, z.Height);
    float d = std::clamp(depth, 0.0f, 1.0f);
    // Adding 0.5 rounds to nearest: depth 0.5 gives 32768, and 1.0 gives 65535.5, truncated to
    // 65535.
    auto v = static_cast<uint16_t>(d * 65535.0f + 0.5f);
    for (int32_t y = y0; y < y1; ++y) {
        // Pitch counts bytes, so the row offset is applied before the cast to 16-bit pixels.
        auto* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(z.Bits) + y * z.Pitch);
        std::fill(row + x0, row + x1, v);
    }
}

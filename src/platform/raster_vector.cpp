#include "platform/raster_internal.h"

namespace raster_internal {

SpanFn ChooseVectorSpan(int, bool, bool, int) { return nullptr; }

}  // namespace raster_internal

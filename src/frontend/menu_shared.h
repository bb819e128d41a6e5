// What the 2D pages share: where the pointer was when a page was left, the
// last code clicked, and the confirmation screen's pending action and return
// screen (declared with the provisional pages until those pages land).
#pragma once
#include <cstdint>

#include "frontend/pages_standin.h"

// The confirmation's pending actions the pages set.
constexpr int32_t PENDING_QUIT = 2;
constexpr int32_t PENDING_NONE = 4;

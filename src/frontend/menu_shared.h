// What the 2D pages share: where the pointer was when a page was left, the
// last code clicked, and the confirmation screen's pending action and return
// screen (frontend/menus.h, with the pending actions).
#pragma once
#include <cstdint>

#include "frontend/menus.h"
#include "frontend/shared_pages.h"

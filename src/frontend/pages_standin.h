// What the competition pages use of the front end's pages: the menu pages
// (frontend/menus.h), the save and load pages and the bonus screen.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "frontend/menus.h"
#include "frontend/save_pages.h"
#include "frontend/save_util.h"
#include "frontend/SuperStar.h"

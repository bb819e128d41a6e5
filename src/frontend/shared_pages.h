// The front end's pages that other screens push or draw on: the menu pages
// (frontend/menus.h), the save and load pages and the bonus screen. The
// competition pages and comprun include this one header for all of them.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "frontend/SuperStar.h"
#include "frontend/menus.h"
#include "frontend/save_pages.h"
#include "frontend/save_util.h"

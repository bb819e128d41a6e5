// Provisional: the front-end screens that lead into a 3D scene own the
// texture directory and set it; until they exist it starts empty (names are
// then taken as they are).
#include "frontend/frontend.h"

char TextureDir[260] = "";

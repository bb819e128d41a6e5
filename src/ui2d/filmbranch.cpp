// Globals of the main loop's film branch.
#include "ui2d/ui2d.h"

int32_t VideoMode = 0;
SmackHandle* VideoHandle = nullptr;
int32_t AnimPageVideo = 0;

// Provisional: the ball flight tables replace this; nothing is built.
#include "BallMote/bmflight.h"

void KickTablesBuild(float) {}

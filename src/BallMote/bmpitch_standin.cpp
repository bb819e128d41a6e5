// Provisional: the ball and pitch code replaces this; no pitch is set up.
#include "BallMote/bmpitch.h"

PitchRecord* CurrentPitch = nullptr;

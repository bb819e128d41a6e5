// The fatal report (FatalError, ErrorLogAndExit, QASSERT) is the platform's
// (platform/fatal.h): it needs nothing of the engine, and the layers below
// the engine (the sound, the model converter) report through it too. The
// engine and the folders above it name it here.
#pragma once
#include "platform/fatal.h"

// The sound layer's checks: a failed condition goes to the fatal report with
// the expression text the report has always shown for it.
#pragma once
#include "engine/fatal.h"

#define SND_CHECK(cond, text, message, detail)                                 \
    do {                                                                       \
        if (!(cond)) FatalError(text, __FILE_NAME__, __LINE__, message, detail); \
    } while (0)

// The frame-rate log.
#pragma once

void FpsLogCreate();

// The DirectSound layer.
#pragma once

// 1 while the DirectSound object exists.
int SndLowIsReady();

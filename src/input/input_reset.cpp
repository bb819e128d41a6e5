// The input folder's one reset: the channels and devices released, the
// readers and the shared flags as start-up has them. A file of its own
// because it reaches every module of the folder.
#include "input/Totinput.h"
#include "input/input.h"
#include "input/input_internal.h"
#include "input/kbread.h"

void InputReset() {
    // The channels, the local channels and the devices they hold.
    TotInputShutdown();
    KbReaderReset();
    KbTableClear();
    MenuOwnerChannel = 0;
    ScreenshotEnabled = 0;
    ScreenshotCounter = 0;
}

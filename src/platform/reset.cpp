// The platform layer's one reset.
#include "platform/d3d.h"
#include "platform/d3drm.h"
#include "platform/ddraw.h"
#include "platform/dialog.h"
#include "platform/dinput.h"
#include "platform/dsetup.h"
#include "platform/dsound.h"
#include "platform/headless.h"
#include "platform/inputscript.h"
#include "platform/mci.h"
#include "platform/mmsystem.h"
#include "platform/prand.h"
#include "platform/raster.h"
#include "platform/registry.h"
#include "platform/win32.h"

namespace {
void (*gAlso[4])() = {};
}  // namespace

// Slots fill from the front and are not emptied here, so a hook given twice meets its own slot
// before a null one and is stored once. With four different hooks held, a fifth is not stored.
void PlatformResetAlso(void (*reset)()) {
    for (auto& slot : gAlso)
        if (!slot || slot == reset) {
            slot = reset;
            return;
        }
}

void PlatformReset() {
    PlatWindowsReset();
    PlatDebugClear();
    PlatExecLogClear();
    PlatSetExitHook(nullptr);
    PlatDialogReset();
    PlatDDrawReset();
    D3DSetDeviceProfiles(nullptr, 0);
    PlatD3DRMReset();
    PlatInputReset();
    PlatInputScriptClear();
    // The CD voices leave the mixer before the sound layer resets it.
    PlatMciReset();
    PlatDSoundReset();
    PlatDSetupReset();
    // The hooks run in the order they were first given, before the registry, clock and headless
    // options are reset, and they stay in the table for the next reset.
    for (auto reset : gAlso)
        if (reset) reset();
    PlatRegistryReset();
    PlatClockUseReal();
    PlatClockSet(0);
    PlatHeadless() = HeadlessOptions{};
    PlatApplyHeadless();  // the frame count starts again
    PlatFrameHookSet(nullptr);
    RasterSetSink(nullptr);
    RasterSetVectorSpans(true);
    // Seed 1 is the state C's own rand has before a call to srand.
    GameSrand(1);
}

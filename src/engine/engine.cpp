// The engine folder's one reset and its hook in the sound.
#include "engine/engine.h"

#include "engine/anim.h"
#include "engine/fade.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/mblare.h"
#include "engine/screen.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/winmain.h"
#include "sound/sndanim.h"

void EngineReset() {
    ScreenStackReset();
    FadeReset();
    // The 2D mode before the device: both release surfaces of their own.
    Graph2DReset();
    Graph3DReset();
    AnimReset();
    AnimResetPlayers();
    MBlareReset();
    TimerReset();
    SettingsReset();
    ExplorerDrivePolicyForget();
    PlaySuspended = 0;
    ReplayMode = 0;
}

void EngineRegister() { SndSourceLookup = SceneFindSoundSource; }

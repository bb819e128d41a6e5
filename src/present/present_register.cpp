// What the presentation registers in the layers below it (present/present.h).
// A file of its own: the presentation's tests trace some of the functions
// registered here, which a link sees only between files.
#include "frontend/save_pages.h"
#include "matchstate/host.h"
#include "present/hud.h"
#include "present/menu3d.h"
#include "present/myviewer.h"
#include "present/present.h"
#include "ui2d/video_pages.h"

void PresentRegister() {
    MatchHost.PowerBarSet = PowerBarSet;
    MatchHost.OverlaysUnload = Menu3dResetAll;
    MatchHost.PowerBarLabelsOn = PowerBarSetLabelsOn;
    MatchHost.PowerBarPlayerName = PowerBarSetPlayerName;
    MatchHost.PowerBarMode = PowerBarSetMode;
    // The film-then-match page pushes the match, which the 2D toolkit, below
    // the match, knows only through this.
    VideoMatchNext = &MatchViewerScreen;
    // The replay choice, in the front end below, pushes the replay viewer
    // through this.
    ReplayViewerNext = &ReplayViewerScreen;
}

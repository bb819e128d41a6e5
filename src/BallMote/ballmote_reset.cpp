// The ball folder's one reset, each module's own reset, and its part of a
// match's start. A file of its own because it reaches every module of the
// folder.
#include "BallMote/BControl.h"
#include "BallMote/ballmote.h"
#include "BallMote/ballobject.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmflight.h"
#include "BallMote/bmintercept.h"
#include "BallMote/bmpitch.h"
#include "BallMote/plinter.h"

void BallMoteReset() {
    BControlReset();
    BallPathReset();
    BallObjectReset();
    BallCollReset();
    KickTablesReset();
    InterceptReset();
    InterceptClearCandidates();
    PitchReset();
}

void BallMoteStart() {
    BallMoteInit();
    BControlInit();
}

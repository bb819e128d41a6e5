// Provisional: the body and scenery tests replace these; the ball passes
// through players and stands until then.
#include "BallMote/ballobject.h"

uint32_t BallSceneryHit = 0;

void BallObjectUpdate() { BallSceneryHit = 0; }
void BControlRotate() {}
void BallObjectReset() { BallSceneryHit = 0; }

// Provisional: the locomotion handlers replace this. Headings do not turn,
// no gait variant is chosen, the owner and the keepers keep their state.
#include "match/locomotion.h"

int32_t HeadingTurn(int32_t) { return 0; }
int32_t OwnerHeadingTurn(int32_t) { return 0; }
int32_t OwnerHeadingTurnHalf(int32_t) { return 0; }
void GaitVariantChoose(int32_t) {}
void RunStateOnBall(int32_t) {}
void RunStop(int32_t) {}
int32_t FeintStart(int32_t) { return 0; }
void KeeperFaceRun(int32_t) {}
void KeeperRunAi(int32_t) {}
void KeeperRunHuman(int32_t) {}
void KeeperBackpedalCheck(int32_t) {}

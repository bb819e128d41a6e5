// Provisional: the set-piece aiming, the keeper's catch callback and his save
// choice replace this. The taker does not turn; no save starts.
#include "match/slots.h"

void CatchHoldCallback(int32_t) {}
void SteerControl(int32_t) {}
int32_t KeeperSaveChoose(int32_t) { return 0; }

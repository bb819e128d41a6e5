// Provisional: the keeper logic publishes the areas; until it does they stay
// invalid unless a test sets them.
#include "match/keeperarea.h"

KeeperAreaRect KeeperAreas[2];

void KeeperAreaReset() {
    for (KeeperAreaRect& a : KeeperAreas) a = KeeperAreaRect{};
}

// The reset of the match overlays' state for tests: the match's banner and
// values (match/banner.h), then the power bars.
#include "present/hud.h"

void HudReset() {
    HudBannerReset();
    PowerBarsReset();
}

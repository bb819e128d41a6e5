// Provisional: the match presentation's bars replace this; it only keeps
// what it was told.
#include "present/hud.h"

float PowerBarValue[8] = {1, 1, 1, 1, 1, 1, 1, 1};
int32_t PowerBarLabelsOn = 0;
int32_t PowerBarNameMode[2] = {0, 0};

void PowerBarDrawLabels() {}
void PowerBarSetLabelsOn(int32_t on) { PowerBarLabelsOn = on; }
void PowerBarSetPlayerName(int32_t side, int32_t mode) {
    if (side >= 0 && side < 2) PowerBarNameMode[side] = mode;
}

void HudReset() {
    for (float& v : PowerBarValue) v = 1.0f;
    PowerBarLabelsOn = 0;
    PowerBarNameMode[0] = PowerBarNameMode[1] = 0;
}

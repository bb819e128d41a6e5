// Provisional: the player model set-up of the presentation replaces this; it
// sets the flag around its load of the player reference model.
#include "present/playermodel.h"

#include <cstdio>

#include "engine/conv.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "frontend/profile.h"
#include "match/match.h"

int32_t MatPlayerRef = 0;
// The joints of the player figure the ball can strike as head and chest: the
// default figure's "Testa" and "Busto".
int32_t PlayerHitPartHead = 2, PlayerHitPartChest = 1;

Visual* PlayerModelLoad() {
    MatPlayerRef = 1;
    Visual* reference = ModelLoadVisual("Player_Reference.agt", "Player_Reference");
    MatPlayerRef = 0;
    if (!reference) return nullptr;
    MBlareSetDefaultObj(reference);
    MBlareCreate(reference);
    for (int32_t i = 0; i < NUM_PLAYER_SLOTS; ++i) {
        char body[16], holder[16];
        std::snprintf(body, sizeof body, "primo%d", int(i));
        std::snprintf(holder, sizeof holder, "primo1%d", int(i));
        SceneFrame* f = FrameCreate(body);
        SceneFrame* b = FrameCreate(holder);
        FrameAddVisual(VisualInstance(reference, "Player"), b);
        FrameAddChild(b, f);
        MatrixRotationY(&f->Local[0][0], 0.0f);
        MatrixRotationY(&b->Local[0][0], 0.0f);
        FootballerProfiles[i].ModelVariant = int8_t(SceneFindFrame(body));
        f->FirstChild->FirstVisual->PlayerSlot = i;
    }
    return reference;
}

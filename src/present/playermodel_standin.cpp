// Provisional: the player model set-up of the presentation replaces this; it
// sets the flag around its load of the player reference model.
#include "present/playermodel.h"

#include <cstdio>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "engine/numsettings.h"
#include "frontend/profile.h"
#include "match/match.h"
#include "present/hud.h"
#include "present/menu3d.h"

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
        FootballerScene[i].Object = SceneFindFrame(body);
        f->FirstChild->FirstVisual->PlayerSlot = i;
    }
    // Eight bodies serve twelve line-up places: the second team's places 6-9
    // may stand in slots 4-7, so places 8-11 wear bodies 4-7 and a line-up of
    // places 0-3 and 6-9 still gives every slot a body of its own.
    for (int32_t i = NUM_PLAYER_SLOTS; i < NUM_FOOTBALLERS; ++i)
        FootballerScene[i].Object = FootballerScene[i - 4].Object;
    return reference;
}

bool PlayerVenueLoad(const char* scene) {
    SceneStart();
    NumSettingsLoad(scene);
    ShadowMatrixSet(VenueShadow[0], VenueShadow[1], VenueShadow[2], 1.0f);
    AmbientLightSet(VenueAmbient[0], VenueAmbient[1], VenueAmbient[2], 255);
    DirectionalLightCreate(VenueLight[3], VenueLight[4], VenueLight[5], 1.0f, VenueLight[0], VenueLight[1],
                           VenueLight[2], &SceneLight);
    ModelLibOpen();
    // The overlays load anew in this scene; the banner's frame must stand
    // before the venue's banner animations are bound to it.
    Menu3dResetAll();
    const bool players = PlayerModelLoad() != nullptr;
    if (players) {
        HudBarsLoad();
        SceneLoad(scene);
    }
    ModelLibClose();
    return players;
}

// The match's one load, start and end, for the game's match viewer, the
// replay viewer, the headless runner and the benchmarks alike, and the
// simulation's own hooks.
#include "simulation/simulation.h"

#include <cstdio>
#include <cstring>

#include "BallMote/BControl.h"
#include "BallMote/ballmote.h"
#include "BallMote/ballpath.h"
#include "ai/ai.h"
#include "engine/convrender.h"
#include "engine/gint.h"
#include "match/camera.h"
#include "match/devsel.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "match/playermodel.h"
#include "match/playerscene.h"
#include "match/reception.h"
#include "match/slots.h"
#include "match/teamquery.h"
#include "matchstate/match_state.h"
#include "platform/prand.h"
#include "rules/driver.h"
#include "rules/restart.h"
#include "rules/rules.h"
#include "sound/sndsuppl.h"

namespace {

// Who plays each slot: the first team's footballers 0-3, the second's 6-9.
constexpr int8_t kSlotFootballer[NUM_PLAYER_SLOTS] = {0, 1, 2, 3, 6, 7, 8, 9};

// The venue whose sounds the start attached and the end detaches ("" none).
char SoundsAttached[sizeof MatchSetup::venue] = "";

// The devices the set-up names, on their order rows: the rows cleared, then
// the channels placed in their order, so that a side's lower channel takes
// its first free entry (and sign), as on the device screen.
void PlaceDevices(const MatchDeviceBinding& devices) {
    static_assert(MATCH_DEVICE_ROWS == DEVSEL_ENTRIES, "a set-up binds every order row");
    DevSelResetState();
    for (int32_t ch = 0; ch < DEVSEL_MAX_CHANNELS; ++ch)
        for (int32_t row = 0; row < DEVSEL_ENTRIES; ++row)
            if (devices.channel[row] == ch) DevSelPlaceDevice(row, ch);
}

// The kick-off line-up: where each slot stands and faces before the rules
// send the players to their kick-off places.
void KickOffLineUp() {
    struct Place {
        float x, z, heading;
    };
    static constexpr Place kLineUp[NUM_PLAYER_SLOTS] = {
        {-20.0f, 180.0f, -2.3562f}, {250.0f, -140.0f, 1.0472f}, {-150.0f, -150.0f, 1.5708f}, {555.0f, 0.0f, 1.5708f},
        {10.0f, -100.0f, -1.5708f}, {140.0f, 60.0f, -1.5708f},  {-200.0f, 100.0f, 2.7489f},  {-555.0f, 0.0f, -1.5708f}};
    for (int32_t i = 0; i < NUM_PLAYER_SLOTS; ++i) {
        const Place& p = kLineUp[i];
        BindFootballer(i);
        PlayerBody& b = PlayerBodies[i];
        b.Rec.X = p.x;
        b.Rec.Y = 0.0f;
        b.Rec.Z = p.z;
        b.Rec.Heading = p.heading;
        b.Rec.Time = 0.0f;
        b.CurPos[0] = p.x;
        b.CurPos[1] = 0.0f;
        b.CurPos[2] = p.z;
        b.BodyFlags = BODY_FIRST_FRAME;
        if (Footballers.Ready) {
            ScenePlayerPlaceFrame(i);
            // Everyone starts in the plain look; a special shot switches
            // its look on.
            ScenePlayerSetAnim(i, 0);
        }
    }
}

}  // namespace

void BindFootballer(int32_t slot) {
    TeamSlotAssign(int8_t(slot), kSlotFootballer[slot]);
    if (Footballers.Ready) PlayerModelSetValue(slot, kSlotFootballer[slot]);
}

void MatchVenueSet(MatchSetup& setup, const char* name, const char* scene, const char* footballers) {
    std::snprintf(setup.venue, sizeof setup.venue, "%s", name ? name : "");
    std::snprintf(setup.venueScene, sizeof setup.venueScene, "%s", scene ? scene : "");
    std::snprintf(setup.footballers, sizeof setup.footballers, "%s", footballers ? footballers : "");
}

bool MatchLoad(const MatchSetup& setup, void (*step)(int32_t)) {
    const bool loaded = PlayerVenuePut(setup.venueScene, setup.footballers, step);
    Footballers.Ready = loaded && setup.footballers[0] ? 1 : 0;
    return loaded;
}

void MatchViewStart(float* target) {
    LightAmbientAltSet(255, 255, 255, 255);
    LightDirectionalAltSet(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 4.0f);
    CameraReset();
    CamRegisterAll();
    CamSelect(-2, target);
}

void MatchStart(const MatchSetup& setup) {
    // The match's sounds (the ball, the referee, the crowd, the commentary)
    // and the venue's own.
    SndAttach("common");
    std::memcpy(SoundsAttached, setup.venue, sizeof SoundsAttached);
    SoundsAttached[sizeof SoundsAttached - 1] = 0;
    if (SoundsAttached[0]) SndAttach(SoundsAttached);
    // The plan graph is the same for every match; linked anew, no match
    // before can have left it otherwise.
    AiBuildPlans();
    // Bottom up; nothing of a match before is read again.
    MatchReset();
    BallMoteReset();
    RulesReset();
    AiReset();
    // The match reads its own copy: the front end's choice (LiveSetup) may
    // change under a running match, and a replay's set-up is no choice.
    MatchStarted = setup;
    GameSrand(MatchStarted.seed);
    MatchFlow.TeamEnd[0] = 1;
    MatchFlow.TeamEnd[1] = 0;
    // The players' records read where the bodies stand.
    KickOffLineUp();
    MatchPlayInit();
    BallMoteStart();
    MatchModulesInit();
    AiInit();
    if (setup.devices.from == MatchDevices::None) return;
    if (setup.devices.from == MatchDevices::Placed) PlaceDevices(setup.devices);
    HumanCtlReadChannels();
}

void MatchEnd() {
    AiExit();
    MatchModulesExit();
    SndDetach("common");
    if (SoundsAttached[0]) SndDetach(SoundsAttached);
    SoundsAttached[0] = 0;
}

void SimulationRegister() {
    ScenePlayersRegister();
    MatchAmbientRegister();
    BControlHooks = {.TakeAtTouch = ReceptionTakeAtTouch,
                     .TakeOver = BallTakeOver,
                     .Cushions = ReceptionCushions,
                     .BonePosition = BonePositionAt,
                     .Release = BallRelease,
                     .PlayersInit = MatchPlayInit,
                     .KickOffSetup = EvRestartSetup,
                     .SwapEnds = EvSwapEnds,
                     .PlaceForRestart = EvPlaceBallForRestart,
                     .AiReset = AiResetForRestart};
}

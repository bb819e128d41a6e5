// The footballer models: one reference player made twelve times, each body
// in a frame "primo" holding "primo1" with the body and its shadow; the
// textures each body shows in place of the reference's; the markers and
// ground signs; the head turn.
#include "match/playermodel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "engine/numsettings.h"
#include "engine/setgraph.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/tmdict.h"
#include "match/banner.h"
#include "match/devsel.h"
#include "match/kit.h"
#include "match/match.h"
#include "match/playermodel_internal.h"
#include "platform/d3d.h"
#include "platform/platfile.h"

PlayerMarkerSet PlayerMarkers;

// The reference model's body textures, in the order the bodies dress them.
static const char kPlayerTextureSlots[PLAYER_TEXTURE_SLOTS][260] = {
    "_cfac.ppm",    "_carm.ppm",    "_cleg.ppm",   "_thand_i.ppm", "_thand_s.ppm", "_cneck.ppm",   "_cshirt.ppm",
    "_cshould.ppm", "_csleeve.ppm", "_cboxer.ppm", "_csock.ppm",   "_cshoesi.ppm", "_cshoebo.ppm",
};

namespace {

enum Slot { S_FACE, S_ARM, S_LEG, S_HAND_I, S_HAND_S, S_NECK, S_SHIRT, S_SHOULD, S_SLEEVE, S_BOXER, S_SOCK };

// The head turns at most this many radians a millisecond.
constexpr float kHeadTurnRate = 0.0180018f;
// A recorded head angle above this leaves the head as the animation posed it.
constexpr float kNoHeadTurn = 100.0f;
// The overlays' scale and depth.
constexpr float kOverlayScale = 0.00625f;
constexpr float kOverlayDepth = 0.8181818f;
// A marker stands this far above its ground sign, over the head of a player
// (the figures are about 90 units tall), its point down: its model reaches
// 4 units either side of its origin.
constexpr float kMarkerLift = 100.0f;
constexpr float kMarkerHalfHeight = 4.0f * kOverlayScale;

// The joint the head turn rebuilds, in the body's joints.
int32_t HeadJoint = -1;

}  // namespace

void PlayerModelReset() {
    MatPlayerRef = 0;
    PlayerHitPartHead = PlayerHitPartChest = -1;
    for (int32_t i = 0; i < NUM_MARKERS; ++i) {
        PlayerMarkers.PlayerMarkerFrame[i] = nullptr;
        PlayerMarkers.PlayerSignObject[i] = -1;
    }
    HeadJoint = -1;
}

namespace {

[[noreturn]] void MissingModel(const char* expression, const char* file) {
    FatalError(expression, "playermodel", __LINE__, "Cannot Load Model:", file);
}

bool ModelFileExists(const char* file) {
    char path[600];
    std::snprintf(path, sizeof path, "%s%s", ModelsDir, file);
    FILE* f = PlatFileOpen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

Visual* LoadOrFail(Visual* (*load)(const char*, const char*, Visual*), const char* file, const char* name,
                   Visual* reference, const char* expression) {
    if (!ModelFileExists(file)) MissingModel(expression, file);
    Visual* v = load(file, name, reference);
    if (!v) MissingModel(expression, file);
    return v;
}

Visual* LoadPlain(const char* file, const char* name, Visual*) { return ModelLoadVisual(file, name); }

int32_t JointOf(const Visual* v, const char* name) {
    for (int32_t j = 0; v && v->MatrixNames && j < v->NMatrices; ++j)
        if (v->MatrixNames[j] && std::strcmp(v->MatrixNames[j], name) == 0) return j;
    return -1;
}

void SetIdentity(SceneFrame* f) { MatrixRotationY(&f->Local[0][0], 0.0f); }

// Team 0 or 1 of a footballer, and whether he wears the keeper's kit. The
// substitutes wear their own team's outfield kit.
int32_t FootballerTeamOf(int32_t j) { return j < 6 ? 0 : 1; }
bool KeeperKit(int32_t j) { return j == 3 || j == 9; }

void MakeBodies(Visual* reference, Visual* shadow) {
    for (int32_t j = 0; j < NUM_FOOTBALLERS; ++j) {
        SceneFrame* primo = FrameCreate("primo");
        SceneFrame* holder = FrameCreate("primo1");
        Visual* body = VisualInstance(reference, "Player");
        FrameAddVisual(body, holder);
        FrameAddChild(holder, primo);
        VisualShareSkeleton(1.0f, VisualInstance(shadow, "SPlayer"), holder);
        SetIdentity(primo);
        SetIdentity(holder);
        const int32_t object = SceneRegisterFrame(primo);
        Footballers.Scene[j] = {object, &primo->Local[0][0]};
        body->PlayerSlot = j;
        VisualSetCallbackA(body, PlayerModelTick);

        char names[PLAYER_TEXTURE_SLOTS][260];
        PlayerBodyTextureNames(j, names);
        VisualSetVariableTextures(body, PLAYER_TEXTURE_SLOTS, kPlayerTextureSlots, names);
    }
}

void MakeSigns() {
    Visual* sign = LoadOrFail(LoadPlain, "Signs.AGT", "clsign", nullptr, "lpSign!=NULL");
    Visual* marker = LoadOrFail(LoadPlain, "Pointers.AGT", "clsign", nullptr, "lpPointer!=NULL");
    const char base[1][260] = {"_csign_1.ppm"};
    for (int32_t i = 0; i < NUM_MARKERS; ++i) {
        // Team A's markers 1 to 4, team B's the same four backwards.
        char name[1][260];
        std::snprintf(name[0], sizeof name[0], "_csign_%d.ppm", int(i < 4 ? i + 1 : 8 - i));
        SceneFrame* m = FrameCreate("ssign");
        Visual* mv = VisualInstance(marker, "clsign");
        FrameAddVisual(mv, m);
        VisualSetVariableTextures(mv, 1, base, name);
        FrameSetOnScreen(m, 0);
        SetIdentity(m);
        m->Local[0][0] = m->Local[1][1] = m->Local[2][2] = kOverlayScale;
        PlayerMarkers.PlayerMarkerFrame[i] = m;

        SceneFrame* g = FrameCreate("clsign");
        Visual* gv = VisualInstance(sign, "clsign");
        FrameAddVisual(gv, g);
        SetIdentity(g);
        gv->Flags |= VIS_SCREEN_POS;
        gv->PlayerSlot = i;  // the marker it places
        PlayerMarkers.PlayerSignObject[i] = SceneRegisterFrame(g);
    }
    ScreenPosCallback = PlayerPointerPlace;
}

}  // namespace

void PlayerBodyTextureNames(int32_t j, char (*names)[260]) {
    const FootballerProfile& p = Footballers.Profiles[j];
    const int32_t team = FootballerTeamOf(j);
    char skin[32], kit[48];
    std::snprintf(skin, sizeof skin, "skin%d", int(p.ModelVariant));
    std::snprintf(kit, sizeof kit, "teams\\%s", Kits.LineupKitFolder[team]);
    const bool keeper = KeeperKit(j);
    for (int32_t s = 0; s < PLAYER_TEXTURE_SLOTS; ++s) {
        const char* slot = kPlayerTextureSlots[s];
        char* out = names[s];
        if (s == S_FACE) std::snprintf(out, 260, "%s\\%s", skin, FaceTextureName(p.FaceNumber));
        else if ((s == S_HAND_I || s == S_HAND_S) && keeper) std::snprintf(out, 260, "goalkeep\\%s", slot);
        else if (s <= S_NECK) std::snprintf(out, 260, "%s\\%s", skin, slot);
        else if (s > S_SOCK) std::snprintf(out, 260, "%s", slot);
        else if (!keeper) std::snprintf(out, 260, "%s\\player%d\\%s", kit, int(Kits.LineupKitNumber[team]), slot);
        else if (s == S_BOXER) std::snprintf(out, 260, "goalkeep\\%s", slot);
        else std::snprintf(out, 260, "%s\\goalkeep\\%s", kit, slot);
    }
}

std::string PlayerLookCheck(int32_t bodyModel, int32_t face) {
    const std::string who = "body model " + std::to_string(bodyModel) + ", face " + std::to_string(face);
    if (bodyModel < 0 || face < 0) return who + ": no such footballer look";
    // What a body takes from its skin folder: the face, then arm, leg, both
    // hands and neck.
    for (int32_t s = S_FACE; s <= S_NECK; ++s) {
        char name[300], path[600];
        std::snprintf(name, sizeof name, "skin%d\\%s", int(bodyModel),
                      s == S_FACE ? FaceTextureName(uint32_t(face)) : kPlayerTextureSlots[s]);
        std::snprintf(path, sizeof path, "%.250s\\data\\texture_3d\\%s", DataRoot, name);
        FILE* f = PlatFileOpen(path, "rb");
        if (!f) return who + ": the data has no " + name;
        std::fclose(f);
    }
    return "";
}

int32_t PlayerFlagUse(const char* kitFolder, int32_t side) {
    // The side's flag picture is loaded straight from the team's folder,
    // never copied into the data tree: a tree the player may not write
    // (copied from read-only media) would keep the last copy there, the
    // flags of another match, and two games on one tree would swap theirs.
    char source[300], path[600];
    std::snprintf(source, sizeof source, "teams\\%.200s\\_Cflag.ppm", kitFolder);
    std::snprintf(path, sizeof path, "%s%s", TextureDir, source);
    const char* name = side == 0 ? "_Cflag1.ppm" : "_Cflag2.ppm";
    if (FILE* f = PlatFileOpen(path, "rb")) {
        std::fclose(f);
        TextureSourceSet(name, source);
        return 1;
    }
    // No flag of the team: the blank placeholder, said, rather than any
    // other picture.
    std::fprintf(stderr, "%s: the team's flag cannot be read; side %d shows a blank flag\n",
                 PlatFileOpenDetail(path).c_str(), int(side) + 1);
    TextureSourceSet(name, "dummy.ppm");
    return 0;
}

Visual* PlayerModelLoad(const char* file) {
    MatPlayerRef = 1;
    Visual* reference = ModelLoadVisual(file, "Player_Reference");
    MatPlayerRef = 0;
    if (!reference) return nullptr;
    MBlareSetDefaultObj(reference);
    Visual* shadow = LoadOrFail(ModelLoadVisualShared, "Player_Shadow.AGT", "SPlayer", reference, "lpShadow!=NULL");
    MBlareCreate(reference);
    Visual* collision =
        LoadOrFail(ModelLoadVisualOwnMatrices, "Collision_Reference.AGT", "SPlayer", reference, "lpCollision!=NULL");
    if (JointOf(collision, "Testa") < 0) MissingModel("lpTesta!=NULL", "Collision_Reference.AGT");
    if (JointOf(collision, "Busto") < 0) MissingModel("lpBusto!=NULL", "Collision_Reference.AGT");
    // The hit test reports the body's joints: the collision skeleton's head
    // and chest by their names there.
    PlayerHitPartHead = HeadJoint = JointOf(reference, "Testa");
    PlayerHitPartChest = JointOf(reference, "Busto");

    MakeBodies(reference, shadow);
    for (int32_t side = 0; side < 2; ++side) PlayerFlagUse(Kits.LineupKitFolder[side], side);
    MakeSigns();
    return reference;
}

void PlayerModelSetValue(int32_t slot, int32_t footballer) {
    if (slot < 0 || slot >= NUM_PLAYER_SLOTS || footballer < 0 || footballer >= NUM_FOOTBALLERS) return;
    const int32_t object = Footballers.Scene[footballer].Object;
    if (object < 0 || object >= NRFrames || !RFrames[object]) return;
    SceneFrame* primo = RFrames[object];
    Footballers.Scene[footballer].Matrix = &primo->Local[0][0];
    if (primo->FirstChild && primo->FirstChild->FirstVisual) primo->FirstChild->FirstVisual->PlayerSlot = slot;
}

void PlayerModelTick(Visual* visual) {
    if (!visual) return;
    const int32_t slot = visual->PlayerSlot;
    if (slot < 0 || slot >= NUM_PLAYER_SLOTS) return;
    PlayerBody& b = PlayerBodies[slot];
    SceneRecord* copy = b.SceneObject;
    float angle;
    if (ReplayMode) {
        angle = copy ? copy->Heading2 : kNoHeadTurn;
    } else if (!b.LookAtBall) {
        angle = b.Rec.Heading2;
        // Not recording, the copy is the record itself: it keeps its angle.
        if (copy && copy != &b.Rec) copy->Heading2 = kNoHeadTurn;
    } else {
        const float current = b.Rec.Heading2;
        const float target = b.LookAngle != 0.0f ? b.LookAngle : current;
        const float limit = PlaySuspended ? 0.0f : FrameMs * kHeadTurnRate;
        float turn = AngleNormalize(target - current);
        if (turn > limit) turn = limit;
        if (turn < -limit) turn = -limit;
        angle = AngleNormalize(current + turn);
        b.Rec.Heading2 = angle;
        if (copy) copy->Heading2 = angle;
    }
    if (!(angle <= 90.0f)) return;
    // The head angle is pi with the head straight (the look angle is kept
    // around pi): the head turns by the difference about its own upright.
    if (HeadJoint < 0 || HeadJoint >= visual->NMatrices || !visual->Matrices || !D3DDevice) return;
    const D3DMATRIXHANDLE h = visual->Matrices[HeadJoint];
    D3DMATRIX m{};
    if (!h || D3DDevice->GetMatrix(h, &m) != D3D_OK) return;
    float turn[16], posed[16], out[16];
    MatrixRotationY(turn, angle - MathPi);
    std::memcpy(posed, &m, sizeof posed);
    MatrixMultiply(turn, posed, out);
    out[12] = posed[12];
    out[13] = posed[13];
    out[14] = posed[14];
    std::memcpy(&m, out, sizeof m);
    D3DDevice->SetMatrix(h, &m);
}

void PlayerPointerPlace(Visual* visual, float x, float y, int32_t showAtEdge) {
    if (!visual) return;
    const int32_t i = visual->PlayerSlot;
    if (i < 0 || i >= NUM_MARKERS || !PlayerMarkers.PlayerMarkerFrame[i]) return;
    const float halfWidth = 0.98f;
    const float halfHeight = (ScreenWidth > 0 ? float(ScreenHeight) / float(ScreenWidth) : 0.75f) - 0.02f;
    const bool inside = std::fabs(x) <= halfWidth && std::fabs(y) <= halfHeight;
    if (!inside) {
        if (!showAtEdge) return;
        x = x < -halfWidth ? -halfWidth : (x > halfWidth ? halfWidth : x);
        y = -halfHeight;
    } else if (visual->Frame) {
        // Over the head: the point above the sign, projected as the sign was.
        const float* at = &visual->Frame->World[3][0];
        const float p[4] = {at[0], at[1] + kMarkerLift, at[2], 1.0f};
        float q[4];
        VectorTransform(p, &ViewMatrix[0][0], q);
        if (q[2] >= NearZ) {
            x = q[0] * ProjScale / q[2];
            y = q[1] * ProjScale / q[2] + kMarkerHalfHeight;
        }
    }
    // Overlays are drawn with neither view nor projection: a point stands on
    // the screen at its own x and y, whatever the camera's field (the
    // picture's width spans -1 to 1); the depth only orders the overlays.
    SceneFrame* m = PlayerMarkers.PlayerMarkerFrame[i];
    m->Local[3][0] = x;
    m->Local[3][1] = y;
    m->Local[3][2] = kOverlayDepth;
    RenderExtraAdd(m);
    // The shown word is the bound channel's, the one the match reads for the
    // slot that channel drives: the channel whose ground sign this marker is.
    const int32_t sign = PlayerMarkers.PlayerSignObject[i];
    if (sign < 0) return;
    for (const DeviceSlot& d : DeviceChoice.SlotTable)
        if (d.SignFrame == sign && d.Indicator < MAX_DEVICE_SLOTS) DeviceChoice.IndicatorShown[d.Indicator] = 1;
}

bool PlayerVenuePut(const char* scene, const char* footballers, void (*step)(int32_t)) {
    NumSettingsLoad(scene);
    ShadowMatrixSet(VenueShadow[0], VenueShadow[1], VenueShadow[2], 1.0f);
    AmbientLightSet(VenueAmbient[0], VenueAmbient[1], VenueAmbient[2], 255);
    DirectionalLightCreate(VenueLight[3], VenueLight[4], VenueLight[5], 1.0f, VenueLight[0], VenueLight[1],
                           VenueLight[2], &SceneLight);
    ModelLibOpen();
    // The overlays load anew in this scene; the banner's frame must stand
    // before the venue's banner animations are bound to it.
    Banner.HudBarsLoaded = 0;
    if (MatchHost.OverlaysUnload) MatchHost.OverlaysUnload();
    if (step) step(0);
    // No marker, sign or joint of a scene before is reached again.
    PlayerModelReset();
    if (footballers && footballers[0] && !PlayerModelLoad(footballers)) {
        ModelLibClose();
        return false;
    }
    HudBarsLoad();
    if (step) step(1);
    SceneLoad(scene);
    if (step) step(2);
    ModelLibClose();
    return true;
}

bool PlayerVenueLoad(const char* scene) {
    SceneStart();
    return PlayerVenuePut(scene, "Player_Reference.agt", nullptr);
}

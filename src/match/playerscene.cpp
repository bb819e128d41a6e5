// The players in the scene: the update that applies a player's record, the
// checks of a recorded one, and the players' animation step.
#include "match/playerscene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/anim.h"
#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/recorder.h"
#include "engine/timer.h"
#include "match/match.h"
#include "matchstate/host.h"
#include "matchstate/touches.h"

namespace {

// The reports keep naming the scene interface, where the player update is
// applied.
[[noreturn]] void Fail(const char* expr, int line, const char* message, const char* detail) {
    FatalError(expr, "gint", line, message, detail);
}

// World root motion of the last root-moving update.
float WorldMotion[4];

// Replaces the rotation rows of a matrix by a turn about Y; the translation stays.
void SetHeading(SceneFrame* f, float heading) { MatrixSetRotationY(&f->Local[0][0], heading); }

bool Finite(const float* v, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// What a recorded player record must hold to be played (see RecRegisterCheck).
const char* PlayerRecordLoadCheck(const void* object, const void*) {
    const auto* r = static_cast<const SceneRecord*>(object);
    const float values[] = {r->Time, r->Z, r->Y, r->X, r->Heading, r->Heading2};
    if (!Finite(values, 6)) return "a player record holds a value that is not a number";
    if (r->Row >= NPAnimations) return "a player record names a player animation the data does not hold";
    // Both viewers load the twelve footballer bodies first.
    if (r->FrameIndex >= NUM_FOOTBALLERS) return "a player record names no footballer's body";
    return nullptr;
}
const char* PlayerRecordSceneCheck(const void* object, const void*) {
    const auto* r = static_cast<const SceneRecord*>(object);
    bool body = false;
    for (const FootballerSceneRef& f : Footballers.Scene) body = body || f.Object == r->FrameIndex;
    if (!body || r->FrameIndex >= NRFrames || !RFrames[r->FrameIndex] || !RFrames[r->FrameIndex]->FirstChild ||
        !RFrames[r->FrameIndex]->FirstChild->FirstVisual)
        return "a player record names no footballer's body in the scene";
    const int32_t anim = r->Row < NPAnimations ? PlayerAnims[r->Row].Anim : -1;
    if (anim < 0 || anim >= NPlayerObjects || !PlayerObjects[anim])
        return "a player record names a player animation the scene does not hold";
    return nullptr;
}

void BodiesReset() {
    std::memset(PlayerBodies, 0, sizeof PlayerBodies);
    for (PlayerBody& b : PlayerBodies) b.Rec.Heading2 = MathPi;
}

SceneRecord* SlotRecord(int32_t slot) { return &PlayerBodies[slot].Rec; }

int32_t PlayerPriority(int32_t slot) {
    const PlayerBody& b = PlayerBodies[slot];
    int32_t key = 0;
    if (b.Footballer >= 0 && b.Footballer < NUM_FOOTBALLERS) key = Footballers.DrawPriority[b.Footballer];
    switch (PlayerFrame.PlayerMatches[slot].state) {
    case 12: key += 1000; break;
    case 13: key += 500; break;
    case 14: key += 2000; break;
    default: break;
    }
    return key;
}

const PlayerAnim& PlayerAnimRow(uint8_t row) {
    if (row >= NPAnimations) FatalError("Row<NPAnimations", "hanim", __LINE__, "Wrong Player Animation", nullptr);
    return PlayerAnims[row];
}

// The player's animation time runs on; at the end of a cycle a root-moving
// animation hands the rest of its root motion to the record, the animation
// counts as ended, and a second-slot request takes over.
void AdvancePlayer(int32_t slot) {
    PlayerBody& b = PlayerBodies[slot];
    SpecialMoveRemap(slot, &b.Rec.Row);
    if (b.BodyFlags & BODY_FIRST_FRAME) b.BodyFlags &= ~BODY_FIRST_FRAME;
    else b.Rec.Time += FrameMs;
    const PlayerAnim& row = PlayerAnimRow(b.Rec.Row);
    if (!(b.Rec.Time > row.Duration)) return;
    b.Rec.Time -= row.Duration;
    b.AnimEnded = 1;
    if (row.RootMode == 2) {
        float end[3];
        const float endHeading = ScenePlayerAnimEndPose(end, row.Anim);
        float turn[16];
        MatrixRotationY(turn, b.Rec.Heading);
        const float motion[4] = {end[0] - b.MotionAccX, end[1], end[2] - b.MotionAccZ, 1.0f};
        float world[4];
        VectorTransform(motion, turn, world);
        b.Rec.X += world[0];
        b.Rec.Z += world[2];
        b.MotionAccX = 0.0f;
        b.MotionAccZ = 0.0f;
        if (b.PendingAnim >= 10000) b.PendingAnim -= 10000;
        else b.Rec.Heading = AngleNormalize(b.Rec.Heading + endHeading);
    }
    if (b.SecondAnim != 0) {
        const int32_t next = b.SecondAnim - 1;
        if (next < 0 || next >= NPAnimations)
            FatalError("Row<NPAnimations", "hanim", __LINE__, "Wrong Player Animation", nullptr);
        b.Rec.Row = uint8_t(next);
        b.SecondAnim = 0;
        if (b.SecondDone) *b.SecondDone = 1;
        b.SecondDone = nullptr;
    }
}

}  // namespace

void AnimStepPlayers() {
    if (!PlayerAnimsLoaded) return;
    // Velocities need a step: a suspended or empty frame counts as 1/30 s.
    float dt = FrameSeconds;
    if (PlaySuspended || !(FrameMs > 0.001f) || !(dt > 0.0f)) dt = 1.0f / 30.0f;

    int32_t order[NUM_PLAYER_SLOTS];
    int32_t key[NUM_PLAYER_SLOTS];
    for (int32_t i = 0; i < NUM_PLAYER_SLOTS; ++i) {
        order[i] = i;
        key[i] = PlayerPriority(i);
    }
    std::stable_sort(order, order + NUM_PLAYER_SLOTS, [&](int32_t a, int32_t b) { return key[a] > key[b]; });
    CollideReset();

    for (int32_t slot : order) {
        if (!AnimResetFlag && !AnimPlayersHold && !PlaySuspended) AdvancePlayer(slot);
        UpdateSlot = slot;
        RecCallTypeHandler(&PlayerBodies[slot].Rec, 1);
    }
    if (!PlaySuspended) CollideApplyAll();
    for (PlayerBody& b : PlayerBodies) {
        b.SceneObject = static_cast<SceneRecord*>(RecWriteObject(&b.Rec, 1));
        const float pos[3] = {b.Rec.X, b.Rec.Y, b.Rec.Z};
        for (int k = 0; k < 3; ++k) {
            b.Velocity[k] = (pos[k] - b.PrevPos[k]) / dt;
            b.PrevPos[k] = pos[k];
        }
    }
}

void SceneUpdateObjects(void* record) {
    auto* rec = static_cast<SceneRecord*>(record);
    if (rec->Time < 0.0f) return;
    if (UpdateSlot < 0 || UpdateSlot >= NUM_PLAYER_SLOTS) Fail("UpdateSlot<8", __LINE__, "Wrong Player Slot", nullptr);
    const int32_t s = UpdateSlot;
    PlayerBody& body = PlayerBodies[s];
    PlayerMatch& pm = PlayerFrame.PlayerMatches[s];
    SceneFrame* F = SceneFrameAt(rec->FrameIndex);
    SceneFrame* B = F->FirstChild;
    if (!B || !B->FirstVisual) Fail("lpFrame->FirstChild!=NULL", __LINE__, "Bad Model", F->Name);
    Visual* V = B->FirstVisual;
    if (rec->Row >= NPAnimations) Fail("Row<NPAnimations", __LINE__, "Wrong Player Animation", nullptr);
    Animation* A = ScenePlayerObjectAt(PlayerAnims[rec->Row].Anim);

    // 1. The marker of the slot's input channel.
    SceneFrame* M = nullptr;
    const int32_t channel = PlayerFrame.SlotChannel[s];
    if (channel >= 0 && channel < MAX_DEVICE_SLOTS) {
        const DeviceSlot& d = DeviceChoice.SlotTable[channel];
        if (d.SignFrame < NRFrames) M = RFrames[d.SignFrame];
        if (d.Indicator < MAX_DEVICE_SLOTS) DeviceChoice.IndicatorShown[d.Indicator] = 0;
    }
    // 2. Pose.
    AnimationBind(A, B, rec->Time);
    pm.AnimHeading = FrameHeading(F);
    const bool rootMoving = A->Tag == 2;

    // 3. Replay: only the pose from the record.
    if (ReplayMode) {
        if (rootMoving) {
            B->Local[3][0] = 0.0f;
            B->Local[3][2] = 0.0f;
        }
        SetHeading(F, rec->Heading);
        F->Local[3][0] = rec->X;
        F->Local[3][1] = rec->Y;
        F->Local[3][2] = rec->Z;
        const int32_t owner = V->PlayerSlot;
        if (owner >= 0 && owner < NUM_PLAYER_SLOTS) PlayerBodies[owner].SceneObject = rec;
        RenderExtraAdd(F);
        return;
    }

    // 4. Without a position check this frame, the wall and edge bytes of the
    // last one are cleared.
    if (!body.PosCheck) {
        body.WallX = body.WallZ = body.EdgeX = body.EdgeZ = 0;
        std::memset(body.CheckMore, 0, sizeof body.CheckMore);
    }
    // 5. A root-moving tag stays root-moving.
    if (A->Tag == 1) A->Tag = 2;
    const bool pendingNow = body.PendingImmediate != 0 && body.PendingAnim != 0;
    if (A->Tag == 2) {
        // 6. The root motion goes to the record.
        const bool forced = (body.BodyFlags & BODY_FORCED_HEADING) != 0;
        MatrixRotationY(&F->Local[0][0], forced ? body.ForcedHeading : rec->Heading);
        B->Local[3][0] = B->Local[3][0] - body.MotionAccX + AnimDeltaX;
        B->Local[3][2] = B->Local[3][2] - body.MotionAccZ + AnimDeltaZ;
        body.MotionAccX += B->Local[3][0];
        body.MotionAccZ += B->Local[3][2];
        VectorTransform(B->Local[3], &F->Local[0][0], WorldMotion);
        if (forced) {
            pm.ForcedTurnFlag = 0;
            MatrixRotationY(&F->Local[0][0], rec->Heading);
            body.BodyFlags &= ~BODY_FORCED_HEADING;
        }
        if (!pendingNow) {
            rec->X += WorldMotion[0];
            rec->Z += WorldMotion[2];
        }
        B->Local[3][0] = 0.0f;
        B->Local[3][2] = 0.0f;
        body.CurPos[0] = rec->X;
        body.CurPos[1] = B->Local[3][1] + rec->Y;
        body.CurPos[2] = rec->Z;
    } else {
        // 7. Not root-moving: the frame turns to the record's heading and the
        // body's position follows the animation's own offset.
        SetHeading(F, rec->Heading);
        B->Local[3][0] += AnimDeltaX;
        B->Local[3][2] += AnimDeltaZ;
        if (!pendingNow) VectorTransform(B->Local[3], &F->Local[0][0], body.CurPos);
    }
    // 8. The player logic keeps the player inside the walls.
    if (body.PosCheck) {
        body.PosCheck(s, WorldMotion[0], WorldMotion[2]);
        body.PosCheck = nullptr;
    }
    // 9. The frame stands on the record's position; the pushed flag is
    // cleared before the overlaps below.
    F->Local[3][0] = rec->X;
    F->Local[3][1] = rec->Y;
    F->Local[3][2] = rec->Z;
    pm.pushed = 0;
    // 10. Overlaps with the other players, and the set-piece spot.
    int32_t turned = 0;
    if (!PlaySuspended) {
        CollideResolve(s, (A->Tag == 2 && pm.moving) ? 1 : 0, &turned);
        if (PlayerFrame.ControlMode[s] == CONTROL_SET_PIECE) {
            body.CurPos[0] += RestartSpot.X - rec->X;
            body.CurPos[2] += RestartSpot.Z - rec->Z;
            rec->X = RestartSpot.X;
            rec->Z = RestartSpot.Z;
        }
    }
    // 11. A pending animation change.
    if (body.PendingAnim != 0) {
        body.PendingAnim -= 1;
        body.MotionAccX = 0.0f;
        body.MotionAccZ = 0.0f;
        rec->X = body.CurPos[0];
        rec->Z = body.CurPos[2];
        if (body.PendingAnim >= 10000) body.PendingAnim -= 10000;
        else rec->Heading = AngleNormalize(rec->Heading + pm.AnimHeading);
        F->Local[3][0] = rec->X;
        F->Local[3][2] = rec->Z;
        rec->Row = uint8_t(body.PendingAnim & 0xFF);
        if (body.PendingKeys) {
            if (body.PendingKeys[0] != 200000 && A->KeyTime > 0.0f) {
                int32_t k = int32_t(std::floor((rec->Time - A->InitKey) / A->KeyTime));
                if (k > A->NKeys - 1) k = A->NKeys - 1;
                if (k < 0) k = 0;
                // A key map holds KEY_MAP_ENTRIES entries; longer animations use its last.
                if (k / 2 >= KEY_MAP_ENTRIES) k = 2 * KEY_MAP_ENTRIES - 1;
                rec->Time = float(body.PendingKeys[k / 2]) * A->KeyTime * 2.0f;
            }
            body.PendingKeys = nullptr;
        } else {
            rec->Time = body.PendingImmediate ? FrameMs : 0.0f;
        }
        if (rec->Row >= NPAnimations) Fail("Row<NPAnimations", __LINE__, "Wrong Player Animation", nullptr);
        Animation* next = ScenePlayerObjectAt(PlayerAnims[rec->Row].Anim);
        AnimationBind(next, B, rec->Time);
        body.MotionAccX = B->Local[3][0] + AnimDeltaX;
        body.MotionAccZ = B->Local[3][2] + AnimDeltaZ;
        if (next->Tag == 1 || next->Tag == 2) {
            B->Local[3][0] = 0.0f;
            B->Local[3][2] = 0.0f;
        }
        SetHeading(F, rec->Heading);
        body.PendingAnim = 0;
        body.PendingImmediate = 0;
        body.AnimEnded = 0;
        body.Started = 0;
        if (body.QueuedGesture) {
            *body.QueuedGesture = 1;
            body.QueuedGesture = nullptr;
        }
    } else if (turned) {
        SetHeading(F, rec->Heading);
    }
    // 12. World matrix and reference points.
    MatrixMultiply(&B->Local[0][0], &F->Local[0][0], &B->World[0][0]);
    const float* box = &V->Box.min.x;
    const float px = (box[0] + box[3]) * 0.5f, py = (box[1] + box[4]) * 0.5f, pz = (box[2] + box[5]) * 0.5f;
    const float centre[4] = {px, py, pz, 1.0f};
    const float top[4] = {px, box[4], pz, 1.0f};
    const float bottom[4] = {px, box[1], pz, 1.0f};
    VectorTransform(centre, &B->World[0][0], body.CentrePos);
    const float h = B->World[0][1] * px + B->World[1][1] * box[1] + B->World[2][1] * pz;
    VectorTransform(top, &B->World[0][0], pm.TopPoint);
    VectorTransform(bottom, &B->World[0][0], pm.BottomPoint);
    body.CentreLow = body.CentrePos[1] < 15.0f ? 1 : 0;
    body.Lifted = (h > 5.0f || pm.CollideMark) ? 1 : 0;
    std::memcpy(body.CurPos, B->World[3], sizeof body.CurPos);
    // 13. The head turns towards the ball within half a radian.
    if (body.LookAtBall) {
        float a = AngleNormalize(body.LookAngle - rec->Heading - pm.AnimHeading);
        if (std::fabs(a) > 1.5707964f) body.LookAtBall = 0;
        if (std::fabs(a) > 0.5f) a = a < 0.0f ? -0.5f : 0.5f;
        body.LookAngle = a + MathPi;
    }
    // 14. The marker follows the player.
    if (M) {
        M->Local[3][0] = body.CurPos[0];
        M->Local[3][2] = body.CurPos[2];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) M->Local[r][c] = F->Local[r][c];
        M->Local[0][0] *= PlayerFrame.MarkerScale[s];
        M->Local[0][2] *= PlayerFrame.MarkerScale[s];
        M->Local[2][0] *= PlayerFrame.MarkerScale[s];
        M->Local[2][2] *= PlayerFrame.MarkerScale[s];
        RenderExtraAdd(M);
    }
    // 15. The player is drawn this frame.
    RenderExtraAdd(F);
}

void TeamSlotAssign(int8_t slot, int8_t footballer) {
    QASSERT(slot >= 0 && slot < NUM_PLAYER_SLOTS, "Fatal Error!", "Range Error");
    QASSERT(footballer >= 0 && footballer < NUM_FOOTBALLERS, "Fatal Error!", "Range Error");
    PlayerBodies[slot].Rec.FrameIndex = uint8_t(Footballers.Scene[footballer].Object);
    PlayerBodies[slot].Footballer = footballer;
}

void ScenePlayersRegister() {
    static_assert(NUM_PLAYER_SLOTS == SCENE_PLAYER_SLOTS);
    ScenePlayers = {BodiesReset,           AnimStepPlayers,        SceneUpdateObjects,
                    PlayerRecordLoadCheck, PlayerRecordSceneCheck, SlotRecord};
}

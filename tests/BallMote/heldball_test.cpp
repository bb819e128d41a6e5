// A held ball against the other players' posed bodies, on the default venue:
// the holder's clip may put it into another player, and ball control keeps it
// outside him.
#include <algorithm>
#include <cmath>

#include "BallMote/BControl.h"
#include "BallMote/bmpitch.h"
#include "matchstate/players.h"
#include "support/gint_fixture.h"

namespace {

float gHeldBone[3];

float* HeldBoneAt(int32_t, float* out) {
    for (int k = 0; k < 3; ++k) out[k] = gHeldBone[k];
    return out;
}

int gReleases = 0;
void CountRelease() { ++gReleases; }

class HeldBallTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        BControlReset();
        // The hooks the program registered are the other tests': kept.
        saved_ = BControlHooks;
        BControlHooks = BallControlHooks{};
        BControlHooks.BonePosition = HeldBoneAt;
    }
    void TearDown() override {
        BControlHooks = saved_;
        BControlReset();
        GintTest::TearDown();
    }
    BallControlHooks saved_{};

    // The park with its players posed; the holder, slot 1, stands 30 in
    // front of slot 2 (at -150, -150, facing +x), facing him.
    void Scene() {
        LoadVenue(ROW_STAND, "park");
        PlayerBodies[1].Rec.X = PlayerBodies[2].Rec.X + 30.0f;
        PlayerBodies[1].Rec.Z = PlayerBodies[2].Rec.Z;
        PlayerBodies[1].Rec.Heading = -1.5708f;
        SceneMenuFrameBegin();
        AnimStepAll();
        SceneRenderRoot();
    }

    // Slot 2's figure space (facing +z, feet on the ground) to the world.
    static void OfFigure(const float* in, float* out) {
        const float* m = &RFrames[PlayerBodies[2].Rec.FrameIndex]->FirstChild->World[0][0];
        const float p[4] = {in[0], in[1], in[2], 1};
        float r[4];
        VectorTransform(p, m, r);
        for (int k = 0; k < 3; ++k) out[k] = r[k];
    }
    static void ToFigure(const float* in, float* out) {
        const float* m = &RFrames[PlayerBodies[2].Rec.FrameIndex]->FirstChild->World[0][0];
        float inv[16];
        MatrixInverseRigid(m, inv);
        const float p[4] = {in[0], in[1], in[2], 1};
        float r[4];
        VectorTransform(p, inv, r);
        for (int k = 0; k < 3; ++k) out[k] = r[k];
    }

    // The holder's clip puts the ball at `bone` this frame.
    static void HoldAt(int32_t owner, int32_t mode, const float* bone) {
        for (int k = 0; k < 3; ++k) gHeldBone[k] = Ball.pos[k] = bone[k];
        Ball.state = BALL_STATE_HELD;
        BallControl.BallOwner = int8_t(owner);
        PlayerFrame.ControlMode[owner] = mode;
        BControlHold();
    }
};

// Wherever the clip puts the ball into slot 2, the ball ends outside his
// limbs, on the holder's side of him, still held; only a clip that puts it
// into the holder's own body or a set piece's ball where it lies are kept.
TEST_F(HeldBallTest, AHeldBallStaysOutsideTheOtherBodies) {
    Scene();
    struct Case {
        const char* what;
        int32_t owner, mode;
        float figure[3];
        bool kept;
        float reach;  // how far from the clip's point it may end
    } cases[] = {
        {"clear in front of him", 1, CONTROL_OWNER, {0, 5.5f, 22}, true, 0},
        {"grazing his shin", 1, CONTROL_OWNER, {-5.5f, 8, 7}, false, 10},
        {"in his hips", 1, CONTROL_OWNER, {0, 40, 0}, false, 30},
        {"between his feet", 1, CONTROL_OWNER, {0, 5.5f, 0}, false, 30},
        // Held under the ground at his foot: lifted onto the ground, where
        // the foot is, before it is kept out of him.
        {"under the ground at his shin", 1, CONTROL_OWNER, {-5.5f, -3, 7}, false, 30},
        {"in the holder's own body", 2, CONTROL_OWNER, {0, 40, 0}, true, 0},
        {"a set piece's ball", 1, CONTROL_SET_PIECE, {0, 5.5f, 0}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float bone[3];
        OfFigure(c.figure, bone);
        HoldAt(c.owner, c.mode, bone);
        EXPECT_EQ(Ball.state, BALL_STATE_HELD);
        EXPECT_EQ(BallControl.BallOwner, c.owner);
        const float moved = std::hypot(Ball.pos[0] - bone[0], Ball.pos[2] - bone[2]);
        // Not under the ground, where the figure's feet reach.
        EXPECT_FLOAT_EQ(Ball.pos[1], std::max(bone[1], BALL_RADIUS));
        if (c.kept) {
            EXPECT_EQ(moved, 0.0f);
            continue;
        }
        EXPECT_GT(moved, 0.0f);
        EXPECT_LE(moved, c.reach);
        float near[3], dist = 0;
        if (ScenePlayerBallNearest(2, Ball.pos, near, &dist)) {
            EXPECT_GE(dist, 5.5f);
        }
        float fig[3];
        ToFigure(Ball.pos, fig);
        EXPECT_GT(fig[2], c.figure[2]);  // toward the holder, in front of slot 2
    }
}

// A body stretched out on the ground can close round the held ball where it
// cannot be kept out of him. A lying field player only stops it; a keeper in
// his dive knocks it loose.
TEST_F(HeldBallTest, AKeeperDivingOntoTheHeldBallKnocksItLoose) {
    Scene();
    BControlHooks.Release = CountRelease;
    PlayerBody& b = PlayerBodies[2];
    b.Rec.Row = 135;
    b.Rec.Time = 400.0f;
    b.BodyFlags = BODY_FIRST_FRAME;
    SceneMenuFrameBegin();
    AnimStepAll();
    SceneRenderRoot();
    float lo[3], hi[3];
    ASSERT_TRUE(ScenePlayerBounds(2, lo, hi));
    // A point in him the ball stays more than half a unit inside of.
    bool found = false;
    float deep[3] = {0, 0, 0};
    PlayerFrame.PlayerMatches[2].state = PS_FALLEN;
    for (float x = lo[0]; x <= hi[0] && !found; x += 6.0f)
        for (float y = std::max(lo[1], BALL_RADIUS); y <= hi[1] && !found; y += 6.0f)
            for (float z = lo[2]; z <= hi[2] && !found; z += 6.0f) {
                const float bone[3] = {x, y, z};
                gReleases = 0;
                HoldAt(1, CONTROL_OWNER, bone);
                float near[3], dist = 0;
                if (ScenePlayerBallNearest(2, Ball.pos, near, &dist) && dist < BALL_RADIUS - 0.5f) {
                    found = true;
                    for (int k = 0; k < 3; ++k) deep[k] = bone[k];
                }
            }
    ASSERT_TRUE(found);
    EXPECT_EQ(gReleases, 0) << "a lying field player only stops it";
    EXPECT_EQ(BallControl.BallOwner, 1);
    PlayerFrame.PlayerMatches[2].state = PS_KEEPER_MOVE;
    gReleases = 0;
    HoldAt(1, CONTROL_OWNER, deep);
    EXPECT_EQ(gReleases, 1) << "a diving keeper knocks it loose";
    PlayerFrame.PlayerMatches[2].state = PS_STAND;
}

// A clip that holds the ball below the ground (a holder bent to the ground or
// lying on it, the ball where his bone is) has it rest on the ground: its
// centre never lower than its radius, for a set piece's ball too.
TEST_F(HeldBallTest, AHeldBallRestsOnTheGroundAtTheLowest) {
    Scene();
    for (const int32_t mode : {CONTROL_OWNER, CONTROL_SET_PIECE}) {
        SCOPED_TRACE(mode);
        const float figure[3] = {0, -7.6f, 22};
        float bone[3];
        OfFigure(figure, bone);
        HoldAt(1, mode, bone);
        EXPECT_EQ(BallControl.BallOwner, 1);
        EXPECT_FLOAT_EQ(Ball.pos[1], BALL_RADIUS);
    }
}

}  // namespace

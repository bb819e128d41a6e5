// The loose ball against the players' bodies and the stands, on the default
// venues: the scene, its players and the ball's world set up as a match does.
#include <algorithm>
#include <cmath>
#include <vector>

#include "BallMote/BControl.h"
#include "BallMote/BallMote_internal.h"
#include "BallMote/ballmote.h"
#include "BallMote/ballobject.h"
#include "BallMote/ballpath.h"
#include "BallMote/bmcoll.h"
#include "BallMote/bmintercept.h"
#include "BallMote/bmpitch.h"
#include "engine/hanim_internal.h"
#include "matchstate/host.h"
#include "support/gint_fixture.h"
#include "support/match_start.h"

namespace {

constexpr float SCENERY_EDGE_Z = 483.5f;

struct Played {
    uint32_t scene, sound, volume;
    bool operator==(const Played&) const = default;
};
std::vector<Played> gPlayed;

class BallObjectTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        BallMoteReset();
        MatchOptionsReset();
        gPlayed.clear();
        BallObjectSound = [](uint32_t scene, uint32_t sound, uint32_t volume) {
            gPlayed.push_back({scene, sound, volume});
        };
        for (PlayerMatch& m : PlayerFrame.PlayerMatches) m.frameStart = 1;
    }
    void TearDown() override {
        BallMoteReset();
        MatchOptionsReset();
        NCollFun = 0;
        for (PlayerMatch& m : PlayerFrame.PlayerMatches) m = PlayerMatch{};
        GintTest::TearDown();
    }

    // The venue's scene with its players posed, then the ball's world on it.
    void Venue(const char* name) {
        LoadVenue(ROW_STAND, name);
        AnimStepAll();
        BallWorldStart(name);
        // The collision list is gathered while the scene is walked: as in
        // the frame after the ball first went beyond the boards.
        SceneFrameSetCollide(1, SceneRootIndex);
        RenderFrameBegin();
        SceneRenderRoot();
        RenderListsBuildAll();
    }

    // A loose ball at p with velocity v along its path.
    void Loose(const float* p, const float* v) {
        BallLaunch l{};
        l.command = LAUNCH_FREE;
        for (int k = 0; k < 3; ++k) l.freeBall.pos[k] = p[k], l.freeBall.vel[k] = v[k];
        BallLaunchPath(&l);
        Ball.state = 3;
        Ball.pendingState = BALL_STATE_NONE;
        Ball.launch = BallLaunch{};
        BallControl.BallOwner = -1;
        float vel[3];
        ASSERT_TRUE(BallMoteGetState(0, 0, Ball.pos, vel, nullptr, nullptr));
        for (int k = 0; k < 3; ++k) Ball.vel[k] = vel[k];
    }

    bool Relaunched() const {
        return Ball.pendingState == 3 && Ball.launch.command == LAUNCH_FREE && Ball.launch.source == 3;
    }

    // The bodies posed as their records say, and placed in the scene.
    static void Pose() {
        SceneMenuFrameBegin();
        AnimStepAll();
        SceneRenderRoot();
    }

    // Figure space of a slot's body (facing +z, feet on the ground) to the world.
    static void FromFigure(int32_t slot, const float* in, float w, float* out) {
        const float* m = &RFrames[PlayerBodies[slot].Rec.FrameIndex]->FirstChild->World[0][0];
        const float p[4] = {in[0], in[1], in[2], w};
        float r[4];
        VectorTransform(p, m, r);
        for (int k = 0; k < 3; ++k) out[k] = r[k];
    }
};

// A ball flying at slot 2 (standing at -150, -150) from 25 in front of him
// at 500 glances off the part it meets, keeping that part's share of the
// reflected speed, and he is told so.
TEST_F(BallObjectTest, ABallGlancesOffThePartOfTheBodyItMeets) {
    Venue("park");
    struct Case {
        const char* what;
        float side, height, front;
        int32_t part;
        float factor;
    } cases[] = {
        {"shin", -5.5f, 10, 20, 1, 0.4f},
        {"chest", 0, 64, 25, 2, 0.3f},
        {"head", 0, 84, 25, 3, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BallObjectReset();
        BallObjectSound = [](uint32_t scene, uint32_t sound, uint32_t volume) {
            gPlayed.push_back({scene, sound, volume});
        };
        const float figFrom[3] = {c.side, c.height, c.front}, figDir[3] = {0, 0, -500};
        float from[3], v[3];
        FromFigure(2, figFrom, 1, from);
        FromFigure(2, figDir, 0, v);
        Loose(from, v);
        const float before[3] = {Ball.vel[0], Ball.vel[1], Ball.vel[2]};
        BallObjectUpdate();
        ASSERT_TRUE(Relaunched());
        EXPECT_EQ(BallControl.BallContactSlot, 2);
        EXPECT_EQ(BallControl.BallContactPart, c.part);
        EXPECT_EQ(BallControl.BallContactStrength, 0);  // 500 is below 800
        EXPECT_EQ(BallObject.lastDeflector, 2);
        EXPECT_EQ(BallObject.BallSceneryHit, 0u);
        // Into a face nearly square to the travel: nearly straight back, at
        // the part's share of the speed.
        const float* back = Ball.launch.freeBall.vel;
        const float speed = std::sqrt(back[0] * back[0] + back[1] * back[1] + back[2] * back[2]);
        const float was = std::sqrt(before[0] * before[0] + before[1] * before[1] + before[2] * before[2]);
        EXPECT_NEAR(speed, was * c.factor, 0.01f * was);
        EXPECT_LT((back[0] * before[0] + back[1] * before[1] + back[2] * before[2]) / (speed * was), -0.9f);
        // The ball starts again where it touches the face, in front of him.
        float local[3];
        const float* m = &RFrames[PlayerBodies[2].Rec.FrameIndex]->FirstChild->World[0][0];
        float inv[16];
        MatrixInverseRigid(m, inv);
        const float p4[4] = {Ball.launch.freeBall.pos[0], Ball.launch.freeBall.pos[1], Ball.launch.freeBall.pos[2], 1};
        float r[4];
        VectorTransform(p4, inv, r);
        for (int k = 0; k < 3; ++k) local[k] = r[k];
        EXPECT_GT(local[2], 5.0f);
        EXPECT_LT(local[2], c.front);
    }
    // A normal speed of 500 sounds softly; none of these was hard.
    EXPECT_EQ(gPlayed, (std::vector<Played>{{3, 8, 50}, {3, 8, 50}, {3, 8, 50}}));
}

// Followed through ball control frame by frame, a ball struck at a body
// leaves it on the reflected path: back the way it came at the part's share
// of its speed, never through him. A ball resting against him, or pushed
// along his face, stays a number and is left alone.
TEST_F(BallObjectTest, ABallThatStrikesABodyTakesItsNewPathThere) {
    Venue("park");
    struct Case {
        const char* what;
        float height, front, speed, factor;
    } cases[] = {
        {"chest at 500", 64, 40, 500, 0.3f},
        {"head at 1200", 84, 60, 1200, 0.5f},
    };
    // Where the ball is in slot 2's figure space (in front of him is +z).
    auto figure = [](const float* p, float* out) {
        float inv[16];
        MatrixInverseRigid(&RFrames[PlayerBodies[2].Rec.FrameIndex]->FirstChild->World[0][0], inv);
        const float p4[4] = {p[0], p[1], p[2], 1};
        float r[4];
        VectorTransform(p4, inv, r);
        for (int k = 0; k < 3; ++k) out[k] = r[k];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BallObjectReset();
        BallObjectSound = [](uint32_t, uint32_t, uint32_t) {};
        const float figFrom[3] = {0, c.height, c.front}, figDir[3] = {0, 0, -c.speed};
        float from[3], v[3];
        FromFigure(2, figFrom, 1, from);
        FromFigure(2, figDir, 0, v);
        Loose(from, v);
        int32_t hitFrame = -1;
        float nearest = 1e9f, local[3];
        for (int32_t f = 0; f < 12; ++f) {
            BControlFrame();
            if (BallControl.BallContactSlot == 2 && hitFrame < 0) hitFrame = f;
            ASSERT_TRUE(std::isfinite(Ball.pos[0]) && std::isfinite(Ball.pos[1]) && std::isfinite(Ball.pos[2]));
            figure(Ball.pos, local);
            nearest = std::min(nearest, local[2]);
        }
        ASSERT_GE(hitFrame, 0);
        // Never behind his front, and well away again in front of him.
        EXPECT_GT(nearest, 0.0f);
        EXPECT_GT(local[2], 20.0f);
        // Moving back out at about the part's share of the speed.
        float vel[3];
        const float m[3] = {Ball.vel[0], Ball.vel[1], Ball.vel[2]};
        const float* w = &RFrames[PlayerBodies[2].Rec.FrameIndex]->FirstChild->World[0][0];
        for (int k = 0; k < 3; ++k) vel[k] = m[0] * w[4 * k] + m[1] * w[4 * k + 1] + m[2] * w[4 * k + 2];
        EXPECT_GT(vel[2], 0.0f);
        EXPECT_LT(std::sqrt(m[0] * m[0] + m[2] * m[2]), c.speed * c.factor * 1.1f);
    }

    // At rest against his chest, and sliding along it: no hit, no number lost.
    for (const float side : {0.0f, 300.0f}) {
        SCOPED_TRACE(side);
        BallObjectReset();
        BallObjectSound = [](uint32_t, uint32_t, uint32_t) {};
        const float figFrom[3] = {0, 5.5f, 18}, figDir[3] = {side, 0, 0};
        float from[3], v[3];
        FromFigure(2, figFrom, 1, from);
        FromFigure(2, figDir, 0, v);
        Loose(from, v);
        for (int32_t f = 0; f < 5; ++f) {
            BControlFrame();
            if (side == 0.0f) {
                EXPECT_NE(BallControl.BallContactSlot, 2);
            }
            ASSERT_TRUE(std::isfinite(Ball.pos[0]) && std::isfinite(Ball.pos[1]) && std::isfinite(Ball.pos[2]));
        }
    }
}

// The ball is as wide as it is: followed through ball control, a ball whose
// centre passes beside a limb, between two of them or at the edge of the
// body, straight or at a slant, is turned or stopped by the standing player
// (slot 2); the figure's shins are 6.4 wide at x = +-5.5 up to knee height
// (about 19), its head 10 wide from 78 to 90. Clear of every limb it flies on
// untouched.
TEST_F(BallObjectTest, AWideBallMeetsTheLimbsItPassesBeside) {
    Venue("park");
    struct Case {
        const char* what;
        float from[3], at[3];  // figure space: the start and a point on the way
        float speed;
        bool struck;
    } cases[] = {
        {"1 beside the left shin at the knee", {13.2f, 17, 30}, {13.2f, 17, 0}, 900, true},
        {"5 beside the right shin at the knee", {-13.7f, 17, 30}, {-13.7f, 17, 0}, 900, true},
        {"between the legs", {0, 15, 30}, {0, 15, 0}, 900, true},
        {"at the edge of his head", {8, 84, 30}, {8, 84, 0}, 900, true},
        {"at a slant, 3.7 beside the left shin", {30, 15, 40}, {11.7f, 15, -5}, 1100, true},
        {"from behind, 2 beside the thigh", {11.5f, 30, -30}, {11.5f, 30, 0}, 700, true},
        {"through the chest inside one move", {0, 64, 22}, {0, 64, 0}, 2500, true},
        {"7 clear of the left shin", {15.7f, 14, 30}, {15.7f, 14, 0}, 900, false},
        {"7 clear over the head", {0, 102.5f, 30}, {0, 102.5f, 0}, 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BallObjectReset();
        BallObjectSound = [](uint32_t, uint32_t, uint32_t) {};
        const float d[3] = {c.at[0] - c.from[0], c.at[1] - c.from[1], c.at[2] - c.from[2]};
        const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const float figDir[3] = {d[0] / l * c.speed, d[1] / l * c.speed, d[2] / l * c.speed};
        float from[3], v[3];
        FromFigure(2, c.from, 1, from);
        FromFigure(2, figDir, 0, v);
        Loose(from, v);
        int32_t hitFrame = -1;
        for (int32_t f = 0; f < 5 && hitFrame < 0; ++f) {
            BControlFrame();
            ASSERT_TRUE(std::isfinite(Ball.pos[0]) && std::isfinite(Ball.pos[1]) && std::isfinite(Ball.pos[2]));
            if (BallControl.BallContactSlot == 2) hitFrame = f;
        }
        EXPECT_EQ(hitFrame >= 0, c.struck);
        if (hitFrame < 0) continue;
        // Where the ball is put back on its way, it touches him: within
        // reach of his axis, not out where the struck face's plane lies.
        float inv[16], p[4];
        MatrixInverseRigid(&RFrames[PlayerBodies[2].Rec.FrameIndex]->FirstChild->World[0][0], inv);
        const float* at = Ball.launch.freeBall.pos;
        const float w[4] = {at[0], at[1], at[2], 1};
        VectorTransform(w, inv, p);
        EXPECT_LT(std::hypot(p[0], p[2]), 20.0f);
        // Its speed along the way it came is taken away or turned back.
        const float along = (Ball.vel[0] * v[0] + Ball.vel[1] * v[1] + Ball.vel[2] * v[2]) / c.speed;
        EXPECT_LT(along, 0.5f * c.speed);
    }
}

// A ball struck once is not let through him afterwards: sent back at him
// from clear before it was 60 away, he meets it again, once.
TEST_F(BallObjectTest, TheStruckPlayerMeetsTheBallAgainFromClear) {
    Venue("park");
    const float figFrom[3] = {0, 64, 25}, figDir[3] = {0, 0, -500};
    float from[3], v[3];
    FromFigure(2, figFrom, 1, from);
    FromFigure(2, figDir, 0, v);
    Loose(from, v);
    BallObjectUpdate();
    ASSERT_TRUE(Relaunched());
    ASSERT_EQ(BallObject.lastDeflector, 2);

    // Thrown back at his shins from 30 in front.
    const float shinFrom[3] = {-5.5f, 12, 30}, shinDir[3] = {0, 0, -900};
    FromFigure(2, shinFrom, 1, from);
    FromFigure(2, shinDir, 0, v);
    Loose(from, v);
    int32_t struck = 0;
    for (int32_t f = 0; f < 4; ++f) {
        BControlFrame();
        struck += BallControl.BallContactSlot == 2;
    }
    EXPECT_EQ(struck, 1);
    EXPECT_EQ(BallObject.lastDeflector, 2);
}

TEST_F(BallObjectTest, ImpactSoundAndStrengthGoByTheSpeeds) {
    Venue("park");
    struct Case {
        float speed;
        std::vector<Played> sounds;
        int32_t strength;
    } cases[] = {
        {350, {}, 0},
        {450, {{3, 8, 50}}, 0},
        {900, {{3, 8, 100}}, 1},
        {1200, {{3, 19, 100}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        BallObjectReset();
        BallObjectSound = [](uint32_t scene, uint32_t sound, uint32_t volume) {
            gPlayed.push_back({scene, sound, volume});
        };
        gPlayed.clear();
        // Starting 10 from the chest's face, so that the move reaches it.
        const float figFrom[3] = {0, 64, 16}, figDir[3] = {0, 0, -c.speed};
        float from[3], v[3];
        FromFigure(2, figFrom, 1, from);
        FromFigure(2, figDir, 0, v);
        Loose(from, v);
        BallObjectUpdate();
        ASSERT_TRUE(Relaunched());
        EXPECT_EQ(BallControl.BallContactStrength, c.strength);
        EXPECT_EQ(gPlayed, c.sounds);
    }
}

TEST_F(BallObjectTest, TheDeflectorIsStillStruckAndFreedOnceTheBallIsClearOfHim) {
    Venue("park");
    const float figFrom[3] = {0, 64, 25}, figDir[3] = {0, 0, -500};
    float from[3], v[3];
    FromFigure(2, figFrom, 1, from);
    FromFigure(2, figDir, 0, v);
    Loose(from, v);
    BallObjectUpdate();
    ASSERT_TRUE(Relaunched());
    ASSERT_EQ(BallObject.lastDeflector, 2);

    // A ball still overlapping him and going further in is turned again:
    // his last hit does not let it through him.
    const float inFig[3] = {0, 64, 9};
    FromFigure(2, inFig, 1, from);
    Loose(from, v);
    BallObjectUpdate();
    EXPECT_EQ(BallControl.BallContactSlot, 2);
    EXPECT_EQ(BallControl.BallContactPart, 2);
    EXPECT_EQ(BallObject.lastDeflector, 2);
    // Going out of him, it is left on its way; the contact words last one frame.
    FromFigure(2, figDir, 0, v);
    for (float& c : v) c = -c;
    Loose(from, v);
    BallObjectUpdate();
    EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);
    EXPECT_EQ(BallControl.BallContactSlot, -1);
    EXPECT_EQ(BallControl.BallContactPart, 0);
    EXPECT_EQ(BallObject.lastDeflector, 2);

    // Once the ball is more than 60 from him, he is free again.
    const float farFig[3] = {0, 64, 61}, farDir[3] = {0, 0, 100};
    FromFigure(2, farFig, 1, from);
    FromFigure(2, farDir, 0, v);
    Loose(from, v);
    BallObjectUpdate();
    EXPECT_EQ(BallObject.lastDeflector, -1);
    EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);

    // A keeper's throw keeps him out of reach for longer, and out of the
    // test meanwhile: the ball he let go does not strike him.
    BallObject.lastDeflector = 2;
    BallObject.lastDeflectorRadiusSq = 61256.25f;
    BallObjectUpdate();
    EXPECT_EQ(BallObject.lastDeflector, 2);
    FromFigure(2, figFrom, 1, from);
    FromFigure(2, figDir, 0, v);
    Loose(from, v);
    BallObjectUpdate();
    EXPECT_EQ(BallControl.BallContactSlot, -1);
    EXPECT_EQ(BallObject.lastDeflector, 2);
}

// A keeper stretched out in a dive reaches far from where he stands: a ball
// dropping onto the point of his body that stands farthest out, more than 80
// along the ground from his standing point, is turned there.
TEST_F(BallObjectTest, ADivingKeepersOutstretchedLimbsStopTheBall) {
    Venue("park");
    PlayerBody& b = PlayerBodies[2];
    auto pose = [&](float t) {
        b.Rec.Row = 135;
        b.Rec.Time = t;
        b.Rec.X = b.Rec.Z = -150.0f;
        b.BodyFlags = BODY_FIRST_FRAME;
        Pose();
    };
    // The dive's pose in which a joint stands farthest from him.
    float best = 0.0f, bestTime = 0.0f;
    for (float t = 0.0f; t <= 800.0f; t += 40.0f) {
        pose(t);
        const SceneFrame* model = RFrames[b.Rec.FrameIndex]->FirstChild;
        const Visual* v = model->FirstVisual;
        ASSERT_NE(v->CurrentJoints, nullptr);
        const float* keys = static_cast<const float*>(v->CurrentJoints);
        for (int32_t j = 0; j < v->NMatrices; ++j) {
            const float* o = keys + 12 * (j + 1) + 9;
            const float p[4] = {o[0], o[1], o[2], 1};
            float w[4];
            VectorTransform(p, &model->World[0][0], w);
            const float d = std::hypot(w[0] - b.Rec.X, w[2] - b.Rec.Z);
            if (d > best) best = d, bestTime = t;
        }
    }
    pose(bestTime);
    // The point of his limbs farthest out along the ground, probed inside
    // his posed box.
    SceneFrame* model = RFrames[b.Rec.FrameIndex]->FirstChild;
    float lo[3], hi[3], far[3] = {0, 0, 0}, farthest = 0.0f;
    ASSERT_TRUE(ScenePlayerBounds(2, lo, hi));
    for (float x = lo[0]; x <= hi[0]; x += 3.0f)
        for (float y = std::max(lo[1], 15.0f); y <= hi[1]; y += 3.0f)
            for (float z = lo[2]; z <= hi[2]; z += 3.0f) {
                const float p[3] = {x, y, z};
                const float d = std::hypot(x - b.Rec.X, z - b.Rec.Z);
                if (d <= farthest) continue;
                float point[3], normal[3];
                int32_t joint = -1;
                if (!PlayerSphereHit(model->FirstVisual, &model->World[0][0], p, 0.5f, point, normal, &joint)) continue;
                farthest = d;
                far[0] = x, far[1] = y, far[2] = z;
            }
    ASSERT_GT(farthest, 85.0f) << "the dive stretches him out";
    const float from[3] = {far[0], far[1] + 40.0f, far[2]}, v[3] = {0, -600, 0};
    Loose(from, v);
    bool struck = false;
    for (int32_t f = 0; f < 8 && !struck; ++f) {
        BControlFrame();
        struck = BallControl.BallContactSlot == 2;
    }
    EXPECT_TRUE(struck) << "his limb " << farthest << " out";
}

// A body's speed in a hit is its real motion. A still player whose clip
// changes rows in the frame (a new row's first pose puts his limbs elsewhere
// at once) sends a ball off slower than it came; a limb that sweeps onto the
// ball where it starts the frame meets it, however far it moves, and the
// ball leaves clear of him; a body put elsewhere (more than a frame's run)
// sweeps nothing.
TEST_F(BallObjectTest, ALimbsRealMotionPlaysTheBall) {
    Venue("park");
    PlayerBody& b = PlayerBodies[2];
    auto stand = [&](int32_t row, float x) {
        b.Rec.Row = uint8_t(row);
        b.Rec.Time = 0.0f;
        b.Rec.X = x;
        b.Rec.Z = -150.0f;
        b.BodyFlags = BODY_FIRST_FRAME;
        Pose();
    };
    struct Case {
        const char* what;
        int32_t rowBefore, rowNow;
        float xBefore;       // where he stood a frame before (now at -150)
        float front, speed;  // the ball at chest height this far in front, flying at him
        bool met;
    } cases[] = {
        // Met within the frame in which the row changes.
        {"a new row, standing", 27, 4, -150, 15, 443, true},
        {"a new row into a kick pose", 4, 48, -150, 20, 700, true},
        // Against his chest and leaving it: the way from afar is no sweep.
        {"put here from afar", ROW_STAND, ROW_STAND, 100, 8, -300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BallObjectReset();
        BallObjectSound = [](uint32_t, uint32_t, uint32_t) {};
        stand(c.rowBefore, c.xBefore);
        BallBodyPosesKeep();
        stand(c.rowNow, -150.0f);
        const float figFrom[3] = {0, 64, c.front}, figDir[3] = {0, 0, -c.speed};
        float from[3], v[3];
        FromFigure(2, figFrom, 1, from);
        FromFigure(2, figDir, 0, v);
        Loose(from, v);
        BControlFrame();
        EXPECT_EQ(BallControl.BallContactSlot == 2, c.met);
        if (!c.met) continue;
        const float out = std::sqrt(Ball.vel[0] * Ball.vel[0] + Ball.vel[1] * Ball.vel[1] + Ball.vel[2] * Ball.vel[2]);
        EXPECT_LT(out, std::fabs(c.speed)) << "off a still body";
        // Clear of every limb as it leaves him.
        float near[3], dist = 0.0f;
        for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
            if (ScenePlayerBallNearest(s, Ball.pos, near, &dist)) {
                EXPECT_GE(dist, BALL_RADIUS - 0.05f) << s;
            }
        }
        EXPECT_GE(Ball.pos[1], BALL_RADIUS);
    }
}

// A body moves the ball only by its limbs' real motion. Run into at 400, a
// ball coming at 100 leaves faster than it came but no faster than his limbs
// move; the same man in his reaction to being struck (a flinch is no kick)
// sends it off no faster than it came.
TEST_F(BallObjectTest, AReactionSendsTheBallOffNoFasterThanItCame) {
    Venue("park");
    PlayerBody& b = PlayerBodies[2];
    float ahead[3];
    const float figAhead[3] = {0, 0, 1};
    auto stand = [&](float back) {
        b.Rec.Row = uint8_t(ROW_STAND);
        b.Rec.Time = 0.0f;
        b.Rec.X = -150.0f;
        b.Rec.Z = -150.0f;
        b.BodyFlags = BODY_FIRST_FRAME;
        Pose();
        FromFigure(2, figAhead, 0, ahead);
        b.Rec.X -= ahead[0] * back;
        b.Rec.Z -= ahead[2] * back;
        Pose();
    };
    for (const bool reacting : {false, true}) {
        SCOPED_TRACE(reacting ? "reacting" : "running");
        BallObjectReset();
        BallObjectSound = [](uint32_t, uint32_t, uint32_t) {};
        PlayerFrame.PlayerMatches[2].state = reacting ? PS_BALL_HIT : PS_STAND;
        stand(8.0f);
        BallBodyPosesKeep();
        stand(0.0f);
        const float figFrom[3] = {0, 64, 14}, figDir[3] = {0, 0, -100};
        float from[3], v[3];
        FromFigure(2, figFrom, 1, from);
        FromFigure(2, figDir, 0, v);
        Loose(from, v);
        BControlFrame();
        ASSERT_EQ(BallControl.BallContactSlot, 2);
        // Along the ground: the frame's fall adds its own speed downwards.
        const float out = std::sqrt(Ball.vel[0] * Ball.vel[0] + Ball.vel[2] * Ball.vel[2]);
        if (reacting) {
            EXPECT_LE(out, 101.0f);
        } else {
            EXPECT_GT(out, 150.0f);
            EXPECT_LE(out, 400.5f);
        }
    }
    PlayerFrame.PlayerMatches[2].state = PS_STAND;
}

// A catch the player frame decided stands only where the body, as posed for
// this frame, reaches the ball on its move: within 30 of a limb at the start,
// or from the first point of the move within that reach (where the ball is
// then put). A ball that stays out of reach is not his: his body meets it as
// any other's does. Someone who took the ball first keeps it.
TEST_F(BallObjectTest, ACatchStandsWhereThePosedBodyReachesTheBall) {
    Venue("park");
    struct Case {
        const char* what;
        float front, speed;  // from the chest along his facing; toward him
        int32_t owner;
        bool taken;
        float at;  // where the ball is taken, along his facing
    } cases[] = {
        {"in his hands' reach", 25, 0, -1, true, 25},
        {"coming into reach within the frame", 50, 1500, -1, true, 36},
        {"out of reach for the whole frame", 50, 300, -1, false, 0},
        {"going away out of reach", 40, -500, -1, false, 0},
        {"taken by another first", 25, 0, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float figFrom[3] = {0, 64, c.front}, figDir[3] = {0, 0, -c.speed};
        float from[3], v[3];
        FromFigure(2, figFrom, 1, from);
        FromFigure(2, figDir, 0, v);
        Loose(from, v);
        BallControl.BallOwner = int8_t(c.owner);
        PlayerFrame.PlayerMatches[2].frameStart = 0;
        PlayerFrame.ControlMode[2] = 0;
        BallControl.BallCatchPending = 2;
        BallCatchConfirm();
        EXPECT_EQ(BallControl.BallCatchPending, -1);
        EXPECT_EQ(BallControl.BallOwner, c.taken ? 2 : c.owner);
        EXPECT_EQ(Ball.pendingState, c.taken ? BALL_STATE_HELD : BALL_STATE_NONE);
        EXPECT_EQ(PlayerFrame.ControlMode[2], c.taken ? CONTROL_OWNER : 0);
        if (c.taken) {
            float back[16], local[4];
            MatrixInverseRigid(&RFrames[PlayerBodies[2].Rec.FrameIndex]->FirstChild->World[0][0], back);
            const float p4[4] = {Ball.pos[0], Ball.pos[1], Ball.pos[2], 1};
            VectorTransform(p4, back, local);
            EXPECT_NEAR(local[2], c.at, 1.5f);
            // That far it came along its path: the hold's step takes the rest.
            EXPECT_NEAR(BallControl.BallCatchMoved, c.front - c.at, 1.5f);
        } else if (c.owner < 0) {
            // Not his: the body test meets him again.
            EXPECT_EQ(PlayerFrame.PlayerMatches[2].frameStart, 1u);
        }
    }
    BallControl.BallOwner = -1;
    // No catch waiting: nothing is taken.
    const float figFrom[3] = {0, 64, 25}, figDir[3] = {0, 0, 0};
    float from[3], v[3];
    FromFigure(2, figFrom, 1, from);
    FromFigure(2, figDir, 0, v);
    Loose(from, v);
    BallCatchConfirm();
    EXPECT_EQ(BallControl.BallOwner, -1);
}

// A model whose clips carry no box of their limbs is still a body: reached
// as a standing figure is, within 80 of where he stands.
TEST_F(BallObjectTest, APoseWithoutABoxIsReachedAsAStandingFigure) {
    Venue("park");
    Visual* v = RFrames[PlayerBodies[2].Rec.FrameIndex]->FirstChild->FirstVisual;
    v->Box = D3DRMBOX{};
    const float figFrom[3] = {0, 64, 25}, figDir[3] = {0, 0, -500};
    float from[3], vel[3];
    FromFigure(2, figFrom, 1, from);
    FromFigure(2, figDir, 0, vel);
    Loose(from, vel);
    BallObjectUpdate();
    EXPECT_EQ(BallControl.BallContactSlot, 2);
}

TEST_F(BallObjectTest, WhoCannotBeStruckAndWhenNoBodyIsTested) {
    Venue("park");
    const float figFrom[3] = {0, 64, 25}, figDir[3] = {0, 0, -500};
    float from[3], v[3];
    FromFigure(2, figFrom, 1, from);
    FromFigure(2, figDir, 0, v);

    // The player who takes or plays the ball in this frame lets it through.
    PlayerFrame.PlayerMatches[2].frameStart = 0;
    Loose(from, v);
    BallObjectUpdate();
    EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);
    PlayerFrame.PlayerMatches[2].frameStart = 1;

    // A body with no frame in the scene is passed over, not reported.
    const uint8_t frame = PlayerBodies[2].Rec.FrameIndex;
    PlayerBodies[2].Rec.FrameIndex = 250;
    Loose(from, v);
    BallObjectUpdate();
    EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);
    PlayerBodies[2].Rec.FrameIndex = frame;

    // A held ball, or one nobody may play, is not this step's.
    Loose(from, v);
    BallControl.BallOwner = 4;
    BallObjectUpdate();
    EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);
    BallControl.BallOwner = -1;

    // Lifted 200 off the ground, the same player is under a ball that stays
    // above 200 the whole frame: it passes over him.
    PlayerBodies[2].Rec.Y = 200;
    AnimStepAll();
    FromFigure(2, figFrom, 1, from);
    ASSERT_GT(from[1], 200.0f);
    Loose(from, v);
    BallObjectUpdate();
    EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);
    EXPECT_EQ(BallControl.BallContactSlot, -1);
}

// A ball flying beyond the boards at x = 300 into the near stand (its first
// riser at z = -540, seats of material 3: bounce 0.6, sound 12).
TEST_F(BallObjectTest, TheStandsSendTheBallBackByTheirMaterial) {
    Venue("park");
    struct Case {
        float speed;
        std::vector<Played> sounds;
    } cases[] = {
        {500, {{3, 12, 100}}},  // a change of 1000: loud
        {100, {{3, 12, 50}}},   // 200
        {40, {{3, 12, 25}}},    // 80
        {5, {}},                // 10: too soft to hear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        gPlayed.clear();
        const float move = c.speed * FrameSeconds;
        const float from[3] = {300, 15, -534.5f + move / 2}, v[3] = {0, 0, -c.speed};
        Loose(from, v);
        float vel[3];
        ASSERT_TRUE(BallMoteGetState(FrameSeconds, 0, nullptr, vel, nullptr, nullptr));
        BallObjectUpdate();
        ASSERT_EQ(BallObject.BallSceneryHit, 1u);
        ASSERT_TRUE(Relaunched());
        EXPECT_NE(RFrames[SceneRootIndex]->Flags & FRAME_COLLIDE, 0u);
        EXPECT_NEAR(BallObject.BallSceneryPoint[2], -534.5f, 0.05f);
        EXPECT_NEAR(BallObject.BallSceneryNormal[2], 1.0f, 1e-4f);
        EXPECT_NEAR(Ball.launch.freeBall.vel[2], c.speed * 0.6f, 1e-2f);
        EXPECT_NEAR(Ball.launch.freeBall.vel[1], vel[1] * 0.6f, 1e-2f);
        EXPECT_EQ(gPlayed, c.sounds);
        EXPECT_EQ(BallControl.BallContactSlot, -1);
    }

    // Inside the box round the pitch the scenery is not looked at, even with
    // the stands one frame away.
    const float inside[3] = {300, 15, -460}, v[3] = {0, 0, -400};
    Loose(inside, v);
    BallObjectUpdate();
    EXPECT_EQ(BallObject.BallSceneryHit, 0u);
    EXPECT_EQ(Ball.pendingState, BALL_STATE_NONE);
    EXPECT_EQ(RFrames[SceneRootIndex]->Flags & FRAME_COLLIDE, 0u);
    // A face of a material past the surface table is not scenery the ball meets.
    Visual* stand = VisualFindByName("stand");
    ASSERT_NE(stand, nullptr);
    std::vector<uint8_t> kept(stand->RunFlags, stand->RunFlags + stand->NRuns);
    for (int32_t g = 0; g < stand->NRuns; ++g) stand->RunFlags[g] = 8;
    const float into[3] = {300, 15, -530}, fast[3] = {0, 0, -400};
    Loose(into, fast);
    BallObjectUpdate();
    EXPECT_EQ(BallObject.BallSceneryHit, 0u);
    std::copy(kept.begin(), kept.end(), stand->RunFlags);
    Loose(into, fast);
    BallObjectUpdate();
    EXPECT_EQ(BallObject.BallSceneryHit, 1u);
    // Going away from the stands nothing is struck.
    const float away[3] = {300, 15, -530}, back[3] = {0, 0, 400};
    Loose(away, back);
    BallObjectUpdate();
    EXPECT_EQ(BallObject.BallSceneryHit, 0u);
}

// Landing within the frame beyond the boards, the ball meets the ground
// around the pitch (material 0: bounce 0.7, sound 8) instead of going on
// through it.
TEST_F(BallObjectTest, TheGroundBeyondTheBoardsIsScenery) {
    Venue("park");
    // Dropping from over the boards onto the ground beyond them, short of the stand.
    const float from[3] = {300, 20, -470}, v[3] = {0, -50, -250};
    Loose(from, v);
    float vel[3];
    ASSERT_TRUE(BallMoteGetState(0.15f, 1, Ball.pos, vel, nullptr, nullptr));
    ASSERT_LT(Ball.pos[2], -SCENERY_EDGE_Z);
    float ground = 0;
    ASSERT_TRUE(BallMoteTimeToGround(&ground));
    ASSERT_LT(ground, FrameSeconds);
    BallObjectUpdate();
    ASSERT_EQ(BallObject.BallSceneryHit, 1u);
    EXPECT_EQ(Ball.launch.freeBall.pos[1], BALL_RADIUS);
    EXPECT_GT(Ball.launch.freeBall.vel[1], 0.0f);
    EXPECT_NEAR(BallObject.BallSceneryNormal[1], 1.0f, 1e-4f);
    ASSERT_EQ(gPlayed.size(), 1u);
    EXPECT_EQ(gPlayed[0].sound, 8u);
}

// At the bronx the sign on the far stand starts its animation and its sound
// the first time the ball strikes it, and only then.
TEST_F(BallObjectTest, TheBronxSignWakesOnTheFirstHitOnly) {
    Venue("bronx");
    ASSERT_EQ(NCollFun, 1);
    ASSERT_GT(NHTAnimations, 20);
    ASSERT_EQ(TexAnimHandles[20].State, HANIM_STOPPED);
    const float from[3] = {0, 80, -588}, v[3] = {0, 0, -400};
    Loose(from, v);
    BallObjectUpdate();
    ASSERT_EQ(BallObject.BallSceneryHit, 1u);
    EXPECT_NEAR(BallObject.BallSceneryPoint[2], -594.5f, 0.05f);
    EXPECT_EQ(TexAnimHandles[20].State, HANIM_START);

    TexAnimHandles[20].State = HANIM_STOPPED;
    Loose(from, v);
    BallObjectUpdate();
    ASSERT_EQ(BallObject.BallSceneryHit, 1u);
    EXPECT_EQ(TexAnimHandles[20].State, HANIM_STOPPED);

    // A collision function runs only for its own object.
    EXPECT_EQ(SceneCollisionCall(nullptr), 0);
    EXPECT_EQ(SceneCollisionCall(VisualFindByName("stand")), 0);
}

TEST_F(BallObjectTest, TheBallTurnsWithItsRollOrItsSpin) {
    const float quarter = 3.14159265f / 2;
    // After the turns, the model axis `fixed` (0 x, 1 y, 2 z) is where it was
    // and the axis `turned` has moved by `cosine` along its old direction.
    struct Case {
        const char* what;
        uint32_t rollFromMove;
        float move[3], spin[3];
        int frames, fixed, turned;
        float cosine;
    } cases[] = {
        {"rolled a quarter along +z: about x", 1, {0, 0, 5.5f * quarter}, {0, 0, 0}, 1, 0, 1, 0},
        {"rolled a quarter along -x: about z", 1, {-5.5f * quarter, 0, 0}, {0, 0, 0}, 1, 2, 1, 0},
        {"two quarters add up to a half", 1, {0, 0, 5.5f * quarter}, {0, 0, 0}, 2, 0, 1, -1},
        {"a spin about y for a frame", 0, {0, 0, 0}, {0, quarter / 0.04f, 0}, 1, 1, 0, 0},
        {"a spin that is not a number", 0, {0, 0, 0}, {NAN, 0, 0}, 3, 0, 1, 1},
    };
    Venue("park");
    FrameSeconds = 0.04f;
    float* m = &RFrames[BallFrameIndex]->Local[0][0];
    ASSERT_EQ(BallOrientation(), m);  // the ball's scene frame, as the replay records it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        m[12] = 7, m[13] = 8, m[14] = 9;
        Ball.rollFromMove = c.rollFromMove;
        Ball.rollFactor = 1.0f;
        for (int k = 0; k < 3; ++k) {
            Ball.prevPos[k] = 100;
            Ball.pos[k] = 100 + c.move[k];
            Ball.spin[k] = c.spin[k];
        }
        for (int f = 0; f < c.frames; ++f) BControlRotate();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m[4 * c.fixed + k], k == c.fixed ? 1.0f : 0.0f, 1e-4f);
        EXPECT_NEAR(m[4 * c.turned + c.turned], c.cosine, 1e-4f);
        for (int row = 0; row < 3; ++row) {
            const float* r = m + 4 * row;
            EXPECT_NEAR(r[0] * r[0] + r[1] * r[1] + r[2] * r[2], 1.0f, 1e-4f);
        }
        EXPECT_EQ(m[12], 7.0f);  // where the ball is stays
        EXPECT_EQ(m[14], 9.0f);
    }
}

}  // namespace

// The scene interface: the frame table, the venue load, the replay records'
#include <sys/stat.h>
// handlers and the player update.
#include "BallMote/ballobject.h"
#include "agt/agtwrite.h"
#include "engine/convrender.h"
#include "engine/gint_internal.h"
#include "match/playermodel_internal.h"
#include "match/playerscene.h"
#include "mkdata/figure.h"
#include "present/devsel.h"
#include "support/gint_fixture.h"

namespace {

TEST_F(GintTest, FindFrameRegistersOnceAndReportsUnknownNames) {
    SceneFrame* a = FrameCreate("flag");
    const int32_t first = SceneFindFrame("flag");
    EXPECT_EQ(SceneFindFrame("flag"), first);
    EXPECT_EQ(NRFrames, first + 1);
    EXPECT_NE(a->Flags & FRAME_REGISTERED, 0u);
    EXPECT_NE(Fatal([] { SceneFindFrame("nothing"); }).find("Wrong FrameName:"), std::string::npos);
}

TEST_F(GintTest, FrameTableIsBounded) {
    for (int i = 0; i < MAX_RFRAMES + 1; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%d", i);
        FrameCreate(name);
    }
    const std::string log = Fatal([] {
        for (int i = 0; i < MAX_RFRAMES + 1; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%d", i);
            SceneFindFrame(name);
        }
    });
    EXPECT_NE(log.find("NRFrames<MAX_RFRAMES"), std::string::npos);
    EXPECT_EQ(NRFrames, MAX_RFRAMES);
}

TEST(GintNames, ListNamesReplaceTheExtensionOrAppend) {
    char out[100];
    const struct {
        const char *name, *ext, *want;
    } cases[] = {{"stadium", "anf", "stadiumanf"},
                 {"park\\park.agt", "anf", "park\\park.anf"},
                 {"park\\park.agt", "taf", "park\\park.taf"},
                 {"a.b.c", "taf", "a.taf"}};
    for (const auto& c : cases) {
        SceneListName(c.name, c.ext, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.name;
    }
}

// The game left with a match up: the scene goes, and its root with it.
TEST_F(GintTest, ExitLeavesNoRootToDraw) {
    LoadVenue();
    ASSERT_NE(SceneRoot, nullptr);
    SceneExit();
    EXPECT_EQ(SceneRoot, nullptr);
}

TEST_F(GintTest, VenueLoadsWithItsBallAndShadow) {
    LoadVenue();
    EXPECT_EQ(RFrames[SceneRootIndex], SceneRoot);
    ASSERT_LT(BallFrameIndex, NRFrames);
    SceneFrame* ball = RFrames[BallFrameIndex];
    ASSERT_NE(ball->FirstChild, nullptr);
    SceneFrame* shadow = ball->FirstChild;
    while (shadow && !(shadow->Flags & FRAME_GROUND_SHADOW)) shadow = shadow->NextSibling;
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->Local[1][1], -1.0f);
    EXPECT_EQ(SceneStarted, 1);
}

TEST_F(GintTest, NoBallIsReported) {
    // A models folder whose ball has nothing to draw.
    ::mkdir(dir_.file("models").c_str(), 0755);
    std::snprintf(ModelsDir, sizeof ModelsDir, "%s/models/", dir_.path().c_str());
    const std::string src = DefaultDataRoot() + "/data/models/";
    WriteFile(dir_.file("models/v.agt"), ReadFile(src + "ballshad.AGT"));
    WriteFile(dir_.file("models/ballshad.AGT"), ReadFile(src + "ballshad.AGT"));
    AgtWModel empty;
    AgtWNode node;
    node.name = "palla";
    empty.roots.push_back(node);
    ASSERT_TRUE(AgtWriteFile((dir_.path() + "/models/palla.AGT").c_str(), empty));
    SceneStart();
    ModelLibOpen();
    EXPECT_NE(Fatal([] { SceneLoad("v.agt"); }).find("No Ball Found"), std::string::npos);
    ModelLibClose();
}

TEST_F(GintTest, NegativeTimeHidesAnAnimatedObjectUntilItPlaysAgain) {
    LoadVenue();
    const int32_t body = PlayerBodies[0].Rec.FrameIndex;
    AnimRecord rec{-1.0f, uint8_t(PlayerAnims[0].Anim), uint8_t(body), {0, 0}};
    RecCallTypeHandler(&rec, 3);
    EXPECT_NE(RFrames[body]->Flags & FRAME_HIDDEN, 0u);
    rec.Time = 0.0f;
    RecCallTypeHandler(&rec, 3);
    EXPECT_EQ(RFrames[body]->Flags & FRAME_HIDDEN, 0u);
    rec.Frame = uint8_t(NRFrames);
    EXPECT_NE(Fatal([&] { RecCallTypeHandler(&rec, 3); }), "");
}

TEST_F(GintTest, LookAngleStaysWithinHalfARadianOfBehind) {
    LoadVenue();
    PlayerBody& b = PlayerBodies[0];
    for (float look : {0.0f, 1.0f, 3.0f, -2.5f, 6.0f}) {
        b.LookAtBall = 1;
        b.LookAngle = look;
        UpdateSlot = 0;
        SceneUpdateObjects(&b.Rec);
        EXPECT_GE(b.LookAngle, MathPi - 0.5f - 1e-5f) << look;
        EXPECT_LE(b.LookAngle, MathPi + 0.5f + 1e-5f) << look;
    }
    // Far behind the player: no longer looking at the ball.
    b.LookAtBall = 1;
    b.LookAngle = b.Rec.Heading + PlayerFrame.PlayerMatches[0].AnimHeading + 2.5f;
    SceneUpdateObjects(&b.Rec);
    EXPECT_EQ(b.LookAtBall, 0);
}

TEST_F(GintTest, TheUpdateClearsAndTheMarkerSetsTheBoundChannelsWord) {
    LoadVenue();
    // Slot 0 played by channel entry 2, whose sign is marker 5.
    const DeviceSlot saved = DeviceChoice.SlotTable[2];
    DeviceChoice.SlotTable[2].SignFrame = uint8_t(PlayerMarkers.PlayerSignObject[5]);
    DeviceChoice.SlotTable[2].Indicator = 2;
    PlayerFrame.SlotChannel[0] = 2;
    DeviceChoice.IndicatorShown[2] = DeviceChoice.IndicatorShown[5] = 1;
    UpdateSlot = 0;
    SceneUpdateObjects(&PlayerBodies[0].Rec);
    EXPECT_EQ(DeviceChoice.IndicatorShown[2], 0u);
    EXPECT_EQ(DeviceChoice.IndicatorShown[5], 1u) << "the marker's own number is no channel's word";
    PlayerPointerPlace(RFrames[PlayerMarkers.PlayerSignObject[5]]->FirstVisual, 0.1f, 0.1f, 0);
    EXPECT_EQ(DeviceChoice.IndicatorShown[2], 1u);
    PlayerFrame.SlotChannel[0] = -1;
    DeviceChoice.SlotTable[2] = saved;
    DeviceChoice.IndicatorShown[2] = DeviceChoice.IndicatorShown[5] = 0;
}

TEST_F(GintTest, PendingAnimationSwitchesRowsWithOrWithoutTheTurn) {
    LoadVenue(ROW_STAND);
    PlayerBody& b = PlayerBodies[2];
    UpdateSlot = 2;
    const float heading = b.Rec.Heading;
    b.PendingAnim = 5 + 10001;
    SceneUpdateObjects(&b.Rec);
    EXPECT_EQ(b.Rec.Row, 5);
    EXPECT_EQ(b.PendingAnim, 0);
    EXPECT_FLOAT_EQ(b.Rec.Heading, heading);
    EXPECT_EQ(b.Rec.Time, 0.0f);
    // Row + 1 turns by the animation's heading; the immediate start begins at FrameMs.
    b.PendingAnim = 4 + 1;
    b.PendingImmediate = 1;
    SceneUpdateObjects(&b.Rec);
    EXPECT_EQ(b.Rec.Row, 4);
    EXPECT_EQ(b.Rec.Time, FrameMs);
    EXPECT_FLOAT_EQ(b.Rec.Heading, AngleNormalize(heading + PlayerFrame.PlayerMatches[2].AnimHeading));
}

TEST_F(GintTest, SetPieceTakerIsHeldOnTheRestartSpot) {
    LoadVenue(ROW_RUN);
    RestartSpot = {1, 300.0f, 0.0f, -50.0f};
    PlayerFrame.ControlMode[1] = CONTROL_SET_PIECE;
    UpdateSlot = 1;
    for (int i = 0; i < 5; ++i) {
        PlayerBodies[1].Rec.Time += FrameMs;
        SceneUpdateObjects(&PlayerBodies[1].Rec);
        EXPECT_EQ(PlayerBodies[1].Rec.X, 300.0f);
        EXPECT_EQ(PlayerBodies[1].Rec.Z, -50.0f);
    }
}

TEST_F(GintTest, ReplayPosesFromTheRecordAndPointsTheBodyAtIt) {
    LoadVenue();
    ReplayMode = 1;
    SceneRecord copy = PlayerBodies[3].Rec;
    copy.X = 12.0f;
    copy.Z = -34.0f;
    UpdateSlot = 3;
    SceneUpdateObjects(&copy);
    ReplayMode = 0;
    SceneFrame* f = RFrames[copy.FrameIndex];
    EXPECT_EQ(f->Local[3][0], 12.0f);
    EXPECT_EQ(f->Local[3][2], -34.0f);
    EXPECT_EQ(PlayerBodies[3].SceneObject, &copy);
}

}  // namespace

namespace {

// A ball (radius 5.5) against a standing player: the part it touches, or
// nothing. Points are given in the figure's own space (facing +z, feet on
// the ground) and placed by the body's world matrix.
TEST_F(GintTest, BallTouchingABodyPartHitsThatPart) {
    LoadVenue(ROW_STAND);
    AnimStepAll();
    EXPECT_EQ(PlayerHitPartChest, 1);  // the figure's chest and head joints
    EXPECT_EQ(PlayerHitPartHead, 2);
    const SceneFrame* body = RFrames[PlayerBodies[0].Rec.FrameIndex]->FirstChild;
    struct Case {
        const char* what;
        float p[3];
        int32_t want;
    } cases[] = {
        {"face, 4 in front", {0, 84, 9.5f}, 3},
        {"face, 7.5 in front", {0, 84, 13}, -1},
        {"over the head", {0, 94, 0}, 3},
        {"chest, 4 in front", {0, 64, 10}, 2},
        {"back, 4 behind", {0, 64, -10}, 2},
        {"chest, 7.5 in front", {0, 64, 13.5f}, -1},
        {"at the right toe", {-6, 5.5f, 11}, 1},
        {"7 ahead of the toe", {-6, 5.5f, 15}, -1},
        {"beside the left thigh", {13.5f, 30, 0}, 1},
        {"far ahead", {0, 40, 60}, -1},
    };
    for (const Case& c : cases) {
        const float local[4] = {c.p[0], c.p[1], c.p[2], 1.0f};
        float w[4];
        VectorTransform(local, &body->World[0][0], w);
        EXPECT_EQ(ScenePlayerHitTest(0, w[0], w[1], w[2]), c.want) << c.what;
    }
    EXPECT_NE(Fatal([] { ScenePlayerHitTest(8, 0.0f, 0.0f, 0.0f); }).find("Wrong Player Slot"), std::string::npos);
}

// The same figure met by a ball moving over a frame: the part it touches
// first, when along the move, where its centre is then (one radius off the
// limb) and the way out of the limb, turned back into the figure's space.
// A limb the ball is already against and moves off is not met; a move that is
// no move, or not a number, gives nothing that is not one.
TEST_F(GintTest, ABallMovingOverAFrameMeetsTheFirstLimbItTouches) {
    LoadVenue(ROW_STAND);
    AnimStepAll();
    EXPECT_STREQ(kFigure[PlayerHitPartHead].name, "Testa");
    EXPECT_STREQ(kFigure[PlayerHitPartChest].name, "Busto");
    const float* world = &RFrames[PlayerBodies[0].Rec.FrameIndex]->FirstChild->World[0][0];
    float back[16];
    MatrixInverseRigid(world, back);
    const float kNan = std::nanf("");
    struct Case {
        const char* what;
        float from[3], to[3];
        int32_t want;
        float t, point[3], normal[3];  // figure space
    } cases[] = {
        {"head from behind", {0, 84, -40}, {0, 84, 0}, 3, 0.725f, {0, 84, -11}, {0, 0, -1}},
        {"chest from in front", {0, 64, 40}, {0, 64, 0}, 2, 0.7125f, {0, 64, 11.5f}, {0, 0, 1}},
        {"dropped on the head", {0, 140, 0}, {0, 90, 0}, 3, 0.89f, {0, 95.5f, 0}, {0, 1, 0}},
        {"3 beside the left shin", {11.7f, 12, 40}, {11.7f, 12, 0}, 1, 0.805f, {11.7f, 12, 7.8f}, {0.545f, 0, 0.838f}},
        {"between the shins", {0, 12, 40}, {0, 12, -40}, 1, 0.3975f, {0, 12, 8.2f}, {0, 0, 0}},
        {"already against the chest", {0, 64, 10}, {0, 64, 0}, 2, 0.0f, {0, 64, 10}, {0, 0, 1}},
        {"at rest against the chest", {0, 64, 10}, {0, 64, 10}, -1, 0, {}, {}},
        {"leaving the chest", {0, 64, 10}, {0, 64, 30}, -1, 0, {}, {}},
        {"off the right shin into the left", {-2, 12, 0}, {12, 12, 0}, 1, 0.0f, {-2, 12, 0}, {-1, 0, 0}},
        {"wide of the arm", {30, 64, 40}, {30, 64, -40}, -1, 0, {}, {}},
        {"short of the chest", {0, 64, 40}, {0, 64, 20}, -1, 0, {}, {}},
        {"at rest inside the shin", {5.5f, 10, 0}, {5.5f, 10, 0}, 1, 0.0f, {5.5f, 10, -7.1f}, {0, 0, -1}},
        {"from nowhere", {kNan, 64, 40}, {0, 64, 0}, -1, 0, {}, {}},
        {"to nowhere", {0, 64, 40}, {0, kNan, 0}, -1, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float f4[4] = {c.from[0], c.from[1], c.from[2], 1}, t4[4] = {c.to[0], c.to[1], c.to[2], 1};
        float from[4], to[4];
        VectorTransform(f4, world, from);
        VectorTransform(t4, world, to);
        float t = -1, point[3] = {-1, -1, -1}, normal[3] = {-1, -1, -1};
        ASSERT_EQ(ScenePlayerHitTest(0, from, to, &t, point, normal), c.want);
        if (c.want < 0) continue;
        const float p4[4] = {point[0], point[1], point[2], 1}, n4[4] = {normal[0], normal[1], normal[2], 0};
        float p[4], n[4];
        VectorTransform(p4, back, p);
        VectorTransform(n4, back, n);
        EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-4f);
        // The standing pose leans its limbs a little off the figure's axes.
        EXPECT_NEAR(t, c.t, 0.06f);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(p[a], c.point[a], 2.5f) << a;
            if (c.normal[0] != 0 || c.normal[1] != 0 || c.normal[2] != 0) {
                EXPECT_NEAR(n[a], c.normal[a], 0.25f) << a;
            }
        }
    }
    EXPECT_EQ(ScenePlayerHitTest(0, nullptr, nullptr, nullptr, nullptr, nullptr), -1);
    // A body with no limbs has nothing to meet.
    SceneFrame* body = RFrames[PlayerBodies[0].Rec.FrameIndex]->FirstChild;
    Visual* limbs = body->FirstVisual;
    body->FirstVisual = nullptr;
    const float from[3] = {0, 64, 40}, to[3] = {0, 64, 0};
    EXPECT_EQ(ScenePlayerHitTest(0, from, to, nullptr, nullptr, nullptr), -1);
    body->FirstVisual = limbs;
}

// A standing figure in slot 0 and its pose as the body test keeps it, to be
// met as a body that stood elsewhere a frame before.
class KeptPoseTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        LoadVenue(ROW_STAND);
        AnimStepAll();
        world = &RFrames[PlayerBodies[0].Rec.FrameIndex]->FirstChild->World[0][0];
        nJoints = ScenePlayerPoseCopy(0, keptWorld, joints, 64);
        ASSERT_GT(nJoints, 0);
    }
    // A point of the figure's space (facing +z, feet on the ground) in the world.
    void ToWorld(float x, float y, float z, float* out) const {
        const float p[4] = {x, y, z, 1};
        VectorTransform(p, world, out);
    }
    // The kept pose with the body's world matrix of a frame before.
    LimbPose Before(const float* before) const {
        LimbPose pose;
        pose.world = before;
        pose.joints = joints;
        pose.nJoints = nJoints;
        return pose;
    }
    const float* world = nullptr;
    float keptWorld[16], joints[12 * 65];
    int32_t nJoints = 0;
};

// A ball whose centre lies inside a limb meets it at once, whichever way it
// moves, and is put out through the limb's nearest face: one radius off it,
// along that face's normal, so that moving on along the normal it is clear.
TEST_F(KeptPoseTest, ABallInsideALimbIsPutOutOfIt) {
    struct Case {
        const char* what;
        float from[3], to[3];  // figure space
        int32_t part;
    } cases[] = {
        {"at rest in the chest", {0, 64, 2}, {0, 64, 2}, 2},
        {"going on through the chest", {0, 64, 2}, {0, 64, -20}, 2},
        {"leaving the chest", {0, 64, 2}, {0, 64, 20}, 2},
        {"in the head", {0, 84, 0}, {3, 84, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float from[4], to[4];
        ToWorld(c.from[0], c.from[1], c.from[2], from);
        ToWorld(c.to[0], c.to[1], c.to[2], to);
        float t = -1, point[3], normal[3];
        int32_t inside = 0;
        ASSERT_EQ(ScenePlayerHitTest(0, from, to, &t, point, normal, nullptr, nullptr, &inside), c.part);
        EXPECT_EQ(t, 0.0f);
        EXPECT_EQ(inside, 1);
        EXPECT_NEAR(std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]), 1.0f, 1e-4f);
        // Out of the limb, a radius off its face: no longer inside, and
        // clear of it a little further out.
        int32_t again = 0;
        float out[3];
        for (int a = 0; a < 3; ++a) out[a] = point[a] + normal[a] * 20.0f;
        ScenePlayerHitTest(0, point, point, nullptr, nullptr, nullptr, nullptr, nullptr, &again);
        EXPECT_EQ(again, 0);
        EXPECT_EQ(ScenePlayerHitTest(0, point, out, nullptr, nullptr, nullptr), -1);
    }
}

// How far the hands reach: a point within reach of a limb at the start of
// its move, one that comes within reach along it (from the first moment it
// does), and one that stays out of reach.
TEST_F(KeptPoseTest, APointMovingIntoReachOfTheBodyIsFoundWhereItComesIn) {
    struct Case {
        const char* what;
        float from[3], to[3];  // figure space, the chest's face at z 6
        int32_t part;
        float t;
    } cases[] = {
        {"within reach, going away", {0, 64, 30}, {0, 64, 60}, 2, 0.0f},
        {"coming in", {0, 64, 66}, {0, 64, 6}, 2, 0.5f},
        {"passing wide", {60, 64, 60}, {60, 64, -60}, -1, 0},
        {"short of reach", {0, 64, 80}, {0, 64, 40}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float from[4], to[4];
        ToWorld(c.from[0], c.from[1], c.from[2], from);
        ToWorld(c.to[0], c.to[1], c.to[2], to);
        float t = -1;
        ASSERT_EQ(ScenePlayerReachTest(0, from, to, 30.0f, &t), c.part);
        if (c.part > 0) {
            EXPECT_NEAR(t, c.t, 0.03f);
        }
    }
    const float p[3] = {0, 0, 0};
    EXPECT_EQ(ScenePlayerReachTest(0, nullptr, p, 30.0f, nullptr), -1);
}

// A body turning with a ball that flies past his face: in his own space the
// ball comes in toward him and goes back out to where it came from, so the
// straight line between the two ends of its way is no way at all. Turning
// 100 degrees to keep his face to it, he meets a ball that passes 3 off his
// face half way, though it is clear of him at both ends (his head's turn
// may already reach it where it starts: the bodies are posed before the ball
// moves); one that passes 8 off it stays clear throughout.
TEST_F(KeptPoseTest, ABodyTurningWithAPassingBallMeetsItOnTheWay) {
    // Where the face is: a ball coming straight at it touches it one radius
    // off.
    float from[4], to[4], t = -1, point[3], normal[3], back[16], p4[4];
    ToWorld(0, 84, 40, from);
    ToWorld(0, 84, 0, to);
    ASSERT_EQ(ScenePlayerHitTest(0, from, to, &t, point, normal), 3);
    MatrixInverseRigid(world, back);
    const float w4[4] = {point[0], point[1], point[2], 1};
    VectorTransform(w4, back, p4);
    const float face = p4[2] - 5.5f;
    // A frame before, he faced 100 degrees to his left.
    const float half = 0.8726646f, c = std::cos(half), sn = std::sin(half);
    float turned[16], turn[16], bodyBack[16];
    MatrixRotationY(turn, 2.0f * half);
    MatrixMultiply(turn, world, turned);
    MatrixInverseRigid(turned, bodyBack);
    struct Case {
        const char* what;
        float off;  // how far the ball passes off his face half way
        bool met;
    } cases[] = {
        {"grazing the face half way", 3, true},
        {"clear of it throughout", 8, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Straight ahead at the end, and straight ahead of where he faced at
        // the start: the way's nearest point to him lies half way round.
        const float near = face + k.off, ahead = near / c;
        float start[4], end[4], was[4];
        ToWorld(2.0f * near * sn, 84, 2.0f * near * c - ahead, start);
        ToWorld(0, 84, ahead, end);
        VectorTransform(start, bodyBack, was);
        ASSERT_NEAR(was[0], 0.0f, 0.01f);
        ASSERT_NEAR(was[2], ahead, 0.01f);
        ASSERT_GT(ahead - face, 5.5f) << "clear at both ends";
        const LimbPose pose = Before(turned);
        t = -1;
        const int32_t hit = ScenePlayerHitTest(0, start, end, &t, nullptr, nullptr, &pose);
        EXPECT_EQ(hit, k.met ? 3 : -1);
        // Within the frame, not at its end: the turning head meets it where
        // it starts or on its way.
        if (k.met) {
            EXPECT_LT(t, 0.95f);
        }
    }
}

// A body that moves onto a ball meets it as a ball that moves onto the body
// does: given where the body stood a frame before, each limb sweeps onto the
// ball where it starts the frame, then the ball's move is taken relative to
// each limb. A ball at rest in front of the chest, or flying off faster than
// the chest steps, is met when the chest steps onto where it starts (at the
// start of its move), not when the body steps back from it, and a body put
// elsewhere since (a restart's line-up) is taken as standing where it is. A
// limb that jumps far within the body (a new row's first pose) sweeps too.
TEST_F(KeptPoseTest, ALimbMovingOntoTheBallMeetsIt) {
    EXPECT_EQ(ScenePlayerPoseCopy(0, keptWorld, joints, nJoints - 1), -1) << "more joints than room";
    struct Case {
        const char* what;
        float ball[3];  // where the ball starts, figure space
        float fly;      // how far it moves along z over the frame
        float was;      // where the body stood a frame before, along its own z
        float jump;     // how far along z his joints stood within the body
        int32_t want;
        float move;  // how far the chest moved along z
    } cases[] = {
        {"the chest steps onto it", {0, 64, 10}, 0, -20, 0, 2, 20},
        {"the chest steps onto it as it flies off", {0, 64, 10}, 30, -20, 0, 2, 20},
        {"the chest steps back from it", {0, 64, 10}, 0, 3, 0, -1, 0},
        {"it lies clear of the step", {0, 64, 40}, 0, -20, 0, -1, 0},
        {"the body was put here from afar", {0, 64, 10}, 0, -200, 0, -1, 0},
        {"his limbs jump back through it", {0, 64, 14}, 0, 0, 120, 2, -120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float before[16], kept[12 * 65];
        std::memcpy(before, world, sizeof before);
        for (int a = 0; a < 3; ++a) before[12 + a] += c.was * world[8 + a];
        std::memcpy(kept, joints, sizeof kept);
        for (int32_t j = 0; j <= nJoints; ++j) kept[12 * j + 11] += c.jump;
        LimbPose pose = Before(before);
        pose.joints = kept;
        const float b4[4] = {c.ball[0], c.ball[1], c.ball[2], 1}, e4[4] = {c.ball[0], c.ball[1], c.ball[2] + c.fly, 1};
        float at[4], end[4];
        VectorTransform(b4, world, at);
        VectorTransform(e4, world, end);
        float t = -1, move[3] = {0, 0, 0};
        int32_t arrived = -1;
        ASSERT_EQ(ScenePlayerHitTest(0, at, end, &t, nullptr, nullptr, &pose, move, nullptr, &arrived), c.want);
        if (c.want < 0) continue;
        // Met where the ball starts, by the limb's sweep.
        EXPECT_EQ(t, 0.0f);
        EXPECT_EQ(arrived, 1);
        EXPECT_NEAR(move[0] * world[8] + move[1] * world[9] + move[2] * world[10], c.move, 1.0f);
    }
    // A pose kept for another joint count says nothing of this one: the body
    // is taken as still.
    LimbPose other;
    other.world = keptWorld;
    other.joints = joints;
    other.nJoints = nJoints + 1;
    const float b4[4] = {0, 64, 10, 1};
    float at[4];
    VectorTransform(b4, world, at);
    EXPECT_EQ(ScenePlayerHitTest(0, at, at, nullptr, nullptr, nullptr, &other), -1);
}

}  // namespace

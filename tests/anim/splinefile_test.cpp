// Spline animations: the text file, pause keys, posing and broken files.
#include <cmath>

#include "anim/anim_fixture.h"

namespace {

SplineFileKey Line(float x0, float x1, float x2, float x3, float duration) {
    SplineFileKey k;
    k.P0[0] = x0;
    k.P1[0] = x1;
    k.P2[0] = x2;
    k.Duration = duration;
    (void)x3;
    return k;
}

SplineFileKey Pause(float duration, int32_t turns) {
    SplineFileKey k;
    k.Pause = true;
    k.Duration = duration;
    k.TurnCount = turns;
    return k;
}

class SplineFileTest : public AnimTest {
protected:
    SceneFrame* frame = nullptr;
    void SetUp() override {
        AnimTest::SetUp();
        // Facing +x: side -z, up +y.
        frame = FrameCreate("cam");
        const float pose[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
        std::memcpy(frame->Local, pose, sizeof pose);
    }
    // A straight path along x in three segments of 100 ms: x 0, 30, 60, end 90.
    SplineFileContent Straight() {
        SplineFileContent c;
        c.FrameName = "cam";
        for (int i = 0; i < 3; ++i) {
            const float x = 30.0f * i;
            c.Keys.push_back(Line(x, x + 10, x + 20, 0, 100.0f));
        }
        c.End[0] = 90.0f;
        return c;
    }
    Animation* Load(const SplineFileContent& c, const char* name = "path.spl") {
        Write(name, SplineFileMake(c));
        Animation* an = AnimationCreate();
        AnimationLoad(an, name);
        return an;
    }
};

}  // namespace

TEST_F(SplineFileTest, OpenPathReadsBackAndPosesAlongIt) {
    Animation* an = Load(Straight());
    EXPECT_EQ(an->Flags & ANIM_SPLINE, ANIM_SPLINE);
    ASSERT_EQ(an->NMileStones, 3);
    EXPECT_EQ(an->Splines[2].Time, 300.0f);
    EXPECT_EQ(an->Splines[3].P0[0], 90.0f);
    EXPECT_EQ(an->Splines[0].CuspT, SPLINE_FLAT);
    SceneFrame* body = Body("body", 0);
    struct Case {
        float time, x;
    } cases[] = {{0.0f, 0.0f}, {50.0f, 15.0f}, {150.0f, 45.0f}, {300.0f, 90.0f}, {5000.0f, 90.0f}};
    for (const Case& c : cases) {
        AnimationBind(an, body, c.time);
        EXPECT_NEAR(body->Local[3][0], c.x, 1e-3) << c.time;
        EXPECT_EQ(body->Local[3][3], 1.0f);
        // Facing along the path: forward is +x, the frame's side kept.
        EXPECT_NEAR(body->Local[2][0], 1.0f, 1e-3) << c.time;
        EXPECT_NEAR(body->Local[0][2], -1.0f, 1e-3) << c.time;
        EXPECT_NEAR(body->Local[1][1], 1.0f, 1e-3) << c.time;
    }
}

TEST_F(SplineFileTest, ClosedPathReturnsToItsStart) {
    SplineFileContent c = Straight();
    c.Type = "cbspline";
    Animation* an = Load(c);
    EXPECT_EQ(an->Splines[3].P0[0], 0.0f);
    SceneFrame* body = Body("body", 0);
    AnimationBind(an, body, 300.0f);
    EXPECT_NEAR(body->Local[3][0], 0.0f, 1e-3);
}

TEST_F(SplineFileTest, PauseKeysHoldThePoseAndFoldTheirTurnCounts) {
    SplineFileContent c = Straight();
    c.Keys.insert(c.Keys.begin() + 2, Pause(40.0f, 2));  // code +2
    c.Keys.push_back(Pause(10.0f, -1));                  // sign turns: code -1
    c.Keys.push_back(Line(90, 100, 110, 0, 100.0f));     // runs with -1
    c.Keys.push_back(Pause(10.0f, 3));                   // sign stays -1: code -3
    c.Keys.push_back(Line(120, 130, 140, 0, 100.0f));
    c.Keys.push_back(Pause(10.0f, 0));  // code 0
    c.Keys.push_back(Line(150, 160, 170, 0, 100.0f));
    c.End[0] = 180.0f;
    Animation* an = Load(c);
    const SplineKey* k = an->Splines;
    ASSERT_EQ(an->NMileStones, 10);
    // The pause sits before the key it followed in the file, which now ends
    // later by the pause's length.
    EXPECT_EQ(k[1].Pause, 1);
    EXPECT_EQ(k[1].Time, 140.0f);
    EXPECT_EQ(k[2].Pause, 0);
    EXPECT_EQ(k[2].P0[0], 30.0f);
    EXPECT_EQ(k[2].Time, 240.0f);
    EXPECT_EQ(k[2].Turn, 2);
    const int turns[] = {1, 2, 2, -1, -1, -3, -3, 0, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(k[i].Turn, turns[i]) << i;
    // During the pause the frame holds the pose the key starts from.
    SceneFrame* body = Body("body", 0);
    AnimationBind(an, body, 120.0f);
    EXPECT_EQ(body->Local[3][0], 30.0f);
    // Facing code 2 only turns: the position stays where the pause left it.
    AnimationBind(an, body, 200.0f);
    EXPECT_EQ(body->Local[3][0], 30.0f);
    EXPECT_NEAR(body->Local[2][0], 1.0f, 1e-3);
    // Code -1 runs backwards along the path.
    AnimationBind(an, body, 300.0f);
    EXPECT_NEAR(body->Local[3][0], 75.0f, 1e-3);
    EXPECT_NEAR(body->Local[2][0], -1.0f, 1e-3);
}

TEST_F(SplineFileTest, PosingStepsItsSoundOnceWithTheAnimationTime) {
    SplineFileContent c = Straight();
    c.SndAnim = 5;
    SoundAnims(5);
    Animation* an = Load(c);
    SceneFrame* body = Body("body", 0);
    SndAnimAttach(5);  // spline files name it; whoever owns the spline loads it
    SndAnim* sa = SndAnimFind(5);
    ASSERT_NE(sa, nullptr);
    SndAnimStart(sa);
    AnimationBind(an, body, 1234.7f);
    EXPECT_EQ(sa->LastTime, 1234u);
    EXPECT_EQ(sa->State, SA_PLAYING);
}

TEST_F(SplineFileTest, BrokenFilesAreRefused) {
    const std::string good = SplineFileMake(Straight());
    struct Case {
        const char* what;
        std::string text;
        const char* report;
    } cases[] = {
        {"six header fields", "mbspline 0 0 0 0 cam\n1\n", "wrong spline animation"},
        {"unknown type", "xbspline 0 0 0 0 cam 0\n1\n0 1 2 100\n0 0 0\n0 0 0\n1 1 1\n", "wrong spline animation"},
        {"no keys", "mbspline 0 0 0 0 cam 0\n0\n", "wrong spline animation"},
        {"absurd key count", "mbspline 0 0 0 0 cam 0\n2000000000\n", "wrong spline animation"},
        {"pause first", "mbspline 0 0 0 0 cam 0\n2\n100 1\n0 1 2 100\n0 0 0\n0 0 0\n1 1 1\n", "wrong spline animation"},
        {"pause second", "mbspline 0 0 0 0 cam 0\n2\n0 1 2 100\n0 0 0\n0 0 0\n100 1\n1 1 1\n",
         "wrong spline animation"},
        {"three numbers", "mbspline 0 0 0 0 cam 0\n1\n0 1 2\n0 0 0\n0 0 0\n1 1 1\n", "wrong spline animation"},
        {"short y line", "mbspline 0 0 0 0 cam 0\n1\n0 1 2 100\n0 0\n", "Cannot Load Animation"},
        {"keys missing", "mbspline 0 0 0 0 cam 0\n3\n0 1 2 100\n0 0 0\n0 0 0\n", "sTemp!=NULL"},
        {"end point missing", good.substr(0, good.rfind("90")), "Cannot Load Animation"},
        {"unknown frame", "mbspline 0 0 0 0 nowhere 0\n1\n0 1 2 100\n0 0 0\n0 0 0\n1 1 1\n", "Wrong FrameName:"},
    };
    for (const Case& k : cases) {
        Write("bad.spl", k.text);
        EXPECT_NE(Fatal([&] { AnimationLoad(AnimationCreate(), "bad.spl"); }).find(k.report), std::string::npos)
            << k.what;
    }
    // The report names the source "conv", as every animation loader's does.
    EXPECT_NE(Fatal([&] { AnimationLoad(AnimationCreate(), "none.spl"); }).find("\nconv\nat line"), std::string::npos);
}

TEST_F(SplineFileTest, MutatedFilesLoadOrAreRefused) {
    SplineFileContent c = Straight();
    c.Keys.push_back(Pause(10.0f, -2));
    c.Keys.push_back(Line(90, 100, 110, 0, 100.0f));
    c.End[0] = 120.0f;
    const std::string good = SplineFileMake(c);
    SceneFrame* body = Body("body", 0);
    // A mutated file either loads and binds (the sanitizers watch every
    // access) or is refused with the loader's own report; both happen.
    int loaded = 0, refused = 0;
    for (size_t at = 0; at < good.size(); ++at) {
        // Each place gets one of a digit, a sign and a line break.
        std::string bad = good;
        bad[at] = "9-\n"[at % 3];
        Write("m.spl", bad);
        const std::string report = Fatal([&] {
            Animation* an = AnimationCreate();
            AnimationLoad(an, "m.spl");
            for (float t : {-10.0f, 0.0f, 150.0f, 450.0f, 1.0e9f}) AnimationBind(an, body, t);
        });
        if (report.empty()) {
            ++loaded;
        } else {
            ++refused;
            EXPECT_NE(report.find("\nat line "), std::string::npos) << "at " << at << ": " << report;
        }
        AnimationFreeFrom(0);
        NPlayerObjects = 0;
    }
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

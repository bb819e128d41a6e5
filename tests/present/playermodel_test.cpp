// The footballer models on the default data: twelve dressed bodies, the kit
// and skin names, the team flags, the head turn and the markers; and the
// free view's pointer and turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/convrender_internal.h"
#include "engine/recorder.h"
#include "engine/screenshot.h"
#include "engine/settings.h"
#include "engine/tmdict.h"
#include "frontend/frontend.h"
#include "frontend/team_select_util.h"
#include "input/Totinput.h"
#include "match/kit.h"
#include "match/match.h"
#include "match/playermodel.h"
#include "match/playermodel_internal.h"
#include "match/playerscene.h"
#include "platform/inputscript.h"
#include "platform/raster.h"
#include "present/devsel.h"
#include "present/pointer3d.h"
#include "present/pointer3d_internal.h"
#include "support/catch_fatal.h"
#include "support/gint_fixture.h"
#include "support/shot.h"

namespace {

class PlayerModelTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        LineupKitReset();
        FootballerProfilesReset();
        for (int32_t j = 0; j < NUM_FOOTBALLERS; ++j) {
            Footballers.Profiles[j].FaceNumber = uint8_t(j);
            Footballers.Profiles[j].ModelVariant = int8_t(j % 2);
        }
    }
    void TearDown() override {
        FootballerProfilesReset();
        GintTest::TearDown();
    }
    static std::string Texture(const std::string& name) {
        std::string path = TextureDir + name;
        for (char& c : path)
            if (c == '\\') c = '/';
        return ReadFile(path);
    }
};

TEST_F(PlayerModelTest, EachFootballerIsDressedInHisKitSkinAndFace) {
    struct Case {
        int32_t footballer;
        const char* names[13];
    };
    const Case cases[] = {
        {0,
         {"skin0\\_Cfac00.ppm", "skin0\\_carm.ppm", "skin0\\_cleg.ppm", "skin0\\_thand_i.ppm", "skin0\\_thand_s.ppm",
          "skin0\\_cneck.ppm", "teams\\Italy\\player1\\_cshirt.ppm", "teams\\Italy\\player1\\_cshould.ppm",
          "teams\\Italy\\player1\\_csleeve.ppm", "teams\\Italy\\player1\\_cboxer.ppm",
          "teams\\Italy\\player1\\_csock.ppm", "_cshoesi.ppm", "_cshoebo.ppm"}},
        {3,
         {"skin1\\_Cfac03.ppm", "skin1\\_carm.ppm", "skin1\\_cleg.ppm", "goalkeep\\_thand_i.ppm",
          "goalkeep\\_thand_s.ppm", "skin1\\_cneck.ppm", "teams\\Italy\\goalkeep\\_cshirt.ppm",
          "teams\\Italy\\goalkeep\\_cshould.ppm", "teams\\Italy\\goalkeep\\_csleeve.ppm", "goalkeep\\_cboxer.ppm",
          "teams\\Italy\\goalkeep\\_csock.ppm", "_cshoesi.ppm", "_cshoebo.ppm"}},
        {6,
         {"skin0\\_Cfac06.ppm", "skin0\\_carm.ppm", "skin0\\_cleg.ppm", "skin0\\_thand_i.ppm", "skin0\\_thand_s.ppm",
          "skin0\\_cneck.ppm", "teams\\England\\player2\\_cshirt.ppm", "teams\\England\\player2\\_cshould.ppm",
          "teams\\England\\player2\\_csleeve.ppm", "teams\\England\\player2\\_cboxer.ppm",
          "teams\\England\\player2\\_csock.ppm", "_cshoesi.ppm", "_cshoebo.ppm"}},
        {9,
         {"skin1\\_Cfac09.ppm", "skin1\\_carm.ppm", "skin1\\_cleg.ppm", "goalkeep\\_thand_i.ppm",
          "goalkeep\\_thand_s.ppm", "skin1\\_cneck.ppm", "teams\\England\\goalkeep\\_cshirt.ppm",
          "teams\\England\\goalkeep\\_cshould.ppm", "teams\\England\\goalkeep\\_csleeve.ppm", "goalkeep\\_cboxer.ppm",
          "teams\\England\\goalkeep\\_csock.ppm", "_cshoesi.ppm", "_cshoebo.ppm"}},
    };
    for (const Case& c : cases) {
        char names[13][260];
        PlayerBodyTextureNames(c.footballer, names);
        for (int s = 0; s < 13; ++s) {
            EXPECT_STREQ(names[s], c.names[s]) << "footballer " << c.footballer << " slot " << s;
            EXPECT_FALSE(Texture(names[s]).empty()) << names[s] << " is in the default data";
        }
    }
    // The substitutes wear their own team's outfield kit.
    char names[13][260];
    PlayerBodyTextureNames(5, names);
    EXPECT_STREQ(names[6], "teams\\Italy\\player1\\_cshirt.ppm");
    PlayerBodyTextureNames(11, names);
    EXPECT_STREQ(names[6], "teams\\England\\player2\\_cshirt.ppm");
}

TEST_F(PlayerModelTest, TwelveBodiesWithShadowsSignsAndTheirJoints) {
    LoadVenue();
    int32_t objects[NUM_FOOTBALLERS];
    for (int32_t j = 0; j < NUM_FOOTBALLERS; ++j) {
        objects[j] = Footballers.Scene[j].Object;
        SceneFrame* primo = RFrames[objects[j]];
        EXPECT_STREQ(primo->Name, "primo");
        EXPECT_EQ(Footballers.Scene[j].Matrix, &primo->Local[0][0]);
        ASSERT_NE(primo->FirstChild, nullptr);
        EXPECT_STREQ(primo->FirstChild->Name, "primo1");
        Visual* body = primo->FirstChild->FirstVisual;
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->NVariableTextures, 13);
        EXPECT_EQ(body->CallbackA, PlayerModelTick);
        ASSERT_NE(primo->FirstChild->FirstChild, nullptr) << "the shadow";
        EXPECT_TRUE(primo->FirstChild->FirstChild->Flags & FRAME_SHADOW);
        for (int32_t k = 0; k < j; ++k) EXPECT_NE(objects[k], objects[j]);
    }
    EXPECT_EQ(PlayerHitPartHead, 2);
    EXPECT_EQ(PlayerHitPartChest, 1);
    for (int32_t i = 0; i < NUM_MARKERS; ++i) {
        ASSERT_GE(PlayerMarkers.PlayerSignObject[i], 0);
        EXPECT_TRUE(RFrames[PlayerMarkers.PlayerSignObject[i]]->FirstVisual->Flags & VIS_SCREEN_POS);
        ASSERT_NE(PlayerMarkers.PlayerMarkerFrame[i], nullptr);
    }
    // The slot takes the footballer's body; the body answers to the slot.
    TeamSlotAssign(5, 10);
    PlayerModelSetValue(5, 10);
    EXPECT_EQ(PlayerBodies[5].Rec.FrameIndex, objects[10]);
    EXPECT_EQ(RFrames[objects[10]]->FirstChild->FirstVisual->PlayerSlot, 5);
}

// Each side's flag loads from its team's own folder, whatever the textures
// folder holds under the side's name (another match's flags, in a tree the
// player may not write): nothing is written into the tree. A team without a
// flag shows the blank placeholder, said, never another team's.
TEST_F(PlayerModelTest, EachSideShowsItsOwnTeamsFlag) {
    std::string folder = TextureDir;
    for (char& c : folder)
        if (c == '\\') c = '/';
    const std::string stale = Texture("_Cflag1.ppm");
    LoadVenue();
    auto path = [](const char* name) {
        char p[600];
        TexturePathOf(name, p, sizeof p);
        return std::string(p);
    };
    EXPECT_EQ(path("_Cflag1.ppm"), std::string(TextureDir) + "teams\\Italy\\_Cflag.ppm");
    EXPECT_EQ(path("_Cflag2.ppm"), std::string(TextureDir) + "teams\\England\\_Cflag.ppm");
    IDirectDrawSurface* surface = nullptr;
    IDirect3DTexture2* texture = nullptr;
    EXPECT_NE(TextureDictAdd("_Cflag1.ppm", &surface, &texture), 0u) << "the flag loads";
    EXPECT_EQ(Texture("_Cflag1.ppm"), stale) << "the tree is not written";
    ASSERT_EQ(PlayerFlagUse("France", 0), 1);
    EXPECT_EQ(path("_Cflag1.ppm"), std::string(TextureDir) + "teams\\France\\_Cflag.ppm");
    testing::internal::CaptureStderr();
    EXPECT_EQ(PlayerFlagUse("Nowhere", 1), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("_Cflag.ppm: the team's flag cannot be read; side 2 shows a blank flag"), std::string::npos)
        << said;
    EXPECT_EQ(path("_Cflag2.ppm"), std::string(TextureDir) + "dummy.ppm");
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    TextureSourceSet("_Cflag1.ppm", "");
    TextureSourceSet("_Cflag2.ppm", "");
}

// Every team of the databases can be dressed: its flag and three kits are
// there, its change kit differs from its home kit, and teams whose kit codes
// clash really wear the same home colours.
TEST_F(PlayerModelTest, EveryTeamHasItsFlagAndThreeKits) {
    static const char* const kParts[] = {"_cshirt", "_cshould", "_csleeve", "_cboxer", "_csock"};
    for (int32_t t = 0; t < NUM_TEAMS; ++t) {
        const std::string team = std::string("teams\\") + TeamKitFolder[t] + "\\";
        EXPECT_FALSE(Texture(team + "_Cflag.ppm").empty()) << t;
        for (const char* kit : {"player1", "player2", "goalkeep"})
            for (const char* part : kParts) EXPECT_FALSE(Texture(team + kit + "\\" + part + ".ppm").empty()) << t;
        EXPECT_NE(Texture(team + "player1\\_cshirt.ppm"), Texture(team + "player2\\_cshirt.ppm")) << t;
        const int32_t other = t + 12;  // the same kit code (team index mod 12)
        if (other < NUM_ORDINARY_TEAMS) {
            EXPECT_EQ(Texture(team + "player1\\_cshirt.ppm"),
                      Texture(std::string("teams\\") + TeamKitFolder[other] + "\\player1\\_cshirt.ppm"))
                << t << " and " << other;
        }
    }
}

TEST_F(PlayerModelTest, HeadsTurnTowardTheBallAtTheirRate) {
    Visual v{};
    v.PlayerSlot = 2;
    PlayerBody& b = PlayerBodies[2];
    SceneRecord copy{};
    struct Case {
        const char* what;
        int32_t looking, suspended, replay;
        float ms, current, target, recorded;
        float head, copied;  // afterwards
    };
    const Case cases[] = {
        {"not looking keeps the head", 0, 0, 0, 40, 0.3f, 1.0f, 0.0f, 0.3f, 100.0f},
        {"at most the rate", 1, 0, 0, 40, 0.0f, 3.0f, 0.0f, 0.720072f, 0.720072f},
        {"the short way through pi", 1, 0, 0, 40, 3.0f, -3.0f, 0.0f, -3.0f, -3.0f},
        {"none while suspended", 1, 1, 0, 40, 0.5f, 2.0f, 0.0f, 0.5f, 0.5f},
        {"a replay takes the record's", 1, 0, 1, 40, 0.5f, 2.0f, 100.0f, 0.5f, 100.0f},
    };
    for (const Case& c : cases) {
        b.LookAtBall = c.looking;
        b.LookAngle = c.target;
        b.Rec.Heading2 = c.current;
        copy.Heading2 = c.recorded;
        b.SceneObject = &copy;
        PlaySuspended = c.suspended;
        ReplayMode = c.replay;
        FrameMs = c.ms;
        PlayerModelTick(&v);
        EXPECT_NEAR(b.Rec.Heading2, c.head, 1e-5f) << c.what;
        EXPECT_NEAR(copy.Heading2, c.copied, 1e-5f) << c.what;
    }
    // 3.0 to -3.0 in small steps passes pi, not zero.
    b.LookAtBall = 1;
    b.LookAngle = -3.0f;
    b.Rec.Heading2 = 3.0f;
    PlaySuspended = ReplayMode = 0;
    FrameMs = 5.0f;
    PlayerModelTick(&v);
    EXPECT_GT(std::fabs(b.Rec.Heading2), 3.0f);
    // Not recording, the record is its own copy: it keeps its angle.
    b.LookAtBall = 0;
    b.Rec.Heading2 = 0.25f;
    b.SceneObject = &b.Rec;
    PlayerModelTick(&v);
    EXPECT_EQ(b.Rec.Heading2, 0.25f);
    b = PlayerBody{};
}

TEST_F(PlayerModelTest, AMarkerShowsWhereItsSignIsOrAtTheEdgeWhenAsked) {
    LoadVenue();
    ScreenWidth = 640;
    ScreenHeight = 480;
    Visual* sign = RFrames[PlayerMarkers.PlayerSignObject[5]]->FirstVisual;
    struct Case {
        float x, y;
        int32_t edge;
        bool shown;
        float atX, atY;
    };
    const Case cases[] = {
        {0.5f, -0.2f, 0, true, 0.5f, -0.2f},
        {1.5f, 0.1f, 0, false, 0, 0},
        {1.5f, 0.1f, 1, true, 0.98f, -0.73f},
        {-0.3f, 0.9f, 1, true, -0.3f, -0.73f},
    };
    // Marker 5 is the sign of the device bound as channel entry 2: the word
    // shown is that entry's, which the scene update clears and the match
    // reads, not the marker's own number.
    const DeviceSlot saved = DeviceChoice.SlotTable[2];
    DeviceChoice.SlotTable[2].SignFrame = uint8_t(PlayerMarkers.PlayerSignObject[5]);
    DeviceChoice.SlotTable[2].Indicator = 2;
    for (const Case& c : cases) {
        RenderFrameBegin();
        DeviceChoice.IndicatorShown[2] = DeviceChoice.IndicatorShown[5] = 0;
        PlayerPointerPlace(sign, c.x, c.y, c.edge);
        EXPECT_EQ(DeviceChoice.IndicatorShown[2], c.shown ? 1u : 0u) << c.x << "," << c.y;
        EXPECT_EQ(DeviceChoice.IndicatorShown[5], 0u);
        bool listed = false;
        for (int32_t i = 0; i < NRenderRoots; ++i) listed |= RenderRoots[i] == PlayerMarkers.PlayerMarkerFrame[5];
        EXPECT_EQ(listed, c.shown);
        if (!c.shown) continue;
        // At the edge where asked; inside, over the head (the picture test below).
        const float* m = &PlayerMarkers.PlayerMarkerFrame[5]->Local[0][0];
        if (c.edge) {
            EXPECT_NEAR(m[12], c.atX, 1e-4f);
            EXPECT_NEAR(m[13], c.atY, 1e-4f);
        }
        EXPECT_NEAR(m[0], 0.00625f, 1e-7f);
    }
    DeviceChoice.SlotTable[2] = saved;
}

// The marker in the picture: the controlled player stands near a corner of
// the picture under three cameras (the shots' overhead one, a low side one
// and that one zoomed in), and the marker's yellow, drawn over what the
// frame shows without it, points down at the top of his head.
TEST_F(PlayerModelTest, TheMarkerStandsOverItsPlayersHeadInEveryCamera) {
    RasterSetSink(nullptr);  // the real rasterizer
    // The match's records as a start leaves them: a human's match before
    // this one in the program left his channel controlling another player.
    MatchReset();
    LoadVenue();
    ScreenWidth = 640;
    ScreenHeight = 480;
    // Channel 0 drives slot 0; its sign is marker 0, the yellow one.
    const DeviceSlot saved = DeviceChoice.SlotTable[0];
    DeviceChoice.SlotTable[0].SignFrame = uint8_t(PlayerMarkers.PlayerSignObject[0]);
    DeviceChoice.SlotTable[0].Indicator = 0;
    PlayerFrame.SlotChannel[0] = 0;
    struct Camera {
        float eye[3], dir[3], field;
        float atX, atY;  // where the player's feet go, -1 to 1 across the picture's width
    } cameras[] = {
        {{0, 1500, -700}, {0, -1500, 700}, 0.55f, 0.62f, 0.42f},
        {{0, 520, -1250}, {0, -520, 1200}, 0.55f, -0.68f, -0.5f},
        {{0, 520, -1250}, {0, -520, 1200}, 0.25f, 0.66f, -0.55f},
    };
    auto yellow = [](uint32_t c) { return (c >> 16 & 255) > 200 && (c >> 8 & 255) > 180 && (c & 255) < 110; };
    for (const Camera& cam : cameras) {
        SCOPED_TRACE(cam.field);
        float eye[3] = {cam.eye[0], cam.eye[1], cam.eye[2]}, dir[3] = {cam.dir[0], cam.dir[1], cam.dir[2]};
        CameraLookAt(eye, 0, 0, 0, dir);
        ProjectionSet(50.0f, 160000.0f, cam.field);
        // The ground under that point of the picture: the view ray turned
        // back into the world.
        const float ray[3] = {cam.atX * cam.field, cam.atY * cam.field, 1.0f};
        float d[3];
        for (int j = 0; j < 3; ++j)
            d[j] = ray[0] * ViewMatrix[j][0] + ray[1] * ViewMatrix[j][1] + ray[2] * ViewMatrix[j][2];
        const float t = -eye[1] / d[1];
        PlayerBodies[0].Rec.X = eye[0] + t * d[0];
        PlayerBodies[0].Rec.Z = eye[2] + t * d[2];
        PlayerBodies[0].BodyFlags = BODY_FIRST_FRAME;
        const std::string with = "marker" + std::to_string(&cam - cameras) + ".ppm", without = "bare.ppm";
        Frame();
        ASSERT_EQ(ScreenshotWrite(DDraw3D, with.c_str(), PrimarySurface), 0);
        PlayerMarkers.PlayerMarkerFrame[0]->Flags |= FRAME_HIDDEN;
        Frame();
        PlayerMarkers.PlayerMarkerFrame[0]->Flags &= ~FRAME_HIDDEN;
        ASSERT_EQ(ScreenshotWrite(DDraw3D, without.c_str(), PrimarySurface), 0);
        // The top of his head (the figure is 90 units tall) and his waist on
        // the picture; the yellow ground sign under his feet is left out.
        const float* feet = PlayerBodies[0].CurPos;
        auto picture = [&](float height, float* x, float* y) {
            const float p[4] = {feet[0], height, feet[2], 1.0f};
            float v[4];
            VectorTransform(p, &ViewMatrix[0][0], v);
            *x = 320.0f + 320.0f * v[0] * ProjScale / v[2];
            *y = 240.0f - 320.0f * v[1] * ProjScale / v[2];
        };
        float headX, headY, waistX, waistY;
        picture(90.0f, &headX, &headY);
        picture(45.0f, &waistX, &waistY);
        const Shot a = ReadShot(with), b = ReadShot(without);
        int n = 0, left = 640, right = -1, top = 480, bottom = -1;
        for (int y = 0; y < int(waistY); ++y)
            for (int x = 0; x < 640; ++x)
                if (yellow(a.at(x, y)) && !yellow(b.at(x, y))) {
                    ++n;
                    left = std::min(left, x), right = std::max(right, x), bottom = std::max(bottom, y);
                    top = std::min(top, y);
                }
        ASSERT_GT(n, 40) << "no marker in " << with;
        // The marker's rim lays it apart from a kit of its colour: dark
        // pixels round the yellow that the frame without it lacks.
        const auto dark = [](uint32_t c) { return Shot::Luma(c) < 120; };
        int rim = 0;
        for (int y = std::max(top - 4, 0); y <= std::min(bottom + 4, 479); ++y)
            for (int x = std::max(left - 4, 0); x <= std::min(right + 4, 639); ++x)
                rim += dark(a.at(x, y)) && !dark(b.at(x, y)) ? 1 : 0;
        EXPECT_GT(rim, 20) << "no dark rim round the marker in " << with;
        EXPECT_NEAR((left + right) / 2.0f, headX, 4.0f) << with;
        EXPECT_LE(float(bottom), headY + 1.0f) << with;
        EXPECT_GE(float(bottom), headY - 16.0f) << with;
    }
    PlayerFrame.SlotChannel[0] = -1;
    DeviceChoice.SlotTable[0] = saved;
}

TEST_F(PlayerModelTest, AMissingModelIsFatal) {
    const std::string models = ModelsDir;
    std::string path = models + "Signs.AGT";
    for (char& c : path)
        if (c == '\\') c = '/';
    const std::string saved = ReadFile(path);
    std::remove(path.c_str());
    const std::string log = CatchFatal([] { PlayerVenueLoad("park\\park.agt"); });
    WriteFile(path, saved);
    ModelLibClose();
    EXPECT_NE(log.find("Signs.AGT"), std::string::npos) << log;
}

class FreeViewTest : public PlayerModelTest {
protected:
    void SetUp() override {
        PlayerModelTest::SetUp();
        std::string error;
        ASSERT_TRUE(PlatInputScriptParse("0 devices keyboard mouse\n", error)) << error;
        InputInitParams params = {nullptr, nullptr, 640, 480};
        ASSERT_GE(TotInputInit(1, &params), 3);
    }
    void TearDown() override {
        TotInputShutdown();
        PlatInputScriptClear();
        PlayerModelTest::TearDown();
    }
};

TEST_F(FreeViewTest, ThePointerFollowsTheMouseAndTheKeysTurnTheView) {
    LoadVenue();
    ScreenWidth = 640;
    ScreenHeight = 480;
    FreeViewStart();
    ASSERT_GE(FreeView.MenuChannel, 0);
    ASSERT_GE(FreeView.GameChannel, 0);
    ASSERT_GE(FreeView.MouseChannel, 0);
    ASSERT_NE(PointerFrame, nullptr);
    EXPECT_STREQ(PointerFrame->Name, "MouseF");
    auto clear = [] {
        for (int32_t i = 0; i < nTotChn; ++i)
            TotInputCurrent[i].Action = 0, TotInputCurrent[i].X = TotInputCurrent[i].Y = 0;
    };
    clear();
    TotInputCurrent[FreeView.MouseChannel].X = 640;
    TotInputCurrent[FreeView.MouseChannel].Y = 480;
    FrameMs = 40.0f;
    TotInputCurrent[FreeView.GameChannel].X = 1;
    const float yaw = FreeView.Yaw, pitch = FreeView.Pitch;
    EXPECT_EQ(FreeViewStep(), 0);
    EXPECT_FLOAT_EQ(FreeView.PointerX, 1.0f);
    EXPECT_FLOAT_EQ(FreeView.PointerY, -0.75f);
    EXPECT_NEAR(FreeView.Yaw, yaw - 0.0020943952f * 40.0f, 1e-6f);
    EXPECT_EQ(FreeView.Pitch, pitch);
    // Mask 4 steers the field value, not the turn.
    clear();
    TotInputCurrent[FreeView.GameChannel].Action = 4;
    TotInputCurrent[FreeView.GameChannel].Y = 1;
    const float field = FreeView.Proj[2];
    FreeViewStep();
    EXPECT_NEAR(FreeView.Proj[2], field + 40.0f / 3000.0f, 1e-6f);
    // The first button flips the axis, the second leaves.
    clear();
    TotInputCurrent[FreeView.MenuChannel].Action = 1;
    FreeViewStep();
    EXPECT_EQ(FreeView.Axis, 1);
    clear();
    TotInputCurrent[FreeView.MenuChannel].Action = 2;
    EXPECT_EQ(FreeViewStep(), 1);
}

// The free view's pointer in the picture: its tip (the arrow's top left
// corner) stands on the mouse's pixel, in a wide and a narrow field alike.
TEST_F(FreeViewTest, ThePointerStandsWhereTheMouseIs) {
    RasterSetSink(nullptr);  // the real rasterizer
    LoadVenue();
    ScreenWidth = 640;
    ScreenHeight = 480;
    FreeViewStart();
    ASSERT_NE(PointerFrame, nullptr);
    Frame();  // the players posed once; both pictures of a place show them alike
    const struct {
        int32_t x, y;
        float field;
    } kPlaces[] = {{160, 120, 0.25f}, {480, 90, 0.55f}};
    for (const auto& p : kPlaces) {
        FreeView.Proj[2] = p.field;
        auto shoot = [&](bool pointer, const char* file) {
            for (int32_t i = 0; i < nTotChn; ++i) TotInputCurrent[i].Action = 0, TotInputCurrent[i].Y = 0;
            TotInputCurrent[FreeView.GameChannel].X = 0;
            TotInputCurrent[FreeView.MouseChannel].X = p.x;
            TotInputCurrent[FreeView.MouseChannel].Y = p.y;
            SceneMenuFrameBegin();
            FreeViewStep();
            if (!pointer) PointerFrame->Flags |= FRAME_HIDDEN;
            SceneRenderRoot();
            SceneRecordFrame();
            PointerFrame->Flags &= ~FRAME_HIDDEN;
            ASSERT_EQ(ScreenshotWrite(DDraw3D, file, PrimarySurface), 0);
        };
        shoot(true, "pointer.ppm");
        shoot(false, "nopointer.ppm");
        const Shot a = ReadShot("pointer.ppm"), b = ReadShot("nopointer.ppm");
        // The pointer's yellow, where the frame without it has none.
        const auto yellow = [](uint32_t c) { return (c >> 16 & 255) > 200 && (c >> 8 & 255) > 180 && (c & 255) < 160; };
        int left = 640, top = 480, n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (yellow(a.at(x, y)) && !yellow(b.at(x, y))) ++n, left = std::min(left, x), top = std::min(top, y);
        ASSERT_GT(n, 0) << "no pointer at " << p.x << ", " << p.y;
        EXPECT_NEAR(left, p.x, 2) << p.field;
        EXPECT_NEAR(top, p.y, 2) << p.field;
    }
}

}  // namespace

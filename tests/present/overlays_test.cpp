// The match overlays on the default data: the radar's markers and turns,
// the special-shot charge on the power bars, the banner, the time banner's
// characters, the loading bar and the power bars' labels, and the reports
// of broken models and glyph maps.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cmath>

#include <cstring>
#include <string>

#include "BallMote/BControl.h"
#include "BallMote/ballpath.h"
#include "engine/convrender.h"
#include "engine/convrender_internal.h"
#include "engine/maths.h"
#include "engine/screenshot.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D.h"
#include "match/humanctl.h"
#include "match/profile.h"
#include "match/supershot.h"
#include "matchstate/match_state.h"
#include "platform/raster.h"
#include "present/frames_model.h"
#include "present/hud.h"
#include "present/hud_internal.h"
#include "present/load_time_on_screen_internal.h"
#include "present/loadbarpower3d_internal.h"
#include "present/loadradar_internal.h"
#include "present/loadrep.h"
#include "present/loadrep_internal.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "present/radar.h"
#include "present/slider.h"
#include "present/slider_loading_internal.h"
#include "present/timebanner.h"
#include "present/viewer.h"
#include "present/write_3d_util.h"
#include "present/write_3d_util_internal.h"
#include "rules/driver.h"
#include "rules/stats.h"
#include "rules/touch.h"
#include "support/gint_fixture.h"
#include "support/shot.h"
#include "ui2d/menu_util.h"

namespace {

void ResetOverlays() {
    HudReset();
    RadarReset();
    TimeBannerReset();
    LoadingSliderReset();
    Menu3dReset();
    std::memset(TeamStats, 0, sizeof TeamStats);
    HumanCtl.TeamWithoutHuman[0] = HumanCtl.TeamWithoutHuman[1] = 0;
    MatchFlow.MatchStateCur = 0;
    MatchFlow.MatchPeriod = 0;
    PeriodClock.MatchClock = GameClock{};
    PeriodClock.PenaltyClock = GameClock{};
}

class OverlayTest : public GintTest {
protected:
    void SetUp() override {
        GintTest::SetUp();
        ResetOverlays();
        LoadMenuTable(0, 1000);
    }
    void TearDown() override {
        ResetOverlays();
        FootballerProfilesReset();
        GintTest::TearDown();
    }
    // The venue with its banner, then the overlays as the match viewer loads them.
    void LoadOverlays() {
        LoadVenue();
        TimeBannerLoad();
        RadarLoad();
        PowerBarInit();
    }
    static float BarScale(int32_t bar) { return SliderBarPower[bar]->Local[0][0]; }
};

TEST_F(OverlayTest, RadarMarkersFollowThePlayersAndTheBallOverTwentyFive) {
    LoadOverlays();
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        PlayerBodies[s].Rec.X = 10.0f * float(s + 1);
        PlayerBodies[s].Rec.Z = -5.0f * float(s + 1);
    }
    PlayerBodies[1].Rec.X = 250.0f;
    PlayerBodies[1].Rec.Z = -100.0f;
    Ball.pos[0] = 2000.0f;
    Ball.pos[2] = -900.0f;
    RadarUpdate();
    EXPECT_FLOAT_EQ(ObjFrameToUse[PLAYER_2]->Local[3][0], 10.0f);
    EXPECT_FLOAT_EQ(ObjFrameToUse[PLAYER_2]->Local[3][2], -4.0f);
    // The keepers take their team's first marker, and the first players the keepers'.
    const struct {
        int32_t slot, marker;
    } kSwaps[] = {{3, PLAYER_1}, {0, PLAYER_4}, {7, PLAYER_5}, {4, PLAYER_8}, {6, PLAYER_7}};
    for (const auto& k : kSwaps)
        EXPECT_FLOAT_EQ(ObjFrameToUse[k.marker]->Local[3][0], PlayerBodies[k.slot].Rec.X / 25.0f) << k.slot;
    // A ball far outside stays on the radar's border.
    EXPECT_FLOAT_EQ(ObjFrameToUse[BALLRADAR]->Local[3][0], 25.8f);
    EXPECT_FLOAT_EQ(ObjFrameToUse[BALLRADAR]->Local[3][2], -18.3f);
    // Team A's markers show sign frame 5, team B's frame 1.
    EXPECT_EQ(ObjFrameToUse[PLAYER_1]->FirstVisual->TexAnimations->CurFrame, 5);
    EXPECT_EQ(ObjFrameToUse[PLAYER_8]->FirstVisual->TexAnimations->CurFrame, 1);
    // Drawn only while visible.
    SceneMenuFrameBegin();
    RadarSetVisible(0);
    RadarDraw();
    EXPECT_EQ(NRenderRoots, 0);
    RadarSetVisible(1);
    RadarDraw();
    ASSERT_EQ(NRenderRoots, 1);
    EXPECT_EQ(RenderRoots[0], RadarRoot);
}

TEST_F(OverlayTest, RadarTurnsWithTheCameraMode) {
    LoadOverlays();
    EXPECT_FLOAT_EQ(RadarLoadedMatrix[0], 0.00625f);
    EXPECT_FLOAT_EQ(RadarLoadedMatrix[14], 0.81818f);
    const float q = 0.5f * MathPi;
    // Mode, match state, angle about z (none for mode 0).
    const struct {
        int32_t mode;
        uint32_t state;
        float angle;
    } kModes[] = {{0, 0, 0},  {1, 0, 2 * q}, {2, 0, -q}, {3, 0, q}, {4, 0, q}, {4, 2, q},
                  {4, 1, -q}, {4, 6, -q},    {5, 0, q},  {6, 2, q}, {6, 1, -q}};
    for (const auto& k : kModes) {
        MatchFlow.MatchStateCur = k.state;
        RadarSetOrientation(k.mode);
        const float* m = &RadarRoot->Local[0][0];
        const float c = std::cos(k.angle), s = std::sin(k.angle);
        // The turn keeps the loaded scale and depth.
        EXPECT_NEAR(m[0], c * 0.00625f, 1e-6f) << k.mode << " " << k.state;
        EXPECT_NEAR(m[1], s * 0.00625f, 1e-6f) << k.mode << " " << k.state;
        EXPECT_NEAR(m[4], -s * 0.00625f, 1e-6f) << k.mode << " " << k.state;
        EXPECT_NEAR(m[10], 0.00625f, 1e-7f);
        EXPECT_NEAR(m[14], 0.81818f, 1e-6f);
        EXPECT_FLOAT_EQ(m[12], k.mode == 6 ? 120.0f * 0.00625f : RadarLoadedMatrix[12]) << k.mode;
        EXPECT_FLOAT_EQ(m[13], k.mode == 6 ? 0.0f : RadarLoadedMatrix[13]) << k.mode;
        // The plate, turned in place, stays wholly on the picture (x within
        // +-1, y within +-0.75 on screen); the overhead view's at the right.
        SceneMenuFrameBegin();
        RenderListsBuild(RadarRoot);
        const SceneFrame* plate = FrameFind("RadarPlate");
        ASSERT_TRUE(plate && plate->FirstVisual);
        const D3DRMBOX& b = plate->FirstVisual->Box;
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        for (int32_t c = 0; c < 8; ++c) {
            float p[4] = {c & 1 ? b.max.x : b.min.x, c & 2 ? b.max.y : b.min.y, c & 4 ? b.max.z : b.min.z, 1.0f}, w[4];
            VectorTransform(p, &plate->World[0][0], w);
            for (int32_t a = 0; a < 2; ++a) lo[a] = std::min(lo[a], w[a]), hi[a] = std::max(hi[a], w[a]);
        }
        EXPECT_TRUE(lo[0] >= -1.0f && hi[0] <= 1.0f && lo[1] >= -0.75f && hi[1] <= 0.75f)
            << k.mode << " " << k.state << ": x " << lo[0] << ".." << hi[0] << " y " << lo[1] << ".." << hi[1];
        if (k.mode == 6) {
            EXPECT_NEAR(lo[0] + hi[0], 2 * 0.75f, 1e-5f);
        }
    }
}

TEST_F(OverlayTest, ARadarWithoutAMarkerFrameIsReportedByName) {
    // A radar model that lacks the seventh player's marker.
    ASSERT_TRUE(WriteFramesModel(dir_.file("Radar.AGT"), {{"Player_1_1", 0, 0},
                                                          {"Player_1_2", 0, 0},
                                                          {"Player_1_3", 0, 0},
                                                          {"Player_1_4", 0, 0},
                                                          {"Player_2_1", 0, 0},
                                                          {"Player_2_2", 0, 0},
                                                          {"Player_2_4", 0, 0},
                                                          {"BallRadar", 0, 0}}));
    std::snprintf(ModelsDir, sizeof ModelsDir, "%s/", dir_.path().c_str());
    SceneStart();
    const std::string log = Fatal([] { RadarLoad(); });
    EXPECT_NE(log.find("ObjFrameToUse[PLAYER_7]!=NULL"), std::string::npos) << log;
    EXPECT_NE(log.find("Frame PLAYER_7 not found"), std::string::npos) << log;
}

TEST_F(OverlayTest, ShotsOnGoalChargeTheSpecialShotAndThreeShotsSpendIt) {
    LoadOverlays();
    TeamStats[0].shotsOnGoal = 2;
    TeamStats[1].shotsOnGoal = 5;
    SuperShotReset();
    EXPECT_EQ(SuperShotData.SuperShots[0].Seen, 2);
    EXPECT_EQ(SuperShotData.SuperShots[1].Seen, 5);
    // Eight counted shots, one step a frame however many arrive at once.
    TeamStats[0].shotsOnGoal += 8;
    for (int32_t frame = 1; frame <= 8; ++frame) {
        SpecialMoveQuery();
        EXPECT_FLOAT_EQ(SuperShotData.SuperShots[0].Level, 0.125f * float(frame));
        EXPECT_EQ(SuperShotData.SuperShots[0].Charged, frame == 8 ? 1 : 0) << frame;
        EXPECT_EQ(PowerBarColour[0], frame == 8 ? 1 : 0) << frame;
        EXPECT_FLOAT_EQ(BarScale(0), frame == 8 ? 1.0f : 0.125f * float(frame));
    }
    EXPECT_EQ(SuperShotTeamFlag(2), 1);
    EXPECT_EQ(SuperShotTeamFlag(5), 0);
    EXPECT_EQ(SuperShotData.SuperShots[1].Level, 0.0f) << "team B counted nothing new";
    // Three special shots empty it.
    for (int32_t shot = 1; shot <= 3; ++shot) {
        Ball = BallRecord{};
        SuperShotStart(1);
        EXPECT_EQ(Ball.effectNext, 1);
        EXPECT_EQ(Ball.launch.source, LAUNCH_SOURCE_SUPER);
        EXPECT_FLOAT_EQ(Ball.launch.shot.speed, 1600.0f);
        EXPECT_FLOAT_EQ(Ball.launch.shot.bend, 1.1f);
    }
    EXPECT_EQ(SuperShotData.SuperShots[0].Level, 0.0f);
    EXPECT_EQ(SuperShotData.SuperShots[0].Charged, 0);
    EXPECT_EQ(PowerBarColour[0], 0);
    EXPECT_FLOAT_EQ(PowerBarFraction[0], 0.001f);
    // An uncharged team's shot stays an ordinary one.
    Ball = BallRecord{};
    SuperShotStart(1);
    EXPECT_EQ(Ball.launch.source, 0u);
    // The keeper reads a special shot in flight from its kicker.
    Ball.launch.source = LAUNCH_SOURCE_SUPER;
    Possession.lastKicker = 2;
    SpecialMoveQuery();
    EXPECT_EQ(SuperShotData.SpecialMoveFlag, 1);
    Possession.lastKicker = -1;
    SpecialMoveQuery();
    EXPECT_EQ(SuperShotData.SpecialMoveFlag, 0);
}

TEST_F(OverlayTest, TheSpecialShotSnapsTheAimOfAHumanTeamIntoTheCorners) {
    const struct {
        float z, height, wantZ, wantHeight;
    } kAims[] = {{70, 30, 66.5f, 23.5f},         {-80, 10, -66.5f, 10},         {66.5f, 33.85f, 66.5f, 33.85f},
                 {89.75f, 23.5f, 89.75f, 23.5f}, {-89.75f, 24, -89.75f, 23.5f}, {0, 40, 0, 40}};
    for (const auto& a : kAims) {
        for (uint32_t computer : {0u, 1u}) {
            HumanCtl.TeamWithoutHuman[1] = computer;
            Ball = BallRecord{};
            Ball.effectNext = 1;
            Ball.launch.shot.target[2] = a.z;
            Ball.launch.shot.target[1] = a.height;
            SuperShotFrame(6);
            EXPECT_EQ(Ball.effectNext, 0);
            EXPECT_EQ(Ball.launch.source, LAUNCH_SOURCE_SUPER);
            EXPECT_FLOAT_EQ(Ball.launch.shot.target[2], computer ? a.z : a.wantZ) << a.z;
            EXPECT_FLOAT_EQ(Ball.launch.shot.target[1], computer ? a.height : a.wantHeight) << a.height;
        }
    }
}

TEST_F(OverlayTest, CharactersHaveTheirOwnSpecialMoves) {
    const struct {
        int32_t move, cls;
    } kClasses[] = {{0, 0}, {1, 1}, {23, 1}, {24, 2}, {25, 2}, {26, 3}, {37, 3}, {38, 4}, {120, 4}};
    FootballerProfile& p = Footballers.Profiles[5];
    PlayerBodies[1].Footballer = 5;
    for (int32_t c = 0; c < NUM_SPECIAL_MOVES; ++c) p.SpecialMove[c] = 100 + c;
    p.SpecialPlayer = 0;
    EXPECT_EQ(SpecialMoveForCharacter(1, 30), 0) << "no special flag, no special move";
    p.SpecialPlayer = 1;
    for (const auto& k : kClasses) {
        EXPECT_EQ(SpecialMoveClass(k.move), k.cls) << k.move;
        EXPECT_EQ(SpecialMoveForCharacter(1, k.move), 100 + k.cls) << k.move;
    }
    const struct {
        int32_t kind;
        uint8_t in, out;
    } kRemaps[] = {{1, 43, 1}, {1, 44, 7}, {1, 99, 99}, {2, 99, 8}, {2, 100, 8}, {2, 101, 8}, {2, 43, 43}, {0, 43, 43}};
    for (const auto& r : kRemaps) {
        p.SpecialPlayer = r.kind;
        uint8_t move = r.in;
        SpecialMoveRemap(1, &move);
        EXPECT_EQ(move, r.out) << r.kind << " " << int(r.in);
    }
    EXPECT_EQ(SpecialMoveForCharacter(-1, 3), 0);
    SpecialMoveRemap(9, nullptr);
}

TEST_F(OverlayTest, TheBannerPlaysAVenueAnimationAndNothingElse) {
    EXPECT_TRUE(HudBannerDone()) << "nothing played yet";
    HudBannerPlay(NHAnimations + 5);
    EXPECT_TRUE(HudBannerDone()) << "no such handle";
    LoadVenue();
    ASSERT_NE(Banner.BannerFrame, nullptr);
    EXPECT_EQ(Banner.BannerFrame->FirstChild, Banner.BannerModel);
    EXPECT_FLOAT_EQ(Banner.BannerFrame->Local[0][0], 0.00625f);
    EXPECT_FLOAT_EQ(Banner.BannerFrame->Local[3][2], 0.45455f);
    ASSERT_GE(NHAnimations, 20);
    HudBannerPlay(NHAnimations);
    HudBannerPlay(-3);
    EXPECT_TRUE(HudBannerDone());
    SceneFrame* goal = FrameFind("Banner_09");
    SceneFrame* corner = FrameFind("Banner_17");
    ASSERT_NE(goal, nullptr);
    ASSERT_NE(corner, nullptr);
    Frame();
    EXPECT_TRUE(goal->Flags & FRAME_HIDDEN) << "nothing shows until a banner plays";
    HudBannerPlay(9);
    EXPECT_FALSE(HudBannerDone());
    float ms = 0;
    for (; ms < 5000 && !HudBannerDone(); ms += FrameMs) {
        Frame();
        if (ms > 100 && ms < 350) {
            // Grown to its full size; the other banners stay hidden.
            EXPECT_FALSE(goal->Flags & FRAME_HIDDEN);
            EXPECT_TRUE(corner->Flags & FRAME_HIDDEN);
            EXPECT_FLOAT_EQ(goal->Local[0][0], 1.0f);
        }
    }
    EXPECT_GT(ms, 450.0f);
    EXPECT_LT(ms, 600.0f);
    Frame();
    EXPECT_TRUE(goal->Flags & FRAME_HIDDEN) << "hidden once it stopped";
    // Played again once it has stopped.
    HudBannerPlay(9);
    EXPECT_FALSE(HudBannerDone());
}

TEST_F(OverlayTest, TheTimeBannerWritesPeriodScoreAndClock) {
    LoadOverlays();
    const struct {
        int32_t period;
        uint32_t state;
        int32_t goalsA, goalsB;
        uint8_t minutes, seconds, penaltyMinutes, penaltySeconds;
        const char* shown;
    } kCases[] = {
        {-1, 0, 0, 0, 0, 0, 0, 0, "1H0  00000"},
        {0, MATCH_NORMAL, 3, 12, 4, 7, 0, 0, "1H3 120407"},
        {1, MATCH_NORMAL, 12, 3, 11, 59, 0, 0, "2H12 31159"},
        {2, MATCH_NORMAL, 0, 0, 1, 60, 0, 0, "1E0  00200"},
        {3, MATCH_NORMAL, 0, 0, 20, 5, 0, 0, "2E0  00005"},
        {1, MATCH_PENALTY, 1, 1, 9, 9, 0, 42, "PP1  10042"},
        {4, MATCH_NORMAL, 2, 2, 9, 9, 1, 3, "PP2  20103"},
        {0, MATCH_NORMAL, 150, 100, 0, 0, 0, 0, "1H99990000"},
    };
    for (const auto& k : kCases) {
        MatchFlow.MatchPeriod = k.period;
        MatchFlow.MatchStateCur = k.state;
        TeamStats[0].goals = k.goalsA;
        TeamStats[1].goals = k.goalsB;
        PeriodClock.MatchClock = GameClock{0, k.minutes, k.seconds, 0};
        PeriodClock.PenaltyClock = GameClock{0, k.penaltyMinutes, k.penaltySeconds, 0};
        TimeBannerShow();
        std::string shown;
        for (int32_t i = 0; i < TIME_BANNER_CHARS; ++i) shown += TimeBannerText.Text[i][0];
        EXPECT_EQ(shown, k.shown) << k.period << " " << k.state;
        // Each cell shows its character's glyph.
        for (int32_t i = 0; i < TIME_BANNER_CHARS; ++i)
            EXPECT_EQ(TimeBannerGlyphs[i]->CurFrame, Alphabet3DIndex(uint8_t(shown[size_t(i)]), GlyphMapFile)) << i;
    }
    // The clock that showed 1:60 was set right.
    MatchFlow.MatchPeriod = 0;
    PeriodClock.MatchClock = GameClock{0, 1, 60, 0};
    TimeBannerDraw();
    EXPECT_EQ(PeriodClock.MatchClock.minutes, 2);
    EXPECT_EQ(PeriodClock.MatchClock.seconds, 0);
}

TEST_F(OverlayTest, TheGlyphMapGivesEachCharacterItsGlyph) {
    SceneStart();
    EXPECT_EQ(Alphabet3DIndex('A', GlyphMapFile), 0) << "nothing loaded";
    LoadAlphabet3D();
    const struct {
        uint8_t c;
        int32_t glyph;
    } kGlyphs[] = {{'A', 1},   {'Z', 26}, {'0', 27}, {'9', 36}, {'-', 37}, {'%', 38},
                   {'\'', 39}, {'#', 0},  {' ', 0},  {0xA7, 0}, {'a', 0}};
    for (const auto& g : kGlyphs) EXPECT_EQ(Alphabet3DIndex(g.c, GlyphMapFile), g.glyph) << g.c;
    ASSERT_NE(GlyphTables3D[0], nullptr);
    EXPECT_EQ(GlyphTables3D[0]->NFrames, 40);

    // A missing map leaves every letter blank and says so.
    Text3DReset();
    std::snprintf(DataRoot, sizeof DataRoot, "%s", dir_.path().c_str());
    LoadAlphabet3D();
    EXPECT_EQ(Alphabet3DIndex('A', GlyphMapFile), 0);
    EXPECT_NE(PlatDebugCapture().find("Mappa file Alphabet 3d not exit"), std::string::npos);

    // A map of more characters than the table holds stops at its end.
    ::mkdir(dir_.file("data").c_str(), 0755);
    ::mkdir(dir_.file("data/texture_3d").c_str(), 0755);
    std::string map = "60\n#\n";
    for (char c = '!'; c < '!' + 60; ++c) map += std::string(1, c) + "\n";
    WriteFile(dir_.file("data/texture_3d/_oalfa.map"), map);
    Text3DReset();
    LoadAlphabet3D();
    EXPECT_EQ(GlyphMapCount, GLYPH_MAP_ENTRIES);
    EXPECT_EQ(Alphabet3DIndex('!', GlyphMapFile), 1);
    EXPECT_EQ(Alphabet3DIndex('!' + 42, GlyphMapFile), 43);
    EXPECT_EQ(Alphabet3DIndex('!' + 43, GlyphMapFile), 0);
    // A map without a count is blank too.
    WriteFile(dir_.file("data/texture_3d/_oalfa.map"), "A\nB\n");
    Text3DReset();
    LoadAlphabet3D();
    EXPECT_EQ(Alphabet3DIndex('B', GlyphMapFile), 0);
}

TEST_F(OverlayTest, TheLoadingBarShowsFromATenthToNineTenths) {
    SceneStart();
    LoadingSliderStart();
    ASSERT_NE(Slider3DFrameAnimation, nullptr);
    EXPECT_STREQ(SliderCaption.Text[1], "Loading");
    EXPECT_EQ(Box3DScreenKind, 8);
    const float full = SliderScaleAtLoad;
    EXPECT_FLOAT_EQ(full, 1.0f);
    const struct {
        float set, shown;
    } kFractions[] = {{0.0f, 0.1f}, {0.04f, 0.1f}, {0.05f, 0.05f}, {0.5f, 0.5f},
                      {1.0f, 0.9f}, {3.0f, 0.9f},  {-2.0f, 0.1f}};
    for (const auto& f : kFractions) {
        LoadingSliderSet(f.set);
        EXPECT_FLOAT_EQ(Slider3DFrameAnimation->Local[0][0], full * f.shown) << f.set;
    }
    EXPECT_FLOAT_EQ(SliderModel->Local[3][2], 0.90909f);
    EXPECT_EQ(Menu3dPressedButton, -1);
}

TEST_F(OverlayTest, PowerBarsShowTheChargeAndTheirLabels) {
    LoadOverlays();
    const struct {
        float set;
        int32_t colour;
        float fraction;
        int32_t shown;
    } kSets[] = {{0.0f, 1, 0.001f, 1},   {-1.0f, 0, 0.001f, 0}, {0.5f, 1, 0.5f, 1},
                 {0.999f, 0, 0.999f, 0}, {1.0f, 0, 1.0f, 1},    {7.0f, 0, 1.0f, 1}};
    for (const auto& s : kSets) {
        PowerBarSet(1, s.set, s.colour);
        EXPECT_FLOAT_EQ(BarScale(1), s.fraction) << s.set;
        EXPECT_EQ(PowerBarColour[1], s.shown) << s.set;
    }
    // Disabled bars do not change.
    PowerBarEnable(0);
    PowerBarSet(1, 0.25f, 0);
    EXPECT_FLOAT_EQ(BarScale(1), 1.0f);
    PowerBarEnable(1);
    // A human player's charge shows on his team's bar while he charges; the
    // special-shot level comes back after it.
    SuperShotData.SuperShots[0] = SuperShotRecord{0, 0.25f, 0};
    Hud.PowerBarValue[2] = 0.4f;
    PowerBarDraw();
    EXPECT_FLOAT_EQ(BarScale(0), 0.4f);
    Hud.PowerBarValue[2] = 1.0f;
    PowerBarDraw();
    EXPECT_FLOAT_EQ(BarScale(0), 0.25f);
    EXPECT_EQ(PowerBarColour[0], 0);

    // The label shows for 32 frames, each side's line the name of its chosen tactic.
    PowerBarDrawLabels();
    PowerBarSetPlayerName(0, 1);
    EXPECT_STREQ(PowerBarLabels.Text[1], " ") << "written only while the label is on";
    PowerBarSetLabelsOn(1);
    PowerBarSetPlayerName(0, 1);
    PowerBarSetPlayerName(1, 5);
    EXPECT_STREQ(PowerBarLabels.Text[1], "Wing Play");
    EXPECT_STREQ(PowerBarLabels.Text[2], "Possession");
    char text[MENU_TEXT_BYTES];
    MenuText(117, 1000, text);
    EXPECT_STREQ(PowerBarLabels.Text[2], text);
    for (int32_t frame = 1; frame <= 32; ++frame) {
        EXPECT_EQ(PowerBarLabelsShown(), 1) << frame;
        PowerBarDraw();
    }
    EXPECT_EQ(PowerBarLabelsShown(), 0);

    // Bars that are not loaded are left alone.
    PowerBarsReset();
    PowerBarEnable(1);
    PowerBarSet(0, 0.5f, 0);
    EXPECT_EQ(PowerBarFraction[0], 0.0f);
}

// The match frame's corners as the default data draws them: the replay sign
// the viewers show on replay frames (model rectangle (-150, 104)-(-118, 114),
// pixels (20, 12)-(84, 32)) reads "REPLAY", six white letters on its red
// bar; under the power bars (top right) no dark mark stands where their
// labels are laid.
TEST_F(OverlayTest, TheReplaySignReadsAndNothingDarkStandsUnderThePowerBars) {
    RasterSetSink(nullptr);  // the real rasterizer
    LoadOverlays();
    ReplayMenuReset();
    ASSERT_NE(ReplayCaptionModel, nullptr);
    Graph3DClearBuffers();
    SceneMenuFrameBegin();
    PowerBarDraw();
    ReplayCaptionDraw();
    SceneRecordFrame();
    ASSERT_EQ(ScreenshotWrite(DDraw3D, "signs.ppm", PrimarySurface), 0);
    const Shot shot = ReadShot("signs.ppm");
    const auto red = [](uint32_t c) { return (c >> 16 & 255) >= 180 && (c >> 8 & 255) < 90 && (c & 255) < 90; };
    EXPECT_GT(shot.count(20, 12, 84, 32, red), 500);
    EXPECT_EQ(shot.runs(20, 12, 84, 32, Shot::White).size(), 6u) << "the letters";
    const auto dark = [](uint32_t c) {
        for (int shift : {16, 8, 0})
            if ((c >> shift & 255) < 12 || (c >> shift & 255) > 60) return false;
        return true;
    };
    EXPECT_EQ(shot.count(540, 50, 580, 110, dark), 0);
    ReplayMenuClear();
}

// The captions laid on places that show nothing of their own, in the
// picture: the tactics E names, both sides' at once, at the bottom right
// (y -0.6125 of the width, pixel row 436; side A's place at model x 18,
// side B's at 110), and the loading bar's caption above the bar; each word's
// letters in the small font's yellow, 12 pixels a letter, centred on their
// place. Every tactic name of either side stands whole in the picture, clear
// of the other side's.
TEST_F(OverlayTest, TheLabelsOnBarePlacesAreDrawn) {
    RasterSetSink(nullptr);  // the real rasterizer
    const auto yellow = [](uint32_t c) { return (c >> 16 & 255) >= 200 && (c >> 8 & 255) >= 180 && (c & 255) < 120; };
    // A word's ink between columns l and r of rows [t, b): its middle and width.
    const auto expectWord = [&](const Shot& s, int l, int t, int r, int b, double middle, int letters,
                                const char* word) {
        const auto runs = s.runs(l, t, r, b, yellow);
        ASSERT_FALSE(runs.empty()) << word;
        const int first = runs.front().first, last = runs.back().second;
        EXPECT_NEAR((first + last) / 2.0, middle, 4.0) << word;
        EXPECT_NEAR(last - first + 1, 12 * letters, 8) << word;
    };
    LoadOverlays();
    PowerBarDrawLabels();
    PowerBarSetLabelsOn(1);
    PowerBarSetPlayerName(0, 1);
    PowerBarSetPlayerName(1, 5);
    ASSERT_STREQ(PowerBarLabels.Text[1], "Wing Play");
    ASSERT_STREQ(PowerBarLabels.Text[2], "Possession");
    Graph3DClearBuffers();
    SceneMenuFrameBegin();
    PowerBarDraw();
    SceneRecordFrame();
    ASSERT_EQ(ScreenshotWrite(DDraw3D, "labels.ppm", PrimarySurface), 0);
    const Shot labels = ReadShot("labels.ppm");
    expectWord(labels, 260, 426, 448, 446, 320 + 2 * 18, 9, "WING PLAY");
    expectWord(labels, 448, 426, 640, 446, 320 + 2 * 110, 10, "POSSESSION");
    EXPECT_EQ(labels.count(0, 80, 640, 420, yellow), 0) << "nothing of theirs between the bars and the labels";

    // Each side's three names alone: whole (12 pixels a letter, so none is
    // cut at the edge), inside the picture, and every one of side A's ends
    // well left of where any of side B's begins.
    int rightmostA = -1, leftmostB = 640;
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t mode = 0; mode < 3; ++mode) {
            PowerBarDrawLabels();
            PowerBarSetLabelsOn(1);
            PowerBarSetPlayerName(side, mode);
            const std::string name = PowerBarLabels.Text[side + 1];
            SCOPED_TRACE(name);
            Graph3DClearBuffers();
            SceneMenuFrameBegin();
            PowerBarDraw();
            SceneRecordFrame();
            ASSERT_EQ(ScreenshotWrite(DDraw3D, "label.ppm", PrimarySurface), 0);
            const auto runs = ReadShot("label.ppm").runs(0, 426, 640, 446, yellow);
            ASSERT_FALSE(runs.empty());
            const int first = runs.front().first, last = runs.back().second;
            EXPECT_NEAR(last - first + 1, 12 * int(name.size()), 8) << "the name whole";
            EXPECT_GE(first, 8);
            EXPECT_LE(last, 631) << "inside the picture";
            if (side == 0) rightmostA = std::max(rightmostA, last);
            else leftmostB = std::min(leftmostB, first);
        }
    EXPECT_GE(leftmostB - rightmostA, 12) << "a clear gap between the two sides' labels";

    LoadingSliderStart();
    LoadingSliderSet(0.5f);
    ASSERT_EQ(ScreenshotWrite(DDraw3D, "loading.ppm", PrimarySurface), 0);
    expectWord(ReadShot("loading.ppm"), 240, 194, 400, 214, 320, 7, "LOADING");
}

// A restart's notice stands on its side's power bar row, ending just left of
// the bar's box, in the small font's yellow, on a dark backing: drawn over a white
// picture (a touch line under it), the letters stand on dark, not on white.
TEST_F(OverlayTest, TheRestartNoticeStandsBesideItsSidesBarOnADarkBacking) {
    RasterSetSink(nullptr);  // the real rasterizer
    const auto yellow = [](uint32_t c) { return (c >> 16 & 255) >= 200 && (c >> 8 & 255) >= 180 && (c & 255) < 120; };
    const auto white = [](uint32_t c) { return (c >> 16 & 255) > 240 && (c >> 8 & 255) > 240 && (c & 255) > 240; };
    LoadOverlays();
    for (int32_t side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        std::snprintf(PowerBarNotice, 64, "%s", "Take It In 3");
        PowerBarNoticeSide = side;
        PowerBarNoticeFrames = 0;
        Graph3DClearBuffers();
        FillSurface2D(SurfaceInt{RenderSurface}, 0xFFFFFF);
        SceneMenuFrameBegin();
        PowerBarDraw();
        SceneRecordFrame();
        const std::string name = "notice" + std::to_string(side) + ".ppm";
        ASSERT_EQ(ScreenshotWrite(DDraw3D, name.c_str(), PrimarySurface), 0);
        const Shot shot = ReadShot(name.c_str());
        // The bars' boxes stand at the top right, side A's above side B's
        // (rows 14-34 and 38-58), from column 488.
        const int top = side == 0 ? 10 : 36, bottom = side == 0 ? 36 : 62;
        const auto runs = shot.runs(0, top, 640, bottom, yellow);
        ASSERT_FALSE(runs.empty());
        const int first = runs.front().first, last = runs.back().second;
        EXPECT_NEAR(last - first + 1, 12 * 12, 8) << "the notice whole";
        EXPECT_LT(last, 488) << "left of the bar's box";
        EXPECT_GT(last, 470) << "beside it";
        EXPECT_EQ(shot.count(0, side == 0 ? 36 : 0, 640, side == 0 ? 120 : 36, yellow), 0) << "on its side's row alone";
        // Around and between its letters the white picture is darkened.
        EXPECT_EQ(shot.count(first - 2, top + 6, last + 3, bottom - 6, white), 0) << "on a dark backing";
    }
    PowerBarNoticeSide = -1;
}

TEST_F(OverlayTest, TheResetMakesEveryOverlayLoadAgain) {
    LoadOverlays();
    EXPECT_EQ(RadarLoaded && TimeBannerLoaded && PowerBarsLoaded && Banner.HudBarsLoaded && Alphabet3DLoaded, 1);
    Menu3dResetAll();
    EXPECT_EQ(RadarLoaded || TimeBannerLoaded || PowerBarsLoaded || Banner.HudBarsLoaded || Alphabet3DLoaded ||
                  SliderLoaded || PointerLoaded,
              0);
    // A second venue in a new scene loads them anew.
    SceneFreeToBase();
    LoadOverlays();
    EXPECT_EQ(FrameFind("Player_2_3"), ObjFrameToUse[PLAYER_7]);
    EXPECT_EQ(FrameFind("TextOnScreenFS"), Banner.BannerFrame);
}

}  // namespace

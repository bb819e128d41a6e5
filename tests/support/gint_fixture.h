// The scene interface on the default data: start-up as the game does it
// (scene, player animations, base mark), then a venue with eight players
// and the ball as the match viewer sets it up.
#pragma once
#include <cmath>
#include <functional>
#include <string>

#include "engine/anim.h"
#include "engine/convrender.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "engine/maths.h"
#include "engine/mblare.h"
#include "engine/numsettings.h"
#include "engine/recorder.h"
#include "engine/scene_fixture.h"
#include "engine/texanim.h"
#include "engine/timer.h"
#include "match/match.h"
#include "match/playermodel.h"
#include "match/playerscene.h"
#include "match/profile.h"
#include "mkdata/anim_rows.h"
#include "rules/restart.h"

class GintTest : public SceneDataTest {
protected:
    void SetUp() override {
        SceneDataTest::SetUp();
        // The game's screens and matches are read from their state and
        // their pictures, not from the triangles drawn (a test that wants a
        // pass's triangles turns the recording on for it).
        sink.recording = false;
        SceneInit();
        AnimResetPlayers();
        AnimLoadList(AnimDatPath);
        SceneMarkBase();
        FrameMs = 40.0f;
        FrameSeconds = 0.04f;
        PlaySuspended = ReplayMode = 0;
        AnimResetFlag = AnimPlayersHold = 0;
    }
    void TearDown() override {
        SceneFreeToBase();
        SceneExit();
        // The bodies pointed into the freed scene: a later test in the same
        // program that places a player must not reach its frames.
        for (PlayerBody& b : PlayerBodies) b = PlayerBody{};
        for (int i = 0; i < NUM_PLAYER_SLOTS; ++i) PlayerFrame.ControlMode[i] = 0;
        RestartSpot = {-1, 0, 0, 0};
        SceneDataTest::TearDown();
    }

    std::string Fatal(const std::function<void()>& fn) { return EndsInExit(fn) ? Log() : ""; }

    // The kick-off line-up of the match viewer.
    struct Spot {
        float x, z, heading;
    };
    static constexpr Spot kLineUp[8] = {{-20, 180, -2.3562f}, {250, -140, 1.0472f}, {-150, -150, 1.5708f},
                                        {555, 0, 1.5708f},    {10, -100, -1.5708f}, {140, 60, -1.5708f},
                                        {-200, 100, 2.7489f}, {-555, 0, -1.5708f}};

    // What the match viewer and the player models do: scene start, lights,
    // eight player bodies, the venue.
    void LoadVenue(int firstRow = ROW_STAND, const char* venue = "park") {
        char scene[64];
        std::snprintf(scene, sizeof scene, "%s\\%s.agt", venue, venue);
        ASSERT_TRUE(PlayerVenueLoad(scene));
        ProjectionSet(50.0f, 160000.0f, 0.25f);
        // The overlays' light: white, as the viewer gives it.
        LightAmbientAltSet(255, 255, 255, 255);
        LightDirectionalAltSet(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 4.0f);
        for (int i = 0; i < NUM_PLAYER_SLOTS; ++i) {
            TeamSlotAssign(int8_t(i), int8_t(i));
            SceneRecord& r = PlayerBodies[i].Rec;
            r.X = kLineUp[i].x;
            r.Z = kLineUp[i].z;
            r.Heading = kLineUp[i].heading;
            r.Row = uint8_t(firstRow);
            r.Time = 0;
            PlayerBodies[i].BodyFlags = BODY_FIRST_FRAME;
        }
    }

    // Places the ball through its replay record.
    void PlaceBall(float x, float y, float z, float spin) {
        PoseRecord ball{};
        ball.Pos[0] = x;
        ball.Pos[1] = y;
        ball.Pos[2] = z;
        ball.Angles[0] = spin;
        ball.Frame = uint32_t(BallFrameIndex);
        RecWriteObjectOfType(&ball, 4);
    }

    // One frame as the match viewer runs it.
    void Frame() {
        SceneMenuFrameBegin();
        AnimStepAll();
        SceneRenderRoot();
        SceneRecordFrame();
    }

    static int32_t SlotOfFrame(int32_t index) {
        for (int i = 0; i < NUM_PLAYER_SLOTS; ++i)
            if (PlayerBodies[i].Rec.FrameIndex == index) return i;
        return -1;
    }
};

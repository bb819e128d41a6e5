// The match's frame without its pictures (simulation/simulation.h). A file
// of its own: the presentation's tests trace the calls it makes, which a link
// sees only between files.
#include "BallMote/BControl.h"
#include "ai/ai.h"
#include "engine/gint.h"
#include "engine/hanim.h"
#include "match/banner.h"
#include "match/camera.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "matchstate/host.h"
#include "rules/driver.h"
#include "simulation/simulation.h"

// In this order:
//   SceneMenuFrameBegin   opens the frame (engine/gint.h's brackets)
//   HumanCtlTick          reads the humans' channels into the players'
//                         commands (live only); unless play is suspended,
//   AiFrame               the AI plays the slots no human drives, and
//   HumanCtlAfterAi       a one-two's receiver is sent on his run
//   SceneRenderRoot       walks the scene: the frames' world matrices the
//                         player logic and the body test read
//   HudBannerDraw         the half's banner put up for drawing, while it is
//                         still showing (live; match/banner.h)
//   MatchPlayFrame        the player logic turns the commands into actions
//                         and animation requests (once the players are ready)
//   AnimStepAll           the animations advance, the players' records are
//                         applied to their bodies and recorded
//   BControlFrame         the ball moves and meets the players
//   MatchFrame            the rules: match state, referee, crowd,
//                         commentary, statistics and the clock (live only)
//   CamStep               the active camera follows (match/camera.h); human
//                         control reads which camera is active next frame
// with, when live, the presentation's overlays after it (MatchFrameStep,
// present/myviewer.cpp).
// Behind the pause and camera-angle screens the frame runs not live. The
// camera-angle screen ran its camera step first until the frame was one; it
// comes last there too, as in the match, so the camera follows the players
// and the ball where this frame put them.
void MatchSimulationFrame(bool live) {
    SceneMenuFrameBegin();
    if (live && HumanCtlTick()) {
        AiFrame();
        HumanCtlAfterAi();
    }
    SceneRenderRoot();
    if (live && !HudBannerDone()) HudBannerDraw();
    if (Footballers.Ready) MatchPlayFrame();
    AnimStepAll();
    BControlFrame();
    if (live) MatchFrame();
    CamStep();
}

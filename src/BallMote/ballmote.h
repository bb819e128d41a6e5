// The ball: the launch request from which a path is built, and the ball
// folder's one reset, BallMoteReset (ballmote_reset.cpp). The folder offers
// the ball's analytic path (ballpath.h), ball control's frame (BControl.h:
// the launch served, the ball held or moved), the ball against bodies and
// the stands (ballobject.h), the pitches (bmpitch.h) and the interception
// points (bmintercept.h). Start reading at BControlFrame (BControl.cpp).
#pragma once
#include <cstdint>

// A request to build a new ball path. The meaning of the first fifteen words
// depends on `command` (0 none; 1 kicked shot, 2 free ball, 3 re-aim,
// 5 pass along the ground, 6 lofted or driven kick, 7 lob straight up);
// `source` says who launched it (0 release, 1 shot, 2 special shot,
// 3 deflection, others set by the kicks).
struct BallLaunch {
    union {
        float words[15];
        struct {  // command 1
            float speed;
            float start[4];
            float target[4];
            float curl;
            uint32_t arcHigh;  // non-zero selects the high arc
            float bend;
        } shot;
        struct {  // command 2
            float pos[4];
            float vel[3];
        } freeBall;
        struct {  // command 3
            float curl;
            uint32_t arcHigh;
        } reaim;
        struct {  // command 5
            float start[4];
            float target[4];
            float leadTime;
            // The x of the passer's own goal line, 0 none: a lead that would
            // carry the way into that goal's mouth is not taken. Every
            // builder of a ground pass sets it (the words are shared).
            float ownGoalX;
        } ground;
        struct {  // command 6
            float elevation;
            float start[3];
            float pad;
            float heading;
            float distance;
            float curl;
            float targetHeight;
            uint32_t curlAim;
            uint32_t pad2;
            float leadTime;
            float targetX, targetZ;
            uint32_t hasTarget;
        } lofted;
        struct {  // command 7
            float pos[4];
            float apex;
            float distance;
            float heading;
        } lob;
    };
    // The target's velocity to lead by (commands 5 and 6), null none. Kept
    // outside the words: a pointer does not fit a 32-bit word on every host.
    const float* targetVel;
    uint32_t command;
    uint32_t source;
};

// The whole folder back to its start (tests): the ball record, the path,
// the ball object, the collision boxes, the kick tables, the interceptions
// and the pitch.
void BallMoteReset();

// The folder's part of a match's start, on the venue the started match
// names (MatchStarted): the pitch and its collision faces, an empty path,
// the kick tables, then the ball's control afresh with the ball dead where
// play starts from. The match's start calls it once the players' records
// are set up; a test of the ball's world alone calls it after BallMoteReset,
// so that what it runs is what a match's start runs.
void BallMoteStart();

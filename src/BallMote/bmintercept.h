// The interception chain: the ball's predicted path reduced to at most four
// event points joined by straight ground parts, with, per part and per
// height band, the stretches (windows) where the ball is low enough to play
// and outside the goal areas.
#pragma once
#include <cstdint>

struct BallPath;

enum InterceptPointKind : int32_t {
    POINT_HEIGHT_GOUP = 0,    // rises above the band height
    POINT_HEIGHT_GODOWN = 1,  // falls below it: playable again
    POINT_DAREA_INTO = 2,     // the ground track enters a goal area
    POINT_DAREA_OUTTO = 3,    // and leaves it
    POINT_STOP = 4,           // the path ends: at rest or off the pitch
    POINT_CONTINUE = 5,       // the prediction is cut here and goes on later
    POINT_CHANGE = 6,         // a board or the goal frame
    POINT_ENDEFFECT = 7,      // a swerving ball ends its bending flight
    POINT_FIRST = 8,          // the ball now
};

constexpr int32_t MAX_INTERCEPT_POINTS = 7;
constexpr int32_t MAX_INTERCEPT_EDGES = 9;
constexpr int32_t MAX_INTERCEPT_ENTRIES = 4;

struct InterceptPoint {
    float position[4];
    float s;        // along its part, not clamped
    int32_t valid;  // 1: playable after this point
    int32_t type;   // InterceptPointKind
    uint32_t reserved[4];
};

struct InterceptBand {
    InterceptPoint points[MAX_INTERCEPT_POINTS];
    int32_t windows[MAX_INTERCEPT_EDGES];  // edge pairs: point index, -1 start, pointCount end
    int32_t windowCount;
    int32_t pointCount;
    float height;
};

struct InterceptSegment {
    float position[4];
    float velocity[4];
    int32_t type;
    int32_t atRest;       // for POINT_STOP: 1 at rest, 0 off the pitch
    int32_t ballSegment;  // the ball segment at whose end the event lies, -1 first
    float groundSpeedSq;
    float time;  // from the previous entry's event
    InterceptBand band[2];
};

struct InterceptPath {
    InterceptSegment segments[MAX_INTERCEPT_ENTRIES];
    int32_t count;  // -1: no usable chain
    float bandHeight[2];
    float areaMargin;
};

void InterceptBuild(BallPath* path);
void InterceptShiftSegments(BallPath* path, int32_t n);
void InterceptAdvance(BallPath* path, float dt);

float InterceptWindowEdge(const InterceptSegment* entry, int32_t jHeight, int32_t i);
bool InterceptInWindow(const InterceptPath* path, int32_t jHeight, float s, int32_t k, int32_t* w);
bool InterceptEndsAtRest(const InterceptPath* path, int32_t k, int32_t jHeight);
bool InterceptHasWindows(const InterceptSegment* entry, int32_t jHeight);
void InterceptDump(const InterceptPath* path, int32_t jHeight);

// Back to no chain (tests).
void InterceptReset();

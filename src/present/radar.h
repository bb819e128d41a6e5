// The radar: a small map of the pitch in the match overlay with a marker per
// player and one for the ball, turned with the viewing direction.
#pragma once
#include <cstdint>

struct SceneFrame;

enum RadarMarker : int32_t {
    PLAYER_1 = 0,
    PLAYER_2,
    PLAYER_3,
    PLAYER_4,
    PLAYER_5,
    PLAYER_6,
    PLAYER_7,
    PLAYER_8,
    BALLRADAR,
    RADAR_MARKERS
};

// Loads once (model, device signs, markers), then updates the markers and
// places the radar on the screen, turned for the current camera.
void RadarLoad();
void RadarFindFrames();
// Each marker at its player's x and z over 25 (the ball's clamped to the
// pitch's surround first); the keepers take their team's first marker.
void RadarUpdate();
// While visible: the markers updated and the radar added to this frame.
void RadarDraw();
void RadarSetVisible(int32_t on);
int32_t RadarVisible();
// Turns the radar for a camera mode 0-6.
void RadarSetOrientation(int32_t mode);
// Turns it for a camera of the registry: cameras 2-8 are modes 0-6; any
// other (the free camera) leaves it as it is.
void RadarTurnForCamera(int32_t camera);

// Back to nothing loaded (tests).
void RadarReset();

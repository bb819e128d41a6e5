// The venue choice: six venues on a video panel; "play" fixes the venue, its
// music and film for the match and starts the film-then-match page.
#pragma once
#include <cstdint>

#include "engine/screen.h"

extern ScreenRecord VenueScreen;

constexpr int32_t NUM_VENUES = 6;
struct VenueRecord {
    const char* name;
    int32_t caption;  // menu item
    int32_t music;    // MatchMusic and the CD track
    int32_t video;    // the film before the match
};

struct SmackHandle;

void VenueAction(int32_t code);

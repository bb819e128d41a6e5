// The bonus page that presents the stars a reward unlocked.
#pragma once
#include <cstdint>
#include <string>

#include "engine/screen.h"
#include "frontend/unlock.h"

struct SmackHandle;

// One star: names, birth date and place, nationality (a team-name menu
// text), role (160, 161 or 162) and up to three skills (menu texts 168-178,
// 0 for none).
struct StarRow {
    const char* firstName;
    const char* surname;
    const char* birthDate;
    const char* birthPlace;
    int32_t nationality;
    int32_t role;
    int32_t skills[3];
};

extern ScreenRecord SuperStarScreen;

void StarSheetDraw(int32_t flag, bool redraw);
void StarSkillsDraw(int32_t flag, bool redraw);
// Acts on a clicked code as the frame does.
void SuperStarAct(int32_t code);
// Words the bonus page shows over its stars: why the reward they are was
// not saved ("" for none). Set before the page opens.
void SuperStarNotice(const std::string& text);

// The teams the front end offers: the count of selectable teams, the hidden
// ones the unlocks open, and a team's name drawn on a page. The databases and
// the line-up they build are the match's (match/teamdb.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "match/lineup.h"
#include "match/profile.h"
#include "match/teamdb.h"

struct TextBox;

void TeamCountUpdate();
int32_t TeamCountGet();
// Teams 0-31, then the unlocked hidden teams, count entries in all.
void TeamHideCheck(int32_t* list, int32_t count);
// Draws the team's name in capitals on the render surface above its side.
void TeamNameDraw(int32_t side, int32_t team, TextBox* box);

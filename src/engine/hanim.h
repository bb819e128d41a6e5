// Animation handle tables and the player animations.
#pragma once

void AnimResetPlayers();
void AnimLoadList(const char* path);

// Flight tables: how long kinds of kick take over a distance, built once per
// match from real ball paths.
#pragma once

void KickTablesBuild(float height);

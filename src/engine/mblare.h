// The trail effect: a luminous ribbon behind one point of an animated model.
#pragma once

struct Visual;
struct MBlareRecord;

// Gives a visual without one a trail record and installs the trail update
// as one of its draw callbacks.
void MBlareCreate(Visual* visual);
// Frees the visual's trail record.
void MBlareFree(Visual* visual);

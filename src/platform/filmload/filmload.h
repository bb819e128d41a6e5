// The game's loader of its film module (filmload.cpp): its one check of the
// module's file before the system's loader maps it, here for the fuzz target.
#pragma once
#include <string>

// False, with why, when a segment the system's loader would map lies outside
// the file at path (a copy or build stopped half-way): mapping it faults
// inside the loader. True for anything else, which the loader itself judges.
bool FilmModuleSegmentsInside(const std::string& path, std::string& why);

// The game's loader of its film module (filmload.cpp): its checks of the
// module's file before the system's loader maps it, here for the fuzz target.
#pragma once
#include <string>

// False, with why, for a file the system's loader must not be given: built
// for another machine (class, byte order or machine), or a segment the
// loader would map lies outside the file (a copy or build stopped half-way:
// mapping it faults inside the loader). True for anything else, which the
// loader itself judges. fd is the file opened at path (which names it in
// why).
bool FilmModuleFileCheck(int fd, const std::string& path, std::string& why);
// The same on the file at path, opened without waiting (true when it cannot
// be opened).
bool FilmModuleSegmentsInside(const std::string& path, std::string& why);

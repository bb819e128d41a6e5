// Where the game's data lives: the registry's "Path", as the engine's
// settings read it at start-up (SettingsLoad; SettingsReset clears it), and
// its first character, which replaces the drive letter of a path built for
// the install drive. Every layer that builds a data path reads them, the
// sound below the engine among them, so they are kept here, below all.
#pragma once

extern char DataRoot[260];
extern char GameDrive;

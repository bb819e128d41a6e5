// comprun's league on its own 2D pages: a headless 2D mode over the default
// data, and a pointer that clicks each page's controls as a player would.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The default data (written once per process, removed at its end), the
// window, the menus' input channels, the 2D mode and the menu texts; each
// run reads the team and player databases from that data.
bool CompRunPagesOpen(std::string& error);
void CompRunPagesClose();
// The menus' input channels again (a match on the pitch shuts them) and the
// run's data tree and frame time.
void CompRunPagesAfterMatch();
// The team's place in the selection pages' list (teams 0-31, then the
// hidden teams whose unlock flag is set), -1 when the list lacks it.
int32_t CompRunListIndex(int32_t team);
// The clicks that make the team choice on the selection page: the size
// first, then each team scrolled into the first box and clicked once
// ("PLY") or twice ("CPU"); false with error for a team the list lacks.
bool CompRunSelectPlan(const std::vector<std::pair<int32_t, int32_t>>& teams, int32_t size, std::string& error);
// Before each frame: the pointer pressed or released on the current page's
// control. With visit set, the table's first showing opens the standings
// and scorers pages and comes back. With shotsDir set, each page's first
// settled picture is written there (select, table, standings, scorers, end).
// A cup tour's or world cup's main page is shot, and the pages above it
// opened and shot, once per key (its stage or round): "main_KEY",
// "scorers_KEY", "group_KEY".
void CompRunPointer(bool visit, const std::string& shotsDir, const std::string& key = "");

// A saved record's image written to path whole or not at all (what was there
// stays as it was); false with error saying why.
bool CompRunSaveFile(const std::string& path, const std::string& image, std::string& error);
// The league saved through the save files: slot 1 of the run's data tree
// written as the save page writes it, and that file copied to path.
bool CompRunSaveLeague(const std::string& path, std::string& error);
// A league save file loaded as the load page loads it: copied into slot 1 of
// the run's data tree and read whole, checked before anything live changes;
// false with error naming the fault.
bool CompRunLoadLeague(const std::string& path, std::string& error);

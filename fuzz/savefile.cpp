// The save files, through the load page's own calls: the first byte picks
// the kind (league, world cup, cup tour, team), the rest is the file in slot
// 1. The slot scan reads its label, then the load reads it whole. A refused
// file leaves every live table, record, the options and the game mode as
// they were. An accepted one is played: a competition on by its dispatcher
// to its end, and a match between every team and the next built from the
// loaded tables and dressed; its options are the ones option.dat allows.
#include <cstring>

#include "comp_play.h"
#include "files.h"
#include "frontend/options.h"
#include "frontend/save_util.h"
#include "option_range.h"

namespace {
// Everything a load may replace.
std::string LiveState() {
    return FuzzBytes(LeagueRecord) + FuzzBytes(WorldCupRecord) + FuzzBytes(CupTourRecord) +
           FuzzBytes(TeamTables.TeamTable) + FuzzBytes(TeamTables.TeamTacticTable) + FuzzBytes(TeamTables.PlayerTable) +
           FuzzBytes(LiveSetup.options) + FuzzBytes(LiveSetup.gameMode);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        FuzzDataRoot();
        PlayerDbLoad();
        TeamDbLoad();
        TeamCapDbLoad();
        TeamTactDbLoad();
        return true;
    }();
    (void)ready;
    if (size < 1 || size > 40000) return -1;
    const int32_t kind = data[0] % 4;
    char path[600];
    SaveFilePath(kind, 1, path, sizeof path);
    FuzzWrite(PlatHostPath(path), data + 1, size - 1);
    // The scan takes the label only, terminated, whatever the file holds.
    const char* label = SaveSlotsScan(1, kind);
    FUZZ_CHECK(std::strlen(label) <= size_t(SAVE_LABEL_MAX));

    const std::string before = LiveState();
    LoadScreenKind = kind;
    FuzzPlays([] { LoadGameRead(11, 1); });
    if (LoadFailed) {
        FUZZ_CHECK(!LoadDone);
        FUZZ_CHECK(LiveState() == before);
        return 0;
    }
    FUZZ_CHECK(LoadDone);
    FuzzOptionsInRange(LiveSetup.options);
    FuzzPlays([&] {
        FuzzEveryTeamPlayable();
        if (kind == SAVE_KIND_LEAGUE) FuzzPlayLeague();
        if (kind == SAVE_KIND_CUP_TOUR) FuzzPlayCupTour();
        if (kind == SAVE_KIND_WORLD_CUP) FuzzPlayWorldCup();
    });
    return 0;
}

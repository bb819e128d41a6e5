// The four database files under "\data\dbase\": the first byte picks the
// player, team, capability or tactics file, the rest replaces it (the other
// three stay the default ones). A value outside its table is a fatal report,
// as the game ends on a damaged database at start-up; tables that load are
// played: a match between every team and the next is built and dressed.
#include <string>

#include "files.h"
#include "platform/platfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kFiles[4] = {"player.txt", "team.txt", "teamcap.txt", "teamtact.txt"};
    static std::string defaults[4];
    static const std::string dbase = [] {
        const std::string d = FuzzDataRoot() + "/data/dbase/";
        for (int i = 0; i < 4; ++i) FUZZ_CHECK(PlatFileReadAll(d + kFiles[i], defaults[i]) == 0);
        return d;
    }();
    if (size < 1 || size > 65536) return -1;
    const int file = data[0] % 4;
    FuzzWrite(dbase + kFiles[file], data + 1, size - 1);
    DbTablesReset();
    const bool loaded = FuzzRun([] {
        PlayerDbLoad();
        TeamDbLoad();
        TeamCapDbLoad();
        TeamTactDbLoad();
        TeamCountUpdate();
    });
    if (loaded) FuzzPlays([] { FuzzEveryTeamPlayable(); });
    FuzzWrite(dbase + kFiles[file], reinterpret_cast<const uint8_t*>(defaults[file].data()), defaults[file].size());
    DbTablesReset();
    return 0;
}

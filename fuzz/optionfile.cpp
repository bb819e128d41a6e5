// option.dat, read as the game reads it. Read into the scratch block (as a
// save does first), it leaves the live block as it was; read into the live
// block (as the start-up does), every value is in its range, and the block
// is then used as the game uses it: the sound groups, the match length, the
// CD music, the unlocks and the selectable teams. A damaged file is put
// aside; those are removed after each input.
#include <cstring>
#include <filesystem>

#include "files.h"
#include "frontend/options.h"
#include "frontend/unlock.h"
#include "option_range.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string home = FuzzHome();
    if (size > 8192) return -1;
    FuzzWrite(home + "/option.dat", data, size);
    GameOptionsReset();
    LiveSetup.options.skillLevel = 2;
    LiveSetup.options.unlock[3] = 1;
    const std::string live = FuzzBytes(LiveSetup.options);
    FuzzPlays([] { GameOptionRead(&GameOptionScratch); });
    FUZZ_CHECK(FuzzBytes(LiveSetup.options) == live);
    FuzzOptionsInRange(GameOptionScratch);
    FuzzPlays([] {
        GameOptionRead(&LiveSetup.options);
        SoundOptionApply(LiveSetup.options.sound);
        (void)MatchLengthMinutes[LiveSetup.options.matchLength];
        CdMusicSelect(3);
        for (int32_t i = 0; i < NUM_UNLOCK_FLAGS; ++i) (void)UnlockGet(i);
        TeamCountUpdate();
    });
    FuzzOptionsInRange(LiveSetup.options);
    for (const auto& e : std::filesystem::directory_iterator(home))
        if (e.path().filename().string().rfind("option.dat", 0) == 0) std::filesystem::remove(e.path());
    GameOptionsReset();
    return 0;
}

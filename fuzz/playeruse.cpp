// "PlayerUse.dat", read as the team browser and the bonus screen read it:
// whatever the file holds, every entry names a row of the player table or
// none (-1), as the star column and the bonus screen index the table by it.
#include "files.h"
#include "frontend/unlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return -1;
    FuzzWrite(FuzzHome() + "/PlayerUse.dat", data, size);
    FuzzPlays([] {
        PlayerUseRead();
        for (int32_t v : PlayerUse) FUZZ_CHECK(v >= -1 && v < NUM_PLAYER_RECORDS);
        int32_t stars[NUM_STAR_FLAGS], count = 0;
        UnlockStarList(stars, &count);
        FUZZ_CHECK(count >= 0 && count <= NUM_STAR_FLAGS);
    });
    UnlockReset();
    return 0;
}

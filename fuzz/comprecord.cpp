// The competition records a save carries: the first byte picks the league,
// the cup tour or the world cup, the rest is the record's image. Each image
// is checked as the load checks it; a record the check lets through is then
// played on by its dispatcher (a record that passes must never loop a walk
// or index outside its tables), every handed-over match ending 1-0.
#include <cstdio>
#include <cstring>

#include "comp_play.h"
#include "engine/settings.h"
#include "support/skins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The checks look for the players' skin textures under the data root:
    // the default data's body models 0-1 with faces 0-11.
    static const bool skins = [] {
        WriteSkinTextures(FuzzHome(), 2, 12);
        std::snprintf(DataRoot, sizeof DataRoot, "%s", FuzzHome().c_str());
        return true;
    }();
    (void)skins;
    if (size < 1 || size > 40000) return -1;
    const uint8_t* image = data + 1;
    const size_t length = size - 1;
    FuzzRun([&] {
        switch (data[0] % 3) {
        case 0:
            if (!LeagueRecordCheck(image, length).empty()) return;
            std::memcpy(&LeagueRecord, image, sizeof LeagueRecord);
            FuzzPlayLeague();
            break;
        case 1:
            if (!CupTourRecordCheck(image, length).empty()) return;
            std::memcpy(&CupTourRecord, image, sizeof CupTourRecord);
            FuzzPlayCupTour();
            break;
        default:
            if (!WorldCupRecordCheck(image, length).empty()) return;
            std::memcpy(&WorldCupRecord, image, sizeof WorldCupRecord);
            FuzzPlayWorldCup();
            break;
        }
    });
    ScreenStackReset();
    return 0;
}

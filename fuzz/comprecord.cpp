// The competition records a save carries: the first byte picks the league,
// the cup tour or the world cup, the rest is the record's image. Each image
// is checked as the load checks it; a record the check lets through is then
// played on by its dispatcher (a record that passes must never loop a walk
// or index outside its tables), every handed-over match ending 1-0.
#include <cstring>

#include "comp_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzHome();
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

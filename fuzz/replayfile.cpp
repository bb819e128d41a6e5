// Replay files, through the replay page's calls: the input is the file in
// replay slot 1. The slot scan reads its label, then the replay load reads
// and checks it whole. A refused file leaves the recorder, the line-up's
// profiles and the set-up block as they were. An accepted one is shown as
// the replay choice shows it: the match of the set-up's two teams with the
// replay's footballers in it (each must be one the scene can dress), and
// every recorded frame played back on the match scene, loaded once.
#include <cstring>

#include "engine/recorder.h"
#include "files.h"
#include "frontend/save_util.h"
#include "matchrun/run.h"

namespace {
std::string LiveState() {
    return FuzzBytes(Rec) + FuzzBytes(RecordBuffer) + FuzzBytes(Footballers.Profiles) + FuzzBytes(ReplaySetup);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        FuzzDataRoot();
        std::string error;
        const int32_t teams[2] = {0, 1};
        if (MatchRunSetUp(1, error, false, teams) != 0) {
            std::fprintf(stderr, "fuzz: no match scene: %s\n", error.c_str());
            std::abort();
        }
        RecStop();
        return true;
    }();
    (void)ready;
    if (size > 262144) return -1;
    char path[600];
    SaveFilePath(SAVE_KIND_REPLAY, 1, path, sizeof path);
    FuzzWrite(PlatHostPath(path), data, size);
    FUZZ_CHECK(std::strlen(ReplaySlotsScan(1)) <= size_t(SAVE_LABEL_MAX));

    const std::string before = LiveState();
    int32_t loaded = 0;
    FuzzPlays([&] { loaded = ReplayLoad(1); });
    if (!loaded) {
        FUZZ_CHECK(LoadFailed);
        FUZZ_CHECK(LiveState() == before);
        return 0;
    }
    FuzzPlays([] {
        TeamLineupBuild(ReplaySetup.Teams[0], ReplaySetup.Teams[1], LiveSetup);
        std::memcpy(Footballers.Profiles, ReplayLoadedProfiles(), sizeof Footballers.Profiles);
        for (int32_t j = 0; j < NUM_FOOTBALLERS; ++j) FuzzFootballerTexturesThere(j);
        RecSetReplayMode(1);
        for (int32_t k = 1; k <= Rec.FrameCount; ++k) MatchRunReplayFrame();
        RecSetReplayMode(0);
    });
    return 0;
}

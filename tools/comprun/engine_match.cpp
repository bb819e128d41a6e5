// A handed-over competition match played on the pitch through matchrun's
// loop, with the competition's options, line-up and statistics kept.
#include "comprun/comprun.h"

#include "matchrun/run.h"
#include "platform/inputscript.h"
#include "platform/prand.h"
#include "rules/match_state.h"
#include "rules/restart.h"

int CompRunEngineMatch(const std::string& script, std::string& error) {
    if (!PlatInputScriptParse(script, error)) return 2;
    // The match's set-up reseeds the game's generator (the scene's start-up
    // seeds it from the clock): the seed is drawn from the competition's own
    // sequence, so a competition still replays from its seed.
    const uint32_t seed = uint32_t(GameRand());
    if (const int rc = MatchRunSetUp(seed, error, true)) return rc;
    for (int32_t frame = 1; frame <= kMatchRunDefaultFrames; ++frame) {
        MatchRunFrame(frame);
        if (MatchStateCur == MATCH_END && EvWork.stateDone) break;
    }
    MatchRunTearDown();
    return 0;
}

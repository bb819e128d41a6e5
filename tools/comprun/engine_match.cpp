// A handed-over competition match played on the pitch through matchrun's
// loop, with the competition's options, line-up and statistics kept.
#include "comprun/comprun.h"

#include "input/Totinput.h"
#include "match/lineup.h"
#include "matchrun/run.h"
#include "matchstate/match_state.h"
#include "platform/inputscript.h"
#include "platform/prand.h"
#include "rules/restart.h"

int CompRunEngineMatch(const std::string& script, std::string& error) {
    // The pages' devices go first: the match's input starts from the
    // script's own (an input already up would keep the pages' keyboard on
    // the human side). Without a script nobody would press for that side,
    // whose first restart would wait for ever: the computer plays every side
    // then.
    TotInputShutdown();
    if (!PlatInputScriptParse(script.empty() ? kMatchRunNoDevices : script, error)) return 2;
    // The match's set-up reseeds the game's generator (the scene's start-up
    // seeds it from the clock): the seed is drawn from the competition's own
    // sequence, so a competition still replays from its seed.
    const uint32_t seed = uint32_t(GameRand());
    if (const int rc = MatchRunSetUp(seed, error, true)) return rc;
    // A knock-out level after extra time is decided by its shoot-out, played
    // on past the cap so that the tie gets its winner.
    bool over = false;
    int32_t frame = 1;
    for (; !over && MatchRunGoesOn(frame); ++frame) {
        MatchRunFrame(frame);
        over = MatchFlow.MatchStateCur == MATCH_END && EvWork.stateDone;
    }
    MatchRunTearDown();
    // A match stopped by the frame cap has no result: its score so far is
    // not recorded as one.
    if (!over) {
        error = "the match of teams " + std::to_string(LineupTeams.MatchTeams[0]) + " and " +
                std::to_string(LineupTeams.MatchTeams[1]) + " did not end within " + std::to_string(frame - 1) +
                " frames";
        return 1;
    }
    return 0;
}

// What a match's start leaves, a line per record, for tests that compare two
// starts or check one: the venue it was started on and its light values, the
// players' bodies and slots, the ball, the match's flow, and the AI's plan
// graph. The records a frame changes are all here, so a start that reads
// anything a match before left shows in the comparison.
#pragma once
#include <cstdint>
#include <sstream>
#include <string>

#include "BallMote/BControl.h"
#include "BallMote/ballmote.h"
#include "ai/ai_internal.h"
#include "engine/gint_internal.h"
#include "engine/numsettings.h"
#include "match/match.h"
#include "matchstate/host.h"
#include "simulation/simulation.h"

inline std::string MatchStartState() {
    std::ostringstream o;
    const MatchSetup& v = MatchStarted;
    o << "venue " << v.venueScene << " " << v.venue << " " << v.footballers << " players " << Footballers.Ready
      << " scene " << (SceneRoot != nullptr) << "\n";
    o << "lights " << VenueAmbient[0] << " " << VenueAmbient[1] << " " << VenueAmbient[2];
    for (float l : VenueLight) o << " " << l;
    for (float s : VenueShadow) o << " " << s;
    o << "\n";
    for (int32_t s = 0; s < NUM_PLAYER_SLOTS; ++s) {
        const SceneRecord& r = PlayerBodies[s].Rec;
        o << "slot " << s << " body " << r.FrameIndex << " at " << r.X << " " << r.Z << " " << r.Heading << " state "
          << PlayerFrame.PlayerMatches[s].state << " mode " << PlayerFrame.ControlMode[s] << " device "
          << SlotDeviceChannel(s) << "\n";
    }
    o << "ball " << Ball.state << " " << Ball.pos[0] << " " << Ball.pos[1] << " " << Ball.pos[2] << " owner "
      << int(BallControl.BallOwner) << "\n";
    o << "flow " << MatchFlow.MatchStateCur << " period " << MatchFlow.MatchPeriod << " ends " << MatchFlow.TeamEnd[0]
      << " " << MatchFlow.TeamEnd[1] << "\n";
    for (int32_t t = 0; t < 2; ++t)
        o << "plans " << t << " " << (AiPlanning.TeamRootPlan[t] ? AiPlanning.TeamRootPlan[t]->childCount : -1) << "\n";
    return o.str();
}

// The line of a state that starts with head ("" none).
inline std::string MatchStateLine(const std::string& state, const std::string& head) {
    std::istringstream in(state);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) return line;
    return "";
}

// The match rules: the state driver, the touches, the restarts, the referee,
// the statistics, the commentary and the crowd (one header each). Also the
// rules folder's one reset, RulesReset (rules_reset.cpp). Start reading at
// MatchFrame (driver.h), which runs the modules in their order each frame,
// then the state machine (evstate.cpp) and the touches (touch.h).
#pragma once

// The whole folder back to its start (tests): the match state and its
// settings, the touch records, the restarts, the referee, the statistics,
// the commentary's counters, the crowd and the trace.
void RulesReset();

// The competitions: the league, the cup tour and the world cup, each a record
// (comp_records.h) checked whole at a load (record_check.cpp), a dispatcher
// that plays or simulates the next matches (league_dispatch.h,
// knockout_dispatch.h, worldcup_dispatch.h), the selection, table, scorer and
// end pages, and the handover of a match to the pitch (handover.h). Start
// reading at comp_records.h, then a dispatcher.
// This header is the folder as a whole: one reset of all its state.
#pragma once

// Back to start-up: no competition records, no fixture tables, every
// dispatcher, selection page, results page and end page as never entered,
// and no match handed over.
void CompetitionsReset();

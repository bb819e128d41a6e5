// What the competitions folder offers as a whole: one reset of all its state.
// The records, tables, dispatchers and pages have their own headers.
#pragma once

// Back to start-up: no competition records, no fixture tables, every
// dispatcher, selection page, results page and end page as never entered,
// and no match handed over.
void CompetitionsReset();

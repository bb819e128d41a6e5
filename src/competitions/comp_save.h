// The competitions' save files: a league, a world cup or a cup tour in a
// slot of the front end's save and load pages (frontend/save_util.h), which
// reach them through the hooks the competitions register (SaveCompetitions,
// set by CompetitionsRegister). Their layouts are file formats: every size
// and offset below is fixed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "competitions/comp_records.h"
#include "frontend/save_util.h"

// A competition save: the label, the competition's live record byte for
// byte, the kind code, an unused word and the magic.
template <class Block>
struct CompSaveFile {
    char Description[SAVE_DESCRIPTION_BYTES];
    Block Record;
    int32_t Kind;
    int32_t Unused;
    int32_t Magic;
};
using LeagueSaveFile = CompSaveFile<LeagueBlock>;
using WorldCupSaveFile = CompSaveFile<WorldCupBlock>;
using CupTourSaveFile = CompSaveFile<CupTourBlock>;
static_assert(sizeof(LeagueSaveFile) == 31740);
static_assert(offsetof(LeagueSaveFile, Record) + offsetof(LeagueBlock, Settings) == 31512);
static_assert(offsetof(LeagueSaveFile, Magic) == 31736);
static_assert(sizeof(WorldCupSaveFile) == 27640);
static_assert(offsetof(WorldCupSaveFile, Record) + offsetof(WorldCupBlock, Settings) == 27412);
static_assert(offsetof(WorldCupSaveFile, Magic) == 27636);
static_assert(sizeof(CupTourSaveFile) == 25452);
static_assert(offsetof(CupTourSaveFile, Record) + offsetof(CupTourBlock, Settings) == 25224);
static_assert(offsetof(CupTourSaveFile, Magic) == 25448);

// The hooks' three steps (SaveCompetitionHooks): the live record of a kind
// (SAVE_KIND_LEAGUE, _WORLD_CUP, _CUP_TOUR) written to the file at path
// under the label; the file read whole and checked (size, kind, magic, the
// record check) before the live state takes it, false with the reason and
// nothing changed otherwise; a loaded competition going on through its
// dispatcher.
bool CompSaveWrite(int32_t kind, const char* path, const char* label);
bool CompSaveRead(int32_t kind, const char* path, std::string& why);
void CompSaveResume(int32_t kind);

// Back to the start state (tests).
void CompSaveReset();

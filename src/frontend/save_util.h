// Save files: saved competitions, teams and replays, one file per numbered
// slot under "\data\save\". Their layouts are file formats: every size and
// offset below is fixed (a competition's is the competitions' own,
// competitions/comp_save.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/recorder.h"
#include "frontend/team_select_util.h"
#include "match/profile.h"

struct TextBox;

// The kind of a save: the same numbering for every page and for
// RequestedSaveKind.
constexpr int32_t SAVE_KIND_LEAGUE = 0;
constexpr int32_t SAVE_KIND_WORLD_CUP = 1;
constexpr int32_t SAVE_KIND_CUP_TOUR = 2;
constexpr int32_t SAVE_KIND_TEAM = 3;
constexpr int32_t SAVE_KIND_REPLAY = 4;
constexpr int32_t SAVE_KIND_ARCADE = 5;
constexpr int32_t SAVE_KINDS = 6;

constexpr int32_t SAVE_MAGIC_LEAGUE = 500;
constexpr int32_t SAVE_MAGIC_WORLD_CUP = 600;
constexpr int32_t SAVE_MAGIC_CUP_TOUR = 700;
constexpr int32_t SAVE_MAGIC_TEAM = 800;
constexpr int32_t SAVE_MAGIC_REPLAY = 900;

// Competitions and teams use slots 1-5, replays 1-16; names exist for 1-99.
constexpr int32_t SAVE_SLOTS = 5;
constexpr int32_t REPLAY_SLOTS = 16;
constexpr int32_t SAVE_MAX_SLOT = 99;

// A slot's label: at most 23 characters and the terminating NUL.
constexpr int32_t SAVE_DESCRIPTION_BYTES = 24;
constexpr int32_t SAVE_LABEL_MAX = SAVE_DESCRIPTION_BYTES - 1;

// A team save: one team's record and tactics and its index in the tables.
struct TeamSaveFile {
    char Description[SAVE_DESCRIPTION_BYTES];
    TeamRecord Team;
    TacticSet Tactics;
    int32_t TeamIndex;
    int32_t Kind;
    int32_t Unused;
    int32_t Magic;
};
static_assert(sizeof(TeamSaveFile) == 148);
static_assert(offsetof(TeamSaveFile, Tactics) == 96);
static_assert(offsetof(TeamSaveFile, TeamIndex) == 132);
static_assert(offsetof(TeamSaveFile, Kind) == 136);
static_assert(offsetof(TeamSaveFile, Magic) == 144);

// The head of a replay file: the label, the twelve footballer profiles of
// the two line-ups in their live order, the kind, the slot and the magic.
// The recording follows as RecSave writes it.
struct ReplayFileHead {
    char Description[SAVE_DESCRIPTION_BYTES];
    FootballerProfile Profiles[NUM_FOOTBALLERS];
    int32_t Kind;
    int32_t Slot;
    int32_t Magic;
};
static_assert(sizeof(ReplayFileHead) == 852);
static_assert(offsetof(ReplayFileHead, Profiles) == 24);
static_assert(offsetof(ReplayFileHead, Magic) == 848);

// The match set-up block a replay carries as the recorder's user block: the
// two team indices of the line-up and the venue's name, what the replay
// choice needs to build the scene again; the rest stays zero.
constexpr int32_t REPLAY_SETUP_BYTES = 5304;
constexpr int32_t REPLAY_VENUE_BYTES = 32;
struct ReplaySetupBlock {
    int32_t Teams[2];
    char Venue[REPLAY_VENUE_BYTES];
    uint8_t Rest[REPLAY_SETUP_BYTES - 8 - REPLAY_VENUE_BYTES];
};
static_assert(sizeof(ReplaySetupBlock) == REPLAY_SETUP_BYTES);
static_assert(offsetof(ReplaySetupBlock, Venue) == 8);
extern ReplaySetupBlock ReplaySetup;

// The kind the save and load pages start on (0 league at start).
extern int32_t RequestedSaveKind;
// The kinds the save page writes and the load page reads.
extern int32_t SaveScreenKind;
extern int32_t LoadScreenKind;
// Results of the last load.
extern int32_t LoadFailed;
extern int32_t LoadDone;

// The save page's sixteen text boxes: the text of slot row 11-15 is that
// slot's label, and SaveGameWrite takes the description from it.
constexpr int32_t SAVE_PAGE_ROWS = 16;
extern TextBox SaveMenuText[SAVE_PAGE_ROWS];

// The file name of a slot of a kind ("league.003", "replay.016"); false for
// a kind or slot without one.
bool SaveFileName(int32_t kind, int32_t slot, char* out, size_t size);
// The full path of that file under the data root.
bool SaveFilePath(int32_t kind, int32_t slot, char* out, size_t size);

// The label of a slot, or "" when its file does not open or holds no label,
// and always for replays and arcade; the text lives in one buffer shared with
// ReplaySlotsScan, valid until the next scan.
const char* SaveSlotsScan(int32_t slot, int32_t kind);
// Writes slot (row - 10) of SaveScreenKind with the label of SaveMenuText[row];
// kinds other than 0-3 write nothing. A failed write (or a row that is no
// slot) leaves the old file, says so on the debug output and answers false,
// with SaveFault saying why.
bool SaveGameWrite(int32_t row);
// Loads slot (row - 11 + first) of LoadScreenKind into the live state. The
// whole file is read and checked first (size, kind, magic, the competition's
// record check, the team index): a missing or damaged file sets LoadFailed
// and changes nothing live; a good one sets LoadDone. Kinds other than 0-3
// do nothing.
void LoadGameRead(int32_t row, int32_t first);
// Why the last failed LoadGameRead refused its file ("has magic 7, not
// 500"), as its debug line says; "" after a good one.
const std::string& LoadFault();
// Clamps the team index to 0-34 and keeps it for the next team save.
void SaveTeamIndexSet(int32_t team);

// The label of a replay slot, or "" when its file does not open, is shorter
// than its head or lacks the replay magic.
const char* ReplaySlotsScan(int32_t slot);
// Writes the replay slot: the label (cut at 23 characters), the live
// profiles and the recorder's recording with the match set-up block of the
// live line-up and venue. A failed write is as SaveGameWrite's.
bool ReplaySave(int32_t slot, const char* description);
// Why the last SaveGameWrite or ReplaySave failed, as its page shows it
// ("REFUSED - READ-ONLY", "NOT SAVED - DISK FULL"): at most 22 characters,
// all of them capitals, digits, spaces or "-"; "" after a good save.
const std::string& SaveFault();
// Reads a replay slot into the recorder, the set-up block and the live
// profiles: 1 on success, else 0 and LoadFailed = 1 with nothing changed.
int32_t ReplayLoad(int32_t slot);

// The twelve profiles of the last replay read (the replay choice copies
// them over the line-up's again once it has built the teams).
const FootballerProfile* ReplayLoadedProfiles();

// What the writers and readers of every kind share (the competitions'
// among them): the label set into an image (cut at 23 characters, the rest
// zero); an image written whole through the atomic pair (false when the old
// file stays, which the debug output says); a file read whole into an image
// of exactly size bytes (false, with the reason in why, for a missing,
// short or long file).
void SaveDescriptionSet(char* description, const char* text);
bool SaveImageWrite(const char* path, const void* image, size_t size);
bool SaveImageRead(const char* path, void* image, size_t size, std::string& why);

// The competitions' three kinds (league, world cup, cup tour) are theirs:
// they register how a slot of each is written and read and how a loaded one
// goes on (CompetitionsRegister, competitions/comp_save.h), which the pages
// below them reach only through this. Left null, as in a program without
// the competitions, such a slot writes nothing and does not load.
struct SaveCompetitionHooks {
    // The kind's live record into the file at path, under the label; false
    // when it was not written (SaveFault says why).
    bool (*Write)(int32_t kind, const char* path, const char* label);
    // The file at path, read and checked whole, into the live state; false
    // with the reason in why and nothing live changed otherwise.
    bool (*Read)(int32_t kind, const char* path, std::string& why);
    // After a good load: the competition goes on through its dispatcher.
    void (*Resume)(int32_t kind);
};
extern SaveCompetitionHooks SaveCompetitions;

// Back to the start state (tests).
void SaveFilesReset();

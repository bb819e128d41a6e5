// The rewards: 22 unlock flags inside the options block (0-15 star players,
// 16, 17 and 20 the hidden teams), the list of stars the latest reward
// unlocked, and "PlayerUse.dat", which names the player rows of the stars.
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t NUM_STAR_FLAGS = 16;
constexpr int32_t NUM_PLAYER_USE = 20;

// The player-table row of each star flag.
extern const int32_t StarPlayerRow[NUM_STAR_FLAGS];

// The star flags set by the latest reward, in the order they were set.
struct UnlockListRecord {
    int32_t flags[NUM_STAR_FLAGS];
    int32_t count;
};

// Entry i < 16: star i's player row while flag i is set; 16-18 carried
// through the file; 19 the number of set star flags; -1 no player.
extern int32_t PlayerUse[NUM_PLAYER_USE];

// Sets flag i (0-21; outside is a range report); a star flag (i < 16) is
// also listed while the list has room.
void UnlockSet(int32_t i);
int32_t UnlockGet(int32_t i);
void UnlockListClear();
void UnlockListCopy(int32_t* out, int32_t* count);
// The set star flags in increasing order and their count; the entries from
// the count up to the fifteenth become -1.
void UnlockStarList(int32_t* out, int32_t* count);
// 1 for the two stars the team browser treats apart (flags 0 and 6).
int32_t StarFlagSpecial(int32_t i);
// Writes "PlayerUse.dat": the rows of the set star flags and their count.
// A file that cannot be written stays as it was.
void PlayerUseWrite();
// The start screen's unlock code: PlayerUse.dat as above, but not while
// option.dat or PlayerUse.dat is kept as it is (the stars go with their
// flags, which only option.dat holds).
void UnlockCodePlayerUseWrite();
// A won competition's reward on disk: "option.dat" with the player's own
// settings and the live unlock flags, then "PlayerUse.dat" with their stars.
// The two files tell one reward, so both are written or neither: when either
// is kept as it is, neither is written and standard error says which held
// the reward back; both are written and reach the disk before either
// replaces its old file, so one that cannot be written (a folder that takes
// no new file, a link into a missing folder, a full disk) keeps the other as
// it was, and standard error says why.
// A run stopped between the two renames (killed) leaves their journal
// ("reward.jnl"): the next start finishes it before either file is read, so
// both files hold the reward.
// Answers whether both files were written; when not, why (also said on
// standard error) in *why, for the caller to show.
bool CompetitionRewardWrite(std::string* why = nullptr);
// Finishes a reward's renames that a stopped run left, said on standard
// error. A journal that cannot be finished (damaged, of another change,
// naming files it does not own, a temporary that is a link) leaves both
// files as they are and is set aside: moved with its temporaries into a
// folder beside it, so rewards are written again. Returned for the caller
// to say: what was done and where, else "". *blocked says when a journal
// stays (it could not be moved, or another program holds the reward's
// lock) and no reward can be written. Temporaries no journal lists, of
// runs killed before theirs, are removed.
std::string RewardFinish(bool* blocked = nullptr);
// Reads "PlayerUse.dat"; missing entries, ones that are not numbers and ones
// outside -1..217 read -1.
void PlayerUseRead();

// The list empty and every star-list entry -1 (tests).
void UnlockReset();

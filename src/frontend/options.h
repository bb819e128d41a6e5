// The options block: the match rules, the CD-music choice, the seven sound
// channels and the 22 unlock flags, kept whole in "option.dat"; the game mode
// and the chosen venue the match reads.
#pragma once
#include <cstddef>
#include <cstdint>

// One sound group's setting: its group number (the record's position 0-6;
// 5 the master level, 6 the CD audio), switch and volume in percent.
struct SoundChannelRecord {
    int32_t id;
    int32_t on;
    int32_t volume;
};
static_assert(sizeof(SoundChannelRecord) == 12);

constexpr int32_t NUM_SOUND_CHANNELS = 7;
constexpr int32_t NUM_UNLOCK_FLAGS = 22;

// The option block, byte for byte as stored in "option.dat".
struct GameOptionBlock {
    int32_t skillLevel;   // 0, 1 or 2
    int32_t matchLength;  // index into MatchLengthMinutes
    int32_t radar;
    int32_t reservedA;
    int32_t levelScoreEnds;
    int32_t goldenGoal;
    int32_t replayOnGoal;
    int32_t reservedB;
    int32_t referee;  // 0 no fouls, 1-3 a row of the foul table
    int32_t cdMusic;  // 100 the venue's track, 101/102 queues, 2-7 a track
    SoundChannelRecord sound[NUM_SOUND_CHANNELS];
    int32_t unlock[NUM_UNLOCK_FLAGS];
};
static_assert(sizeof(GameOptionBlock) == 212);
static_assert(offsetof(GameOptionBlock, cdMusic) == 36);
static_assert(offsetof(GameOptionBlock, sound) == 40);
static_assert(offsetof(GameOptionBlock, unlock) == 124);

// The live block, and the one the file is read into when saving.
extern GameOptionBlock GameOptions;
extern GameOptionBlock GameOptionScratch;

// Minutes of each match length index, and the CD-music choices in the order
// the options pages step through them.
extern const int32_t MatchLengthMinutes[6];
constexpr int32_t NUM_MUSIC_CHOICES = 9;
extern const int32_t MusicChoiceTable[NUM_MUSIC_CHOICES];

// The values GameMode holds, each the kind of play chosen on the main menu
// (GameModeNames gives the name each is traced under). GameMode stays a
// plain int32_t: the save files and the pages store it as one.
enum GameModeValue : int32_t {
    GAME_MODE_NONE = -1,        // none chosen: an options page opened from the main menu
    GAME_MODE_PRACTICE = 0,     // "PRACTICE"
    GAME_MODE_EXHIBITION = 1,   // "EXHIBITION": one friendly match
    GAME_MODE_WORLD_CUP = 2,    // "QUENOR QNWC": groups, then a knock-out
    GAME_MODE_LEAGUE = 3,       // "LEAGUE"
    GAME_MODE_CUP_TOUR = 4,     // "CUP TOUR": a knock-out
    GAME_MODE_ARCADE_TOUR = 5,  // "ARCADE TOUR"
    GAME_MODE_PENALTY = 6,      // "PENALTY": the match starts as a penalty shoot-out
};
extern int32_t GameMode;
extern char VenueName[32];
// A competition's modes (world cup, league, cup tour): their matches return
// to the competition, which has a record to save.
inline bool GameModeIsCompetition(int32_t mode) {
    return mode == GAME_MODE_WORLD_CUP || mode == GAME_MODE_LEAGUE || mode == GAME_MODE_CUP_TOUR;
}

// ---- the block and "option.dat" (game_option_util)
// The settings' defaults on the live block; the unlock flags are left alone.
void GameOptionDefaults();
void UnlockFlagsClear();
// Reads "option.dat" into block. A missing file (a first run), or one that is
// not 212 bytes (put aside as "option.dat.bad", then "option.dat.bad2", …),
// gives block the defaults with every unlock flag clear; values out of range
// are brought into it with a debug line. A file that is there but does not
// open or read, or is read-only, is kept as it is: a line on standard error
// says why, block takes the defaults (or the read-only file's values), and
// no write of this run replaces the file. True when the file gave the block.
bool GameOptionRead(GameOptionBlock* block);
// Brings every value of a block read from a file into its range, as a read of
// "option.dat" does, with a debug line naming source, value and what it
// became for each one that was not.
void GameOptionClamp(GameOptionBlock* block, const char* source);
// Writes block with the unlock flags stored in the file, which block gains
// besides its own (without a readable file block is written with its own);
// nothing when the file is kept (above).
void GameOptionWrite(GameOptionBlock* block);
// Writes block with its own unlock flags; nothing when the file is kept.
void GameOptionWriteBlock(GameOptionBlock* block);
// True when "option.dat" is kept as it is for this run (read again first, so
// a file made read-only since is found too).
bool GameOptionFileKept();

// ---- the player's own settings while a loaded competition plays
// A loaded competition plays with its record's settings, which a load puts
// on the live block; the player's own are held here until he is back at the
// main menu, so that neither a reward nor the menus keep the record's.
// Holds the live block's settings; a second hold keeps the first.
void PlayerSettingsHold();
// The block the player keeps: his held settings (the live ones when nothing
// is held) with the live unlock flags and draw choice.
GameOptionBlock PlayerSettingsBlock();
// Puts the player's own settings back on the live block and ends the hold.
void PlayerSettingsRelease();
// Raises value to lo, then lowers it to hi.
void ValueClamp(int32_t* value, int32_t lo, int32_t hi);
// Below lo becomes hi; then above hi becomes lo.
void ValueWrap(int32_t* value, int32_t lo, int32_t hi);

// ---- sound channels and CD music (sound_option_util)
// CD-music choice 100 and the seven records' defaults, on the live block.
void SoundOptionDefaults();
// Hands the seven records to the sound groups: the master level first, then
// the CD audio and groups 0-4; a group switched off is set to volume 1.
void SoundOptionApply(const SoundChannelRecord* records);
// Switches one record's group off (volume 1) or back on at its volume.
void SoundChannelToggle(SoundChannelRecord* record);
// The position of value in MusicChoiceTable; 0 when absent.
int32_t MusicChoiceIndex(int32_t value);
// Clamps index to 0-8 and gives the choice there.
int32_t MusicChoiceValue(int32_t* index);
// Fills the CD request from the live choice; 100 plays track, the caller's.
void CdMusicSelect(uint32_t track);

// The defaults with every unlock flag clear, game mode 0, the park, and
// "option.dat" writable again (tests).
void GameOptionsReset();

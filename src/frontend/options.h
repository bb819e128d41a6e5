// The options block: the match rules, the CD-music choice, the seven sound
// channels and the 22 unlock flags, kept whole in "option.dat"; the game mode
// and the chosen venue the match reads.
#pragma once
#include <cstddef>
#include <cstdint>

#include "matchstate/host.h"

// The block the file is read into when saving (the live one, LiveSetup.options,
// is the match's: matchstate/host.h).
extern GameOptionBlock GameOptionScratch;

// Minutes of each match length index, and the CD-music choices in the order
// the options pages step through them.
extern const int32_t MatchLengthMinutes[6];
constexpr int32_t NUM_MUSIC_CHOICES = 9;
extern const int32_t MusicChoiceTable[NUM_MUSIC_CHOICES];

// The game mode, the venue and the option block's layout are what the match
// is given: matchstate/host.h.

// ---- the block and "option.dat" (game_option_util)
// The settings' defaults (GameOptionDefaults, UnlockFlagsClear,
// SoundOptionDefaults) are the match's: matchstate/host.h.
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
// GameOptionWrite, only when the file does not hold the block already byte
// for byte: a start that changes nothing writes nothing.
void GameOptionWriteChanged(GameOptionBlock* block);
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

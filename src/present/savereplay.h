// The save-replay screen over the replay panel: sixteen replay slots; a
// clicked slot is named from the keyboard and Return saves the recording
// into it.
#pragma once
#include <cstdint>

#include "engine/screen.h"
#include "present/menu3d.h"
#include "present/write_3d_util.h"

constexpr int32_t SAVEREPLAY_SLOTS = 16;
constexpr int32_t SAVEREPLAY_BUTTONS = 18;
// Buttons 0-15 are the slots 1-16; then Back and OK.
constexpr int32_t SAVEREPLAY_BACK = 16, SAVEREPLAY_OK = 17;
// A replay's name holds at most 22 characters; the caret is not part of it.
constexpr int32_t REPLAY_NAME_MAX = 22;
// The text channel's key codes the naming reads.
constexpr uint8_t SAVEREPLAY_KEY_BACKSPACE = 14;
constexpr uint8_t SAVEREPLAY_KEY_RETURN = 28;

// The naming of a slot: the slot (1-16), the name typed so far and whether
// the caret shows, the slot's caption before (restored on Escape).
struct SaveReplayEdit {
    int32_t Editing;
    int32_t Slot;
    char Name[REPLAY_NAME_MAX + 1];
    int32_t Length;
    int32_t Caret;
    char Backup[BOX3D_TEXT_BYTES];
};

void SaveReplayRun();
void SaveReplayEnter();
void SaveReplayLeave();

// Back to nothing loaded (tests).
void SaveReplayReset();

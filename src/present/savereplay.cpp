// The save-replay screen: a slot clicked, its name typed with a blinking
// caret, Return writes the replay into the slot; Back, OK or Escape go back
// to the replay panel, which loads itself again. A save that fails keeps the
// screen, with the reason in the slot's box.
#include "present/savereplay.h"

#include <cstdio>
#include <cstring>

#include "engine/gint.h"
#include "frontend/save_util.h"
#include "input/Totinput.h"
#include "input/local_input.h"
#include "present/loadrep.h"
#include "present/overlay_util.h"
#include "present/savereplay_internal.h"
#include "present/write_3d_util_internal.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/blink.h"
#include "ui2d/menu_util.h"

SaveReplayEdit SaveReplayNaming;
// 1 where a button reacts (all of them after a load).
static int32_t SaveReplayEnabled[SAVEREPLAY_BUTTONS];
static int32_t SaveReplayTextChannel = -1;
TextBox3D SaveReplayText;

namespace {

const char* const kSavereplayNames[SAVEREPLAY_BUTTONS] = {
    "Rep_Slot_01", "Rep_Slot_02", "Rep_Slot_03", "Rep_Slot_04", "Rep_Slot_05", "Rep_Slot_06",
    "Rep_Slot_07", "Rep_Slot_08", "Rep_Slot_09", "Rep_Slot_10", "Rep_Slot_11", "Rep_Slot_12",
    "Rep_Slot_13", "Rep_Slot_14", "Rep_Slot_15", "Rep_Slot_16", "BackS0",      "OkS0"};
constexpr ButtonPicture kSavereplaySlot = {"_oslot", 2};
constexpr ButtonPicture kSavereplayPictures[SAVEREPLAY_BUTTONS] = {
    kSavereplaySlot, kSavereplaySlot, kSavereplaySlot, kSavereplaySlot, kSavereplaySlot, kSavereplaySlot,
    kSavereplaySlot, kSavereplaySlot, kSavereplaySlot, kSavereplaySlot, kSavereplaySlot, kSavereplaySlot,
    kSavereplaySlot, kSavereplaySlot, kSavereplaySlot, kSavereplaySlot, kSavereplaySlot, kSavereplaySlot};
constexpr ButtonKind kM = {1, 0};
constexpr ButtonKind kSavereplayKinds[SAVEREPLAY_BUTTONS] = {kM, kM, kM, kM, kM, kM, kM, kM, kM,
                                                             kM, kM, kM, kM, kM, kM, kM, kM, kM};
constexpr int32_t kSaveReplayLayout = 11;
constexpr int32_t kSavereplayTitleItem = 180;
constexpr int32_t kBlinkOn = 10, kBlinkOff = 5;
constexpr const char* kEmptySlot = "_";
constexpr char kCaret = '-';

int32_t gSavereplayResults[1] = {-1};
ButtonState gSavereplayStates[SAVEREPLAY_BUTTONS];
int32_t gSavereplayDone = 0;
// The slot whose box tells why its save failed (0 none), until a slot is
// clicked.
int32_t gFaultSlot = 0;

void SlotCaption(int32_t slot) {
    const char* label = ReplaySlotsScan(slot);
    std::snprintf(SaveReplayText.Text[slot], BOX3D_TEXT_BYTES, "%s", label && label[0] ? label : kEmptySlot);
}

void SavereplayCaptions(SceneFrame* root) {
    std::memset(&SaveReplayText, 0, sizeof SaveReplayText);
    Box3DSetMenuText(&SaveReplayText, 0, kSavereplayTitleItem);
    for (int32_t k = 1; k <= SAVEREPLAY_SLOTS; ++k) SlotCaption(k);
    for (int32_t& a : SaveReplayText.Align) a = 1;
    SaveReplayText.Count = SAVEREPLAY_SLOTS + 1;
    Box3DScreenKind = kSaveReplayLayout;
    BuildBoxString3D(root, SAVEREPLAY_SLOTS);
}

// The slot's box: the name, and the caret after it while it shows. The caret
// is a flag of its own, so a typed "-" is never taken for it.
static_assert(REPLAY_NAME_MAX + 1 < BOX3D_TEXT_BYTES, "a whole name and its caret fit a box");
void ShowName() {
    SaveReplayEdit& e = SaveReplayNaming;
    std::snprintf(SaveReplayText.Text[e.Slot], BOX3D_TEXT_BYTES, "%.*s%s", int(REPLAY_NAME_MAX), e.Name,
                  e.Caret ? "-" : "");
}

void StartNaming(int32_t slot) {
    if (gFaultSlot) SlotCaption(gFaultSlot);
    gFaultSlot = 0;
    SaveReplayEdit& e = SaveReplayNaming;
    e = SaveReplayEdit{};
    e.Editing = 1;
    e.Slot = slot;
    e.Caret = 1;
    std::memcpy(e.Backup, SaveReplayText.Text[slot], sizeof e.Backup);
    ShowName();
}

void StopNaming(bool restore) {
    SaveReplayEdit& e = SaveReplayNaming;
    if (restore) std::memcpy(SaveReplayText.Text[e.Slot], e.Backup, sizeof e.Backup);
    e.Editing = 0;
}

// A name takes exactly what the 3D alphabet draws, and spaces: a character
// the alphabet lacks would show as a blank in the slot.
bool Accepted(uint8_t c) { return c == ' ' || Alphabet3DIndex(c, GlyphMapFile) > 0; }

// The key is taken: held, it counts again only after its release.
void Consume(TotInputData& in) {
    in.Char = in.Key = 0;
    LocalInputLatchChannel(SaveReplayTextChannel, INPUT_MODE_TEXT);
}

// One step of the naming: Escape cancels it, the caret blinks, a typed
// character goes before the caret, Backspace takes the last one back, and
// Return with a name saves the replay.
void Naming(int32_t back) {
    SaveReplayEdit& e = SaveReplayNaming;
    if (back) {
        StopNaming(true);
        return;
    }
    e.Caret = BlinkStep();
    const int32_t ch = SaveReplayTextChannel;
    if (ch >= 0 && ch < TotInputChannelCount() && TotInputCurrent) {
        TotInputData& in = TotInputCurrent[ch];
        if (in.Char) {
            uint8_t c = in.Char;
            if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
            if (Accepted(c) && e.Length < REPLAY_NAME_MAX) {
                e.Name[e.Length++] = char(c);
                e.Name[e.Length] = 0;
            }
            Consume(in);
        } else if (in.Key == SAVEREPLAY_KEY_BACKSPACE) {
            if (e.Length > 0) e.Name[--e.Length] = 0;
            Consume(in);
        } else if (in.Key == SAVEREPLAY_KEY_RETURN && e.Length > 0) {
            Consume(in);
            e.Caret = 0;
            if (!ReplaySave(e.Slot, e.Name)) {
                // The slot keeps its file; its box says why, and the screen
                // stays for another slot or Back.
                std::snprintf(SaveReplayText.Text[e.Slot], BOX3D_TEXT_BYTES, "%s", SaveFault().c_str());
                gFaultSlot = e.Slot;
                StopNaming(false);
                return;
            }
            ShowName();
            StopNaming(false);
            gSavereplayDone = 1;
            return;
        }
    }
    ShowName();
}

void Load() {
    Menu3dScreenLoad(&SaveReplayScreen);
    std::memset(gSavereplayStates, 0, sizeof gSavereplayStates);
    for (int32_t& e : SaveReplayEnabled) e = 1;
    BlinkStop();
    BlinkStart(kBlinkOn, kBlinkOff);
    SaveReplayTextChannel = SetKeyboardTextMode(0);
    SaveReplayNaming = SaveReplayEdit{};
    gFaultSlot = 0;
}

}  // namespace

Menu3dScreen SaveReplayScreen = {"Save_Replay.AGT",
                                 SAVEREPLAY_BUTTONS,
                                 kSavereplayNames,
                                 kSavereplayPictures,
                                 1,
                                 SavereplayCaptions,
                                 &SaveReplayText,
                                 0,
                                 nullptr,
                                 {},
                                 {},
                                 gSavereplayResults,
                                 SaveReplayEnabled};
ScreenRecord ScreenSaveReplay = {-1, SaveReplayRun, SaveReplayEnter, nullptr, nullptr, SaveReplayLeave};

void SaveReplayRun() {
    const int32_t back = InputMenuBackPressed();
    // Escape while naming cancels the name only; otherwise it leaves.
    if (SaveReplayNaming.Editing) Naming(back);
    else if (back) gSavereplayDone = 1;
    const bool pointer = !SaveReplayNaming.Editing;
    SceneMenuFrameBegin();
    SceneRenderRoot();
    SceneMenuClear();
    Menu3dScreenDraw(&SaveReplayScreen, pointer);
    Menu3dProcessButtons(gSavereplayResults, gSavereplayStates, kSavereplayKinds);
    SceneMenuRender();
    const int32_t b = gSavereplayResults[0];
    if (b >= 0 && SaveReplayEnabled[b] && !SaveReplayNaming.Editing && !gSavereplayDone) {
        if (b < SAVEREPLAY_SLOTS) StartNaming(b + 1);
        else gSavereplayDone = 1;
    }
    if (gSavereplayDone) {
        gSavereplayDone = 0;
        ScreenPop(nullptr);
        ReplayMenuLoad();
    }
}

void SaveReplayEnter() {
    gSavereplayDone = 0;
    Load();
}

void SaveReplayLeave() {
    gSavereplayDone = 0;
    SaveReplayNaming = SaveReplayEdit{};
    // The keyboard reads as the other 3D menus read it again.
    if (SaveReplayTextChannel >= 0 && SaveReplayTextChannel < TotInputChannelCount())
        TotInputSetChannelMode(SaveReplayTextChannel, INPUT_MODE_MENU);
}

void SaveReplayReset() {
    SaveReplayNaming = SaveReplayEdit{};
    std::memset(SaveReplayEnabled, 0, sizeof SaveReplayEnabled);
    std::memset(&SaveReplayText, 0, sizeof SaveReplayText);
    std::memset(gSavereplayStates, 0, sizeof gSavereplayStates);
    SaveReplayTextChannel = -1;
    gSavereplayResults[0] = -1;
    gSavereplayDone = 0;
    gFaultSlot = 0;
    SaveReplayScreen.Loaded = 0;
    SaveReplayScreen.Root = nullptr;
}

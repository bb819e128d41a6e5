// The sound options page: five channels with a switch and a volume each,
// and the CD-music choice. Changes are heard at once; leaving asks whether
// they stay.
#include <cstdio>
#include <cstring>

#include "engine/fade.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/menu_page.h"
#include "frontend/menus.h"
#include "sound/Cdplay.h"
#include "sound/sndsuppl.h"
#include "ui2d/load_bitmap2d.h"

namespace {
MenuPage SoundOptionsPage;
// The options as they stood when the page was last loaded. Changes go straight into
// LiveSetup.options, so this copy is what OptionsPageLeave gets to compare with or go back to.
GameOptionBlock SoundOptionsSnapshot;
// Set to 1 on load, on resume and when leaving is asked for. OptionsPageFrame gets its address
// along with SoundOptionsDraw.
int32_t SoundOptionsReload = 0;
char ShownLabel[8] = "";

// Same order as MusicChoiceTable, since one index serves both: the stored value 2 is index 3 and
// reads "TRK1", so a label's number is one below its value.
const char* const kMusicLabels[NUM_MUSIC_CHOICES] = {"DFT",  "RND",  "SHF",  "TRK1", "TRK2",
                                                     "TRK3", "TRK4", "TRK5", "TRK6"};

// The five channels as the page shows them, top to bottom: their actions,
// the record they edit and the row of their value.
struct Channel {
    // The switch's action code is toggle; toggle + 1 lowers the volume and toggle + 2 raises it.
    // The record field indexes options.sound.
    int32_t toggle, record;
    int32_t cy;
};
constexpr Channel kChannels[5] = {{1008, 5, 118}, {1011, 6, 182}, {1014, 1, 246}, {1017, 2, 310}, {1020, 0, 374}};
constexpr int32_t kSwitchX = 250, kSoundOptionsMinusX = 360, kSoundOptionsValueX = 440, kSoundOptionsPlusX = 520,
                  kMusicY = 439;

void DrawVolume(int32_t channel) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", LiveSetup.options.sound[kChannels[channel].record].volume);
    MenuPageValue(SoundOptionsPage, kSoundOptionsValueX, kChannels[channel].cy, text);
}

void DrawLabel() {
    const int32_t i = MusicChoiceIndex(LiveSetup.options.cdMusic);
    std::snprintf(ShownLabel, sizeof ShownLabel, "%s", kMusicLabels[i]);
    MenuPageValue(SoundOptionsPage, kSoundOptionsValueX, kMusicY, ShownLabel);
}

// A switch shows its channel's state: pressed when on. The control keeps
// the state, so the picture it puts back after a hover is the state's too.
void DrawSwitch(int32_t channel, SurfaceInt* surface) {
    // Must match the button rows SoundOptionsLoad hands out, three per channel from 8: channel 2
    // has its switch in 14, its minus in 15 and its plus in 16.
    PushControl& c = SoundOptionsPage.buttons[8 + 3 * channel];
    const int32_t on = LiveSetup.options.sound[kChannels[channel].record].on ? 1 : 0;
    // With nothing to draw on, the state is still stored in the control, so a later draw starts
    // from the right one.
    if (!surface || !surface->p) {
        c.latched = on;
        return;
    }
    PushControlLatch(&c, surface, on);
}

// The first channel drives records 0, 4 and 3 together.
void SetVolume(int32_t record, int32_t volume) {
    // Linked records get the same volume, so the page can show record 0's value for all three.
    const int32_t linked[3] = {0, 4, 3};
    const int32_t n = record == 0 ? 3 : 1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t r = record == 0 ? linked[i] : record;
        LiveSetup.options.sound[r].volume = volume;
        SndGroupSetVolume(uint32_t(LiveSetup.options.sound[r].id), uint32_t(volume));
    }
}

void Toggle(int32_t channel) {
    const int32_t record = kChannels[channel].record;
    if (record == 0) {
        for (int32_t r : {0, 4, 3}) SoundChannelToggle(&LiveSetup.options.sound[r]);
    } else {
        SoundChannelToggle(&LiveSetup.options.sound[record]);
    }
    // Records 5 and 6 also hand the current CD request to CdPlayQueue again after the switch; the
    // other channels leave the CD alone.
    if (record == 5 || record == 6)
        CdPlayQueue(CdPlayRequest.mode, CdPlayRequest.repeat, CdPlayRequest.track, CdPlayRequest.queue,
                    CdPlayRequest.count);
    SurfaceInt render = PageRender();
    // Drawn twice: on the render surface for now, and on the page's background so that a picture
    // restored from there shows the new state too.
    DrawSwitch(channel, &render);
    DrawSwitch(channel, &SoundOptionsPage.background);
}

void SoundOptionsResume() {
    SoundOptionsReload = 1;
    // The 2D graphics must exist before SoundOptionsLoad opens the page and draws its switches.
    if (!DDraw2D) Graph2DInit(MainWnd);
    SoundOptionsLoad();
}
}  // namespace

// Points into the page's own buffer: empty until the first DrawLabel and overwritten by each later
// one.
const char* SoundMusicLabel() { return ShownLabel; }

void SoundSwitchesDraw(const SoundChannelRecord* records, SurfaceInt* surface) {
    (void)records;  // the page's switches show the live block, which records is
    for (int32_t i = 0; i < 5; ++i) DrawSwitch(i, surface);
}

void SoundOptionsDraw() {
    // Clamps the live records themselves, all seven, including 4 and 3, which have no row of their
    // own.
    for (int32_t r : {5, 6, 1, 2, 0, 4, 3}) ValueClamp(&LiveSetup.options.sound[r].volume, 0, 100);
    for (int32_t i = 0; i < 5; ++i) DrawVolume(i);
    DrawLabel();
}

// Sends a volume of 0 to its group as 1 and leaves the record at 0, so the page still shows "0%".
void SoundVolumeFloor(const SoundChannelRecord* records) {
    for (int32_t g : {5, 6, 1, 2, 0, 4, 3}) {
        const int32_t v = records[g].volume == 0 ? 1 : records[g].volume;
        SndGroupSetVolume(uint32_t(g), uint32_t(v));
    }
}

void SoundOptionsLoad() {
    MenuPageOpen(SoundOptionsPage, 25, "back5.ppm", 2);
    OptionsPageToolbarBuild(SoundOptionsPage);
    for (int32_t i = 0; i < 5; ++i) {
        // For i = 4 this gives codes 1020 to 1022 and rows 20 to 22; the music buttons follow on
        // with 1023 and 1024 in rows 23 and 24.
        const int32_t cy = kChannels[i].cy, code = kChannels[i].toggle, row = 8 + 3 * i;
        MenuPageButton(SoundOptionsPage, MenuButton{row, code, 16, 1, 2, kSwitchX, cy, 0});
        MenuPageButton(SoundOptionsPage, MenuButton{row + 1, code + 1, 13, 1, 2, kSoundOptionsMinusX, cy, 0});
        MenuPageButton(SoundOptionsPage, MenuButton{row + 2, code + 2, 12, 1, 2, kSoundOptionsPlusX, cy, 0});
    }
    MenuPageButton(SoundOptionsPage, MenuButton{23, 1023, 13, 1, 2, kSoundOptionsMinusX, kMusicY, 0});
    MenuPageButton(SoundOptionsPage, MenuButton{24, 1024, 12, 1, 2, kSoundOptionsPlusX, kMusicY, 0});
    std::memset(&SoundOptionsSnapshot, 0, sizeof SoundOptionsSnapshot);
    SoundOptionsSnapshot = LiveSetup.options;
    // The values go on the screen once the fade has shown the page.
    SoundOptionsReload = 1;
    SoundSwitchesDraw(LiveSetup.options.sound, &SoundOptionsPage.background);
    MenuPagePointer(SavedPointerPos.x, SavedPointerPos.y);
    MenuPageReset(SoundOptionsPage, 500.0f);
}

void SoundOptionsAction(int32_t code) {
    // The shared toolbar sees each code first; what it handles goes no further.
    if (OptionsPageToolbar(SoundOptionsPage, code)) return;
    switch (code) {
    case 1005:
    case 1006:
        SoundOptionsReload = 1;
        OptionsPageLeave(SoundOptionsPage, SoundOptionsSnapshot, code, true);
        return;
    case 1007: {
        // The defaults come first because the switches, group volumes and values below are all
        // taken from the live block.
        SoundOptionDefaults();
        SurfaceInt render = PageRender();
        SoundSwitchesDraw(LiveSetup.options.sound, &render);
        SoundSwitchesDraw(LiveSetup.options.sound, &SoundOptionsPage.background);
        SoundVolumeFloor(LiveSetup.options.sound);
        SoundOptionsDraw();
        return;
    }
    case 1023:
    case 1024: {
        // The index may step out of range here, as MusicChoiceValue clamps it: minus at index 0
        // gives -1, which becomes 0 again, so the choice stops at either end instead of wrapping.
        int32_t i = MusicChoiceIndex(LiveSetup.options.cdMusic) + (code == 1023 ? -1 : 1);
        LiveSetup.options.cdMusic = MusicChoiceValue(&i);
        DrawLabel();
        return;
    }
    default: break;
    }
    for (int32_t i = 0; i < 5; ++i) {
        // Code 1018 gives d = 1 at channel 3 (1018 - 1017), so record 2 goes down by one. Codes
        // that fit no channel fall through the loop without effect.
        const int32_t d = code - kChannels[i].toggle;
        if (d < 0 || d > 2) continue;
        if (d == 0) {
            Toggle(i);
        } else {
            int32_t v = LiveSetup.options.sound[kChannels[i].record].volume + (d == 1 ? -1 : 1);
            // Clamped before it is stored and sent: plus at 100 makes 101, which goes back to 100.
            ValueClamp(&v, 0, 100);
            SetVolume(kChannels[i].record, v);
            DrawVolume(i);
        }
        return;
    }
}

void SoundOptionsFrame() {
    OptionsPageFrame(SoundOptionsPage, &SoundOptionsReload, SoundOptionsDraw, SoundOptionsAction);
}

ScreenRecord SoundOptionsScreen = {-1, SoundOptionsFrame, SoundOptionsLoad, nullptr, SoundOptionsResume, nullptr};

// Clears only the page's own state; the live options and the sound groups stay as they are.
void SoundOptionsReset() {
    MenuPageClear(SoundOptionsPage);
    std::memset(&SoundOptionsSnapshot, 0, sizeof SoundOptionsSnapshot);
    SoundOptionsReload = 0;
    ShownLabel[0] = 0;
}

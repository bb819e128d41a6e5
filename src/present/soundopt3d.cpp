// The 3D sound options: every press changes the live option block and the
// sound groups at once; leaving compares the block with its entry copy to
// know whether to ask.
#include "present/soundopt3d.h"

#include <cstdio>
#include <cstring>

#include "engine/fade.h"
#include "engine/gint.h"
#include "input/Totinput.h"
#include "platform/mmsystem.h"
#include "present/confirm3d.h"
#include "present/confirm3d_internal.h"
#include "present/overlay_util.h"
#include "present/soundopt3d_internal.h"
#include "present/write_3d_util_internal.h"
#include "rules/crowd.h"
#include "sound/Cdplay.h"
#include "sound/sndsuppl.h"
#include "ui2d/menu_util.h"

// 1 where a button reacts.
static int32_t SoundOpt3dEnabled[SOUNDOPT3D_BUTTONS];
// Enter takes this copy and Resume leaves it alone, so coming back from the confirmation still
// compares against the block as first entered.
static GameOptionBlock SoundOpt3dEntry;
TextBox3D SoundOpt3dText;

namespace {

// The order must match the button indices in soundopt3d.h, because Press decodes the index by
// arithmetic: 0 to 14 are switch, down, up for each row, 15 and 16 the music arrows, 17 to 19
// Back, OK and Reset.
const char* const kSoundopt3dNames[SOUNDOPT3D_BUTTONS] = {
    "PushS0_01", "DownS0_01", "UpS0_01",   "PushS0_02", "DownS0_02", "UpS0_02",   "PushS0_03",
    "DownS0_03", "UpS0_03",   "PushS0_04", "DownS0_04", "UpS0_04",   "PushS0_05", "DownS0_05",
    "UpS0_05",   "DownS0_06", "UpS0_06",   "BackS0",    "OkS0",      "ResetS0"};
constexpr ButtonPicture kOn = {"_osdon", 2};
constexpr ButtonPicture kSoundopt3dPictures[SOUNDOPT3D_BUTTONS] = {kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn,
                                                                   kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn};
constexpr ButtonKind kSoundopt3dM = {1, 0};
constexpr ButtonKind kSoundopt3dKinds[SOUNDOPT3D_BUTTONS] = {
    kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM,
    kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM,
    kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM, kSoundopt3dM};
constexpr int32_t kSoundopt3dRows = 5;
// The record each row edits; row 5's record 0 drives groups 0, 3 and 4.
constexpr int32_t kRowRecord[kSoundopt3dRows] = {5, 6, 1, 2, 0};
constexpr int32_t kCdRecord = 6, kCrowdRecord = 2;
// Index into the layout kinds of write_3d_util.cpp; entry 7 names the frames "TitleSoundOption"
// and "RowS0_".
constexpr int32_t kSoundLayout = 7;
constexpr const char* kMusicNames[NUM_MUSIC_CHOICES] = {"DFT",  "RND",  "SHF",  "TRK1", "TRK2",
                                                        "TRK3", "TRK4", "TRK5", "TRK6"};
constexpr float kSoundopt3dFadeMs = 500.0f;

// Holds the button the menu reports for the frame; negative means none, which Run takes as a
// release.
int32_t gSoundopt3dResults[1] = {-1};
ButtonState gSoundopt3dStates[SOUNDOPT3D_BUTTONS];
// Cleared by a switch, Reset or leaving, and set again on release, so one long press cannot fire
// those twice. The arrows leave it set and repeat by time instead.
int32_t gArmed = 1;
// The arrow held since the last release (-1 none) and when it last stepped.
int32_t gHeld = -1;
uint32_t gStepTime = 0;
int32_t gBackRequest = 0;
// 0 while the page is in use, 1 while the fade-out runs, 2 once the screen has been popped. Each
// stage is entered from the one before, so the fade and the pop happen once per visit.
int32_t gSoundopt3dFadeStage = 0;

// Clamps every record in the block, not just the five that have a row.
void ClampVolumes() {
    for (SoundChannelRecord& r : LiveSetup.options.sound) ValueClamp(&r.volume, 0, 100);
}

void Values() {
    ClampVolumes();
    // Even boxes hold the values: row 0 writes box 2 and row 4 writes box 10. Box 12 below is the
    // music choice.
    for (int32_t r = 0; r < kSoundopt3dRows; ++r)
        std::snprintf(SoundOpt3dText.Text[2 * r + 2], BOX3D_TEXT_BYTES, "%d%%",
                      int(LiveSetup.options.sound[kRowRecord[r]].volume));
    std::snprintf(SoundOpt3dText.Text[12], BOX3D_TEXT_BYTES, "%s",
                  kMusicNames[MusicChoiceIndex(LiveSetup.options.cdMusic)]);
}

void Soundopt3dCaptions(SceneFrame* root) {
    std::memset(&SoundOpt3dText, 0, sizeof SoundOpt3dText);
    Box3DSetMenuText(&SoundOpt3dText, 0, 55);
    // The loop runs one past the volume rows to label the music row too: r = 5 fills box 11 with
    // menu text 25.
    for (int32_t r = 0; r <= kSoundopt3dRows; ++r) Box3DSetMenuText(&SoundOpt3dText, 2 * r + 1, 20 + r);
    for (int32_t& a : SoundOpt3dText.Align) a = 1;
    // Boxes 0 to 12: the title, then six pairs of label and value. The layout call below takes 12
    // because it counts rows without the title.
    SoundOpt3dText.Count = 13;
    Values();
    // Must be set before BuildBoxString3D, which picks the frame names and fonts from it.
    Box3DScreenKind = kSoundLayout;
    BuildBoxString3D(root, 12);
}

// A record and the sound group it drives share the same number, so one index serves both.
void Soundopt3dApply(int32_t record) {
    SndGroupSetVolume(uint32_t(record), uint32_t(LiveSetup.options.sound[record].volume));
}

void Step(int32_t row, int32_t delta) {
    SoundChannelRecord* s = LiveSetup.options.sound;
    const int32_t rec = kRowRecord[row];
    // Stepping first and clamping after makes the ends stick: 100 + 1 becomes 101 and then 100
    // again.
    s[rec].volume += delta;
    ValueClamp(&s[rec].volume, 0, 100);
    Soundopt3dApply(rec);
    // Row 4 stands for three groups, so its volume is copied to records 3 and 4 and applied to
    // each; otherwise they would drift from the figure shown.
    if (rec == 0) {
        s[4].volume = s[3].volume = s[0].volume;
        Soundopt3dApply(4);
        Soundopt3dApply(3);
    }
}

// Issues the CD request again with its own current fields, so a change made to the request
// beforehand takes effect now.
void Requeue() {
    CdPlayQueue(CdPlayRequest.mode, CdPlayRequest.repeat, CdPlayRequest.track, CdPlayRequest.queue,
                CdPlayRequest.count);
}

void Toggle(int32_t row) {
    SoundChannelRecord* s = LiveSetup.options.sound;
    const int32_t rec = kRowRecord[row];
    if (rec == 0) {
        SoundChannelToggle(&s[0]);
        SoundChannelToggle(&s[4]);
        SoundChannelToggle(&s[3]);
    } else {
        SoundChannelToggle(&s[rec]);
        // These two switches bear on what the CD should be playing, so the request is issued again
        // whichever way they were turned.
        if (rec == 5 || rec == kCdRecord) Requeue();
        if (rec == kCrowdRecord && s[rec].on) CrowdSoundInit();
    }
}

// The CD request from the live choice, keeping the track it plays now.
void SelectMusic() { CdMusicSelect(CdPlayRequest.track); }

void Music(int32_t delta) {
    const int32_t before = LiveSetup.options.cdMusic;
    // MusicChoiceValue takes the index by address, so the test at the end of this function reads
    // the index as that call leaves it, not the plain sum.
    int32_t index = MusicChoiceIndex(before) + delta;
    LiveSetup.options.cdMusic = MusicChoiceValue(&index);
    SelectMusic();
    // Going down, the music is queued again if the stored choice really changed; going up, if the
    // index did not end at 0. SelectMusic has to come first, since Requeue sends whatever the
    // request holds.
    if (delta < 0 ? LiveSetup.options.cdMusic != before : index != 0) Requeue();
}

// Back and OK: leave at once when nothing changed, else ask.
void Leave(int32_t action) {
    gArmed = 0;
    SelectMusic();
    // Any differing byte in the whole option block counts as a change, not just the sound
    // settings.
    if (std::memcmp(&LiveSetup.options, &SoundOpt3dEntry, sizeof LiveSetup.options) == 0) {
        gBackRequest = 1;
        return;
    }
    // The restore block is needed for a discard alone. It and the action are set before the push,
    // so they are in place when the confirmation opens.
    if (action == CONFIRM3D_DISCARD) Confirm3dRestoreBlock = SoundOpt3dEntry;
    Confirm3dAction = action;
    ScreenPush(&ScreenConfirm3d);
}

void Press(int32_t b) {
    if (b < kSoundopt3dRows * 3) {
        // Button 7 gives row 2 and kind 1, a step down on row 2, which edits record 1.
        const int32_t row = b / 3, kind = b % 3;
        if (kind == 0) {
            Toggle(row);
            gArmed = 0;
        } else {
            Step(row, kind == 1 ? -1 : 1);
        }
        return;
    }
    switch (b) {
    case SOUNDOPT3D_MUSIC_DOWN: Music(-1); break;
    case SOUNDOPT3D_MUSIC_UP: Music(1); break;
    case SOUNDOPT3D_BACK: Leave(CONFIRM3D_DISCARD); break;
    case SOUNDOPT3D_OK: Leave(CONFIRM3D_SAVE); break;
    case SOUNDOPT3D_RESET:
        SoundOptionDefaults();
        // The defaults are heard at once, as every other change is.
        SoundOptionApply(LiveSetup.options.sound);
        gArmed = 0;
        SelectMusic();
        Requeue();
        break;
    default: break;
    }
}

}  // namespace

// The results and enabled arrays are handed over by address, so what SoundOpt3dButtonStates writes
// is what the menu sees.
Menu3dScreen SoundOpt3dScreen = {"SndOpt3d.agt",
                                 SOUNDOPT3D_BUTTONS,
                                 kSoundopt3dNames,
                                 kSoundopt3dPictures,
                                 1,
                                 Soundopt3dCaptions,
                                 &SoundOpt3dText,
                                 0,
                                 nullptr,
                                 {},
                                 {},
                                 gSoundopt3dResults,
                                 SoundOpt3dEnabled};
ScreenRecord ScreenSoundOpt3d = {-1, SoundOpt3dRun, SoundOpt3dEnter, nullptr, SoundOpt3dResume, SoundOpt3dLeave};

void SoundOpt3dButtonStates() {
    for (int32_t r = 0; r < kSoundopt3dRows; ++r) {
        const int32_t on = LiveSetup.options.sound[kRowRecord[r]].on ? 1 : 0;
        // Picture frame 0 shows a switch that is on, frame 1 one that is off. The switch itself
        // stays enabled so that it can be turned back on; just the row's arrows follow its state.
        Menu3dSetStateFrame(3 * r, on ? 0 : 1);
        SoundOpt3dEnabled[3 * r + 1] = SoundOpt3dEnabled[3 * r + 2] = on;
    }
    const int32_t cd = LiveSetup.options.sound[kCdRecord].on ? 1 : 0;
    SoundOpt3dEnabled[SOUNDOPT3D_MUSIC_DOWN] = SoundOpt3dEnabled[SOUNDOPT3D_MUSIC_UP] = cd;
}

void SoundOpt3dEnableAll() {
    for (int32_t& e : SoundOpt3dEnabled) e = 1;
}

void SoundOpt3dApplyVolumes() {
    for (int32_t g : {5, 6, 1, 0, 4, 3}) Soundopt3dApply(g);
}

void SoundOpt3dLoad() {
    Menu3dScreenLoad(&SoundOpt3dScreen);
    std::memset(gSoundopt3dStates, 0, sizeof gSoundopt3dStates);
    // Enabling everything first matters: the next call writes the arrows alone, so the switches,
    // Back, OK and Reset get their 1 here.
    SoundOpt3dEnableAll();
    SoundOpt3dButtonStates();
}

void SoundOpt3dRun() {
    if (InputMenuBackPressed()) gBackRequest = 1;
    SceneMenuFrameBegin();
    SceneRenderRoot();
    SceneMenuClear();
    Values();
    Menu3dScreenDraw(&SoundOpt3dScreen);
    Menu3dProcessButtons(gSoundopt3dResults, gSoundopt3dStates, kSoundopt3dKinds);
    SoundOpt3dButtonStates();
    SceneMenuRender();
    // A press steps once and, held on, again at the 2D pages' pace: a step
    // on every frame held would make a click at 60 frames a second several.
    const int32_t b = gSoundopt3dResults[0];
    // The unsigned difference taken from this stays right when the millisecond counter wraps past
    // its 32-bit end.
    const uint32_t now = timeGetTime();
    if (b < 0) {
        gArmed = 1;
        gHeld = -1;
        // Space or Enter, with no button held: OK.
        if (!gBackRequest && InputMenuOwnerConfirm()) Leave(CONFIRM3D_SAVE);
    } else if (gArmed && SoundOpt3dEnabled[b] && (b != gHeld || now - gStepTime >= MENU_REPEAT_MS)) {
        gHeld = b;
        gStepTime = now;
        Press(b);
        SoundOpt3dButtonStates();
        Values();
    }
    // Reached by the back key or by Leave finding nothing changed. Music is queued again if the
    // choice differs from the entry copy.
    if (gBackRequest && gSoundopt3dFadeStage == 0) {
        FadeOutStart(kSoundopt3dFadeMs);
        gSoundopt3dFadeStage = 1;
        if (LiveSetup.options.cdMusic != SoundOpt3dEntry.cdMusic) Requeue();
    } else if (gSoundopt3dFadeStage == 1 && FadeOutDone()) {
        // Moving to stage 2 before the pop keeps a later frame from popping a second screen.
        gSoundopt3dFadeStage = 2;
        ScreenPop(nullptr);
    }
}

void SoundOpt3dEnter() {
    FadeInStart(kSoundopt3dFadeMs);
    gArmed = 1;
    gHeld = -1;
    gBackRequest = gSoundopt3dFadeStage = 0;
    // Taken before anything on the page can edit the live block, since Leave depends on it.
    SoundOpt3dEntry = LiveSetup.options;
    SoundOpt3dLoad();
}

// Same as entering, except that no fade starts and the entry copy is kept.
void SoundOpt3dResume() {
    gArmed = 1;
    gHeld = -1;
    gBackRequest = gSoundopt3dFadeStage = 0;
    SoundOpt3dLoad();
}

void SoundOpt3dLeave() { FadeInStart(kSoundopt3dFadeMs); }

void SoundOpt3dReset() {
    std::memset(SoundOpt3dEnabled, 0, sizeof SoundOpt3dEnabled);
    std::memset(&SoundOpt3dEntry, 0, sizeof SoundOpt3dEntry);
    std::memset(&SoundOpt3dText, 0, sizeof SoundOpt3dText);
    std::memset(gSoundopt3dStates, 0, sizeof gSoundopt3dStates);
    gSoundopt3dResults[0] = -1;
    gArmed = 1;
    gHeld = -1;
    gStepTime = 0;
    gBackRequest = gSoundopt3dFadeStage = 0;
    // Marks the screen as not loaded and forgets its root without freeing it.
    SoundOpt3dScreen.Loaded = 0;
    SoundOpt3dScreen.Root = nullptr;
}

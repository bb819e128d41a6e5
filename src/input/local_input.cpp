/*
 * Holds a LocalChannel and a record for each input source and refreshes the records when
 * LocalInputUpdateAll runs. LocalInputInit opens the devices, sizes both arrays and fills in the
 * kinds; calls that take a channel number need it first, as they check against n_channels. An
 * update runs in a fixed order: the reader for the channel's kind fills the record, latches then
 * hide inputs held since they were taken, and in menu mode the repeat filter thins out held
 * directions. Latch and repeat state lives in the channel, not in the record.
 */
#include "input/local_input.h"

#include <cstdlib>
#include <cstring>

#include "engine/fatal.h"
#include "input/input_internal.h"
#include "input/kbread.h"
#include "platform/mmsystem.h"

LocalChannel* channels = nullptr;
TotInputData* vLocIData = nullptr;
int32_t n_channels = 0;
static RepeatSettingsT RepeatSettings = {1, 100, RepeatTimerMs};

namespace {
void LocalInputCheckChannel(int32_t i_chn) {
    if (!(i_chn >= 0 && i_chn < n_channels))
        FatalError("i_chn>=0 && i_chn<n_channels", __FILE_NAME__, __LINE__, "Fatal Error!", "Range Error");
}

// One keyboard device feeds two channels, one per key layout, which is why n_channels is one more
// than the device count. A keyboard, a mouse and one joystick make three devices and four
// channels: layouts 0 and 1, the mouse, joystick 0.
void LocalChannelsFromDevices() {
    int32_t c = 0;
    InputDeviceInfo kb{};
    LowInputGetDeviceInfo(KbDevIndex, &kb);
    for (int32_t table = 0; table < 2; ++table) {
        LocalChannel& ch = channels[c++];
        ch.Kind = table == 0 ? CHN_KEYBOARD_GAME : CHN_KEYBOARD;
        ch.Buttons = static_cast<int32_t>(kb.Buttons);
        ch.DevIndex = table;
    }
    if (MouseDevIndex >= 0) {
        InputDeviceInfo m{};
        LowInputGetDeviceInfo(MouseDevIndex, &m);
        LocalChannel& ch = channels[c++];
        ch.Kind = CHN_MOUSE;
        ch.Buttons = static_cast<int32_t>(m.Buttons);
        ch.DevIndex = 0;
    }
    for (int32_t j = 0; j < NJoysticks && c < n_channels; ++j) {
        InputDeviceInfo info{};
        LowInputGetDeviceInfo(JoyFirstIndex + j, &info);
        LocalChannel& ch = channels[c++];
        ch.Kind = info.Gamepad ? CHN_GAMEPAD : CHN_JOYSTICK;
        ch.Buttons = static_cast<int32_t>(info.Buttons);
        ch.DevIndex = j;
    }
    for (int32_t i = 0; i < n_channels; ++i) {
        channels[i].PrevKind = channels[i].Kind;
        channels[i].DevFlag = 1;
        channels[i].DevFlagPrev = 0;
        channels[i].Spare = 0;
    }
    MouseSetParams(20, 1);
}

void ReadByKind(int32_t i_chn, TotInputData* record) {
    switch (channels[i_chn].Kind) {
    case CHN_KEYBOARD:
    case CHN_KEYBOARD_GAME: KeyboardChannelRead(i_chn, record); break;
    case CHN_MOUSE: MouseChannelRead(i_chn, record); break;
    case CHN_GAMEPAD:
    case CHN_JOYSTICK: JoystickChannelRead(i_chn, record); break;
    default: break;
    }
}

// Reports a latched input as 0 while it is held and frees its latch once it
// is released. Answers whether the latch is still set.
bool ApplyAxisLatch(int32_t& latch, int32_t& value) {
    if (!latch) return false;
    if (value != 0) {
        value = 0;
    } else {
        latch = 0;
    }
    return true;
}

// Handles each bit on its own: with latches on bits 0 and 2 and bits = 0x01, bit 0 is hidden and
// stays latched, while bit 2 is up and loses its latch.
void ApplyBitLatches(int32_t* latches, uint8_t& bits) {
    for (int i = 0; i < 8; ++i) {
        if (!latches[i]) continue;
        if (bits & (1u << i)) bits = static_cast<uint8_t>(bits & ~(1u << i));
        else latches[i] = 0;
    }
}

bool AnyLatch(const LocalChannel& ch) {
    if (ch.LatchX || ch.LatchY) return true;
    for (int i = 0; i < 8; ++i)
        if (ch.LatchAction[i] || ch.LatchFunction[i]) return true;
    return false;
}

void LocalInputApplyLatch(int32_t i_chn, TotInputData* record) {
    LocalChannel& ch = channels[i_chn];
    if (!ch.LatchActive) return;
    // Off until the latches below are handled, so the return on a changed mode leaves the filter
    // switched off.
    ch.LatchActive = 0;
    if (ch.LatchMode != record->Mode) return;  // latches lapse in another mode
    ApplyAxisLatch(ch.LatchX, record->X);
    ApplyAxisLatch(ch.LatchY, record->Y);
    ApplyBitLatches(ch.LatchAction, record->Action);
    ApplyBitLatches(ch.LatchFunction, record->Function);
    // Any latch that was set this read keeps the filter running; a latch
    // freed now is released next read too, which changes nothing.
    ch.LatchActive = 1;
    if (!AnyLatch(ch)) ch.LatchActive = 0;
}

// Reports a direction when it is let go, or at once when it changes straight into another. Reads
// of 0, 1, 1, 0 give 0, 0, 0, 1; reads of 1, -1, 0 give 0, -1, -1.
int32_t RepeatEdge(int32_t v, int32_t& last) {
    if (v != 0) {
        if (v == last) return 0;
        if (last != 0) {
            last = v;
            return v;
        }
        last = v;
        return 0;
    }
    int32_t out = last;
    last = 0;
    return out;
}

// Reports a new direction at once, then again after each delay. With a delay of 100 and a read
// every 16 ms, a hold is reported at 0; the read at 112 finds the time up and sets count to 0, and
// the read at 128 reports again and restarts the timer.
int32_t RepeatTimed(int32_t v, int32_t& last, uint32_t& start, int32_t& count) {
    if (RepeatSettings.Delay == 0) return v;
    if (v == 0) {
        count = 0;
        last = 0;
        return 0;
    }
    if (count == 0 || v != last) {
        last = v;
        RepeatSettings.Timer(&start, &count, 1);
        return v;
    }
    if (RepeatSettings.Timer(&start, &count, 0) >= RepeatSettings.Delay) count = 0;  // again next frame
    return 0;
}

void MenuRepeat(LocalChannel& ch, TotInputData* record) {
    if (RepeatSettings.Mode == 0) {
        record->X = RepeatEdge(record->X, ch.RepLastX);
        record->Y = RepeatEdge(record->Y, ch.RepLastY);
    } else {
        record->X = RepeatTimed(record->X, ch.RepLastX, ch.RepStartX, ch.RepCountX);
        record->Y = RepeatTimed(record->Y, ch.RepLastY, ch.RepStartY, ch.RepCountY);
    }
}
}  // namespace

// The unsigned subtraction stays right when timeGetTime wraps: a start of 0xFFFFFFF0 and a present
// time of 0x10 give 32 ms.
int32_t RepeatTimerMs(uint32_t* start, int32_t* count, int32_t reset) {
    uint32_t now = timeGetTime();
    if (reset) {
        *start = now;
        *count = 1;
        return 1;
    }
    // Timing runs while the count is not 0, so the count never drops to 0
    // while it does.
    uint32_t elapsed = now - *start;
    *count = elapsed == 0 ? 1 : static_cast<int32_t>(elapsed > 0x7FFFFFFFu ? 0x7FFFFFFFu : elapsed);
    return *count;
}

const LocalChannel& LocalChannelAt(int32_t i_chn) {
    LocalInputCheckChannel(i_chn);
    return channels[i_chn];
}

int32_t LocalInputInit(const InputInitParams* params) {
    if (channels) return n_channels;
    JoystickSettings joy = {1000, 50};
    // A failure, which includes a missing keyboard, leaves channels null, so a later call can try
    // again.
    if (!LowInputInit(params, &joy)) return 0;
    n_channels = n_inputDev + 1;
    // The system channel and one per device: never fewer than one.
    const size_t count = size_t(n_channels > 0 ? n_channels : 1);
    channels = static_cast<LocalChannel*>(std::calloc(count, sizeof(LocalChannel)));
    if (!channels) FatalError("channels!=((void *)0)", __FILE_NAME__, __LINE__, "Fatal Error!", "Out Of Memory");
    KbTableInit();
    KeyTableReset();
    LocalChannelsFromDevices();
    for (int32_t i = 0; i < n_channels; ++i) {
        LocalInputResetLatch(i);
        LocalInputResetRepeat(i);
    }
    vLocIData = static_cast<TotInputData*>(std::calloc(count, sizeof(TotInputData)));
    if (!vLocIData) FatalError("vLocIData!=((void *)0)", __FILE_NAME__, __LINE__, "Fatal Error!", "Out Of Memory");
    for (int32_t i = 0; i < n_channels; ++i) {
        TotInputData& r = vLocIData[i];
        r = TotInputData{};
        // The initial PrevMode lets MouseChannelRead recognise a fresh record and put the pointer
        // back where it last stood.
        r.Mode = r.PrevMode = INPUT_MODE_INITIAL;
        r.Char = 'A';
    }
    // The size has to be set before the bounds, which are clamped against it.
    MouseSetScreen(params->ScreenWidth, params->ScreenHeight);
    MouseSetBounds(0, 0, params->ScreenWidth - 1, params->ScreenHeight - 1);
    RepeatSettings = {1, 100, RepeatTimerMs};
    return n_channels;
}

void LocalInputShutdown() {
    std::free(channels);
    std::free(vLocIData);
    channels = nullptr;
    vLocIData = nullptr;
    LowInputShutdown();
    n_channels = 0;
}

// Taking one keyboard snapshot for the whole loop makes the channels agree on which keys are down
// within a frame.
void LocalInputUpdateAll() {
    KbReadFrame();
    for (int32_t i = 0; i < n_channels; ++i) LocalInputUpdateChannel(i, &vLocIData[i]);
    KbReadFrameEnd();
}

void LocalInputUpdateChannel(int32_t i_chn, TotInputData* record) {
    LocalInputCheckChannel(i_chn);
    // A disabled channel keeps its last record, including PrevMode, so a mode change made
    // meanwhile is noticed on the first read after enabling.
    if (!record->Enabled) return;
    // Comes before ReadByKind because the reader overwrites PrevMode. Without it a direction left
    // from an earlier menu could be reported late or hold back a new one.
    if (record->Mode == INPUT_MODE_MENU && record->PrevMode != INPUT_MODE_MENU) LocalInputResetRepeat(i_chn);
    ReadByKind(i_chn, record);
    LocalInputApplyLatch(i_chn, record);
    // Tests the mode again since MouseChannelRead turns menu mode into pointer mode, and a
    // position must not pass through the repeat filter.
    if (record->Mode == INPUT_MODE_MENU) MenuRepeat(channels[i_chn], record);
}

// Makes what is held now count as up until it has been released once. The device is read into a
// scratch copy, so the live record does not change; LocalInputApplyLatch then filters later reads
// made in the same mode.
void LocalInputLatchChannel(int32_t i_chn, uint8_t mode) {
    LocalInputCheckChannel(i_chn);
    LocalChannel& ch = channels[i_chn];
    ch.LatchMode = mode;
    ch.LatchActive = 0;
    TotInputData scratch = vLocIData[i_chn];
    scratch.Mode = mode;
    scratch.Enabled = 1;
    ReadByKind(i_chn, &scratch);
    // A pointer's axes are its position, not a held input: latching them
    // would read the pointer as (0, 0) and move it to the corner.
    const bool position = mode == INPUT_MODE_POINTER;
    ch.LatchX = scratch.X && !position ? -1 : 0;
    ch.LatchY = scratch.Y && !position ? -1 : 0;
    for (int i = 0; i < 8; ++i) {
        ch.LatchAction[i] = (scratch.Action & (1u << i)) ? -1 : 0;
        ch.LatchFunction[i] = (scratch.Function & (1u << i)) ? -1 : 0;
    }
    ch.LatchActive = AnyLatch(ch) ? 1 : 0;
    // Keys read as characters or codes have no latch bits; marking them seen in the key table
    // serves the same purpose.
    if (mode == INPUT_MODE_TEXT || mode == INPUT_MODE_RAWKEY) KeyboardModeEnter(i_chn, mode);
}

void LocalInputLatchAll(uint8_t mode) {
    for (int32_t i = 0; i < n_channels; ++i) LocalInputLatchChannel(i, mode);
}

// Latches what is held and then frees the inputs outside the masks, so a set mask bit means the
// input stays latched. With actionMask = 0x01 and actions 0 and 3 held, action 0 is hidden until
// released and action 3 is reported as usual.
void LocalInputClearBits(int32_t i_chn, int32_t xMask, int32_t yMask, uint8_t actionMask, uint8_t functionMask) {
    LocalInputCheckChannel(i_chn);
    LocalInputLatchChannel(i_chn, vLocIData[i_chn].Mode);
    LocalChannel& ch = channels[i_chn];
    if (ch.LatchActive != 1) return;
    if (xMask == 0) ch.LatchX = 0;
    if (yMask == 0) ch.LatchY = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(actionMask & (1u << i))) ch.LatchAction[i] = 0;
        if (!(functionMask & (1u << i))) ch.LatchFunction[i] = 0;
    }
}

void LocalInputLatchFunction(int32_t i_chn, uint8_t functionMask) {
    LocalInputCheckChannel(i_chn);
    LocalChannel& ch = channels[i_chn];
    const uint8_t mode = vLocIData[i_chn].Mode;
    // Latches taken in another mode lapse at the next read anyway.
    if (ch.LatchActive && ch.LatchMode != mode) LocalInputResetLatch(i_chn);
    ch.LatchMode = mode;
    // No test for being held is needed: the next read of the channel frees the latch of a bit that
    // is up.
    for (int i = 0; i < 8; ++i)
        if (functionMask & (1u << i)) ch.LatchFunction[i] = -1;
    ch.LatchActive = AnyLatch(ch) ? 1 : 0;
}

void LocalInputResetLatch(int32_t i_chn) {
    LocalInputCheckChannel(i_chn);
    LocalChannel& ch = channels[i_chn];
    ch.LatchMode = INPUT_MODE_INITIAL;
    ch.LatchActive = 0;
    ch.LatchX = ch.LatchY = 0;
    std::memset(ch.LatchAction, 0, sizeof ch.LatchAction);
    std::memset(ch.LatchFunction, 0, sizeof ch.LatchFunction);
}

void LocalInputResetRepeat(int32_t i_chn) {
    LocalInputCheckChannel(i_chn);
    LocalChannel& ch = channels[i_chn];
    ch.RepStartX = ch.RepStartY = 0;
    ch.RepCountX = ch.RepCountY = 0;
    ch.RepLastX = ch.RepLastY = 0;
}

// Leaves PrevMode alone, so the next read sees the two differ and handles the change of mode.
void LocalInputSetModeAll(uint8_t mode) {
    for (int32_t i = 0; i < n_channels; ++i) vLocIData[i].Mode = mode;
}

void LocalInputEnable(int32_t i_chn, uint8_t value) {
    LocalInputCheckChannel(i_chn);
    vLocIData[i_chn].Enabled = value;
}

void LocalInputEnableAll(uint8_t value) {
    for (int32_t i = 0; i < n_channels; ++i) vLocIData[i].Enabled = value;
}

void LocalInputSetRepeat(const RepeatSettingsT* settings) {
    RepeatSettings = *settings;
    // RepeatTimed calls the timer without a check, so a null one is replaced here.
    if (!RepeatSettings.Timer) RepeatSettings.Timer = RepeatTimerMs;
}

void LocalInputGetRepeat(RepeatSettingsT* settings) { *settings = RepeatSettings; }

void LocalChannelGetInfo(int32_t i_chn, LocalChannelInfo* info) {
    LocalInputCheckChannel(i_chn);
    const LocalChannel& ch = channels[i_chn];
    *info = LocalChannelInfo{ch.Kind, ch.DevIndex, ch.Buttons, ch.DevFlag, ch.DevFlagPrev};
}

int32_t LocalInputChannelCount() { return n_channels; }

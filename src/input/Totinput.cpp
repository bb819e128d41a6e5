#include "input/Totinput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "engine/fatal.h"
#include "engine/screenshot.h"
#include "engine/setgraph.h"
#include "engine/setgraph2D.h"
#include "input/input_internal.h"
#include "input/kbread.h"
#include "input/local_input.h"
#include "platform/win32.h"

TotInputChannel* vTotInpChn = nullptr;
int32_t nTotChn = 0;
TotInputData* TotInputCurrent = nullptr;
int8_t MenuOwnerChannel = 0;
int32_t ScreenshotEnabled = 0;
uint32_t ScreenshotCounter = 0;

namespace {
struct SavedModes {
    uint8_t* Modes;
    int32_t Saved;
};
SavedModes vSaveMode = {nullptr, 0};

// Only used when other machines contribute channels: the records every
// reader sees and the one-frame delay line.
TotInputData* vCurrIData = nullptr;
TotInputData* vDelayIData = nullptr;
int32_t gDelayLine = 0;
int32_t gMachineId = 0;
int32_t gFirstLocal = 0;
int32_t gLocalCount = 0;

void CheckChannel(int32_t i_chn) {
    if (!(i_chn < nTotChn && i_chn >= 0))
        FatalError("i_chn<nTotChn && i_chn>=0", __FILE_NAME__, __LINE__, "Fatal Error!", "Range Error");
}

bool Remote() { return nTotChn != gLocalCount; }

void FillRows() {
    for (int32_t i = 0; i < gLocalCount; ++i) {
        LocalChannelInfo info{};
        LocalChannelGetInfo(i, &info);
        TotInputChannel& row = vTotInpChn[gFirstLocal + i];
        row = TotInputChannel{info.Kind, info.Buttons, info.DevIndex, info.DevFlag, info.DevFlagPrev, gMachineId, 0};
    }
}

void TotInputCopyLocal() {
    while (RemotePending()) {
    }
    std::memcpy(vCurrIData + gFirstLocal, vLocIData, static_cast<size_t>(gLocalCount) * sizeof(TotInputData));
    RemoteSend(vLocIData, gLocalCount);
}

// The owner of the menus when there is one: a channel that exists.
TotInputData* MenuOwnerRecord() {
    if (MenuOwnerChannel < 0 || MenuOwnerChannel >= nTotChn || !TotInputCurrent) return nullptr;
    return &TotInputCurrent[MenuOwnerChannel];
}

// Every input held now counts again only after release. Each channel is
// latched in the mode it is read in, since a latch taken in another mode
// lapses at the next read.
void ClearAllInOwnModes() {
    for (int32_t i = 0; i < n_channels; ++i) LocalInputLatchChannel(i, vLocIData[i].Mode);
}
}  // namespace

int32_t RemoteMachineId() { return 0; }
int32_t RemoteTotalChannels(int32_t localCount) { return localCount; }
int32_t RemoteFirstLocal() { return 0; }
int32_t RemotePending() { return 0; }
int32_t RemoteWait() { return 0; }
void RemoteConnect() {}
void RemoteSend(const TotInputData*, int32_t) {}

int32_t TotInputInit(int32_t force, const InputInitParams* params) {
    gMachineId = RemoteMachineId();
    if (nTotChn > 0) return nTotChn;
    int32_t local = LocalInputChannelCount();
    if (force || local == 0) local = LocalInputInit(params);
    gLocalCount = local;
    nTotChn = RemoteTotalChannels(local);
    if (nTotChn <= 0) {
        nTotChn = 0;
        return 0;
    }
    vTotInpChn = static_cast<TotInputChannel*>(std::calloc(static_cast<size_t>(nTotChn), sizeof(TotInputChannel)));
    if (!vTotInpChn) FatalError("vTotInpChn!=((void *)0)", __FILE_NAME__, __LINE__, "Fatal Error!", "Out Of Memory");
    vSaveMode.Modes = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(nTotChn), 1));
    if (!vSaveMode.Modes)
        FatalError("vSaveMode!=((void *)0)", __FILE_NAME__, __LINE__, "Fatal Error!", "Out Of Memory");
    if (nTotChn == local) {
        gFirstLocal = 0;
        FillRows();
        TotInputCurrent = vLocIData;
    } else {
        vCurrIData = static_cast<TotInputData*>(std::calloc(static_cast<size_t>(nTotChn), sizeof(TotInputData)));
        vDelayIData = static_cast<TotInputData*>(std::calloc(static_cast<size_t>(nTotChn), sizeof(TotInputData)));
        if (!vCurrIData || !vDelayIData) {
            std::free(vCurrIData);
            std::free(vDelayIData);
            vCurrIData = vDelayIData = nullptr;
            return 0;
        }
        gFirstLocal = RemoteFirstLocal();
        FillRows();
        TotInputCurrent = vCurrIData;
        RemoteConnect();
    }
    vSaveMode.Saved = 0;
    return nTotChn;
}

void TotInputShutdown() {
    std::free(vTotInpChn);
    std::free(vSaveMode.Modes);
    std::free(vCurrIData);
    std::free(vDelayIData);
    vTotInpChn = nullptr;
    vSaveMode = {nullptr, 0};
    vCurrIData = vDelayIData = nullptr;
    TotInputCurrent = nullptr;
    LocalInputShutdown();
    nTotChn = 0;
    gLocalCount = 0;
    gDelayLine = 0;
}

void TotInputUpdate() {
    if (!Remote()) {
        LocalInputUpdateAll();
        return;
    }
    if (gDelayLine) {
        std::swap(vCurrIData, vDelayIData);
        TotInputCurrent = vCurrIData;
    }
    LocalInputUpdateAll();
    TotInputCopyLocal();
    RemoteWait();
}

int32_t TotInputChannelCount() { return nTotChn; }

void TotInputSetChannelMode(int32_t i_chn, uint8_t mode) {
    CheckChannel(i_chn);
    if (TotInputCurrent[i_chn].Mode == mode) return;
    if (vTotInpChn[i_chn].MachineId == gMachineId) vLocIData[i_chn - gFirstLocal].Mode = mode;
    if (Remote()) {
        vCurrIData[i_chn].Mode = mode;
        vDelayIData[i_chn].Mode = mode;
    }
}

void TotInputSetModeAll(uint8_t mode) {
    for (int32_t i = 0; i < nTotChn; ++i) TotInputSetChannelMode(i, mode);
}

void TotInputSaveModes() {
    for (int32_t i = 0; i < nTotChn; ++i) vSaveMode.Modes[i] = TotInputCurrent[i].Mode;
    vSaveMode.Saved = 1;
}

void TotInputRestoreModes() {
    if (!vSaveMode.Saved) return;
    for (int32_t i = 0; i < nTotChn; ++i) TotInputSetChannelMode(i, vSaveMode.Modes[i]);
    vSaveMode.Saved = 0;
}

void TotInputEnable(int32_t i_chn, uint8_t value) {
    CheckChannel(i_chn);
    TotInputCurrent[i_chn].Enabled = value;
}

void TotInputSetData(int32_t i_chn, const TotInputData* record) {
    CheckChannel(i_chn);
    TotInputCurrent[i_chn] = *record;
}

void TotInputClearBits(int32_t i_chn, int32_t xMask, int32_t yMask, uint8_t actionMask, uint8_t functionMask) {
    CheckChannel(i_chn);
    LocalInputClearBits(i_chn - gFirstLocal, xMask, yMask, actionMask, functionMask);
}

void TotInputClearAll(uint8_t mode) { LocalInputLatchAll(mode); }

namespace {
// A function key of the menu owner, taken once: the record cleared and
// every channel latched until its keys are let go.
int32_t OwnerFunction(uint8_t mask) {
    TotInputData* r = MenuOwnerRecord();
    if (!r) return 0;
    if (r->Function & mask) {
        r->Action = r->Function = 0;
        ClearAllInOwnModes();
        return 1;
    }
    return 0;
}
}  // namespace

int32_t InputMenuOwnerAction() { return OwnerFunction(4); }

int32_t InputMenuOwnerConfirm() { return OwnerFunction(4 | 8); }

int32_t InputMenuBackPressed() {
    TotInputData* r = MenuOwnerRecord();
    if (!r) return 0;
    if (r->Function & 2) {
        r->Action = r->Function = 0;
        ClearAllInOwnModes();
        return 1;
    }
    if (r->Action & 1) ClearAllInOwnModes();
    return 0;
}

void InputReadAllForViewer() {
    MenuOwnerChannel = -1;
    for (int32_t i = 0; i < nTotChn; ++i) {
        if (vTotInpChn[i].Kind != CHN_KEYBOARD_GAME) continue;
        TotInputEnable(i, 1);
        TotInputSetChannelMode(i, INPUT_MODE_GAME);
        MenuOwnerChannel = static_cast<int8_t>(i);
    }
}

void InputScreenshotKey() {
    if (!ScreenshotEnabled) return;
    TotInputData* r = MenuOwnerRecord();
    if (!r || !(r->Function & 1)) return;
    IDirectDraw2* ddraw = DDraw2D ? DDraw2D : DDraw3D;
    IDirectDrawSurface* screen = DDraw2D ? Surf2DPrimary : PrimarySurface;
    // Between a closed 2D mode and an open 3D device there is no picture;
    // the key then does nothing rather than end the game with a report.
    if (!screen) return;
    char name[32];
    std::snprintf(name, sizeof name, "sshot%02u.ppm", ScreenshotCounter);
    // A shot the disk could not take whole is said, and play goes on.
    if (const int err = ScreenshotWrite(ddraw, name, screen)) {
        const std::string line = std::string("quenor: ") + name + " could not be written: " + std::strerror(err) + "\n";
        std::fputs(line.c_str(), stderr);
        OutputDebugString(line.c_str());
    }
    // Only the key that took the shot waits for its release; a key pressed
    // as it was let go (Space, Enter) counts as if no shot had been taken.
    const int32_t local = MenuOwnerChannel - gFirstLocal;
    if (local >= 0 && local < gLocalCount) LocalInputLatchFunction(local, 1);
    ++ScreenshotCounter;
}

void InputScreenshotEnable() { ScreenshotEnabled = 1; }
void InputScreenshotDisable() { ScreenshotEnabled = 0; }
void InputResetScreenshotCounter() { ScreenshotCounter = 0; }

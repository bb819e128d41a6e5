// The 3D menu layer: buttons found by frame name, their on and off
// pictures, picking through the engine, the click kinds with their radio
// groups and sounds, the 3D pointer, and the common load and draw of a 3D
// screen.
#include "present/menu3d.h"

#include <cstdio>
#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/fatal.h"
#include "engine/gint.h"
#include "engine/settings.h"
#include "engine/texanim.h"
#include "input/Totinput.h"
#include "present/camangle.h"
#include "present/camangle_internal.h"
#include "present/confirm3d.h"
#include "present/confirm3d_internal.h"
#include "present/devsel.h"
#include "present/devsel_screens_internal.h"
#include "present/hud.h"
#include "present/hud_internal.h"
#include "present/load_time_on_screen_internal.h"
#include "present/loadbarpower3d_internal.h"
#include "present/loadradar_internal.h"
#include "present/loadrep.h"
#include "present/loadrep_internal.h"
#include "present/matchstats.h"
#include "present/matchstats_internal.h"
#include "present/menu3d_internal.h"
#include "present/overlay_util.h"
#include "present/pausemenu.h"
#include "present/pausemenu_internal.h"
#include "present/present.h"
#include "present/present_internal.h"
#include "present/radar.h"
#include "present/savereplay.h"
#include "present/savereplay_internal.h"
#include "present/slider.h"
#include "present/slider_loading_internal.h"
#include "present/soundopt3d.h"
#include "present/soundopt3d_internal.h"
#include "present/timebanner.h"
#include "present/write_3d_util.h"
#include "present/write_3d_util_internal.h"
#include "sound/sndobj.h"
#include "sound/sndscene.h"

Visual* Menu3dButtonVisuals[MAX_MENU3D_BUTTONS];
TexAnimation* Menu3dButtonAnims[MAX_MENU3D_BUTTONS];
int32_t Menu3dButtonCount = 0;
int32_t PointerLoaded = 0;
SceneFrame* PointerModel = nullptr;
int32_t PointerHeld = 0, PointerHit = 0, PointerOnButton = 0;
// The mouse button was already down when the screen showing loaded: that
// press belongs to the screen before (the click that answered, closed or
// opened a screen), so it picks nothing here until it is let go.
static int32_t PointerStalePress = 0;
int32_t ButtonGroupRelease = -1;
// The active set's enabled flags (null: every button can be chosen).
static const int32_t* Menu3dButtonEnabled = nullptr;
// The veil laid over a button that cannot be chosen: a unit square of
// translucent dark, placed over the button's box each time it is drawn.
static SceneFrame* VeilModel = nullptr;
static int32_t VeilLoaded = 0;
int32_t Menu3dPressedButton = -1;
Text3DInstances Menu3dText;
int32_t Menu3dClicks[3] = {0, 0, 0};

namespace {
constexpr float kMenu3dScale = 0.00625f;
constexpr float kPointerDepth = 0.0099f;
constexpr float kMenu3dScreenDepth = 0.8181818f;
// In front of the letters (0.636), behind the pointer.
constexpr float kVeilDepth = 0.6f;
constexpr uint8_t kMouseKind = 3;
constexpr uint8_t kFirstButton = 1;

SceneFrame* FindBelow(SceneFrame* f, const char* name) {
    for (; f; f = f->NextSibling) {
        if (f->Name && std::strcmp(f->Name, name) == 0) return f;
        if (SceneFrame* below = FindBelow(f->FirstChild, name)) return below;
    }
    return nullptr;
}

// The click sounds: sound n of scene 2.
void Click(uint32_t sound) {
    if (sound < 3) ++Menu3dClicks[sound];
    if (SndObject* s = SndScnGetSound(2, sound)) SndPlay(s, 0, nullptr, 100, 0);
}

// Switches off the buttons next to b that share its group, forward and back
// to the first button of another group; b keeps its state.
void ReleaseRun(int32_t b, ButtonState* states, const ButtonKind* kinds) {
    const int32_t group = kinds[b].Group;
    for (int32_t i = b + 1; i < Menu3dButtonCount && kinds[i].Group == group; ++i) states[i].On = 0;
    for (int32_t i = b - 1; i >= 0 && kinds[i].Group == group; --i) states[i].On = 0;
}

bool MouseChannel(int32_t ch) { return ch >= 0 && ch < TotInputChannelCount() && vTotInpChn; }

// The pointer stands for the mouse only while the mouse reads as a pointer:
// on the device screens it plays (game mode) and its axes are no place.
bool PointerActive() {
    return PointerLoaded && PointerModel && MouseChannel(CameraHost.PointerChannel) && TotInputCurrent &&
           TotInputCurrent[CameraHost.PointerChannel].Mode != INPUT_MODE_GAME;
}

int32_t AcquireWithMode(int32_t machine, uint8_t mode) {
    const int32_t n = TotInputChannelCount();
    for (int32_t ch = 0; ch < n && vTotInpChn; ++ch) {
        if (vTotInpChn[ch].MachineId != machine || vTotInpChn[ch].Kind != kMouseKind) continue;
        TotInputEnable(ch, 1);
        TotInputSetChannelMode(ch, mode);
        return ch;
    }
    return n;
}
}  // namespace

SceneFrame* Menu3dFindFrame(SceneFrame* scene, const char* name) {
    if (!name) return nullptr;
    if (scene)
        if (SceneFrame* f = FindBelow(scene->FirstChild, name)) return f;
    return FrameFind(name);
}

void Menu3dFindButtons(int32_t count, const char* const* names, Visual** visuals, SceneFrame* scene) {
    for (int32_t i = 0; i < count; ++i) {
        SceneFrame* f = Menu3dFindFrame(scene, names[i]);
        if (!f || !f->FirstVisual) FatalError("BFr!=NULL", "menu3d", __LINE__, "Can Not Find Button: ", names[i]);
        visuals[i] = f->FirstVisual;
        VisualSetFlag8(visuals[i]);
    }
}

void Menu3dFindStateFrames(int32_t count, const ButtonPicture* pictures, TexAnimation** anims, Visual* const* visuals) {
    for (int32_t i = 0; i < count; ++i) {
        anims[i] = TexAnimationFromFrames(pictures[i].Base, pictures[i].Frames);
        TexAnimationAttach(anims[i], visuals[i]);
    }
}

void Menu3dSetStateFrame(int32_t index, int32_t on) {
    if (index < 0 || index >= Menu3dButtonCount) return;
    TexAnimationSetFrame(Menu3dButtonAnims[index], on ? 1 : 0);
}

int32_t Menu3dPickButton() {
    PointerHit = PointerOnButton = 0;
    if (!PointerHeld) return -1;
    Visual* hit = PickResultTake();
    ButtonGroupRelease = -1;
    if (!hit) return -1;
    PointerHit = 1;
    for (int32_t i = 0; i < Menu3dButtonCount; ++i)
        if (Menu3dButtonVisuals[i] == hit) {
            // A button that cannot be chosen is only something the press
            // landed on, as the plate is.
            if (!Menu3dButtonUsable(i)) return -1;
            PointerOnButton = 1;
            return i;
        }
    return -1;
}

bool Menu3dButtonUsable(int32_t index) { return !Menu3dButtonEnabled || Menu3dButtonEnabled[index] != 0; }

namespace {

// row-vector 4 x 4 product: out = a x b.
void MatrixProduct(const float a[4][4], const float b[4][4], float out[4][4]) {
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int32_t k = 0; k < 4; ++k) sum += a[r][k] * b[k][c];
            out[r][c] = sum;
        }
}

void VeilLoad() {
    if (VeilLoaded) return;
    VeilLoaded = 1;
    VeilModel = ModelLoad("Veil.AGT");
    if (VeilModel) FrameSetOnScreen(VeilModel, 0);
}

// The veil over a button: the unit square stretched over the box of its
// visual, carried through its frame and the frames above it to the screen.
void VeilDraw(const Visual* button) {
    if (!VeilModel || !button || !button->Frame) return;
    const D3DRMBOX& box = button->Box;
    float m[4][4] = {
        {box.max.x - box.min.x, 0, 0, 0}, {0, box.max.y - box.min.y, 0, 0}, {0, 0, 1, 0}, {box.min.x, box.min.y, 0, 1}};
    for (const SceneFrame* f = button->Frame; f; f = f->Parent) {
        float next[4][4];
        MatrixProduct(m, f->Local, next);
        std::memcpy(m, next, sizeof m);
    }
    std::memcpy(VeilModel->Local, m, sizeof m);
    VeilModel->Local[3][2] = kVeilDepth;
    RenderExtraAdd(VeilModel);
    SceneMenuFrameEnd();
}

}  // namespace

void Menu3dVeilRect(float x0, float y0, float x1, float y1, float z) {
    VeilLoad();
    if (!VeilModel) return;
    const float m[4][4] = {{x1 - x0, 0, 0, 0}, {0, y1 - y0, 0, 0}, {0, 0, 1, 0}, {x0, y0, z, 1}};
    std::memcpy(VeilModel->Local, m, sizeof m);
    RenderExtraAdd(VeilModel);
    SceneMenuFrameEnd();
}

int32_t Menu3dProcessButtons(int32_t* results, ButtonState* states, const ButtonKind* kinds) {
    if (!results || !states || !kinds) return 1;
    int32_t picked = -1;
    if (ButtonGroupRelease >= 0) {
        const int32_t b = ButtonGroupRelease;
        ButtonGroupRelease = -1;
        if (b < Menu3dButtonCount) ReleaseRun(b, states, kinds);
        Click(1);
    } else {
        picked = Menu3dPickButton();
    }
    if (picked >= 0) {
        ButtonState& s = states[picked];
        bool changed = false;
        if (kinds[picked].Kind == 0 && !s.Clicked) {
            s.On = !s.On;
            changed = true;
        } else if (!s.On) {
            s.On = 1;
            changed = true;
        }
        s.Clicked = 1;
        if (changed && s.On) {
            ReleaseRun(picked, states, kinds);
            Click(2);
        } else if (changed) {
            Click(1);
        }
    }
    // Every group's entry, up to the highest group of the set.
    int32_t lastGroup = -1;
    for (int32_t i = 0; i < Menu3dButtonCount; ++i)
        if (kinds[i].Group > lastGroup) lastGroup = kinds[i].Group;
    for (int32_t g = 0; g <= lastGroup; ++g) results[g] = -1;
    for (int32_t i = 0; i < Menu3dButtonCount; ++i) {
        if (kinds[i].Kind == 1) states[i].On = i == picked;
        Menu3dSetStateFrame(i, states[i].On);
        if (states[i].On && kinds[i].Group >= 0) results[kinds[i].Group] = i;
    }
    return picked < 0 ? 1 : 0;
}

void PointerLoad(int32_t channel) {
    if (PointerLoaded) return;
    CameraHost.PointerChannel = -1;
    // A channel outside the table (no mouse: the acquire answers the count)
    // loads nothing.
    if (!MouseChannel(channel) || vTotInpChn[channel].Kind != kMouseKind) return;
    CameraHost.PointerChannel = channel;
    PointerLoaded = 1;
    PointerModel = ModelLoad("Pointer.AGT");
    if (!PointerModel) return;
    std::memset(PointerModel->Local, 0, sizeof PointerModel->Local);
    PointerModel->Local[0][0] = PointerModel->Local[1][1] = kMenu3dScale;
    PointerModel->Local[3][2] = kPointerDepth;
    PointerModel->Local[3][3] = 1.0f;
    FrameSetOnScreen(PointerModel, 0);
}

void PointerPlace() {
    PickRequestCancel();
    if (!PointerActive()) return;
    const TotInputData& m = TotInputCurrent[CameraHost.PointerChannel];
    const float w = float(ScreenWidth > 0 ? ScreenWidth : 640), h = float(ScreenHeight > 0 ? ScreenHeight : 480);
    // Both divided by the width, so that the pointer keeps its shape.
    PointerModel->Local[3][0] = 2.0f * float(m.X) / w - 1.0f;
    PointerModel->Local[3][1] = -(2.0f * float(m.Y) - h) / w;
    // A press the screen before began drags nothing either.
    CameraHost.PointerFree = PointerHeld && !PointerHit && !PointerStalePress;
    if (m.Action & kFirstButton) {
        if (!PointerStalePress && (PointerOnButton || !PointerHeld)) PickRequest(m.X, m.Y);
        PointerHeld = 1;
    } else {
        PointerHeld = PointerStalePress = 0;
    }
}

void PointerDraw() {
    if (PointerActive()) RenderExtraAdd(PointerModel);
}

int32_t PointerChannelAcquire(int32_t machine) { return AcquireWithMode(machine, INPUT_MODE_MENU); }

void PointerChannelRelease(int32_t machine) { AcquireWithMode(machine, INPUT_MODE_GAME); }

void Menu3dPointerAndAlphabet() {
    if (!PointerLoaded) PointerLoad(PointerChannelAcquire(0));
    else PointerChannelAcquire(0);
    VeilLoad();
    if (!Alphabet3DLoaded) {
        LoadAlphabet3D();
        Text3DInstantiate(&Menu3dText);
    }
}

void Menu3dScreenLoad(Menu3dScreen* s) {
    if (!s) return;
    ModelLibSession session;
    Menu3dPointerAndAlphabet();
    if (!s->Loaded) {
        s->Loaded = 1;
        s->Root = ModelLoad(s->Model);
        if (!s->Root) FatalError("Menu3DFrame!=NULL", "menu3d", __LINE__, "Can not load 3d screen:", s->Model);
        if (s->Captions) s->Captions(s->Root);
        FrameSetOnScreen(s->Root, 0);
        Menu3dFindButtons(s->Count, s->Names, s->Visuals, s->Root);
        Menu3dFindStateFrames(s->Count, s->Pictures, s->Anims, s->Visuals);
    } else if (s->Captions) {
        s->Captions(s->Root);
    }
    std::memset(s->Root->Local, 0, sizeof s->Root->Local);
    s->Root->Local[0][0] = s->Root->Local[1][1] = s->Root->Local[2][2] = kMenu3dScale;
    s->Root->Local[3][2] = kMenu3dScreenDepth;
    s->Root->Local[3][3] = 1.0f;
    ButtonGroupRelease = -1;
    CameraHost.PointerFree = PointerHeld = 0;
    PointerStalePress = Menu3dPointerButtonDown();
    Menu3dButtonCount = s->Count;
    Menu3dButtonEnabled = s->Enabled;
    for (int32_t i = 0; i < s->Count; ++i) {
        Menu3dButtonVisuals[i] = s->Visuals[i];
        Menu3dButtonAnims[i] = s->Anims[i];
    }
    if (s->Results)
        for (int32_t g = 0; g < s->Groups; ++g) s->Results[g] = -1;
}

bool Menu3dPointerButtonDown() {
    return PointerLoaded && MouseChannel(CameraHost.PointerChannel) && TotInputCurrent &&
           (TotInputCurrent[CameraHost.PointerChannel].Action & kFirstButton) != 0;
}

void Menu3dClearButtons() {
    ButtonGroupRelease = -1;
    CameraHost.PointerFree = PointerHeld = 0;
    Menu3dButtonCount = 0;
    Menu3dButtonEnabled = nullptr;
}

void Menu3dScreenDraw(Menu3dScreen* s, bool withPointer) {
    if (!s || !s->Root) return;
    if (withPointer) PointerPlace();
    RenderExtraAdd(s->Root);
    Text3DDrawBoxes(s->Boxes, &Menu3dText);
    if (s->Enabled)
        for (int32_t i = 0; i < s->Count; ++i)
            if (!s->Enabled[i]) VeilDraw(s->Visuals[i]);
    if (withPointer) PointerDraw();
    SceneMenuFrameEnd();
}

void Menu3dResetAll() {
    PointerLoaded = 0;
    VeilLoaded = 0;
    Alphabet3DLoaded = 0;
    Menu3dButtonCount = 0;
    DevSelResetFlags();
    DevSelSceneLoaded = DevSelScene2Loaded = 0;
    PresentLoaded = 0;
    Banner.HudBarsLoaded = 0;
    RadarLoaded = 0;
    TimeBannerLoaded = 0;
    SliderLoaded = 0;
    PowerBarsLoaded = 0;
    PauseMenuScreen.Loaded = 0;
    MatchStatsLoaded = 0;
    Confirm3dScreen.Loaded = 0;
    SoundOpt3dScreen.Loaded = 0;
    SaveReplayScreen.Loaded = 0;
    ReplayMenuScreen.Loaded = 0;
    ReplayCaptionLoaded = 0;
    CamAngleMenu.Loaded = 0;
}

void Menu3dReset() {
    Menu3dResetAll();
    Text3DReset();
    CameraHost.PointerChannel = -1;
    PointerModel = VeilModel = nullptr;
    Menu3dButtonEnabled = nullptr;
    PointerHeld = PointerHit = PointerOnButton = CameraHost.PointerFree = PointerStalePress = 0;
    ButtonGroupRelease = -1;
    Menu3dPressedButton = -1;
    DevSelSignAnim = nullptr;
    for (int32_t i = 0; i < MAX_MENU3D_BUTTONS; ++i) Menu3dButtonVisuals[i] = nullptr, Menu3dButtonAnims[i] = nullptr;
}

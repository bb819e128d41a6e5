// The layer the 3D screens and overlays share: buttons found by frame name
// that light, latch and click, the 3D pointer that picks them, the common
// load and draw of a 3D screen, and the reset that makes every 3D screen
// load its scene again in a new 3D device.
#pragma once
#include <cstdint>

struct SceneFrame;
struct TexAnimation;
struct TextBox3D;
struct Text3DInstances;
struct Visual;

// A button's click kind (0 toggle, 1 momentary, 2 latch) and radio group.
struct ButtonKind {
    int32_t Kind;
    int32_t Group;
};
// Whether a button has been picked, and whether it is on.
struct ButtonState {
    int32_t Clicked;
    int32_t On;
};
// A button's state picture: two numbered pictures, off and on.
struct ButtonPicture {
    const char* Base;
    int32_t Frames;
};

constexpr int32_t MAX_MENU3D_BUTTONS = 40;

// The pointer: its mouse channel (-1 none), loaded flag and model; the mouse
// button held in the previous frame; the last pick hit something, or a
// button; held on empty space (the free camera drags then). The channel and
// the last are the match's (matchstate/host.h): the free camera reads them.

// A frame of that name below the scene's root, else among all loaded scenes
// (screens share frame names such as "BackS0"); null when none has it.
SceneFrame* Menu3dFindFrame(SceneFrame* scene, const char* name);
// Finds the buttons below the scene's root (else anywhere) and makes them
// pickable; a missing one is the fatal report "Can Not Find Button: ".
void Menu3dFindButtons(int32_t count, const char* const* names, Visual** visuals, SceneFrame* scene = nullptr);
void Menu3dFindStateFrames(int32_t count, const ButtonPicture* pictures, TexAnimation** anims, Visual* const* visuals);
void Menu3dSetStateFrame(int32_t index, int32_t on);
// The active button the last pick hit, or -1 (also for a button that cannot
// be chosen).
int32_t Menu3dPickButton();
// Whether active button index can be chosen.
bool Menu3dButtonUsable(int32_t index);
// One frame of button logic for the active set; 1 when no button was picked.
int32_t Menu3dProcessButtons(int32_t* results, ButtonState* states, const ButtonKind* kinds);

// The veil (translucent dark) over a rectangle of the overlay's plane, x
// across -1..1 and y up, both in widths; drawn in a pass of its own at depth
// z, so that what is drawn after it stands on it. Nothing without the veil.
void Menu3dVeilRect(float x0, float y0, float x1, float y1, float z);

void PointerLoad(int32_t channel);
void PointerPlace();
void PointerDraw();
// This machine's mouse channel made ready for the menus (read mode 3); the
// channel count when there is none. The release puts it back in game mode.
int32_t PointerChannelAcquire(int32_t machine);
void PointerChannelRelease(int32_t machine);
// Clears the loaded flags of the pointer, the alphabet and every 3D screen
// and overlay, so that the next viewer loads them in its own 3D device.
void Menu3dResetAll();

// A 3D screen as the layer loads and draws it: its model, buttons with their
// pictures, caption builder and result entries.
struct Menu3dScreen {
    const char* Model;
    int32_t Count;
    const char* const* Names;
    const ButtonPicture* Pictures;
    int32_t Groups;  // result entries
    void (*Captions)(SceneFrame* root);
    TextBox3D* Boxes;
    // Kept by the layer.
    int32_t Loaded;
    SceneFrame* Root;
    Visual* Visuals[MAX_MENU3D_BUTTONS];
    TexAnimation* Anims[MAX_MENU3D_BUTTONS];
    int32_t* Results;
    // Per button, whether it can be chosen now (null: every button). One
    // that cannot is never picked, lit or clicked, and is drawn dimmed.
    const int32_t* Enabled;
};
// Loads a screen (once per 3D device; its captions each time) and makes its
// buttons, with their enabled flags, the active set.
void Menu3dScreenLoad(Menu3dScreen* screen);
// The pointer's mouse button is down in this frame's input.
bool Menu3dPointerButtonDown();
// A screen without buttons: nothing picked, held or to be released.
void Menu3dClearButtons();
// Pointer, scene, captions, a dark veil over each button that cannot be
// chosen, and the pointer model, then the end of the menu frame; without the
// pointer the pointer is neither moved nor drawn.
void Menu3dScreenDraw(Menu3dScreen* screen, bool withPointer = true);
// What every 3D screen and overlay does first: the pointer and the veil
// loaded (or only the pointer's channel selected) and the 3D alphabet loaded
// with its instances.
void Menu3dPointerAndAlphabet();

void DevSelLoadIcons();

// Back to nothing loaded (tests).
void Menu3dReset();

// What every 2D page of the competitions shares: opening the page over its
// background picture, the toolbar's push controls, the pointer's frame (hit
// test, hover and press machine) and the end of a frame (cursor and flip),
// and text written at a place in a colour.
#pragma once
#include <cstdint>

#include "ui2d/control_rows.h"
#include "ui2d/push_button.h"
#include "ui2d/push_hot.h"
#include "ui2d/write_string2.h"

// The parameter record every control row of these pages points to: the
// sounds of its events {scene, sound}.
extern int32_t (&CompPageSounds)[3][2];

// The pointer of one page: where it is and the control under it.
struct CompPointer {
    MenuPointer pointer;
    HitRecord hit;
};

// Opens the 2D mode when it is not open, puts the channels in menu reading,
// loads the cursor and the background into bg, arms the kind-2 fade on it
// and loads the banks and fonts the pages draw with.
void CompPageOpen(const char* background, SurfaceInt* bg);
// The title text (menu item) centred at (388, 38) of the target.
void CompPageTitle(int32_t item, SurfaceInt* target);
// A push control of picture set `set` at (x, y) in row `row`: kind 0, or 1
// for one that repeats while held; a disabled one never answers.
void CompPushRow(ControlRow* row, PushControl* control, int32_t set, int32_t enabled, int32_t x, int32_t y,
                 int32_t kind, int32_t code, SurfaceInt* target);
// Puts the pointer at SavedPointerPos and clears the hover and press state,
// the hit record and LastMenuAction.
void CompPagePointerReset(CompPointer* p);
// While no fade runs: erases the cursor, reads the pointer, hit-tests the
// rows, tracks the hover and runs the press machine; the code of a control
// released on, else 0.
int32_t CompPageRead(CompPointer* p, ControlRow* rows, int32_t count, TextBox* boxes);
// Unless a quit is being confirmed: the cursor (when no fade runs) and the
// flip.
void CompPagePresent(const CompPointer* p);
// A page that leaves: clears the cursor's saved patch and frees the rows.
void CompPageLeaveRows(ControlRow* rows, int32_t count);
// LastMenuAction and SavedPointerPos of a clicked control.
void CompPageNote(const CompPointer* p, int32_t code, bool storeCode);

// Text in a colour (0-255 each; black by default), centred on (x, y) or
// starting at x, whatever colour the text before it was left in; the text
// colour is black again afterwards.
void CompText(const char* text, int32_t x, int32_t y, bool centred, SurfaceInt* target, uint16_t red = 0,
              uint16_t green = 0, uint16_t blue = 0);
// A title in the large font, white on the title band, centred at (388, 38).
void CompLargeTitle(const char* text, SurfaceInt* target);
// A copy of a name in capitals: the records keep their names as they are.
void CompUpper(const char* name, char* out, int32_t size);
// Copies a rectangle (right and bottom exclusive, cut to the picture) of the
// page's clean background onto the render surface.
void CompRestore(int32_t left, int32_t top, int32_t right, int32_t bottom, SurfaceInt bg);
// The render surface as a page's target.
SurfaceInt CompRender();

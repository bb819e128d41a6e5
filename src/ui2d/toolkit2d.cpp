// What the toolkit does when the 2D mode closes.
#include "ui2d/fade_in_out_2d.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/push_button.h"
#include "ui2d/selectable_area.h"
#include "ui2d/trasparency.h"
#include "ui2d/ui2d.h"

void Toolkit2DRelease() {
    // Banks, fonts and the cursor live outside the page table but are counted in
    // Surf2DTotal: free them before the mode forgets its count.
    FreeMouseCursor();
    FreeBlearSurfaces();
    FreeOpacityMaps();
    AreaFreeBank();
    PushButtonReleaseAll();
    FreeFonts();
    // Stacked pages keep their records and reload them on resume: with their
    // surfaces gone they must load afresh.
    Bitmap2DForgetAll();
    Fade2DSource = nullptr;
}

// The loading bar: stretched to the fraction of the set-up done, each step
// drawn and shown as a whole frame, since the set-up runs in one pass of the
// main loop.
#include "present/slider.h"

#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/gint.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "present/overlay_util.h"
#include "present/slider_loading_internal.h"
#include "present/write_3d_util_internal.h"
#include "ui2d/menu_util.h"

// Loading builds the model and caption once and remembers the bar frame's x scale. Each later
// LoadingSliderSet writes that frame's scale afresh and renders a frame at once, so a load has to
// come first: until then the set returns without drawing.
SceneFrame* SliderModel = nullptr;
SceneFrame* Slider3DFrameAnimation = nullptr;
float SliderScaleAtLoad = 1.0f;
TextBox3D SliderCaption;
int32_t SliderLoaded = 0;

namespace {
constexpr float kSliderLoadingDepth = 0.90909f;
constexpr int32_t kCaptionText = 85;
constexpr int32_t kSliderLayout = 8;
}  // namespace

// Clearing the flag makes the load build model and caption again; LoadingSliderLoad alone would
// only place the model already held.
void LoadingSliderStart() {
    SliderLoaded = 0;
    LoadingSliderLoad();
}

void LoadingSliderLoad() {
    ModelLibSession session;
    Menu3dPointerAndAlphabet();
    if (!SliderLoaded) {
        SliderLoaded = 1;
        SliderModel = ModelLoad("Loading.AGT");
        Slider3DFrameAnimation =
            OverlayFrame("Slider", "Slider3DFrameAnimation!=NULL", "slider_loading", "model strectch not found");
        SliderScaleAtLoad = Slider3DFrameAnimation->Local[0][0];
        std::memset(&SliderCaption, 0, sizeof SliderCaption);
        char text[MENU_TEXT_BYTES];
        MenuText(kCaptionText, 1000, text);
        Box3DSetText(&SliderCaption, 1, text);
        SliderCaption.Align[1] = 1;
        // The count takes in box 0, left blank, as the caption sits in box 1.
        SliderCaption.Count = 2;
        Box3DScreenKind = kSliderLayout;
        BuildBoxString3D(SliderModel, 1);
        FrameSetOnScreen(SliderModel, 0);
    }
    OverlayPlace(SliderModel, kSliderLoadingDepth);
    Menu3dPressedButton = -1;
}

void LoadingSliderSet(float fraction) {
    if (!SliderLoaded || !Slider3DFrameAnimation) return;
    // Written as a negation so that a NaN also ends up at a tenth.
    if (!(fraction >= 0.05f)) fraction = 0.1f;
    else if (fraction >= 1.0f) fraction = 0.9f;
    // Scaled from the value at load, not the current one, so steps don't compound: from 2.0, 0.5
    // gives 1.0 and then 0.7 gives 1.4.
    Slider3DFrameAnimation->Local[0][0] = SliderScaleAtLoad * fraction;
    SceneMenuFrameBegin();
    SceneMenuClear();
    RenderExtraAdd(SliderModel);
    Text3DDrawBoxes(&SliderCaption, &Menu3dText);
    SceneMenuFrameEnd();
    SceneMenuRender();
}

void LoadingSliderReset() {
    SliderLoaded = 0;
    // Only the pointers are dropped; nothing is freed here.
    SliderModel = Slider3DFrameAnimation = nullptr;
    SliderScaleAtLoad = 1.0f;
    std::memset(&SliderCaption, 0, sizeof SliderCaption);
}

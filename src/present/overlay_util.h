// What the match overlays share beyond engine/overlay.h: the caption boxes'
// texts.
#pragma once
#include <cstdint>

#include "engine/overlay.h"

struct SceneFrame;

// Box i of a caption block takes a text, cut to the box's 30 characters.
struct TextBox3D;
void Box3DSetText(TextBox3D* boxes, int32_t i, const char* text);
// Box i takes item n of menu text table 1000.
void Box3DSetMenuText(TextBox3D* boxes, int32_t i, int32_t item);

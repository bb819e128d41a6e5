// The material dictionary: one device material per distinct colour set of a
// scene; the 3D screen fades by rewriting every material with scaled colours.
#pragma once

// Applies a fade level to every material: 0 black, 1 full colour.
void MaterialsFade(float level);

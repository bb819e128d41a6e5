// The material dictionary: one device material per distinct colour set of a
// scene (sets closer than a fixed tolerance share one); the 3D screen fades
// by rewriting every material with scaled colours.
#pragma once
#include <cstdint>

#include "platform/d3d.h"

constexpr int32_t MAXMATERIALS = 100;
// Two colour sets are one material when every value differs by less.
constexpr float MATERIAL_TOLERANCE = 0.04f;

struct MaterialDictEntry {
    D3DMATERIAL Desc;
    D3DMATERIALHANDLE Handle;
    IDirect3DMaterial2* Material;
};

// Set while the player reference model is built: every material made for it
// takes its colour as emissive colour with a black diffuse colour.
extern int32_t MatPlayerRef;

// colour: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7.
D3DMATERIALHANDLE MaterialDictAdd(uint32_t colour, float specR, float specG, float specB, float emisR, float emisG,
                                  float emisB, float power);
void MaterialCreate(D3DMATERIALHANDLE* handle, IDirect3DMaterial2** material, D3DMATERIAL* desc);
// Applies a fade level to every material: 0 black, 1 full colour.
void MaterialsFade(float level);
void MaterialsFreeAll();

// Provisional: the 3D menu layer and its 3D text replace this. The alphabet
// is loaded and its map read as the 3D screens will read them, so the
// overlays' single characters show; the text boxes only keep their layout
// kind (the captions stay the texts their screens stored) and draw nothing;
// there is no pointer; the reset clears every loaded flag; the device signs
// are made for the radar's markers and the power bars' boxes.
#include <cstdio>
#include <cstring>

#include "engine/conv.h"
#include "engine/fatal.h"
#include "engine/settings.h"
#include "engine/texanim.h"
#include "platform/platfile.h"
#include "platform/win32.h"
#include "present/hud.h"
#include "present/menu3d.h"
#include "present/radar.h"
#include "present/slider.h"
#include "present/timebanner.h"
#include "present/write_3d_util.h"

int32_t PointerChannel = -1;
int32_t PointerLoaded = 0;
int32_t Menu3dPressedButton = -1;
TexAnimation* DevSelSignAnim = nullptr;

BoxLayout3D BoxLayouts3D[MAX_NUM_BOX_STRING];
int32_t Box3DScreenKind = 0;
TexAnimation* GlyphTables3D[3] = {nullptr, nullptr, nullptr};
char GlyphMapFile[GLYPH_MAP_ENTRIES];
int32_t GlyphMapCount = 0;
int32_t Alphabet3DLoaded = 0;

namespace {
int32_t gSignsLoaded = 0;

// The glyph map: a count, then the characters one a line; the character read
// n-th (from 0) draws glyph n. Reading stops at the end of the file, after
// count + 1 characters or at the table's end, whichever comes first.
void ReadGlyphMap() {
    std::memset(GlyphMapFile, 0, sizeof GlyphMapFile);
    GlyphMapCount = 0;
    char path[400];
    std::snprintf(path, sizeof path, "%s\\data\\texture_3d\\_oalfa.map", DataRoot);
    FILE* f = PlatFileOpen(path, "r");
    if (!f) {
        OutputDebugString("Mappa file Alphabet 3d not exit\n");
        return;
    }
    const PlatFileGuard closer(f);
    int count = 0;
    if (std::fscanf(f, "%d\n", &count) != 1 || count < 0) {
        OutputDebugString("Mappa file Alphabet 3d without count\n");
        return;
    }
    int32_t n = 0;
    char c = 0;
    while (n <= count && n < GLYPH_MAP_ENTRIES && std::fscanf(f, "%c\n", &c) == 1) GlyphMapFile[n++] = c;
    GlyphMapCount = n;
}
}  // namespace

void LoadAlphabet3D() {
    if (Alphabet3DLoaded) return;
    Alphabet3DLoaded = 1;
    GlyphTables3D[0] = TexAnimationFromFrames("_oalfa", GLYPH_FRAMES);
    ReadGlyphMap();
}

void Text3DInstantiate(Text3DInstances* instances) {
    if (!instances) return;
    instances->Count = 0;
    for (TexAnimation*& t : instances->Inst) t = nullptr;
    if (!GlyphTables3D[0]) return;
    instances->Inst[0] = TexAnimationInstance(GlyphTables3D[0]);
    instances->Count = 1;
}

int32_t Alphabet3DIndex(uint8_t c, const char* table) {
    if (!Alphabet3DLoaded || !table || c == ' ' || c == 0xA7 || c == 0) return 0;
    for (int32_t i = 1; i < GlyphMapCount && i < GLYPH_MAP_ENTRIES; ++i)
        if (uint8_t(table[i]) == c) return i;
    return 0;
}

void BuildBoxString3D(SceneFrame*, int32_t count) {
    if (count >= MAX_NUM_BOX_STRING)
        FatalError("Number_Box_String<MAX_NUM_BOX_STRING", "write_3d_util", __LINE__, "Number max of box string",
                   nullptr);
    std::memset(BoxLayouts3D, 0, sizeof BoxLayouts3D);
}

void Text3DDrawBoxes(const TextBox3D*, const Text3DInstances*) {}

void Text3DReset() {
    Alphabet3DLoaded = 0;
    GlyphTables3D[0] = GlyphTables3D[1] = GlyphTables3D[2] = nullptr;
    std::memset(GlyphMapFile, 0, sizeof GlyphMapFile);
    GlyphMapCount = 0;
    std::memset(BoxLayouts3D, 0, sizeof BoxLayouts3D);
    Box3DScreenKind = 0;
}

int32_t PointerChannelAcquire(int32_t) { return -1; }

void PointerLoad(int32_t) { PointerChannel = -1; }

void DevSelLoadIcons() {
    if (gSignsLoaded && DevSelSignAnim) return;
    gSignsLoaded = 1;
    DevSelSignAnim = TexAnimationFromFrames("_csign", 8);
}

void Menu3dResetAll() {
    PointerLoaded = 0;
    Alphabet3DLoaded = 0;
    gSignsLoaded = 0;
    HudBarsLoaded = 0;
    RadarLoaded = 0;
    TimeBannerLoaded = 0;
    SliderLoaded = 0;
    PowerBarsLoaded = 0;
}

void Menu3dReset() {
    Menu3dResetAll();
    Text3DReset();
    PointerChannel = -1;
    Menu3dPressedButton = -1;
    DevSelSignAnim = nullptr;
}

// The bonus page: the stars a reward has just unlocked, one at a time, each
// with his picture in the television frame and his sheet.
#include "frontend/SuperStar.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/fade.h"
#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "engine/winmain.h"
#include "frontend/frontend_internal.h"
#include "frontend/menu_shared.h"
#include "frontend/options.h"
#include "frontend/page_util.h"
#include "frontend/unlock.h"
#include "ui2d/load_Font.h"
#include "ui2d/load_bitmap2d.h"
#include "ui2d/smack_func.h"

// Sixteen stars of our own, one per star flag; flags 0 and 6 are the two
// keepers (role 162, no skills). Nationalities are team names (124-158).
const StarRow StarTable[NUM_STAR_FLAGS] = {
    {"Aurelio", "Vantaggi", "03/04/1968", "Montecalvo", 142, 162, {0, 0, 0}},
    {"Bram", "Okonkwo-Lind", "17/09/1970", "Haverstad", 126, 160, {168, 169, 0}},
    {"Ciro", "Malaspina", "22/01/1969", "Serrapetra", 142, 160, {169, 171, 175}},
    {"Dario", "Quintela", "08/12/1971", "Porto Alvo", 128, 161, {172, 173, 0}},
    {"Emil", "Sandqvist", "30/06/1967", "Norrvik", 153, 161, {172, 0, 0}},
    {"Florin", "Ardeleanu", "11/11/1972", "Valea Mica", 149, 160, {168, 171, 177}},
    {"Gaston", "Pelletier", "25/02/1966", "Saint-Orens", 137, 162, {0, 0, 0}},
    {"Hiro", "Tanabe", "14/05/1973", "Kawaminato", 143, 160, {170, 175, 0}},
    {"Ivo", "Brezovar", "02/08/1969", "Dolnje Polje", 151, 161, {173, 174, 0}},
    {"Joaquin", "Estrada Vidal", "19/03/1970", "San Telmo", 124, 160, {169, 176, 0}},
    {"Kofi", "Mensah-Aryee", "07/10/1971", "Akwadum", 139, 161, {168, 172, 174}},
    {"Lars", "Hegstad", "28/04/1968", "Fjellby", 146, 161, {174, 0, 0}},
    {"Marek", "Wolanski", "12/07/1972", "Borowiec", 148, 160, {170, 171, 0}},
    {"Nuno", "Carvalhais", "05/01/1974", "Vila Serra", 149, 160, {168, 169, 177}},
    {"Oscar", "Lindqvist", "21/09/1967", "Stromsby", 153, 161, {173, 176, 0}},
    {"Pablo", "Iturralde", "16/06/1970", "Arrizabal", 152, 160, {169, 170, 175}},
};

// The stars film (frame i: star flag i) in the television frame.
static SmackHandle* TelevisionStar = nullptr;
int32_t SuperStarIndex = 0;
// Follows from SuperStarIndex through gList; -1 means there is no star to show.
int32_t SuperStarFlag = -1;

namespace {

constexpr int32_t kRows = 11;
// The film's row follows the button rows, which are numbered by code - 1000 and reach 9.
constexpr int32_t kVideoRow = 10;
constexpr int32_t kStarsVideo = 15;

Page2D gPage;
// Why the reward shown was not saved ("" when it was).
std::string gNotice;
// Star flags as copied from the unlock list when the page loads; the first gCount entries count.
int32_t gList[NUM_STAR_FLAGS];
int32_t gCount = 0;
// Set by the load and cleared by the first frame that runs with no fade in progress.
int32_t gFirstFrame = 0;

// One line of the sheet, left-aligned at x in a colour.
void SheetText(const std::string& text, int32_t x, int32_t y, BlendTint colour, SurfaceInt* target) {
    FillTextSurfaces(&FontSet5, colour);
    TextBox box{};
    ScreenRect out{};
    WriteTextBox(&box, x, y, 0, text.c_str(), &out, target);
    // The tint belongs to the shared font and not to the box, so it is put back to black for
    // whatever is written next.
    FillTextSurfaces(&FontSet5, BlendTint{0, 0, 0, 0});
}

std::string Item(int32_t item) {
    char text[MENU_TEXT_BYTES];
    MenuText(item, 1000, text);
    return text;
}

// The star shown: index wrapped into the list; no star while the list is
// empty (an empty sheet, arrows that do nothing).
void StarTake() {
    if (gCount <= 0) {
        SuperStarIndex = 0;
        SuperStarFlag = -1;
        return;
    }
    // SuperStarAct steps the index past either end without a check and relies on this wrap before
    // gList is read.
    ValueWrap(&SuperStarIndex, 0, gCount - 1);
    SuperStarFlag = gList[SuperStarIndex];
    // A flag beyond StarTable shows an empty sheet instead of reading past the table.
    if (SuperStarFlag < 0 || SuperStarFlag >= NUM_STAR_FLAGS) SuperStarFlag = -1;
}

void StarShow(bool redraw) {
    StarTake();
    // The film is indexed by star flag, not by list position, so the picture matches the row of
    // StarTable. Without a star the frame is left as it is.
    if (SuperStarFlag >= 0) SmackPlayerShowFrameAt(SuperStarFlag, TelevisionStar);
    StarSheetDraw(SuperStarFlag, redraw);
    StarSkillsDraw(SuperStarFlag, redraw);
}

void SuperStarLoad() {
    PageOpen(gPage, "back30.ppm", 2, kRows);
    PageTitle(gPage, 166);
    const PageButtonSpec bar[] = {
        {1000, 1, 1, 0, 0, 67, 118, 90},   {1001, 2, 1, 0, 0, 67, 182, 55},    {1002, 3, 1, 0, 0, 67, 246, 185},
        {1003, 4, 1, 0, 0, 67, 310, 186},  {1004, 5, 1, 0, 0, 67, 375, 58},    {1005, 6, 1, 2, 0, 36, 439, 188},
        {1006, 7, 1, 2, 0, 100, 439, 189}, {1008, 13, 1, 2, 1, 220, 363, 205}, {1009, 12, 1, 2, 1, 296, 363, 206},
    };
    // The row is the code less 1000, so code 1008 lands in row 8; code 1007 is not used and row 7
    // gets no button.
    for (const PageButtonSpec& b : bar) PageButton(gPage, b.code - 1000, b);
    PlayerUseRead();
    UnlockListCopy(gList, &gCount);
    if (gCount > NUM_STAR_FLAGS) gCount = NUM_STAR_FLAGS;
    SurfaceInt render = PageRender();
    ScreenRect rect{258, 221, 0, 0, 0, 0, 0, 0};
    TelevisionStar = SmackPlayerOpenAnim(kStarsVideo, 0, 0, &rect, &render);
    // A missing film is fatal. One that exists but did not open lets the page go on, its row
    // marked -1 instead of 5.
    if (!TelevisionStar && !SmackPlayerAnimExists(kStarsVideo))
        FatalError("TelevisionStar!=NULL", "SuperStar", __LINE__, "File Teams not found", nullptr);
    ControlRow& tv = gPage.rows[kVideoRow];
    tv.object = TelevisionStar;
    tv.kind = TelevisionStar ? 5 : -1;
    tv.code = 5000;
    tv.rect = rect;
    SmackPlayerEnable(TelevisionStar, 1);
    // Starting at 0 means that a resumed page, which loads again, shows the first star and not the
    // one last viewed.
    SuperStarIndex = 0;
    StarTake();
    // With redraw false the text goes into the page's background itself. The first frame has to
    // load that picture again to get rid of it.
    StarSheetDraw(SuperStarFlag, false);
    StarSkillsDraw(SuperStarFlag, false);
    PageReset(gPage, &SavedPointerPos);
    PageClickSound();
    gFirstFrame = 1;
    FadeInStart(500.0f);
    PendingAction = PENDING_NONE;
}

void SuperStarResume() {
    // The 2D device may be gone by the time the page comes back, and the load needs it for its
    // surfaces.
    if (!DDraw2D) Graph2DInit(MainWnd);
    PendingAction = PENDING_NONE;
    SuperStarLoad();
}

void SuperStarFrame() {
    int32_t code = 0;
    // Input and the first redraw wait for the fade to end; until then code stays 0 and the page is
    // merely presented.
    if (FadeState == 0) {
        code = PageInput(gPage);
        if (gFirstFrame) {
            // The load wrote the first star's text into this background. Without a fresh copy,
            // PageRestore would bring that text back under each star chosen later.
            LoadBitmap2D("back30.ppm", &gPage.background, -1);
            // The page's own background carries the words, so every
            // redraw of the sheet keeps them.
            if (!gNotice.empty()) {
                // Between the buttons' column and the page's edge, under
                // the title.
                PageNoticeDraw(gNotice, &gPage.background, 62, 4, 385, 490, 80);
                // The words also go to the surface now on show, because StarShow restores just the
                // sheet and skills areas from the background.
                SurfaceInt render = PageRender();
                PageNoticeDraw(gNotice, &render, 62, 4, 385, 490, 80);
            }
            StarShow(true);
            gFirstFrame = 0;
        }
    }
    if (code) SuperStarAct(code);
    // The action may have left the page, and its resources must not be drawn after that.
    if (CurScreen != &SuperStarScreen) return;
    PageHelp(gPage, 1000, 1009);
    PageFinish(gPage);
}

}  // namespace

void StarSheetDraw(int32_t flag, bool redraw) {
    SurfaceInt target = redraw ? PageRender() : gPage.background;
    // Comes before the flag check, so that an empty list also wipes the previous star's sheet.
    if (redraw) PageRestore(gPage, 360, 96, 608, 340);
    if (flag < 0 || flag >= NUM_STAR_FLAGS) return;
    const StarRow& s = StarTable[flag];
    const BlendTint yellow{255, 255, 0, 0}, black{0, 0, 0, 0}, white{255, 255, 255, 0}, blue{0, 0, 250, 0};
    SheetText(s.firstName, 375, 130, yellow, &target);
    SheetText(s.surname, 375, 148, yellow, &target);
    // Captions and values go in pairs, the value 15 pixels lower and 20 further right: the caption
    // at y 175 has its value at 190, 216 goes with 231 and 257 with 272.
    SheetText(Item(163), 375, 175, black, &target);
    SheetText(Item(164), 375, 216, black, &target);
    SheetText(Item(165), 375, 257, black, &target);
    SheetText(s.birthDate, 395, 190, white, &target);
    SheetText(s.birthPlace, 395, 231, white, &target);
    SheetText(Item(s.nationality), 395, 272, white, &target);
    SheetText(Item(s.role), 375, 305, blue, &target);
}

void StarSkillsDraw(int32_t flag, bool redraw) {
    SurfaceInt target = redraw ? PageRender() : gPage.background;
    // Restored before the flag check, as on the sheet, so skills of the star shown before do not
    // linger.
    if (redraw) PageRestore(gPage, 172, 384, 607, 465);
    if (flag < 0 || flag >= NUM_STAR_FLAGS) return;
    // Each skill slot has its fixed line, 22 pixels apart, and a 0 leaves its line blank. Flag 4,
    // with {172, 0, 0}, writes one line at y 403; the keepers write none.
    const int32_t y[3] = {403, 425, 447};
    for (int32_t k = 0; k < 3; ++k)
        if (StarTable[flag].skills[k])
            SheetText(Item(StarTable[flag].skills[k]), 185, y[k], BlendTint{0, 0, 0, 0}, &target);
}

// Sets LastMenuAction for the codes it handles. The arrows alone leave SavedPointerPos as it was.
void SuperStarAct(int32_t code) {
    switch (code) {
    case 1000:
    case 1001:
    case 1003:
    case 1005:
        // These codes are just recorded here, with the pointer's place; the page stays open.
        LastMenuAction = code;
        SavedPointerPos = {gPage.pointer.x, gPage.pointer.y};
        return;
    case 1004:
        LastMenuAction = code;
        SavedPointerPos = {gPage.pointer.x, gPage.pointer.y};
        PageQuit(gPage, code, &SuperStarScreen);
        // The film's pointer is dropped along with the page; SuperStarLoad opens the film again.
        TelevisionStar = nullptr;
        return;
    case 1006:
        LastMenuAction = code;
        SavedPointerPos = {gPage.pointer.x, gPage.pointer.y};
        // The page is left before the screen stack changes, while gPage is still the current
        // page's.
        PageLeaveByClick(gPage, code);
        TelevisionStar = nullptr;
        // Back to the main menu where it waits on the stack; a page pushed
        // from elsewhere (the tests) goes back to its caller.
        if (ScreenIsStacked(&MainMenuScreen)) ScreenReturnTo(&MainMenuScreen);
        else ScreenPop(nullptr);
        return;
    case 1008:
    case 1009:
        LastMenuAction = code;
        // With no stars the arrows do nothing beyond recording the click.
        if (gCount <= 0) return;
        // 1008 goes forward and 1009 back. The index may leave the list for a moment; StarShow
        // calls StarTake, which wraps it before use.
        SuperStarIndex += code == 1008 ? 1 : -1;
        StarShow(true);
        return;
    default: return;
    }
}

// The text is copied and stays for later visits until it is set again, so a caller with nothing to
// say passes "". It is drawn in the first frame after the fade, and a change after that waits for
// the next load.
void SuperStarNotice(const std::string& text) { gNotice = text; }

ScreenRecord SuperStarScreen = {-1, SuperStarFrame, SuperStarLoad, nullptr, SuperStarResume, nullptr};

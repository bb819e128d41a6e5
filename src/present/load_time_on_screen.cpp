// The score and clock banner: ten character cells rewritten every match
// frame from the period, the score and the period's clock.
#include "present/timebanner.h"

#include <cstdio>
#include <cstring>

#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/texanim.h"
#include "matchstate/match_state.h"
#include "present/load_time_on_screen_internal.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "present/overlay_util.h"
#include "present/write_3d_util_internal.h"
#include "rules/driver.h"
#include "rules/stats.h"

// Turns the match's period, goals and clock into ten characters, and those characters into glyph
// pictures on a banner model. TimeBannerLoad binds each named cell of the model to a glyph
// animation once. TimeBannerShow then has TimeBannerDraw refill TimeBannerText and sets each
// cell's picture from the character at the same index. Showing does nothing until a load has run,
// and TimeBannerReset makes the next load bind again.
static SceneFrame* TimeBannerModel = nullptr;
static SceneFrame* TimeBannerFrames[TIME_BANNER_CHARS];
TexAnimation* TimeBannerGlyphs[TIME_BANNER_CHARS];
TextBox3D TimeBannerText;
int32_t TimeBannerLoaded = 0;

namespace {
constexpr float kDepth = 0.81818f;
const char* const kCellNames[TIME_BANNER_CHARS] = {"Half_Char_01",  "Half_Char_02",  "Point_Char_01", "Point_Char_02",
                                                   "Point_Char_03", "Point_Char_04", "Time_Char_01",  "Time_Char_02",
                                                   "Time_Char_03",  "Time_Char_04"};
const char* const kPeriodCodes[5] = {"1H", "2H", "1E", "2E", "PP"};
// Two cells hold at most two digits.
constexpr int32_t kMaxGoals = 99;

// Two characters of text into cells i and i + 1.
void PutPair(int32_t i, const char* two) {
    // A terminator in the second place becomes a space, so a one-character string still overwrites
    // both cells. Each cell is a string of its own, hence the terminator after each character.
    for (int32_t k = 0; k < 2; ++k) {
        TimeBannerText.Text[i + k][0] = two[k] ? two[k] : ' ';
        TimeBannerText.Text[i + k][1] = '\0';
    }
}

// The caller's format pads a single digit to two cells: 7 gives "07" with "0%d", "7 " with "%d "
// and " 7" with " %d". From 10 on plain "%d" is used, and PutPair takes just the first two
// characters.
void PutNumber(int32_t i, int32_t value, const char* belowTen) {
    char text[16];
    std::snprintf(text, sizeof text, value < 10 ? belowTen : "%d", int(value));
    PutPair(i, text);
}

// Without the upper limit 100 goals would be cut by PutPair and read as 10.
int32_t Goals(int32_t team) {
    const int32_t g = TeamStats[team].goals;
    return g < 0 ? 0 : g > kMaxGoals ? kMaxGoals : g;
}
}  // namespace

void TimeBannerBind() {
    for (int32_t i = 0; i < TIME_BANNER_CHARS; ++i) {
        char message[48];
        std::snprintf(message, sizeof message, "%s not found", kCellNames[i]);
        TimeBannerFrames[i] = OverlayFrame(kCellNames[i], "ObjFrameInt!=NULL", "load_time_on_screen", message);
        // A cell without a visual gets a null glyph, so the indices still match those of the text
        // box.
        TimeBannerGlyphs[i] = TimeBannerFrames[i]->FirstVisual
                                  ? OverlayInstance(GlyphTables3D[0], TimeBannerFrames[i]->FirstVisual, 0)
                                  : nullptr;
    }
}

void TimeBannerLoad() {
    ModelLibSession session;
    Menu3dPointerAndAlphabet();
    if (!TimeBannerLoaded) {
        TimeBannerLoaded = 1;
        TimeBannerModel = ModelLoad("Time_Ban.AGT");
        TimeBannerBind();
    }
    TimeBannerDraw();
    FrameSetOnScreen(TimeBannerModel, 0);
    OverlayPlace(TimeBannerModel, kDepth);
    Menu3dPressedButton = -1;
}

void TimeBannerDraw() {
    std::memset(&TimeBannerText, 0, sizeof TimeBannerText);
    TimeBannerText.Count = TIME_BANNER_CHARS;
    GameClock* clock = &PeriodClock.MatchClock;
    int32_t code = MatchFlow.MatchPeriod < 0 ? 0 : MatchFlow.MatchPeriod > 4 ? 4 : MatchFlow.MatchPeriod;
    // A penalty shows "PP" and its own clock whatever the period, and the carry below then works
    // on that clock.
    if (MatchFlow.MatchPeriod == 4 || MatchFlow.MatchStateCur == MATCH_PENALTY) {
        code = 4;
        clock = &PeriodClock.PenaltyClock;
    }
    PutPair(0, kPeriodCodes[code]);
    PutNumber(2, Goals(0), "%d ");
    PutNumber(4, Goals(1), " %d");
    // A clock that shows 60 seconds has run into the next minute, and the
    // minutes count within a 20-minute period.
    if (clock->seconds == 60) {
        clock->seconds = 0;
        ++clock->minutes;
    }
    // Comes after the carry, so 19 minutes 60 seconds becomes 20:00 and then 00:00 in one call.
    // The pointer leads into PeriodClock itself, so the shared clock changes, not a copy.
    if (clock->minutes == 20) clock->minutes = 0;
    PutNumber(6, clock->minutes, "0%d");
    PutNumber(8, clock->seconds, "0%d");
}

void TimeBannerShow() {
    if (!TimeBannerLoaded) return;
    TimeBannerDraw();
    for (int32_t i = 0; i < TIME_BANNER_CHARS; ++i)
        TexAnimationSetFrame(TimeBannerGlyphs[i], Alphabet3DIndex(uint8_t(TimeBannerText.Text[i][0]), GlyphMapFile));
    RenderExtraAdd(TimeBannerModel);
}

void TimeBannerUpdate() { TimeBannerShow(); }

// Drops the pointers without releasing anything; the cleared flag makes the next TimeBannerLoad
// fetch the model and bind its cells again.
void TimeBannerReset() {
    TimeBannerLoaded = 0;
    TimeBannerModel = nullptr;
    for (int32_t i = 0; i < TIME_BANNER_CHARS; ++i) TimeBannerFrames[i] = nullptr, TimeBannerGlyphs[i] = nullptr;
    std::memset(&TimeBannerText, 0, sizeof TimeBannerText);
}

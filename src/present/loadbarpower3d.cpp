// The two power bars of the match overlay, one per team: the kick a human
// player charges while he charges it, otherwise the team's special-shot
// level; and a short label naming a side's display mode.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "BallMote/BControl.h"
#include "engine/conv.h"
#include "engine/convrender.h"
#include "engine/menutext.h"
#include "engine/texanim.h"
#include "match/humanctl.h"
#include "match/match.h"
#include "match/supershot.h"
#include "matchstate/match_state.h"
#include "matchstate/players.h"
#include "present/devsel_screens_internal.h"
#include "present/hud.h"
#include "present/loadbarpower3d_internal.h"
#include "present/menu3d.h"
#include "present/menu3d_internal.h"
#include "present/overlay_util.h"
#include "present/write_3d_util.h"
#include "present/write_3d_util_internal.h"
#include "rules/driver.h"
#include "ui2d/menu_util.h"

SceneFrame* SliderBarPower[2] = {nullptr, nullptr};
int32_t PowerBarsLoaded = 0;
static int32_t PowerBarsEnabled = 0;
int32_t PowerBarMode = 0;
float PowerBarFraction[2] = {0, 0};
int32_t PowerBarColour[2] = {0, 0};
// The label's on flag and its frame counter (0-31), and the label text box.
static int32_t PowerBarLabelsOn = 0;
static int32_t PowerBarLabelFrames = 0;
TextBox3D PowerBarLabels;
char PowerBarNotice[MENU_TEXT_BYTES + 12] = {};
int32_t PowerBarNoticeSide = -1;
int32_t PowerBarNoticeFrames = 0;

namespace {
constexpr float kLoadbarpower3dDepth = 0.81818f;
constexpr float kSliver = 0.001f;
constexpr int32_t kLabelLastFrame = 31;
constexpr int32_t kLabelLayout = 10;
constexpr int32_t kFirstLabelText = 111;
// A human's restart: "Take It In" with the seconds left over its last five,
// then "Taken For You" once the computer plays it for him.
constexpr int32_t kRestartCountText = 214, kRestartTakenText = 215;
constexpr float kRestartCountFromMs = 5000.0f;
// A human's penalty: "Shoot In" with the seconds left of the taker's time
// over its last five; when they run out unshot, "Time Up - Play On", held
// long enough to be read.
constexpr int32_t kPenaltyCountText = 216, kPenaltyOverText = 217;
constexpr int32_t kPenaltyOverFrames = 150;
// The notice shows a restart's count of seconds.
bool gRestartCounting = false;
// The last frame's penalty: a human's taker with the ball at his feet, and
// the milliseconds his time had left.
int32_t gPenaltyTaker = -1;
int32_t gPenaltyMsLeft = 0;
// The letters of the restart's notice: font 2, 12 pixels a letter at 640
// wide, about 20 high; the dark backing reaches this far past them.
constexpr int32_t kNoticeFont = 2;
constexpr float kNoticeHalfHeight = 0.034f, kNoticeMargin = 0.012f, kNoticeGap = 0.01f;
constexpr float kNoticeLetterDepth = 0.6363636f, kNoticeBackingDepth = 0.7f;

SceneFrame* gModel = nullptr;
float gScaleAtLoad[2] = {1, 1};
TexAnimation* gColours = nullptr;
TexAnimation* gBarColour[2] = {nullptr, nullptr};
// Bar t shows a kick being charged (and goes back to the special-shot level
// when the charge ends).
int32_t gShowsCharge[2] = {0, 0};

// The display modes' label texts: per bar three records, the text index
// (1-12) first; the other words would suppress a bar's line and stay 0.
struct LabelRecord {
    int32_t Text, Suppress, Spare;
};
static_assert(sizeof(LabelRecord) == 12);
constexpr LabelRecord kLabels[6] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};

SceneFrame* Find(const char* name, const char* message) {
    return OverlayFrame(name, "ObjFrameIntBar!=NULL", "loadbarpower3d", message);
}

void Loadbarpower3dBindFrames() {
    static const char* const kBars[2][2] = {{"Power_Bar_01", "BarCode 1not found"},
                                            {"Power_Bar_02", "BarCode 2not found"}};
    static const char* const kBoxes[2][2] = {{"Power_Box_01", "Box of BarCode 1not found"},
                                             {"Power_Box_02", "Box of BarCode 2not found"}};
    DevSelLoadIcons();
    for (int32_t b = 0; b < 2; ++b) {
        SceneFrame* bar = Find(kBars[b][0], kBars[b][1]);
        gBarColour[b] = bar->FirstVisual ? OverlayInstance(gColours, bar->FirstVisual, 0) : nullptr;
        SceneFrame* box = Find(kBoxes[b][0], kBoxes[b][1]);
        if (box->FirstVisual) OverlayInstance(DevSelSignAnim, box->FirstVisual, 8);
    }
}
// The frame's visual box carried through its frame and the frames above it
// into the overlay's plane; false without a visual.
bool OverlayRect(const SceneFrame* f, float* x0, float* y0, float* x1, float* y1) {
    if (!f || !f->FirstVisual) return false;
    const D3DRMBOX& b = f->FirstVisual->Box;
    float lo[2] = {b.min.x, b.min.y}, hi[2] = {b.max.x, b.max.y};
    for (const SceneFrame* p = f; p; p = p->Parent) {
        const auto& m = p->Local;
        const float ax = lo[0] * m[0][0] + lo[1] * m[1][0] + m[3][0], ay = lo[0] * m[0][1] + lo[1] * m[1][1] + m[3][1];
        const float bx = hi[0] * m[0][0] + hi[1] * m[1][0] + m[3][0], by = hi[0] * m[0][1] + hi[1] * m[1][1] + m[3][1];
        lo[0] = std::fmin(ax, bx), hi[0] = std::fmax(ax, bx);
        lo[1] = std::fmin(ay, by), hi[1] = std::fmax(ay, by);
    }
    *x0 = lo[0], *y0 = lo[1], *x1 = hi[0], *y1 = hi[1];
    return true;
}

// The notice's text: menu item `item` (a menu table without it, an older
// data tree, still says `fallback`), then the seconds left when some are.
void NoticeSet(int32_t side, int32_t item, const char* fallback, float msLeft, int32_t frames) {
    char text[MENU_TEXT_BYTES];
    MenuText(item, 1000, text);
    if (!text[0]) std::snprintf(text, sizeof text, "%s", fallback);
    if (msLeft > 0.0f)
        std::snprintf(PowerBarNotice, sizeof PowerBarNotice, "%s %d", text, int32_t(std::ceil(msLeft / 1000.0f)));
    else std::snprintf(PowerBarNotice, sizeof PowerBarNotice, "%s", text);
    PowerBarNoticeSide = side;
    PowerBarNoticeFrames = frames;
}

// A human's penalty taker is told his time, and that it ran out: the
// attempt is then over and play goes on without the kick.
void PenaltyNotice() {
    const int32_t owner = BallControl.BallOwner;
    const bool penalty = MatchFlow.MatchStateCur == MATCH_PENALTY && MatchFlow.PlayRunning;
    const bool human = owner >= 0 && owner < NUM_PLAYER_SLOTS && PlayerFrame.SlotChannel[owner] >= 0;
    if (penalty && human) {
        gPenaltyTaker = owner;
        gPenaltyMsLeft = PeriodClock.PeriodMsLeft;
        if (gPenaltyMsLeft > 0 && float(gPenaltyMsLeft) <= kRestartCountFromMs)
            NoticeSet(SlotTeam(owner), kPenaltyCountText, "Shoot In", float(gPenaltyMsLeft), 0);
        return;
    }
    // Out of the penalty with the ball unkicked and his time spent.
    if (gPenaltyTaker >= 0 && MatchFlow.MatchStateCur != MATCH_PENALTY && gPenaltyMsLeft <= 100)
        NoticeSet(SlotTeam(gPenaltyTaker), kPenaltyOverText, "Time Up - Play On", 0.0f,
                  kLabelLastFrame - kPenaltyOverFrames);
    if (!penalty || owner != gPenaltyTaker) gPenaltyTaker = -1;
}

// Said at the waiting side's bar, refreshed every frame it holds. The
// hand-over's words stay the label's own time after the ball is played; the
// count goes at once when there is no more to count (the restart taken, or
// his ten seconds over with his own kick under way), so that nothing
// stale stands beside a kick that was his.
void RestartNotice() {
    float left = 0.0f;
    const int32_t side = RestartHumanWait(&left);
    const bool says = side >= 0 && side <= 1 && left <= kRestartCountFromMs;
    if (!says && gRestartCounting) PowerBarNoticeSide = -1;
    gRestartCounting = says && left > 0.0f;
    PenaltyNotice();
    if (!says) return;
    if (left > 0.0f) NoticeSet(side, kRestartCountText, "Take It In", left, 0);
    else NoticeSet(side, kRestartTakenText, "Taken For You", 0.0f, 0);
}

// The notice beside its side's bar, on its row and ending just left of its
// box, on a dark backing so that no line of the pitch runs through it.
void NoticeDraw() {
    const int32_t side = PowerBarNoticeSide;
    if (side < 0 || side > 1 || !gModel) return;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!OverlayRect(Menu3dFindFrame(gModel, side == 0 ? "Power_Box_01" : "Power_Box_02"), &x0, &y0, &x1, &y1)) return;
    char s[sizeof PowerBarNotice];
    const int32_t n = Text3DCutUpper(PowerBarNotice, int32_t(sizeof s) - 1, s);
    if (n == 0) return;
    BoxLayout3D b{};
    b.Matrix[0] = b.Matrix[5] = b.Matrix[10] = 0.00625f;
    const float right = x0 - kNoticeGap - kNoticeMargin;
    b.Matrix[12] = right;
    b.Matrix[13] = (y0 + y1) * 0.5f;
    b.Matrix[14] = kNoticeLetterDepth;
    b.Matrix[15] = 1.0f;
    b.Font = kNoticeFont;
    b.Present = 1;
    const float left = Text3DStartX(right, kNoticeFont, 2, n);
    Menu3dVeilRect(left - kNoticeMargin, b.Matrix[13] - kNoticeHalfHeight, right + kNoticeMargin,
                   b.Matrix[13] + kNoticeHalfHeight, kNoticeBackingDepth);
    Text3DDrawLetters(b, s, n, 2, &Menu3dText);
}
}  // namespace

void PowerBarLoad() {
    ModelLibSession session;
    Menu3dPointerAndAlphabet();
    if (!PowerBarsLoaded) {
        PowerBarsLoaded = 1;
        gModel = ModelLoad("Power_Bars.AGT");
        SliderBarPower[0] =
            OverlayFrame("Power_Bar_01", "SliderBarPower[0]!=NULL", "loadbarpower3d", "model 1 strectch not found");
        SliderBarPower[1] =
            OverlayFrame("Power_Bar_02", "SliderBarPower[1]!=NULL", "loadbarpower3d", "model 1 strectch not found");
        for (int32_t b = 0; b < 2; ++b) gScaleAtLoad[b] = SliderBarPower[b]->Local[0][0];
        gColours = TexAnimationFromFrames("_CPow", 2);
        Loadbarpower3dBindFrames();
        PowerBarLabelFrames = 0;
        PowerBarLabelsOn = 0;
        PowerBarNoticeSide = -1;
    }
    FrameSetOnScreen(gModel, 0);
    OverlayPlace(gModel, kLoadbarpower3dDepth);
    Menu3dPressedButton = -1;
}

void PowerBarInit() {
    PowerBarLoad();
    PowerBarsEnabled = 1;
    for (int32_t b = 0; b < 2; ++b) {
        PowerBarSet(b, 0.0f, 0);
        gShowsCharge[b] = 0;
    }
}

void PowerBarEnable(int32_t on) { PowerBarsEnabled = on; }

void PowerBarSetMode(int32_t mode) { PowerBarMode = mode; }

void PowerBarSetColour(int32_t bar, int32_t colour) {
    if (bar < 0 || bar >= 2 || PowerBarColour[bar] == colour) return;
    PowerBarColour[bar] = colour;
    TexAnimationSetFrame(gBarColour[bar], colour);
}

void PowerBarSet(int32_t bar, float fraction, int32_t colour) {
    if (!PowerBarsEnabled || !PowerBarsLoaded || bar < 0 || bar >= 2) return;
    if (!(fraction > 0.0f)) fraction = kSliver;
    else if (fraction >= 1.0f) fraction = 1.0f;
    SliderBarPower[bar]->Local[0][0] = gScaleAtLoad[bar] * fraction;
    PowerBarFraction[bar] = fraction;
    PowerBarSetColour(bar, fraction == 1.0f ? 1 : colour);
}

void PowerBarSetBoth(const float* fractions, const int32_t* colours) {
    if (!PowerBarsEnabled || !fractions || !colours) return;
    PowerBarSet(0, fractions[0], colours[0]);
    PowerBarSet(1, fractions[1], colours[1]);
}

void PowerBarDraw() {
    // A team's bar shows the kick one of its human players charges (his
    // charge leaves 1.0, the idle value), and the team's special-shot level
    // again when no one charges.
    for (int32_t t = 0; t < 2; ++t) {
        int32_t charging = -1;
        for (int32_t s = 4 * t; s < 4 * t + 4 && charging < 0; ++s)
            if (Hud.PowerBarValue[s] != 1.0f) charging = s;
        if (charging >= 0) {
            PowerBarSet(t, Hud.PowerBarValue[charging], 0);
            gShowsCharge[t] = 1;
        } else if (gShowsCharge[t]) {
            PowerBarSet(t, SuperShotData.SuperShots[t].Level, SuperShotData.SuperShots[t].Charged ? 1 : 0);
            gShowsCharge[t] = 0;
        }
    }
    if (PowerBarsEnabled && PowerBarsLoaded) RenderExtraAdd(gModel);
    RestartNotice();
    // The notice, as the label, shows for 32 frames after its last refresh.
    if (PowerBarNoticeSide >= 0 && PowerBarNoticeFrames++ >= kLabelLastFrame) PowerBarNoticeSide = -1;
    if (PowerBarLabelsOn) {
        // The label shows for 32 frames.
        if (PowerBarLabelFrames >= kLabelLastFrame) {
            PowerBarLabelFrames = 0;
            PowerBarLabelsOn = 0;
        } else {
            ++PowerBarLabelFrames;
        }
        Text3DDrawBoxes(&PowerBarLabels, &Menu3dText);
    }
    if (PowerBarNoticeSide >= 0 && PowerBarsEnabled && PowerBarsLoaded) {
        if (!PowerBarLabelsOn) {
            SceneMenuClear();
            SceneMenuFrameEnd();
        }
        NoticeDraw();
    }
}

void PowerBarDrawLabels() {
    std::memset(&PowerBarLabels, 0, sizeof PowerBarLabels);
    for (int32_t i = 0; i < 3; ++i) Box3DSetText(&PowerBarLabels, i, " ");
    PowerBarLabels.Count = 3;
    Box3DScreenKind = kLabelLayout;
    BuildBoxString3D(gModel, 2);
}

void PowerBarSetLabelsOn(int32_t on) { PowerBarLabelsOn = on; }

int32_t PowerBarLabelsShown() { return PowerBarLabelsOn; }

void PowerBarSetPlayerName(int32_t side, int32_t mode) {
    if (!PowerBarLabelsOn || side < 0 || side >= 2) return;
    const int32_t value = ((mode % 3) + 3) % 3;
    const LabelRecord& r = kLabels[side == 0 ? value : 3 + value];
    if (r.Suppress) return;
    const int32_t index = ((r.Text - 1) % 12 + 12) % 12 + 1;
    char text[MENU_TEXT_BYTES];
    MenuText(kFirstLabelText + index, 1000, text);
    Box3DSetText(&PowerBarLabels, side + 1, text);
    PowerBarLabels.Align[side + 1] = 1;
}

void PowerBarsReset() {
    PowerBarsLoaded = PowerBarsEnabled = PowerBarMode = 0;
    gModel = nullptr;
    gColours = nullptr;
    for (int32_t b = 0; b < 2; ++b) {
        SliderBarPower[b] = nullptr;
        gBarColour[b] = nullptr;
        gScaleAtLoad[b] = 1.0f;
        PowerBarFraction[b] = 0.0f;
        PowerBarColour[b] = 0;
        gShowsCharge[b] = 0;
    }
    PowerBarLabelsOn = PowerBarLabelFrames = 0;
    PowerBarNoticeSide = -1;
    PowerBarNoticeFrames = 0;
    PowerBarNotice[0] = '\0';
    gPenaltyTaker = -1;
    gPenaltyMsLeft = 0;
    gRestartCounting = false;
    std::memset(&PowerBarLabels, 0, sizeof PowerBarLabels);
}

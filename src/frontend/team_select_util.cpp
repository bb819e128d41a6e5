// The teams the front end offers (see team_select_util.h).
#include "frontend/team_select_util.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/fatal.h"
#include "engine/setgraph2D.h"
#include "frontend/frontend_internal.h"
#include "frontend/unlock.h"
#include "platform/win32.h"
#include "ui2d/menu_util.h"
#include "ui2d/write_string2.h"

int32_t SelectableTeamCount = NUM_ORDINARY_TEAMS;
int32_t HiddenTeamsUnlocked = 0;
int32_t HiddenTeamListed[3];

namespace {

constexpr char kUnit[] = "team_select_util";
// The hidden teams 32, 33 and 34 and the unlock flags that open them.
constexpr int32_t kHiddenFlag[3] = {16, 17, 20};

}  // namespace

void TeamCountUpdate() {
    SelectableTeamCount = NUM_ORDINARY_TEAMS;
    HiddenTeamsUnlocked = 0;
    for (int32_t flag : kHiddenFlag)
        if (UnlockGet(flag)) {
            ++SelectableTeamCount;
            ++HiddenTeamsUnlocked;
        }
}

int32_t TeamCountGet() { return SelectableTeamCount; }

void TeamHideCheck(int32_t* list, int32_t count) {
    for (int32_t& mark : HiddenTeamListed) mark = 0;
    if (count > NUM_TEAMS) FatalError("NULL", kUnit, __LINE__, "Error TeamHide", nullptr);
    for (int32_t t = 0; t < NUM_ORDINARY_TEAMS && t < count; ++t) list[t] = t;
    int32_t hidden = 0;
    for (int32_t entry = NUM_ORDINARY_TEAMS; entry < count; ++entry) {
        while (hidden < 3 && !UnlockGet(kHiddenFlag[hidden])) ++hidden;
        if (hidden >= 3) FatalError("NULL", kUnit, __LINE__, "Error TeamHide", nullptr);
        list[entry] = NUM_ORDINARY_TEAMS + hidden;
        HiddenTeamListed[hidden++] = 1;
    }
}

void TeamNameDraw(int32_t side, int32_t team, TextBox* box) {
    QASSERT(team >= 0 && team < NUM_TEAMS, "Fatal Error!", "Range Error");
    char name[TEAM_NAME_BYTES];
    std::snprintf(name, sizeof name, "%.*s", int(sizeof TeamTables.TeamTable[team].name) - 1,
                  TeamTables.TeamTable[team].name);
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Cut to the name box above the panel (160 pixels wide), so a long name
    // never runs over the page beside it.
    auto width = [](const char* text) {
        int32_t w = 0;
        for (const char* c = text; *c; ++c) {
            GlyphRef g = FontSetFindGlyph(uint8_t(*c), FontSet5);
            if (g.font < 0) g = FontSetFindGlyph(0xA7, FontSet5);  // what a missing glyph draws
            if (g.font >= 0) w += g.end - g.start;
        }
        return w;
    };
    for (size_t n = std::strlen(name); n > 0 && width(name) > 160;) name[--n] = 0;
    // White on the dark box, whatever colour the text was left in; then the
    // pages' resting black again, as every coloured text leaves it.
    SurfaceInt render{Surf2DRender, 640, 480};
    WriteTextBoxIn(BlendTint{255, 255, 255, 85}, box, side == 0 ? 248 : 534, 118, 1, name, nullptr, &render);
}

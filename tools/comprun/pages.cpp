// comprun's page driver.
#include "comprun/pages.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "competitions/comp_end.h"
#include "competitions/comp_save.h"
#include "competitions/cuptour_pages.h"
#include "competitions/league_dispatch.h"
#include "competitions/league_pages.h"
#include "competitions/team_select_comp.h"
#include "competitions/worldcup_pages.h"
#include "engine/fade.h"
#include "engine/screenshot.h"
#include "engine/setgraph2D.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "engine/winmain.h"
#include "frontend/save_util.h"
#include "frontend/shared_pages.h"
#include "frontend/team_select_util.h"
#include "input/Totinput.h"
#include "mkdata/run_mkdata.h"
#include "platform/inputscript.h"
#include "platform/platfile.h"
#include "platform/win32.h"
#include "ui2d/Set_Device_Input.h"
#include "ui2d/menu_util.h"

namespace {

// A spot to click, in the 640 by 480 coordinates that Input sets up for the mouse.
struct Point {
    int32_t x, y;
};

// What the driver remembers between frames. CompRunSelectPlan fills the select queue, Target takes
// from it and moves the visit steps on, and CompRunPointer uses page, quiet, pressed and at to
// time one click after another. CompRunPagesOpen and CompRunPagesClose replace the whole of it, so
// a plan has to be made after the open.
struct Driver {
    std::string root;
    ScreenRecord* page = nullptr;
    int32_t quiet = 0;
    bool pressed = false;
    Point at{0, 0};
    std::deque<Point> select;
    int32_t visitStep = 0;  // 0 to do, 1 standings, 2 scorers, 3 done
    std::set<std::string> shot;
    // The knock-outs' pages: the key whose pages were visited, and how far.
    std::string visitKey;
    int32_t knockoutStep = 0;  // 0 to do, 1 first page above, 2 second, 3 done
    std::string key;
} D;

// The default data tree of the process, removed when it ends.
struct KeptData {
    // Kept outside D so that closing the pages does not lose it and a second open in the same
    // process uses the same tree.
    std::string root;
    ~KeptData() {
        if (root.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
} gData;

// Click positions on the pages; Target picks among them by the current screen, and kPlay is the
// one that moves the competition on.
constexpr Point kPlay{100, 439}, kBack{36, 439}, kStandings{67, 119}, kScorers{67, 182};
constexpr Point kListNext{203, 448}, kSizeDown{461, 448}, kFirstBox{248, 166};
constexpr int32_t kFrameMs = 40;

// Puts the scripted keyboard and mouse in place of whatever input is up. The script is parsed
// before SetDeviceInput, so the channel the menus read comes from these devices.
void Input() {
    std::string error;
    TotInputShutdown();
    PlatInputScriptParse("0 devices keyboard mouse\n", error);
    MenuMouseChannel = SetDeviceInput(640, 480, 0);
}

void Pointer(Point p, uint8_t buttons) {
    if (MenuMouseChannel < 0) return;
    // Starts from the channel's current data so that fields not set here keep their values. For
    // kPlay at 100, 439 the position written is 95, 431.
    TotInputData d = TotInputCurrent[MenuMouseChannel];
    // The cursor's tip lies 5 right of and 8 below the pointer.
    d.X = p.x - 5;
    d.Y = p.y - 8;
    d.Action = buttons;
    TotInputSetData(MenuMouseChannel, &d);
}

// The control the current page is driven by, and the page's name in shots.
bool Target(bool visit, Point* p, const char** name) {
    // Not a plain query: it takes clicks off the select queue and advances the visit steps, so it
    // may be called only when the returned point is really going to be pressed.
    ScreenRecord* s = CurScreen;
    if (s == &TeamSelectLeagueScreen) {
        *name = "select";
        if (!D.select.empty()) {
            *p = D.select.front();
            // Once the planned clicks are used up, the next press is the play control, which
            // leaves the selection.
            D.select.pop_front();
        } else {
            *p = kPlay;
        }
        return true;
    }
    if (s == &LeagueTableScreen) {
        *name = "table";
        // With visits on, the table is pressed three ways in turn: standings (step 1), scorers
        // (step 2), then play. The steps never go back, so later tables go straight to play.
        if (visit && D.visitStep == 0) {
            *p = kStandings;
            D.visitStep = 1;
        } else if (visit && D.visitStep == 1) {
            *p = kScorers;
            D.visitStep = 2;
        } else {
            *p = kPlay;
        }
        return true;
    }
    if (s == &LeagueStandingsScreen) {
        *name = "standings";
        *p = visit && D.visitStep == 1 ? kBack : kPlay;
        return true;
    }
    if (s == &LeagueScorersScreen) {
        *name = "scorers";
        *p = kBack;
        // Marks the round trip as finished when the back control is chosen.
        if (D.visitStep == 2) D.visitStep = 3;
        return true;
    }
    if (s == &LeagueEndScreen || s == &CupTourEndScreen || s == &WorldCupEndScreen) {
        *name = "end";
        *p = Point{320, 240};
        return true;
    }
    // The knock-outs: from the main page, once a stage or round, the pages
    // above it (the world cup's group table, then the scorers) and back.
    const bool cup = s == &CupTourMainScreen, worldCup = s == &WorldCupMainScreen;
    if (cup || worldCup) {
        // The caller reads the name after this function has returned, so the string must outlive
        // the call. The key in it gives each stage or round a picture of its own.
        static std::string main;
        main = "main_" + D.key;
        *name = main.c_str();
        // A key not seen last time means a new stage or round, and its pages are visited afresh.
        if (visit && D.visitKey != D.key) {
            D.visitKey = D.key;
            D.knockoutStep = 0;
        }
        // A world cup goes group table, scorers, play; a cup tour has no group table, so it starts
        // at the second branch and goes scorers, play.
        if (visit && worldCup && D.knockoutStep == 0) {
            *p = kStandings;
            D.knockoutStep = 1;
        } else if (visit && D.knockoutStep < 2) {
            *p = kScorers;
            D.knockoutStep = 2;
        } else {
            *p = kPlay;
        }
        return true;
    }
    if (s == &CupTourScorersScreen || s == &WorldCupScorerScreen || s == &WorldCupGroupScreen) {
        static std::string page;
        page = (s == &WorldCupGroupScreen ? "group_" : "scorers_") + D.key;
        *name = page.c_str();
        *p = kBack;
        return true;
    }
    // An unknown screen gets no press; CompRunPointer just waits for the next one.
    return false;
}

}  // namespace

bool CompRunPagesOpen(std::string& error) {
    D = Driver{};
    // The default data is written once per process: runs only read it.
    if (gData.root.empty()) {
        gData.root = MkdataTempTree("quenor_comprun");
        if (gData.root.empty()) {
            error = "no data tree: build mkdata beside comprun";
            return false;
        }
    }
    D.root = gData.root;
    std::snprintf(DataRoot, sizeof DataRoot, "%s", D.root.c_str());
    LanguageIndex = 1;
    MainWnd = PlatMainWindow();
    Input();
    if (!DDraw2D && Graph2DInit(MainWnd) != 1) {
        error = "no 2D mode";
        return false;
    }
    Input();
    LoadMenuTable(LanguageIndex, 1000);
    // The frame time is fixed at 40 ms, 0.04 s, rather than measured, so the pages advance alike
    // on any machine.
    FrameMs = float(kFrameMs);
    FrameSeconds = float(kFrameMs) / 1000.0f;
    return true;
}

// Resets the pages while the 2D mode is still up, then releases it and the input. The data tree in
// gData stays for the next open.
void CompRunPagesClose() {
    TeamSelectReset();
    LeaguePagesReset();
    CupTourPagesReset();
    WorldCupPagesReset();
    CompetitionEndReset();
    if (DDraw2D) Graph2DRelease();
    TotInputShutdown();
    PlatInputScriptClear();
    DataRoot[0] = 0;
    D = Driver{};
}

// Puts back the data folder, frame time and page devices, since the match runs with its own input.
// Clearing the page makes the next CompRunPointer call treat the screen as new; the visit steps
// and the pictures already taken are kept.
void CompRunPagesAfterMatch() {
    std::snprintf(DataRoot, sizeof DataRoot, "%s", D.root.c_str());
    FrameMs = float(kFrameMs);
    FrameSeconds = float(kFrameMs) / 1000.0f;
    Input();
    D.page = nullptr;
}

// Position of a team in the list as the selection page shows it, or -1 when it is not listed.
int32_t CompRunListIndex(int32_t team) {
    int32_t list[NUM_TEAMS];
    const int32_t listed = TeamCountGet();
    TeamHideCheck(list, listed);
    for (int32_t i = 0; i < listed; ++i)
        if (list[i] == team) return i;
    return -1;
}

// Turns the team choice into clicks that Target later hands out one per press. Each call starts a
// new queue.
bool CompRunSelectPlan(const std::vector<std::pair<int32_t, int32_t>>& teams, int32_t size, std::string& error) {
    D.select.clear();
    // The size starts at 20 and drops by 2 a click, so a league of 16 needs two clicks.
    for (int32_t s = 20; s > size; s -= 2) D.select.push_back(kSizeDown);
    const int32_t listed = TeamCountGet();
    int32_t first = 0;
    for (auto [team, kind] : teams) {
        // A hidden team stands in the list after the ordinary ones, in the
        // order of the unlocked ones only.
        const int32_t at = CompRunListIndex(team);
        if (at < 0) {
            error = "team " + std::to_string(team) + " is not in the selection list";
            return false;
        }
        // The list is only stepped forwards and wraps round: with 100 teams listed, going from
        // position 98 to 3 takes (3 - 98 + 100) % 100 = 5 clicks. An empty list never gets here,
        // as no team is found in it.
        for (int32_t k = (at - first + listed) % listed; k > 0; --k) D.select.push_back(kListNext);
        first = at;
        // One click on the first row's box makes the team a human's, two the computer's, matching
        // the numbers 1 and 2 of the choice.
        for (int32_t k = 0; k < kind; ++k) D.select.push_back(kFirstBox);
    }
    return true;
}

// Called once a frame. On a settled page it presses in one frame and releases in the next, so a
// click takes two frames; a page change or a fade starts the settling count again.
void CompRunPointer(bool visit, const std::string& shotsDir, const std::string& key) {
    D.key = key;
    if (CurScreen != D.page) {
        D.page = CurScreen;
        D.quiet = 0;
        // The page changed with the button still down: it is let go at the old spot, so the new
        // page does not start with a held button.
        if (D.pressed) Pointer(D.at, 0);
        D.pressed = false;
    }
    if (FadeState != 0) {
        D.quiet = 0;
        return;
    }
    // A page draws itself in its first frame after the fade.
    if (++D.quiet < 2) return;
    if (D.pressed) {
        Pointer(D.at, 0);
        D.pressed = false;
        return;
    }
    const char* name = nullptr;
    Point p{};
    if (!Target(visit, &p, &name)) return;
    // The set lets only the first picture under each name be written, and it is taken before the
    // press, so it shows the page untouched.
    if (!shotsDir.empty() && D.shot.insert(name).second) {
        const std::string path = shotsDir + "/" + name + ".ppm";
        ScreenshotWrite(DDraw2D, path.c_str(), Surf2DPrimary);
    }
    D.at = p;
    D.pressed = true;
    Pointer(p, 1);
}

namespace {

bool Copy(const std::string& from, const std::string& to, std::string& error) {
    std::string image;
    if (const int err = PlatFileReadAll(from, image)) {
        error = "cannot read " + from + ": " + PlatErrorText(err);
        return false;
    }
    return CompRunSaveFile(to, image, error);
}

// The league save file of slot 1, with backslashes turned into slashes so that the host's file
// functions can open it.
std::string SlotPath() {
    char path[600];
    SaveFilePath(SAVE_KIND_LEAGUE, 1, path, sizeof path);
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

}  // namespace

bool CompRunSaveFile(const std::string& path, const std::string& image, std::string& error) {
    int err = 0;
    if (PlatFileWriteAtomic(path.c_str(), image.data(), image.size(), &err, PlatPath::Host)) return true;
    error = "cannot write the save " + path + ": " + PlatErrorText(err);
    return false;
}

// Lets the game write its own save into the slot, then copies that file out to path.
bool CompRunSaveLeague(const std::string& path, std::string& error) {
    SaveScreenKind = SAVE_KIND_LEAGUE;
    std::snprintf(SaveMenuText[11].text, sizeof SaveMenuText[11].text, "%s", "COMPRUN");
    // An older save left in the slot would be copied as if it were new when the write fails; with
    // it gone, Copy reports the missing file instead.
    std::remove(SlotPath().c_str());
    SaveGameWrite(11);
    return Copy(SlotPath(), path, error);
}

bool CompRunLoadLeague(const std::string& path, std::string& error) {
    // Read once, as a regular file (a pipe would block the run), and the
    // reason said when it cannot be: a missing or unreadable file is no
    // save "of 0 bytes".
    std::string image;
    uint64_t length = 0;
    const int err = PlatFileReadAll(path, image, sizeof(LeagueSaveFile), &length);
    // EFBIG means the file is longer than a league save. It is let through here so that the size
    // message below reports it, together with files that are too short.
    if (err && err != EFBIG) {
        error = "cannot read " + path + ": " + PlatErrorText(err);
        return false;
    }
    if (err || image.size() != sizeof(LeagueSaveFile)) {
        error = path + ": " + std::to_string(length) + " bytes, a league save has " +
                std::to_string(sizeof(LeagueSaveFile));
        return false;
    }
    {
        std::ofstream out(SlotPath(), std::ios::binary | std::ios::trunc);
        out.write(image.data(), std::streamsize(image.size()));
        // Closed before the test so that an error on the last flush is noticed too.
        out.close();
        if (!out) {
            error = "cannot write " + SlotPath();
            return false;
        }
    }
    LoadScreenKind = SAVE_KIND_LEAGUE;
    LoadGameRead(11, 1);
    // The load reports through these two globals, and both must agree before the record counts as
    // loaded.
    if (LoadFailed || !LoadDone) {
        error = path + ": refused by the load: " + LoadFault();
        return false;
    }
    return true;
}

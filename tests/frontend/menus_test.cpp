// The start screen's codes and idle time, the main menu, the confirmation's
// answers and the two options pages, run frame by frame in the 2D mode.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/frontend_internal.h"
#include "frontend/menus_fixture.h"
#include "mkdata/menu_texts.h"
#include "support/shot.h"

namespace {

int32_t Word(const std::string& file, size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, file.data() + offset, 4);
    return v;
}

bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

using Menus = MenusTest;

TEST_F(Menus, TheStartScreenLeavesAfterTwentySecondsWithoutTyping) {
    // The timer alone: 19 999 ms is not enough, 20 000 is.
    IdleTimerReset();
    const uint32_t t0 = timeGetTime();
    PlatClockSet(t0 + 19999);
    EXPECT_EQ(IdleTimerExpired(), 0);
    PlatClockSet(t0 + 20000);
    EXPECT_EQ(IdleTimerExpired(), 1);
    EXPECT_EQ(IdleTimerExpired(), 0) << "the time starts again";

    // Keys with entry closed and pointer moves do not count as input.
    const uint32_t entered = timeGetTime();
    ScreenSetFirst(&StartScreen);
    Settle();
    Type("Q");
    PlatInputMouseMove(40, 10, 0);
    Step();
    PlatClockSet(entered + 20000 - 16);  // the flip moves the clock on by one step
    Step();
    EXPECT_EQ(CurScreen, &MainMenuScreen);

    // A letter typed with entry open starts the time again.
    MenusReset();
    ScreenStackReset();
    PlatClockSet(200000);
    ScreenSetFirst(&StartScreen);
    Settle();
    Key(0x39);
    ASSERT_EQ(CodeEntryIsOpen(), 1);
    PlatClockSet(200000 + 15000);
    Type("7");
    EXPECT_STREQ(CodeEntryText(), "7");
    PlatClockSet(200000 + 25000);
    Step();
    EXPECT_EQ(CurScreen, &StartScreen);
    PlatClockSet(200000 + 15000 + 20000);
    Step();
    EXPECT_EQ(CurScreen, &MainMenuScreen);
}

TEST_F(Menus, TypedCodesUnlockWhenTheStartScreenIsLeft) {
    struct Case {
        const char* typed;  // '_' is the space key
        std::vector<int> flags;
        bool hidden, stars;
    } cases[] = {
        {"_varnoqui", {1}, true, false},
        {"_DELFIRTA", {2}, false, true},
        {"_VARNOQUI_DELFIRTA", {1, 2}, true, true},
        {"_kobrant", {3}, false, false},
        {"varnoqui", {}, false, false},              // no space: nothing is stored
        {"_xvarnoqui", {}, false, false},            // a wrong first letter never matches
        {"_xvarnoqui__varnoqui", {1}, true, false},  // until space empties the entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MenusReset();
        GameOptionsReset();
        UnlockReset();
        DbTablesReset();
        ScreenStackReset();
        std::remove("PlayerUse.dat");
        std::remove("option.dat");
        ScreenSetFirst(&StartScreen);
        Settle();
        for (const char* p = c.typed; *p; ++p) Key(*p == '_' ? 0x39 : KeyCode(*p));
        for (int i = 0; i < NUM_CHEAT_CODES; ++i)
            EXPECT_EQ(CheatCodeFlags[i], std::count(c.flags.begin(), c.flags.end(), i)) << i;
        Click(320, 240);
        ASSERT_EQ(CurScreen, &MainMenuScreen);
        Step();
        for (int i : {16, 17, 20}) EXPECT_EQ(LiveSetup.options.unlock[i], c.hidden ? 1 : 0) << i;
        for (int i = 0; i < 16; ++i) EXPECT_EQ(LiveSetup.options.unlock[i], c.stars ? 1 : 0) << i;
        EXPECT_EQ(SelectableTeamCount, c.hidden ? 35 : 32);
        EXPECT_EQ(FileExists("PlayerUse.dat"), c.stars);
        // The codes never reach option.dat.
        const std::string f = ReadFile("option.dat");
        ASSERT_EQ(f.size(), 212u);
        for (size_t i = 124; i < 212; ++i) EXPECT_EQ(f[i], 0) << i;
    }
}

// The unlocks typed at the start screen last the run through an options
// save, which keeps option.dat's own flags: the file gets them only from a
// reward, which writes the block whole.
TEST_F(Menus, TypedUnlocksLastTheRunThroughAnOptionsSave) {
    std::remove("option.dat");
    ScreenSetFirst(&StartScreen);
    Settle();
    for (const char* p = "_VARNOQUI_DELFIRTA"; *p; ++p) Key(*p == '_' ? 0x39 : KeyCode(*p));
    Click(320, 240);
    ASSERT_EQ(CurScreen, &MainMenuScreen);
    Settle();
    MainMenuAction(1000);
    Settle();
    ASSERT_EQ(CurScreen, &GameOptionsScreen);
    GameOptionsAction(1013);  // the radar off
    GameOptionsAction(1006);
    ASSERT_EQ(CurScreen, &ConfirmScreen);
    ConfirmMenuAnswer(1006);
    Settle();
    EXPECT_EQ(CurScreen, &MainMenuScreen);
    const std::string f = ReadFile("option.dat");
    ASSERT_EQ(f.size(), 212u);
    EXPECT_EQ(Word(f, 8), 0) << "the radar was saved";
    for (int i = 0; i < NUM_UNLOCK_FLAGS; ++i) {
        const bool typed = i < 18 || i == 20;
        EXPECT_EQ(LiveSetup.options.unlock[i], typed ? 1 : 0) << i;
        EXPECT_EQ(Word(f, 124 + 4 * size_t(i)), 0) << i;
    }
    TeamCountUpdate();
    EXPECT_EQ(SelectableTeamCount, 35);
}

TEST_F(Menus, CodeEntryTakesLettersAndDigitsUpToFifteen) {
    ScreenSetFirst(&StartScreen);
    Settle();
    Key(0x39);
    Type("ab12");
    PlatInputKey(0x0C, true);  // '-' is not taken
    Step();
    PlatInputKey(0x0C, false);
    Step();
    EXPECT_STREQ(CodeEntryText(), "AB12");
    Type("CDEFGHIJKLMNOP");
    EXPECT_STREQ(CodeEntryText(), "AB12CDEFGHIJKLM");
    Key(0x39);
    EXPECT_EQ(CodeEntryIsOpen(), 0);
    EXPECT_STREQ(CodeEntryText(), "");
}

TEST_F(Menus, TheMainMenuAnswersOnlyItsEnabledButtons) {
    ToMainMenu();
    EXPECT_GT(WhiteIn(214, 18, 563, 58), 100) << "the title";
    EXPECT_STREQ(FileAnim, "Player_Reference.agt");
    EXPECT_EQ(std::string(TextureDir), std::string(PathAGTTexture));
    EXPECT_EQ(ViewDepth, 160000);
    // The disabled toolbar buttons are never hit. The hot buttons below the
    // first are drawn disabled, as the toolbar's are: their captions dimmed
    // (no white, but grey letters), no glow or light under the pointer, and
    // a click does nothing; their codes only remember themselves.
    for (auto [x, y] : {std::pair{67, 118}, {67, 246}, {67, 310}}) {
        Click(x, y);
        EXPECT_EQ(CurScreen, &MainMenuScreen);
    }
    const auto grey = [](uint32_t p) {
        const int r = int(p >> 11 & 31), g = int(p >> 5 & 63), b = int(p & 31);
        return r >= 10 && r <= 18 && g >= 20 && g <= 36 && b >= 10 && b <= 20 && std::abs(r - b) <= 4;
    };
    const auto count = [](int l, int t, int r, int b, auto test) {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += test(PlatPrimaryPixel(x, y));
        return n;
    };
    const auto picture = [](int l, int t, int r, int b) {
        std::vector<uint32_t> v;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) v.push_back(PlatPrimaryPixel(x, y));
        return v;
    };
    PointAt(300, 460);
    Step(3);
    const int hotY[] = {149, 213, 277, 341, 406};
    EXPECT_GT(WhiteIn(288, hotY[0] - 12, 488, hotY[0] + 12), 40) << "the exhibition's caption";
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        const int t = hotY[i] - 18, b = hotY[i] + 18;
        EXPECT_EQ(WhiteIn(288, t, 488, b), 0);
        EXPECT_GT(count(288, t, 488, b, grey), 20) << "the dimmed caption";
        // Left of the cursor, where the glow of a lit entry would show.
        const std::vector<uint32_t> away = picture(288, t, 380, b);
        PointAt(388, hotY[i]);
        Step(3);
        EXPECT_EQ(picture(288, t, 380, b), away) << "no light under the pointer";
        Click(388, hotY[i]);
        EXPECT_EQ(CurScreen, &MainMenuScreen);
        EXPECT_EQ(LastMenuAction, 0);
        PointAt(300, 460);
        Step(3);
    }
    // The exhibition lights.
    const std::vector<uint32_t> away = picture(288, hotY[0] - 18, 380, hotY[0] + 18);
    PointAt(388, hotY[0]);
    Step(3);
    EXPECT_NE(picture(288, hotY[0] - 18, 380, hotY[0] + 18), away);
    for (int32_t code = 1051; code <= 1054; ++code) {
        MainMenuAction(code);
        EXPECT_EQ(CurScreen, &MainMenuScreen);
        EXPECT_EQ(LastMenuAction, code);
    }
    // The help strip: the caption of the button under the pointer, kept
    // when the pointer goes straight onto the next one.
    const int empty = WhiteIn(140, 464, 570, 476);
    PointAt(67, 182);
    Step(3);
    const int sound = WhiteIn(140, 464, 570, 476);
    EXPECT_GT(sound, empty + 10);
    PointAt(67, 375);
    Step(3);
    EXPECT_EQ(WhiteIn(140, 464, 570, 476), sound);
    PointAt(300, 300);
    Step(3);
    EXPECT_EQ(WhiteIn(140, 464, 570, 476), empty);

    // Sound options, and back: the menu is rebuilt with the pointer where it was.
    Click(67, 182);
    EXPECT_EQ(CurScreen, &SoundOptionsScreen);
    EXPECT_EQ(LiveSetup.gameMode, -1);
    EXPECT_EQ(ReturnScreen, &MainMenuScreen);
    Settle();
    SoundOptionsAction(1005);
    EXPECT_EQ(CurScreen, &MainMenuScreen);
    Settle();
    int32_t x = 0, y = 0;
    GetMousePosition(&x, &y, MenuMouseChannel);
    EXPECT_EQ(x, SavedPointerPos.x);
    EXPECT_EQ(y, SavedPointerPos.y);

    // Quit: the question is pushed and that frame is not shown.
    PointAt(67, 375);
    Step(2);
    PlatInputMouseButton(0, true);
    Step(2);
    PlatInputMouseButton(0, false);
    const uint32_t before = timeGetTime();
    Step();
    EXPECT_EQ(CurScreen, &ConfirmScreen);
    EXPECT_EQ(PendingAction, PENDING_QUIT);
    EXPECT_EQ(timeGetTime(), before) << "no flip";
    // Leaving the menu leaves both buffers black.
    ScreenStackReset();
    ScreenSetFirst(&MainMenuScreen);
    Settle();
    ScreenSwitch(nullptr);
    EXPECT_EQ(PlatPrimaryPixel(320, 240), 0u);
    Surf2DPrimary->Flip(nullptr, DDFLIP_WAIT);
    EXPECT_EQ(PlatPrimaryPixel(320, 240), 0u);
}

// Every record of the written menu table reads back as its one intended
// text, whole, with nothing of another text behind its terminator; the
// items the default data leaves out are empty.
TEST_F(Menus, EveryMenuItemReadsWholeAsIntended) {
    auto itemText = [](int item) {
        char text[MENU_TEXT_BYTES];
        MenuText(item, 1000, text);
        return std::string(text);
    };
    // Items that two parts of the data once gave different texts.
    const std::pair<int, const char*> settled[] = {{45, "Discard Changes?"}, {46, "Save Changes?"},
                                                   {47, "Are You Sure?"},    {90, "Game Options"},
                                                   {184, "Teams"},           {185, "Team Set-up"}};
    for (auto [item, text] : settled) EXPECT_EQ(itemText(item), text) << item;
    const std::string file = ReadFile(Tree() + "/data/Tab_Menu/men1000.eng");
    ASSERT_EQ(file.size(), size_t(MK_MENU_ITEMS * MK_MENU_RECORD));
    for (int item = 1; item <= MK_MENU_ITEMS; ++item) {
        SCOPED_TRACE(item);
        const std::string record = file.substr(size_t(item - 1) * MK_MENU_RECORD, MK_MENU_RECORD);
        const std::string text = record.substr(0, record.find('\0'));
        EXPECT_EQ(record.find_first_not_of('\0', text.size()), std::string::npos) << "after \"" << text << "\"";
        EXPECT_EQ(itemText(item), text);
        const auto* c = std::find_if(std::begin(MkMenuTexts), std::end(MkMenuTexts),
                                     [item](const MkCaption& m) { return m.item == item; });
        if (c != std::end(MkMenuTexts)) EXPECT_EQ(text, c->text);
        else if (item >= MK_FIRST_TEAM_ITEM && item < MK_FIRST_TEAM_ITEM + MK_TEAMS)
            EXPECT_FALSE(text.empty()) << "a team name";
        else EXPECT_EQ(text, "");
    }
}

// The letters drawn into the sound page's picture stand evenly: a narrow
// letter (the I of "MUSIC" and "CD AUDIO") in the middle of its cell, not at
// its left with a gap after it. Within a word two letters stand at most four
// pixels apart; a space leaves twelve or more.
TEST_F(Menus, TheSoundPagesRowNamesAreEvenlySpaced) {
    const Shot page = ReadShot(Tree() + "/data/bitmap_2d/back5.ppm");
    for (const int top : {148, 405}) {
        SCOPED_TRACE(top);
        const auto letters = page.runs(234, top, 440, top + 14, Shot::White);
        ASSERT_GE(letters.size(), 5u);
        for (size_t i = 1; i < letters.size(); ++i) {
            const int gap = letters[i].first - letters[i - 1].second - 1;
            EXPECT_TRUE(gap <= 4 || gap >= 12) << "between letters " << i - 1 << " and " << i << ": " << gap;
        }
    }
}

// The sound page over the main menu, and a question about it.
class Confirm : public MenusTest {
protected:
    void Ask(int32_t action) {
        ToMainMenu();
        Click(67, 182);
        Settle();
        ASSERT_EQ(CurScreen, &SoundOptionsScreen);
        PendingAction = action;
        ScreenPush(&ConfirmScreen);
        Step();
    }
};

TEST_F(Confirm, EachQuestionAndAnswer) {
    struct Case {
        int32_t action, answer;
        ScreenRecord* to;
        int32_t master;   // the master volume afterwards
        int32_t stored;   // option.dat's master volume
        int32_t unlock3;  // the unlock flag set on the page (never stored)
    } cases[] = {
        {PENDING_DISCARD, 1006, &MainMenuScreen, 100, 100, 0}, {PENDING_DISCARD, 1005, &SoundOptionsScreen, 90, 100, 1},
        {PENDING_SAVE, 1006, &MainMenuScreen, 90, 90, 1},      {PENDING_SAVE, 1005, &MainMenuScreen, 90, 100, 1},
        {PENDING_QUIT, 1005, &SoundOptionsScreen, 90, 100, 1}, {PENDING_RESET, 1005, &SoundOptionsScreen, 90, 100, 1},
        {PENDING_RESET, 1006, &MainMenuScreen, 100, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.action) + " " + std::to_string(c.answer));
        TearDown();
        SetUp();
        std::remove("option.dat");
        Ask(c.action);
        // A discard puts back what the page found, unlock flags and sound too.
        OptionsBackup = LiveSetup.options;
        LiveSetup.options.sound[5].volume = 90;
        LiveSetup.options.unlock[3] = 1;
        SndGroupSetVolume(5, 90);
        ConfirmMenuAnswer(c.answer);
        EXPECT_EQ(CurScreen, c.to);
        EXPECT_EQ(LiveSetup.options.sound[5].volume, c.master);
        EXPECT_EQ(GroupVolume(5), uint32_t(c.master));
        EXPECT_EQ(LiveSetup.options.unlock[3], c.unlock3);
        EXPECT_EQ(Word(ReadFile("option.dat"), 108), c.stored);
        EXPECT_EQ(Word(ReadFile("option.dat"), 124 + 4 * 3), 0);
        Step();
    }
}

TEST_F(Confirm, TheQuestionStandsOnThePanelOverTheDimmedPage) {
    for (int32_t action : {PENDING_DISCARD, PENDING_QUIT}) {
        TearDown();
        SetUp();
        Ask(action);
        // Panel 352 x 240 centred: left 144, top 120; text at top + 70.
        const auto [lo, hi] = WhiteSpan(145, 180, 495, 200);
        if (action == PENDING_DISCARD) {
            EXPECT_GE(lo, 169);
            EXPECT_LE(lo, 174);
        } else {
            // Centred at 2 x 144 + 25 = 313, seven pixels from the panel's
            // middle (the page puts it there; the panel is as narrow as its
            // "no" button allows).
            EXPECT_NEAR((lo + hi) / 2, 313, 6);
        }
        // The answers inside the panel and told apart: yes (left + 270) a
        // tick, no (left + 330) a cross, both in white on their discs.
        const int yes = WhiteIn(398, 279, 430, 311), no = WhiteIn(458, 279, 490, 311);
        EXPECT_GT(yes, 20);
        EXPECT_GT(no, 20);
        int differ = 0;
        for (int y = 279; y < 311; ++y)
            for (int x = 398; x < 430; ++x)
                differ += Whitish(PlatPrimaryPixel(x, y)) != Whitish(PlatPrimaryPixel(x + 60, y));
        EXPECT_GT(differ, 40) << "yes and no look alike";
        ConfirmMenuAnswer(1005);
        Step();
    }
}

TEST_F(Confirm, QuitFadesOutIgnoringClicksAndEndsOnce) {
    Ask(PENDING_QUIT);
    const int32_t total = Surf2DTotal;
    ConfirmMenuAnswer(1006);
    EXPECT_EQ(FadeState, 2);
    int frames = 0;
    while (CurScreen == &ConfirmScreen && frames < 100) {
        PlatInputMouseButton(0, frames % 2 == 0);
        Step();
        ++frames;
        if (CurScreen == &ConfirmScreen) {
            EXPECT_NE(TeamTables.TeamTable[0].name[0], 0) << frames;
        }
    }
    EXPECT_EQ(CurScreen, nullptr);
    EXPECT_EQ(FadeState, 3);
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 34);
    EXPECT_EQ(TeamTables.TeamTable[0].name[0], 0) << "the databases were cleared";
    EXPECT_LT(Surf2DTotal, total);
    // Further frames of the question free nothing twice.
    const int32_t after = Surf2DTotal;
    ConfirmMenuFrame();
    ConfirmMenuFrame();
    EXPECT_EQ(Surf2DTotal, after);
}

class OptionsPages : public MenusTest {
protected:
    void Open(
        int32_t code, const std::function<void()>& before = [] {}) {
        ToMainMenu();
        before();
        MainMenuAction(code);
        Settle();
    }
};

TEST_F(OptionsPages, SoundVolumesSwitchesAndMusic) {
    Open(1001);
    ASSERT_EQ(CurScreen, &SoundOptionsScreen);
    // Volumes stay within 0-100, are set at once, the first channel moving
    // records 0, 3 and 4 together.
    LiveSetup.options.sound[6].volume = 0;
    SoundOptionsAction(1012);
    EXPECT_EQ(LiveSetup.options.sound[6].volume, 0);
    SoundOptionsAction(1010);
    EXPECT_EQ(LiveSetup.options.sound[5].volume, 100);
    SoundOptionsAction(1009);
    EXPECT_EQ(LiveSetup.options.sound[5].volume, 99);
    EXPECT_EQ(GroupVolume(5), 99u);
    SoundOptionsAction(1021);
    for (int r : {0, 3, 4}) {
        EXPECT_EQ(LiveSetup.options.sound[r].volume, 74) << r;
        EXPECT_EQ(GroupVolume(uint32_t(r)), 74u) << r;
    }
    // A switched-off group plays at volume 1.
    SoundOptionsAction(1014);
    EXPECT_EQ(LiveSetup.options.sound[1].on, 0);
    EXPECT_EQ(GroupVolume(1), 1u);
    SoundOptionsAction(1020);
    for (int r : {0, 3, 4}) EXPECT_EQ(LiveSetup.options.sound[r].on, 0) << r;
    // The music choice stops at both ends.
    SoundOptionsAction(1023);
    EXPECT_STREQ(SoundMusicLabel(), "DFT");
    EXPECT_EQ(LiveSetup.options.cdMusic, 100);
    for (int i = 0; i < 10; ++i) SoundOptionsAction(1024);
    EXPECT_STREQ(SoundMusicLabel(), "TRK6");
    EXPECT_EQ(LiveSetup.options.cdMusic, 7);
    // Defaults: 75 everywhere but the master's 100, all on.
    LiveSetup.options.sound[2].volume = 0;
    SoundOptionsAction(1007);
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(LiveSetup.options.sound[r].volume, r == 5 ? 100 : 75) << r;
        EXPECT_EQ(LiveSetup.options.sound[r].on, 1) << r;
        EXPECT_EQ(GroupVolume(uint32_t(r)), r == 5 ? 100u : 75u) << r;
    }
    EXPECT_EQ(LiveSetup.options.cdMusic, 100);
    // Defaults equal what the page found: OK and back pop straight back.
    SoundOptionsAction(1006);
    EXPECT_EQ(CurScreen, &MainMenuScreen);
    Settle();
    MainMenuAction(1001);
    Settle();
    SoundOptionsAction(1005);
    EXPECT_EQ(CurScreen, &MainMenuScreen);
    Settle();
    // A change asks: discard on back, save on OK.
    MainMenuAction(1001);
    Settle();
    SoundOptionsAction(1009);
    SoundOptionsAction(1005);
    EXPECT_EQ(CurScreen, &ConfirmScreen);
    EXPECT_EQ(PendingAction, PENDING_DISCARD);
    EXPECT_EQ(OptionsBackup.sound[5].volume, 100);
}

// A switch shows its channel's state, on or off, also once the pointer has
// passed over it and gone.
TEST_F(OptionsPages, ASwitchShowsItsStateAfterAHover) {
    Open(1001);
    ASSERT_EQ(CurScreen, &SoundOptionsScreen);
    // The master switch at (250, 118), the pointer well away from it.
    auto look = [] {
        std::vector<uint32_t> pixels;
        for (int y = 106; y < 130; ++y)
            for (int x = 238; x < 262; ++x) pixels.push_back(PlatPrimaryPixel(x, y));
        return pixels;
    };
    auto hoverAndLeave = [this] {
        PointAt(250, 118);
        Step(3);
        PointAt(600, 250);
        Step(3);
    };
    PointAt(600, 250);
    Step(2);
    ASSERT_EQ(LiveSetup.options.sound[5].on, 1);
    const std::vector<uint32_t> on = look();
    hoverAndLeave();
    EXPECT_EQ(look(), on) << "on";
    SoundOptionsAction(1008);
    Step();
    ASSERT_EQ(LiveSetup.options.sound[5].on, 0);
    const std::vector<uint32_t> off = look();
    EXPECT_NE(off, on);
    hoverAndLeave();
    EXPECT_EQ(look(), off) << "off";
    // Clicked back on, and left.
    Click(250, 118);
    ASSERT_EQ(LiveSetup.options.sound[5].on, 1);
    PointAt(600, 250);
    Step(3);
    EXPECT_EQ(look(), on) << "clicked on";
}

TEST_F(OptionsPages, GameSettingsWrapAndShowTheirTexts) {
    Open(1000, [] { LiveSetup.options.matchLength = 4; });
    ASSERT_EQ(CurScreen, &GameOptionsScreen);
    EXPECT_STREQ(GameOptionsShown(1), "15 MIN");
    struct Case {
        int32_t GameOptionBlock::*field;
        int32_t from, code, to;
        const char* shown;
    } cases[] = {
        {&GameOptionBlock::skillLevel, 2, 1009, 0, "Easy"},   {&GameOptionBlock::skillLevel, 0, 1008, 2, "Hard"},
        {&GameOptionBlock::matchLength, 3, 1011, 0, "3 MIN"}, {&GameOptionBlock::matchLength, 4, 1010, 3, "10 MIN"},
        {&GameOptionBlock::matchLength, 4, 1011, 0, "3 MIN"}, {&GameOptionBlock::matchLength, 5, 1010, 0, "3 MIN"},
        {&GameOptionBlock::matchLength, 5, 1011, 0, "3 MIN"}, {&GameOptionBlock::radar, 1, 1013, 0, "Off"},
        {&GameOptionBlock::replayOnGoal, 0, 1019, 1, "Yes"},  {&GameOptionBlock::referee, 0, 1020, 3, "Strict"},
    };
    for (const Case& c : cases) {
        LiveSetup.options.*c.field = c.from;
        GameOptionsAction(c.code);
        EXPECT_EQ(LiveSetup.options.*c.field, c.to) << c.code << " from " << c.from;
        const int i = (c.code - 1008) / 2;
        EXPECT_STREQ(GameOptionsShown(i), c.shown) << c.code << " from " << c.from;
    }
    // Defaults reset the sound too, and OK then asks to save both.
    LiveSetup.options.sound[5].volume = 40;
    GameOptionsAction(1007);
    EXPECT_EQ(LiveSetup.options.sound[5].volume, 100);
    EXPECT_EQ(LiveSetup.options.skillLevel, 0);
    GameOptionsAction(1006);
    EXPECT_EQ(CurScreen, &ConfirmScreen);
    EXPECT_EQ(PendingAction, PENDING_SAVE);
}

}  // namespace

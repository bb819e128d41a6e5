/*
 * Feeds simulated key and mouse events to the input channels and checks the record each channel
 * holds after a frame. The tests that bind get three channels: 0 and 1 are read here from the
 * keyboard and 2 from the mouse. Events and mode changes are made first, then a Frame call brings
 * them into the record. Devices and modes keep their state between the cases of a loop, so the
 * loops undo what they pressed or rely on what is left. The last test calls the table and bit
 * helpers directly, without channels.
 */
#include <vector>

#include "input_fixture.h"

TEST_F(InputTest, KeyboardChannelsByMode) {
    ASSERT_EQ(Bind(), 3);
    RepeatSettingsT noRepeat = {1, 0, nullptr};
    LocalInputSetRepeat(&noRepeat);
    // Directions give steps of 1 in menu mode and 1000 in game mode, with up and left negative.
    // Opposite keys cancel: left, right and down together give X 0 and Y 1.
    struct Case {
        uint8_t channel, mode;
        std::vector<uint8_t> keys;
        int32_t x, y;
        uint8_t action, function;
    } cases[] = {
        {1, INPUT_MODE_MENU, {DIK_LEFT}, -1, 0, 0, 0},
        {1, INPUT_MODE_GAME, {DIK_LEFT}, -1000, 0, 0, 0},
        {1, INPUT_MODE_GAME, {DIK_LEFT, DIK_RIGHT}, 0, 0, 0, 0},
        {1, INPUT_MODE_MENU, {DIK_LEFT, DIK_RIGHT, DIK_DOWN}, 0, 1, 0, 0},
        {1, INPUT_MODE_GAME, {DIK_UP, DIK_A, DIK_X, DIK_LSHIFT}, 0, -1000, 0x81, 2},
        {1, INPUT_MODE_MENU, {DIK_RETURN, DIK_ESCAPE, DIK_NUMPAD6}, 0, 0, 0x83, 0},
        {1, INPUT_MODE_POINTER, {DIK_LEFT, DIK_A}, 0, 0, 0, 0},
        // The kind-2 channel reads as in game mode whatever its mode.
        {0, INPUT_MODE_MENU, {DIK_RSHIFT, DIK_F11, DIK_SYSRQ, DIK_SPACE}, 0, 0, 0x81, 5},
        {0, INPUT_MODE_TEXT, {DIK_ESCAPE, DIK_LEFT}, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << int(c.channel) << " mode " << int(c.mode) << " keys "
                                        << c.keys.size());
        TotInputSetChannelMode(c.channel, c.mode);
        for (uint8_t k : c.keys) Key(k, true);
        Frame();
        EXPECT_EQ(Rec(c.channel).X, c.x);
        EXPECT_EQ(Rec(c.channel).Y, c.y);
        EXPECT_EQ(Rec(c.channel).Action, c.action);
        EXPECT_EQ(Rec(c.channel).Function, c.function);
        // The extra frame lets the channel see the releases, so the next case starts with no key
        // down.
        for (uint8_t k : c.keys) Key(k, false);
        Frame();
    }
}

TEST_F(InputTest, TextEntryCharacters) {
    ASSERT_EQ(Bind(INPUT_MODE_TEXT), 3);
    // A key with a character fills ch and leaves code 0. Backspace and Return do the opposite and
    // give their scan codes. Shift and Caps Lock cancel each other on letters, so M with both
    // gives 'm'.
    struct Case {
        std::vector<uint8_t> held;  // held before the key
        uint8_t key;
        bool caps;
        uint8_t ch, code;
    } cases[] = {
        {{}, DIK_A, false, 'a', 0},           {{DIK_LSHIFT}, DIK_A, false, 'A', 0},
        {{DIK_RSHIFT}, DIK_Q, false, 'Q', 0}, {{}, DIK_A, true, 'A', 0},
        {{DIK_LSHIFT}, DIK_M, true, 'm', 0},  {{DIK_LSHIFT}, DIK_1, false, '1', 0},  // shift does not change a digit
        {{}, DIK_SPACE, false, ' ', 0},       {{}, DIK_BACK, false, 0, 0x0E},
        {{}, DIK_RETURN, false, 0, 0x1C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " caps " << c.caps);
        // Caps Lock is a toggle, so a press and release leave it on. The same pair at the end of
        // the case turns it off again for the next one.
        if (c.caps) {
            Key(DIK_CAPITAL, true);
            Key(DIK_CAPITAL, false);
        }
        // The low bit of GetKeyState is the toggle state, not whether the key is down.
        EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, c.caps ? 1 : 0);
        for (uint8_t k : c.held) Key(k, true);
        // Gives the held keys a frame of their own, so the tested key is the only new one in the
        // next. This frame also takes in the shift release left over from the case before.
        Frame();
        Key(c.key, true);
        for (int frame = 0; frame < 2; ++frame) {  // the same character while held
            Frame();
            EXPECT_EQ(Rec(1).Char, c.ch);
            EXPECT_EQ(Rec(1).Key, c.code);
        }
        Key(c.key, false);
        Frame();
        EXPECT_EQ(Rec(1).Char, 0);
        for (uint8_t k : c.held) Key(k, false);
        if (c.caps) {
            Key(DIK_CAPITAL, true);
            Key(DIK_CAPITAL, false);
        }
    }
}

TEST_F(InputTest, TextEntryAndRawKeyIgnoreKeysHeldWhenTheModeStarts) {
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 3);
    // B is never released, so it is already down each time the loop enters a mode.
    Key(DIK_B, true);
    Frame();
    struct Case {
        uint8_t mode;
        uint8_t ch, code;  // when a new key is pressed
    } cases[] = {{INPUT_MODE_TEXT, 'c', 0}, {INPUT_MODE_RAWKEY, 0, DIK_C}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        TotInputSetChannelMode(1, c.mode);
        Frame();
        EXPECT_EQ(Rec(1).Char, 0);  // B was held before
        EXPECT_EQ(Rec(1).Key, 0);
        Key(DIK_C, true);
        Frame();
        EXPECT_EQ(Rec(1).Char, c.ch);
        EXPECT_EQ(Rec(1).Key, c.code);
        Key(DIK_C, false);
        // Going back to menu mode for a frame makes the next case enter its mode afresh, with only
        // B down.
        TotInputSetChannelMode(1, INPUT_MODE_MENU);
        Frame();
    }
}

TEST_F(InputTest, MouseGameModeThresholds) {
    ASSERT_EQ(Bind(INPUT_MODE_GAME), 3);
    // The result depends on the steps before it, so their order matters. A move of 50 from rest
    // gives 0 and 100 gives 1000, which a following 15 keeps but -30 drops. Y gets the opposite
    // delta and must mirror X.
    struct Step {
        int32_t dx;
        int32_t x;
    } steps[] = {{50, 0}, {100, 1000}, {15, 1000}, {-30, 0}, {-50, 0}, {-100, -1000}, {25, 0}, {81, 1000}};
    for (const Step& s : steps) {
        PlatInputMouseMove(s.dx, -s.dx, 0);
        Frame();
        EXPECT_EQ(Rec(2).X, s.x) << "delta " << s.dx;
        EXPECT_EQ(Rec(2).Y, -s.x) << "delta " << s.dx;
    }
    // Buttons 0-1 and the keypad keys make the action byte in game mode.
    PlatInputMouseButton(1, true);
    PlatInputMouseButton(3, true);
    Key(DIK_NUMPAD7, true);
    Key(DIK_DECIMAL, true);
    Key(DIK_LSHIFT, true);
    Frame();
    EXPECT_EQ(Rec(2).Action, 0x02 | 0x08 | 0x80);
    EXPECT_EQ(Rec(2).Function, 2);
}

TEST_F(InputTest, MouseMenuModeBecomesAPointerInsideItsRectangle) {
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 3);
    Frame();
    EXPECT_EQ(Rec(2).Mode, INPUT_MODE_POINTER);
    // Moves add up from (0, 0) and are clamped to 0..639 and 0..479. The second step would reach
    // (-400, 1050) and stops at (0, 479). Overshoot is not remembered: after the third step stops
    // at 639, -39 gives 600.
    struct Step {
        int32_t dx, dy, x, y;
    } steps[] = {{100, 50, 100, 50}, {-500, 1000, 0, 479}, {10000, -10000, 639, 0}, {-39, 7, 600, 7}};
    for (const Step& s : steps) {
        PlatInputMouseMove(s.dx, s.dy, 0);
        PlatInputMouseButton(2, true);
        Frame();
        EXPECT_EQ(Rec(2).X, s.x);
        EXPECT_EQ(Rec(2).Y, s.y);
        EXPECT_EQ(Rec(2).Action, 4);
    }
    // The minimum 700 becomes 639 and lifts the maximum 10 to 639, so X can only be 639. Y may run
    // from 0 to 20, and 7 + 1000 stops at 20.
    MouseSetBounds(700, -5, 10, 20);  // clamped to the screen; maxima at least the minima
    PlatInputMouseMove(-1000, 1000, 0);
    Frame();
    EXPECT_EQ(Rec(2).X, 639);
    EXPECT_EQ(Rec(2).Y, 20);
}

// A screen that reads the mouse in game mode (the device screens) and then
// as a pointer again: the pointer comes back where it stood, or where the
// system's pointer went meanwhile, or where the game put it.
TEST_F(InputTest, APointerBackFromGameModeStandsWhereItWas) {
    ASSERT_EQ(Bind(INPUT_MODE_MENU), 3);
    Frame();
    PlatInputMouseMove(200, 150, 0);
    Frame();
    ASSERT_EQ(Rec(2).X, 200);
    // Spends three still frames in game mode, runs the given action while still there, then
    // returns to menu mode for one frame, which makes the mouse a pointer again. The calls below
    // build on each other's position.
    auto gameThenPointer = [](auto between) {
        TotInputSetChannelMode(2, INPUT_MODE_GAME);
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(Rec(2).X, 0) << "a still mouse in game mode";
        between();
        TotInputSetChannelMode(2, INPUT_MODE_MENU);
        Frame();
    };
    gameThenPointer([] {});
    EXPECT_EQ(Rec(2).X, 200);
    EXPECT_EQ(Rec(2).Y, 150);
    gameThenPointer([] { PlatInputMousePlace(300, 220); });
    EXPECT_EQ(Rec(2).X, 300);
    EXPECT_EQ(Rec(2).Y, 220);
    gameThenPointer([] {
        // Starts from a copy of the current record, so only X and Y differ when it is written
        // back.
        TotInputData d = TotInputCurrent[2];
        d.X = 50, d.Y = 60;
        TotInputSetData(2, &d);
    });
    EXPECT_EQ(Rec(2).X, 50);
    EXPECT_EQ(Rec(2).Y, 60);
}

TEST_F(InputTest, CharacterTableAndHelpers) {
    KbTableInit();
    struct Case {
        uint32_t key;
        uint8_t ch, special;
    } cases[] = {{DIK_1, '1', 0},
                 {DIK_0, '0', 0},
                 {DIK_EQUALS, '=', 0},
                 {DIK_P, 'P', 0},
                 {DIK_RBRACKET, ']', 0},
                 {DIK_GRAVE, '`', 0},
                 {DIK_BACKSLASH, '\\', 0},
                 {DIK_SLASH, '/', 0},
                 {DIK_SPACE, ' ', 0},
                 {DIK_SYSRQ, 0, 0xB7},
                 {DIK_APPS, 0, 0xDD},
                 {0x54, 0, 0},
                 {0, 0, 0},
                 {300, 0, 0}};
    for (const Case& c : cases) {
        // Both outputs start at 9, a value no case expects, so a result of 0 must really have been
        // written. Code 300 lies beyond any byte-sized key code and must still give 0 for both.
        uint8_t ch = 9, sp = 9;
        KbKeyToChar(c.key, &ch, &sp);
        EXPECT_EQ(ch, c.ch) << c.key;
        EXPECT_EQ(sp, c.special) << c.key;
    }
    KeyTableReset();
    EXPECT_EQ(KeyTableKeyFree(DIK_A), 0);
    EXPECT_EQ(KeyTableKeyFree(DIK_SYSRQ), 0);
    EXPECT_EQ(KeyTableKeyFree(DIK_LEFT), 1);  // a direction, not an action or function key
    EXPECT_EQ(KeyTableKeyFree(0), 0);
    uint8_t buttons[8] = {0x80, 0, 0x80, 0, 0, 0, 0, 0};
    uint8_t byte = 0xF2;
    // The high bit marks a button as down. Buttons 0 and 2 are down, so the low three bits 010 of
    // 0xF2 become 101, which clears bit 1 as well as setting the others.
    ButtonsToBits(buttons, 3, &byte);
    EXPECT_EQ(byte, 0xF5);  // bits past n untouched
}

/*
 * Turns raw keyboard, mouse and joystick states into a channel's record, in the form the record's
 * mode asks for: axes and button bits, a character, a key code or a pointer position. The three
 * channel readers share one keyboard snapshot, KbState; between KbReadFrame and KbReadFrameEnd
 * they reuse it, and outside that pair a reader fetches it anew. KeyTableReset and KbTableInit
 * have to run first, since the layouts and the key table start out empty. A reader compares Mode
 * with PrevMode to notice a mode change, then stores the mode it has just read.
 */
#include "input/kbread.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/fatal.h"
#include "input/local_input.h"

// clang-format off
static const KeyTable KeyTableDefaults[2] = {
    {0, 0, 0, 0,
     {DIK_RSHIFT, DIK_F3, DIK_F4, DIK_F5, DIK_F6, DIK_F9, DIK_F10, DIK_F11},
     {DIK_SYSRQ, DIK_ESCAPE, DIK_SPACE, DIK_RETURN, 0, 0, 0, 0}},
    {DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_DOWN,
     {DIK_A, DIK_S, DIK_D, DIK_Q, DIK_W, DIK_E, DIK_Z, DIK_X},
     {0, DIK_LSHIFT, 0, 0, 0, 0, 0, 0}},
};

static const KeyTable MenuKeyTable = {
    DIK_LEFT, DIK_RIGHT, DIK_UP, DIK_DOWN,
    {DIK_RETURN, DIK_ESCAPE, DIK_PRIOR, DIK_NEXT, DIK_NUMPAD8, DIK_NUMPAD2, DIK_NUMPAD4, DIK_NUMPAD6},
    {0, 0, 0, 0, 0, 0, 0, 0}};

// The first two codes are 0 because mouse buttons fill those bits: MouseChannelRead writes the
// bits of these keys first and then puts two buttons into bits 0 and 1.
static const uint32_t MouseGameKeys[8] = {0, 0, DIK_NUMPAD6, DIK_NUMPAD7, DIK_NUMPAD8, DIK_NUMPAD9, DIK_NUMPAD0,
                                   DIK_DECIMAL};
// clang-format on

// One row per key code of the keyboard, in code order; a US layout gives
// the characters (letters in upper case).
static const KbCharRow KbCharTable[120] = {
    {0x01, 0},   {0x02, '1'}, {0x03, '2'},  {0x04, '3'}, {0x05, '4'}, {0x06, '5'}, {0x07, '6'}, {0x08, '7'},
    {0x09, '8'}, {0x0A, '9'}, {0x0B, '0'},  {0x0C, '-'}, {0x0D, '='}, {0x0E, 0},   {0x0F, 0},   {0x10, 'Q'},
    {0x11, 'W'}, {0x12, 'E'}, {0x13, 'R'},  {0x14, 'T'}, {0x15, 'Y'}, {0x16, 'U'}, {0x17, 'I'}, {0x18, 'O'},
    {0x19, 'P'}, {0x1A, '['}, {0x1B, ']'},  {0x1C, 0},   {0x1D, 0},   {0x1E, 'A'}, {0x1F, 'S'}, {0x20, 'D'},
    {0x21, 'F'}, {0x22, 'G'}, {0x23, 'H'},  {0x24, 'J'}, {0x25, 'K'}, {0x26, 'L'}, {0x27, ';'}, {0x28, '\''},
    {0x29, '`'}, {0x2A, 0},   {0x2B, '\\'}, {0x2C, 'Z'}, {0x2D, 'X'}, {0x2E, 'C'}, {0x2F, 'V'}, {0x30, 'B'},
    {0x31, 'N'}, {0x32, 'M'}, {0x33, ','},  {0x34, '.'}, {0x35, '/'}, {0x36, 0},   {0x37, 0},   {0x38, 0},
    {0x39, ' '}, {0x3A, 0},   {0x3B, 0},    {0x3C, 0},   {0x3D, 0},   {0x3E, 0},   {0x3F, 0},   {0x40, 0},
    {0x41, 0},   {0x42, 0},   {0x43, 0},    {0x44, 0},   {0x45, 0},   {0x46, 0},   {0x47, 0},   {0x48, 0},
    {0x49, 0},   {0x4A, 0},   {0x4B, 0},    {0x4C, 0},   {0x4D, 0},   {0x4E, 0},   {0x4F, 0},   {0x50, 0},
    {0x51, 0},   {0x52, 0},   {0x53, 0},    {0x57, 0},   {0x58, 0},   {0x64, 0},   {0x65, 0},   {0x66, 0},
    {0x70, 0},   {0x79, 0},   {0x7B, 0},    {0x7D, 0},   {0x8D, 0},   {0x90, 0},   {0x91, 0},   {0x92, 0},
    {0x93, 0},   {0x94, 0},   {0x95, 0},    {0x96, 0},   {0x97, 0},   {0x9C, 0},   {0x9D, 0},   {0xB3, 0},
    {0xB5, 0},   {0xB7, 0},   {0xB8, 0},    {0xC7, 0},   {0xC8, 0},   {0xC9, 0},   {0xCB, 0},   {0xCD, 0},
    {0xCF, 0},   {0xD0, 0},   {0xD1, 0},    {0xD2, 0},   {0xD3, 0},   {0xDB, 0},   {0xDC, 0},   {0xDD, 0},
};

// Row 0 serves the game-only keyboard channel and row 1 the one read by mode; the mouse and
// joystick readers also take their function bits from row 1.
static KeyTable KeyTables[2];
static KbKey KbKeys[256];
static uint32_t KbLastKey = 0;

// Shared reader state.
static uint8_t KbState[256];
static int32_t KbReadMark = 0;
static DIMOUSESTATE MouseLast;
static DIJOYSTATE JoyLast;

namespace {
struct PointerRect {
    int32_t X0, Y0, X1, Y1;
};
PointerRect gRect = {0, 0, 639, 479};
int32_t gScreenW = 640, gScreenH = 480;
int32_t gThreshold = 20;
int32_t gSpeed = 1;
int32_t gHeldX = 0, gHeldY = 0;
// The game-mode reads write the mouse's axis values (0 for a still mouse)
// where the pointer keeps its place: the place the mouse last had as a
// pointer, and what the last game-mode read left, so that the pointer comes
// back where it was (where the system's pointer still is, had it not moved)
// unless the game placed it itself meanwhile.
struct PointerMemory {
    bool Known = false, FromGame = false;
    int32_t X = 0, Y = 0, LeftX = 0, LeftY = 0;
};
PointerMemory gPointer;

// DirectInput sets the top bit of a key's byte while it is down. Code 0 marks an unused layout
// entry and counts as up.
bool Held(const uint8_t* state, uint32_t code) { return code != 0 && code < 256 && (state[code] & 0x80); }

// A failed keyboard read leaves nothing held, so lost input reads as no
// input rather than as the keys of an older frame.
void ReadKeyboardState() {
    if (!LowInputReadKeyboard(KbState, sizeof KbState)) std::memset(KbState, 0, sizeof KbState);
}

void EnsureKeyboardRead() {
    if (!KbReadMark) ReadKeyboardState();
}
}  // namespace

void KeyTableReset() { std::memcpy(KeyTables, KeyTableDefaults, sizeof KeyTables); }

void KbTableClear() {
    std::memset(KbKeys, 0, sizeof KbKeys);
    KbLastKey = 0;
}

// Codes without a row keep Code 0, which KbLatchAll and KbKeyState take as a sign to skip them.
void KbTableInit() {
    KbTableClear();
    for (const KbCharRow& row : KbCharTable) {
        KbKey& k = KbKeys[row.Code & 0xFF];
        k.Code = row.Code;
        k.Char = row.Char;
        // A key carries either a character or its own code, not both: 0x1E gives Char 'A' and
        // Special 0, while 0x1C gives Char 0 and Special 0x1C.
        k.Special = row.Char ? 0 : static_cast<uint8_t>(row.Code);
    }
}

void KbReadFrame() {
    ReadKeyboardState();
    KbReadMark = 1;
}

void KbReadFrameEnd() { KbReadMark = 0; }

// Marks the keys that are down as already seen, so KbKeyState does not report them until they are
// released and pressed again.
void KbLatchAll(const uint8_t* state, uint32_t count) {
    count = std::min<uint32_t>(count, 256);
    for (uint32_t i = 0; i < count; ++i)
        if (KbKeys[i].Code) KbKeys[i].State = (state[i] & 0x80) ? 1 : 0;
    KbLastKey = 0;
}

// Finds the newest key by its going down, not by its being down. A key that goes down from state 0
// becomes the newest, and the one before it drops to state 1. With A held, pressing B returns B;
// releasing B returns 0 although A is still down, since A must come up first. The newest key is
// returned on each call while it stays down. When two keys go down between calls, the one with the
// higher code wins.
uint32_t KbKeyState(const uint8_t* state, uint32_t n_key) {
    if (!(n_key <= 256)) FatalError("n_key<=256", __FILE_NAME__, __LINE__, "Fatal Error!", "Range Error");
    for (uint32_t i = 0; i < n_key; ++i) {
        KbKey& k = KbKeys[i];
        if (!k.Code) continue;
        if (!(state[i] & 0x80)) {
            k.State = 0;
            if (KbLastKey == i) KbLastKey = 0;
        } else if (k.State == 0) {
            k.State = 2;
            if (KbLastKey) KbKeys[KbLastKey].State = 1;
            KbLastKey = i;
        }
    }
    return KbLastKey;
}

int32_t KbShiftState(const uint8_t* state, uint32_t n_key) {
    if (!(0x36 < n_key && 0x2A < n_key))
        FatalError("0x36<n_key && 0x2A<n_key", __FILE_NAME__, __LINE__, "Fatal Error!", "Range Error");
    int32_t upper = Held(state, DIK_RSHIFT) || Held(state, DIK_LSHIFT) ? 1 : 0;
    // Bit 0 of GetKeyState is the toggle state, here of Caps Lock, which inverts shift: with both
    // on, letters come out in lower case.
    if (GetKeyState(VK_CAPITAL) & 1) upper = !upper;
    return upper;
}

void KbKeyToChar(uint32_t key, uint8_t* character, uint8_t* special) {
    *character = 0;
    *special = 0;
    if (key > 255) return;
    if (KbKeys[key].Char) *character = KbKeys[key].Char;
    else *special = KbKeys[key].Special;
}

// Bit i stands for codes[i], and the byte is rebuilt from zero. With the default row 1, holding A
// and D gives 0x05.
void KeysToBits(const uint32_t* codes, int32_t n, uint8_t* byte) {
    *byte = 0;
    for (int32_t i = 0; i < n && i < 8; ++i)
        if (Held(KbState, codes[i])) *byte = static_cast<uint8_t>(*byte | (1u << i));
}

// Unlike KeysToBits this changes just the first n bits and leaves the others as they were, which
// lets MouseChannelRead combine keys and buttons in one byte.
void ButtonsToBits(const uint8_t* buttons, int32_t n, uint8_t* byte) {
    for (int32_t i = 0; i < n && i < 8; ++i) {
        if (buttons[i] & 0x80) *byte = static_cast<uint8_t>(*byte | (1u << i));
        else *byte = static_cast<uint8_t>(*byte & ~(1u << i));
    }
}

void KeysToAxes(const KeyTable* table, int32_t step, TotInputData* record) {
    record->X = record->Y = 0;
    if (Held(KbState, table->Left)) record->X -= step;
    if (Held(KbState, table->Right)) record->X += step;
    if (Held(KbState, table->Up)) record->Y -= step;
    if (Held(KbState, table->Down)) record->Y += step;
    KeysToBits(table->Action, 8, &record->Action);
}

void MouseSetScreen(int32_t width, int32_t height) {
    // At least 1, so that the range 0 to gScreenW - 1 is not reversed; std::clamp needs a low
    // limit that is not above the high one.
    gScreenW = std::max(width, 1);
    gScreenH = std::max(height, 1);
}

// Works against the size from MouseSetScreen, so that call has to come first. A far edge before
// the near one collapses onto it: x0 = 300 and x1 = 100 give X0 = X1 = 300.
void MouseSetBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    gRect.X0 = std::clamp(x0, 0, gScreenW - 1);
    gRect.Y0 = std::clamp(y0, 0, gScreenH - 1);
    gRect.X1 = std::max(std::clamp(x1, 0, gScreenW - 1), gRect.X0);
    gRect.Y1 = std::max(std::clamp(y1, 0, gScreenH - 1), gRect.Y0);
}

void MouseSetParams(int32_t threshold, int32_t speed) {
    gThreshold = threshold;
    gSpeed = speed;
}

// Turns mouse motion into a direction that stays on while the mouse rests. Reversing takes two
// steps: with the threshold at 20 and held at 1000, a delta of -30 gives 0, and a later delta of
// -90 gives -1000. From 0, a delta of 30 changes nothing, because a start needs more than 80.
void MouseAxisGame(int32_t delta, int32_t* value, int32_t* held) {
    *value = *held;
    if (delta > gThreshold) {
        if (*held < 0) *value = 0;
        else if (delta > 80) *value = 1000;
    } else if (delta < -gThreshold) {
        if (*held > 0) *value = 0;
        else if (delta < -80) *value = -1000;
    }
    *held = *value;
}

void KeyboardModeEnter(int32_t, uint8_t mode) {
    if (mode == INPUT_MODE_TEXT || mode == INPUT_MODE_RAWKEY) KbLatchAll(KbState, 256);
}

void KeyboardChannelRead(int32_t channel, TotInputData* record) {
    EnsureKeyboardRead();
    const LocalChannel& ch = LocalChannelAt(channel);
    const KeyTable& table = KeyTables[ch.DevIndex & 1];
    KeysToBits(table.Function, 8, &record->Function);
    record->Action = 0;
    if (ch.Kind == CHN_KEYBOARD_GAME) {
        KeysToAxes(&table, 1000, record);
    } else {
        switch (record->Mode) {
        case INPUT_MODE_GAME: KeysToAxes(&table, 1000, record); break;
        case INPUT_MODE_TEXT: {
            // On the first read in this mode, keys still down from before count as seen. This has
            // to precede KbKeyState, which could otherwise report one of them as new.
            if (record->PrevMode != INPUT_MODE_TEXT) KbLatchAll(KbState, 256);
            KbKeyToChar(KbKeyState(KbState, 256), &record->Char, &record->Key);
            if (std::isalpha(record->Char)) {
                record->Char = static_cast<uint8_t>(KbShiftState(KbState, 256) ? std::toupper(record->Char)
                                                                               : std::tolower(record->Char));
            }
            break;
        }
        case INPUT_MODE_MENU: KeysToAxes(&MenuKeyTable, 1, record); break;
        case INPUT_MODE_RAWKEY:
            record->Char = record->Key = 0;
            if (record->PrevMode != INPUT_MODE_RAWKEY) KbLatchAll(KbState, 256);
            record->Key = static_cast<uint8_t>(KbKeyState(KbState, 256));
            break;
        default: break;
        }
    }
    record->PrevMode = record->Mode;
}

void MouseChannelRead(int32_t channel, TotInputData* record) {
    EnsureKeyboardRead();
    record->Action = 0;
    // A direction held in game mode must not still be on when that mode is entered again.
    if (record->Mode != INPUT_MODE_GAME) gHeldX = gHeldY = 0;
    KeysToBits(KeyTables[1].Function, 8, &record->Function);
    // Without a mouse state the axes and PrevMode stay as they were, while Action is 0 and the
    // function keys still count.
    if (!LowInputReadMouse(&MouseLast)) return;
    ButtonsToBits(MouseLast.rgbButtons, 4, &record->Action);
    switch (record->Mode) {
    case INPUT_MODE_GAME:
        MouseAxisGame(MouseLast.lX, &record->X, &gHeldX);
        MouseAxisGame(MouseLast.lY, &record->Y, &gHeldY);
        KeysToBits(MouseGameKeys, 8, &record->Action);
        ButtonsToBits(MouseLast.rgbButtons, 2, &record->Action);
        gPointer.FromGame = true;
        gPointer.LeftX = record->X;
        gPointer.LeftY = record->Y;
        break;
    case INPUT_MODE_TEXT:
    case INPUT_MODE_RAWKEY: record->Char = record->Key = 0; break;
    case INPUT_MODE_POINTER: {
        // A channel made anew (the menus set their input up again after a
        // film and a match) starts where the pointer last stood, unless a
        // page placed it: at the corner it would stand apart from the
        // system's pointer until the mouse moved.
        if (record->PrevMode == INPUT_MODE_INITIAL && gPointer.Known && record->X == 0 && record->Y == 0) {
            record->X = gPointer.X;
            record->Y = gPointer.Y;
        }
        // Axis values from game mode are not a place. If the record still holds exactly what that
        // mode left, the old place comes back: with the pointer at (300, 200) and (1000, 0) left
        // by game mode, the next pointer read starts from (300, 200). A differing value was placed
        // meanwhile and is kept.
        if (gPointer.FromGame && gPointer.Known && record->X == gPointer.LeftX && record->Y == gPointer.LeftY) {
            record->X = gPointer.X;
            record->Y = gPointer.Y;
        }
        gPointer.FromGame = false;
        // A pointer placed by absolute position stands where the
        // system's pointer is, whatever relative motion came with it.
        int32_t px = 0, py = 0;
        if (LowInputMousePlace(&px, &py)) {
            record->X = std::clamp(px, gRect.X0, gRect.X1);
            record->Y = std::clamp(py, gRect.Y0, gRect.Y1);
        } else {
            // 64-bit sums keep a large motion or speed from overflowing before the clamp. At X =
            // 630 with speed 1 and lX = 20 the sum is 650, which a right edge of 639 holds back.
            int64_t x = static_cast<int64_t>(record->X) + static_cast<int64_t>(gSpeed) * MouseLast.lX;
            int64_t y = static_cast<int64_t>(record->Y) + static_cast<int64_t>(gSpeed) * MouseLast.lY;
            record->X = static_cast<int32_t>(std::clamp<int64_t>(x, gRect.X0, gRect.X1));
            record->Y = static_cast<int32_t>(std::clamp<int64_t>(y, gRect.Y0, gRect.Y1));
        }
        gPointer.Known = true;
        gPointer.X = record->X;
        gPointer.Y = record->Y;
        break;
    }
    case INPUT_MODE_MENU:
        // A mouse leaves menu mode for pointer mode on its first read.
        record->Mode = INPUT_MODE_POINTER;
        // Runs one level deep, as the record is now in pointer mode; the inner call also sets
        // PrevMode, hence the return.
        MouseChannelRead(channel, record);
        return;
    default: break;
    }
    record->PrevMode = record->Mode;
}

void JoystickChannelRead(int32_t channel, TotInputData* record) {
    EnsureKeyboardRead();
    const LocalChannel& ch = LocalChannelAt(channel);
    KeysToBits(KeyTables[1].Function, 8, &record->Function);
    record->Action = 0;
    if (!LowInputReadJoystick(ch.DevIndex, &JoyLast)) return;
    ButtonsToBits(JoyLast.rgbButtons, 8, &record->Action);
    switch (record->Mode) {
    case INPUT_MODE_GAME:
        record->X = JoyLast.lX;
        record->Y = JoyLast.lY;
        break;
    case INPUT_MODE_TEXT:
    case INPUT_MODE_RAWKEY: record->Char = record->Key = 0; break;
    case INPUT_MODE_MENU:
        // Reduces an axis to its sign: 730 becomes 1, so the menu repeat sees one steady value
        // while the stick wavers.
        record->X = (JoyLast.lX > 0) - (JoyLast.lX < 0);
        record->Y = (JoyLast.lY > 0) - (JoyLast.lY < 0);
        break;
    default: break;
    }
    record->PrevMode = record->Mode;
}

// Looks through the action and function rows of both layouts. Code 0 is refused because it marks
// an empty entry.
int32_t KeyTableKeyFree(uint32_t code) {
    if (code == 0) return 0;
    for (const KeyTable& t : KeyTables) {
        for (int i = 0; i < 8; ++i)
            if (t.Action[i] == code || t.Function[i] == code) return 0;
    }
    return 1;
}

// Leaves KeyTables and KbKeys as they are; KeyTableReset and KbTableInit restore those.
void KbReaderReset() {
    std::memset(KbState, 0, sizeof KbState);
    KbReadMark = 0;
    MouseLast = DIMOUSESTATE{};
    JoyLast = DIJOYSTATE{};
    gScreenW = 640;
    gScreenH = 480;
    gRect = {0, 0, 639, 479};
    gThreshold = 20;
    gSpeed = 1;
    gHeldX = gHeldY = 0;
    gPointer = PointerMemory{};
}
